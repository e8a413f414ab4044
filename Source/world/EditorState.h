#pragma once

#include "core/math/Vector4.h"

#include <ode/ode.h>

#include <cstdint>

class Camera;
class Level;
class GameObject;
class ShapeWorkbench;

// What the game knows of the level editor: whether it is open, what it
// selects, grabs and drags, its cameras and the drawing page's shape work,
// and the link-graph services the physics and the level use also while the
// editor is closed. The editor (editor/Editor.h) is one of these and fills
// it; the game reads it through gEditorState and never sees the editor's
// pages or input.
class EditorState
{
public:
    // The editor is held and let go as its state too.
    virtual ~EditorState() = default;

    // Picks the nearest drawn shape, portal, character or path object to the
    // cursor as the selection and the nearest joint object as the selected
    // joint, leaving exclude out. With notifyPage 1 the open page rebuilds
    // its rows when the selection changes to another drawn shape.
    void SelectNearestObject(GameObject* exclude, int32_t notifyPage);
    // In mouse mode: the first drawn shape in list order whose outline holds
    // the mouse point becomes the selection.
    void PickShapeUnderMouse();
    // Clears every pointer the editor holds to the object, which is leaving
    // the level; the editor's pages let go of what they hold of it too.
    virtual void ForgetObject(GameObject* object);

    // Link-graph and joint services the physics and level code use, also
    // while the editor is closed.
    // Creates the editor's own joint group and hinge in the game's physics world.
    void CreatePhysicsJoints();
    // Moves an object by the delta (x and y) and re-expresses its joint
    // offsets in the frames of the bodies it joins.
    void MoveObject(GameObject* object, Vector4 delta);
    // True when a chain of links joins a and b without passing ropes,
    // pistons or loose joints; mode 1 also fails for weld-marked objects.
    bool AreRigidlyLinked(GameObject* a, GameObject* b, int32_t mode);
    // True when a chain of links joins a and b (a itself only when it is
    // reached back through its links); mode 1 fails for weld-marked objects
    // and does not pass through them.
    bool AreLinked(GameObject* a, GameObject* b, int32_t mode);
    // Turns the object in the play plane. A non-zero angle becomes its
    // pitch; with angle 0 controller 0's right stick turns it. Not physical,
    // the new pitch is applied to the body at once; physical, the body (or
    // the marked cluster) is spun toward it and the joints that would resist
    // the turn are let go, a lone holding joint becoming an engine for the
    // turn. The turn is about the object's own centre; pivot is the offset
    // its callers name and does not move it. Nothing happens on the level's
    // portal, on a freshly rebuilt mesh, or with a grid while rotation is
    // not allowed.
    void RotateObject(GameObject* object, Vector4 pivot, int32_t physical, float angle);
    // Counts the one-ended hard joints and pins of the object's cluster into
    // mLinkCount, the last one found into mLinkFound.
    int32_t CountEndJoints(GameObject* object);
    // Sets mClusterMark 1 on the selection and on what is linked to it:
    // weldedOnly marks only welded objects (detach lets go the loose joints
    // met on the way), filtered only bracket parts, links and pistons; in a
    // linked-part drag (mode 2) a bracket goes only with the joints that
    // hold the selection.
    void MarkCluster(int32_t filtered, int32_t weldedOnly, int32_t detach);
    // Pushes a rope piece by the drag (dx, dy) and passes a decaying share of
    // the push along the chain in both directions.
    void PushRopeChain(GameObject* object, float dx, float dy);
    // Re-creates the first loose hard joint or pin whose kind differs from
    // its mJointMode, and brings the mode of the others in line with their
    // joint; at most one joint changes per call.
    void ReexpressJointModes(int32_t keepSelection);
    // Every joint object's mode is taken from what the joint is. The mode is
    // not saved with the level, so a level's pins and engines would read as
    // hard joints and be re-created as such the first time the editor brings
    // the joints in line with their modes.
    void AdoptJointModes();
    // The grid corner a drag by (dx, dy) should settle on: the snapped x and
    // y of the chosen side of the marked cluster's box and the two side flags
    // (0 left or top, 1 right or bottom).
    Vector4 GetResizeCornerOffset(float dx, float dy, float dz, float dw);
    // How far the corner chosen in mSnapCorner lies from its snapped place,
    // (0, 0, 0, 0) for side flags that name no corner.
    Vector4 GetCornerDelta();
    // A new joint object of the kind (0 hard, 1 pin, 2 engine, 3 slider) in
    // place of the old one, which leaves the level; it keeps the old one's
    // bracket, piston number and mJointMode. Unless keepSelection is set,
    // the selection is taken again and the new selected joint is dragged.
    // Null when nothing could be made.
    GameObject* ReplaceJointObject(GameObject* joint, int32_t kind, int32_t keepSelection);
    // Cluster queries of the link graph, asked by the level's update and the
    // joint drives also while the editor is closed.
    // Mass of the objects reachable from the object (not through the excluded
    // one; with wholeCluster 0 the search stops at anchoring joints), at least
    // 0.04 when positive; stores their mean position in the object's mClusterCentre.
    float ComputeClusterMass(GameObject* object, GameObject* excluded, int32_t wholeCluster);
    // 0 free, 1 anchored through its cluster, 2 held by a one-ended joint of
    // its own; also writes the object's anchor distance, slider and fixed-held flags.
    int32_t GetClusterAnchoring(GameObject* object);
    // 1 when the object or an object reachable from it is fixed-held.
    int32_t IsClusterPinned(GameObject* object);

