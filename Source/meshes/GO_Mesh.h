#pragma once

#include "world/GameObject.h"

#include <cstdint>
#include <vector>

class GO_Character;
class ParticleEmitter;
class PointLight;
class Portal;
class RenderMesh;
class Texture;
struct LinePoint;
struct LiquidSample;

// A drawn shape of the level. So far it carries what the contact rules and
// the damage of sharp objects need.
class GO_Mesh : public GameObject
{
public:
    GO_Mesh();
    // Returns the outline to the pool, deletes the render mesh (which
    // returns its buffer set) and the collision data, and stops the mesh's
    // looping sounds.
    ~GO_Mesh() override;

    // The mesh's per-frame upkeep, ending with the common object update.
    void Update(float dt) override;
    // Draws the mesh in one of the level's render passes: pass 1 the
    // decoration (grass, outline), any other the body; option goes to the
    // material pass unchanged.
    void Draw(int32_t pass, float option) override;

    // Subtracts the damage from health and flashes the mesh; at 0 the
    // destruction effect runs and the mesh is marked for removal. Returns 1
    // while the mesh is still alive, 0 when it was already dead or just died.
    int32_t TakeDamage(float amount);
    // Damage from an emitter that touched the outline: its damage value
    // scaled by its strength, or for a plain emitter its speed; the space
    // level shields hits that come from afar.
    void TakeParticleDamage(ParticleEmitter* emitter);

    // Life in the level: leaving it, returning the outline, arcs, paths,
    // offsets and appearance.
    //
    // Returns the outline to the pool, last point first: a loose piece that
    // holds a joint object breaks it, an emitter loses its point (and ends);
    // rerunWater then makes the water process's grid forget the points.
    void FreeLinePoints(bool rerunWater);
    // A portal disruptor leaving the level: the exit portal and every other
    // portal stop being disrupted, and the beams this mesh holds on them end.
    void ClearPortalReferences();
    // Ends every beam of mArcs that reaches for the target (dt is not read).
    void UnlinkArcsTo(float dt, GameObject* target);
    // A disruptor's beams to the objects it holds, one per object in mArcs.
    // LinkArcTo starts a beam (a wire arc) from the muzzle to the target in
    // the first free slot, unless a slot already reaches for it; null when
    // one does or when all 50 are taken. UpdateArcs re-aims every beam from
    // the muzzle, walks it and leaves mAim pointing at the beams' mean
    // direction (zero without beams). The device fires its beams while its
    // mArcActive is set.
    ParticleEmitter* LinkArcTo(float dt, GameObject* target);
    void UpdateArcs(float dt);
    // Every level object riding this mesh as its path leaves it.
    void ReleasePathFollowers();
    // State 0 leaves the path (a rider's towed object then hangs from a
    // fixed pin where it stopped), 1 rides it, 2 rides and joins the towed
    // object again.
    void SetPathState(int32_t state, GameObject* path, LinePoint* point);
    // The start position and the creation, top-left and texture offsets and
    // their twins, measured from mGridTopLeft (the corner the line object
    // was created at) to a new top-left corner. The x and y rules differ on
    // purpose: stored levels and the front-texture copy depend on them.
    void UpdateOffsets(Vector4 topLeft, Vector4 textureShift, int32_t unused);
    // Material, device, weld, top-texture settings and textures of the
    // source; the decoration textures are then chosen again.
    void CopyAppearance(const GO_Mesh* source);
    // Loose pieces are not handed out by the mesh: always null, and callers
    // skip what they would do with the point.
    LinePoint* EmitPoint(Vector4 position, Vector4 direction, float a, float b, float c);

