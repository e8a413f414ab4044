/*
 * Moves the parts of an animated menu icon by rewriting the per-part vectors of its button each
 * frame. AnimateIcon picks one motion by mIconKind; a motion usually sets the rest positions and
 * sizes first and then adds the moving values on top, so the order inside it matters. Many motions
 * ask StepIconCycle whether the icon moves this frame and keep their last angles when it does not.
 * Phases that must survive between frames live in spare components, such as z of mPartSpin or w of
 * mPartScale[0], which PlaceIconParts and SizeIconParts leave alone.
 */
#include "frontend/UIButton.h"

#include "frontend/UIPage.h"
#include "players/Tournament.h"
#include "workshop/WorkshopFilter.h"

#include <cmath>
#include <cstddef>

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
// Radians, about 17 degrees to either side.
constexpr float kPendulumAmplitude = 0.3f;
constexpr float kSwayRate = 0.05f; // sway phase per 1/60 s
// The animation number given to the menu characters while the button is not selected.
constexpr float kIdleAnimation = 6.0f;

// Slow start, slow end: 0..1 onto 0..1.
float EaseInOut(float b)
{
    // Two parabolas that meet at 0.5: an input of 0.25 gives 0.125 and 0.75 gives 0.875.
    if (b < 0.5f)
    {
        const float u = 2.0f * b;
        return u * u * 0.5f;
    }
    const float u = 2.0f * (1.0f - b);
    return 1.0f - u * u * 0.5f;
}

// Brings an angle or phase that ran one step past a whole turn back into 0..2 pi.
float WrapTurn(float a)
{
    // Corrects by one turn at most, so a caller's step must stay below a full turn. Exactly 2 pi
    // becomes 0.
    if (a >= kTwoPi)
    {
        return a - kTwoPi;
    }
    if (a < 0.0f)
    {
        return a + kTwoPi;
    }
    return a;
}

// The arrow of the character icons eases out of both ends of its swing.
float EaseSwing(float s)
{
    // Expects -1..1 and keeps the sign. An input of 0.5 gives 1 - 0.125 = 0.875 and -0.5 gives
    // -0.875, so the value leaves 0 quickly and lingers near both ends.
    if (s > 0.0f)
    {
        const float u = 1.0f - s;
        return 1.0f - u * u * u;
    }
    const float u = s + 1.0f;
    return u * u * u - 1.0f;
}

// Two half-turns with rests between them over a cycle of 2.
float FlipAngle(float cycleTime)
{
    // The quarter shift puts the rests around cycle times 0.5 and 1.5, where AnimateHourglass
    // stops. Each half-turn takes a third of a unit: the first runs from 1.75 over the wrap to
    // about 0.08, the second from 0.75 to about 1.08.
    float a = cycleTime + 0.25f;
    if (a > 2.0f)
    {
        a -= 2.0f;
    }
    if (a < 1.0f)
    {
        return std::fmin(std::fmax(3.0f * kPi * a, 0.0f), kPi);
    }
    // The clamp holds the angle at 2 pi until the cycle comes round; the first half then starts at
    // 0, which is the same orientation, so no jump shows.
    return std::fmin(std::fmax(3.0f * kPi * (a - 1.0f) + kPi, kPi), kTwoPi);
}

// The icons whose parts only sway (or bob) while the icon moves.
struct SwayingIcon
{
    int32_t mKind;
    float mSpeed;  // cycle speed and length; a length of 0 keeps the cycle
    float mLength; // the button has
    // At most 3, the length of the spot and size arrays that it indexes.
    int32_t mPlaced; // parts placed at their spots each frame
    float mSpots[3][2];
    int32_t mSized; // 1: the placed parts also take their size changes
    float mSizes[3];
    // An angle in radians when the part turns, a distance when mBob is set; hence the 10.0 of kind
    // 43 beside the 0.25 of others.
    float mAmplitudes[3]; // sway of parts 0..2; 0 none
    int32_t mShared;      // 1: the parts share the phase of part 0
    int32_t mBob;         // 1: the sway moves the part up and down instead of turning it
    float mRate;          // phase per 1/60 s
};

