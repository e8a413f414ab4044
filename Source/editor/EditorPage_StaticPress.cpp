// The drawing page's press actions: the edge-style cycle and front-texture
// rebuild of a dragged shape, clearing, removing, cancelling or undoing a
// path being placed, erasing liquid, and the grab trigger that hides the
// palettes.

#include "editor/EditorPage_Static.h"

#include "editor/Editor.h"
#include "editor/EditorInput.h"
#include "editor/EditorPage_StaticActions.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/Portal.h"
#include "render/Camera.h"
#include "world/Chains.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <algorithm>

using namespace StaticPageAction;

namespace
{
// Liquid within this many cells of the cursor goes with the erase input.
constexpr int32_t kEraseCells = 4;
// A cancel input held this long ends the spline or line being placed.
constexpr float kCancelHold = 0.5f;
constexpr size_t kSplineUndoPoints = 3;
constexpr int32_t kEdgeStyleCount = 4;
// Each emitter is stopped once: the search cannot outlast the emitter slots.
constexpr int32_t kEmitterStopLimit = ParticleManager::kMaxEmitters;

// The camera's position serves as the cursor; without an editor or camera it is the zero vector.
Vector4 Cursor()
{
    const Camera* camera = gEditor != nullptr ? gEditor->mCamera : nullptr;
    return camera != nullptr ? camera->mPosition : Vector4{};
}

bool InBehaviourColumns(int32_t category)
{
    return category == kCategoryParticleBehaviours || category == kCategoryEmitterBehaviours;
}

void StopEmitter(ParticleEmitter* emitter)
{
    emitter->mLife = 0.0f;
    emitter->mActive = 0;
}
} // namespace

void EditorPage_Static::RunPressActions(float dt)
{
    Editor* editor = gEditor;
    // A press in the Joints column places a joint (the canvas tools' work);
    // the edge-style input then only picks a hard joint.
    if (mPresses.fileMenu && !(mCategory == kCategoryJoints && DrawPressed()))
    {
        // The press works only on a mesh that is being dragged; other selections ignore it.
        GO_Mesh* mesh = AsMesh(editor->mSelected);
        if (mesh != nullptr && mesh->mBeingDragged != 0)
        {
            if (editor->mBothTriggers != 0)
            {
                mesh->PaintFrontTexture(1);
            }
            else
            {
                StepEdgeStyle(*mesh);
            }
        }
    }
    if (mPresses.clear)
    {
        ClearOnPress();
    }
    if (InBehaviourColumns(mCategory) && PageActionHeld(kModifier))
    {
        // Emitter behaviours are numbered from 100 so that both kinds share one number: emitter
        // behaviour 3 becomes 103.
        const int32_t current = mCategory == kCategoryParticleBehaviours ? mParticleBehavior : mEmitterBehavior + 100;
        if (DrawPressed())
        {
            // Copying takes two presses with the modifier held: draw remembers the current
            // behaviour, then the file-menu input passes it on together with the behaviour current
            // by then. -1 means none is remembered.
            mPendingBehavior = current;
        }
        else if (mPresses.fileMenu && mPendingBehavior >= 0 && gParticleManager != nullptr)
        {
            gParticleManager->CopyBehavior(mPendingBehavior, current);
            mPendingBehavior = -1;
        }
    }
    if (PageActionHeld(kClear))
    {
        // While the clear input is held this timer counts and removing is switched off; releasing
        // it resets the timer.
        mToolTimer += dt;
    }
    else
    {
        mToolTimer = 0.0f;
        RemoveOnPress();
    }
    // Must follow RemoveOnPress, which removes nothing while a path is being placed. If the path
    // were cancelled first, its states would already be 0 and the same press would also remove the
    // selection.
    CancelOrUndoPath(dt);
    UpdateGrabTrigger();
}

// Applies the stored style, then advances it, so mEdgeStyle names the style the next press will
// give. A stored 3 applies the last style and wraps to 0; an out-of-range 7 is treated as 0 and
// leaves 1.
void EditorPage_Static::StepEdgeStyle(GO_Mesh& mesh)
{
    mesh.mEdgeStyle = (mesh.mEdgeStyle < 0 || mesh.mEdgeStyle >= kEdgeStyleCount) ? 0 : mesh.mEdgeStyle;
    switch (mesh.mEdgeStyle)
    {
    case 0:
    case 1:
        // Every point a seam with the plain offsets, the mesh's edges redone.
        SetOutlineEdgeMode(&mesh, 0, 1);
        mesh.mEdgeRefresh = 1;
        if (mesh.mEdgeStyle == 1)
        {
            MarkSeamPoints(&mesh);
            ResolveEdgeFlags();
        }
        break;
    case 2: SetOutlineEdgeMode(&mesh, 0, 1); break;
    default: SetOutlineEdgeMode(&mesh, 0, 0); break;
    }
    mesh.mEdgeStyle = (mesh.mEdgeStyle + 1) % kEdgeStyleCount;
}

