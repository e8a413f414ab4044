#pragma once

#include "core/math/Vector4.h"

#include <cstdint>
#include <string>

class ButtonTween;
class UIButton;

// One menu item as the menu tree hands it to a page: its number within its
// menu, place and size, what choosing it does, its kind (below 0 a plain
// item, 1021 a comic page, else a level number or comic chapter) and its
// texts.
struct UIPageItem
{
    int32_t mNumber = 0;
    float mX = 0.0f;
    float mY = 0.0f;
    float mZ = 0.0f;
    float mSize = 0.0f;
    int32_t mAction = -1;
    int32_t mKind = -1;
    std::string mLabel;
    std::string mPicture;
    std::string mExtra[4];
};

// One live menu page: the front end holds a hundred, indexed by page id; the
// level-end page is one too. The page owns its buttons, the selection among
// its selectable slots, its clocks and the view centre the camera looks at.
class UIPage
{
public:
    static constexpr int32_t kButtonCapacity = 200;
    static constexpr int32_t kTextLineCount = 20;
    static constexpr int32_t kComicChapterKind = 1021;

    UIPage();
    ~UIPage();
    UIPage(const UIPage&) = delete;
    UIPage& operator=(const UIPage&) = delete;

    // The buttons of one menu item.
    void Build(UIPageItem item);
    // Each adds one button at index = button count and answers its index,
    // or -1 (logged) when the page is full. Colour and tween are optional.
    int32_t AddButton(Vector4 position, const std::string& name, const std::string& imageName, int32_t action,
                      int32_t backdropWorld, int32_t link, int32_t screenAnchored, const ButtonTween* tween,
                      const Vector4* colour, int32_t loadNow);
    int32_t AddText(Vector4 position, const std::string& text, int32_t action, int32_t link, const Vector4* colour,
                    int32_t font, int32_t screenAnchored, int32_t alignment, const ButtonTween* tween);
    int32_t AddImageButton(Vector4 position, int32_t mode, int32_t world, int32_t worldId, int32_t level,
                           int32_t action, int32_t flag, int32_t link);
    // Gives the newest button its selection slot, its action and its owner.
    void RegisterButton(int32_t action);
    // The player-setting and mode icons of the world or level list of that
    // page definition.
    void AddModeIcons(int32_t definition);

    // Deletes every button and the selection: the page is built anew.
    void RemoveButtons();

    void Update(float dt);
    void UpdateButtons(float dt);
    void ResetHighlights();
    void Render();
    void RenderLoadingOverlay(float pulse);
    void RenderIcons();

    UIButton* mButtons[kButtonCapacity] = {}; // in creation order
    // The buttons the page made itself (NewButton), freed with the page.
    // Kept apart from mButtons, whose entries whoever placed buttons on a
    // page of their own may overwrite with buttons they keep.
    UIButton* mMadeButtons[kButtonCapacity] = {};
    Vector4 mOrigin = {};                     // page origin; z is the depth of screen-anchored buttons
    int32_t mSelectedIndex = 0;               // index of the selected button
    UIButton* mSelectedButton = nullptr;
    int32_t mButtonCount = 0;
    int32_t mEntryCount = 0;    // selectable entries counted by the menu tree
    int32_t mSelectedSlot = 0;  // selection slot of the selected button
    int32_t mPendingSlot = -1;  // the slot the front end's input is moving to; -1 none
    float mSelectionTimer = 0.0f;
    int32_t mSelectableCount = 0; // the next free selection slot
    int32_t mPageIndex = -1;      // the page's own index in the front end's array
    UIPage* mParentPage = nullptr;
    int32_t mInverse = 0; // 1 on level pages: their buttons use the inverse face
    float mDepth = 80.0f;
    float mMinX = -1.0f; // smallest and largest x of the selectable buttons; -1 while none
    float mMaxX = -1.0f;
    // x and y offset that all the page's buttons follow during launches and
    // transitions; z the vertical slide of the texts.
    Vector4 mShift = {};
    Vector4 mViewCentre = {}; // the point the front-end camera looks at on this page
    int32_t mType = -1; // 0 root, 1 mode list, 2 world list, 3 level or option list, 4 comic pages
    float mPreviousClock = 0.0f;
    // The page clock: seconds since the page was entered; tweens and glints
    // run on it.
    float mTimeShown = 0.0f;
    // The selection that leads to this page (-1 unset): player group, mode,
    // global world id, in-mode world and level.
    int32_t mPlayers = -1;
    int32_t mMode = -1;
    int32_t mWorldId = -1;
    int32_t mWorld = -1;
    int32_t mLevel = -1;
    int32_t mIconCounter = 0;
    std::string mTextLines[kTextLineCount]; // line n: the first extra text of level n's item

    // What the front end keeps besides.
    // What tweened buttons took off the page clock this frame: the largest
    // one asked for, taken once however many buttons are tweening.
    float mClockSlowing = 0.0f;
    int32_t mItemCount = 0; // menu items set while the page was being built
    int32_t mParentId = -1; // page that "back" returns to; -1 while never defined

private:
    // The steps of Build, by kind of item.
    void BuildPlainItem(const UIPageItem& item);
    void BuildLevelItem(const UIPageItem& item);
    void BuildComicChapter(const UIPageItem& item);
    void BuildComicPage(const UIPageItem& item);
    // The non-empty extra texts of an item, screen-anchored below the page.
    void AddExtraTexts(const UIPageItem& item, int32_t box, const Vector4* colour);
    // A new button at the end; null when the page is full.
    UIButton* NewButton();
    // The draw passes of Render.
    void RenderPasses();
    void RenderStatusMarks(const UIButton& button);
    // Lowers the pulse; false when the overlay is not drawn this frame.
    bool StepLoadingPulse();

    int32_t mCircular = 0; // the builder's switch: new buttons are circular
};
