#pragma once

#include "core/math/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class GameObject;
class GO_Mesh;
struct LinePoint;

// The level holds at most this many objects before the drawing page builds
// another shape: one more while the editor is open, the other without it.
constexpr size_t kShapeLimitEditorOpen = 299;
constexpr size_t kShapeLimitEditorClosed = 499;

// The drawing page's vocabulary, kept in plain int members. The game reads
// the category, draw tool, brush state and alter operation too.
enum StaticCategory : int32_t
{
    kCategoryDraw = 0,
    kCategoryJoints,
    kCategoryRopes,
    kCategoryLiquids,
    kCategoryCharacters,
    kCategoryPickups,
    kCategoryObjects,
    // The particle and emitter behaviour lists: no palette column (their
    // tools stand behind a build switch that is off).
    kCategoryParticleBehaviours,
    kCategoryEmitterBehaviours,
};
enum DrawTool : int32_t
{
    kDrawFree = 0,
    kDrawRectangle,
    kDrawOval,
    kDrawSpline,
    kDrawLine,
    kDrawRoundBrush,
    kDrawSquareBrush,
};
enum JointTool : int32_t
{
    kJointToolHard = 0,
    kJointToolPin,
    kJointToolEngine,
    kJointToolHinge,
    kJointToolPiston,
    kJointToolRod,
    kJointToolTorch,
    kJointToolLight,
};
// Rope types of the rope column; 4 has no rope of its own.
enum RopeTool : int32_t
{
    kRopeToolRope = 0,
    kRopeToolVine,
    kRopeToolRubber,
    kRopeToolChain,
    kRopeToolUnused,
    kRopeToolBamboo,
};
enum LiquidType : int32_t
{
    kLiquidWater = 0,
    kLiquidAcid,
    kLiquidLava,
    kLiquidOil,
};
enum AlterMode : int32_t
{
    kAlterMinus = 0,
    kAlterAdd,
};
// What the geometric core of an alter pass made of one shape.
enum AlterPassResult : int32_t
{
    kAlterFailed = -1,
    kAlterNoCrossing = 0,
    kAlterRingsMade = 1,
};
enum AlterOperation : int32_t
{
    kAlterIntersect = 0,
    kAlterJoin,
    kAlterWeld,
    kAlterBoolean,
};
enum BrushState : int32_t
{
    kBrushNone = 0,
    kBrushStroke,    // a brush stroke is under way
    kBrushPainted,   // the brush painted in this update
};

// The second edge offset (mDirection.w) of an outline point on an edge that
// the running alteration made from the cutting path; its passes do not cut
// along such an edge again.
constexpr float kAlterEdgeRunning = -1.0f;

// Where a cutting path crosses a shape's outline: the crossing, the path
// point that ends the crossing path segment and the outline point that ends
// the crossed edge.
struct AlterCrossing
{
    Vector4 mPoint = {}; // the crossing as the segment test gives it (z 0, w 1)
    int32_t mPathIndex = -1;
    int32_t mOutlineIndex = -1;
    bool mTouch = false; // Add: the entry's path point lies on the edge
};
struct AlterCrossings
{
    AlterCrossing mEntry;
    AlterCrossing mExit;
    bool mFound = false;             // an entry and an exit
    bool mSeveralExcursions = false; // Add: the path leaves the shape more than once
};

// The drawing page's shape work: its drawing path and the operations that
// turn a path into shapes, join them with links and cut or add to them. The
// drawing editor page (editor/EditorPage_Static.h) is one of these; the game
// borrows it for its own shapes too (terrain cuts, craters, rope pieces,
// discs, liquid pieces), also while the editor is closed.
class ShapeWorkbench
{
public:
    // The editor holds its drawing page as its shape work and may let it go
    // as such.
    virtual ~ShapeWorkbench() = default;

    // The material id of a rope type's pieces: 7 for Chain (3), 13 for
    // Bamboo (5), 11 for every other type.
    static int32_t GetRopeMaterial(int32_t ropeType);

    // Turns a path of at least three points into a new shape of the running
    // level: entered as a line object (its owner id the shape's UID, its
    // snapped origin the shape's position unless position is given), built
    // of the mesh type and depth, of the material (-1 the current one) and
    // picture, given its physics and finished for drawing. Null for a
    // shorter path, without a level, or with more objects in the level than
    // the limit. The path is taken by copy: the caller keeps its points and
    // frees them, although the line object made them relative to the shape.
    GO_Mesh* CreateLineObject(std::vector<LinePoint*> path, const Vector4* position, int32_t meshType, float depth,
                              int32_t material, int32_t picture);

