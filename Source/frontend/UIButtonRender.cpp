/*
 * Draws one menu button per call to Render, either as text or as a picture with its shadow, mirror
 * image, lock, awards and glow. Render first drops buttons that must not show, then lets the
 * information pages draw their special pictures. ComputeFades next fills a ButtonLook, which the
 * later steps read and the picture steps also change, so their order matters. Text is sorted by
 * kind, placed in world units and queued in screen pixels. Pictures go to the shared canvas as
 * quads, whose constants are reset after each button. Page, transition and highlight state come
 * from gUI and the owner page.
 */
#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/math/Random.h"
#include "audio/SoundManager.h"
#include "frontend/ButtonCanvas.h"
#include "render/Render.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "frontend/UIButtonTexts.h"
#include "frontend/UIPage.h"
#include "frontend/UserProgress.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/TextManager.h"
#include "render/Texture.h"
#include "world/Level.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// What one button's drawing works out once and its steps share.
struct ButtonLook
{
    // Gentle growth of the quad, one fifth of the highlight pulse; it stays 1 on page types 3 and
    // 4.
    float mSizeFactor = 1.0f;
    // Brightness pulse, between 1.0 and 1.2 at full highlight and exactly 1 without highlight.
    float mHighlightScale = 1.0f;
    float mTweenFade = 1.0f;
    // Reaches 0 after the first third of a page transition, so the parts that use it are gone
    // early.
    float mTransitionFade = 1.0f;
    Vector4 mPoint = {}; // the drawn point
    // Stays 0 until RenderPicture sets it after FaceByName, so FaceByName has to work from mSize
    // instead.
    float mSize = 0.0f;
    Vector4 mColour = {};
    float mAlpha = 1.0f;
    // The texture window of the face. Steps shift it to zoom or drift, narrow it to one strip
    // frame, or swap mV0 and mV1 to turn the picture over.
    float mU0 = 0.0f;
    float mV0 = 0.0f;
    float mU1 = 1.0f;
    float mV1 = 1.0f;
    Texture* mFace = nullptr;
    bool mLevelList = false;
};

namespace
{
constexpr int32_t kActionComicLink = -2;
constexpr int32_t kActionExtraText = -3;
constexpr int32_t kComicChapterAction = 1020;
constexpr int32_t kLightRegister = 4;
constexpr int32_t kTintRegister = 6;
constexpr int32_t kStripFrames = 32;
// Serves both as the byte size of the narrow buffers and as the character count of the wide ones.
constexpr size_t kTextBytes = 256;
// Red and green are positive, blue and alpha negative. The reflections scale it by the scene's
// glow level before storing it in mAdded.
const Vector4 kGlowColour = {0.15f, 0.15f, -0.1f, -0.1f};
const Vector4 kScoreGrey = {0.9f, 0.9f, 0.9f, 1.0f};
const Vector4 kBoxTextStyle = {-1.5f, 1.5f, 1.05f, 1.0f};
const Vector4 kSelectedBoxTextStyle = {-1.5f, 1.5f, 1.1f, 1.0f};
// The right end of every score line on the screen.
constexpr float kScoreX = 1200.0f;
constexpr float kScoreY = 40.0f;
constexpr float kScoreSize = 28.0f;
// Text widths in pixels at scale 1 of a 1280-wide window turn into world
// units by this.
constexpr float kTextWorldScale = 0.00055f;

// A measured text width in world units. The measure grows with the window's
// render scale, and so does the window's pixels per world unit: the world
// width is the same at every window size.
float TextPixelsToWorld(float pixels)
{
    // A text measuring 100 at scale 1 measures 200 at scale 2, and both give 0.055 world units. A
    // scale of zero or less counts as 1, which avoids a division by zero.
    const float scale = Render::Instance()->GetScale();
    return pixels * kTextWorldScale / (scale > 0.0f ? scale : 1.0f);
}

float Clamp01(float v)
{
    return Clamp(v, 0.0f, 1.0f);
}

// Names written with either separator are the same file.
bool NameIs(const std::string& name, const char* file)
{
    size_t i = 0;
    for (; i < name.size() && file[i] != 0; ++i)
    {
        const char a = name[i] == '\\' ? '/' : name[i];
        const char b = file[i] == '\\' ? '/' : file[i];
        if (a != b)
        {
            return false;
        }
    }
    // Both strings must end together, so a name that is just the beginning of the other does not
    // match.
    return i == name.size() && file[i] == 0;
}

bool IsSquareFace(const std::string& name)
{
    return NameIs(name, "ui_square_alpha.png") || NameIs(name, "ui_square_alpha2.png") ||
           NameIs(name, "ui_square_alpha3.png") || NameIs(name, "ui_circle_alpha.png");
}

bool IsOutlineFace(const std::string& name)
{
    return NameIs(name, "ui_square_outline.png") || NameIs(name, "ui_square_outline_multi.png") ||
           NameIs(name, "ui_square_top.png");
}

// The picture of a menu item, which takes no box shape of its own.
bool IsItemPicture(const std::string& name)
{
    return IsSquareFace(name) || IsOutlineFace(name);
}

// The colour is taken by value, so the caller's colour stays as it was.
Vector4 Towards(Vector4 colour, float t, float value)
{
    FadeColorTowards(&colour, t, value);
    return colour;
}

Vector4 WithAlpha(Vector4 colour, float alpha)
{
    colour.w = alpha;
    return colour;
}

// Leaves alpha alone and does not clamp, so a channel may end up above 1.
Vector4 Raised(Vector4 colour, float amount)
{
    colour.x += amount;
    colour.y += amount;
    colour.z += amount;
    return colour;
}

Vector4 To255(const Vector4& colour)
{
    return VectorSet(colour.x * 255.0f, colour.y * 255.0f, colour.z * 255.0f, colour.w * 255.0f);
}

Vector4 CameraPosition()
{
    // Without a camera the origin stands in, so callers need no null check.
    return gUI->mCamera != nullptr ? gUI->mCamera->mPosition : Vector4{};
}

// Builds a square quad with the empty texture as its second picture. Callers that need another
// shape, texture window or second picture overwrite those fields before drawing.
ButtonQuad Quad(const Vector4& centre, float size, Texture* texture, const Vector4& colour)
{
    ButtonQuad quad;
    quad.mCentre = centre;
    quad.mWidth = quad.mHeight = size;
    quad.mTexture = texture;
    quad.mColour = colour;
    quad.mSecond = gUI->mEmptyTexture;
    return quad;
}

void FlipV(ButtonQuad& quad)
{
    const float v = quad.mV0;
    quad.mV0 = quad.mV1;
    quad.mV1 = v;
}

// Frame n of a 32-frame strip as the quad's u range.
void StripFrame(ButtonQuad& quad, int32_t frame)
{
    // Frame 0 covers 0 to 0.03125 and frame 31 covers 0.96875 to 1.
    quad.mU0 = static_cast<float>(frame) / kStripFrames;
    quad.mU1 = static_cast<float>(frame + 1) / kStripFrames;
}

int32_t StarFrame()
{
    // The clamp keeps frame + 1 at 32 or less, so the u range never runs past the end of the
    // strip.
    return ClampInt(gUI->mAnimFrame[0], 0, kStripFrames - 1);
}

void Draw(const ButtonQuad& quad)
{
    // Callers pass textures that may be null, such as a missing character picture, and rely on
    // this check to skip them.
    if (quad.mTexture != nullptr)
    {
        GetButtonCanvas()->DrawQuad(quad);
    }
}

// Taking the array by reference fixes its size at kTextBytes, so a shorter buffer does not compile
// here.
void Widen(char16_t (&wide)[kTextBytes], const char* text)
{
    WidenString(wide, text);
}

bool InTransition()
{
    // The page being left is set exactly while one page gives way to another; the fades in this
    // code all depend on that.
    return gUI->mPreviousPage != nullptr;
}
} // namespace

