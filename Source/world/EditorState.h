#pragma once

#include "core/math/Vector4.h"

#include <ode/ode.h>

#include <cstdint>

class Camera;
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
    // Cleared by the static page's update; hides the outline normals while 1.
    int32_t mHideNormals = 0;

    bool mActive = false;
    // 1 while the background page is the active editor page: its drags then
    // hold the scenery's size pulses and rotation.
    int32_t mBackgroundPageActive = 0;
    int32_t mEdgeTool = 0; // 1 while the edge tool is active: welds show whether their partner is there
    Camera* mCamera = nullptr;
    Camera* mOffscreenCamera = nullptr;
    ShapeWorkbench* mStaticPage = nullptr; // the drawing page's shape work
    GameObject* mGrabbed = nullptr;           // picked up to move or turn
    int32_t mCursorOnSelection = 0;
    int32_t mTriggerMove = 0;
    // Read by the free camera: while mCapture is set with the editor open the
    // camera holds still; the selections, zoom and drag counters steer it.
    int32_t mCapture = 0;
    GameObject* mFirstSelection = nullptr;
    GameObject* mSecondSelection = nullptr;
    int32_t mZoomCounter = 0;
    int32_t mDragCounter = 0;
    bool mGridActive = false; // the System page's "Grid Active"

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

    // Turns the object to the angle in the play plane, body included.
    void RotateObject(GameObject* object, float angle);

    bool mGravityOn = false;          // the System page's "Gravity On"
    GameObject* mSelected = nullptr;  // the selected object
    GameObject* mSelectedJoint = nullptr; // the selected joint object
    GameObject* mHoveredPart = nullptr; // the part under the cursor
    GameObject* mNearest = nullptr;     // the object nearest the cursor (a path under it sparkles larger)
    GameObject* mDragged = nullptr;     // the object being dragged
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

    GameObject* mGrabbedJoint = nullptr; // the joint object picked up
    GameObject* mDraggedPart = nullptr;  // the joint object being dragged
    GameObject* mCurrentObject = nullptr; // the object the material tool works on
    int32_t mRotating = 0;  // 1 while the selection is being turned
    int32_t mDragMode = 0;  // 1 drags the grabbed joint object
    int32_t mMoveMode = 0;  // 0, 1 or 2
    float mOpenTime = 0.0f; // seconds since the editor was opened
    float mClusterMass = 0.0f;
    float mClusterRopeMass = 0.0f;
    dJointGroupID mJointGroup = nullptr;
    dJointID mJoint = nullptr;
};

// The editor, seen as its state; null until the editor is made at boot.
// editor/Editor.h reads the same pointer as the whole editor (gEditor).
extern EditorState* gEditorState;

// True while the editor exists and is open; closed or absent, the game plays
// as it would without one.
bool EditorOpen();