    // A placed object of the kind at the position, drawn as a rectangle and
    // built through CreateLineObject of the palette's material, turned to
    // the direction when one is given. Kind 1 is a rope piece of the rope
    // type (its size and sphere mass from the type); kind 3 a link piece
    // joining a and b, its joint following the palette's material. Null
    // without a level or at the object limit.
    GameObject* AddObject(int32_t kind, Vector4 position, const Vector4* direction, GameObject* a, GameObject* b,
                          int32_t ropeType);
    // A 0.6 square link (material 29, strength 2.0) at the position joining
    // a and b with one joint: kind 0 a weld link, 1 a rope link (a slider
    // for parity 1, else a hinge, with the rope type's limits), 2 a piston
    // link. With replace, b's links are rebuilt so that the link comes
    // first. Null without a level, at the object limit or for an unknown
    // kind (logged).
    GameObject* AddLink(int32_t kind, Vector4 position, const Vector4* direction, GameObject* a, GameObject* b,
                        int32_t ropeType, int32_t parity, int32_t replace);

    // Readies a rope's drawing path: each segment is cast through the level;
    // a path that starts inside a shape begins where it comes out of it,
    // and the next surface it meets ends it (the end point taking the
    // surface point as its world place and the surface normal). The points
    // outside are freed; the first and last points name the objects they
    // touch. A path of 3 points or more is then shifted so that its
    // attached ends hang 0.3 off their surfaces, ends drawn too far from
    // them being dropped.
    void TrimRopePath(std::vector<LinePoint*>& path);
    // A rope of the rope type mRopeTool along the drawing path: a piece
    // between each two points, rope links between the pieces alternating
    // slider (odd points) and hinge, weld links of strength 1.0 to the
    // objects the ends touch, the rope number (the first piece's or the
    // start object's UID) on every piece and link. Stops at the first piece
    // or link refused at the object limit and finishes what it built. The
    // palette's material is the rope type's meanwhile and restored after.
    // Returns the first piece, or null when none was made.
    GameObject* CreateRope();

    // Emitters of the trail kind's behaviour along the points: one at the
    // first point, then one at each point where the path since the last
    // emitter is longer than 2.0 (the last point never), each pulsing with
    // period 1.1 from a phase that runs along the path. Trail kind 6 takes
    // the front end's current colour, the others white. The points are
    // freed. Returns how many emitters started.
    int32_t CreateParticleTrail(int32_t kind, std::vector<LinePoint*> points);
    // Takes one end piece off the selected rope, with its links and joints,
    // the two ends in turn; nothing without a rope end. The selection is
    // taken again.
    void ShortenRope();

    // Two hinge plates (material 30, each the other's piston brother,
    // "mHingePart" 2 and 1) over the first and third quarter of end1 ->
    // end2, joined at the middle by a rope link of strength 2.0. Refused
    // (null) from 298 objects on; frees the drawing path. Returns the first
    // plate.
    GameObject* CreateHinge(Vector4 end1, Vector4 end2);
    // Two piston halves (material 31, piston numbers 1 and 2) over the
    // quarters of end1 -> end2, each held by a hard joint 0.4 inside its
    // outer end, joined by a piston link along the segment. Refused (null)
    // from 298 objects on, and when the link is refused at the object limit
    // (the parts already built leave again). The palette's material is
    // restored; the drawing path is freed. Returns the first half.
    GameObject* CreatePiston(Vector4 end1, Vector4 end2);
    // A rod (material 34) 1.0 wide from end1 to end2 with a hard joint 0.4
    // inside each end, on its axis at its bracket offset. Null when the rod
    // is refused at the object limit.
    GameObject* CreateRod(Vector4 end1, Vector4 end2);

    // The outline makers. Each frees the points of the path it fills and
    // takes new ones from the pool; a pool that runs dry ends the path at the
    // last point it could take. Only the position of a new point is set, and
    // no ring links unless said.

    // Frees the out path and fills it with the rectangle p1, p2: a point
    // every 0.65 along each side from p1's corner, turning by the signs of
    // p2 - p1, 2 nx + 2 ny points. Resampling is not asked for by anyone
    // (0); the ring stays as built.
    void MakeRectanglePath(Vector4 p1, Vector4 p2, std::vector<LinePoint*>& out, int32_t resample);
    // Frees mPath and fills it with an ellipse round the centre reaching
    // the corner's x and y distances, counter-clockwise from the top, then
    // resampled at 0.65. mLastPathPoint keeps the last point of the ellipse.
    void MakeOvalPath(Vector4 centre, Vector4 corner);
    // Frees mPath and fills it with the outline of a stroke of the width
    // from a to b, with round or square ends, cleaned and repaired.
    void MakeStrokePath(Vector4 a, Vector4 b, float width, int32_t roundEnds);
    // Fills the gap from the last point of mPath back to its first with a
    // point every 0.7 units; a gap of 0.7 or less gets none. Nothing for an
    // empty path.
    void ClosePath();
    // Frees mOutlinePath and fills it with the closed outline of the line in
    // mPath, each point widened by its line width times the scale; with
    // removeLoops the points of crossing segments are taken out.
    void MakeLineOutline(int32_t removeLoops, float scale);

