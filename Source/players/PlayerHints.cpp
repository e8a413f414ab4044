// The tutorial hints of the first levels of worlds 0 to 5: texts with button
// pictures that fade in near their spot, pulse while shown and announce
// themselves with a sound.

#include "players/Player.h"
#include "players/PlayerHud.h"

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "world/UIState.h"
#include "players/Ruleset.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "render/TextManager.h"
#include "world/Level.h"

#include <cmath>

namespace
{
// Keeps a table of world-placed hints and draws those that belong to the current world and level.
// RenderHints first moves a pulse shared by all hints, then asks HintFade for the fade of each
// matching entry and draws its text, button pictures and second line with it. HintFade keeps each
// fade in mHintAlpha between frames and times its sounds by the pulse, so the pulse has to be
// stepped before it is called. Placement and drawing go through HudProject, HudText and HudQuad.
constexpr int32_t kSoundHintAppears = 970;
constexpr int32_t kSoundHintPulse = 971;
// Used when HintFade gets a null radius; RenderHints passes the table's own radius for each entry.
constexpr float kDefaultHintRadius = 18.0f;

// Button pictures by their place among the text manager's glyphs.
enum Glyph : int32_t
{
    // Has to be negative, because 0 is a real picture.
    kNoGlyph = -1,
    kGlyphA = 0,
    kGlyphB = 1,
    kGlyphX = 2,
    kGlyphY = 3,
    kGlyphUp = 4,
    kGlyphLeft = 5,
    kGlyphRight = 6,
    kGlyphDown = 9,
};

// A button picture placed by hand against its text. The runs of spaces in texts such as "HOLD
// to Push" leave room for it, so a change to a text or its alignment calls for a new dx.
struct HintIcon
{
    // The default marks an unused slot: an entry that lists one icon, or just {}, gets kNoGlyph in
    // the rest, and RenderHints skips those.
    int32_t glyph = kNoGlyph;
    float dx = 0.0f; // from the text's x, in units of the text scale
    float dy = 0.0f;
};

// Channels run from 0 to 255, as HudText takes them, unlike the 0 to 1 colours of HudQuad.
struct HintColour
{
    float r, g, b;
};

constexpr HintColour kHintWhite = {255.0f, 255.0f, 255.0f};
constexpr HintColour kYellow = {255.0f, 255.0f, 0.0f};
constexpr HintColour kPale = {255.0f, 255.0f, 128.0f};
constexpr HintColour kMint = {180.0f, 255.0f, 220.0f};

struct Hint
{
    int32_t world;
    int32_t level;
    // The hint's slot in mHintAlpha. Entries of one level need different values, or they would
    // overwrite each other's fade; other levels reuse the same numbers. Gaps do no harm, but an
    // index of kHintCount or more would keep the hint hidden.
    int32_t index;
    float x, y;
    float radius;
    const char16_t* text;
    int32_t align;
    HintColour colour;
    HintIcon icons[2];
    // A second line under the hint, sharing its fade; null for none.
    const char16_t* secondText;
    float secondX, secondY;
    HintColour secondColour;
};

const Hint kHints[] = {
    {0, 1, 0, 10.0f, 15.0f, 18.0f, u"to Jump", 0, kHintWhite, {{kGlyphA, -115.0f}}, nullptr, 0, 0, kHintWhite},
    {0, 1, 1, 34.0f, 17.0f, 10.0f, u"HOLD       to Shoot Magic", 1, kHintWhite, {{kGlyphB, -180.0f}},
     u"(Left Stick to Aim)", 34.0f, 13.5f, kPale},
    {0, 1, 3, 66.0f, 29.0f, 12.5f, u"To climb", 1, kHintWhite, {{kGlyphUp, -120.0f}, {kGlyphDown, 35.0f}}, nullptr, 0, 0,
     kHintWhite},
    {0, 1, 4, 149.0f, 58.0f, 18.0f, u"To swing", 1, kHintWhite, {{kGlyphLeft, -125.0f}, {kGlyphRight, 40.0f}}, nullptr, 0,
     0, kHintWhite},
    {0, 2, 0, 120.0f, 7.0f, 18.0f, u"Hold Right Trigger To See Level", 2, kHintWhite, {}, nullptr, 0, 0, kHintWhite},
    {0, 2, 1, 40.0f, 15.0f, 15.0f, u"Try Shooting", 1, kYellow, {}, nullptr, 0, 0, kHintWhite},
    {0, 2, 2, 40.0f, 12.5f, 15.0f, u"on each platform!", 1, kYellow, {}, nullptr, 0, 0, kHintWhite},
    {1, 1, 0, 25.0f, 44.0f, 10.0f, u"To swim", 1, kHintWhite, {{kGlyphLeft, -215.0f}, {kGlyphRight, 125.0f}}, nullptr, 0,
     0, kHintWhite},
    {1, 1, 1, 39.0f, 35.0f, 10.0f, u"To dive", 1, kHintWhite, {{kGlyphUp, -50.0f, -100.0f}, {kGlyphDown, -50.0f, 70.0f}},
     nullptr, 0, 0, kHintWhite},
    {1, 1, 2, 50.0f, 26.0f, 12.0f, u"Tap       to boost underwater", 1, kHintWhite, {{kGlyphA, -290.0f}}, nullptr, 0, 0,
     kHintWhite},
    {1, 1, 3, 115.0f, 37.0f, 22.0f, u"HOLD       to Push", 1, kHintWhite, {{kGlyphX, -90.0f, -30.0f}},
     u"and Pull Objects", 115.0f, 34.5f, kHintWhite},
    {1, 1, 5, 144.0f, 75.0f, 14.0f, u"Hold down Right Trigger to see level!", 0, kHintWhite, {}, nullptr, 0, 0, kHintWhite},
    {1, 1, 6, 190.0f, 4.0f, 30.0f, u"Tap       to boost up-stream", 0, kHintWhite, {{kGlyphA, 102.0f}}, nullptr, 0, 0,
     kHintWhite},
    {1, 2, 0, 26.0f, 37.0f, 16.0f, u"HOLD       to Shoot Water", 1, kHintWhite, {{kGlyphB, -195.0f}}, nullptr, 0, 0,
     kHintWhite},
    {1, 2, 1, 46.0f, 58.0f, 16.0f, u"Speed Boosts also", 1, kMint, {}, u"increase shooting speed", 46.0f, 55.5f,
     kMint},
    {1, 2, 3, 70.0f, 47.0f, 18.0f, u"Meats and cheeses can't swim", 1, kMint, {}, nullptr, 0, 0, kHintWhite},
    {1, 3, 0, 60.0f, 30.0f, 16.0f, u"HOLD       to Shoot Water Underwater!", 1, kHintWhite, {{kGlyphB, -395.0f}},
     nullptr, 0, 0, kHintWhite},
    {2, 1, 0, 23.0f, 6.5f, 18.0f, u"Press      to", 1, kHintWhite, {{kGlyphY, 5.0f}}, u"Change Character", 23.0f, 4.0f,
     kHintWhite},
    {2, 2, 3, 102.0f, 17.0f, 18.0f, u"To swing", 1, kHintWhite, {{kGlyphLeft, -125.0f}, {kGlyphRight, 40.0f}}, nullptr, 0,
     0, kHintWhite},
    {2, 4, 0, 105.0f, 47.0f, 18.0f, u"Press      to", 1, kHintWhite, {{kGlyphX, 5.0f}}, u"Flip Switch", 105.0f, 44.5f,
     kHintWhite},
    {2, 6, 0, 240.0f, 101.5f, 18.0f, u"Stand on metal", 1, kYellow, {}, nullptr, 0, 0, kHintWhite},
    {2, 6, 1, 240.0f, 99.0f, 18.0f, u"to blast through wood", 1, kYellow, {}, nullptr, 0, 0, kHintWhite},
    {3, 1, 1, 12.0f, 35.0f, 20.0f, u"To climb up", 1, kHintWhite, {{kGlyphLeft, -100.0f, -105.0f}, {kGlyphUp, 40.0f, -105.0f}},
     nullptr, 0, 0, kHintWhite},
    {3, 1, 2, 62.0f, 27.0f, 25.0f, u"HOLD       to Shoot Fireballs", 1, kHintWhite, {{kGlyphB, -250.0f}},
     u"(Left Stick to Aim)", 58.0f, 24.5f, kPale},
    {3, 1, 4, 68.0f, 3.0f, 18.0f, u"Ice Melts", 1, {200.0f, 240.0f, 255.0f}, {}, nullptr, 0, 0, kHintWhite},
    {3, 1, 5, 83.0f, 3.0f, 18.0f, u"Wood Burns", 1, {255.0f, 200.0f, 110.0f}, {}, nullptr, 0, 0, kHintWhite},
    {4, 1, 0, 20.0f, 5.5f, 25.0f, u"Press      to", 1, kHintWhite, {{kGlyphY, 5.0f}}, u"Swap between characters", 20.0f,
     3.0f, kHintWhite},
    {5, 1, 0, 20.0f, 17.0f, 18.0f, u"HOLD       for levitator", 1, kHintWhite, {{kGlyphB, -165.0f}},
     u"(use leftstick to guide it)", 20.0f, 14.5f, kPale},
};
} // namespace

