// The drawing page's menus: the property menus of the dragged object and
// joint, and the file menu with its requests and level values. Every step
// goes through the repeat gate, so one menu step happens per frame at most.

#include "editor/EditorPage_Static.h"

#include "editor/Editor.h"
#include "editor/EditorInput.h"
#include "editor/EditorPage_StaticActions.h"
#include "meshes/GO_Mesh.h"
#include "world/Chains.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <algorithm>

using namespace StaticPageAction;

namespace
{
// The object property menus.
constexpr int32_t kObjectMenuPath = 1;
constexpr int32_t kObjectMenuLiquidGenerator = 2;
constexpr int32_t kObjectMenuSurface = 3;
constexpr int32_t kObjectMenuRod = 4;
// Indexed by menu number. Entry 0 is a filler that UpdateObjectMenu's range test keeps out of use;
// the surface menu, number 3, ends at row 6 and so has seven rows.
constexpr int32_t kObjectMenuLastRows[] = {-1, 1, 4, 6, 0};
// The joint property menus.
constexpr int32_t kJointMenuHard = 0;
constexpr int32_t kJointMenuPin = 1;
constexpr int32_t kJointMenuEngine = 2;
constexpr int32_t kJointMenuRope = 3;
constexpr int32_t kJointMenuPiston = 4;
// Indexed by the joint menu numbers above, so the order must match them.
constexpr int32_t kJointMenuLastRows[] = {1, 1, 4, 1, 3};

// The path object's speed and colour rise only while below this.
constexpr float kPathValueCeiling = 15.0f;
// The rod pictures hold four rod types.
constexpr int32_t kLastRodType = 3;
constexpr int32_t kLastJointMode = 2; // 0 hard joint, 1 pin, 2 engine
constexpr float kLastPinPictureColour = 9.0f;

// The file menu's rows.
constexpr int32_t kRowSave = 0;
constexpr int32_t kRowPublish = 1;
constexpr int32_t kRowCopy = 2;
constexpr int32_t kRowPaste = 3;
// The three value rows must stay consecutive and in the order of kLevelValueRows, because
// RunFileMenu finds the entry by subtracting this row.
constexpr int32_t kRowWidth = 4;
constexpr int32_t kRowHeight = 5;
constexpr int32_t kRowTime = 6;
// The size rows step sooner: the gate is asked as if this much more had passed.
constexpr float kSizeRowHeadStart = 0.1f;
// One editable level value: a pointer to the Level member and the range it is clamped to, so one
// piece of code serves the three rows.
struct LevelValueRow
{
    float Level::*value;
    float low;
    float high;
};
constexpr LevelValueRow kLevelValueRows[] = {
    {&Level::mLevX, 128.0f, 256.0f},
    {&Level::mLevY, 64.0f, 128.0f},
    {&Level::mLevTime, 1.0f, 2000.0f},
};

// -1, +1 or 0 from a pair of inputs, the first the decrease.
int32_t Direction(InputAction decrease, InputAction increase)
{
    // The increase is tested first and wins when both inputs are held.
    if (PageActionHeld(increase))
    {
        return 1;
    }
    return PageActionHeld(decrease) ? -1 : 0;
}

// Moves a value by one amount and clamps the result, which also pulls in a value that began
// outside: 7 stepped down by 1 in the range 0 to 3 becomes 6, then 3. T is deduced from the value,
// the amount and both bounds, so these must share one type.
template <typename T>
void Step(T& value, int32_t direction, T amount, T low, T high)
{
    value = std::clamp(static_cast<T>(value + direction * amount), low, high);
}

// A level's file may hold any request flag; a new one is raised only while
// none of the save, copy and paste sequences is under way.
bool RequestPending(const Level& level)
{
    return level.mSaveRequest != 0 || level.mCopyRequest != 0 || level.mPasteRequest != 0;
}
} // namespace