void UIButton::Render()
{
    if (gUI == nullptr || mOwner == nullptr)
    {
        return;
    }
    // A null texture means a text button and goes on; a texture that exists but is not valid yet
    // draws nothing at all.
    if (mTexture != nullptr && !mTexture->IsValid())
    {
        return; // no picture yet
    }
    // A button still waiting for its picture has a null texture and would otherwise be taken for
    // text and drawn by RenderText.
    if ((mAction == kActionComicLink && mTexture != nullptr && gUI->mLaunchTimer != 0.0f) ||
        (mLoadPending != 0 && mTexture == nullptr))
    {
        return;
    }
    // True means the button is finished, whether something was drawn or it was deliberately left
    // out.
    if (RenderInformationPicture())
    {
        return;
    }
    ButtonLook look;
    // False means the button is fully faded or hidden, so neither text nor picture is needed.
    if (!ComputeFades(look))
    {
        return;
    }
    if (mTexture == nullptr)
    {
        RenderText(look);
        return;
    }
    RenderPicture(look);
}

// Handles pages with mPlayers 3 that show a picture in place of their usual boxes. Returns true
// when normal drawing must not follow, and false when the button should go through the usual text
// or picture steps.
bool UIButton::RenderInformationPicture()
{
    const UIPage& page = *mOwner;
    const UIPage* shown = gUI->mCurrentPage;
    const bool leaving = &page == gUI->mPreviousPage && &page != shown;
    // While an information page with mode 4 comes in, the squares of the page being left are
    // dropped at once instead of fading under its pictures.
    if (leaving && NameIs(mName, "ui_square_alpha.png") && shown != nullptr && shown->mPlayers == 3 &&
        shown->mMode == 4)
    {
        return true;
    }
    if (page.mPlayers != 3)
    {
        return false;
    }
    const bool controls = page.mMode == 0 && page.mType == 2;
    const bool story = page.mMode == 4 && page.mWorld == 0 && page.mType == 3;
    const bool portraits = page.mMode == 4 && (page.mWorld == 1 || page.mWorld == 2);
    // Catches boxed buttons and the texts whose font is not 1. Of these just the plain square
    // draws the big picture; the rest return true and vanish. Texts in font 1 without a box fall
    // through and are drawn normally.
    if ((controls || story) && (mHasBox != 0 || (mTexture == nullptr && mFont != 1)))
    {
        if (NameIs(mName, "ui_square_alpha.png"))
        {
            const float progress = gUI->mTransitionProgress;
            // Going forward the picture fades in with the progress, going back it fades out. The
            // value is cubed below, so halfway through it has an alpha of 0.125.
            const float f = InTransition() ? (gUI->mForward != 0 ? progress : 1.0f - progress) : 1.0f;
            ButtonQuad quad = Quad(VectorSet(mPosition.x, mPosition.y - 5.0f, mPosition.z, 1.0f), 25.0f,
                                   controls ? gUI->mScene.mControllerPicture : gUI->mScene.mBackstoryPicture,
                                   WithAlpha(kWhite, Cube(f)));
            // The story picture is upright, so the 25 by 25 square becomes 16 by 32.
            if (story)
            {
                quad.mWidth = 16.0f;
                quad.mHeight = 32.0f;
            }
            Draw(quad);
        }
        return true;
    }
    if (portraits && NameIs(mName, "ui_square_alpha.png"))
    {
        // Heroes show slots 2, 1, 3, 0 for items 0 to 3; enemies the seven in
        // order. The square is its entry's box, which knows its entry by its
        // place among the page's entries (every entry here is selectable).
        static const int32_t kHeroSlots[4] = {2, 1, 3, 0};
        // The item index comes first; a negative one falls back to the button's slot on the page.
        const int32_t item = mItemIndex >= 0 ? mItemIndex : mSlot;
        int32_t type = -1;
        if (page.mWorld == 1 && item >= 0 && item < 4)
        {
            type = kHeroSlots[item];
        }
        else if (page.mWorld == 2 && item >= 0 && item < 7)
        {
            // Enemy types follow on from 6, so item 0 is type 6 and item 6 is type 12. An item out
            // of range leaves type at -1 and draws no picture.
            type = 6 + item;
        }
        GO_Character* character = type >= 0 ? gUI->mMenuCharacters[type] : nullptr;
        if (character != nullptr)
        {
            // Drawing also passes the button's highlight on to the character object, so this call
            // has an effect beyond the quad.
            character->mMenuHighlight = mHighlight;
            // The first trail texture is preferred once it is valid; until then the still picture
            // for the same type is used.
            Texture* picture = character->mTrailCount > 0 && character->mTrailTextures[0] != nullptr &&
                                       character->mTrailTextures[0]->IsValid()
                                   ? character->mTrailTextures[0]
                                   : gUI->mCharacterPictures[type];
            // Short characters are drawn lower: a height of 3 moves the picture down by 2.5, and a
            // height of 5.5 or more leaves it in place.
            const float lift = Clamp(5.5f - character->mHeight, 0.0f, 10.0f);
            // The lower bound of 0.2 keeps pictures without highlight faintly visible.
            Draw(Quad(VectorSet(mPosition.x, mPosition.y - lift, mPosition.z, 1.0f), 10.0f, picture,
                      WithAlpha(kWhite, Clamp(mHighlight, 0.2f, 1.0f))));
        }
        // Returned even when no character was found, so the plain square never shows on these
        // pages.
        return true;
    }
    if (page.mMode == 4 && page.mWorld >= 3 && mHasBox != 0)
    {
        if (NameIs(mName, "ui_square_alpha.png") && mItemIndex >= 0)
        {
            // World 3 takes a pickup icon by item index, with an index past the table giving no
            // strip; higher worlds share the star strip.
            Texture* strip = page.mWorld == 3 ? (mItemIndex < UIScene::kPickupIconCount
                                                     ? gUI->mScene.mPickupIcons[mItemIndex]
                                                     : nullptr)
                                              : gUI->mStarAnimTexture;
            if (strip != nullptr && strip->IsValid())
            {
                ButtonQuad quad = Quad(VectorSet(mPosition.x, mPosition.y - 1.0f, mPosition.z, 1.0f), 6.0f, strip,
                                       WithAlpha(kWhite, Clamp(mHighlight, 0.2f, 1.0f)));
                // Only a highlighted icon plays its animation; the others rest on frame 1.
                StripFrame(quad, mHighlight > 0.0f ? StarFrame() : 1);
                Draw(quad);
            }
        }
        // Picture boxes are finished here, while boxed texts return false and are still drawn as
        // text.
        return mTexture != nullptr;
    }
    return false;
}

