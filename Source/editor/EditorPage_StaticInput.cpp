// The drawing page's frame: the order of its input work, the palettes with
// their mouse hit test, the alter columns, the dragged-device guard and the
// focus for the next frame. The menus and the press actions have files of
// their own.

#include "editor/EditorPage_Static.h"

#include "backgrounds/World.h"
#include "core/input/InputManager.h"
#include "core/tables/MaterialTypes.h"
#include "editor/Editor.h"
#include "editor/EditorInput.h"
#include "editor/EditorPage_StaticActions.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <algorithm>

using namespace StaticPageAction;

namespace
{
constexpr int32_t kAlterOperationCount = 4;
// Compared with the selected object's mDepth. The front-texture press applies only to depths above
// this value, so a depth of exactly 2.0 is left alone.
constexpr float kDeepShape = 2.0f;
constexpr Vector4 kPathColourAllowed = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr Vector4 kPathColourTooLarge = {1.0f, 0.0f, 0.0f, 1.0f};

bool MouseMode()
{
    return gInputManager != nullptr && gInputManager->mMouseActive != 0;
}

// A D-pad (or, in mouse mode, far right-stick) step up or down: -1, +1 or 0.
int32_t VerticalStep(InputAction up, InputAction down)
{
    // Up is tested first, so with both inputs held the step is -1.
    if (PageActionHeld(up))
    {
        return -1;
    }
    return PageActionHeld(down) ? 1 : 0;
}
} // namespace

// Runs the page for one frame. The order matters: menus and palettes first, then the press flags
// are sampled, then the file menu, the press actions and the canvas tools that read those flags,
// and last the focus for the next frame. The helpers called from here use gEditor without a null
// test, because the check at the top has already been made.
void EditorPage_Static::Update(float dt)
{
    Editor* editor = gEditor;
    if (gLevel == nullptr || gCurrentWorld == nullptr || editor == nullptr)
    {
        return;
    }
    if (editor->mSelected == nullptr && editor->mActive)
    {
        editor->SelectNearestObject(nullptr, 1);
    }
    mBrushActive = kBrushNone;

    EditorPage::Update(dt);
    // Object editing runs only when this object is the page the editor holds as its static page.
    if (static_cast<EditorPage*>(editor->StaticPage()) == this)
    {
        editor->UpdateObjectEditing(dt);
    }
    // The grab raised last frame has been taken by the object editing.
    editor->mGrabPressed = 0;
    // CheckRepeat compares this timer with its threshold and sets it back to zero when it grants a
    // step. It is advanced once per frame, here, before the first menu or palette asks.
    mRepeatTimer += dt;
    UpdateMousePalette(dt);

    // The selection follows the cursor unless the grab trigger holds it.
    if (!PageActionHeld(kGrab))
    {
        editor->SelectNearestObject(nullptr, 1);
    }
    if (!PageActionHeld(kDraw))
    {
        UpdateObjectMenu();
    }
    UpdateAlterColumns();
    // True means the file menu is closed and the palettes are shown. Only then may the joint menu
    // or the tool palette take input.
    if (UpdateFileMenuOrMaterials())
    {
        if (PageActionHeld(kDraw))
        {
            // Holding draw puts both property menus back on their top row.
            mObjectMenuRow = 0;
            mJointMenuRow = 0;
        }
        else if (editor->mJointMenu != -1)
        {
            // The joint menu and the tool palette read the same right-stick inputs, so only one of
            // them runs in a frame. Otherwise one push would change a joint value and the tool as
            // well.
            UpdateJointMenu();
        }
        else
        {
            UpdateToolPalette();
            mObjectMenuRow = 0;
            mJointMenuRow = 0;
        }
    }
    // Content loading runs the menus and palettes alone.
    if (dt == 0.0f)
    {
        return;
    }

    // The press flags are sampled once, here, and everything below reads the stored copies, so all
    // steps of the frame agree on what was pressed.
    mPresses.fileMenu = PageActionPressed(kFileMenu);
    mPresses.clear = PageActionPressed(kClear);
    mPresses.remove = PageActionPressed(kRemove);
    mPresses.grab = PageActionPressed(kGrab);
    mPresses.frontTexture = PageActionPressed(kFrontTexture);
    // -1 means not asked yet: DrawPressed fills it in on its first call of the frame.
    mPresses.draw = -1;

    GuardDraggedDevice();
    if (mPresses.frontTexture && editor->mSelected != nullptr && editor->mSelected->mDepth > kDeepShape)
    {
        ApplyMaterial(1);
    }
    UpdatePathColour();
    // True means a draw press went to the open file menu. The rest of the frame is skipped, so the
    // same press cannot also act on the canvas; the focus and the remembered duplicate state keep
    // their last values.
    if (RunFileMenu())
    {
        return;
    }
    RunPressActions(dt);
    const bool duplicateHeld = PageActionHeld(kDuplicate);
    // The tools see the duplicate input for one frame beyond its release: held in frames 1 and 2
    // and released in frame 3, the flag is true in 1, 2 and 3 and false in 4.
    RunCanvasTools(dt, duplicateHeld || mDuplicateWasHeld != 0);
    mDuplicateWasHeld = duplicateHeld ? 1 : 0;
    ChooseFocus();
}