void EditorPage_Static::UpdateObjectMenu()
{
    Editor* editor = gEditor;
    const int32_t menu = editor->mObjectMenu;
    GameObject* object = editor->mDragged;
    // The range test also protects the kObjectMenuLastRows lookup below.
    if (menu < kObjectMenuPath || menu > kObjectMenuRod || object == nullptr)
    {
        return;
    }
    // The joint menu's row is put back to the top whenever an object menu is up.
    mJointMenuRow = 0;
    if (menu == kObjectMenuSurface)
    {
        // The copy is taken before the step below, so a change made this frame reaches the saved
        // set the next time this menu runs.
        editor->mSavedTopTextures.mTopIndex = object->mTopTexIndex;
        editor->mSavedTopTextures.mMixIndex = object->mTopTexMixIndex;
        editor->mSavedTopTextures.mEdgeIndex = object->mTopTexEdgeIndex;
        editor->mSavedTopTextures.mColorOffset = object->mTexColorOffset;
    }
    const int32_t vertical = Direction(kDpadUp, kDpadDown);
    const int32_t horizontal = Direction(kDpadLeft, kDpadRight);
    // Up and down pick the row, left and right change its value. Only one of the two happens in a
    // frame, and the row wins.
    if (vertical != 0 && CheckRepeat(0.0f) == 1)
    {
        mObjectMenuRow = std::clamp(mObjectMenuRow + vertical, 0, kObjectMenuLastRows[menu]);
    }
    else if (horizontal != 0 && CheckRepeat(0.0f) == 1)
    {
        UpdateObjectMenuValue(*object, menu, horizontal);
    }
}

void EditorPage_Static::UpdateObjectMenuValue(GameObject& object, int32_t menu, int32_t direction)
{
    const int32_t row = mObjectMenuRow;
    switch (menu)
    {
    case kObjectMenuPath:
    {
        float* value = row == 0 ? &object.mPathSpeed : (row == 1 ? &object.mElectricColor : nullptr);
        // The ceiling is tested before the step, not after: 14.5 still rises to 15.5 and then
        // stops. Decreases have no limit.
        if (value != nullptr && (direction < 0 || *value < kPathValueCeiling))
        {
            *value += static_cast<float>(direction);
        }
        break;
    }
    case kObjectMenuLiquidGenerator:
        switch (row)
        {
        case 0: Step(object.mGenerateLiquidType, direction, 1, 0, 3); break;
        case 1: Step(object.mGenerateLiquidDirectional, direction, 1, 0, 1); break;
        case 2: Step(object.mGenerateLiquidAmount, direction, 0.02f, 0.0f, 5.0f); break;
        case 3: Step(object.mGenerateLiquidSpeed, direction, 0.02f, 0.0f, 1.0f); break;
        case 4: Step(object.mGenerateLiquidWidth, direction, 0.1f, 0.0f, 99.0f); break;
        default: break;
        }
        break;
    // The surface rows have a function of their own because some of them must reapply the material
    // after the change.
    case kObjectMenuSurface: UpdateSurfaceMenu(object, direction); break;
    case kObjectMenuRod:
        // A level file's type outside the pictures comes back into range
        // with its first step.
        if (row == 0)
        {
            Step(object.mRodType, direction, 1, 0, kLastRodType);
        }
        break;
    default: break;
    }
}