// Fills the parts of the look that text and pictures share, and returns false when nothing of the
// button would be visible. It must run before the other steps, which read the drawn point and the
// fades.
bool UIButton::ComputeFades(ButtonLook& look)
{
    const UIPage& page = *mOwner;
    look.mLevelList = page.mType == 3;
    // The sine term runs from 0 to 0.2, so the pulse only brightens and never drops below 1. At
    // half highlight the range is 1.0 to 1.1.
    look.mHighlightScale = 1.0f + (0.1f * std::sin(5.0f * gUI->mClock) + 0.1f) * mHighlight;
    // Keeps the strongest pulse among the buttons handled so far; nothing here lowers it again.
    if (look.mHighlightScale > gUI->mScene.mButtonPulse)
    {
        gUI->mScene.mButtonPulse = look.mHighlightScale;
    }
    // A pulse of 1.2 becomes a size factor of 1.04.
    look.mSizeFactor = page.mType == 3 || page.mType == 4 ? 1.0f : 1.0f + 0.2f * (look.mHighlightScale - 1.0f);
    const UIButton* box = PageButton(mLink);
    if (mAction == kActionExtraText && box != nullptr)
    {
        if (box->mSelected != 0)
        {
            // The text of a selected box fades in with the box's wobble energy. A frame scale
            // times energy of 0.1 gives 0.5 after the factor 5, and so a fade of 1 - 0.125 =
            // 0.875.
            look.mTweenFade = 1.0f - Cube(1.0f - Clamp01(FrameScale() * box->mWobbleEnergy * 5.0f));
        }
        else if (mScreenAnchored != 0)
        {
            return false;
        }
        else
        {
            // Away from selection the text follows how far the box is pushed along z: nothing up
            // to 2.5, half at 3, full from 3.5.
            look.mTweenFade = Clamp(std::fabs(box->mWobble.z) - 2.5f, 0.0f, 1.0f);
        }
    }
    if (look.mTweenFade <= 0.0f)
    {
        return false;
    }
    look.mTransitionFade = InTransition() ? Clamp01(1.0f - 3.0f * gUI->mTransitionProgress) : 1.0f;
    // A bounce timer of 1 moves the button 3 units along z, or 0.6 on level lists.
    const float lift = mBounceTimer * 3.0f * (look.mLevelList ? 0.2f : 1.0f);
    look.mPoint = VectorSet(mPosition.x + mWobble.x, mPosition.y + mWobble.y, mPosition.z + mWobble.z + lift, 1.0f);
    return true;
}

// Picks one fade source in order of priority. A running backdrop pulse hides text without a box
// and fades boxed text by the square of what remains. In the first second of the clock, text
// without a box fades in after its delay. Otherwise the tween fade applies.
float UIButton::TextFade(const ButtonLook& look, float delay) const
{
    const float pulse = gUI->mBackdropPulse;
    if (pulse > 0.0f)
    {
        return mHasBox != 0 ? (1.0f - pulse) * (1.0f - pulse) : 0.0f;
    }
    if (gUI->mClock < 1.0f && mHasBox == 0)
    {
        // With a delay of 0.25 the text starts at clock 0.25 and is full at 0.5, so the different
        // delays make the kinds of text appear one after another.
        return Clamp((gUI->mClock - delay) * 4.0f, 0.0f, 1.0f);
    }
    return look.mTweenFade;
}

// Gives the left end of a line centred on the button. The scale must be the same factor the caller
// multiplies into the queued text size, or the line sits off centre.
Vector4 UIButton::CentredLinePoint(const ButtonLook& look, const char16_t* text, float scale) const
{
    // The same 5 % growth for a selected button as in RenderText, so the measured and drawn widths
    // agree.
    const float size = mSize * (mSelected != 0 ? 1.05f : 1.0f);
    const float width = TextPixelsToWorld(GetButtonCanvas()->MeasureText(text, mFont)) * scale * size;
    return VectorSet(look.mPoint.x - width * 0.5f, look.mPoint.y, look.mPoint.z, 1.0f);
}

void UIButton::RenderText(const ButtonLook& look)
{
    ButtonCanvas& canvas = *GetButtonCanvas();
    if (mHasBox != 0)
    {
        canvas.SetTextStyle(mSelected != 0 ? kSelectedBoxTextStyle : kBoxTextStyle, mFont);
    }
    else
    {
        canvas.SetTextStyle(mTextStyle, mFont);
    }
    const Vector4 camera = CameraPosition();
    // Dividing the size by the camera distance makes queued text shrink with depth as the quads
    // do: size 28 at distance 140 gives 0.2. A distance of 0 gives scale 0 rather than a division
    // by zero.
    const float depth = std::fabs(camera.z - (mPosition.z + mWobble.z));
    const float textScale = depth > 0.0f ? mSize * (mSelected != 0 ? 1.05f : 1.0f) / depth : 0.0f;
    const ButtonTextKind kind = ClassifyButtonText(mName.c_str());
    switch (kind)
    {
    case ButtonTextKind::kScoreWorld:
        // The world score is recognised as a kind of its own so that it is not drawn as plain
        // text.
        return;
    case ButtonTextKind::kScorePlayers:
    case ButtonTextKind::kScoreMode:
    case ButtonTextKind::kScoreLevel:
        RenderScoreText(look, static_cast<int32_t>(kind), textScale, TextFade(look, 0.25f));
        return;
    case ButtonTextKind::kStatus:
        RenderStatusText(look, textScale, TextFade(look, 0.2f));
        return;
    case ButtonTextKind::kAward:
        RenderAwardText(look, AwardLineFor(mName.c_str(), mStatus, mOwner->mType, mItemIndex, gUI->mMode), textScale,
                        TextFade(look, 0.2f));
        return;
    default:
        break;
    }
    char narrow[kTextBytes];
    // A nonzero counter value replaces the button's usual text with the counter's own string;
    // snprintf cuts it to fit the buffer.
    if (mTween.mCounterValue != 0.0f)
    {
        std::snprintf(narrow, sizeof(narrow), "%s", mTween.mCounterText.c_str());
    }
    else
    {
        KeyTextFor(*this, narrow, sizeof(narrow));
    }
    char16_t wide[kTextBytes];
    Widen(wide, narrow);
    RenderPlainText(look, wide, textScale, TextFade(look, 0.15f));
}

