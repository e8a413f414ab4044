/*
 * Turns one menu item into a group of buttons on the page. Build chooses one of four layouts by
 * the item's kind and action, and each layout adds its box first, then the texts and pictures that
 * belong to it. Only the box carries the item's action; the rest have negative actions, so an item
 * takes at most one selection slot, and they link back to the box by its index. When the page has
 * no room for the box, the item adds nothing more. Text styles pass through the global
 * gTextShadowOffset, which is set before the texts it applies to.
 */
#include "core/base/Helpers.h"
#include "core/tables/Globals.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "frontend/UIPage.h"

namespace
{
constexpr int32_t kActionComicLink = -2;
// Negative like the link above, so RegisterButton gives these texts no selection slot.
constexpr int32_t kActionExtraText = -3;
constexpr int32_t kComicChapterAction = 1020;
const Vector4 kLevelBoxColour = {1.0f, 0.6f, 0.6f, 1.0f};
// Where the four extra texts of an item stand below the view centre.
const float kExtraTextY[4] = {-7.0f, -9.0f, -10.5f, -12.0f};

Vector4 At(const UIPageItem& item, float dy, float size)
{
    return VectorSet(item.mX, item.mY + dy, item.mZ, size);
}

// Accepts the -1 that a full page answers, so the result of an Add call can be passed straight in;
// the same holds for SetItemIndex.
void SetHasBox(UIPage& page, int32_t index)
{
    if (index >= 0)
    {
        page.mButtons[index]->mHasBox = 1;
    }
}

void SetItemIndex(UIPage& page, int32_t index, int32_t item)
{
    if (index >= 0)
    {
        page.mButtons[index]->mItemIndex = item;
    }
}
} // namespace

void UIPage::Build(UIPageItem item)
{
    mCircular = 0;
    // This test must come first: 1021 is not negative either, so a comic page would otherwise be
    // built as a chapter or a level.
    if (item.mKind == kComicChapterKind)
    {
        BuildComicPage(item);
    }
    else if (item.mKind >= 0 && item.mAction == kActionComicLink)
    {
        BuildComicChapter(item);
    }
    else if (item.mKind >= 0)
    {
        BuildLevelItem(item);
    }
    else
    {
        BuildPlainItem(item);
    }
    // Buttons added to the page later by other means, such as AddModeIcons, must not inherit the
    // circular face.
    mCircular = 0;
}

void UIPage::AddExtraTexts(const UIPageItem& item, int32_t box, const Vector4* colour)
{
    for (int32_t i = 0; i < 4; ++i)
    {
        if (!item.mExtra[i].empty())
        {
            // Each text has a fixed height of its own, so an empty one leaves a gap: with only
            // texts 0 and 2 set, they stand at -7 and -10.5.
            AddText(VectorSet(0.0f, kExtraTextY[i], item.mZ, 30.0f), item.mExtra[i], kActionExtraText, box, colour, 0,
                    1, 1, nullptr);
        }
    }
}

void UIPage::BuildPlainItem(const UIPageItem& item)
{
    Vector4 colour = gUI != nullptr ? gUI->ItemColor(mPlayers, mMode, item.mNumber) : kWhite;
    colour.w = 1.0f;
    // Circles are used for players 1 in mode 1 and for players 2 in any mode that is set. Item
    // number 0 of such a page still gets the square face.
    const bool circularPage = (mPlayers == 1 && mMode == 1) || (mPlayers == 2 && mMode >= 0);
    const bool circular = circularPage && item.mNumber != 0;
    const char* face = "ui_square_alpha.png";
    const char* boxTexture = "ui_square_normal.png";
    if (circular)
    {
        face = "ui_circle_alpha.png";
        boxTexture = "ui_circle_normal.png";
        // Set before the first AddButton, since NewButton copies it; label, texts and picture of
        // this item become circular as well.
        mCircular = 1;
    }
    else if (mPlayers >= 0 && mMode < 0)
    {
        face = "ui_square_alpha2.png";
    }
    const int32_t box = AddButton(At(item, 0.0f, item.mSize), face, boxTexture, item.mAction, 0, -1, 0, nullptr,
                                  &colour, 1);
    if (box < 0)
    {
        return;
    }
    SetHasBox(*this, box);
    gTextShadowOffset = kTextStyleButton;
    const float labelLift = circular ? 0.8f : (mType == 2 ? 3.5f : 3.2f);
    SetHasBox(*this, AddText(At(item, labelLift, 22.0f), item.mLabel, -1, box, &colour, 1, 0, 1, nullptr));
    // Works on a copy, because frame and picture below still need the unchanged colour.
    Vector4 light = colour;
    FadeColorTowards(&light, 0.4f, 1.0f);
    gTextShadowOffset = kTextStyleSmall;
    AddExtraTexts(item, box, &light);
    int32_t frame = -1;
    // Only square items on pages of type 1 and 2 get a frame; elsewhere it stays -1.
    if ((mType == 1 || mType == 2) && !circular)
    {
        const bool valueRows = mPlayers == 3 && mMode >= 1 && mMode <= 3;
        const char* frameName =
            mType == 1 ? "ui_square_outline.png" : (valueRows ? "ui_square_alpha.png" : "ui_square_top.png");
        frame = AddButton(At(item, 0.0f, item.mSize), frameName, "", -1, 0, box, 0, nullptr, &colour, 1);
        if (frame >= 0)
        {
            mButtons[frame]->mPictureKind = 1;
            mButtons[frame]->mItemIndex = item.mNumber;
            mButtons[frame]->mHasBox = 1;
        }
    }
    // Comes after the frame has been added, so the frame keeps the item's colour and only the
    // picture turns white.
    if (mType == 2 && mMode >= 1 && mMode <= 3)
    {
        colour = kWhite;
    }
    // The picture hangs on the frame if there is one and otherwise directly on the box.
    const int32_t picture = AddButton(At(item, 0.0f, item.mSize), item.mPicture, "", -1, 0, frame >= 0 ? frame : box, 0,
                                      nullptr, &colour, 1);
    if (picture < 0)
    {
        return;
    }
    UIButton& button = *mButtons[picture];
    if (gUI != nullptr)
    {
        gUI->mScene.BuildButtonIcon(&button, mPlayers, mMode, item.mNumber);
    }
    // These three are set after BuildButtonIcon, so they hold whatever that call does to the
    // button.
    button.mPictureKind = item.mAction == kActionComicLink ? 0 : 1;
    button.mItemIndex = item.mNumber;
    button.mHasBox = 1;
}

