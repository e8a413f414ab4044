/*
 * Runs one menu page of the editor: the rows it owns, a cursor on one of them and a state that
 * leads from closed through opening to idle and back through closing. Open rebuilds the rows
 * through LoadContent, and Update then advances the opening by the chosen style. Input counts only
 * while the page is idle, and the row under the cursor sees it before the page does. Adding or
 * clearing rows drops the cursor, and an Update in the opening state puts it back, so rows belong
 * in LoadContent.
 */
#include "editor/EditorPage.h"

#include "editor/Editor.h"

// The position arguments are ignored: a page starts at 0, 0 until SetPosition. The given size is
// also kept as the rest size the grow style works towards.
EditorPage::EditorPage(EditorPage* parent, float, float, float width, float height, int32_t positioned)
    : UIElement(parent, 0.0f, 0.0f, width, height, positioned), mRestWidth(width), mRestHeight(height)
{
    mBackEnabled = 1;
    mCursor = mElements.end();
}

EditorPage::~EditorPage()
{
    for (UIElement* element : mElements)
    {
        delete element;
    }
}

UIElement* EditorPage::CursorElement() const
{
    return mCursor == mElements.cend() ? nullptr : *mCursor;
}

// With no selectable row the cursor stays at the end, which CursorElement reports as null.
void EditorPage::PlaceCursorOnFirstRow()
{
    mCursor = mElements.begin();
    while (mCursor != mElements.end() && !(*mCursor)->IsSelectable())
    {
        ++mCursor;
    }
}

void EditorPage::Update(float dt)
{
    mCursorTimer -= dt;
    switch (mState)
    {
    case kClosed:
        return;
    case kOpening:
        // Runs on each opening frame, since the rebuild left the cursor at the end. The row itself
        // is selected below, in the frame that reaches idle.
        PlaceCursorOnFirstRow();
        Select();
        UpdateOpening(dt);
        break;
    case kClosing:
        UpdateClosing(dt);
        break;
    // Unlike opening, this keeps the rows and the cursor, so a page returned to resumes on its old
    // row.
    case kActivating:
        if (UIElement* cursor = CursorElement(); cursor != nullptr && !cursor->IsSelected())
        {
            cursor->Select();
        }
        mState = kIdle;
        break;
    default:
        break;
    }
    if (mState == kIdle)
    {
        if (UIElement* cursor = CursorElement(); cursor != nullptr && !cursor->IsSelected())
        {
            cursor->Select();
        }
    }
}

void EditorPage::UpdateOpening(float dt)
{
    switch (mOpenStyle)
    {
    case kStyleGrow:
        if (mRestWidth > mWidth)
        {
            mWidth += mRestWidth * dt * mGrowSpeed;
        }
        if (mRestHeight > mHeight)
        {
            mHeight += mRestHeight * dt * mGrowSpeed;
        }
        // Height alone decides the end: Open starts both sizes at zero and both grow by the same
        // fraction of their rest size. At a grow speed of 4 that takes a quarter of a second.
        if (mHeight >= mRestHeight)
        {
            mWidth = mRestWidth;
            mHeight = mRestHeight;
            mState = kIdle;
        }
        break;
    case kStyleFade:
        mFadeTime += dt;
        if (mFadeTime >= mFadeDuration)
        {
            mFadeTime = mFadeDuration;
            mState = kIdle;
        }
        break;
    case kStyleSlide:
        if (mRestX > mX)
        {
            // In this style mFadeTime is a speed factor, not a clock: with a rest position of 200
            // and a value of 2 the page moves 400 units a second.
            mX += mRestX * dt * mFadeTime;
        }
        if (mX >= mRestX)
        {
            mX = mRestX;
            mState = kIdle;
        }
        break;
    default:
        mState = kIdle;
        break;
    }
}

void EditorPage::UpdateClosing(float dt)
{
    switch (mOpenStyle)
    {
    case kStyleGrow:
        if (mWidth > 0.0f)
        {
            mWidth -= mRestWidth * dt * mGrowSpeed;
        }
        if (mHeight > 0.0f)
        {
            mHeight -= mRestHeight * dt * mGrowSpeed;
        }
        if (mHeight <= 0.0f)
        {
            mWidth = 0.0f;
            mHeight = 0.0f;
            mState = kClosed;
        }
        break;
    case kStyleFade:
        mFadeTime -= dt;
        if (mFadeTime <= 0.0f)
        {
            mFadeTime = 0.0f;
            mState = kClosed;
        }
        break;
    case kStyleSlide:
        if (mX > 0.0f)
        {
            mX -= mRestX * dt * mFadeTime;
        }
        if (mX < 0.0f)
        {
            mState = kClosed;
        }
        break;
    default:
        mState = kClosed;
        break;
    }
}

void EditorPage::Render(float offsetX, float offsetY, float scale)
{
    if (mState == kClosed)
    {
        return;
    }
    mAlpha = mFadeDuration > 0.0f ? mFadeTime / mFadeDuration : 1.0f;
    UIElement::Render(offsetX, offsetY, scale);
    for (UIElement* element : mElements)
    {
        // Rows must end above the visible bottom but may start up to one spacing above the
        // scrolled top. At height 300 without scroll, a row at 240 of height 30 is drawn and one
        // at 270 is not.
        if (element->mY + element->mHeight < mHeight + mScroll && element->mY >= mScroll - mSpacing)
        {
            element->Render(mX + offsetX, mY + offsetY - mScroll, 0.5f);
        }
    }
}