    // The outline checks.

    // Links the path into a ring and checks it: points closer than 0.01 to
    // their next point, and segments that cross another segment of the ring
    // (only those touching a point with the recheck flag, mCutMark), get
    // point kind 5. False when anything was marked.
    bool CheckOutline(std::vector<LinePoint*>& path);
    // As CheckOutline, but the crossings are looked for only near the seam:
    // for the segments starting at points up to seam + 2 and at the last
    // three. Seam -1 looks for crowded points only; below -1 passes at once.
    bool CheckOutlineSeam(std::vector<LinePoint*>& path, int32_t seam);
    // True when mPath has three points or more and no two of its segments
    // that are not neighbours cross, the path taken as open.
    bool IsDrawPathSimple();
    // True when the path's box is less than 1990 cells of 0.05 each way.
    bool IsPathSizeAllowed(const std::vector<LinePoint*>& path);
    // True when the path's box has a width and a height.
    bool PathHasArea(const std::vector<LinePoint*>& path);

    // Cuts mPath out of (or adds it to) the shapes it overlaps; 1 when a
    // shape was altered. So far the shape alteration only records the call.
    int32_t ApplyAlter(GameObject* skip, int32_t effects, int32_t editing, int32_t materialFilter, int32_t mode,
                       float resistanceLimit, GameObject** outOld, GameObject** outMain, GameObject** outSecond);
    // The geometric core of one alter pass over one shape: where mPath
    // (linked into a ring here) enters and leaves the shape, and the two
    // rings into which the path part between them divides it, tidied and
    // checked. Mode 0 (Minus) looks for the first entry and the first exit
    // after it, mode 1 (Add) for the first exit and the first entry after it.
    // Returns kAlterNoCrossing (nothing made), kAlterRingsMade (the rings are
    // in mAlterRings and belong to the caller, who frees them with
    // FreeAlterRings) or kAlterFailed (nothing made, the shape as it was; an
    // Add path that leaves the shape more than once hands the shape to
    // outOld). Editing and skip are the pass's own arguments. A path or
    // outline of fewer than 3 points, with a point repeated at once or with a
    // coordinate that is not finite fails. Every pool point the pass takes
    // and does not hand over goes back to the pool, a pool that runs dry
    // included.
    int32_t AlterShapeRings(GO_Mesh* shape, int32_t mode, int32_t editing, GameObject* skip, GameObject** outOld);
    // Returns the points of both rings of mAlterRings to the pool.
    void FreeAlterRings();
    // A new joint object of the kind (0 hard, 1 pin, 2 engine, 3 slider) at
    // the point: a 1.5 square joint part holding the kind's ODE joint
    // between first and second (none is the world), linked both ways with
    // those that have bodies, with a static collision mesh, and added to
    // the running level. Null without a level or for an unknown kind
    // (logged). The caller's drawing path is left as it was.
    GameObject* CreateJointObject(int32_t kind, float x, float y, float z, float w, GameObject* first,
                                  GameObject* second);
    // Carries the source's painted front texture over to mesh, the target
    // (a shape laid over it) taken out: in copy mode mesh gets a copy of the
    // pixels masked by the target; otherwise mesh takes over the source's
    // texture slot and its own place in it (unless paintMode is 1, the
    // target's region is masked off). The material properties follow.
    void CopyFrontTexture(GO_Mesh* target, GO_Mesh* mesh, GO_Mesh* source, int32_t copy, int32_t paintMode);
    // Welds the mesh to a touching one; non-zero while it welded something.
    int32_t WeldToTouchingMesh(GameObject* mesh, int32_t flag);
    // Turns the pending stud marks (edge flag 3.0) of the static shapes'
    // outlines into seams: a mark between flagged neighbours (the point
    // before it and the one after its next) becomes a stud pair, 2.0 then
    // 1.5 along a clockwise outline and 1.5 then 2.0 along a
    // counter-clockwise one; a lone mark becomes a plain seam (1.0).
    void ResolveEdgeFlags();
    // Rewrites the mesh's edge flags and offsets. Neither flag: every point
    // plain (0) with both offsets -1.21; either flag: every point a seam
    // (1.0) with those offsets, resolveFlag resolving the pending marks
    // first; with seamFlag the resolved studs then turn negative and the
    // seams plain again. The mesh rebuilds its outline vertices.
    void SetOutlineEdgeMode(GO_Mesh* mesh, int32_t seamFlag, int32_t resolveFlag);