    Vector4 mSnapCorner = {};     // last grid-snap corner of a drag: x, y and the two side flags
    bool mRotateAllowed = false;  // with a grid, rotation by input runs only while set
    bool mRotateSnapped = false;  // rotation has settled on a grid step
    float mGridSize = 0.0f;       // grid spacing; above 0 the grid is drawn and snaps
    GameObject* mDragged = nullptr;      // the object the current drag holds
    GameObject* mDraggedJoint = nullptr; // the joint object the current drag holds
    bool mActive = false;                // the editor is open
    Camera* mCamera = nullptr;           // the editor's free camera, made with the editor
    bool mGridActive = false;            // the System page's "Grid Active"
    float mFps = 0.0f;                   // frames counted in the last full second
    bool mDebugText = false;             // the System page's "Debug Text"
    bool mGravityOn = false;             // the System page's "Gravity On"
    bool mZPlaneLock = true;             // the System page's "Z Plane Lock"
    int32_t mCursorOnJoint = 0;          // 1 while the mouse lies within 1.0 of the selected joint
    GameObject* mSelected = nullptr;     // the selected object
    GameObject* mSelectedJoint = nullptr; // the joint object nearest the cursor
    GameObject* mPrevSelected = nullptr;  // the pair at the last selection, to see a change
    GameObject* mPrevSelectedJoint = nullptr;
    Camera* mOffscreenCamera = nullptr;   // the front end's off-screen character renders
    dJointGroupID mJointGroup = nullptr;
    dJointID mJoint = nullptr;
    int32_t mDragMode = 0; // 0 no drag; 1 both triggers, 2 a linked part
    float mDragSpeed = 0.15f;
    float mDragSpeedStart = 0.15f;
    float mDragSpeedMax = 1.5f;
    float mDragAccel = 0.02f;
    ShapeWorkbench* mStaticPage = nullptr; // the drawing page's shape work
    float mLastRotateStep = 0.0f;
    float mClusterMass = 0.0f;
    float mClusterRopeMass = 0.0f;
    int32_t mRotated = 0; // 1 once a drag turned its object by input
    int32_t mLinkCount = 0;
    GameObject* mLinkFound = nullptr;
    float mSavedPinLoose = 0.0f;
    float mSavedPinRetract = 0.0f;

    int32_t mDrawState = 0;          // 0 idle, 1 stroke, 3 rope stroke, -1 preview or a stroke just ended
    Camera* mSavedCamera = nullptr;  // the game camera parked while the editor is open
    float mMenuRepeatTimer = 0.0f;   // page-navigation repeat delay
    int32_t mFrameCount = 0;         // frames counted in the current second
    float mFpsClock = 0.0f;          // seconds toward the next second
    int32_t mBothTriggers = 0;       // 1 while both triggers are held
    float mOpenTime = 0.0f;          // seconds since the editor was last opened or closed
    int32_t mJointMenu = -1;         // the open joint property menu, -1 none
    int32_t mObjectMenu = -1;        // the open object property menu, -1 none
    int32_t mGrabPressed = 0;        // 1 in the frame the grab was newly pressed

    // Cleared by the static page's update; hides the outline normals while 1.
    int32_t mHideNormals = 0;
    // 1 while the background page is the active editor page: its drags then
    // hold the scenery's size pulses and rotation.
    int32_t mBackgroundEditing = 0;
    int32_t mEdgeTool = 0; // 1 while the edge tool is active: welds show whether their partner is there
    // Read by the free camera: while mCapture is set with the editor open the
    // camera holds still; the selections, zoom and drag counters steer it.
    int32_t mCapture = 0;
    GameObject* mFirstSelection = nullptr;
    GameObject* mSecondSelection = nullptr;
    int32_t mZoomCounter = 0;
    int32_t mDragCounter = 0;
    GameObject* mHoveredPart = nullptr;   // the part under the cursor
    GameObject* mNearest = nullptr;       // the object nearest the cursor (a path under it sparkles larger)
    GameObject* mCurrentObject = nullptr; // the object the material tool works on

protected:
    // The selection's step that lets a nearer path object take it.
    void LetPathsTakeTheSelection(Level& level, Vector4 reference, float bestShape);
    // The open page rebuilds its rows: the selection changed.
    virtual void ReloadCurrentPage() {}
    // True when the drawing page's palette edits particle behaviours, whose
    // rows must not be rebuilt under them.
    virtual bool EditingParticleBehaviours() const { return false; }

private:
    // The steps of RotateObject's physical turn: the cluster spun by the
    // step, and a lone holding joint made an engine for the turn.
    void RotateCluster(GameObject* object, float step);
    GameObject* DriveJointForTurn(GameObject* joint);
};

// The editor, seen as its state; null until the editor is made at boot.
// editor/Editor.h reads the same pointer as the whole editor (gEditor).
extern EditorState* gEditorState;

// True while the editor exists and is open; closed or absent, the game plays
// as it would without one.
bool EditorOpen();
