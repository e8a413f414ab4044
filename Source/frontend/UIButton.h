#pragma once

#include "core/math/Vector4.h"

#include <cstdint>
#include <string>

class GO_Character;
class Texture;
class UIPage;
struct ButtonLook;

// A timed move, colour fade, counting number and pulse of a button; the
// level-end page fills one for its score lines. Times are seconds on the
// owner page's clock.
class ButtonTween
{
public:
    Vector4 mStartOffset = {}; // added to the home position at the start time
    Vector4 mStartColor = {};
    float mEndTime = 0.0f;
    float mStartTime = 0.0f; // 0: no tween
    float mColorBulge = 0.0f;
    float mPositionBulge = 0.0f;
    float mCounterValue = 0.0f; // 0: no counter running
    float mCounterEnd = 0.0f;
    float mCounterStep = 0.0f; // per 1/60 s
    float mCounterRestart = 0.0f;
    float mPulseAmount = 0.0f; // 0: no pulse
    float mPulseSize = 0.0f;
    float mPulseFrequency = 0.0f;
    float mPulseTime = 0.0f;
    std::string mCounterText; // the counter's last whole number
};

// One element of a menu page: a box, a picture or a text line. The page
// creates its buttons once and updates them every frame; the button works
// out its own look from its fields, its page and the front end's state.
class UIButton
{
public:
    static constexpr int32_t kIconPartCount = 5;
    static constexpr int32_t kIconCharacterCount = 4;

    // Once per frame for every button of the shown page (and of the page
    // being left): hover, nudge, textures, status, selection, highlight,
    // position, wobble, tween and icon, in that order.
    void Update(int32_t index, float dt);
    void UpdateMouseHover(int32_t index);
    // Draws the button for the current frame as its update left it, on the
    // button canvas.
    void Render();
    void UpdateWobble(float dt);
    void UpdateTween(float dt);

    // Moves the icon parts by the icon kind, once per frame at the end of
    // the button's update; kinds without a motion do nothing.
    void AnimateIcon(float dt);
    // The button of the page being left that this twin mirrors (its morph
    // source); null when it mirrors none.
    UIButton* MorphSourceButton() const;
    // Advances the icon cycle; true while the icon moves this frame. A
    // highlighted icon keeps cycling; without the highlight it finishes the
    // unit of the cycle it is in and stops.
    bool StepIconCycle(float dt);

    Vector4 mPosition = {};      // where it is drawn this frame; w the size given at creation
    Vector4 mHomePosition = {};  // where the page placed it
    Vector4 mAnchor = {};        // screen-anchored buttons: offset from the page's view centre
    Vector4 mOrientation = {};   // passed to every square it draws
    Vector4 mBaseColor = {};     // the colour given at creation; a tween fades toward it
    Vector4 mDrawnColor = {};    // the tween's colour; the base colour when no tween runs
    Vector4 mHighlightColor = {};
    Vector4 mNormalColor = {};
    Vector4 mCurrentColor = {};  // normal colour blended toward the highlight colour
    int32_t mSelected = 0;       // 1 while the button is its page's selection
    Texture* mTexture = nullptr; // box texture, or the level image of an image button
    Texture* mImage = nullptr;   // the picture drawn with the main texture
    // The animated icon. The scene's icon set-up places the parts; the
    // per-frame motion moves what it placed.
    Texture* mIconParts[kIconPartCount] = {}; // part pictures, drawn in index order
    Texture* mIconTarget = nullptr;           // morph target of composed icons and character rings
    Texture* mIconTarget2 = nullptr;          // second morph target
    int32_t mIconKind = 0;                    // 0 no icon
    int32_t mIconPartCount = 0;
    int32_t mIconRestart = 1; // the first morphs restart from the picture being morphed to
    // Per part: x, y position from the icon centre in pixels; z alpha - 1.
    Vector4 mPartOffset[kIconPartCount] = {};
    // Per part: animated x, y added to the position.
    Vector4 mPartMotion[kIconPartCount] = {};
    // Per part: x angle in radians; y pendulum direction or the character's
    // facing; z the part's phase (or pendulum amplitude).
    Vector4 mPartSpin[kIconPartCount] = {};
    // Per part: x framing scale of a character; z size - 1; w the phase of
    // the sequence kinds on part 0.
    Vector4 mPartScale[kIconPartCount] = {};
    // Per part: x > 0 shows a menu character (picked with the cycle); y the
    // second-ring switch; z the character phase; w the AnimId it plays.
    Vector4 mPartCharacter[kIconPartCount] = {};
    // Per part: x non-zero keeps the part out of plain drawing.
    Vector4 mPartHidden[kIconPartCount] = {};
    float mIconPhase = 0.0f;  // cycle time
    float mIconSpeed = 0.0f;  // cycle units per second
    float mIconFrames = 0.0f; // cycle length; 0 for an icon without morph
    float mIconMorph = 0.0f;  // bounce state: the fraction of the cycle unit, 0 at rest
    std::string mName;      // texture file of a picture button; the text of a text button
    std::string mImageName; // file of the second texture; "" none
    int32_t mFont = 0;
    Vector4 mTextStyle = {}; // the text style current when the text was added
    int32_t mAlignment = 0;  // 0 starts at x; 1 or -1 centred on x; 2 ends at x
    ButtonTween mTween;
    float mSize = 1.0f;
    float mHomeSize = 1.0f;
    UIPage* mOwner = nullptr;   // the page that holds the button
    int32_t mSlot = -1;         // order among the page's selectable buttons; -1 not selectable
    // A page id, 1000 + level index, -2 comic page, -3 text label, -1
    // nothing; option buttons carry their option id.
    int32_t mAction = -1;
    int32_t mLink = -1;         // index of the button this label belongs to; -1 none
    int32_t mMatch = -1;        // during a transition, the same-named twin on the other page
    int32_t mMatchExact = -1;   // 1 when both twins are comic links
    int32_t mBackdropWorld = 0; // world whose backdrop shows inside the selected button; 0 none
    float mBackdropShift = 0.0f;
    float mOpacity = 1.0f;      // multiplies every alpha of the button
    int32_t mScreenAnchored = 0;
    Vector4 mWobble = {};       // spring offset added to the drawn position
    float mWobbleEnergy = 0.0f; // spring drive; 0 at rest
    int32_t mStatus = 1;        // LevelStatus of what the button stands for
    int32_t mItemIndex = -1;    // position within its list; -1 none
    float mBounceTimer = 0.0f;  // counts down to 0; raises the drawn box
    int32_t mImageIds[4] = {-1, -1, -1, -1}; // mode, in-mode world, global world, level of the preview
    int32_t mPictureKind = 0;   // 1 laid over a box, 2 a menu character's picture
    int32_t mHasBox = 0;        // 1 for the buttons of a menu item
    float mHighlight = 0.0f;    // 0..1
    float mHighlightCurve = 0.0f;
    // Button index, page index and scene slot of the button on another page
    // whose icon is drawn into this one's face; -1 none.
    int32_t mMorphSource[3] = {-1, -1, -1};
    GO_Character* mIconCharacters[kIconCharacterCount] = {};
    int32_t mLoadPending = 0;   // 1: the texture is loaded by name on the first update
    int32_t mCircular = 0;
    float mNudge = 0.0f;        // signed timer set by option steps, decays to 0
    int32_t mScreenRect[4] = {}; // left, top, right, bottom in pixels
    int32_t mMouseOver = 0;

