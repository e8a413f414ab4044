/*
 * Keeps one menu page's buttons and its selection. The three Add methods share one sequence:
 * NewButton puts an empty button at index mButtonCount, the method fills it in, RegisterButton
 * gives it its action and slot, and only then is the count raised. Index and slot are different
 * numbers: the index counts all buttons, the slot only those that can be selected. In each frame
 * Update moves the page clocks and settles which button is selected, while UpdateButtons lets the
 * buttons move.
 */
#include "frontend/UIPage.h"

#include "core/files/Log.h"
#include "core/tables/Globals.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "render/ResourceManager.h"
#include "render/Texture.h"

#include <algorithm>
#include <iterator>

UIPage::UIPage() = default;

// The game never drops a page; a front end torn down (a test's own)
// takes the buttons its pages made along. Buttons placed on a page by
// whoever keeps them stay theirs.
UIPage::~UIPage()
{
    // Entries that were never made are null, and deleting null does nothing, so the whole array
    // can be walked.
    for (UIButton*& button : mMadeButtons)
    {
        delete button;
        button = nullptr;
    }
}

// Frees whatever mButtons holds over its full capacity, whether the page made it or not, so a
// button somebody else wants to keep must be taken out of the array first. The clocks,
// mPendingSlot, mEntryCount and mItemCount are left as they are.
void UIPage::RemoveButtons()
{
    for (UIButton*& button : mButtons)
    {
        delete button;
        button = nullptr;
    }
    // The loop has just freed the made buttons that were listed in mButtons; pointers left here
    // would be deleted a second time by the destructor.
    std::fill(std::begin(mMadeButtons), std::end(mMadeButtons), nullptr);
    mButtonCount = 0;
    mSelectableCount = 0;
    mSelectedIndex = 0;
    mSelectedSlot = 0;
    mSelectedButton = nullptr;
    // -1 tells RegisterButton that there is no selectable button yet, so the next one sets both
    // ends anew.
    mMinX = -1.0f;
    mMaxX = -1.0f;
}

// Does not raise mButtonCount. The caller has to do that after RegisterButton; a second call
// before it would overwrite the first button's entry.
UIButton* UIPage::NewButton()
{
    if (mButtonCount < 0 || mButtonCount >= kButtonCapacity)
    {
        Log(1, "UIPage: page full, 200 buttons; the button is not added");
        return nullptr;
    }
    UIButton* button = new UIButton();
    // Copied from the page's switch at this moment, so Build has to set mCircular before it adds
    // the buttons it is meant for.
    button->mCircular = mCircular;
    button->mHasBox = 0;
    button->mPictureKind = 0;
    mButtons[mButtonCount] = button;
    mMadeButtons[mButtonCount] = button;
    return button;
}

int32_t UIPage::AddButton(Vector4 position, const std::string& name, const std::string& imageName, int32_t action,
                          int32_t backdropWorld, int32_t link, int32_t screenAnchored, const ButtonTween* tween,
                          const Vector4* colour, int32_t loadNow)
{
    UIButton* button = NewButton();
    if (button == nullptr)
    {
        return -1;
    }
    button->mName = name;
    // The name doubles as the texture's file name. Without a resource manager even a button wanted
    // now is only marked as pending.
    if (loadNow != 0 && gResourceManager != nullptr)
    {
        button->mTexture = gResourceManager->LoadTexture(name, false, 1);
    }
    else
    {
        button->mLoadPending = 1;
    }
    if (!imageName.empty())
    {
        button->mImageName = imageName;
        button->mImage = gResourceManager != nullptr ? gResourceManager->LoadTexture(imageName, false, 1) : nullptr;
    }
    button->mScreenAnchored = screenAnchored;
    // For an anchored button x and y are offsets from the menu origin. They are kept in mAnchor,
    // and the home position is worked out from the origin as it is now.
    if (screenAnchored != 0)
    {
        button->mAnchor = VectorSet(position.x, position.y, 0.0f, 0.0f);
        button->mHomePosition = VectorSet(gMenuOriginX + position.x, gMenuOriginY + position.y, position.z, position.w);
    }
    else
    {
        button->mHomePosition = position;
    }
    button->mPosition = button->mHomePosition;
    if (colour != nullptr)
    {
        const Vector4 c = *colour;
        button->mBaseColor = button->mDrawnColor = c;
        // The highlight is brighter but more transparent: (0.4, 0.4, 0.4, 1) gives (0.9, 0.9, 0.9,
        // 0.5). The sums are not limited to 1 here.
        button->mHighlightColor = VectorSet(c.x + 0.5f, c.y + 0.5f, c.z + 0.5f, c.w - 0.5f);
        button->mNormalColor = VectorSet(0.85f, 0.85f, 0.85f, c.w);
        // A new button starts out in its highlight colour.
        button->mCurrentColor = button->mHighlightColor;
    }
    else
    {
        const Vector4 white = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
        button->mBaseColor = button->mDrawnColor = button->mHighlightColor = button->mNormalColor =
            button->mCurrentColor = white;
    }
    if (tween != nullptr)
    {
        button->mTween = *tween;
    }
    // The w of a position carries the button's size, here and in the other two Add methods.
    button->mSize = button->mHomeSize = position.w;
    button->mBackdropWorld = backdropWorld;
    // A negative link leaves the button's default in place.
    if (link >= 0)
    {
        button->mLink = link;
    }
    // Has to run before the count is raised, because it looks up the button at mButtonCount. With
    // 5 buttons on the page the new one sits at index 5, is registered there, and the call answers
    // 5 and leaves the count at 6.
    RegisterButton(action);
    return mButtonCount++;
}