// Places the two palettes for this frame, then tests the pointer against them. The placing comes
// before the input manager is needed, so origins, pitch and column sizes are set even without one.
void EditorPage_Static::UpdateMousePalette(float)
{
    gToolPaletteX = ToolPaletteLeft();
    mMaterialPaletteOrigin = VectorSet(gMaterialPaletteX, gPaletteY, 0.0f, 0.0f);
    mToolPaletteOrigin = VectorSet(gToolPaletteX, gPaletteY, 0.0f, 0.0f);
    mPaletteCellPitch = gPaletteColumnPitch;
    InputManager* input = gInputManager;
    if (input != nullptr)
    {
        input->mPaletteHover = 0;
    }
    // UpdateMaterialPalette refills these counts later in the frame, so the hit test works with
    // the counts as they stood before that.
    std::copy(std::begin(mMaterialCounts), std::end(mMaterialCounts), std::begin(mMaterialColumnSizes));
    // The Objects column reaches one cell below its icons.
    for (int32_t c = 0; c < kToolColumnCount; ++c)
    {
        mToolColumnSizes[c] = kToolPalette[c].mMouseRows;
    }
    if (input == nullptr)
    {
        return;
    }
    const float x = static_cast<float>(input->mMouseX);
    const float y = static_cast<float>(input->mMouseY);
    // This is the held flag, not a press, so moving over the cells with the button down keeps
    // changing the choice.
    const bool click = input->mLeftHeld != 0;
    // The cell under the pointer of a palette of the given columns, or false.
    const auto hit = [&](const Vector4& origin, int32_t columns, const int32_t* sizes, int32_t& column,
                         int32_t& row) {
        // Points exactly on the outer border miss. The column must be known before the height is
        // tested, because each column has its own number of rows.
        if (!(x > origin.x && x < origin.x + columns * mPaletteCellPitch))
        {
            return false;
        }
        // With an origin at 100 and a pitch of 20, x = 145 gives 45 / 20 = 2.25, so column 2. The
        // clamp keeps a rounding error at the right border from indexing past sizes.
        column = std::clamp(static_cast<int32_t>((x - origin.x) / mPaletteCellPitch), 0, columns - 1);
        if (!(y > origin.y && y < origin.y + sizes[column] * gPaletteRowPitch))
        {
            return false;
        }
        row = static_cast<int32_t>((y - origin.y) / gPaletteRowPitch);
        return true;
    };
    int32_t column = 0;
    int32_t row = 0;
    if (hit(mMaterialPaletteOrigin, kMaterialColumnCount, mMaterialColumnSizes, column, row))
    {
        input->mPaletteHover = 1;
        mHoverMaterialColumn = column;
        // Each column remembers its own row, so coming back to a column finds the cell last used
        // there.
        mHoverMaterialRow[column] = row;
        if (click)
        {
            mMaterialColumn = column;
            mMaterialRow[column] = row;
        }
    }
    if (hit(mToolPaletteOrigin, kToolColumnCount, mToolColumnSizes, column, row))
    {
        input->mPaletteHover = 1;
        mHoverToolColumn = column;
        mHoverToolRow[column] = row;
        if (click)
        {
            mCategory = column;
            *ToolRowMember(column) = row;
        }
    }
}

