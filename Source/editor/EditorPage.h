#pragma once

#include "editor/UIElement.h"

#include <list>

// One page of the editor: an ordered list of rows with a cursor, scrolling,
// an open and close animation and the page to go back to. Each page class
// builds its rows in LoadContent; the page rebuilds them every time it opens,
// as the rows point into live data.
class EditorPage : public UIElement
{
public:
    // Page states.
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kClosed = 1;
    static constexpr int32_t kOpening = 2;
    static constexpr int32_t kClosing = 3;
    static constexpr int32_t kActivating = 4;

    // Open and close animations.
    static constexpr int32_t kStyleNone = 0;
    static constexpr int32_t kStyleGrow = 1;
    static constexpr int32_t kStyleFade = 2;
    static constexpr int32_t kStyleSlide = 3;

    // The page starts at (0, 0) whatever x and y it is given.
    EditorPage(EditorPage* parent, float x, float y, float width, float height, int32_t positioned);
    ~EditorPage() override;

    void Update(float dt) override;
    void Render(float offsetX, float offsetY, float scale) override;
    void SetPosition(float x, float y) override;
    void SetWidth(float width) override;
    void SetHeight(float height) override;
    bool HandleInput(int32_t code) override;
    bool IsIdle() override;
    void Open() override;
    void Close() override;
    void Activate() override;

    // Builds the page's rows; false when the page cannot be used.
    virtual bool LoadContent() = 0;
    // Drawn after the level while the page is the editor's current one.
    virtual void RenderGizmos();
    virtual int32_t NextListValue(std::list<int32_t> values, int32_t current);
    virtual int32_t PreviousListValue(std::list<int32_t> values, int32_t current);
    // The page takes the element and places it below the last one; the
    // cursor is put back on a row by the next update of an opening page.
    virtual void AddElement(UIElement* element);
    virtual void SetOpenStyle(int32_t style);
    virtual void SetFade(float time, float duration);
    virtual void SelectNext(bool forward);
    virtual void LockBackPage();
    virtual void SetBackPage(EditorPage* page);
    virtual void ClearElements();
    virtual void GoBack();
    virtual void Reload();

    // The row under the cursor, or null.
    UIElement* CursorElement() const;

    float mScroll = 0.0f;
    int32_t mState = kClosed;
    int32_t mOpenStyle = kStyleNone;
    float mRestX = 0.0f;
    float mRestY = 0.0f;
    float mRestWidth = 0.0f;
    float mRestHeight = 0.0f;
    float mGrowSpeed = 1.0f;
    float mSpacing = 34.0f;
    float mNextY = 30.0f;
    float mFadeTime = 3.0f;
    float mFadeDuration = 3.0f;
    float mCursorTimer = 0.1f;
    float mCursorDelay = 0.1f;
    std::list<UIElement*> mElements;
    bool mBackLocked = false;
    EditorPage* mBackPage = nullptr;
    // The selected row; the list's end when there is none.
    std::list<UIElement*>::iterator mCursor;

private:
    bool mReloading = false;

    void UpdateOpening(float dt);
    void UpdateClosing(float dt);
    void PlaceCursorOnFirstRow();
    void ScrollTo(const UIElement& element);
};