// One row per kind, found by its number, so the row order is free. A kind that has its own case in
// AnimateIcon never gets here.
constexpr SwayingIcon kSwayingIcons[] = {
    {19, 0.0f, 0.0f, 0, {}, 0, {}, {0.0f, 0.25f, 0.0f}, 0, 0, kSwayRate},
    {20, 0.0f, 0.0f, 0, {}, 0, {}, {1.5f, 0.3f, 0.0f}, 0, 0, kSwayRate},
    {48, 0.0f, 0.0f, 0, {}, 0, {}, {1.5f, 0.3f, 0.0f}, 0, 0, kSwayRate},
    {52, 0.0f, 0.0f, 0, {}, 0, {}, {1.5f, 0.3f, 0.0f}, 0, 0, kSwayRate},
    {35, 0.7f, 2.0f, 1, {{0.0f, 18.0f}}, 0, {}, {0.25f, 0.25f, 0.0f}, 0, 0, kSwayRate},
    {36, 0.0f, 0.0f, 2, {{-25.0f, 15.0f}, {25.0f, 15.0f}}, 1, {-0.2f, -0.2f}, {0.0f, 0.09f, 0.0f}, 0, 0, 0.5f},
    {37, 0.6f, 2.0f, 2, {{-8.0f, 18.0f}, {-8.0f, 18.0f}}, 0, {}, {0.25f, 0.25f, 0.0f}, 0, 0, kSwayRate},
    {38, 0.0f, 0.0f, 1, {{0.0f, 15.0f}}, 1, {0.2f}, {0.25f, 0.0f, 0.0f}, 0, 0, kSwayRate},
    {39, 0.0f, 0.0f, 2, {{0.0f, 15.0f}, {0.0f, 15.0f}}, 0, {}, {0.25f, 0.25f, 0.0f}, 1, 0, kSwayRate},
    {40, 0.0f, 0.0f, 1, {{0.0f, 18.0f}}, 0, {}, {0.25f, 0.0f, 0.0f}, 0, 0, kSwayRate},
    {41, 1.2f, 2.0f, 2, {{0.0f, 18.0f}, {0.0f, 18.0f}}, 1, {-0.2f, -0.2f}, {0.25f, 0.25f, 0.0f}, 0, 0, kSwayRate},
    {42, 1.2f, 2.0f, 2, {{0.0f, 18.0f}, {0.0f, 18.0f}}, 1, {-0.2f, -0.2f}, {0.25f, 0.25f, 0.0f}, 0, 0, kSwayRate},
    {43, 0.8f, 3.0f, 3, {{0.0f, 22.0f}, {0.0f, 22.0f}, {0.0f, 22.0f}}, 1, {0.2f, 0.3f, 0.2f}, {10.0f, 10.0f, 10.0f},
     1, 1, kSwayRate},
    {44, 0.7f, 3.0f, 3, {{0.0f, 20.0f}, {0.0f, 20.0f}, {0.0f, 20.0f}}, 0, {}, {0.25f, 0.25f, 0.25f}, 1, 0, kSwayRate},
    {46, 0.0f, 0.0f, 3, {{0.0f, 38.0f}, {0.0f, 38.0f}, {0.0f, 38.0f}}, 1, {0.2f, 0.2f, 0.2f}, {0.55f, 0.0f, 0.0f}, 0, 0,
     kSwayRate},
};

const SwayingIcon* FindSwayingIcon(int32_t kind)
{
    for (const SwayingIcon& icon : kSwayingIcons)
    {
        if (icon.mKind == kind)
        {
            return &icon;
        }
    }
    // AnimateIcon relies on this null to leave unlisted kinds still; AnimateSwayingIcon
    // dereferences the result without a test of its own.
    return nullptr;
}