void EditorPage_Static::ClearOnPress()
{
    Editor* editor = gEditor;
    if (mCategory == kCategoryLiquids)
    {
        if (gWaterGrib != nullptr)
        {
            gWaterGrib->Reset(1);
        }
    }
    else if (mCategory == kCategoryPickups)
    {
        const Vector4 cursor = Cursor();
        // Stops emitters one by one, nearest first, until the search finds none.
        for (int32_t i = 0; i < kEmitterStopLimit; ++i)
        {
            ParticleEmitter* emitter = FindNearestEmitter(cursor);
            if (emitter == nullptr)
            {
                break;
            }
            StopEmitter(emitter);
        }
    }
    else if (InBehaviourColumns(mCategory))
    {
        if (gParticleManager != nullptr)
        {
            gParticleManager->Clear();
        }
    }
    else if (editor->mSelectedJoint != nullptr && editor->mSelectedJoint->mPartOfBracket == 0 && gLevel != nullptr)
    {
        gLevel->RemoveGameObject(editor->mSelectedJoint, true, true);
        // Selects anew at once, so the editor does not go on pointing at the joint just removed.
        editor->SelectNearestObject(nullptr, 1);
    }
}

void EditorPage_Static::RemoveOnPress()
{
    // Liquid goes by the held input and is erased every frame; the other categories need a fresh
    // press.
    if (mCategory == kCategoryLiquids && PageActionHeld(kRemove))
    {
        if (gWaterGrib != nullptr)
        {
            gWaterGrib->EraseFluid(Cursor(), kEraseCells);
        }
        return;
    }
    if (!mPresses.remove)
    {
        return;
    }
    if (mCategory == kCategoryPickups)
    {
        ParticleEmitter* emitter = FindNearestEmitter(Cursor());
        if (emitter != nullptr)
        {
            StopEmitter(emitter);
        }
    }
    else if (mCategory != kCategoryCharacters && mSplineState == 0 && mLineState == 0)
    {
        RemoveSelection();
    }
}

void EditorPage_Static::RemoveSelection()
{
    Editor* editor = gEditor;
    GameObject* selected = editor->mSelected;
    Level* level = gLevel;
    if (selected == nullptr || level == nullptr)
    {
        return;
    }
    Portal* portal = dynamic_cast<Portal*>(selected);
    if (portal != nullptr && portal->mPortalType == 1)
    {
        // A portal goes with its partner; one loaded without a partner goes alone.
        GameObject* partner = !portal->mPortalBrother.empty() ? portal->mPortalBrother[0]->mObject : nullptr;
        level->RemoveGameObject(portal, true, true);
        // The partner was read before the portal went, since the portal's own list cannot be
        // relied on afterwards. The search compares addresses only, so it can tell whether the
        // partner is still in the level without touching it.
        if (partner != nullptr && partner != portal &&
            std::find(level->mObjects.begin(), level->mObjects.end(), partner) != level->mObjects.end())
        {
            level->RemoveGameObject(partner, true, true);
        }
    }
    else if (selected->mObjectKind == kObjectKindMesh)
    {
        // In a drag mode the whole marked cluster goes, not just the selected mesh.
        if (editor->mDragMode != 0)
        {
            editor->DeleteMarkedCluster();
        }
        else
        {
            level->RemoveGameObject(selected, true, true);
        }
    }
    editor->SelectNearestObject(nullptr, 1);
}

void EditorPage_Static::CancelOrUndoPath(float dt)
{
    if (!PageActionHeld(kRemove))
    {
        // Releasing the input restarts the count, so only one unbroken hold can reach kCancelHold.
        mHoldTimer = 0.0f;
        return;
    }
    if (mSplineState <= 0 && mLineState <= 0)
    {
        return;
    }
    mHoldTimer += dt;
    const bool pressed = mPresses.remove;
    // A line ends on the first press. A spline of four points loses one on each of two presses,
    // leaving two, and the third press cancels it. Holding past half a second cancels either kind,
    // even if the press that began the hold took a point off.
    if (mHoldTimer > kCancelHold || (pressed && mLineState > 0) ||
        (pressed && mSplineState > 0 && mPath.size() < kSplineUndoPoints))
    {
        CancelPath();
    }
    else if (pressed && mSplineState > 0)
    {
        // The path holds plain pointers, so the point must be freed before its entry is dropped.
        // At least three points remain here, so back() is valid.
        FreeLinePoint(mPath.back());
        mPath.pop_back();
        mPathOpenEnd = 0;
        mSplineState = 1;
    }
}

void EditorPage_Static::CancelPath()
{
    mPathOpenEnd = 0;
    mSplineState = 0;
    mLineState = 0;
    FreeLinePoints(mPath);
}

void EditorPage_Static::UpdateGrabTrigger()
{
    if (mPresses.grab)
    {
        // Read by the object editing in the next Update, which then clears it.
        gEditor->mGrabPressed = 1;
        // Saved on the press, before the line below sets the value to zero.
        mPaletteShownSaved = mPaletteShown;
    }
    if (PageActionHeld(kGrab))
    {
        // With zero shown, the next frame skips the material palette, the joint menu and the tool
        // palette.
        mPaletteShown = 0;
        PushJoinOrTear();
    }
    else
    {
        // Runs every frame the trigger is up, so a change made to mPaletteShown alone is
        // overwritten here; a lasting change must go into the saved value as well.
        mPaletteShown = mPaletteShownSaved;
    }
}