int32_t UIPage::AddText(Vector4 position, const std::string& text, int32_t action, int32_t link, const Vector4* colour,
                        int32_t font, int32_t screenAnchored, int32_t alignment, const ButtonTween* tween)
{
    UIButton* button = NewButton();
    if (button == nullptr)
    {
        return -1;
    }
    button->mName = text;
    button->mFont = font;
    button->mAlignment = alignment;
    // The style is taken from a global at creation, so callers set gTextShadowOffset before they
    // add the text.
    button->mTextStyle = gTextShadowOffset;
    button->mScreenAnchored = screenAnchored;
    if (screenAnchored != 0)
    {
        // Its first update places it by its anchor.
        button->mAnchor = VectorSet(position.x, position.y, 0.0f, 0.0f);
        button->mHomePosition = VectorSet(gMenuOriginX, gMenuOriginY, position.z, position.w);
    }
    else
    {
        button->mHomePosition = position;
    }
    button->mPosition = button->mHomePosition;
    const Vector4 c = colour != nullptr ? *colour : kMenuTextColor;
    button->mBaseColor = button->mDrawnColor = button->mNormalColor = c;
    // Only a text with a colour of its own brightens when highlighted; one in the default colour
    // looks the same either way.
    button->mHighlightColor = colour != nullptr ? c * 1.2f : c;
    button->mCurrentColor = button->mHighlightColor;
    if (tween != nullptr)
    {
        button->mTween = *tween;
    }
    button->mSize = button->mHomeSize = position.w;
    if (link >= 0)
    {
        button->mLink = link;
    }
    RegisterButton(action);
    return mButtonCount++;
}

int32_t UIPage::AddImageButton(Vector4 position, int32_t mode, int32_t world, int32_t worldId, int32_t level,
                               int32_t action, int32_t flag, int32_t link)
{
    (void)flag; // kept for the callers; the picture is read the same way either way
    UIButton* button = NewButton();
    if (button == nullptr)
    {
        return -1;
    }
    // Empty until the front end's level-image loader fills it.
    button->mTexture = new Texture();
    // The in-mode world comes before the global world id here, the reverse of the order in which
    // the page declares them. All four are plain integers, so swapped arguments would compile
    // unnoticed.
    button->mImageIds[0] = mode;
    button->mImageIds[1] = world;
    button->mImageIds[2] = worldId;
    button->mImageIds[3] = level;
    button->mHomePosition = button->mPosition = position;
    const Vector4 white = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
    button->mBaseColor = button->mDrawnColor = button->mNormalColor = white;
    button->mHighlightColor = VectorSet(0.5f, 0.5f, 0.5f, 1.0f);
    button->mCurrentColor = button->mHighlightColor;
    button->mSize = button->mHomeSize = position.w;
    if (link >= 0)
    {
        button->mLink = link;
    }
    RegisterButton(action);
    return mButtonCount++;
}

void UIPage::RegisterButton(int32_t action)
{
    if (mButtonCount < 0 || mButtonCount >= kButtonCapacity || mButtons[mButtonCount] == nullptr)
    {
        return;
    }
    UIButton& button = *mButtons[mButtonCount];
    button.mAction = action;
    button.mOwner = this;
    // A negative action means the button cannot be selected: it gets no slot and does not widen
    // the page's x range. Actions 5, -1 and 7 in a row get slots 0, -1 and 1.
    if (action < 0)
    {
        button.mSlot = -1;
        return;
    }
    button.mSlot = mSelectableCount++;
    const float x = button.mHomePosition.x;
    // The first selectable button sets both ends: x = 20 gives 20 and 20, and a following x = 50
    // moves only mMaxX.
    if (mMinX < 0.0f || mMinX > x)
    {
        mMinX = x;
    }
    if (mMaxX < 0.0f || mMaxX < x)
    {
        mMaxX = x;
    }
}