    static constexpr int32_t kSoundChannelCount = 8;
    // Slots of mSoundChannels: a sharp object's hum, grinding and cut
    // material loops (0 to 2 stay for the turret loops).
    static constexpr int32_t kSoundHum = 3;
    static constexpr int32_t kSoundGrind = 4;
    static constexpr int32_t kSoundMaterialLoop = 5;
    // The hum of an arc that struck something (sound 330), kept in this
    // slot of the firing mesh's channels; -1 while silent.
    static constexpr int32_t kSoundArcHum = 2;
    // A powered gun's turning loop and the electro gun's firing loop.
    static constexpr int32_t kSoundTurnLoop = 0;
    static constexpr int32_t kSoundFireLoop = 1;
    static constexpr int32_t kMaxArcs = 50;
    // Looping sound channels, -1 none.
    int32_t mSoundChannels[kSoundChannelCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
    ParticleEmitter* mArcs[kMaxArcs] = {}; // beams this device holds, one per target; null = free
    // Electric arcs: set to 1.0 when an arc fired by this mesh strikes; the
    // gun lets it fall and stops the hum when it runs out.
    float mArcHum = 0.0f;
    int32_t mPicFrameCount = 1;            // device picture frames
    float mFrameStep = 0.016f;             // seconds per device picture frame
    Vector4 mAim = {0.0f, 1.0f, 0.0f, 0.0f}; // aim direction of a device top
    float mSweep = 1.0f;                   // gun sweep clock, its sign the direction
    LinePoint* mPathPoint = nullptr;       // the path point a rider was last placed at

    // Per-frame services the level's update asks of drawn meshes.
    void ApplyImpactDamage(float dt);
    void UpdateDevice(float dt);
    void UpdateAttachedLight(float dt);
    // Keeps the on/off emitter of a device part at the offset.
    void UpdateStateEmitter(Vector4 offset, int32_t onBehavior, int32_t offBehavior, float scale);
    // Switched joint parts: an engine or piston part runs by its channel's
    // state, which the state emitter has just read.
    void TakeChannelState();

    // Liquid forces and liquid contact: the lift, side pushes and wet
    // friction of a shape by how much of its outline is wet, and what each
    // liquid does to the outline points it touches.
    void ApplyLiquidForces(float dt);
    void UpdateLiquidContact(float dt);
    // 0 no links, 1 a rope link or one strong joint, 2 one hinge, 3 a
    // linked device, 4 a plain shape held otherwise (no liquid forces).
    int32_t LiquidLinkClass() const;
    // Erosion of a heated shape, every third call: 1 when a rebuild made a
    // replacement (handed out through piece, which the level adds), else 0.
    // The level's walk ends on -1, which erosion never returns.
    int32_t UpdateDamage(float dt, GO_Mesh** piece);
    // True when this part's position lies inside the other shape's outline
    // and their piston numbers agree.
    bool IsEmbeddedIn(GameObject* other);
    // Keeps the carrying character on this object's edge: the outline point
    // nearest its hands and the next one become its grab segment.
    void AttachCharacterToEdge(GO_Character* carrier);
    // The per-frame pieces of Update. Weld state: 1 while a linked object is
    // welded, 10 once it was and no longer is, else 0.
    void UpdateWeldState();
    // Impact sounds, impact bursts and scrape loops from the contact the
    // last physics step recorded.
    void UpdateCollisionEffects(float dt);
    // Path riding: every mesh each frame (a rider drives itself along its
    // path, a towed shape takes its riders' state), and the sparkle line of
    // a path, which also reads the path's switch channel.
    void UpdatePathRider(float dt);
    void EmitPathSparks(float dt);
    int32_t mNearPath = 0;       // 1 while the editor's selected joint sits near a path point
    float mChannelState = 0.0f;  // of a path: its switch channel, 1.0 on; riding needs exactly 1.0
    // Fire along the outline of a drawn shape: one light per run of burning
    // points, then heat, burning, spreading, cooling and bubbling point by
    // point. mHeatState goes back to 0 once nothing is hot.
    void UpdateHeat(float dt);

    // Damage, erosion, heat and fire.
    //
    // The destruction effect of a device whose health ran out.
    void OnDestroyed();
    // The flames of one burning outline point, or with point null of the
    // given position and normal (torches, lamps, burning loose pieces).
    void EmitPointEffect(float dt, LinePoint* point, const Vector4* position, const Vector4* normal);
    // Debris over the mesh in its material's colour: 2 x points x amount
    // pieces, at the outline (outward) or inside it.
    void EmitOutlineParticles(float amount, float sizeScale, float speed, bool outward);
    // True when a point passed through another outline since it entered the
    // point grid; that point then asks for a terrain cut.
    bool CheckOutlineCrossing();
    // The replacement of mesh with the changed outline (world positions)
    // and the bite removed from its front texture; null when nothing is
    // left to build. The old mesh is marked for removal, never deleted here.
    static GO_Mesh* RebuildFromOutline(GO_Mesh* mesh, std::vector<LinePoint*>& outline,
                                       std::vector<LinePoint*>& bite, int32_t mode);
    // Counts the calls of UpdateDamage; the work runs on every third.
    int32_t mDamageTick = 0;
    // The spaceship's hit (positive) and shield (negative) flash, seconds.
    float mHitTimer = 0.0f;

    // Level file: a "GO_Mesh" element with the common attributes; the
    // outline lives in the level container under the mesh's UID.
    void SaveXml(tinyxml2::XMLElement* parent) override;
    void WriteXmlAttributes(tinyxml2::XMLElement* element) override;
    void LoadXml(tinyxml2::XMLElement* element) override;
    // Copies the outline of the loaded line object with this mesh's UID.
    // Ground that characters collide with gets a point every 0.5 along its
    // long edges first (in the stored outline too, so a save keeps them):
    // the ground probes only find outline points in the cells they cross.
    bool TakeLineObjectPoints();
    // Points added along long edges while the current level file was read,
    // and the shapes they were added to; the level load reports and clears
    // them.
    static int32_t sLongEdgePointsAdded;
    static int32_t sLongEdgeShapes;
    // The collision walls from the outline's corners, wound as the drawn
    // band (6 indices per outline point) is.
    void BuildCollisionBand(const uint16_t* band);
    // Makes the mesh from an outline of three points or more (fewer make
    // no render mesh): copies the points when asked, takes a render mesh
    // with buffers for count points (reusing the donor's set when it fits),
    // fills its main band, measures radius, centre, box and corners, sizes
    // (and with makeTexture creates) the front texture and leaves the mesh
    // waiting for the level's finishing (build state 2). An external build
    // takes a record without buffers and only the winding. False, with a
    // log line naming the shape, when no render mesh could be made (every
    // buffer set in use): the caller then refuses the shape whole
    // (DiscardUnplaced).
    bool BuildFromLinePoints(int32_t meshType, int32_t count, std::vector<LinePoint*> points, bool copyPoints,
                             bool makeTexture, GameObject* donor, bool external);
    // Deletes a shape never added to the level, with the line object of its
    // UID and its front texture: nothing of it is left behind.
    static void DiscardUnplaced(GO_Mesh* mesh);
    // The finishing of a built mesh before it is first drawn: marks it for
    // the level's vertex upkeep, paints the front texture, chooses the
    // decoration textures, fills the main band again, builds the edge and
    // top strips (not for joint parts and discs) and the face quad, and
    // ends in build state -1. After a load rope links are also stretched;
    // in the render pass a mesh whose painting changed its state from 1 is
    // left (false).
    bool FinishBuild(bool afterLoad);
    // The corners of the outline's box around the position, turned by the pitch.
    void UpdateCorners();
    // A rope link's quad reaches halfway to its rope neighbours (its own
    // half height where there is none).
    void StretchRopeLink();
    // The spaceship's attack cycle, run by its drawing (never while the
    // editor is open): with the frame time it spins the roulette of hull
    // lights or runs the chosen attack, then draws the lights and the hit or
    // shield flash. Off screen it stands still.
    void UpdateSpaceshipAttack();
    // The four attacks, run by the cycle after the state has advanced: nine
    // aimed bolts at the marks 1.1 to 1.9 past the previous state, sparks
    // from the lower hull, one missile salvo from the flank facing the hero,
    // and the electric arc until the state reaches 4.8. Without a character
    // for player 0 the bolts and missiles are not made and the arc only
    // runs down.
    void SpaceshipFireBolts(float previousState);
    void SpaceshipHullSparks();
    void SpaceshipLaunchMissiles();
    void SpaceshipArcAttack();
    static constexpr int32_t kSpaceshipLights = 4;
    // A hull light's alpha for the roulette counter: the lit light (the
    // counter's whole part modulo 4) fades from 1 to 0.5 over the step, the
    // three behind it trail at a half, a quarter and an eighth.
    static float SpaceshipLightAlpha(float counter, int32_t light);
    // Collision from the outline's side walls, copied from the render mesh's
    // band. The mass decides (the kind the callers pass has no effect): -1
    // none, 0 or less fixed geometry, above 0 a body. Nothing for a joint
    // part with a strength, a disc (type 5) or a mesh without render mesh.
    static constexpr int32_t kPhysicsStatic = -1;
    static constexpr int32_t kPhysicsNone = -2; // mass -1 when the collision was made: none
    void CreatePhysics(int32_t kind);
    // mVisible: the circle around the position first; the turned box's
    // corners only for meshes above radius 6. Off-screen meshes count as
    // visible during the level's first second.
    void UpdateVisibility();
    // How far the collision walls stand outside the drawn outline (negative:
    // inside it).
    float CollisionWallOffset() const;
    // Whether a world point lies in the shape or on its collision walls.
    bool HoldsPoint(const Vector4& point) const;
    // Where a straight world path first passes into the solid through the
    // collision walls, as the geometry stands now: the fraction of the path
    // and the outward normal of the wall crossed. False when it enters
    // nowhere (a path that starts inside and leaves does not enter).
    bool PathEntersWalls(const Vector4& from, const Vector4& to, float* fraction, Vector4* normal) const;
    // Makes the convex hull of the collision walls in the shape's own frame
    // (with the walls, when the collision is made).
    void BuildCollisionHull();
    // Whether the collision walls of two shapes lie apart in the plane, by
    // more than a hair, as their geometries stand: then the triangle test of
    // the pair can find no crossing and is not run. False whenever it is not
    // sure (a shape tilted out of the plane, no hull). The hulls placed in
    // the world are kept for the collision pass numbered pass (0: placed
    // again at each call).
    static bool CollisionHullsApart(GO_Mesh& a, GO_Mesh& b, uint32_t pass);

    // The front texture: a W x H mask over the outline's bounding box, 20
    // texels per unit, opaque inside the outline. It is painted in the
    // shared pixel rows (y upward while painting) and written to the
    // texture in the mesh's ring slot; pixel codes are 0xAARRGGBB values
    // (kFrontFill and the others below).
    // Makes the texture of width x height texels in the ring slot; false
    // without a slot or a size. A size the pixel rows cannot paint keeps
    // an empty texture and logs.
    bool CreateFrontTexture(int32_t width, int32_t height);
    // The texture in the ring slot, or null (slot -1 or none made).
    Texture* FrontTexture() const;
    // Paints the mask by build type (1 the plain fill, 2 keeps the black
    // band, 3 and 4 the green bands, 5 bands only, 6 and 7 refill a region),
    // writes it to the texture and updates the material properties. False
    // when nothing was painted (no texture, or a size above
    // kMaxFrontTextureSize, which logs).
    bool PaintFrontTexture(int32_t buildType);
    // Steps of the painting, on the W x H image in gPixelRows.
    void PaintOutlineBand(float offset, uint32_t code, int32_t extend);
    void SpreadFillMarker();
    bool CheckFillAndTrim(int32_t w, int32_t h, int32_t mode);
    void PaintMaterialProfile(int32_t material);
    // Region refill of build types 6 and 7: a region grown in the scratch
    // rows from a seed inside the outline (the black band stops it) is
    // filled with the material picture; mode 3 widens it by two texels
    // first, mode 0 also grows further regions from unfilled seeds.
    void RefillMaskRegion(int32_t mode);
    // Grows a region from the seed in the scratch rows (copy 1: from a copy
    // of the image); false when the seed is taken or the region reaches
    // within 2 texels of the border (the scratch rows are then restored
    // when they were copied).
    bool GrowRegion(int32_t column, int32_t row, int32_t copy);
    bool GrowRegionRings(int32_t column, int32_t row);
    // An empty texel next to a region texel; false when there is none.
    bool FindUnfilledSeed(int32_t* column, int32_t* row) const;
    // Every image pixel from the material picture, tiled from the texture
    // offset, one step less opaque (mode 0).
    void TileMaterialIntoMask(int32_t mode);
    // Mode 1: widens the scratch region by one texel (marked 0xff990000);
    // mode 0: narrows it by one.
    void DilateOrErodeScratch(int32_t mode);
    // Re-meshing from the texture, its first steps: the texture read into a
    // (W + 2) x (H + 2) image with an empty border, thin pixels removed,
    // flipped to y upward, worn by the material's edge mask, eroded by four
    // texels and cleared near the border. False without a texture, a size
    // the rows can hold or the material's edge mask.
    bool PrepareRemeshImage();
    // Morphology on the w x h image (a pixel above 0x1000000 is set).
    bool RemoveThinPixels(int32_t w, int32_t h);
    void ErodeByMaterial(int32_t w, int32_t h);
    void ClearLoosePixels(int32_t w, int32_t h);
    void ErodeMask(int32_t w, int32_t h, int32_t keepCount);
    // Traces the mask's contour into new pool points at origin + texel x
    // 0.05 (start -1, -1: the last set pixel of a column-by-column scan). A
    // point every 13 texels along straight edges, and where the contour
    // turns. shift: the points move by (0.15, 0.25); otherwise they are
    // centred in the w x h image and the texture offset follows the traced
    // box. Returns the count, -1 when the point pool ran out.
    int32_t TraceMaskOutline(float originX, float originY, int32_t w, int32_t h, std::vector<LinePoint*>& out,
                             bool shift, int32_t startX, int32_t startY);
    // The editor's re-mesh: the mask worn and traced (PrepareRemeshImage,
    // TraceMaskOutline) becomes a new shape of this one's type and material
    // through the drawing page, taking this one's texture grid and turn;
    // this one is released. Null without the material's edge mask, when the
    // point pool runs out (logged) or when the page builds nothing.
    GO_Mesh* RemeshFromFrontTexture();
    // The editor's cut: clears texels of the front texture inside the
    // triangle a, b, c (texture pixels, shifted by the picture rectangle).
    // full: inside the first two edges (which side by the winding);
    // otherwise: within 1.5 texels of the third edge's inner side. Nothing
    // outside the corners' box enlarged by 4 texels changes.
    void PaintFrontTextureTriangle(Vector4 a, Vector4 b, Vector4 c, bool full);
    // The editor's copies between front textures. MaskFrontTextureRegion:
    // the source's set texels, moved by (dx, dy), mark this texture's
    // texels free or blocked (where it held an opaque red-only texel above
    // 0xff000005); blocked marks spread two texels sideways, and each
    // column's free run fades upward from alpha 15. Nothing happens without
    // both textures or when the rows cannot hold this one.
    void MaskFrontTextureRegion(Texture* source, int32_t dx, int32_t dy);
    // Blends the source (sw x sh, placed at ox, oy) into the destination
    // (dw x dh) over the source's area widened by one texel: a nearly empty
    // texel next to a set texel without source under it becomes a seam
    // texel, a set dark one (each colour channel below 0x11) the fill; green ring
    // texels next to a seam take the source's texel.
    static void BlendFrontTextureSeam(int32_t dw, int32_t dh, Texture* destination, int32_t sw, int32_t sh,
                                      int32_t ox, int32_t oy, Texture* source);
    // Masks this shape's texture by the source shape's (CopyTexturePixelsMasked
    // over this one's W x H).
    void CopyFrontTexturePixels(const GO_Mesh* source);
    // Clears this shape's texels that the source shape's texture covers,
    // the source's first texel placed at (ox, oy) of this texture.
    void ClearFrontTextureUnder(const GO_Mesh* source, int32_t ox, int32_t oy);
    // Mass from the outline's point count and the material's density (at
    // least 0.002), the body's mass sphere, friction and bounce. Returns 1.
    int32_t UpdateMaterialProperties();
    // Writes the face quad (the last four main vertices and six indices)
    // over the outline's box: the picture rectangle, mirrored vertically
    // with flip set, and the material tiled at scale.
    void UpdatePictureQuad(int32_t flip, float scale);
    // Fills the main band (two vertices per outline point at -depth and
    // +depth) and its indices, wound by the sign of mWinding, then the strip
    // indices. Mode 1 first moves every main vertex to the origin. False
    // when the mesh has no main vertex buffer or too little room.
    bool CreateMeshFromList(int32_t mode, float depth);
    // Six strip indices per point; every point owns its four strip vertices.
    bool CreateSideStripIndices(int32_t mode, float depth);
    // Turns the main band of the given buffer into the flat bevel ring and
    // builds both edge strips; needs the render mesh and the collision vertices.
    void BuildEdgeStrips(int32_t mainBuffer);
    // One edge strip: side 0 the front rim, side 1 the side wall.
    void BuildEdgeStrip(int32_t stripBuffer, int32_t side);
    // Material tiling coordinate and the place in the bounding box (v down)
    // of a local point.
    struct MeshCoord
    {
        float u = 0.0f;
        float v = 0.0f;
    };
    // The tables the decoration textures are chosen from (null entries draw
    // nothing): material textures and normal maps, height (mix) pictures and
    // top-strip decorations, each with its length.
    struct TopTextureTables
    {
        Texture* const* mMaterial = nullptr;
        Texture* const* mNormal = nullptr;
        int32_t mMaterialCount = 0;
        Texture* const* mHeight = nullptr;
        int32_t mHeightCount = 0;
        Texture* const* mEdge = nullptr;
        int32_t mEdgeCount = 0;
    };
    // Chooses the top texture and its normal map by the top index (entry
    // index - 1: top index 1 is the first material), the mix picture by the
    // mix index and the decoration by the edge index. A top index below 1
    // means no top and the first mix picture; an edge index below 1 no
    // decoration. The indices come from level files: one outside its table
    // selects no texture (the mix falls back to entry 0) and the mesh logs
    // one line.
    void SelectTopTextures(const TopTextureTables& tables);
    // The same over the game's material, height and top-edge tables.
    void SelectTopTextures();
    MeshCoord TileCoord(float x, float y) const;
    MeshCoord FrontCoord(float x, float y) const;
    // Classifies the outline points for the top decoration strip and writes
    // its two vertices per point from the main band; assignU 1 gives the
    // points new strip coordinates from a random start, any other value
    // keeps their mTopU.
    void BuildTopStrip(int32_t mainBuffer, int32_t topBuffer, int32_t assignU);
    // Per-frame vertex upkeep. The outline's edge values and point
    // velocities; a pinned mesh skips it unless it is new or being altered.
    void UpdateOutlineVertices(int32_t buffer);
    // One edge strip (side 0 the front rim, side 1 the side wall): conveyor
    // scroll, scorch, edge classes, glow, dent recovery, weld partners while
    // the editor's edge tool is on, the rubber rim. Runs only while the
    // editor is open or something on the mesh changes; full 1 keeps broken
    // welds as they are.
    void UpdateEdgeStripVertices(int32_t buffer, int32_t full, int32_t side);
    // The top decoration strip: seams lose their blades, grass sways and
    // waves, blades burn down in heat, a negative blade collapses.
    void UpdateTopStripVertices(int32_t buffer);
    // The per-frame part shapes: a rope link's stretch, the piston halves,
    // rod, torch and lamp part quads and a device's picture frame.
    void UpdatePartGeometry();
    // The face quad's second coordinates: the material tiled at scale (a
    // device picture's width raises the scale) from mTextureOffset.
    void UpdatePictureTiling(float scale);
    // A device picture's frame: its rectangle in the frame texture, the
    // tiling over it and the quad's size. Picture indices outside the
    // tables (40 devices, 2 parts, 64 frames) count as no picture; the mesh
    // logs that once.
    void UpdatePictureRect();
    // Resizes the face quad: x by sx, its lower edge by top, its upper by bottom.
    void SetQuadScale(float sx, float top, float bottom);
    // Writes the last four vertices of buffer as a part quad xFactor times
    // the box wide, from y0 to y1, with the picture rectangle.
    void SetPartQuad(float xFactor, float y0, float y1, int32_t buffer);
    // Rods, torches and lamps: their end quads, the face's width by kind
    // and the rod texture along the length.
    void UpdateRodParts();
    // The object at the other end of a link list: null for an empty list, the
    // only one of a one-entry list, otherwise the first entry unless it is
    // this mesh, then the second.
    GameObject* OtherLinkedObject(const ObjectLinkList& links) const;
    // Set once the mesh has logged picture indices that reach outside the tables.
    bool mPictureIndexLogged = false;
    Vector4 mCorners[4] = {};    // the quadrilateral the editor outlines around a selection
    Vector4 mLiquidRays[4] = {}; // two rays of a static shape touching liquid: point, direction, point, direction
    // 1 when the next per-frame upkeep rewrites the edge strips in full;
    // the upkeep clears it, the editor sets it again after edits.
    int32_t mEdgeRefresh = 1;
    // The editor's edge style of the outline, 0..3: plain, seams, seams with
    // studs, resolved seams; each step of the editor's cycle rewrites the
    // edge marks for the next.
    int32_t mEdgeStyle = 0;

    std::vector<LinePoint*> mlinepoints;     // the outline, in ring order (pool points)
    // The navigation graph's bookkeeping of this mesh: 0 no nodes, 1 placed,
    // 2 linked, 3 object links built; where it stood at the last placement;
    // 1 once its nodes went to the mesh that replaced it.
    int32_t mNavState = 0;
    Vector4 mNavBuildPos = {};
    float mNavBuildAngle = 0.0f;
    int32_t mNavTransferred = 0;
    int32_t mFrontTextureSlot = 0;           // slot in the level's front-texture ring; -1 none
    int32_t mFrontTextureWidth = 0;          // W, texels
    int32_t mFrontTextureHeight = 0;         // H, texels
    float mFrontTexelsPerUnit = 0.0f;        // 20.0 once built
    int32_t mNoProfile = 0;                  // 1: the editor's alter tool asked for no material profile
    int32_t mIsIce = 0;                      // set once the material is ice (1); ray casts pass through ice
    int32_t mAlterResult = 0;                // 1 cut away, 2 cut by the editor's alter
    PointLight* mLight = nullptr;            // the point light of a torch or lamp
    GO_Character* mTouchingCharacter = nullptr; // the character that touched it in the last physics step
    GO_Character* mOwnerCharacter = nullptr;    // the character whose attached disc this is; never leaves the level
    float mPowered = 1.0f;                      // 1.0 while the switch channel is on, else 0.0
    int32_t mInLiquidArea = 0;                  // 1 while the circle overlaps the liquid grid's active area
    float mSlideTimer = 0.0f;                   // scrape loops play while positive
    int32_t mSlideChannels[2] = {-1, -1};       // the two scrape loops (this material, the partner's); -1 none
    uint32_t mRopeSearchMark = 0;               // the last rope search that walked through this object
    int32_t mRefreshFrames = 0;              // frames during which the mesh keeps rebuilding its vertices
    int32_t mFreshFrames = 0;                // frames left in which the mesh counts as freshly made
    int32_t mHeatState = 0;                  // 0 idle, 1 heat came in from outside, 2 a point burns
    int32_t mAlterMark = 0;                  // set while the editor's alter tool works on the mesh
    int32_t mAlteredThisFrame = 0;           // 1 in the frame an alteration changed the mesh, counted down by the editor
    int32_t mTopDirty = 0;                   // 1 asks the next upkeep to rewrite the top strip
    float mDamageFlash = 0.0f;
    float mCutTimer = 0.0f; // a sharp object's cutting time
    RenderMesh* mMesh = nullptr; // the drawable form; owned
    int32_t mHidden = 0;         // 1: the render-mesh passes draw nothing
    // Decoration textures (null when none): top picture and its normals, the
    // height (mix) picture and the top-strip decoration.
    Texture* mTopTexture = nullptr;
    Texture* mTopNormalTexture = nullptr;
    Texture* mMixTexture = nullptr;
    Texture* mEdgeTexture = nullptr;
    // Collision data of the triangle mesh: vertices (3 floats each) and indices.
    std::vector<float> mTriVertices;
    std::vector<int32_t> mindices;
    dTriMeshDataID mTriMeshData = nullptr;
    // The walls' convex hull (x, y pairs, counter-clockwise) in the shape's
    // frame; the same corners placed in the world at collision pass
    // mCollisionHullPass, and whether the shape stood upright then.
    std::vector<float> mCollisionHull;
    std::vector<float> mCollisionHullPlaced;
    uint32_t mCollisionHullPass = 0;
    bool mCollisionHullUpright = false;
    // What CreatePhysics made of the mass at the time: kPhysicsStatic for
    // fixed geometry, kPhysicsNone for none, 0 for a body.
    int32_t mPhysicsKind = 0;
    // The spaceship's attack cycle: 0 starts a new spin, below 1 the
    // roulette spins, 1 to 5 an attack runs (its number the whole part),
    // rising by 0.2 a second. The character update and the ruleset set it
    // back to 0 from outside.
    float mAttackState = 0.0f;
    float mSpinTarget = 0.0f;  // the roulette counter at which the spin stops
    float mSpinCounter = 0.0f; // the roulette counter; its whole part modulo 4 is the lit light
    // Set by the editor once it has rebuilt the shape's look; the front
    // texture is uploaded again from it.
    bool mTextureDirty = false;

    // Devices: the per-type behaviour of placed machines, their power state
    // and the emitters and lights that show it.
    //
    // The device handlers the dispatcher runs, each taking the frame time.
    void UpdateMushroom(float dt);
    int32_t UpdateAtomicWaste(float dt);
    void UpdateMine(float dt);
    void UpdateLever(float dt);
    void UpdateWaterGenerator(float dt);
    // The spaceship: the level's ship (the first found keeps the place),
    // the hit flash toward 0, the arc's hit hum run down, defence 9.997, the
    // picture frame by health and, with the editor closed and a character
    // for player 0, the chase toward it with its upright and banking turns.
    void UpdateSpaceship(float dt);
    void UpdateToxicBarrel(float dt);
    void UpdateFlameLight(float dt);
    void UpdateLamp(float dt);
    void UpdateVent(float dt);
    void UpdateMagnet(float dt);
    void UpdateSparkEmitter(float dt);
    void UpdateBalloon(float dt);
    // Turrets: the base opens with its channel's power and the top turns
    // toward its aim. The disruptor's top holds the portals near it with
    // beams; a gun's top searches the heroes, sweeps without a target and
    // fires an electric arc (electro gun) or bolts from two barrels (laser
    // gun). Both run while the editor is open too; a gun only aims there.
    void UpdateDisruptor(float dt);
    void UpdateGun(float dt, bool editorOpen);
    // Starts the electro arc from the point along the unit direction on the
    // first frame of firing, re-aims it afterwards and walks it; the arc's
    // tint follows its glow.
    void UpdateElectroArc(Vector4 from, Vector4 dir, float dt, float strength);
    // The turret's top as its base reaches it through the hinge's second
    // link; null when a link the editor makes is missing.
    GameObject* JointedTop() const;
    // One emitter of behaviour 140 at the position, tinted with the colour;
    // nothing when the emitter table is full.
    void SpawnTintedEmitter(Vector4 position, Vector4 colour);
    // The other part of a two-part device, reached through the joint object
    // of the first joint link (the base for a moving part); null when a link
    // the editor makes is missing.
    GameObject* JointedBase() const;
    int32_t mPrevPicFrame = 0;        // mPicObjectFrame when this frame's device update began
    float mFrameClock = 0.0f;         // seconds gathered toward the next picture frame
    float mStatePowered = 1.0f;       // the channel state the state emitter shows
    float mPrevStatePowered = 1.0f;
    ParticleEmitter* mOffEmitter = nullptr; // the state emitters kept by UpdateStateEmitter
    ParticleEmitter* mOnEmitter = nullptr;
    int32_t mDeviceActive = 0;        // 1 while a working device that sparks attract
    // Turret tops.
    GO_Character* mTarget = nullptr;  // the gun's hero, null while it sweeps
    float mShotClock = 0.0f;          // laser: seconds since the last bolt
    float mShortTimer = 0.0f;         // seconds the top stays shorted by water
    int32_t mBeamFiring = 0;          // 1 while the top's beam or arc fires
    float mViewMargin = -1.0f;        // the top's distance from the edge of player 0's view, -1 outside
    bool mDeviceIndexLogged = false;  // set once a channel or device type outside the tables was logged

private:
    // Steps of the device update: the picture row's frame count, the heat
    // and fresh-piece kill of the handlers (true when the device went), the
    // lever's parts and the mushroom's character checks.
    void CountPictureFrames();
    bool KillIfFresh();
    bool KillIfHeatedOrFresh();
    void RunDeviceHandler(float dt);
    void UpdateLeverBase();
    void DriveLeverHandle(float dt, GameObject* base);
    // Steps of the turrets: the base's frames and state emitter (a gun's
    // base only keeps its emitter while the editor is open), the top's
    // shorting by water, its turn toward the angle a (with the torque cap
    // of a gun's sweep), the disruptor's portal holds, the gun's barrels,
    // target and sweep (which return the target angle and the cap), and the
    // gun's firing.
    void UpdateTurretBase(float dt, bool gun, bool editorOpen);
    void UpdateTurretShorting(float dt, const GameObject& base);
    void TurnTurretTop(GameObject& base, float a, bool gun, float cap);
    void HoldPortal(float dt, Portal* portal, bool exitPortal, bool baseOpen);
    void StepLaserBarrels(float dt);
    void UpdateGunTarget();
    float AimGunTop(float dt, float d, float* cap);
    void FireGun(float dt, const GameObject& base);
    void StopElectroFire(float dt);
    // The hum of a struck arc (sound 330 in kSoundArcHum) falls by 10 x dt;
    // once it is out, a playing hum stops and sound 329 ends it.
    void RunDownArcHum(float dt);
    // Steps of the spaceship: its chase, the attack cycle's state, the
    // roulette, the overlay scale from the camera's z and the overlays.
    void ChaseHero(const GO_Character& hero);
    void StepAttackCycle(float dt);
    void SpinRoulette();
    static float SpaceshipOverlayScale();
    void DrawSpaceshipLights();
    void DrawSpaceshipFlash();
    void FireLaserBolt(Vector4 dir);
    void AdvanceMushroomFrames(float dt);
    void BounceCharacter(GO_Character* character);
    // Logs, once per device, a channel or device type from the level file
    // that the tables do not hold.
    void LogDeviceIndexOnce(const char* what, int32_t value);
    // A device's sound at its position.
    void PlayDeviceSound(int32_t sound, float volume) const;
    // Steps of Update: the carrier let go after a throw's grace or the
    // carry's end, the switch channel's power, the damping of linked
    // shapes and the wind on rope links.
    void ReleaseCarrier(float dt);
    // Let go of, the object still reaches into its empty-handed carrier: an
    // outline point lies within the carrier's size of its centre.
    bool StillLeavingCarrier() const;
    void UpdatePower();
    void DampLinkedMotion();
    void ApplyRopeWind();
    // The steps of BuildFromLinePoints: the render mesh (the old one goes
    // unless it is the donor's), then radius, centre, box and corners.
    void CreateBuildMesh(int32_t count, GameObject* donor, bool external);
    void MeasureBuild(const std::vector<LinePoint*>& points, bool external);
    // The steps of UpdateDamage and UpdateHeat.
    bool DestroyIfMostlyDamaged();
    bool QueueCutRequest();
    void SmoothDamage();
    LinePoint* FindWorstRun(LinePoint* start);
    GO_Mesh* ErodeRun(LinePoint* end);
    void AddFireLights();
    bool UpdatePointHeat(float dt, LinePoint* point);
    void BubbleHotPoint(LinePoint* point);
    // Steps of the liquid forces and contact: the sums of the wet points on
    // one side of the centre (or below it), the lift (returns the rope
    // factor), the two side pushes and the contact of acid and water.
    struct LiquidSideSum
    {
        float fx = 0.0f;
        float fy = 0.0f;
        float px = 0.0f;
        float py = 0.0f;
        int32_t count = 0;
    };
    float ApplyLiquidLift(float share, float density);
    void ApplyLiquidSidePushes(const LiquidSideSum& left, const LiquidSideSum& right, const LiquidSideSum& below,
                               float ropeFactor);
    void TouchAcid(LinePoint* point, int32_t col, int32_t row);
    void TouchWater(LinePoint* point, int32_t col, int32_t row, const LiquidSample& sample);
    // Steps of path riding: who may ride, the towed shape's copy of its
    // riders' state, a frame of riding, the towed object's spin, and the
    // editor's handling of riders.
    bool CanRidePath() const;
    void TakeRiderState();
    void RidePath();
    float TowedSpin(const GameObject& towed) const;
    void UpdatePathRiderInEditor(float dt);
    void KeepRideInEditor();
};

// Pixel codes of the front-texture mask (0xAARRGGBB as stored).
constexpr uint32_t kFrontFill = 0xffff0099u;       // inside the outline, and the fill's seed line
constexpr uint32_t kFrontBlack = 0xff000000u;      // the barrier band just outside the outline
constexpr uint32_t kFrontGreen = 0xff00ff00u;      // the outer ring (kept by build types 3 and 4)
constexpr uint32_t kFrontGrown = 0xff99ff00u;      // a grown region (build types 6 and 7)
constexpr uint32_t kFrontSeed = 0xffcc8822u;       // the region's seed
constexpr uint32_t kFrontDilation = 0xff990000u;   // the scratch image's dilation ring
constexpr uint32_t kFrontBlocked = 0xff770000u;    // the region copy: a texel the destination already holds
constexpr uint32_t kFrontFree = 0xff77ff00u;       // the region copy: a free texel (its alpha fades)
constexpr uint32_t kFrontSeam = 0xff0000ffu;       // the seam blend's seam texel
// The largest W or H a front texture is painted at: the pixel rows hold
// 2000 x 2000 and re-meshing adds a one-texel border on each side.
constexpr int32_t kMaxFrontTextureSize = 1998;

// The object as a drawn mesh, or null for any other kind of object (or null).
inline GO_Mesh* AsMesh(GameObject* object)
{
    return dynamic_cast<GO_Mesh*>(object);
}

// Depth-first search through the part objects and rope links joined to the
// object for a rope link (mesh type 1) whose rope order is below the limit;
// the outermost call (cameFrom null) clears the level's result first. Every
// object is walked once, so a closed ring of links ends. The level's result,
// null when none.
GO_Mesh* FindLinkedRope(GameObject* object, GameObject* cameFrom, int32_t limit);

// The level's loose-piece mesh, kept across levels; ray casts never hit it.
extern GO_Mesh* gParticleMesh;
// Set to 30 by a device's blast and lowered by 1 a frame by the device
// update: while above 0 every emitter is culled and pushed every frame.
extern int32_t gMeshBlastCounter;
