#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

class GO_Character;
class Texture;
class UIPage;

// One element of a menu page: a box, a picture or a text line. The page
// creates its buttons once and updates them every frame; the button works
// out its own look from its fields, its page and the front end's state.
class UIButton
{
public:
    static constexpr int32_t kIconPartCount = 5;
    static constexpr int32_t kIconCharacterCount = 4;

    // Moves the icon parts by the icon kind, once per frame at the end of
    // the button's update; kinds without a motion do nothing.
    void AnimateIcon(float dt);
    // Advances the icon cycle; true while the icon moves this frame. A
    // highlighted icon keeps cycling; without the highlight it finishes the
    // unit of the cycle it is in and stops.
    bool StepIconCycle(float dt);

    int32_t mSelected = 0;       // 1 while the button is its page's selection
    float mHighlight = 0.0f;     // 0..1
    float mWobbleEnergy = 0.0f;  // spring drive of the wobble; 0 at rest
    float mNudge = 0.0f;         // signed timer set by option steps, decays to 0
    int32_t mItemIndex = -1;     // position within its list; -1 none
    UIPage* mOwner = nullptr;    // the page that holds the button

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
    GO_Character* mIconCharacters[kIconCharacterCount] = {};

private:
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