namespace
{
// World width of a text of that font and size: the level-end page draws its
// texts at 60 %.
float TextWorldWidth(const char16_t* text, int32_t font, float size)
{
    const float width = TextPixelsToWorld(GetButtonCanvas()->MeasureText(text, font)) * size;
    return gUI != nullptr && gUI->mShowLevelEnd == 1 ? width * 0.6f : width;
}
} // namespace

// Measures the raw name without selection growth or pulse, so the result stays steady while the
// drawn text grows and shrinks.
float UIButton::PlainTextWidth() const
{
    char16_t wide[kTextBytes];
    Widen(wide, mName.c_str());
    return TextWorldWidth(wide, mFont, mSize);
}

void UIButton::RenderPlainText(const ButtonLook& look, const char16_t* text, float textScale, float fade)
{
    ButtonCanvas& canvas = *GetButtonCanvas();
    // Measured with selection growth and pulse included, so centred and right-aligned text keeps
    // its anchor while it pulses.
    const float width =
        TextWorldWidth(text, mFont, mSize * (mSelected != 0 ? 1.05f : 1.0f) * look.mSizeFactor);
    // Text is queued from its left end. Alignment 2 moves it back by the full width, 1 and -1 by
    // half, and other values leave it starting at the point.
    const float shift = mAlignment == 2 ? width : (mAlignment == 1 || mAlignment == -1 ? width * 0.5f : 0.0f);
    // The height is nudged along with the pulse: at a size factor of 1.04, y grows by 0.24 %, so
    // 50 becomes 50.12.
    const Vector4 world = VectorSet(look.mPoint.x - shift, look.mPoint.y * (1.0f + 0.06f * (look.mSizeFactor - 1.0f)),
                                    look.mPoint.z, 1.0f);
    Vector4 colour = Raised(mCurrentColor, 0.5f * (look.mHighlightScale - 1.0f));
    colour.w = mCurrentColor.w * mOpacity * fade;
    const UIButton* box = PageButton(mLink);
    if (mOwner->mType == 4 && box != nullptr)
    {
        const float h = box->mHighlight;
        // On type 4 pages the text follows its box's highlight to the fourth power, so at half
        // highlight just 0.0625 of its alpha is left.
        colour.w *= h * h * h * h;
    }
    const Vector4 screen = canvas.Project(world);
    canvas.QueueText(screen.x, screen.y, text, textScale * look.mSizeFactor, To255(colour), 0);
}

// Draws either one centred line of words or two percentages, depending on whether the status line
// carries numbers.
void UIButton::RenderStatusText(const ButtonLook& look, float textScale, float fade)
{
    ButtonCanvas& canvas = *GetButtonCanvas();
    const ButtonStatusLine line =
        StatusLineFor(mStatus, mOwner->mType, gUI->mPlayers, gUI->mMode, mOwner->mSelectedSlot, mItemIndex);
    if (line.mNumbers == 0)
    {
        char16_t wide[kTextBytes];
        Widen(wide, line.mText);
        if (wide[0] == 0)
        {
            return;
        }
        Vector4 colour = Raised(line.mColour, 0.5f * (look.mHighlightScale - 1.0f));
        colour.w = line.mColour.w * fade;
        const Vector4 screen = canvas.Project(CentredLinePoint(look, wide, 0.7f));
        canvas.QueueText(screen.x, screen.y, wide, 0.7f * textScale, To255(colour), 0);
        return;
    }
    float alpha = 255.0f * fade;
    if (InTransition())
    {
        // During a transition the numbers belong to the arriving page alone, so two sets never
        // overlap. They come in with the cube of the progress.
        if (mOwner != gUI->mCurrentPage)
        {
            return;
        }
        alpha *= Cube(gUI->mTransitionProgress);
    }
    const Vector4 screen = canvas.Project(look.mPoint);
    char narrow[32];
    char16_t wide[32];
    // The cast cuts off the fraction, so 99.9 shows as 99%.
    std::snprintf(narrow, sizeof(narrow), "%d%%", static_cast<int32_t>(line.mFirst));
    WidenString(wide, narrow);
    // The two numbers sit at fixed pixel offsets either side of the point, so unlike the worded
    // line they are not centred by measuring. The colours are already in the 0 to 255 range the
    // text queue expects.
    canvas.QueueText(screen.x - 60.0f, screen.y, wide, 0.7f * textScale, VectorSet(0.0f, 200.0f, 0.0f, alpha), 0);
    std::snprintf(narrow, sizeof(narrow), "%d%%", static_cast<int32_t>(line.mSecond));
    WidenString(wide, narrow);
    canvas.QueueText(screen.x + 40.0f, screen.y, wide, 0.7f * textScale, VectorSet(255.0f, 255.0f, 100.0f, alpha), 0);
}

void UIButton::RenderAwardText(const ButtonLook& look, const char* text, float textScale, float fade)
{
    char16_t wide[kTextBytes];
    Widen(wide, text);
    if (wide[0] == 0)
    {
        return;
    }
    ButtonCanvas& canvas = *GetButtonCanvas();
    const Vector4 award = StatusColor(mStatus);
    Vector4 colour = Raised(mCurrentColor, 0.5f * (look.mHighlightScale - 1.0f));
    // Mixes 60 % of the status colour into the button's own colour. The alpha is the fade alone,
    // so the button's opacity and colour alpha have no effect on this line.
    colour.x += 0.6f * award.x;
    colour.y += 0.6f * award.y;
    colour.z += 0.6f * award.z;
    colour.w = fade;
    const Vector4 screen = canvas.Project(CentredLinePoint(look, wide, 0.7f));
    canvas.QueueText(screen.x, screen.y, wide, 0.7f * textScale, To255(colour), 0);
}