void EditorPage_Static::UpdateAlterColumns()
{
    // The focus was set by ChooseFocus at the end of an earlier frame; just one of the two columns
    // can step.
    if (mPaletteFocus == kFocusAlterMode)
    {
        const int32_t step = MouseMode() ? VerticalStep(kRightStickUpFar, kRightStickDownFar)
                                         : VerticalStep(kDpadUp, kDpadDown);
        // The gate is asked only once a direction is known. A granted step resets the timer, so
        // asking without a direction would use up the step and delay the next real one.
        if (step != 0 && CheckRepeat(0.0f) == 1)
        {
            mAlterMode = std::clamp(mAlterMode + step, static_cast<int32_t>(kAlterMinus),
                                    static_cast<int32_t>(kAlterAdd));
        }
    }
    else if (mPaletteFocus == kFocusAlterOperation)
    {
        const int32_t step = VerticalStep(kDpadUp, kDpadDown);
        if (step != 0 && CheckRepeat(0.0f) == 1)
        {
            // While a device is dragged, GuardDraggedDevice runs later in the frame and overwrites
            // a step made here.
            mAlterOperation = std::clamp(mAlterOperation + step, 0, kAlterOperationCount - 1);
        }
    }
}

bool EditorPage_Static::UpdateFileMenuOrMaterials()
{
    // A negative row means the file menu is closed. While it is open it takes the D-pad steps and
    // the material palette does not run.
    if (mFileMenuRow >= 0)
    {
        const int32_t step = VerticalStep(kDpadUp, kDpadDown);
        if (step != 0 && CheckRepeat(0.0f) == 1)
        {
            mFileMenuRow = std::clamp(mFileMenuRow + step, 0, kFileMenuRows - 1);
        }
        return false;
    }
    if (mPaletteShown <= 0)
    {
        return false;
    }
    if (mPaletteFocus == 0)
    {
        UpdateMaterialPalette();
    }
    return true;
}

void EditorPage_Static::UpdateMaterialPalette()
{
    for (int32_t c = 0; c < kMaterialColumnCount; ++c)
    {
        // The table holds running ends, so a column's count is its end minus the one before: ends
        // of 5 and 12 give counts of 5 and 7.
        mMaterialCounts[c] = gMaterialCategoryEnds[c] - (c > 0 ? gMaterialCategoryEnds[c - 1] : 0);
    }
    const int32_t vertical = VerticalStep(kDpadUp, kDpadDown);
    const int32_t horizontal = PageActionHeld(kDpadRight) ? 1 : (PageActionHeld(kDpadLeft) ? -1 : 0);
    // With both directions held, the vertical one wins whenever the gate opens. If the gate
    // refuses it, the second question below meets the same timer and is refused too.
    if (vertical != 0 && CheckRepeat(0.0f) == 1)
    {
        if (mMaterialColumn < kMaterialColumnCount)
        {
            // An empty column would give a last row of -1, and std::clamp is undefined when its
            // upper bound lies below the lower.
            const int32_t last = std::max(mMaterialCounts[mMaterialColumn] - 1, 0);
            mMaterialRow[mMaterialColumn] = std::clamp(mMaterialRow[mMaterialColumn] + vertical, 0, last);
        }
    }
    else if (horizontal != 0 && CheckRepeat(0.0f) == 1)
    {
        mMaterialColumn = std::clamp(mMaterialColumn + horizontal, 0, static_cast<int32_t>(kPathColumn));
    }
    // In a column outside the material lists, or on a negative list entry, mMaterial keeps its
    // last value.
    if (mMaterialColumn >= 0 && mMaterialColumn < kMaterialColumnCount)
    {
        const int32_t row = std::clamp(mMaterialRow[mMaterialColumn], 0, kMaterialCategoryListLength - 1);
        const int32_t material = gMaterialCategoryLists[mMaterialColumn][row];
        if (material >= 0)
        {
            mMaterial = material;
        }
    }
}

