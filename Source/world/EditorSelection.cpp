/*
 * Chooses which object and which joint the editor works on, measured from the mouse or from the
 * point the camera looks at. SelectNearestObject sweeps the level's list, lets a shape under the
 * mouse take over, then has characters, the exit portal and path objects compete on distance. The
 * result lives in mSelected and mSelectedJoint, and comparing it with the previous pair decides
 * whether the open page reloads. ForgetObject clears the same pointers when an object leaves, so
 * it must run before that object's memory is freed.
 */
#include "world/EditorState.h"

#include "characters/GO_Character.h"
#include "core/input/InputManager.h"
#include "core/tables/Globals.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/Outline.h"
#include "meshes/Portal.h"
#include "render/Camera.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <cmath>

namespace
{
constexpr InputAction kActionGrab = 39; // the right trigger: picks the selection up
// Searches start from this distance, so the first candidate nearer than it is taken.
constexpr float kFar = 999999.0f;
constexpr float kPortalKeepDistance = 3.5f;
constexpr float kHoverDistance = 3.0f;
constexpr float kJointHoverDistance = 1.0f;

// Distances in the play plane: the z difference does not count.
float PlaneDistance(Vector4 a, Vector4 b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool MouseMode()
{
    return gInputManager != nullptr && gInputManager->mMouseActive != 0;
}

// A piece that is never saved with the level (a character's own discs,
// loose pieces) is not the editor's to pick.
bool IsLoosePiece(const GameObject* object)
{
    return object->mCharacterMeshMark != 0 || object->mMeshType == kMeshLoosePieces;
}

// An object with a positive mRemoveCode is already leaving the level and must not be selected
// again.
bool Pickable(const GameObject* object, const GameObject* exclude)
{
    return object != exclude && !IsLoosePiece(object) && object->mGlueHelper == 0 && object->mRemoveCode <= 0;
}

bool GrabHeld()
{
    return gInputManager != nullptr && gInputManager->IsActionDown(kActionGrab, -1);
}

void SetHover(int32_t value)
{
    if (gInputManager != nullptr)
    {
        gInputManager->mEditorPicked = value;
    }
}

// The pointer is taken by reference so that the caller's own field is nulled; only the address is
// compared.
template <typename T>
void ClearIf(T*& held, const void* object)
{
    if (held != nullptr && static_cast<const void*>(held) == object)
    {
        held = nullptr;
    }
}
} // namespace

// Every object the editor may point at leaves through here, also while the
// editor is closed: a pointer left behind would be read after the object's
// memory is freed.
void EditorState::ForgetObject(GameObject* object)
{
    if (object == nullptr)
    {
        return;
    }
    // The previous pair is cleared too, otherwise a new object at the freed address could pass for
    // the old selection and no change would be seen.
    for (GameObject** held : {&mSelected, &mSelectedJoint, &mPrevSelected, &mPrevSelectedJoint, &mDragged,
                              &mDraggedJoint, &mHoveredPart, &mNearest, &mCurrentObject, &mFirstSelection,
                              &mSecondSelection, &mLinkFound})
    {
        ClearIf(*held, object);
    }
}

void EditorState::SelectNearestObject(GameObject* exclude, int32_t notifyPage)
{
    const bool mouse = MouseMode();
    // MouseMode is true only with an input manager, so gInputManager needs no further null test
    // wherever mouse is set.
    if (mouse && (gInputManager->mLeftHeld != 0 || gInputManager->mMiddleHeld != 0))
    {
        return; // a drag keeps its selection
    }
    Vector4 reference = mCamera != nullptr ? mCamera->mLookAt : Vector4{};
    if (mouse)
    {
        reference = gInputManager->mMouseWorld;
    }
    Level* level = gLevel;
    // A selection already on its way out is never kept.
    if (mSelected != nullptr && mSelected->mRemoveCode > 0)
    {
        mSelected = nullptr;
    }
    // The joint is chosen afresh on each call, while mSelected stays as it was if no candidate
    // turns up.
    mSelectedJoint = nullptr;
    float bestShape = kFar;
    float bestJoint = kFar;
    if (level != nullptr)
    {
        for (GameObject* object : level->mObjects)
        {
            if (object->mEditorAttachable == 3)
            {
                object->mEditorAttachable = 0;
            }
        }
        for (GameObject* object : level->mObjects)
        {
            if (!Pickable(object, exclude))
            {
                continue;
            }
            const float d = PlaneDistance(object->mPosition, reference);
            // Joints and shapes keep separate best distances, so a near joint never displaces a
            // shape. The strict comparison lets the earlier object in the list win a tie.
            if (object->mMeshType == kMeshPart && d < bestJoint)
            {
                bestJoint = d;
                mSelectedJoint = object;
            }
            else if ((object->mMeshType == kMeshStatic || object->mMeshType == kMeshPortal) && d < bestShape)
            {
                bestShape = d;
                mSelected = object;
            }
        }
    }
    GO_Mesh* shape = mSelected != nullptr && mSelected->mMeshType == kMeshStatic ? AsMesh(mSelected) : nullptr;
    // While mFreshFrames runs, a held trigger makes the shape the dragged object again; otherwise
    // its drag flag is cleared.
    if (shape != nullptr && shape->mFreshFrames > 0)
    {
        if (GrabHeld())
        {
            mDragged = shape;
            shape->mBeingDragged = 1;
        }
        else
        {
            shape->mBeingDragged = 0;
        }
    }
    if (mouse)
    {
        // The pick changes mSelected but not bestShape, so the characters and the portal below
        // still compete with the nearest centre's distance.
        PickShapeUnderMouse();
    }
    // The object that loses the selection also loses its mark 3, which covers one the sweep over
    // the level's list did not reach.
    auto take = [this](GameObject* object) {
        if (mSelected != nullptr && mSelected->mEditorAttachable == 3)
        {
            mSelected->mEditorAttachable = 0;
        }
        mSelected = object;
    };
    for (GO_Character* character : gCharacters)
    {
        if (character == nullptr || character->mHealth <= 0.0f)
        {
            continue;
        }
        const float d = PlaneDistance(character->mCentre, reference);
        if (d < bestShape)
        {
            bestShape = d;
            take(character);
            if (mouse && d < kHoverDistance)
            {
                SetHover(1);
            }
        }
    }
    Portal* exitPortal = level != nullptr ? level->mExitPortal : nullptr;
    if (exitPortal != nullptr)
    {
        const float d = PlaneDistance(exitPortal->mPosition, reference);
        if (d < bestShape)
        {
            bestShape = d;
            take(exitPortal);
        }
    }
    // LetPathsTakeTheSelection reads mSelected without a null test, so this check has to stay in
    // front of it.
    if (mSelected != nullptr && level != nullptr)
    {
        LetPathsTakeTheSelection(*level, reference, bestShape);
    }
    const bool changed = mSelected != mPrevSelected || mSelectedJoint != mPrevSelectedJoint;
    if (changed && mSelected != nullptr && mSelected->mMeshType == kMeshStatic)
    {
        // The new pair is stored before the page reloads, so a selection made during the reload is
        // compared with it and not with the old one.
        mPrevSelected = mSelected;
        mPrevSelectedJoint = mSelectedJoint;
        if (notifyPage != 0 && !EditingParticleBehaviours())
        {
            ReloadCurrentPage();
        }
    }
    mPrevSelected = mSelected;
    mPrevSelectedJoint = mSelectedJoint;
    mCursorOnJoint = 0;
    if (mouse && mSelected != nullptr && mSelectedJoint != nullptr &&
        PlaneDistance(gInputManager->mMouseWorld, mSelectedJoint->mPosition) < kJointHoverDistance)
    {
        SetHover(1);
        mCursorOnJoint = 1;
    }
}

void EditorState::PickShapeUnderMouse()
{
    // Hover is cleared here, before the character and joint tests in SelectNearestObject can raise
    // it again; clearing it after them would lose their result.
    SetHover(0);
    if (gLevel == nullptr || gInputManager == nullptr)
    {
        return;
    }
    const Vector4 mouse = gInputManager->mMouseWorld;
    for (GameObject* object : gLevel->mObjects)
    {
        if (object->mMeshType != kMeshStatic || !Pickable(object, nullptr))
        {
            continue;
        }
        GO_Mesh* mesh = AsMesh(object);
        const float d = PlaneDistance(object->mPosition, mouse);
        // The radius test comes first and spares the outline test for distant shapes: with radius
        // 2 and the mouse 2.5 away, the outline is not examined. A negative signed distance means
        // the point is inside.
        if (mesh != nullptr && object->mRadius > d && d < kFar && SignedDistanceToOutline(mesh->mlinepoints, mouse) < 0.0f)
        {
            mSelected = object;
            SetHover(1);
            return;
        }
    }
}

// A thin path object is picked by its outline points, unless the cursor is
// inside the selected shape or character, or near the exit portal.
void EditorState::LetPathsTakeTheSelection(Level& level, Vector4 reference, float bestShape)
{
    bool inside = false;
    if (mSelected->mObjectKind == kObjectKindMesh && mSelected->mPathObject == 0)
    {
        GO_Mesh* mesh = AsMesh(mSelected);
        inside = mesh != nullptr && SignedDistanceToOutline(mesh->mlinepoints, reference) < 0.0f;
    }
    else if (mSelected->mObjectKind == kObjectKindCharacter)
    {
        auto* character = static_cast<GO_Character*>(mSelected);
        // A character has no outline test here; within twice its mSize counts as inside, so a size
        // of 0.8 protects it up to 1.6.
        inside = bestShape < 2.0f * character->mSize;
    }
    // An exit portal 3.0 away keeps the selection even if a path point lies only 0.5 from the
    // cursor.
    const bool nearExit = mSelected->mObjectKind == kObjectKindExitPortal && bestShape < kPortalKeepDistance;
    if (!nearExit && !inside)
    {
        // Path objects are thin: they are picked by their outline points.
        for (GameObject* object : level.mObjects)
        {
            GO_Mesh* path = object->mPathObject != 0 ? AsMesh(object) : nullptr;
            if (path == nullptr)
            {
                continue;
            }
            for (const LinePoint* point : path->mlinepoints)
            {
                const Vector4 p = point->mWorldPos;
                const float dx = p.x - reference.x;
                const float dy = p.y - reference.y;
                // Unlike PlaneDistance, this counts the point's z, so points off the play plane
                // are harder to pick: 3 across and 4 deep measures 5.
                const float d = std::sqrt(dx * dx + dy * dy + p.z * p.z);
                if (d < bestShape)
                {
                    bestShape = d;
                    mSelected = object;
                }
            }
        }
    }
}
