// The object handling of the drawing editor's frame: the right trigger grabs,
// drags and turns the selection (or its whole cluster), the left trigger
// moves the selected joint, and the property menu that fits the held object
// is chosen.

#include "editor/Editor.h"

#include "characters/GO_Character.h"
#include "core/input/InputManager.h"
#include "editor/EditorInput.h"
#include "core/base/Helpers.h"
#include "editor/EditorPage_Static.h"
#include "meshes/GO_Mesh.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <ode/ode.h>

#include <cmath>
#include <vector>

namespace
{
constexpr InputAction kActionGrab = 39;      // right trigger
constexpr InputAction kActionJointGrab = 40; // left trigger
constexpr InputAction kActionGridCycle = 20;
constexpr float kDeadZone = 0.1f;
constexpr float kTwoPi = 6.28318530718f;
// A corner this close to its grid point counts as on it.
constexpr float kCornerSettled = 0.001f;
// How hard a resting drag pulls the chosen corner onto the grid.
constexpr float kCornerPull = 12.0f;
constexpr float kPortalDragScale = 0.03f;
constexpr float kPortalTurnRate = 0.04f;
constexpr float kDraggedCharacterStep = 0.0167f;
constexpr float kSnapCornerScale = 0.09f;
constexpr int32_t kDeviceLiquidGenerator = 11;

// Joint property menus.
constexpr int32_t kJointMenuHard = 0;
constexpr int32_t kJointMenuPin = 1;
constexpr int32_t kJointMenuEngine = 2;
constexpr int32_t kJointMenuRope = 3;
constexpr int32_t kJointMenuPiston = 4;
// Object property menus.
constexpr int32_t kObjectMenuPath = 1;
constexpr int32_t kObjectMenuLiquidGenerator = 2;
constexpr int32_t kObjectMenuSurfaces = 3;
constexpr int32_t kObjectMenuRod = 4;

Vector4 LeftStick()
{
    const Controller* pad = gInputManager != nullptr ? gInputManager->GetController(0) : nullptr;
    if (pad == nullptr)
    {
        return {};
    }
    return VectorSet(pad->GetAxis(kAxisLeftX), pad->GetAxis(kAxisLeftY), 0.0f, 0.0f);
}

float RightStickX()
{
    const Controller* pad = gInputManager != nullptr ? gInputManager->GetController(0) : nullptr;
    return pad != nullptr ? pad->GetAxis(kAxisRightX) : 0.0f;
}

bool StickOut(const Vector4& stick)
{
    return std::fabs(stick.x) > kDeadZone || std::fabs(stick.y) > kDeadZone;
}

bool MouseMode()
{
    return gInputManager != nullptr && gInputManager->mMouseActive != 0;
}

// A character with a body; null for anything else.
GO_Character* CharacterWithBody(GameObject* object)
{
    if (object == nullptr || object->mObjectKind != kObjectKindCharacter || object->mBody == nullptr)
    {
        return nullptr;
    }
    return dynamic_cast<GO_Character*>(object);
}

// A character pressed against an outline by its swept movement is not
// pulled onto the grid through it; other objects have no such contact.
bool InLineContact(const GameObject& object)
{
    return object.mObjectKind == kObjectKindCharacter && object.mHasContact != 0;
}

// A held character hangs still where the drag leaves it.
void SettleCharacter(GO_Character& character)
{
    dBodyEnable(character.mBody);
    character.SetForce(0.0f, 0.0f, 0);
    character.SetVelocity2D(0.0f, 0.0f);
}

// Joined by two joints, welded, or one half of a piston: dragged with its
// whole cluster.
bool IsLinkedPart(const GameObject* object)
{
    if (object == nullptr)
    {
        return false;
    }
    const bool twoJoints = object->mJointsLinked.size() == 2 && object->mJointsLinked[0]->mObject != nullptr &&
                           object->mJointsLinked[1]->mObject != nullptr;
    return twoJoints || object->mWelded != 0 || !object->mPistonBrother.empty();
}

float Length2D(const Vector4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The joint menu that fits the joint object's kind and drive.
int32_t JointMenuFor(const GameObject& joint)
{
    switch (joint.mJointType)
    {
    case 0:
    {
        if (joint.mJointMotorMax > 0.0f)
        {
            return kJointMenuEngine;
        }
        const GameObject* first = joint.LinkedObject(0);
        return first != nullptr && first->mIsRope ? kJointMenuRope : kJointMenuPin;
    }
    case 1: return kJointMenuPiston;
    case 4: return kJointMenuHard;
    default: return -1;
    }
}

// A strong joint holding a rope end or a picture stays where it is.
bool JointHeldInPlace(const GameObject& joint)
{
    const GameObject* first = joint.LinkedObject(0);
    return joint.mJointStrength != 0.0f && first != nullptr && (first->mIsRope || first->mPicObject > -1);
}

float NextGridSize(float size)
{
    if (size <= 0.0f)
    {
        return 1.0f;
    }
    return size >= 8.0f ? 0.0f : size * 2.0f;
}
} // namespace

// The camera the game draws through; the editor's own where there is no
// drawing (a test's editor).
Camera* Editor::ActiveCamera() const
{
    Camera* active = gShaderPipe != nullptr ? gShaderPipe->GetCamera() : nullptr;
    return active != nullptr ? active : mCamera;
}

void Editor::UpdateObjectEditing(float dt)
{
    mEditDt = dt;
    Level* level = gLevel;
    if (mSelected == nullptr && mActive)
    {
        SelectNearestObject(nullptr, 1);
    }
    if (mDragged == nullptr && mDragMode <= 0)
    {
        ReexpressJointModes(0);
    }
    if (mGrabPressed != 0)
    {
        GrabSelection();
    }
    if (level != nullptr)
    {
        for (GameObject* object : level->mObjects)
        {
            object->mClusterMark = 0;
        }
    }
    const bool grabHeld = EditorActionHeld(kActionGrab);
    const bool jointHeld = EditorActionHeld(kActionJointGrab);
    const int32_t linkedPart = IsLinkedPart(mDragged) && grabHeld && !jointHeld ? 1 : 0;
    if (grabHeld && jointHeld)
    {
        // The first frame of a two-trigger drag joins the parts first.
        if (mBothTriggers == 0 && level != nullptr)
        {
            level->RebindJointParts(2);
        }
        mBothTriggers = 1;
    }
    else
    {
        mBothTriggers = 0;
    }

    bool clusterRan = false;
    if (mBothTriggers == 0 && linkedPart == 0)
    {
        HandleSingleObject(grabHeld);
    }
    else if (mSelected != nullptr && mSelectedJoint != nullptr)
    {
        HandleCluster(linkedPart);
        clusterRan = true;
    }
    ChooseMenus(dt, clusterRan, grabHeld);

    if (EditorActionPressed(kActionGridCycle))
    {
        mGridSize = NextGridSize(mGridSize);
    }
    if (level != nullptr)
    {
        for (GameObject* object : level->mObjects)
        {
            GO_Mesh* mesh = AsMesh(object);
            if (mesh != nullptr && mesh->mAlteredThisFrame > 0)
            {
                --mesh->mAlteredThisFrame;
            }
        }
    }
}

void Editor::GrabSelection()
{
    Camera* camera = ActiveCamera();
    if (camera != nullptr)
    {
        // The camera stops where it looks; its distance stays.
        camera->mMoveSpeed = 0.0f;
        camera->mPosition.x = camera->mLookAt.x;
        camera->mPosition.y = camera->mLookAt.y;
    }
    if (mSelected != nullptr)
    {
        mDragged = mSelected;
        mSelected->mBeingDragged = 1;
        GO_Character* character = mSelected->mObjectKind == kObjectKindCharacter
                                       ? dynamic_cast<GO_Character*>(mSelected)
                                       : nullptr;
        if (character != nullptr && character->mClingState > 0)
        {
            character->ReleaseSurface(0);
        }
    }
    mDragSpeed = mDragSpeedStart;
}

void Editor::SnapCornerToStick()
{
    if (mGridSize <= 0.0f)
    {
        return;
    }
    const Vector4 stick = LeftStick();
    const float length = Length2D(stick);
    Camera* camera = ActiveCamera();
    const float scale = (camera != nullptr ? camera->mMoveSpeed : 0.0f) * kSnapCornerScale / length;
    mSnapCorner = GetResizeCornerOffset(stick.x * scale, stick.y * scale, 0.0f, 0.0f);
}

// With a grid, once the stick rests the drag pulls the chosen corner onto
// its grid point and lets rotation by input back in when it is there.
bool Editor::PullCornerOntoGrid(Vector4* velocity)
{
    if (mGridSize <= 0.0f || mRotateAllowed || mSelected == nullptr || InLineContact(*mSelected))
    {
        return false;
    }
    const Vector4 d = GetCornerDelta();
    if (Length2D(d) < kCornerSettled)
    {
        mRotateAllowed = true;
    }
    *velocity = VectorSet(kCornerPull * d.x, kCornerPull * d.y, 0.0f, 0.0f);
    return true;
}

void Editor::HandleSingleObject(bool grabHeld)
{
    mDragMode = 0;
    if (!grabHeld)
    {
        mRotateAllowed = true;
        if (mSelected != nullptr)
        {
            GO_Character* character = CharacterWithBody(mSelected);
            if (character != nullptr)
            {
                SettleCharacter(*character);
            }
            else if (mSelected->mBeingDragged != 0 && StaticPage() != nullptr)
            {
                StaticPage()->AlterWithSelection(mSelected);
            }
            mSelected->mBeingDragged = 0;
        }
        mDragged = nullptr;
        return;
    }
    if (mSelected == nullptr)
    {
        return;
    }
    mDragged = mSelected;
    mSelected->mBeingDragged = 1;
    Vector4 pull;
    if (StickOut(LeftStick()))
    {
        DragObject(mSelected, nullptr, 1);
        mRotateAllowed = false;
        SnapCornerToStick();
    }
    else if (PullCornerOntoGrid(&pull))
    {
        DragObject(mSelected, &pull, 1);
    }
    else if (mSelected->mObjectKind != kObjectKindExitPortal)
    {
        RotateObject(mSelected, {}, 1, 0.0f);
        GO_Character* character = CharacterWithBody(mSelected);
        if (character != nullptr)
        {
            SettleCharacter(*character);
        }
    }
    else
    {
        const float turn = RightStickX();
        if (std::fabs(turn) > kDeadZone)
        {
            mSelected->mAngles.z += turn * kPortalTurnRate;
            if (mSelected->mAngles.z > kTwoPi)
            {
                mSelected->mAngles.z -= kTwoPi;
            }
        }
    }
}

void Editor::HandleCluster(int32_t linkedPart)
{
    mDragged = mSelected;
    mSelected->mBeingDragged = 1;
    mDragMode = mBothTriggers == 1 ? 1 : 2;
    if (mDragMode == 2)
    {
        CountEndJoints(mSelected);
    }
    const int32_t welded = linkedPart == 1 && mSelected->mWelded > 0 ? 1 : 0;
    DragCluster(linkedPart, welded);
}

void Editor::ChooseMenus(float dt, bool clusterRan, bool grabHeld)
{
    mJointMenu = -1;
    mObjectMenu = -1;
    if (mBothTriggers == 1 && mSelected != nullptr && mSelected->mPistonNumber <= 0.0f &&
        mSelected->mPathObject <= 0 && mSelected->mDeviceType != kDeviceLiquidGenerator)
    {
        mObjectMenu = mSelected->mPartOfBracket != 0 ? kObjectMenuRod : kObjectMenuSurfaces;
        if (mDragged == nullptr)
        {
            mDragged = mSelected;
        }
    }
    if (!clusterRan && mSelected != nullptr && mSelectedJoint != nullptr && grabHeld)
    {
        if (mSelected->mPathObject > 0)
        {
            mObjectMenu = kObjectMenuPath;
        }
        else if (mSelected->mDeviceType == kDeviceLiquidGenerator)
        {
            mObjectMenu = kObjectMenuLiquidGenerator;
        }
    }
    const bool jointHeld = EditorActionHeld(kActionJointGrab);
    if (mSelectedJoint != nullptr)
    {
        if (EditorActionPressed(kActionJointGrab))
        {
            mDraggedJoint = mSelectedJoint;
            Camera* camera = ActiveCamera();
            if (camera != nullptr)
            {
                // The camera comes over the joint at its present distance.
                const Vector4 at = mSelectedJoint->mPosition;
                const float distance = camera->mPosition.z;
                camera->mPosition.x = at.x + camera->mLookDirection.x * distance;
                camera->mPosition.y = at.y + camera->mLookDirection.y * distance;
                camera->mPosition.z = at.z + camera->mLookDirection.z * distance;
            }
        }
        if (jointHeld && !clusterRan)
        {
            mDraggedJoint = mSelectedJoint;
            mJointMenu = JointMenuFor(*mSelectedJoint);
        }
        else if (!jointHeld)
        {
            mDraggedJoint = nullptr;
        }
    }
    if (jointHeld)
    {
        MoveSelectedJoint(dt);
    }
    else if (MouseMode())
    {
        mDragSpeed *= 0.6f;
    }
    else
    {
        mDragSpeed = mDragSpeedStart;
    }
}

// The left trigger moves the selected joint by the stick, faster the longer
// it is held.
void Editor::MoveSelectedJoint(float dt)
{
    const Vector4 stick = LeftStick();
    const float reach = stick.x * stick.x + stick.y * stick.y;
    mDragSpeed = Clamp(mDragSpeed + dt * 60.0f * mDragAccel, 0.0f, mDragSpeedMax * reach);
    if (mCursorOnJoint != 0)
    {
        mDragSpeed *= 1.2f;
    }
    GameObject* joint = mSelectedJoint;
    if (joint == nullptr || JointHeldInPlace(*joint))
    {
        return;
    }
    MoveObject(joint, VectorSet(mDragSpeed * stick.x, mDragSpeed * stick.y, 0.0f, 0.0f));
    if (gLevel != nullptr)
    {
        gLevel->RebindJointParts(0);
    }
}

void Editor::DragCluster(int32_t linkedPart, int32_t welded)
{
    if (mSelected == nullptr)
    {
        SelectNearestObject(nullptr, 1);
    }
    if (mSelected == nullptr || gLevel == nullptr)
    {
        return;
    }
    mSelected->mClusterMark = 1;
    mDragSpeed = Clamp(mDragSpeed + mEditDt * 60.0f * mDragAccel, 0.0f, mDragSpeedMax);
    const bool stickOut = StickOut(LeftStick());
    const bool pulling = mGridSize > 0.0f && !mRotateAllowed && !InLineContact(*mSelected);
    // A linked part held by end joints keeps them while it only turns.
    const int32_t detach = mDragMode == 2 && mLinkCount > 0 ? (stickOut || pulling ? 1 : 0) : 1;
    MarkCluster(linkedPart, welded, detach);
    RotateObject(mSelected, {}, 1, 0.0f);

    std::vector<GameObject*>& objects = gLevel->mObjects;
    Vector4 pull;
    if (stickOut)
    {
        for (size_t i = 0; i < objects.size(); ++i)
        {
            if (objects[i]->mClusterMark == 1 && objects[i]->mMeshType != kMeshPart)
            {
                DragObject(objects[i], nullptr, 0);
            }
        }
        mRotateAllowed = false;
        SnapCornerToStick();
    }
    else if (PullCornerOntoGrid(&pull))
    {
        for (size_t i = 0; i < objects.size(); ++i)
        {
            if (objects[i]->mClusterMark == 1 && objects[i]->mMeshType != kMeshPart)
            {
                DragObject(objects[i], &pull, 0);
            }
        }
    }
    if (mDragMode == 2)
    {
        // Brackets and pistons bring their joints along.
        for (size_t i = 0; i < objects.size(); ++i)
        {
            GameObject* object = objects[i];
            const bool bracketPart = object->mPartOfBracket != 0 && object->mMeshType != kMeshPart;
            if (object->mClusterMark == 1 && (bracketPart || object->mJointType == 1))
            {
                object->Update(0.0001f);
            }
        }
    }
}

void Editor::DragObject(GameObject* object, const Vector4* velocity, int32_t detachJoints)
{
    if (object == nullptr)
    {
        return;
    }
    Vector4 v;
    if (velocity != nullptr)
    {
        v = *velocity;
    }
    else
    {
        Camera* camera = ActiveCamera();
        const float speed = camera != nullptr ? camera->mMoveSpeed : 0.0f;
        const Vector4 stick = LeftStick();
        v = VectorSet(stick.x * speed, stick.y * speed, 0.0f, 0.0f);
    }
    if (object->mObjectKind == kObjectKindExitPortal)
    {
        // The portal has no body: it is placed directly.
        object->mPosition.x += v.x * kPortalDragScale;
        object->mPosition.y += v.y * kPortalDragScale;
        return;
    }
    if (GO_Character* character = CharacterWithBody(object))
    {
        dBodyEnable(character->mBody);
        character->SetForce(0.0f, 0.0f, 0);
        character->SetVelocity2D(v.x, v.y);
        character->UpdateCharacter(kDraggedCharacterStep, 0);
        return;
    }
    if (mActive)
    {
        if (object->mBody != nullptr)
        {
            dBodyEnable(object->mBody);
            object->SetForce(0.0f, 0.0f, 0);
        }
        if (object->mIsRope)
        {
            PushRopeChain(object, v.x, v.y);
        }
        else
        {
            object->SetVelocity2D(v.x, v.y);
        }
    }
    // Loose joints let go so the drag can pull the object free of them; the
    // level binds them again later.
    for (ObjectLink* link : object->mObjects)
    {
        GameObject* linked = link != nullptr ? link->mObject : nullptr;
        if (linked == nullptr || linked->mJoint == nullptr || linked->mJointStrength != 0.0f)
        {
            continue;
        }
        if (detachJoints != 0 || linked->mAnchor == 1)
        {
            dJointAttach(linked->mJoint, nullptr, nullptr);
        }
    }
}