// The tournament page's options by item: the lowest and highest value.
bool TournamentOptionAtLimit(int32_t item, bool lowest)
{
    // The limits are tested by equality, so a value outside the range does not count as being at
    // its limit. Other items, -1 included, have no limit here.
    switch (item)
    {
    case 1:
        return gTournament.mPlayerCount == (lowest ? 2 : 4);
    case 2:
        return gTournament.mGameCount == (lowest ? 3 : 9);
    case 4:
        return gTournament.mGameLength == (lowest ? 50.0f : 500.0f);
    default:
        return false;
    }
}
} // namespace

bool UIButton::StepIconCycle(float dt)
{
    const float h = mHighlight;
    // A morph other than 0 means a unit was begun and not finished, which keeps the cycle running
    // after the highlight has dropped to 0.5 or below.
    if (!(h > 0.5f || mIconMorph != 0.0f))
    {
        return false;
    }
    mIconPhase += mIconSpeed * dt;
    if (mIconPhase >= mIconFrames)
    {
        mIconPhase = 0.0f;
    }
    bool moving = false;
    // The highlight went away when the last frame was already past 0.98 of its unit: there is
    // nothing left to finish, so the icon stops without another move. The 0.99 is turned into 0
    // below.
    if (h <= 0.5f && std::fabs(mIconMorph) > 0.98f)
    {
        mIconMorph = 0.99f;
    }
    else if (h > 0.5f || mIconMorph != 0.99f)
    {
        moving = true;
        // The fraction of the cycle unit, in (0, 1] for a running cycle.
        float b = mIconPhase - std::floor(mIconPhase);
        // A phase that lands exactly on a whole number is the end of a unit, not its start: 2.0 in
        // a cycle of 3 gives 1. Only a phase of 0, as after the wrap, gives 0.
        if (b == 0.0f && mIconPhase > 0.0f)
        {
            b = 1.0f;
        }
        mIconMorph = b;
    }
    // Ends the unit: with the morph at 0 the first test fails on the next frame. The phase is
    // kept, so a later highlight carries on from there. This frame still returns true if it moved,
    // and the caller then sees a morph of 0.
    if (h <= 0.5f && std::fabs(mIconMorph) > 0.98f)
    {
        mIconMorph = 0.0f;
    }
    return moving;
}

float UIButton::IconStepSpeed(float base) const
{
    if (mSelected != 0)
    {
        // A selected icon runs faster while the wobble energy is low: with a base of 0.01, energy
        // 0 gives 0.05, energy 1 gives 0.04, and 4 or more gives 0.01.
        if (mWobbleEnergy < 4.0f)
        {
            return (4.0f - mWobbleEnergy) * base + base;
        }
        return base;
    }
    // Unselected, the speed stays close to the base until the highlight is nearly gone: a
    // highlight of 0.5 gives 0.9375 of it, and the floor of 0.7 takes over below about 0.26.
    const float rest = 1.0f - mHighlight;
    return std::fmax(0.7f * base, (1.0f - rest * rest * rest * rest) * base);
}

void UIButton::PlaceIconParts(int32_t first, int32_t last, float x, float y)
{
    // Both ends are included. Only x and y are written, so the alpha in z survives.
    for (int32_t i = first; i <= last; ++i)
    {
        mPartOffset[i].x = x;
        mPartOffset[i].y = y;
    }
}

void UIButton::SizeIconParts(int32_t first, int32_t last, float size)
{
    for (int32_t i = first; i <= last; ++i)
    {
        mPartScale[i].z = size;
    }
}

void UIButton::SwingPendulum(int32_t part, float base, float fs)
{
    Vector4& spin = mPartSpin[part];
    // An unhighlighted pendulum still swings until it is back at 0; only then does it rest.
    if (!(mHighlight > 0.0f || spin.x != 0.0f))
    {
        return;
    }
    spin.z = kPendulumAmplitude;
    // The step is largest in the middle and falls to 0.6 of that at the ends. With a speed of 0.05
    // it is 0.075 radians per 1/60 s at the centre and 0.045 at full swing.
    const float step = ((1.0f - std::fabs(spin.x) / kPendulumAmplitude) * 0.4f + 0.6f) * 1.5f * IconStepSpeed(base) * fs;
    if (mSelected == 0 && std::fabs(spin.x) <= step)
    {
        spin.x = 0.0f; // home, rather than swinging past it
        return;
    }
    if (spin.y > 0.5f)
    {
        spin.x += step;
        // The direction turns only after the limit is passed, so the angle can exceed the
        // amplitude by a part of one step.
        if (spin.x > kPendulumAmplitude)
        {
            spin.y = 0.0f;
        }
    }
    else
    {
        spin.x -= step;
        if (spin.x < -kPendulumAmplitude)
        {
            spin.y = 1.0f;
        }
    }
}