    // The special builders. Each refuses quietly at the level's object
    // limit, as the drawing tools do.

    // Two paired portals ten units apart round the active camera's focus:
    // number 0 left of it facing -x, number 1 right of it facing +x, each
    // the other's brother, each with an empty line object for its UID.
    // Refused (0) without a level or once the level counts more than 7
    // pairs; 1 when both were added.
    int32_t CreatePortalPair();
    // A static shape (depth 2) traced round the opaque texels of a device
    // picture (device type picture, part frame), centred on the active
    // camera's focus at 0.05 units per texel and pushed out by 0.05: the
    // device pictures first, then the shape and outline pictures of the
    // same slot. Null from 298 objects on, without a level, for a type or
    // part outside the device tables or one with no picture (logged), and
    // for a picture without an opaque texel.
    GO_Mesh* CreatePictureShape(int32_t picture, int32_t material, int32_t frame);
    // The selection's material properties and mass anew, then (replace) the
    // palette's material; a picture shape rebuilds its top strip, any other
    // shape loses its edge offsets; top textures and front texture follow.
    void ApplyMaterial(int32_t replace);

    // Small geometry the tools and builders share.

    // The mean of the two path ends, each taken from its world place minus
    // its local one plus 0.3 along its normal; (0, 0, 0, 0) for an empty path.
    Vector4 PathEndsMidpoint(const std::vector<LinePoint*>& path) const;
    // (width, height, 0, 0) of the points' box; an empty list gives the
    // start values' difference (-19999.8 each way).
    static Vector4 PathExtent(const std::vector<LinePoint*>& points);
    // True when the marked box (mSelectionSize) centred on (x, y) covers
    // only grid cells without outline points; false off the level's grid
    // (x outside 0..255, y outside 0..127).
    bool IsAreaFree(float x, float y) const;
    // A free place beside the marked cluster's box for a copy of it: right
    // and left first when the box is taller than wide, then above, below,
    // right and left, each two units clear of the box; the box's z and w go
    // with it. (0, 0, 0, 0) when none is free.
    Vector4 FindFreeSpotBeside() const;

    // The page owns only these vectors' storage, never the pool points.
    std::vector<LinePoint*> mPath;        // the drawing path of the current stroke
    std::vector<LinePoint*> mOutlinePath; // output of MakeLineOutline, the cog's corners
    Vector4 mLastPathPoint{};             // the last point put on mPath
    // Width of line strokes, also stored in new path points. The outline of
    // a line of 1 to 4 points is this wide on each side; longer lines take
    // their points' own widths (a terrain cut's 7 points never read it).
    float mLineWidth = 1.5f;
    int32_t mAlterCount = 0;              // alterations asked for so far
    int32_t mAlterPathSize = 0;           // points of the path the last alteration got
    int32_t mAlterFilter = 0;             // its material filter
    int32_t mAlterOption = 0;             // gAlterCheckCentre while it ran
    float mAlterPathHeat = 0.0f;          // heat of the path's first point
    float mAlterPathDamage = 0.0f;        // point damage of the path's first point
    int32_t mAlterScratch[2] = {0, 0};    // scratch values of the alter pass
    // The rings of the last alter pass (AlterShapeRings) and the pass's
    // working lists. The lists keep their storage from pass to pass, so that
    // the game's cuts allocate nothing once they have run.
    struct AlterRings
    {
        std::vector<LinePoint*> mMain;   // ring A: Add the union, Minus the piece with more points
        std::vector<LinePoint*> mSecond; // ring B: the other piece
        int32_t mNewEdge = 0;            // k: points of the new edge, the path part and its two crossings
        bool mMainFailed = false;        // the ring fell back to its untidied form; its piece is dropped
        bool mSecondFailed = false;
        // Working lists: the backups of both rings, and the copies a swap makes.
        std::vector<LinePoint*> mMainBackup;
        std::vector<LinePoint*> mSecondBackup;
        std::vector<LinePoint*> mSwap;
    };
    AlterRings mAlterRings;
    // Scratch kind (0, 1 or 5) of the link the link and object builders are
    // making; each builder sets it before use.
    int32_t mLinkKind = 0;