// Steps the stored fade of one hint towards shown or hidden, plays its sounds and returns the new
// value. Call it once per hint and frame, since a second call would step the fade twice.
float Player::HintFade(Vector4 position, int32_t index, const float* radius)
{
    if (index < 0 || index >= kHintCount)
    {
        return 0.0f;
    }
    // Five per second, so a full fade takes 0.2 s at any frame rate.
    const float step = Globals::gElapsedTime * 5.0f;
    const float r = radius != nullptr ? *radius : kDefaultHintRadius;
    const float old = mHintAlpha[index];
    float fade = 0.0f;
    if (mCharacter != nullptr)
    {
        const float d = Vector3LengthScalar(position - mCharacter->mCentre);
        // Only a value of 1 counts as in range, which needs r - d of about 1.01. With a radius of
        // 18 the hint starts to rise within about 17 units.
        const float near = Clamp((r - d) * 0.99f, 0.0f, 1.0f);
        fade = Clamp(near >= 1.0f ? old + step : old - step, 0.0f, 1.0f);
        // No hint in the first 1.5 s of a level; zooming out hides them.
        const float clock = gLevel != nullptr ? gLevel->mClock : 0.0f;
        // The reduced value is stored and becomes the next frame's start, so the cut applies anew
        // each frame. At 60 frames per second step is 0.083: at a clock of 2.0 the cut of 0.5
        // still leaves 0, and the hint can rise only from about 2.42 on. The zoom timer below acts
        // the same way.
        fade = Clamp(fade - Clamp(2.5f - clock, 0.0f, 1.0f), 0.0f, 1.0f);
        fade = Clamp(fade - mZoomTimer, 0.0f, 1.0f);
        // Hides the hint at once instead of fading it. If it comes back, it starts from 0 and
        // announces itself again.
        if (mCharacter->GetHealth() <= 0.0f || (gRuleset != nullptr && gRuleset->mEndCountdown > 0.0f))
        {
            fade = 0.0f;
        }
    }
    mHintAlpha[index] = fade;
    // A start from exactly 0 marks a new appearance. The early return keeps the pulse sound out of
    // that frame. The volume is shared, so one new hint makes the pulses of all hints loud again.
    if (old == 0.0f && fade > 0.0f)
    {
        mHintSoundVolume = 0.35f;
        if (gSoundManager != nullptr)
        {
            gSoundManager->Play(kSoundHintAppears, 1.0f, nullptr, nullptr);
        }
        return fade;
    }
    // True only in the frame where the pulse rises through 0.7. Its low point is about 0.635, so
    // at full strength that happens once per cycle.
    if (fade > 0.1f && mHintPulse > 0.7f && mHintPulsePrev <= 0.7f)
    {
        if (gSoundManager != nullptr)
        {
            gSoundManager->Play(kSoundHintPulse, mHintSoundVolume, &position, nullptr);
        }
        // Repeats grow quieter: from 0.35 the volume reaches its floor of 0.15 after seven pulses.
        mHintSoundVolume = Clamp(mHintSoundVolume - 0.03f, 0.15f, 0.35f);
    }
    return fade;
}