void UIButton::SwayPart(int32_t part, float amplitude, float rate, float fs)
{
    Vector4& spin = mPartSpin[part];
    spin.z = WrapTurn(spin.z + rate * fs);
    spin.x = std::sin(spin.z) * amplitude;
}

void UIButton::SetCharacterAnimation(float kindAnimation)
{
    const float animation = mSelected != 0 ? kindAnimation : kIdleAnimation;
    // Writes every entry, also those of parts that show no character.
    for (Vector4& character : mPartCharacter)
    {
        character.w = animation;
    }
}

void UIButton::AnimateIcon(float dt)
{
    // The time step counted in sixtieths of a second, for rates given per 1/60 s: a dt of 1/30
    // gives 2.
    const float fs = dt * 60.0f;
    switch (mIconKind)
    {
    case 1:
    case 2:
        AnimateJoysticks(fs);
        break;
    case 3:
    case 50:
        AnimateTurningIcon(dt);
        break;
    case 7:
    case 47:
        AnimateCharacterArrow(dt);
        break;
    case 9:
    case 18:
        AnimateJiggle(fs);
        break;
    case 14:
        AnimateUntouchables(dt);
        break;
    case 15:
        AnimateChoosy(dt);
        break;
    case 16:
        AnimateDejaVu(dt);
        break;
    case 17:
        AnimateHourglass(dt);
        break;
    case 21:
        mIconSpeed = 0.9f;
        mIconFrames = 2.0f;
        // Only the cycle advances here; no part is moved, and the result is not needed.
        StepIconCycle(dt);
        break;
    case 34:
        AnimateLeaderboard(dt);
        break;
    case 45:
        AnimateDrips(dt);
        break;
    case 49:
        AnimateOptionArrows();
        break;
    case 53:
        mPartSpin[0].z = WrapTurn(mPartSpin[0].z + 0.1f * fs);
        mPartSpin[0].x = std::sin(mPartSpin[0].z) * 0.2f;
        break;
    // Two parts turn in opposite directions at 3 radians per second, whether or not the button is
    // highlighted.
    case 54:
        mPartSpin[0].x = WrapTurn(mPartSpin[0].x + 0.05f * fs);
        mPartSpin[1].x = WrapTurn(mPartSpin[1].x - 0.05f * fs);
        break;
    default:
        if (FindSwayingIcon(mIconKind) != nullptr)
        {
            AnimateSwayingIcon(dt);
        }
        break;
    }
}

void UIButton::AnimateJoysticks(float fs)
{
    if (mIconKind == 1)
    {
        // Both parts share one spot and only part 1 swings over the still part 0.
        PlaceIconParts(0, 1, 0.0f, 24.0f);
        SwingPendulum(1, 0.01f, fs);
        return;
    }
    PlaceIconParts(0, 0, -20.0f, 10.0f);
    PlaceIconParts(1, 1, 20.0f, 30.0f);
    PlaceIconParts(2, 2, -20.0f, 10.0f);
    PlaceIconParts(3, 3, 20.0f, 30.0f);
    SizeIconParts(0, 3, -0.2f);
    // Parts 2 and 3 swing over the still parts 0 and 1. The different base speeds keep the two
    // from staying in step.
    SwingPendulum(2, 0.01f, fs);
    SwingPendulum(3, 0.012f, fs);
}