    // Set while the page builds shapes; a rebuild that writes the strips of
    // a shape itself clears it around that work.
    int32_t mBuilding = 1;
    // BrushState, cleared at the start of every page update. While a brush
    // stroke is under way the keyboard's arrows drive the right stick.
    int32_t mBrushActive = kBrushNone;
    // How drawn shapes combine with those they meet (AlterOperation); marked
    // shapes under Join, Weld or Boolean pass through each other meanwhile.
    int32_t mAlterOperation = kAlterIntersect;
    int32_t mCategory = kCategoryDraw; // StaticCategory: the tool column in use
    int32_t mDrawTool = kDrawFree;     // DrawTool
    int32_t mMaterial = 0;             // the material new shapes are made of
    int32_t mRopeTool = kRopeToolRope; // RopeTool: the rope type of new ropes
    // Read by the free camera, which holds still while the page is modal (1)
    // or its tool state is 3 with action 33 held, and pans by distance while
    // the zoom counter runs. The drawing page has none of these states of
    // its own: nothing sets them, so all three stay 0.
    int32_t mModal = 0;
    int32_t mToolState = 0;
    int32_t mZoomCounter = 0;

    // The marked cluster's box and the editor grid, for the corner snapping
    // of a drag.
    // Fills mSelectionSize and mSelectionCentre with the box of the outlines
    // of the marked objects and the dragged one (joint objects left out); a
    // dragged object that is not a drawn one gets a box of 4 about its place.
    void ComputeMarkedBounds();
    // The point snapped to the editor's grid and the residual: (sx, sy,
    // sx - x, sy - y). Only meaningful while a grid is set.
    Vector4 SnapToGrid(float x, float y) const;
    Vector4 mSelectionSize = {};   // width and height of the marked box
    Vector4 mSelectionCentre = {}; // its centre, z 0

private:
    // The steps of CreateJointObject and of the link builders.
    std::vector<LinePoint*> DrawJointSquare(int32_t kind, float x, float y);
    bool BuildJointSquare(GO_Mesh* joint, std::vector<LinePoint*>& square, float x, float y, float z, float w);
    void MakeJointOfKind(GameObject* joint, int32_t kind, GameObject* first, GameObject* second, Vector4 anchor);
    void MakeLinkJoint(GameObject* link, int32_t kind, Vector4 position, const Vector4* direction, GameObject* a,
                       GameObject* b, int32_t ropeType, int32_t parity);
    // The joint mLinkKind names (0 hinge, 5 crosswise hinge, 1 slider)
    // between a's and b's bodies.
    void MakeJointOfLinkKind(GameObject* link, Vector4 position, const Vector4* direction, GameObject* a,
                             GameObject* b);
    void MakePieceJoint(GameObject* piece, const Vector4* direction, GameObject* a, GameObject* b);
    // The steps of TrimRopePath and CreateRope.
    void FindRopeEnds(const std::vector<LinePoint*>& path, size_t& first, size_t& last, GameObject*& startObject,
                      GameObject*& endObject);
    void ShiftRopeOntoItsEnds(std::vector<LinePoint*>& path);
    struct RopeBuild
    {
        GameObject* first = nullptr;    // the first piece made
        GameObject* last = nullptr;     // the last piece made
        GameObject* lastLink = nullptr; // the last link made
        int32_t number = -1;            // the rope number
    };
    void BuildRopePieces(RopeBuild& rope);
    // The steps of the bracket builders: the pitch that lays a bar along a
    // segment, a bar built and turned, and a hard joint on its axis at an
    // offset in its own frame.
    static float BarPitch(Vector4 end1, Vector4 end2);
    GO_Mesh* BuildBar(Vector4 centre, float width, float length, float pitch, float depth);
    GameObject* PlaceBracketJoint(GameObject* bar, Vector4 offset);
    bool BuildPistonHalves(Vector4 end1, Vector4 end2, GO_Mesh* halves[2], std::vector<GameObject*>& parts);

    // The steps of AlterShapeRings: the tracing of the two rings from the
    // pass's crossings, and their tidying and checks. False fails the pass.
    bool TraceAlterRings(GO_Mesh* shape, int32_t mode, const AlterCrossings& crossings);
    bool SwapAlterRingsByCopy();
    bool TidyAlterRings(GO_Mesh* shape, int32_t mode, GameObject* skip);
    bool CheckMainAlterRing();
    void FallBackToAlterBackups();

    // Drops the points the seam check marks, with the kinds set back to
    // plain after each round, until the check passes or 21 rounds ran.
    void RepairSeam(std::vector<LinePoint*>& path);
};
