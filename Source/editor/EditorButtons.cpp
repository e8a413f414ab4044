/*
 * Implements the button rows of an editor page: a base that draws the selection highlight, and
 * buttons that flip a bool, step an int or a float, or open another page. A value button keeps a
 * pointer and not a copy, so HandleInput writes straight into the edited object and Render shows
 * what it holds at that moment; the target must outlive the button. HandleInput returns true when
 * it has used the code and false otherwise. A value button's Render draws the base first, then the
 * value in a column right of the label.
 */
#include "editor/EditorButtons.h"

#include "editor/Editor.h"
#include "render/ResourceManager.h"
#include "render/ShaderPipe.h"
#include "render/TextManager.h"

#include <cstdio>

namespace
{
constexpr float kValueColumn = 250.0f; // value texts stand this far right of the label
const char* const kSelectTexture = "EditorSelect.png";

// Editor texts are formatted into 20 characters; longer ones are cut.
void DrawValueText(float x, float y, const char* text, float scale)
{
    if (gTextManager == nullptr)
    {
        return;
    }
    char16_t wide[20];
    WidenString(wide, text);
    gTextManager->DrawText(x, y, wide, scale, 255, 255, 255, 255, 0, 0, 0);
}
} // namespace

// Without a resource manager the button gets no select picture, and Render then skips the
// highlight.
EditorButtonBase::EditorButtonBase(EditorPage* parent, float x, float y, float width, float height,
                                   int32_t positioned)
    : UIElement(parent, x, y, width, height, positioned)
{
    if (gResourceManager != nullptr)
    {
        mSelectTexture = gResourceManager->LoadTexture(kSelectTexture, false, 0);
    }
}

EditorButtonBase::~EditorButtonBase()
{
    if (gResourceManager != nullptr && mSelectTexture != nullptr)
    {
        gResourceManager->Release(mSelectTexture);
    }
}