    // The width in world units of this text button's own text as it is drawn
    // unselected and at rest; layouts that set texts side by side use it.
    float PlainTextWidth() const;

private:
    static float Cube(float v) { return v * v * v; }

    // The steps of Render.
    bool RenderInformationPicture();
    bool ComputeFades(ButtonLook& look);
    void RenderText(const ButtonLook& look);
    void RenderPlainText(const ButtonLook& look, const char16_t* text, float textScale, float fade);
    void RenderStatusText(const ButtonLook& look, float textScale, float fade);
    void RenderAwardText(const ButtonLook& look, const char* text, float textScale, float fade);
    void RenderScoreText(const ButtonLook& look, int32_t kind, float textScale, float fade);
    void RenderPicture(ButtonLook& look);
    void RenderBackdrop(const ButtonLook& look);
    void PictureColour(ButtonLook& look);
    bool FaceByName(ButtonLook& look);
    void PageColours(ButtonLook& look);
    void RenderLock(const ButtonLook& look);
    void RenderAwards(const ButtonLook& look);
    void FaceTexture(ButtonLook& look);
    void RenderReflection(const ButtonLook& look);
    void RenderBoxShape(const ButtonLook& look);
    void RenderFace(const ButtonLook& look);
    void RenderOverlays(const ButtonLook& look);
    // The text fade of a line whose fade-in waits delay seconds.
    float TextFade(const ButtonLook& look, float delay) const;
    // The point of a centred line: x less half its width at that scale.
    Vector4 CentredLinePoint(const ButtonLook& look, const char16_t* text, float scale) const;

    // The steps of Update.
    void UpdateTextures();
    void UpdateSelection(int32_t index);
    void UpdateStatus();
    void UpdatePosition(int32_t index);
    void PlaceForLaunch(int32_t index);
    void PlaceInTransition(int32_t index, float t);
    void MatchTwin(int32_t index);
    void MorphTowardTwin(float t);
    void FeedMorphSource(float dt);
    // The button at index on the same page; null outside the page.
    UIButton* PageButton(int32_t index) const;

    // The step speed of the pendulums and jiggles; base is the layer's own
    // speed (0.01 unless a kind gives another).
    float IconStepSpeed(float base) const;
    // Parts first..last at one spot in the icon, or with one size change.
    void PlaceIconParts(int32_t first, int32_t last, float x, float y);
    void SizeIconParts(int32_t first, int32_t last, float size);
    void SwingPendulum(int32_t part, float base, float fs);
    void SwayPart(int32_t part, float amplitude, float rate, float fs);
    void SetCharacterAnimation(float kindAnimation);
    // The sequence kinds pulse three parts in turn, one sine arch each; the
    // phase lives in part 0's scale w. Returns the pulsing one (0..2).
    int32_t StepSequence(float rate, float dt);

    // The motions, by kind.
    void AnimateJoysticks(float fs);
    void AnimateTurningIcon(float dt);
    void AnimateCharacterArrow(float dt);
    void AnimateJiggle(float fs);
    void AnimateUntouchables(float dt);
    void AnimateChoosy(float dt);
    void AnimateDejaVu(float dt);
    void AnimateHourglass(float dt);
    void AnimateSwayingIcon(float dt);
    void AnimateLeaderboard(float dt);
    void AnimateDrips(float dt);
    void AnimateLever(float dt);
    void AnimateOptionArrows();
};