void UIButton::RenderScoreText(const ButtonLook& look, int32_t kind, float textScale, float fade)
{
    (void)look;
    char narrow[kTextBytes];
    ScoreTextFor(*this, static_cast<ButtonTextKind>(kind), narrow, sizeof(narrow));
    char16_t wide[kTextBytes];
    Widen(wide, narrow);
    // Set even when the text turns out empty. The caller worked out textScale from the earlier
    // size, so a change here counts from the next draw.
    mSize = mHomeSize = kScoreSize;
    if (wide[0] == 0)
    {
        return;
    }
    Vector4 colour;
    if (static_cast<ButtonTextKind>(kind) == ButtonTextKind::kScoreLevel)
    {
        // (230, 171, 122) raised by 51 a channel, each held to 255 when drawn.
        colour = VectorSet(230.0f + 51.0f, 171.0f + 51.0f, 122.0f + 51.0f, 255.0f * fade);
        // Without selection the level line is 5 % brighter but drops to 60 % alpha, 153 of 255.
        if (mSelected == 0)
        {
            colour = VectorSet(colour.x * 1.05f, colour.y * 1.05f, colour.z * 1.05f, 153.0f * fade);
        }
    }
    else
    {
        Vector4 grey = kScoreGrey;
        // Lines that lead somewhere but are not selected go from 0.9 to 1.5 a channel; lines
        // anchored to the screen keep the plain grey.
        if (mSelected == 0 && (mLink >= 0 || mAction >= 0) && mScreenAnchored == 0)
        {
            grey = Raised(grey, 0.6f);
        }
        grey.w = kScoreGrey.w * mOpacity * fade;
        colour = To255(grey);
    }
    ButtonCanvas& canvas = *GetButtonCanvas();
    canvas.SetTextStyle(mTextStyle, 1);
    // The text goes to fixed screen coordinates instead of a projected point, and the final 2
    // replaces the 0 used for text that starts at its point.
    canvas.QueueText(kScoreX, kScoreY, wide, 0.8f * textScale, colour, 2);
}

// Runs the picture steps in an order they depend on: colour and alpha first, then the changes by
// name and page, then the face texture, and last the quads that use them. The constants are
// cleared at the end on both paths.
void UIButton::RenderPicture(ButtonLook& look)
{
    ButtonCanvas& canvas = *GetButtonCanvas();
    // The light constant rises from 1.0 to 1.5 a channel with the highlight.
    canvas.SetPixelConstant(kLightRegister, VectorSet(1.0f + 0.5f * mHighlight, 1.0f + 0.5f * mHighlight,
                                                      1.0f + 0.5f * mHighlight, 1.0f));
    // The menu lights lean over a highlighted button.
    gUI->UploadSceneLights(mHighlight);
    RenderBackdrop(look);
    PictureColour(look);
    // False means the picture drew itself completely, so the face steps are skipped, but the
    // constant reset below still runs.
    if (FaceByName(look))
    {
        // Actions from 1000 up are drawn 2 % larger, except the comic chapter action.
        look.mSize = mSize * (mAction >= 1000 && mAction != kComicChapterAction ? 1.02f : 1.0f);
        PageColours(look);
        RenderLock(look);
        RenderAwards(look);
        // Settles the texture, its window and the final colour, so it must come before the
        // reflection and face. The lock is drawn earlier and therefore uses the colour's alpha
        // from before any icon fade.
        FaceTexture(look);
        RenderReflection(look);
        // A level list button with a second picture gets the image tint; the tint flag must not
        // stay on for later buttons.
        if (look.mLevelList && mImage != nullptr)
        {
            Vector4 tint = WithAlpha(gUI->mImageTint, 1.0f);
            FadeColorTowards(&tint, 0.95f, 1.0f);
            ScaleSaturation(&tint, 3.5f);
            canvas.SetPixelConstant(kTintRegister, tint);
            canvas.SetTint(1);
        }
        RenderBoxShape(look);
        RenderFace(look);
        RenderOverlays(look);
    }
    // Nothing set for this button reaches the next one.
    canvas.SetPixelConstant(kTintRegister, Vector4{});
    canvas.SetPixelConstant(kLightRegister, Vector4{});
    canvas.SetTint(0);
}

void UIButton::RenderBackdrop(const ButtonLook& look)
{
    const int32_t world = mBackdropWorld;
    // The drawn flag lets a world's backdrop through once until the flag is cleared, even if
    // several buttons name it. World 0 and out-of-range worlds have none.
    if (world <= 0 || world >= UI::kWorldCount || gUI->mWorlds[world] == nullptr || gUI->mWorldDrawn[world] != 0 ||
        mSelected == 0)
    {
        return;
    }
    // The backdrop slides against the button's offset from the view centre: a button 2 units to
    // one side shifts it by 26.
    mBackdropShift = (mOwner->mViewCentre.x - mPosition.x) * 13.0f;
    GetButtonCanvas()->DrawBackdrop(gUI->mWorlds[world], look.mPoint, mSize, mBackdropShift, Globals::gElapsedTime);
    gUI->mWorldDrawn[world] = 1;
}

void UIButton::PictureColour(ButtonLook& look)
{
    // While a tween is set, its drawn colour takes over from the button's current colour.
    look.mColour = mTween.mStartTime != 0.0f ? mDrawnColor : mCurrentColor;
    const UIButton* box = PageButton(mLink);
    if (box != nullptr && box->mAction >= 1000 && look.mLevelList)
    {
        // A level preview: the picture's middle, drifting as the camera nears.
        look.mColour = WithAlpha(kWhite, look.mColour.w);
        const float h = GetButtonCanvas()->WindowHeight();
        // In a window 720 high, u runs from about 0.178 to 0.822 and v from 0.03 to about 0.673,
        // before the drift.
        const float u0 = (1024.0f - h) / 2048.0f + 0.03f;
        // The value is 1 with the camera at z -140 or nearer and falls to 0 at z -340. It is
        // squared for the drift, so the motion starts slowly; at its most it shifts u by -0.007
        // and v by -0.004.
        const float c = Clamp01(1.0f - (-CameraPosition().z - 140.0f) * 0.005f);
        const float du = -0.007f * c * c;
        const float dv = -0.004f * c * c;
        look.mU0 = u0 + du;
        look.mU1 = 1.0f - u0 + du;
        look.mV0 = 0.03f + dv;
        look.mV1 = 1.0f - (1024.0f - h) / 1024.0f - 0.03f + dv;
    }
    else if (box != nullptr && mOwner->mType == 4)
    {
        look.mColour = WithAlpha(kWhite, look.mColour.w);
    }
    look.mAlpha = look.mColour.w * mOpacity * look.mTweenFade;
    // The first entry of this list stays fully opaque while a level is loaded, whatever its
    // opacity or tween says.
    if (look.mLevelList && mOwner->mPlayers == 0 && mItemIndex == 0 && !InTransition() && gLevel != nullptr &&
        gUI->mShowLevelEnd == 0)
    {
        look.mAlpha = 1.0f;
    }
}