void UIButton::AnimateTurningIcon(float dt)
{
    mIconSpeed = 0.6f;
    mIconFrames = 3.0f;
    PlaceIconParts(0, 0, 0.0f, 15.0f);
    SizeIconParts(0, 0, -0.2f);
    if (StepIconCycle(dt))
    {
        // One full turn per cycle unit, about 1.7 s. When the cycle finishes after the highlight
        // has gone, the morph is already 0 here, so the part lands exactly at angle 0.
        mPartSpin[0].x = EaseInOut(mIconMorph) * kTwoPi;
    }
}

void UIButton::AnimateCharacterArrow(float dt)
{
    static constexpr float kFacings[4] = {-0.7f, -0.7f, 0.7f, 0.7f};
    mIconSpeed = 0.65f;
    mIconFrames = 4.0f;
    // The result is ignored because all that follows is computed from the phase; a stopped cycle
    // simply holds its pose.
    StepIconCycle(dt);
    for (int32_t i = 0; i < 4; ++i)
    {
        mPartCharacter[i].x = static_cast<float>(i + 1);
        mPartScale[i].x = 1.9f;
        mPartSpin[i].y = kFacings[i];
    }
    mPartCharacter[2].y = 1.0f; // the third character shows the second ring

    const float t = mIconPhase;
    const float omega = kTwoPi / 4.0f;
    // The alpha of parts 0 and 2 runs between 0.4 and 1, and the shift by 1, half a period, sets
    // them against each other. At t = 0.5 part 0 is at 0.4 and part 2 at 1.
    mPartOffset[0] = VectorSet(-50.0f, -20.0f, (EaseSwing(std::sin(2.0f * omega * t)) + 1.0f) * -0.3f, 0.0f);
    mPartOffset[2] = VectorSet(50.0f, -20.0f, (EaseSwing(std::sin(2.0f * omega * (t + 1.0f))) + 1.0f) * -0.3f, 0.0f);

    // The arrow between them points at whichever character is coming in.
    const float wave = std::sin(4.0f * omega * (t + 0.7f));
    // The arrow is turned for t in 0.75..1.75 and 2.75..3.75. Its alpha is minus the cube of the
    // wave, about -0.03 at those edges, so it flips while faded out.
    const bool turned = std::fabs(t - 1.25f) < 0.5f || std::fabs(t - 3.25f) < 0.5f;
    mPartOffset[1] = VectorSet(0.0f, turned ? -40.0f : 40.0f, -(Cube(wave) + 1.0f), 0.0f);
    mPartSpin[1].x = turned ? 3.14f : 0.0f;
    mPartScale[1].z = -0.4f;
    // Kind 47 shrinks the arrow to size 0 and replaces the fades of parts 0 and 2 with a constant,
    // so this must come after the values above.
    if (mIconKind == 47)
    {
        mPartScale[1].z = -1.0f;
        mPartOffset[0].z = 1.0f;
        mPartOffset[2].z = 1.0f;
    }
    SetCharacterAnimation(5.0f);
}

void UIButton::AnimateJiggle(float fs)
{
    // Kind 18's two parts move as kind 9's parts 1 and 2.
    const int32_t second = mIconKind == 9 ? 1 : 0;
    const int32_t third = second + 1;
    if (mIconKind == 9)
    {
        PlaceIconParts(0, 0, 0.0f, 15.0f);
        PlaceIconParts(1, 1, 0.0f, 0.0f);
        PlaceIconParts(2, 2, 0.0f, 35.0f);
    }
    else
    {
        PlaceIconParts(0, 0, 5.0f, 0.0f);
        PlaceIconParts(1, 1, -10.0f, 60.0f);
    }
    // Tested after the placing, so an unhighlighted icon still gets its spots and keeps its last
    // jiggle.
    if (!(mHighlight > 0.0f))
    {
        return;
    }
    // One phase drives all parts. The factors 8, 10 and 12 below are whole numbers, so each sine
    // continues without a jump when the phase wraps at 2 pi.
    const float p = WrapTurn(mPartSpin[0].z + IconStepSpeed(0.01f) * fs);
    mPartSpin[0].z = p;
    if (mIconKind == 9)
    {
        mPartScale[0].z = std::sin(8.0f * p) * 0.035f;
    }
    mPartScale[second].z = std::sin(10.0f * p + 1.0f) * 0.06f;
    mPartScale[third].z = std::sin(12.0f * p + 3.0f) * 0.1f + (mIconKind == 18 ? 0.3f : 0.0f);
    mPartMotion[second].x = std::sin(10.0f * p + 1.0f) * 0.56f;
    mPartMotion[second].y = std::cos(10.0f * p + 1.0f) * 0.64f;
    mPartMotion[third].x = std::sin(12.0f * p + 2.0f) * 0.96f;
    mPartMotion[third].y = std::cos(12.0f * p + 3.0f) * 0.9f;
}