void EditorPage_Static::UpdateToolPalette()
{
    const int32_t vertical = PageActionHeld(kRightStickUp) ? -1 : (PageActionHeld(kRightStickDown) ? 1 : 0);
    const int32_t horizontal =
        PageActionHeld(kRightStickRight) ? 1 : (PageActionHeld(kRightStickLeft) ? -1 : 0);
    if (vertical != 0 && CheckRepeat(0.0f) == 1)
    {
        StepToolRow(vertical);
    }
    else if (horizontal != 0 && CheckRepeat(0.0f) == 1)
    {
        StepToolColumn(horizontal);
    }
}

// Returns the address of the member that holds a column's row, so writing through it changes the
// chosen tool. The category indexes the array unchecked: callers must pass a valid column, as the
// hit test does by clamping and StepToolRow by its range test.
int32_t* EditorPage_Static::ToolRowMember(int32_t category)
{
    int32_t* const members[kToolColumnCount] = {&mDrawTool,      &mJointTool,  &mRopeTool, &mLiquidType,
                                                &mCharacterType, &mPickupType, &mObjectType};
    return members[category];
}

void EditorPage_Static::StepToolRow(int32_t direction)
{
    if (mCategory < 0 || mCategory >= kToolColumnCount)
    {
        return;
    }
    int32_t& row = *ToolRowMember(mCategory);
    const int32_t before = row;
    row = std::clamp(row + direction, 0, kToolPalette[mCategory].mDrawnRows - 1);
    // A step against either end of the column changes nothing and so causes no reload.
    if (row != before && mCategory >= kCategoryLiquids)
    {
        // The property panel shows the new item.
        Reload();
    }
}

void EditorPage_Static::StepToolColumn(int32_t direction)
{
    const int32_t last = kBehaviourColumnsReachable ? kCategoryEmitterBehaviours : kCategoryObjects;
    const int32_t before = mCategory;
    mCategory = std::clamp(mCategory + direction, static_cast<int32_t>(kCategoryDraw), last);
    // Both sides of the move count: leaving a column from the liquids onward needs a reload as
    // much as entering one, since the panel would otherwise keep the old item.
    if (mCategory != before && (mCategory >= kCategoryLiquids || before >= kCategoryLiquids))
    {
        Reload();
    }
}

// Forces the intersect operation while a device is dragged and restores the user's choice
// afterwards.
void EditorPage_Static::GuardDraggedDevice()
{
    const GameObject* dragged = gEditor->mDragged;
    if (dragged != nullptr && dragged->mDeviceType >= 0)
    {
        // -1 marks an empty slot. Saving only into an empty slot matters, because from the second
        // frame of the drag mAlterOperation is already the forced value and would replace the
        // user's choice.
        if (mSavedAlterOperation == -1)
        {
            mSavedAlterOperation = mAlterOperation;
        }
        mAlterOperation = kAlterIntersect;
    }
    else if (mSavedAlterOperation != -1)
    {
        mAlterOperation = mSavedAlterOperation;
        mSavedAlterOperation = -1;
    }
}

void EditorPage_Static::UpdatePathColour()
{
    mPathColour = IsPathSizeAllowed(mPath) ? kPathColourAllowed : kPathColourTooLarge;
}

void EditorPage_Static::ChooseFocus()
{
    // A drag outranks the other cases. Without one, the materials get the focus only while nothing
    // is being drawn and draw is not held.
    if (gEditor->mDragged != nullptr)
    {
        mPaletteFocus = kFocusAlterOperation;
    }
    else if (gEditor->mDrawState == 0 && !PageActionHeld(kDraw))
    {
        mPaletteFocus = 0;
    }
    else
    {
        mPaletteFocus = kFocusAlterMode;
    }
}

// Asks for the draw press at most once per frame and keeps the answer, so the file menu and the
// press actions get the same result.
bool EditorPage_Static::DrawPressed()
{
    if (mPresses.draw < 0)
    {
        mPresses.draw = PageActionPressed(kDraw) ? 1 : 0;
    }
    return mPresses.draw != 0;
}

void EditorPage_Static::PushJoinOrTear()
{
}

void EditorPage_Static::RunCanvasTools(float, bool)
{
}

void EditorPage_Static::MarkSeamPoints(GO_Mesh*)
{
}