// Applies what depends on the picture's name: the shadow under square faces, the item colour, the
// pale type 2 pages and the comic holder. Returns false for the comic holder, which is drawn here
// in full.
bool UIButton::FaceByName(ButtonLook& look)
{
    const float pulse = gUI->mBackdropPulse;
    if (IsSquareFace(mName))
    {
        float alpha = 0.4f * look.mAlpha * (1.0f - 0.2f * mWobble.y);
        if (pulse > 0.0f)
        {
            // Cubed here and squared below, so the shadow goes with the sixth power: a pulse of
            // 0.5 leaves 0.00625 alpha.
            const float p = Cube(1.0f - pulse);
            alpha = 0.4f * p * p;
        }
        // The y comes from the resting position, so the shadow stays put while the button bobs
        // above it, and it gets fainter as the wobble rises.
        Draw(Quad(VectorSet(look.mPoint.x, mPosition.y, look.mPoint.z, 1.0f), 1.05f * mSize * look.mSizeFactor,
                  gUI->mSquareShadowTexture, VectorSet(0.0f, 0.0f, 0.0f, alpha)));
    }
    if (NameIs(mName, "white.png") || NameIs(mName, "comic/ui_comic_button.png") ||
        NameIs(mName, "ui_square_alpha_inverse.png"))
    {
        const UIPage* parent = gUI->GetPage(mOwner->mParentId);
        const UIPage* shown = gUI->mCurrentPage;
        const Vector4 item = gUI->ItemColor(mOwner->mPlayers, shown != nullptr ? shown->mMode : -1,
                                            parent != nullptr ? parent->mSelectedSlot : 0);
        look.mColour = WithAlpha(Towards(item, 0.75f, 1.0f), 1.0f);
        // Widening the texture window makes the picture look smaller inside the same quad: a z
        // wobble of 5 adds 0.03 on each side. A negative wobble zooms in.
        if (mWobbleEnergy > 0.0f)
        {
            const float grow = 0.006f * mWobble.z;
            look.mU0 -= grow;
            look.mV0 -= grow;
            look.mU1 += grow;
            look.mV1 += grow;
        }
    }
    else if (mOwner->mType == 2 && !NameIs(mName, "ui_square_top.png"))
    {
        // Squeezes each channel from 0 to 1 into 0.8 to 1, so a hint of the colour remains: 0.5
        // becomes 0.9.
        look.mColour.x = 0.2f * look.mColour.x + 0.8f;
        look.mColour.y = 0.2f * look.mColour.y + 0.8f;
        look.mColour.z = 0.2f * look.mColour.z + 0.8f;
    }
    else if (NameIs(mName, "comic/ui_comic_outline.png"))
    {
        // The two halves of the holder part and fade as the camera moves sideways. At dx 10 they
        // shift by -9 in x, spread 2.2 up and down, and have alpha 0.7 * 0.8 = 0.56; from about dx
        // 33 they are invisible.
        const float dx = CameraPosition().x - mPosition.x;
        const float a = Clamp(-0.9f * dx, -20.0f, 20.0f);
        const float b = Clamp(0.22f * std::fabs(dx), -20.0f, 20.0f);
        const Vector4 colour = WithAlpha(kWhite, (1.0f - Clamp01(0.03f * std::fabs(dx))) * 0.8f);
        ButtonQuad top = Quad(VectorSet(mPosition.x + a + 3.0f, mPosition.y + b + 10.5f, mPosition.z, 1.0f), 48.0f,
                              gUI->mScene.mComicHolderTop, colour);
        top.mHeight = 6.72f;
        Draw(top);
        ButtonQuad bottom = top;
        bottom.mCentre = VectorSet(mPosition.x + a - 3.0f, mPosition.y - 9.9f - b, mPosition.z, 1.0f);
        bottom.mTexture = gUI->mScene.mComicHolderBottom;
        Draw(bottom);
        return false;
    }
    return true;
}

void UIButton::PageColours(ButtonLook& look)
{
    const UIPage& page = *mOwner;
    if (page.mPlayers == 3 && page.mMode >= 1 && page.mMode <= 3)
    {
        const float setting = page.mMode == 1 ? gSfxVolume : (page.mMode == 2 ? gMusicVolume : gDifficulty);
        look.mColour = mCurrentColor;
        // The setting is cut to a whole number, so at 7.6 items 0 to 7 keep their colour and items
        // from 8 on turn white at half alpha, like a level bar.
        if (mItemIndex > static_cast<int32_t>(setting))
        {
            look.mColour = kWhite;
            look.mAlpha = 0.5f;
        }
    }
    else if (page.mType == 0)
    {
        look.mColour = VectorSet(0.3f, 0.3f, 0.5f, look.mColour.w);
    }
    else if (page.mPlayers == 3 && page.mType == 1)
    {
        look.mColour = VectorSet(0.8f, 0.3f, 0.5f, look.mColour.w);
    }
}

// Draws the locked look for buttons that have an action but a status below open. The dimmer square
// always shows then; the padlock and its mirror image need the button to be selected.
void UIButton::RenderLock(const ButtonLook& look)
{
    if (mAction < 0 || mStatus >= kStatusOpen)
    {
        return;
    }
    const bool selected = mSelected != 0;
    Draw(Quad(look.mPoint, look.mSize * look.mSizeFactor, gUI->mLockedSquareTexture,
              WithAlpha(Towards(mCurrentColor, selected ? 0.24f : 0.36f, 1.0f), look.mAlpha)));
    if (!selected)
    {
        return;
    }
    // The padlock's corner offset differs on level lists, and it is scaled with the size factor so
    // the padlock keeps to its corner during the pulse.
    const Vector4 offset = look.mLevelList ? VectorSet(2.6f, -2.34f, 0.0f, 0.0f) : VectorSet(2.3f, -2.05f, 0.0f, 0.0f);
    // Blue swings between 0.7 and 1.3 with the time the page has been shown, which makes the
    // padlock pulse.
    const Vector4 tint = VectorSet(0.3f, 0.3f, 1.0f + 0.3f * std::sin(5.0f * mOwner->mTimeShown), look.mAlpha);
    ButtonQuad padlock = Quad(VectorSet(look.mPoint.x + offset.x * look.mSizeFactor,
                                        look.mPoint.y + offset.y * look.mSizeFactor, look.mPoint.z, 1.0f),
                              look.mSize * 0.25f, gUI->mLockedIconTexture, tint);
    padlock.mOrientation = mOrientation;
    // The padlock rattles by a random roll while the bounce timer runs and rests at roll 0 once
    // the timer is 0. The roll replaces the button's own.
    padlock.mOrientation.z = RandomRange(-0.2f * mBounceTimer, 0.2f * mBounceTimer);
    Draw(padlock);
    if (mOwner->mType < 3)
    {
        ButtonQuad mirror = padlock;
        FlipV(mirror);
        // Half the distance that RenderReflection uses: with no wobble and a resting y of 45 the
        // mirror lies 4.25 below, because the padlock is nearer the lower edge.
        mirror.mCentre.y -= 0.5f * (mWobble.y + 8.5f) * ((mPosition.y - 45.0f) * 1.1f + 1.0f);
        mirror.mColour = VectorSet(tint.x * 1.5f, tint.y * 1.5f, tint.z * 1.5f, 0.06f);
        Draw(mirror);
    }
}

