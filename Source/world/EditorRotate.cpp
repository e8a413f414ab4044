// Turning an object or its cluster in the play plane: by the editor's stick
// while dragging, or to a given angle for the builders, the alteration and
// the mesh rebuild.

#include "world/EditorState.h"

#include "core/base/Helpers.h"
#include "core/input/InputManager.h"
#include "meshes/GO_Mesh.h"
#include "world/GameObject.h"
#include "world/JointKinds.h"
#include "world/Level.h"

#include <cmath>

using namespace JointKinds;

namespace
{
constexpr float kPi = 3.14159265f;

// ODE leaves a disabled body out of its steps, so a sleeping one must be woken before a new spin
// can turn it.
void EnableBody(GameObject* object)
{
    if (object->mBody != nullptr)
    {
        dBodyEnable(object->mBody);
    }
}

bool RotationHeld(const EditorState& editor, GameObject* object)
{
    if (editor.mGridSize > 0.0f && !editor.mRotateAllowed)
    {
        return true;
    }
    if (object->mObjectKind == kObjectKindExitPortal)
    {
        return true;
    }
    // A freshly rebuilt mesh still settles into its new outline.
    const GO_Mesh* mesh = AsMesh(object);
    return mesh != nullptr && mesh->mFreshFrames > 0;
}

// Engines on the object take its present turn as their rest angle.
void RestEnginesAt(GameObject* object)
{
    for (ObjectLink* link : object->mObjects)
    {
        GameObject* q = link->mObject;
        // A pin without positive motor torque is no engine here and keeps its rest angle.
        if (q != nullptr && IsPin(q) && q->mJointMotorTorque > 0.0f)
        {
            q->mEngineOffset = object->mAngles.z;
            q->mEngineDirection = 1.0f;
        }
    }
}

bool HangsOnMarkedShape(const GameObject* joint)
{
    const GameObject* held = joint->LinkedObject(0);
    // A joint with a second link is left alone, even when its first shape is marked.
    return joint->mObjects.size() == 1 && held != nullptr && held->mMeshType == kMeshStatic &&
           held->mClusterMark != 0;
}

// The loose joints that would hold against the turn let go of their bodies.
void FreeResistingJoints(const EditorState& editor, GameObject* object)
{
    if (gLevel == nullptr)
    {
        return;
    }
    const GameObject* brother = object->mPistonBrother.empty() ? nullptr : object->mPistonBrother[0]->mObject;
    for (GameObject* joint : gLevel->mObjects)
    {
        // Only joint objects of strength 0 are candidates; any other keeps its hold, marked or
        // not.
        if (!IsJointObject(joint) || joint->mJointStrength != 0.0f)
        {
            continue;
        }
        bool resists = false;
        // The drag mode decides what counts as resisting: in mode 1 the joint hangs on a marked
        // shape, in mode 2 the joint itself is marked, otherwise it links to the object or its
        // piston brother. Modes 1 and 2 therefore rely on cluster marks that are already set.
        if (editor.mDragMode == 1)
        {
            resists = HangsOnMarkedShape(joint);
        }
        else if (editor.mDragMode == 2)
        {
            resists = joint->mClusterMark != 0;
        }
        else
        {
            for (const ObjectLink* link : joint->mObjects)
            {
                resists = resists || link->mObject == object || (brother != nullptr && link->mObject == brother);
            }
        }
        if (resists)
        {
            DetachFromBodies(joint);
        }
    }
}

void SpinMarkedShapes(float spin)
{
    if (gLevel == nullptr)
    {
        return;
    }
    for (GameObject* shape : gLevel->mObjects)
    {
        if (shape->mMeshType == kMeshStatic && shape->mClusterMark != 0)
        {
            shape->SetAngularVelocityZ(spin);
        }
    }
}
} // namespace