// Moves the rest position too, so a call during an opening slide ends it at the next Update.
void EditorPage::SetPosition(float x, float y)
{
    mX = x;
    mY = y;
    mRestX = x;
    mRestY = y;
}

void EditorPage::SetWidth(float width)
{
    mWidth = width;
    mRestWidth = width;
}

void EditorPage::SetHeight(float height)
{
    mHeight = height;
    mRestHeight = height;
}

// True means that the row took the code; the page's own moves return false. The cursor delay holds
// back every code, not just cursor steps.
bool EditorPage::HandleInput(int32_t code)
{
    if (mCursorTimer > 0.0f || mState != kIdle)
    {
        return false;
    }
    if (UIElement* cursor = CursorElement(); cursor != nullptr && cursor->HandleInput(code))
    {
        return true;
    }
    switch (code)
    {
    case kEditorBack:
        GoBack();
        break;
    case kEditorPrevious:
        SelectNext(false);
        break;
    case kEditorNext:
        SelectNext(true);
        break;
    default:
        break;
    }
    return false;
}

bool EditorPage::IsIdle()
{
    return mState == kIdle;
}

void EditorPage::Open()
{
    // Loading comes first so that a size or position set by LoadContent is in place before the
    // starting values below are derived.
    Reload();
    mState = kOpening;
    switch (mOpenStyle)
    {
    case kStyleGrow:
        mWidth = 0.0f;
        mHeight = 0.0f;
        break;
    case kStyleFade:
        mFadeTime = 0.0f;
        break;
    case kStyleSlide:
        mX = -mWidth;
        break;
    default:
        break;
    }
}

void EditorPage::Close()
{
    if (mState != kIdle && mState != kOpening)
    {
        return;
    }
    mState = kClosing;
    if (UIElement* cursor = CursorElement(); cursor != nullptr)
    {
        // Activate relies on this: the row is selected again only if it is not selected already.
        cursor->Deselect();
    }
}

void EditorPage::Activate()
{
    mState = kActivating;
}

void EditorPage::RenderGizmos()
{
}

int32_t EditorPage::NextListValue(std::list<int32_t>, int32_t)
{
    return 0;
}

int32_t EditorPage::PreviousListValue(std::list<int32_t>, int32_t)
{
    return 0;
}

// The page takes ownership and replaces the row's y, keeping its x. After a clear, a spacing of 40
// puts rows at 30, 70 and 110.
void EditorPage::AddElement(UIElement* element)
{
    element->SetPosition(element->mX, mNextY);
    mNextY += mSpacing;
    mElements.push_back(element);
    mCursor = mElements.end();
}

void EditorPage::SetOpenStyle(int32_t style)
{
    mOpenStyle = style;
}

void EditorPage::SetFade(float time, float duration)
{
    mFadeTime = time;
    mFadeDuration = duration;
}

void EditorPage::SelectNext(bool forward)
{
    if (mCursorTimer > 0.0f || !IsIdle() || mCursor == mElements.end())
    {
        return;
    }
    auto walk = mCursor;
    while (true)
    {
        if (forward)
        {
            ++walk;
            if (walk == mElements.end())
            {
                walk = mElements.begin();
            }
        }
        else
        {
            if (walk == mElements.begin())
            {
                walk = mElements.end();
            }
            --walk;
        }
        // Back at the start after a full round: no other row is selectable, so the cursor stays
        // and no delay begins.
        if (walk == mCursor)
        {
            return;
        }
        if ((*walk)->IsSelectable())
        {
            break;
        }
    }
    (*mCursor)->Deselect();
    mCursor = walk;
    (*mCursor)->Select();
    mCursorTimer = mCursorDelay;
    ScrollTo(**mCursor);
}

void EditorPage::ScrollTo(const UIElement& element)
{
    if (element.mY + element.mHeight > mY + mHeight)
    {
        // At height 300 and spacing 40, a row at 600 gives a scroll of 340 and is drawn 260 below
        // the page top. Render's lower bound then admits it only if it is lower in height than the
        // spacing.
        mScroll = element.mY - mHeight + mSpacing;
    }
    else
    {
        mScroll = 0.0f;
    }
}

void EditorPage::LockBackPage()
{
    mBackLocked = true;
}

void EditorPage::SetBackPage(EditorPage* page)
{
    if (!mBackLocked)
    {
        mBackPage = page;
    }
}

void EditorPage::ClearElements()
{
    for (UIElement* element : mElements)
    {
        delete element;
    }
    mElements.clear();
    mCursor = mElements.end();
    // Makes the next Update place the cursor again; an idle page would stay without one after a
    // rebuild.
    mState = kOpening;
    mNextY = 30.0f;
}

void EditorPage::GoBack()
{
    if (mBackPage == nullptr || mBackEnabled != 1 || !IsIdle())
    {
        return;
    }
    Close();
    mBackPage->Activate();
    if (gEditor != nullptr)
    {
        gEditor->mCurrentPage = mBackPage;
    }
}

// A page whose content asks for its own rebuild while it builds (a new
// selection found by its LoadContent) is built once.
void EditorPage::Reload()
{
    if (mReloading)
    {
        return;
    }
    // Set before clearing, because a nested call would delete the rows LoadContent is still
    // adding.
    mReloading = true;
    ClearElements();
    LoadContent();
    mReloading = false;
}