void UIButton::AnimateUntouchables(float dt)
{
    mIconSpeed = 0.5f;
    mIconFrames = 2.0f;
    PlaceIconParts(0, 0, 0.0f, 15.0f);
    PlaceIconParts(2, 3, 0.0f, 15.0f);
    if (!StepIconCycle(dt))
    {
        return;
    }
    // The phase follows the eased morph, one turn per cycle unit. The added step is far below a
    // turn, so one subtraction is enough to bring it back into range.
    float p = EaseInOut(mIconMorph) * kTwoPi + IconStepSpeed(0.01f);
    if (p >= kTwoPi)
    {
        p -= kTwoPi;
    }
    mPartSpin[0].z = p;
    mPartScale[0].z = std::sin(3.0f * p) * 0.035f;
    mPartScale[2].z = std::sin(5.0f * p + 1.0f) * 0.07f;
    mPartScale[3].z = std::sin(6.0f * p + 3.0f) * 0.1f;
}

void UIButton::AnimateChoosy(float dt)
{
    PlaceIconParts(0, 0, -60.0f, 15.0f);
    PlaceIconParts(1, 1, 0.0f, 15.0f);
    PlaceIconParts(2, 2, 60.0f, 15.0f);
    // Resets the sizes each frame; the pulse below is added to them and would pile up otherwise.
    SizeIconParts(0, 3, -0.2f);

    // The marker walks over the three choices; an unselected icon walks on
    // to the next choice and rests at the first.
    float& phase = mPartScale[0].w;
    if (mSelected != 0 || phase != 0.0f)
    {
        const float before = phase;
        phase += 1.5f * dt;
        if (phase >= 3.0f)
        {
            phase -= 3.0f;
        }
        // Also catches the wrap: going from 2.99 to 0.01 changes the whole number from 2 to 0,
        // which counts as reaching the first choice.
        if (mSelected == 0 && std::floor(phase) != std::floor(before))
        {
            phase = 0.0f; // reached a choice, where the marker's pulse is 0
        }
    }
    int32_t k = static_cast<int32_t>(phase);
    k = k < 0 ? 0 : (k > 2 ? 2 : k);
    const float f = phase - static_cast<float>(k);
    // A pulse over each choice: 0 at its edges, 1 in the middle, and 0.875 at a fraction of 0.25.
    // It enlarges the choice from 0.8 to full size and is also the marker's alpha.
    const float g = 1.0f - Cube(1.0f - (0.5f - std::fabs(0.5f - f)) * 2.0f);
    mPartScale[k].z += 0.2f * g;
    mPartOffset[3] = VectorSet(mPartOffset[k].x, mPartOffset[k].y, -(1.0f - g), mPartOffset[3].w);
    mPartScale[3].z = mPartScale[k].z;
    if (mSelected == 0)
    {
        // Near a choice's edge the pulse would hide the marker. Its alpha becomes 1 - highlight
        // instead, so it fades back in at its resting place as the highlight goes.
        if (f < 0.05f || f > 0.95f)
        {
            mPartOffset[3].z = -mHighlight;
            mPartOffset[3].y = 15.0f;
        }
        if (g < 0.05f)
        {
            phase = 0.0f;
        }
    }
}