void EditorState::RotateObject(GameObject* object, Vector4 pivot, int32_t physical, float angle)
{
    (void)pivot;
    if (object == nullptr || RotationHeld(*this, object))
    {
        return;
    }
    // This runs before the pitch changes below, so engines rest at the angle the object had before
    // this call's turn.
    RestEnginesAt(object);
    float step = angle;
    if (angle == 0.0f)
    {
        const float v = gInputManager != nullptr ? gInputManager->GetAxis(kAxisRightX, 0) : 0.0f;
        // Cubing keeps the stick's sign but softens small deflections: 1.0 gives a step of 0.07,
        // while 0.5 gives only 0.00875.
        step = v * v * v * 0.07f;
        object->mAngles.z -= step * FrameScale();
    }
    else
    {
        object->mAngles.z = angle;
    }
    EnableBody(object);
    if (physical == 0)
    {
        // A joint object only has its stored pitch changed; no rotation is applied to it here.
        if (!IsJointObject(object))
        {
            object->SetRotationEuler(object->mAngles.x, object->mAngles.y, object->mAngles.z, object->mAngles.w);
        }
    }
    else
    {
        RotateCluster(object, step);
    }
    object->mStartRotation = object->mAngles.z;
    // A zero step must not overwrite the last one: RotateCluster reads it to know that a turn came
    // before and the object may settle on the grid.
    if (step != 0.0f)
    {
        mLastRotateStep = step;
    }
}

void EditorState::RotateCluster(GameObject* object, float step)
{
    GameObject* selected = mSelected;
    GameObject* endJoint = nullptr;
    // CountEndJoints leaves the joint it found in mLinkFound, so that field is read only after the
    // count has run and returned exactly 1.
    if (selected != nullptr && mDragMode == 2 && selected->mDepth > 1.5f && CountEndJoints(selected) == 1)
    {
        endJoint = mLinkFound;
    }
    GameObject* lone = selected != nullptr ? selected->LinkedObject(0) : nullptr;
    const bool heldByOne = selected != nullptr && selected->mObjects.size() == 1 && mDragMode == 0 &&
                           !object->mIsRope && lone != nullptr && lone->mJointStrength == 0.0f &&
                           mGridSize <= 0.0f;
    // A single holding joint is driven as an engine instead of being freed, so this branch returns
    // before FreeResistingJoints can detach it.
    if (heldByOne || endJoint != nullptr)
    {
        GameObject* joint = endJoint != nullptr ? endJoint : lone;
        // The old joint may have been replaced and have left the level, so only the returned
        // pointer may be used from here on; it can be null.
        joint = DriveJointForTurn(joint);
        if (mDragMode == 2)
        {
            SpinMarkedShapes(step * -80.0f);
        }
        else if (GameObject* driven = joint != nullptr ? joint->LinkedObject(0) : nullptr; driven != nullptr)
        {
            driven->SetAngularVelocityZ(step * -80.0f);
        }
        return;
    }
    FreeResistingJoints(*this, object);
    if (step == 0.0f && mGridSize > 0.0f && !mRotateSnapped && mLastRotateStep != 0.0f && selected != nullptr)
    {
        // Settle on the nearest eighth of a half turn.
        const float eighths = (selected->mAngles.z + kPi) / (kPi / 8.0f);
        // q is the signed distance to the nearest step, from -0.5 to 0.5. A pitch of 0.5 gives
        // 9.273 eighths, so q is 0.273 and the spin of -2.73 turns it back toward step 9.
        const float q = eighths - std::floor(eighths + 0.5f);
        if (std::fabs(q) < 0.01f)
        {
            mRotateSnapped = true;
        }
        else
        {
            object->SetAngularVelocityZ(q * -10.0f);
        }
        return;
    }
    const bool dragging = mDragged != nullptr;
    if (step != 0.0f && dragging)
    {
        mRotated = 1;
    }
    mRotateSnapped = false;
    // With a step of 0 the spin becomes 0, which also stops the object on the call after it has
    // snapped.
    object->SetAngularVelocityZ(step * (dragging ? -60.0f : -40.0f));
}

GameObject* EditorState::DriveJointForTurn(GameObject* joint)
{
    if (joint == nullptr || !IsJointObject(joint))
    {
        return joint;
    }
    if (IsHardJoint(joint))
    {
        // ReplaceJointObject carries mJointMode over, so the engine keeps mode 0 and
        // ReexpressJointModes can later see that its kind differs from its mode.
        joint->mJointMode = 0;
        GameObject* engine = ReplaceJointObject(joint, 2, 0);
        if (engine != nullptr)
        {
            engine->mMaterialType = 26;
        }
        return engine;
    }
    if (IsPin(joint) && !IsEngine(joint))
    {
        // These values are saved first because the pin leaves the level when it is replaced.
        mSavedPinLoose = joint->mPinLoose;
        mSavedPinRetract = joint->mPinRetract;
        joint->mJointMode = 1;
        GameObject* engine = ReplaceJointObject(joint, 2, 0);
        if (engine != nullptr)
        {
            engine->mMaterialType = 27;
        }
        return engine;
    }
    // An engine, or a joint of another kind, is returned unchanged.
    return joint;
}