void UIPage::AddModeIcons(int32_t definition)
{
    if (gUI == nullptr || definition < 0 || definition >= UI::kPageCount)
    {
        return;
    }
    // The selection is read from the front end's page of that number, while the icons are added to
    // this page; the two need not be the same object.
    const UIPageDef& def = gUI->mPageDefs[definition];
    const UIPage& page = gUI->mPages[definition];
    if (def.mType != 2 && def.mType != 3)
    {
        return;
    }
    const float z = page.mOrigin.z;
    const Vector4 white = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
    static const char* const kPlayerIcons[4] = {"ui_icon_1up.png", "ui_icon_2up.png", nullptr, "ui_icon_settings.png"};
    // Players 2 has a null entry in the table and therefore gets no icon.
    if (page.mPlayers >= 0 && page.mPlayers < 4 && kPlayerIcons[page.mPlayers] != nullptr)
    {
        // Action -2 keeps the icon out of the selection, and the 1 after the link anchors it to
        // the screen.
        AddButton(VectorSet(-7.0f, 10.0f, z, 5.0f), kPlayerIcons[page.mPlayers], "", -2, 0, -1, 1, nullptr, &white, 1);
    }
    if (def.mType != 3)
    {
        return;
    }
    static const char* const kModeIcons[5] = {"ui_icon_training.png", "ui_icon_rorizu.png", "ui_icon_swapzies.png",
                                              "ui_icon_timed.png", "ui_icon_bonus.png"};
    const char* icon = nullptr;
    // Combinations outside these three cases, such as players 1 with mode 1, leave icon null and
    // add nothing.
    if (page.mPlayers == 0 && page.mMode >= 0 && page.mMode < 5)
    {
        icon = kModeIcons[page.mMode];
    }
    else if (page.mPlayers == 1 && page.mMode == 0)
    {
        icon = "ui_icon_coop.png";
    }
    else if (page.mPlayers == 3)
    {
        icon = "ui_icon_info.png";
    }
    if (icon != nullptr)
    {
        AddButton(VectorSet(7.0f, 10.0f, z, 5.0f), icon, "", -2, 0, -1, 1, nullptr, &white, 1);
    }
}

void UIPage::Update(float dt)
{
    mSelectionTimer += dt;
    // Taken before the step, so mPreviousClock to mTimeShown spans exactly this update.
    mPreviousClock = mTimeShown;
    mTimeShown += dt;
    // mButtonCount is a public member, so it is limited to the array's size before it bounds a
    // loop.
    const int32_t count = mButtonCount < kButtonCapacity ? mButtonCount : kButtonCapacity;
    auto hasSlot = [this, count](int32_t index) {
        return index >= 0 && index < count && mButtons[index] != nullptr && mButtons[index]->mSlot >= 0;
    };
    // Labels and pictures have slot -1, so an index resting on one moves on: with 2 and 3
    // unselectable and 4 selectable, index 2 becomes 4. mSelectedSlot is not changed here.
    if (!hasSlot(mSelectedIndex))
    {
        // Forward to the next selectable button; past the last the search
        // gives up on button 1.
        int32_t index = mSelectedIndex + 1;
        while (index < count && !hasSlot(index))
        {
            ++index;
        }
        mSelectedIndex = index < count ? index : 1;
    }
    // Button 1 as the fallback was not checked for a slot, and on a page with fewer than two
    // buttons it does not exist; the pointer is then null, so users must test it.
    mSelectedButton = mSelectedIndex >= 0 && mSelectedIndex < count ? mButtons[mSelectedIndex] : nullptr;
}

void UIPage::UpdateButtons(float dt)
{
    const int32_t count = mButtonCount < kButtonCapacity ? mButtonCount : kButtonCapacity;
    const bool launching = gUI != nullptr && gUI->mLaunchTimer > 0.0f;
    // During a launch the launched button moves first: the others follow it.
    for (int32_t pass = launching ? 0 : 1; pass < 2; ++pass)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            UIButton* button = mButtons[i];
            if (button == nullptr)
            {
                continue;
            }
            const bool selected = button->mSelected != 0;
            // In a launch pass 0 takes the selected buttons and pass 1 the others. Otherwise only
            // pass 1 runs and takes all of them in index order.
            if (!launching || (pass == 0) == selected)
            {
                button->Update(i, dt);
            }
        }
    }
}

// Puts the page clock back to zero and stills the wobble of every button. mSelectionTimer runs on.
void UIPage::ResetHighlights()
{
    mTimeShown = 0.0f;
    const int32_t count = mButtonCount < kButtonCapacity ? mButtonCount : kButtonCapacity;
    for (int32_t i = 0; i < count; ++i)
    {
        UIButton* button = mButtons[i];
        if (button == nullptr)
        {
            continue;
        }
        button->mWobbleEnergy = 0.0f;
        button->mWobble = Vector4{};
        // Only tweens with a restart value set have their counter rewound; the others keep theirs.
        if (button->mTween.mCounterRestart != 0.0f)
        {
            button->mTween.mCounterValue = 0.01f;
        }
    }
}