void EditorButtonBase::Render(float offsetX, float offsetY, float scale)
{
    if (IsSelected() && mSelectTexture != nullptr && gShaderPipe != nullptr)
    {
        // Drawn before UIElement::Render so that the label lies over it. The stored sizes are half
        // sizes: an mSelectWidth of 100 at scale 1 gives a rectangle 200 wide. The scale acts on
        // the size and not on the offsets.
        gShaderPipe->DrawScreenRect(mX + offsetX + mSelectOffsetX, mY + offsetY + mSelectOffsetY,
                                    mSelectWidth * 2.0f * scale, mSelectHeight * 2.0f * scale, mSelectTexture,
                                    Vector4{1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, 0.0f, 1.0f, 1.0f, 1, 1, 0.0f);
    }
    UIElement::Render(offsetX, offsetY, scale);
}

void EditorButtonBase::SetSelectTexture(const std::string& name, float offsetX, float offsetY, float width,
                                        float height)
{
    if (gResourceManager != nullptr)
    {
        mSelectTexture = gResourceManager->LoadTexture(name, false, 0);
    }
    mSelectOffsetX = offsetX;
    mSelectOffsetY = offsetY;
    mSelectWidth = width;
    mSelectHeight = height;
}

// A separate flag marks the action as set, so 0 can be an action number too.
void EditorButtonBase::SetAction(int32_t action)
{
    mHasAction = 1;
    mAction = action;
}

void EditorButtonBase::ButtonHook()
{
}

EditorButtonBool::EditorButtonBool(EditorPage* parent, const std::u16string& label, bool* value, float x, float y,
                                   float width, float height, int32_t positioned)
    : EditorButtonBase(parent, x, y, width, height, positioned), mValue(value)
{
    SetText(label);
}

// A bool has no direction, so increase and decrease flip it just as a press does, and two
// increases bring it back.
bool EditorButtonBool::HandleInput(int32_t code)
{
    if (code != kEditorPress && code != kEditorIncrease && code != kEditorDecrease)
    {
        return false;
    }
    *mValue = !*mValue;
    return true;
}

void EditorButtonBool::Render(float offsetX, float offsetY, float scale)
{
    EditorButtonBase::Render(offsetX, offsetY, scale);
    DrawValueText(mX + offsetX + kValueColumn, mY + offsetY, *mValue ? "true" : "false", 1.0f);
}

// The bounds come as max, then min. Swapping them compiles, but the value then jumps from one
// bound to the other.
EditorButtonInt::EditorButtonInt(EditorPage* parent, const std::u16string& label, int32_t* value, int32_t step,
                                 int32_t max, int32_t min, float x, float y, float width, float height,
                                 int32_t positioned)
    : EditorButtonBase(parent, x, y, width, height, positioned), mValue(value), mMax(max), mMin(min), mStep(step)
{
    SetText(label);
}

// No clamp after the step: a step may carry the value past a bound once,
// and the next one puts it on the bound.
bool EditorButtonInt::HandleInput(int32_t code)
{
    // With max 10 and step 4, 8 is below 10 and becomes 12; the next increase finds 12 not below
    // 10 and gives 10.
    if (code == kEditorIncrease)
    {
        *mValue = *mValue < mMax ? *mValue + mStep : mMax;
        return true;
    }
    // With min 0 and step 4, 2 becomes -2 and then 0. A value above the maximum simply steps down:
    // 12 becomes 8.
    if (code == kEditorDecrease)
    {
        *mValue = *mValue > mMin ? *mValue - mStep : mMin;
        return true;
    }
    return false;
}

void EditorButtonInt::Render(float offsetX, float offsetY, float scale)
{
    EditorButtonBase::Render(offsetX, offsetY, scale);
    char text[20];
    // An int needs at most 11 characters, as in -2147483648, so it is never cut.
    std::snprintf(text, sizeof text, "%d", *mValue);
    DrawValueText(mX + offsetX + kValueColumn, mY + offsetY, text, 1.0f);
}

EditorButtonFloat::EditorButtonFloat(EditorPage* parent, const std::u16string& label, float* value, float step,
                                     float max, float min, float x, float y, float width, float height,
                                     int32_t positioned)
    : EditorButtonBase(parent, x, y, width, height, positioned), mValue(value), mMax(max), mMin(min), mStep(step)
{
    SetText(label);
}

// Within one step of a bound the value goes onto the bound.
bool EditorButtonFloat::HandleInput(int32_t code)
{
    float& value = *mValue;
    if (code == kEditorIncrease)
    {
        // With max 1 and step 0.25, 0.625 becomes 0.875, and as 1.125 is over 1 it goes on to 1.
        // From 0.5 it stops at 0.75, because 0.75 + 0.25 equals the bound and does not exceed it.
        value = mMax > value ? value + mStep : mMax;
        if (value + mStep > mMax)
        {
            value = mMax;
        }
        return true;
    }
    if (code == kEditorDecrease)
    {
        // The mirror case: with min 0 and step 0.25, 0.375 becomes 0.125, and as -0.125 is under 0
        // the value ends at 0.
        value = value > mMin ? value - mStep : mMin;
        if (value - mStep < mMin)
        {
            value = mMin;
        }
        return true;
    }
    return false;
}

void EditorButtonFloat::Render(float offsetX, float offsetY, float scale)
{
    EditorButtonBase::Render(offsetX, offsetY, scale);
    char text[20];
    // %f writes six decimals and snprintf keeps 19 characters besides the terminator. Twelve
    // digits before the point just fit, 12 + 1 + 6 = 19; a longer number loses its tail.
    std::snprintf(text, sizeof text, "%f", static_cast<double>(*mValue));
    DrawValueText(mX + offsetX + kValueColumn, mY + offsetY, text, scale);
}

EditorButtonNext::EditorButtonNext(EditorPage* parent, const std::u16string& label, float x, float y, float width,
                                   float height, int32_t positioned)
    : EditorButtonBase(parent, x, y, width, height, positioned)
{
    SetText(label);
}

// The label doubles as the page's name, so it must match the registered name exactly, such as
// Static Editor. For an unknown name OpenPage opens nothing, yet the press still counts as used.
bool EditorButtonNext::HandleInput(int32_t code)
{
    if (code != kEditorPress)
    {
        return false;
    }
    if (gEditor != nullptr)
    {
        // This may close the page that holds the button, so nothing of the button is read
        // afterwards.
        gEditor->OpenPage(mText);
    }
    return true;
}