void UIButton::AnimateDejaVu(float dt)
{
    PlaceIconParts(0, 0, 0.0f, 15.0f);
    float& angle = mPartSpin[0].x;
    if (mSelected != 0)
    {
        // Selected, it turns backwards at 5 radians per second; otherwise it turns forwards and
        // slows as the highlight fades, to about 2 radians per second at a highlight of 0.1. At 0
        // the angle is left as it is.
        angle = WrapTurn(angle - 5.0f * dt);
    }
    else if (mHighlight > 0.0f)
    {
        const float rest = 1.0f - mHighlight;
        angle = WrapTurn(angle + (1.0f - rest * rest * rest * rest * rest) * 5.0f * dt);
    }
}

void UIButton::AnimateHourglass(float dt)
{
    mIconSpeed = 0.7f;
    mIconFrames = 2.0f;
    PlaceIconParts(0, 2, 45.0f, 20.0f);
    SizeIconParts(0, 2, -0.3f);
    // Parts 3 and 4 show characters 1 and 2. Their phase runs without regard to the highlight and
    // comes round every 8 s.
    for (int32_t i = 3; i <= 4; ++i)
    {
        mPartCharacter[i].x = static_cast<float>(i - 2);
        mPartScale[i].x = 1.9f;
        mPartSpin[i].y = 0.8f;
        float& characterPhase = mPartCharacter[i].z;
        characterPhase += 0.5f * dt;
        if (characterPhase >= 4.0f)
        {
            characterPhase -= 4.0f;
        }
    }
    PlaceIconParts(3, 3, -30.0f, 10.0f);

    // The glass rests upright or upside down once the highlight has gone.
    const float t = mIconPhase;
    // Both windows lie inside the rests of FlipAngle, so the glass never stops half turned. A
    // phase of 0 is outside them, so even an unhighlighted glass first runs on to about 0.4.
    const bool resting = mHighlight < 0.5f && (std::fabs(t - 0.5f) < 0.1f || std::fabs(t - 1.5f) < 0.1f);
    if (!resting)
    {
        mIconPhase += mIconSpeed * dt;
        if (mIconPhase >= mIconFrames)
        {
            mIconPhase = 0.0f;
        }
        const float angle = FlipAngle(mIconPhase);
        for (int32_t i = 0; i <= 2; ++i)
        {
            mPartSpin[i].x = angle;
        }
    }
    SetCharacterAnimation(2.0f);
}

void UIButton::AnimateSwayingIcon(float dt)
{
    const SwayingIcon& icon = *FindSwayingIcon(mIconKind);
    const float fs = dt * 60.0f;
    if (icon.mLength > 0.0f)
    {
        mIconSpeed = icon.mSpeed;
        mIconFrames = icon.mLength;
    }
    for (int32_t i = 0; i < icon.mPlaced; ++i)
    {
        PlaceIconParts(i, i, icon.mSpots[i][0], icon.mSpots[i][1]);
        if (icon.mSized != 0)
        {
            SizeIconParts(i, i, icon.mSizes[i]);
        }
    }
    if (mIconKind == 19)
    {
        mPartSpin[0].x = 0.0f; // the podium stands still under the swaying trophy
    }
    if (!StepIconCycle(dt))
    {
        return;
    }
    // The shared phase is advanced once here; doing it inside the loop would advance it once per
    // swaying part.
    if (icon.mShared != 0)
    {
        mPartSpin[0].z = WrapTurn(mPartSpin[0].z + icon.mRate * fs);
    }
    for (int32_t i = 0; i < 3; ++i)
    {
        // A part without sway keeps whatever angle it had.
        if (icon.mAmplitudes[i] == 0.0f)
        {
            continue;
        }
        if (icon.mShared == 0)
        {
            mPartSpin[i].z = WrapTurn(mPartSpin[i].z + icon.mRate * fs);
        }
        const float value = std::sin(mPartSpin[icon.mShared != 0 ? 0 : i].z) * icon.mAmplitudes[i];
        if (icon.mBob != 0)
        {
            mPartMotion[i].y = value;
        }
        else
        {
            mPartSpin[i].x = value;
        }
    }
    if (mIconKind == 46)
    {
        // A size change of -1 means size 0, which removes the part; it replaces the table's 0.2
        // set earlier in this frame.
        mPartScale[2].z = mPartSpin[0].x < 0.0f ? -1.0f : 0.0f; // the lever's light is on one side only
    }
}