void UIButton::RenderAwards(const ButtonLook& look)
{
    // Awards belong to completed entries of level lists; in mode 0 the first entry is left out.
    if (mOwner->mType != 3 || mStatus < kStatusCompleted || (mItemIndex == 0 && gUI->mMode == 0))
    {
        return;
    }
    const float alpha = mSelected != 0 ? 1.0f : 0.5f;
    ButtonQuad tick = Quad(VectorSet(look.mPoint.x + 2.7f, look.mPoint.y - 2.7f, look.mPoint.z, 1.0f),
                           look.mSize * 0.2f, gUI->mTickAnimTexture, WithAlpha(kWhite, alpha));
    StripFrame(tick, StarFrame());
    Draw(tick);
    // Copied from the tick, so both strips show the same frame; the star moves to the opposite
    // side and takes the status colour.
    ButtonQuad star = tick;
    star.mCentre.x = look.mPoint.x - 2.7f;
    star.mTexture = gUI->mStarAnimTexture;
    star.mColour = WithAlpha(StatusColor(mStatus), alpha);
    Draw(star);
}

// Chooses the texture the reflection and face will show. The cases run in sequence and later ones
// override earlier ones: own picture, mirrored icon, own icon, animated star or tick, and last the
// darkening of image buttons.
void UIButton::FaceTexture(ButtonLook& look)
{
    look.mFace = mTexture;
    if (mPictureKind == 2 && mItemIndex >= 0 && mItemIndex < 4)
    {
        static const int32_t kSlots[4] = {2, 1, 3, 0};
        const GO_Character* character = mIconCharacters[kSlots[mItemIndex]];
        // A missing character or a type outside the picture table leaves the button's own texture
        // untouched.
        Texture* picture = character != nullptr && character->mType >= 0 && character->mType < UI::kCharacterPictureCount
                               ? gUI->mCharacterPictures[character->mType]
                               : nullptr;
        if (picture != nullptr)
        {
            gGX.AliasTexture(mTexture, picture);
        }
    }
    // A twin without an icon of its own shows the icon of the button it
    // mirrors, which the page's icon render drew into the extra target of
    // the page type being left; a source without an icon draws nothing
    // there, and the twin keeps its own face. The target came out of a
    // render target upside down, as the icon faces below do.
    const UIButton* source = mIconKind < 1 ? MorphSourceButton() : nullptr;
    if (source != nullptr && source->mIconKind > 0 && source->mIconPartCount > 0)
    {
        Texture* mirrored = gUI->mScene.IconSlotTarget(gUI->mScene.IconSlot(nullptr, mMorphSource[2]));
        if (mirrored != nullptr)
        {
            look.mFace = mirrored;
            // The picture is turned over only when this component is 0; other values mark an icon
            // that is already the right way up.
            if (source->mPartCharacter[0].x == 0.0f)
            {
                std::swap(look.mV0, look.mV1);
            }
        }
        // White keeps the button's colour from tinting the icon, which carries its own colours.
        look.mColour = WithAlpha(kWhite, look.mColour.w);
    }
    // Decorations (action -2: mode icons, the level-end page's button glyphs,
    // ticks and stopwatch) are pictures from files, drawn the way up they
    // were painted; only the icon targets below come out of a render target
    // upside down.
    if (mIconParts[0] != nullptr || mIconTarget != nullptr || mIconTarget2 != nullptr)
    {
        Texture* icon = gUI->mScene.IconSlotTarget(gUI->mScene.IconSlot(this, -1));
        if (icon != nullptr)
        {
            look.mFace = icon;
        }
        look.mColour = WithAlpha(kWhite, look.mColour.w);
        if (mPartCharacter[0].x == 0.0f)
        {
            std::swap(look.mV0, look.mV1);
        }
        if (gUI->mBackdropPulse > 0.0f)
        {
            // During the backdrop pulse this replaces the alpha outright, so a pulse of 0.5 gives
            // 0.25 whatever the opacity was.
            const float p = 1.0f - gUI->mBackdropPulse;
            look.mAlpha = p * p;
        }
    }
    if (NameIs(mName, "ui_icon_star.png") || NameIs(mName, "ui_icon_tick.png"))
    {
        const bool star = NameIs(mName, "ui_icon_star.png");
        look.mFace = star ? gUI->mStarAnimTexture : gUI->mTickAnimTexture;
        if (star)
        {
            look.mColour = WithAlpha(StatusColor(mStatus), look.mColour.w);
        }
        look.mU0 = static_cast<float>(StarFrame()) / kStripFrames;
        look.mU1 = static_cast<float>(StarFrame() + 1) / kStripFrames;
    }
    if (mImageIds[0] >= 0 && (mSelected == 0 || mStatus < kStatusOpen))
    {
        // Locked entries turn black even when selected. Open ones get 0.2 and completed ones 0.4
        // while not selected; a selected open entry keeps its colour.
        const float grey = mStatus < kStatusOpen ? 0.0f : (mStatus >= kStatusCompleted ? 0.4f : 0.2f);
        look.mColour = VectorSet(grey, grey, grey, look.mColour.w);
    }
}

void UIButton::RenderReflection(const ButtonLook& look)
{
    if (mHasBox == 0)
    {
        return;
    }
    // The mirror image drops further as the button rises or wobbles up: with no wobble it is 8.5
    // below at a resting y of 45 and 17.85 below at 46.
    ButtonQuad quad = Quad(VectorSet(look.mPoint.x, look.mPoint.y - (mWobble.y + 8.5f) * ((mPosition.y - 45.0f) * 1.1f + 1.0f),
                                     look.mPoint.z, 1.0f),
                           look.mSize * look.mSizeFactor, look.mFace, WithAlpha(look.mColour, look.mAlpha));
    quad.mU0 = look.mU0;
    quad.mU1 = look.mU1;
    // The v ends are swapped to turn the image over; when the face itself is already flipped, this
    // turns it back.
    quad.mV0 = look.mV1;
    quad.mV1 = look.mV0;
    quad.mSecond = mImage != nullptr ? mImage
                                     : (mStatus < kStatusOpen ? gUI->mLockedSquareTexture : gUI->mEmptyTexture);
    quad.mAdded = kGlowColour * (gUI->mScene.mGlowLevel * (mSelected != 0 ? 0.6f : 1.2f));
    Draw(quad);
}