void Player::RenderHints(float resultFade)
{
    mHintPulseRate = 0.15f;
    // The pulse moves on even during a pause, but the fades stand still, because the return below
    // comes before HintFade. A hint that was visible at the pause therefore comes back without its
    // appearance sound.
    mHintPulsePhase += FrameScale() * 0.15f;
    mHintPulsePrev = mHintPulse;
    // The sum swings between 0.635 and 1.135 and is cut at 1, so a hint holds full strength for
    // part of each cycle.
    mHintPulse = Clamp(0.885f + 0.25f * std::sin(mHintPulsePhase), 0.0f, 1.0f);
    if ((gRuleset != nullptr && gRuleset->mPauseState != 0) || mInputBlock != 0.0f || gUIState == nullptr)
    {
        return;
    }
    mHintPulse *= resultFade;
    // With resultFade at 1 the scale runs from about 0.695 to 0.75 and the pictures from 69.5 to
    // 75 pixels.
    const float textScale = 0.6f + 0.15f * mHintPulse;
    const float iconSize = 100.0f * textScale;
    Camera* camera = gShaderPipe != nullptr ? gShaderPipe->GetCamera() : nullptr;
    for (const Hint& hint : kHints)
    {
        if (hint.world != gUIState->mWorldId || hint.level != gUIState->mLevel)
        {
            continue;
        }
        // Called before the camera test, so fades and sounds keep going even when nothing can be
        // drawn.
        const float fade = HintFade(VectorSet(hint.x, hint.y, 0.0f, 0.0f), hint.index, &hint.radius);
        if (fade <= 0.0f || camera == nullptr)
        {
            continue;
        }
        const float alpha = 255.0f * mHintPulse * fade;
        const Vector4 at = HudProject(*camera, VectorSet(hint.x, hint.y, 0.0f, 1.0f));
        HudText(at.x, at.y, hint.text, textScale, hint.colour.r, hint.colour.g, hint.colour.b, alpha, hint.align);
        for (const HintIcon& icon : hint.icons)
        {
            if (icon.glyph == kNoGlyph || gTextManager == nullptr)
            {
                continue;
            }
            // Offsets follow the text scale, so a picture stays in its gap while the text pulses:
            // a dx of -180 at scale 0.75 puts its left edge 135 pixels left of the text's x.
            HudQuad(at.x + icon.dx * textScale, at.y + icon.dy * textScale - 0.25f * iconSize, iconSize, iconSize,
                    gTextManager->mButtonTextures[icon.glyph], VectorSet(1.0f, 1.0f, 1.0f, mHintPulse * fade));
        }
        if (hint.secondText != nullptr)
        {
            const Vector4 second = HudProject(*camera, VectorSet(hint.secondX, hint.secondY, 0.0f, 1.0f));
            HudText(second.x, second.y, hint.secondText, textScale, hint.secondColour.r, hint.secondColour.g,
                    hint.secondColour.b, alpha, hint.align);
        }
    }
}