void EditorPage_Static::UpdateSurfaceMenu(GameObject& object, int32_t direction)
{
    switch (mObjectMenuRow)
    {
    case 0:
    {
        const int32_t old = object.mTopTexIndex;
        // NextTopTexture walks from the object dragged according to gEditorState, not from the one
        // passed in, so the two must be the same. It returns 0, no top texture, when the walk runs
        // off the table.
        object.mTopTexIndex = NextTopTexture(direction);
        // A mix index of 0 is raised to 1 along with the first top step, and the material is then
        // reapplied whatever the old and new tops are.
        if (object.mTopTexMixIndex == 0)
        {
            object.mTopTexMixIndex = 1;
            ApplyMaterial(0);
        }
        else if (!(object.mTopTexIndex != 0 && old != 0))
        {
            ApplyMaterial(0);
        }
        break;
    }
    case 1:
        Step(object.mTopTexMixIndex, direction, 1, 0, 7);
        ApplyMaterial(0);
        break;
    case 2:
        Step(object.mTopTexEdgeIndex, direction, 1, 0, 9);
        ApplyMaterial(0);
        ApplyMaterial(0);
        break;
    // The four colour rows write straight into the offset and do not reapply the material. The w
    // part comes first and has the narrower range of 0 to 1.
    case 3: Step(object.mTexColorOffset.w, direction, 0.05f, 0.0f, 1.0f); break;
    case 4: Step(object.mTexColorOffset.x, direction, 0.02f, -5.0f, 5.0f); break;
    case 5: Step(object.mTexColorOffset.y, direction, 0.02f, -5.0f, 5.0f); break;
    case 6: Step(object.mTexColorOffset.z, direction, 0.02f, -5.0f, 5.0f); break;
    default: break;
    }
}

void EditorPage_Static::UpdateJointMenu()
{
    Editor* editor = gEditor;
    int32_t menu = editor->mJointMenu;
    GameObject* joint = editor->mDraggedJoint;
    if (menu < kJointMenuHard || menu > kJointMenuPiston || joint == nullptr)
    {
        return;
    }
    // The piston menu turns into the rope menu when the selected joint has a rope number. The test
    // looks at the selected joint, while the changes below go to the dragged one.
    if (menu == kJointMenuPiston && editor->mSelectedJoint != nullptr && editor->mSelectedJoint->mRopeNumber >= 0)
    {
        menu = kJointMenuRope;
    }
    // AsMesh may give null, in which case the joint counts as having no path nearby.
    const GO_Mesh* mesh = AsMesh(joint);
    const bool pathDrive = mesh != nullptr && mesh->mNearPath != 0;
    const int32_t vertical = Direction(kRightStickUp, kRightStickDown);
    const int32_t horizontal = Direction(kRightStickLeft, kRightStickRight);
    if (vertical != 0 && CheckRepeat(0.0f) == 1)
    {
        StepJointMenuRow(menu, vertical, pathDrive);
    }
    else if (horizontal != 0 && CheckRepeat(0.0f) == 1)
    {
        ChangeJointValue(*joint, menu, horizontal);
    }
}

void EditorPage_Static::StepJointMenuRow(int32_t menu, int32_t direction, bool pathDrive)
{
    int32_t row = std::clamp(mJointMenuRow + direction, 0, kJointMenuLastRows[menu]);
    if (menu == kJointMenuEngine && pathDrive)
    {
        // A path drives the engine: its stop and once rows do not apply.
        if (direction < 0 && (mJointMenuRow == 3 || mJointMenuRow == 4))
        {
            // Moving up from row 4 lands on row 1. Row 3 is included for a path that came near
            // while that row was current.
            row = 1;
        }
        else if (direction > 0 && (mJointMenuRow == 1 || mJointMenuRow == 2))
        {
            // Moving down from row 1 lands on row 4, past rows 2 and 3. From row 0 the plain step
            // to row 1 still holds.
            row = 4;
        }
    }
    mJointMenuRow = row;
}

