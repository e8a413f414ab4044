#pragma once

#include <cstdint>
#include <string>

class EditorPage;
class Texture;

// The editor's widgets speak the page-navigation codes the editor sends.
enum EditorInputCode : int32_t
{
    kEditorPress = 0,
    kEditorBack = 1,
    kEditorPrevious = 2,
    kEditorNext = 3,
    kEditorIncrease = 6,
    kEditorDecrease = 7,
};

// A positioned rectangle of an editor page with an optional picture and a
// label. Pages and rows are all UIElements; a page owns its rows.
class UIElement
{
public:
    UIElement(EditorPage* parent, float x, float y, float width, float height, int32_t positioned);
    virtual ~UIElement();
    UIElement(const UIElement&) = delete;
    UIElement& operator=(const UIElement&) = delete;

    // The picture is held for the element's life and not released.
    virtual void SetTexture(const std::string& name);
    virtual void SetText(const std::u16string& text);
    virtual void Update(float dt);
    virtual void Render(float offsetX, float offsetY, float scale);
    virtual void SetPosition(float x, float y);
    virtual void SetWidth(float width);
    virtual void SetHeight(float height);
    virtual void SetPositioned(int32_t positioned);
    virtual void Select();
    virtual void Deselect();
    // True when the element used the code.
    virtual bool HandleInput(int32_t code);
    virtual bool IsSelectable();
    virtual bool IsSelected();
    virtual void SetBackEnabled(int32_t enabled);
    virtual bool IsIdle();
    virtual void Open();
    virtual void Close();
    virtual void Activate();

    float mX = 0.0f;
    float mY = 0.0f;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    EditorPage* mParent = nullptr;
    Texture* mTexture = nullptr;
    std::u16string mText;
    float mAlpha = 1.0f;
    // Where the picture goes: not 0 at the element's place and scaled; 0
    // centred on its page (or on the screen without one), unscaled.
    int32_t mPositioned = 0;
    int32_t mBackEnabled = 0; // a page answers the back code only while this is 1
    bool mIsSelected = false;
};

// A row of text the cursor passes over.
class EditorStaticText : public UIElement
{
public:
    using UIElement::UIElement;
    bool IsSelectable() override;
};