// Draws the coloured box behind pictures that are not box shapes themselves: a darker rim, the box
// and its mirror image. With a linked box, place, wobble and size come from that box, while
// colour, highlight and opacity stay this button's.
void UIButton::RenderBoxShape(const ButtonLook& look)
{
    if (mHasBox == 0 || IsItemPicture(mName))
    {
        return;
    }
    const UIButton* box = PageButton(mLink);
    const UIButton& shape = box != nullptr ? *box : *this;
    const Vector4 point = box != nullptr ? VectorSet(box->mPosition.x + box->mWobble.x, box->mPosition.y + box->mWobble.y,
                                                     box->mPosition.z + box->mWobble.z, 1.0f)
                                         : look.mPoint;
    const float size = (box != nullptr ? shape.mSize : look.mSize) * look.mSizeFactor;
    float alpha = mDrawnColor.w * mOpacity * look.mTweenFade;
    if (InTransition())
    {
        const float t = gUI->mTransitionProgress;
        const bool leaving = mOwner == gUI->mPreviousPage && mOwner != gUI->mCurrentPage;
        const float r = 1.0f - t;
        if (gUI->mForward != 0)
        {
            // Fades are steeper going forward: halfway, the leaving page is at 0.031 and the
            // arriving one at 0.0625. Going back they are at 0.0625 and 0.5. During a transition
            // these values replace the opacity.
            alpha = leaving ? r * r * r * r * r : t * t * t * t;
        }
        else
        {
            alpha = leaving ? r * r * r * r : t;
        }
    }
    const Vector4 blended = Towards(mCurrentColor, 0.3f, 1.0f) * mHighlight +
                            Towards(mCurrentColor, 0.4f, 1.0f) * (1.0f - mHighlight);
    Texture* texture = mCircular != 0 ? gUI->mCircleTexture : gUI->mSquareTexture;
    // Slightly larger and at 40 % brightness, so it shows as a dark edge around the box; its extra
    // transition fade removes it before the box.
    Draw(Quad(point, 1.02f * size, texture, WithAlpha(blended * 0.4f, alpha * look.mTransitionFade)));
    Draw(Quad(point, size, texture, WithAlpha(blended, alpha)));
    // Measured from the shape's own wobble and position, so the mirror image stays under the
    // linked box even when this button moves separately.
    ButtonQuad mirror = Quad(VectorSet(point.x, point.y - (shape.mWobble.y + 8.5f) * ((shape.mPosition.y - 45.0f) * 1.1f + 1.0f),
                                       point.z, 1.0f),
                             size, texture, WithAlpha(blended, alpha));
    FlipV(mirror);
    const bool strong = mSelected != 0 && mOwner->mType != 0;
    mirror.mAdded = kGlowColour * (gUI->mScene.mGlowLevel * (strong ? 4.0f : 2.0f));
    Draw(mirror);
}

void UIButton::RenderFace(const ButtonLook& look)
{
    Vector4 colour = look.mColour;
    const int32_t type = mOwner->mType;
    // Page types below 3 take the whole brightness pulse, type 3 none and higher types half, so
    // 1.2 becomes 1.1.
    const float scale = type < 3 ? look.mHighlightScale : (type > 3 ? 1.0f + 0.5f * (look.mHighlightScale - 1.0f) : 1.0f);
    colour.x *= scale;
    colour.y *= scale;
    colour.z *= scale;
    colour.w = look.mAlpha;
    ButtonQuad quad = Quad(look.mPoint, look.mSize * look.mSizeFactor, look.mFace, colour);
    quad.mU0 = look.mU0;
    quad.mV0 = look.mV0;
    quad.mU1 = look.mU1;
    quad.mV1 = look.mV1;
    quad.mOrientation = mOrientation;
    quad.mSecond = mImage != nullptr ? mImage : gUI->mEmptyTexture;
    const bool lit = mSelected != 0 && mHighlight > 0.0f;
    // This wins over the highlighted special cases below: on type 4 pages the face is always twice
    // as wide as high and ignores the size factor.
    if (type == 4)
    {
        quad.mWidth = look.mSize;
        quad.mHeight = look.mSize * 0.5f;
    }
    else if (lit && NameIs(mName, "ui_square_alpha_inverse.png"))
    {
        return; // its overlay stands in for it
    }
    else if (lit && NameIs(mName, "comic/ui_comic_button.png"))
    {
        // The texture window breathes by 0.015 on each side, so the picture zooms gently in and
        // out inside a quad held at 1.06 times the size.
        const float narrow = 0.015f * std::sin(5.0f * gUI->mClock);
        quad.mWidth = quad.mHeight = 1.06f * look.mSize;
        quad.mU0 += narrow;
        quad.mV0 += narrow;
        quad.mU1 -= narrow;
        quad.mV1 -= narrow;
    }
    Draw(quad);
}

void UIButton::RenderOverlays(const ButtonLook& look)
{
    // Unlocked image buttons are veiled until selected; locked ones are left out because
    // FaceTexture has already turned them black.
    if (mImageIds[0] >= 0 && mSelected == 0 && mStatus > kStatusLocked)
    {
        Draw(Quad(look.mPoint, look.mSize, gUI->mVeilTexture, WithAlpha(kWhite, 0.6f)));
    }
    if (NameIs(mName, "ui_square_alpha_inverse.png"))
    {
        if (mSelected != 0 && mHighlight > 0.0f)
        {
            const float narrow = 0.01f * std::sin(5.0f * gUI->mClock);
            ButtonQuad overlay = Quad(look.mPoint, look.mSize, gUI->mSquareInverseSelectedTexture,
                                      WithAlpha(look.mColour, 1.0f));
            overlay.mU0 += narrow;
            overlay.mV0 += narrow;
            overlay.mU1 -= narrow;
            overlay.mV1 -= narrow;
            Draw(overlay);
        }
        else if (mSelected == 0 && gUI->mLaunchTimer > 0.0f)
        {
            const float t = gUI->mLaunchTimer;
            // The veil over buttons that were not chosen is opaque at a timer of 1.5, still 0.875
            // at 0.75, and gone at 0.
            Draw(Quad(look.mPoint, look.mSize, gUI->mVeilTexture, WithAlpha(kWhite, 1.0f - Cube(1.0f - t / 1.5f))));
        }
    }
    const bool rootHighlight = mOwner->mType == 0 && NameIs(mName, "ui_square_alpha.png") && mHighlight > 0.0f;
    if (IsOutlineFace(mName) || rootHighlight)
    {
        // At full highlight the alpha pulses between 0.45 and 0.65 and the glow is 1.5 times the
        // button's size; without highlight the alpha is 0.
        const float alpha = (look.mHighlightScale - 1.0f + 0.45f) * look.mTransitionFade * mHighlight;
        Draw(Quad(look.mPoint, (mHighlight * 0.5f + 1.0f) * look.mSize, gUI->mScene.mSquareGlow,
                  WithAlpha(mCurrentColor, alpha)));
    }
}