void EditorPage_Static::ChangeJointValue(GameObject& joint, int32_t menu, int32_t direction)
{
    const float d = static_cast<float>(direction);
    const int32_t row = mJointMenuRow;
    // The size test comes before the link is read, so a joint with fewer than two objects simply
    // counts as having no first object.
    const GameObject* first = joint.mObjects.size() >= 2 ? joint.LinkedObject(0) : nullptr;
    if (menu == kJointMenuPin && first != nullptr && first->mPicObject >= 0)
    {
        // A pin holding a picture object only carries its colour.
        Step(joint.mElectricColor, direction, 1.0f, 0.0f, kLastPinPictureColour);
        return;
    }
    // The row plays no part for a rope: an increase lengthens it and a decrease shortens it.
    if (menu == kJointMenuRope)
    {
        if (direction > 0)
        {
            ExtendChain(&joint);
        }
        else
        {
            ShortenRope();
        }
        return;
    }
    // Row 0 is the joint's kind in the hard, pin and engine menus. The piston menu is left out
    // because its row 0 is a value of its own.
    if (menu != kJointMenuPiston && row == 0)
    {
        // The kind changes; the joint is made anew once no drag holds it.
        Step(joint.mJointMode, direction, 1, 0, kLastJointMode);
        return;
    }
    // Menu and row are packed into one number, so engine row 3 is 2 * 8 + 3 = 19. This stays
    // unique while every menu has at most eight rows; the longest now has five.
    switch (menu * 8 + row)
    {
    case kJointMenuPin * 8 + 1: Step(joint.mPinRetract, direction, 0.1f, 0.0f, 10.0f); break;
    // The engine and piston values have no limits here, unlike the pin's retract value.
    case kJointMenuEngine * 8 + 1: joint.mEngineSpeed += 0.5f * d; break;
    case kJointMenuEngine * 8 + 2: joint.mEngineStop += 5.0f * d; break;
    case kJointMenuEngine * 8 + 3: joint.mEngineOnce += d; break;
    case kJointMenuEngine * 8 + 4: joint.mElectricColor += d; break;
    case kJointMenuPiston * 8 + 0: joint.mPistonOut += 0.5f * d; break;
    case kJointMenuPiston * 8 + 1: joint.mPistonIn += 0.5f * d; break;
    case kJointMenuPiston * 8 + 2: joint.mPistonOnce += d; break;
    case kJointMenuPiston * 8 + 3: joint.mElectricColor += d; break;
    default: break;
    }
}

// Opens or closes the file menu and works its current row. Returns true only when a draw press
// went to the open menu, which makes Update end the frame.
bool EditorPage_Static::RunFileMenu()
{
    if (mPresses.fileMenu)
    {
        mFileMenuRow = mFileMenuRow < 0 ? 0 : -1;
    }
    Level* level = gLevel;
    if (mFileMenuRow < 0 || level == nullptr)
    {
        return false;
    }
    if (DrawPressed())
    {
        // While a request is pending the press does nothing, yet it still counts as taken below,
        // so it does not fall through to the canvas.
        if (!RequestPending(*level))
        {
            switch (mFileMenuRow)
            {
            case kRowSave:
                level->mSaveRequest = 1;
                // A publish is a save with this flag raised, so a plain save must lower it.
                level->mPublishRequest = 0;
                break;
            case kRowPublish:
                // RequestPending does not look at the publish flag, so it is tested here.
                if (level->mPublishRequest == 0)
                {
                    level->mSaveRequest = 1;
                    level->mPublishRequest = 1;
                }
                break;
            case kRowCopy: level->mCopyRequest = 1; break;
            case kRowPaste: level->mPasteRequest = 1; break;
            default: break;
            }
        }
        return true;
    }
    if (mFileMenuRow >= kRowWidth && mFileMenuRow <= kRowTime)
    {
        // Row 5, for example, gives index 1, the height entry.
        const LevelValueRow& row = kLevelValueRows[mFileMenuRow - kRowWidth];
        float& value = level->*row.value;
        int32_t direction = Direction(kRightStickLeft, kRightStickRight);
        if (direction == 0)
        {
            direction = Direction(kDpadLeft, kDpadRight);
        }
        // With 0.1 added, the first threshold of 0.15 is passed after 0.05 seconds, and the held
        // threshold of 0.1 as soon as any time has passed. A row step granted earlier in the frame
        // left the timer at zero, and 0.1 is not above 0.1, so the value does not move as well.
        if (direction != 0 && CheckRepeat(kSizeRowHeadStart) == 1)
        {
            value += static_cast<float>(direction);
        }
        // The clamp runs even without a step: a level loaded with a width of 300 drops to 256 as
        // soon as the width row is current.
        value = std::clamp(value, row.low, row.high);
    }
    return false;
}