int32_t UIButton::StepSequence(float rate, float dt)
{
    float& phase = mPartScale[0].w;
    phase += rate * dt * 60.0f;
    // Each of the three parts owns one whole turn of the phase. The sine is 0 at the borders, so
    // the pulse passes on without a jump. At a rate of 0.1 a part takes about 1 s and the round
    // about 3 s.
    if (phase > 3.0f * kTwoPi)
    {
        phase = 0.0f;
    }
    return phase < kTwoPi ? 0 : (phase < 2.0f * kTwoPi ? 1 : 2);
}

void UIButton::AnimateLeaderboard(float dt)
{
    // Speed and length are not set for this kind; the cycle uses those the button already has.
    if (!StepIconCycle(dt))
    {
        return;
    }
    const int32_t pulsing = StepSequence(0.075f, dt) + 1; // the list itself is part 0
    const float s = std::sin(mPartScale[0].w) * 0.1f;
    // The list pulses with every entry in turn, between its normal size and 1.2 times that.
    mPartScale[0].z = s + 0.1f;
    for (int32_t i = 1; i <= 3; ++i)
    {
        mPartScale[i].z = i == pulsing ? s : 0.0f;
    }
}

void UIButton::AnimateDrips(float dt)
{
    PlaceIconParts(0, 0, -50.0f, 20.0f);
    PlaceIconParts(1, 1, 0.0f, 20.0f);
    PlaceIconParts(2, 2, 50.0f, 20.0f);
    SizeIconParts(0, 2, -0.15f);
    if (!StepIconCycle(dt))
    {
        return;
    }
    const int32_t swelling = StepSequence(0.1f, dt);
    // Needs the phase StepSequence has just advanced. Around the rest size of 0.85 the part swings
    // between 0.73 and 0.97; the other two keep the size set above.
    mPartScale[swelling].z = std::sin(mPartScale[0].w) * 0.12f - 0.15f;
}

void UIButton::AnimateOptionArrows()
{
    mPartSpin[0].x = kPi;
    const bool tournamentPage = mOwner != nullptr && mOwner->mPlayers == 1 && mOwner->mMode == 1;
    if (mHighlight > 0.5f)
    {
        // Each options page takes the step direction of its own options.
        float& signal = tournamentPage ? gTournament.mSlideDirection : gWorkshopFilter.mSlide;
        // The signal is taken once and cleared, so one option step starts one nudge. Only the
        // highlighted button takes it; otherwise another arrow icon on the page could use it up.
        if (signal != 0.0f)
        {
            mNudge = signal;
            signal = 0.0f;
        }
    }
    // The sign picks the arrow: 0.5 moves part 0 by 5, -0.5 moves part 1 by -5, and the other goes
    // back to 0. A nudge of 0 leaves both at home.
    if (mNudge > 0.0f)
    {
        mPartMotion[0].y = 10.0f * mNudge;
        mPartMotion[1].y = 0.0f;
    }
    else
    {
        mPartMotion[1].y = 10.0f * mNudge;
        mPartMotion[0].y = 0.0f;
    }
    // Must follow the nudge, whose offsets it overrides. Those offsets are rewritten every frame,
    // so an arrow returns as soon as the option leaves its limit.
    if (tournamentPage)
    {
        // The arrow that would step past the option's limit leaves the icon.
        if (TournamentOptionAtLimit(mItemIndex, true))
        {
            mPartMotion[0].y = 1000.0f;
        }
        if (TournamentOptionAtLimit(mItemIndex, false))
        {
            mPartMotion[1].y = -1000.0f;
        }
    }
}