void UIPage::BuildLevelItem(const UIPageItem& item)
{
    // Marks the whole page, not just this item, and nothing in this build sets it back.
    mInverse = 1;
    // The action carries the level number: kind 7 gives 1007.
    const int32_t box = AddButton(At(item, 0.0f, gLevelImageSize), "ui_square_alpha_inverse.png",
                                  "ui_square_alpha_inverse_normal.png", 1000 + item.mKind, 0, -1, 0, nullptr,
                                  &kLevelBoxColour, 1);
    if (box < 0)
    {
        return;
    }
    gTextShadowOffset = kTextStyleTitle;
    // The text is the fixed word "score_level", not the item's label. It sits 4.12 above the
    // item's centre, or 4.42 on a type 2 page.
    AddText(At(item, (mType == 2 ? 3.5f : 3.2f) + 0.92f, 20.0f), "score_level", -1, box, nullptr, 1, 0, 1, nullptr);
    // Mode and worlds come from the page and only the level from the item, so the page's selection
    // must be set before its items are built.
    SetItemIndex(*this, AddImageButton(At(item, 0.0f, gLevelImageSize), mMode, mWorld, mWorldId, item.mKind, -1, 0, box),
                 item.mNumber);
    gTextShadowOffset = kTextStyleSmall;
    AddExtraTexts(item, box, nullptr);
    // Build sends only kinds of 0 and above here, so the upper bound is enough. An empty first
    // text clears the line.
    if (item.mKind < kTextLineCount)
    {
        mTextLines[item.mKind] = item.mExtra[0];
    }
    mButtons[box]->mItemIndex = item.mNumber;
}

void UIPage::BuildComicChapter(const UIPageItem& item)
{
    Vector4 colour = gUI != nullptr ? gUI->ItemColor(mPlayers, mMode, item.mNumber) : kWhite;
    colour.w = 1.0f;
    // The box gets an action of its own because the item's is -2, which would leave the chapter
    // without a selection slot. The outline is twice the size of the picture inside it.
    const int32_t box = AddButton(At(item, 0.0f, 2.0f * item.mSize), "comic\\ui_comic_outline.png", "",
                                  kComicChapterAction, 0, -1, 0, nullptr, &kWhite, 1);
    if (box < 0)
    {
        return;
    }
    gTextShadowOffset = kTextStyleSmall;
    // The final 0 puts off loading: the picture is only marked as pending, unlike those of the
    // other layouts that use AddButton.
    SetItemIndex(*this, AddButton(At(item, 0.0f, item.mSize), item.mPicture, "", -1, 0, box, 0, nullptr, &colour, 0),
                 item.mNumber);
    // Captions two above the picture and two below; one alone stands between the pair's places.
    const bool above[4] = {true, true, false, false};
    const float pairY[4] = {13.1f, 11.7f, -8.95f, -10.35f};
    const float aloneY[2] = {12.4f, -9.65f};
    for (int32_t pair = 0; pair < 2; ++pair)
    {
        const int32_t first = pair * 2;
        // With mY = 5 and both upper captions set they stand at 18.1 and 16.7; a single one stands
        // at 17.4, whichever of the two it is.
        const bool both = !item.mExtra[first].empty() && !item.mExtra[first + 1].empty();
        for (int32_t i = first; i < first + 2; ++i)
        {
            if (item.mExtra[i].empty())
            {
                continue;
            }
            // Upper captions move 2 to the right and lower ones 2 to the left. They are placed in
            // menu space around the item, not anchored to the screen like the texts of
            // AddExtraTexts.
            const float dx = above[i] ? 2.0f : -2.0f;
            const float y = item.mY + (both ? pairY[i] : aloneY[pair]);
            AddText(VectorSet(item.mX + dx, y, item.mZ, 20.0f), item.mExtra[i], kActionExtraText, box, &kWhite, 2, 0, 1,
                    nullptr);
        }
    }
}

void UIPage::BuildComicPage(const UIPageItem& item)
{
    // Box and picture have separate sizes: the box uses the shared level image size, the picture
    // the item's own. The item's action is passed on unchanged.
    const int32_t box = AddButton(At(item, 0.0f, gLevelImageSize), "comic\\ui_comic_button.png",
                                  "ui_square_alpha_inverse_normal.png", item.mAction, 0, -1, 0, nullptr, &kWhite, 1);
    if (box < 0)
    {
        return;
    }
    gTextShadowOffset = kTextStyleTitle;
    SetItemIndex(*this, AddButton(At(item, 0.0f, item.mSize), item.mPicture, "", -1, 0, box, 0, nullptr, &kWhite, 1),
                 item.mNumber);
    gTextShadowOffset = kTextStyleSmall;
    AddExtraTexts(item, box, nullptr);
}
