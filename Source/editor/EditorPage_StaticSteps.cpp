// The drawing page's stepping: the repeat gate that paces menu and palette
// steps, and the walk through the top textures that suit a shape.

#include "editor/EditorPage_Static.h"

#include "core/input/InputManager.h"
#include "core/tables/MaterialTypes.h"
#include "editor/Editor.h"
#include "world/EditorState.h"
#include "world/GameObject.h"

namespace
{
constexpr float kFirstRepeat = 0.15f;
constexpr float kHeldRepeat = 0.1f;
// The D-pad directions: up, down, left, right.
constexpr InputAction kFirstDpadAction = 15;
constexpr InputAction kLastDpadAction = 18;
// Top index t shows material t - 1: the last material's top is 73.
constexpr int32_t kLastTopIndex = kMaterialTypeCount;
// Top textures of this category suit every material.
constexpr int32_t kEveryMaterialCategory = 4;

bool DpadHeld()
{
    if (gInputManager == nullptr)
    {
        return false;
    }
    for (InputAction action = kFirstDpadAction; action <= kLastDpadAction; ++action)
    {
        if (gInputManager->IsActionDown(action, 0))
        {
            return true;
        }
    }
    return false;
}
} // namespace

void EditorPage_Static::AlterWithSelection(GameObject* shape)
{
    if (shape == nullptr)
    {
        return;
    }
    ++mDropCount;
    mDroppedShapeUid = shape->mUID;
}

int32_t EditorPage_Static::CheckRepeat(float elapsed)
{
    if (!DpadHeld())
    {
        mRepeatThreshold = kFirstRepeat;
    }
    if (!(mRepeatTimer + elapsed > mRepeatThreshold))
    {
        return 0;
    }
    mRepeatTimer = 0.0f;
    mRepeatThreshold = kHeldRepeat;
    return 1;
}

int32_t EditorPage_Static::NextTopTexture(int32_t step)
{
    const GameObject* mesh = gEditorState != nullptr ? gEditorState->mDragged : nullptr;
    if (mesh == nullptr)
    {
        return 0;
    }
    int32_t index = mesh->mTopTexIndex;
    if (step == 0)
    {
        return index;
    }
    step = step > 0 ? 1 : -1;
    const int32_t wanted = gMaterialTypes[CheckedMaterialId(mesh->mMaterialType)].category;
    // A top index read from a level file may lie outside the table: the
    // walk starts from the nearer end.
    index = index < 0 ? 0 : (index > kLastTopIndex ? kLastTopIndex + 1 : index);
    for (;;)
    {
        index += step;
        if (index < 0)
        {
            index = kLastTopIndex;
        }
        if (index == 0 || index > kLastTopIndex)
        {
            return 0;
        }
        const int32_t category = gMaterialTypes[index - 1].category;
        if (category == wanted || category == kEveryMaterialCategory)
        {
            return index;
        }
    }
}
