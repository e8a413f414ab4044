/*
 * Gives editor widgets their default behaviour: an element draws its picture and then its label,
 * uses no input and can be selected. Position, size and text setters only store values that the
 * next Render reads, and the update and open, close and activate hooks are empty for derived
 * classes to fill. Static text differs only by refusing selection.
 */
#include "editor/UIElement.h"

#include "editor/EditorPage.h"
#include "render/ResourceManager.h"
#include "render/ShaderPipe.h"
#include "render/TextManager.h"

UIElement::UIElement(EditorPage* parent, float x, float y, float width, float height, int32_t positioned)
    : mX(x), mY(y), mWidth(width), mHeight(height), mParent(parent), mPositioned(positioned)
{
}

UIElement::~UIElement() = default;

void UIElement::SetTexture(const std::string& name)
{
    // Without a resource manager the element keeps the picture it had.
    if (gResourceManager != nullptr)
    {
        mTexture = gResourceManager->LoadTexture(name, false, 0);
    }
}

void UIElement::SetText(const std::u16string& text)
{
    mText = text;
}

void UIElement::Update(float)
{
}

void UIElement::Render(float offsetX, float offsetY, float scale)
{
    if (mTexture != nullptr && gShaderPipe != nullptr)
    {
        float x = mX + offsetX;
        float y = mY + offsetY;
        float width = mWidth * scale;
        float height = mHeight * scale;
        if (mPositioned == 0)
        {
            // With a page at x 100 and 400 wide, an element 50 wide with mX 0 lands at 100 + 200 -
            // 25 = 275; mX shifts it from that centre.
            x = mParent != nullptr ? mParent->mX + mParent->mWidth * 0.5f + mX - mWidth * 0.5f
                                   : mX + offsetX + static_cast<float>(gShaderPipe->mScreenWidth) * 0.5f -
                                         mWidth * 0.5f * scale;
            width = mWidth;
            height = mHeight;
        }
        gShaderPipe->DrawScreenRect(x, y, width, height, mTexture, Vector4{1.0f, 1.0f, 1.0f, mAlpha}, 0.0f, 0.0f,
                                    1.0f, 1.0f, 1, 1, 0.0f);
    }
    // The label is drawn even without a picture, and at the element's own place even when the
    // picture is centred.
    if (gTextManager != nullptr)
    {
        gTextManager->DrawText(mX + offsetX, mY + offsetY, mText.c_str(), scale, 255, 255, 255, 255, 0, 0, 0);
    }
}

void UIElement::SetPosition(float x, float y)
{
    mX = x;
    mY = y;
}

void UIElement::SetWidth(float width)
{
    mWidth = width;
}

void UIElement::SetHeight(float height)
{
    mHeight = height;
}

void UIElement::SetPositioned(int32_t positioned)
{
    mPositioned = positioned;
}

void UIElement::Select()
{
    mIsSelected = true;
}

void UIElement::Deselect()
{
    mIsSelected = false;
}

bool UIElement::HandleInput(int32_t)
{
    return false;
}

bool UIElement::IsSelectable()
{
    return true;
}

bool UIElement::IsSelected()
{
    return mIsSelected;
}

void UIElement::SetBackEnabled(int32_t enabled)
{
    mBackEnabled = enabled;
}

bool UIElement::IsIdle()
{
    return false;
}

void UIElement::Open()
{
}

void UIElement::Close()
{
}

void UIElement::Activate()
{
}

bool EditorStaticText::IsSelectable()
{
    return false;
}
