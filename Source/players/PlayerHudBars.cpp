// The HUD's bars under characters and breakable objects, the win tally that
// drains them into the score, and the lever links.

#include "players/Player.h"
#include "players/PlayerHud.h"

#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/draw/DebugOutput.h"
#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "world/UIState.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"

#include <cmath>

namespace
{
// DrawLeverLinks starts its links at objects of this device type and skips the same type as a
// target.
constexpr int32_t kDeviceLever = 6;

// How one bar is drawn this frame: its size factor, its alpha factor, what
// it gains in all four colour components (flash or power pulse) and in the
// first three (the win tally), and its frame's extra alpha factor.
struct BarLook
{
    // The defaults are neutral, so a look that nothing has touched draws the bar at its plain size
    // and colour.
    float size = 1.0f;
    float alpha = 1.0f;
    float gain = 0.0f;
    float tallyGain = 0.0f;
    float frameAlpha = 1.0f;
};

// The tally scale of a bar while the win timer (shifted for the magic bar)
// runs, and its size, alpha and colour factors.
void ApplyTally(BarLook& look, float w)
{
    // The scale swells first and then collapses: w of 0 gives 1, 0.35 gives the peak of 1.35,
    // 0.525 is back at 1, and from 1.025 on it is 0. A negative w also gives 1, which is how the
    // magic bar can start later with a shifted timer.
    const float s = Clamp(1.0f + Clamp(w, 0.0f, 0.35f) - Clamp(2.0f * (w - 0.35f), 0.0f, 2.0f), 0.0f, 2.0f);
    // Below 1 the size is squared and the alpha falls with the sixth power, so at s = 0.5 the bar
    // has a quarter of its size but under 2 percent of its alpha. The size is multiplied onto what
    // the flash already set, while alpha and tallyGain are overwritten.
    look.size *= s < 1.0f ? s * s : s;
    look.alpha = s < 1.0f ? std::pow(s, 6.0f) : s;
    look.tallyGain = 1.3f * Clamp(s - 1.0f, 0.0f, 1.0f);
}

// Alpha takes the flash or pulse gain but not the tally gain, so the tally can brighten a bar
// without working against its own fade. The sums are not clamped here.
Vector4 Gained(const Vector4& colour, const BarLook& look)
{
    const float g = look.gain;
    const float t = look.tallyGain;
    return VectorSet(colour.x + g + t, colour.y + g + t, colour.z + g + t, colour.w + g);
}

// Lowers a flash by its per-frame decay and returns what is left.
float DecayFlash(float& flash, float frameScale)
{
    // The decay is written back to the caller's field, so one call per frame is assumed. At a
    // frame scale of 1 a full flash is gone after 40 calls.
    if (flash > 0.0f)
    {
        flash = Clamp(flash - 0.025f * frameScale, 0.0f, 1.0f);
    }
    return flash;
}

struct BarPlace
{
    Vector4 p; // the projected point under the character
    float d;   // the distance factor D
};

// Here m is the magic as a fraction of 100 and may exceed 1, and q is an extra alpha factor for
// dimmed heroes. The layers are drawn back to front: fill, end piece, surplus, frame, highlight.
void DrawMagicBar(Texture* const* textures, const BarPlace& at, float m, float q, const BarLook& look)
{
    const float W = 80.0f * at.d * look.size;
    const float H = 18.0f * at.d * look.size;
    const float left = at.p.x - W * 0.5f;
    const float top = at.p.y + 9.0f * at.d;
    // The visible fill lies between 0.2 and 0.8 of the quad's width, so m = 0.5 gives u = 0.5 and
    // m = 1 gives 0.8. The same u cuts the quad and its texture range, which keeps the picture
    // from being squeezed.
    const float u = Clamp(0.2f + 0.6f * m, 0.0f, 1.0f);
    const Vector4 fill = Gained(VectorSet(0.0f, 0.6f, 0.9f, q * look.alpha), look);
    HudQuad(left, top, W * u, H, textures[kHudBarFill], fill, 0.0f, 0.0f, u, 1.0f);
    if (m > 0.05f && m <= 1.0f)
    {
        const float side = 8.0f * at.d * look.size;
        // The x position is the fill's right edge, left + W * u, rewritten around the centre and
        // moved back by 6 scaled units so that the end piece sits over the edge.
        HudQuad(at.p.x + (m - 0.5f) * W * 0.6f - 6.0f * at.d, top + 4.5f * at.d, side, side, textures[kHudBarEnd],
                fill);
    }
    if (m > 1.0f)
    {
        // Magic above 1 gets a second layer over the full one, from 0.2 of the width at m = 1 to
        // 0.5 at m = 2. It reaches its limit far above that.
        const float u2 = Clamp(0.2f + 0.3f * (m - 1.0f), 0.0f, 1.0f);
        HudQuad(left, top, W * u2, H, textures[kHudBarFill], Gained(VectorSet(0.2f, 0.9f, 1.0f, 1.0f), look), 0.0f,
                0.0f, u2, 1.0f);
    }
    const Vector4 frame = m > 1.0f ? VectorSet(0.2f, 0.9f, 1.0f, 1.0f)
                                   : VectorSet(0.1f, 0.2f, 0.6f, q * look.alpha * look.frameAlpha);
    HudQuad(left, top, W, H, textures[kHudBarFrame], Gained(frame, look));
    HudQuad(left, top, W, H, textures[kHudBarHighlight], Gained(VectorSet(1.0f, 1.0f, 1.0f, 1.0f), look));
}

// Red below 30, gold below 50, else green of the given strength.
Vector4 HealthColour(float h, float green, float alpha)
{
    // The tests are strict, so exactly 0.3 is already gold and exactly 0.5 is green. Character
    // bars pass a green of 0.7 and object bars 1.0.
    if (h < 0.3f)
    {
        return VectorSet(1.0f, 0.0f, 0.0f, alpha);
    }
    if (h < 0.5f)
    {
        return VectorSet(0.95f, 0.85f, 0.2f, alpha);
    }
    return VectorSet(0.0f, green, 0.0f, alpha);
}

// This follows DrawMagicBar's layers, but takes tallySize as well: the tally's share of the size
// without the flash, so that a hit makes the bar grow without shifting it.
void DrawHealthBar(Texture* const* textures, const BarPlace& at, float h, float q, const BarLook& look,
                   float tallySize)
{
    const float W = 80.0f * at.d * look.size;
    const float H = 18.0f * at.d * look.size;
    const float left = at.p.x - W * 0.5f;
    // At a tally size of 1 there is no shift. At the peak of 1.35 the top moves by -10.5, and as
    // the bar shrinks to nothing it moves by up to +30.
    const float top = at.p.y + 30.0f * (1.0f - tallySize);
    // The fill runs from 0.21 of the width when empty to 0.79 at full health.
    const float u = Clamp(0.21f + 0.58f * h, 0.0f, 1.0f);
    const Vector4 fill = Gained(HealthColour(h, 0.7f, q * look.alpha), look);
    HudQuad(left, top, W * u, H, textures[kHudBarFill], fill, 0.0f, 0.0f, u, 1.0f);
    if (h > 0.1f && h <= 1.0f)
    {
        const float side = 8.0f * at.d * look.size;
        HudQuad(at.p.x + (h - 0.5f) * W * 0.6f - 6.0f * at.d, top + 4.5f * at.d, side, side, textures[kHudBarEnd],
                fill);
    }
    if (h > 1.0f)
    {
        // The surplus layer starts at zero width at h = 1, covers half the bar at h = 2 and all of
        // it from h = 3.
        const float u2 = Clamp(0.5f * (h - 1.0f), 0.0f, 1.0f);
        HudQuad(left, top, W * u2, H, textures[kHudBarFill], Gained(VectorSet(0.5f, 1.0f, 0.5f, 1.0f), look), 0.0f,
                0.0f, u2, 1.0f);
    }
    HudQuad(left, top, W, H, textures[kHudBarFrame],
            Gained(VectorSet(0.1f, 0.55f, 0.1f, q * look.alpha * look.frameAlpha), look));
    HudQuad(left, top, W, H, textures[kHudBarHighlight], Gained(VectorSet(1.0f, 1.0f, 1.0f, 1.0f), look));
}

// The win tally of one character: health and magic drain into the score.
void DrainIntoScore(GO_Character* c, float w, float frameScale)
{
    const float health = c->GetHealth();
    // The drain speeds up with the timer: w = 0.2 at a frame scale of 1 takes 2.5 points. The
    // floor of 0.001 keeps health above zero, because DrawCharacterBars skips a character at zero
    // and its bar would vanish in mid-tally.
    const float newHealth = Clamp(health - 5.0f * (w + 0.3f) * frameScale, 0.001f, 100.0f);
    const float magic = c->mMagic;
    // Magic starts to drain only once w passes 0.1, a little after health.
    const float newMagic = Clamp(magic - 5.0f * Clamp(w - 0.1f, 0.0f, 100.0f) * frameScale, 0.001f, 100.0f);
    c->SetHealth(newHealth);
    c->mMagic = newMagic;
    if (gLevel != nullptr)
    {
        // The score gets what was really taken after clamping, so a bar resting on the floor adds
        // nothing more. A full 100 yields 99.999 * 1.002, about 100.2 in total.
        gLevel->AddScore(((health - newHealth) + (magic - newMagic)) * 1.002f, -999);
    }
}
} // namespace

void Player::DrawCharacterBars(const HudFrame& f)
{
    if (f.camera == nullptr)
    {
        return;
    }
    const float D = HudDistanceFactor(*f.camera);
    const float T = gLevel != nullptr ? gLevel->mClock : 0.0f;
    const float frameScale = FrameScale();
    const GO_Character* firstHero = mCharacter;
    // The exit timer of this player's own hero drives the tally for all characters in the loop.
    // While it runs, this draw call also changes health, magic and score, so a second call in one
    // frame would drain twice.
    const float w = firstHero != nullptr ? firstHero->mExitTimer : 0.0f;
    const int32_t playMode = gLevel != nullptr ? gLevel->mPlayMode : 0;
    for (GO_Character* c : gCharacters)
    {
        if (c == nullptr || c->mBody == nullptr || c->GetHealth() <= 0.0f || c->IsDead())
        {
            continue;
        }
        if (w > 0.0f)
        {
            DrainIntoScore(c, w, frameScale);
        }
        BarLook healthLook;
        BarLook magicLook;
        const float healthFlash = DecayFlash(c->mHealthFlash, frameScale);
        const float magicFlash = DecayFlash(c->mMagicFlash, frameScale);
        // The flash has to be set before ApplyTally, which multiplies the size it finds.
        healthLook.gain = 0.7f * healthFlash;
        healthLook.size = 1.0f + 0.4f * healthFlash;
        magicLook.size = 1.0f + 0.4f * magicFlash;
        if (c->mSpecialState > 0)
        {
            // While the special power runs, a pulse of 8 percent in size and 0.24 in colour takes
            // the place of the flash's colour gain. The flash still enlarges the bar.
            const float pulse = std::sin(12.0f * T);
            magicLook.size *= 1.0f + 0.08f * pulse;
            magicLook.gain = 0.24f * pulse;
        }
        else
        {
            magicLook.gain = 0.7f * magicFlash;
        }
        const float tallyBefore = healthLook.size;
        ApplyTally(healthLook, w);
        // Dividing by the size from before the tally leaves the tally's factor alone, which
        // DrawHealthBar needs for its shift.
        const float healthTallySize = healthLook.size / tallyBefore;
        // The magic bar goes through the same tally 0.2 later than the health bar.
        ApplyTally(magicLook, w - 0.2f);
        // The frame fades ahead of the fill: at w = 0.25 it is at half strength and at 0.5 it is
        // gone.
        healthLook.frameAlpha = Clamp(1.0f - 2.0f * w, 0.0f, 1.0f);
        magicLook.frameAlpha = Clamp(1.0f - 2.0f * (w - 0.2f), 0.0f, 1.0f);

        const bool steered = c->mIsAI == 0 && c->mPlayerIndex >= 0;
        // In play mode 1 the steered heroes other than this player's own are dimmed to 0.3.
        const float q = playMode == 1 && steered && c != firstHero ? 0.3f : 1.0f;
        // The anchor is the character's centre lowered by a share of its height, projected to the
        // screen below.
        const Vector4 under = VectorSet(c->mCentre.x, c->mCentre.y - c->mHeight * c->mFootRatio, c->mCentre.z, 1.0f);
        const BarPlace at{HudProject(*f.camera, under), D};
        if (c->mIsAI == 0)
        {
            DrawMagicBar(mHudTextures, at, c->mMagic / 100.0f, q, magicLook);
        }
        DrawHealthBar(mHudTextures, at, c->GetHealth() / 100.0f, q, healthLook, healthTallySize);
    }
}

void Player::DrawObjectBars(const HudFrame& f)
{
    if (gLevel == nullptr || f.camera == nullptr)
    {
        return;
    }
    const float D = HudDistanceFactor(*f.camera);
    const float W = 80.0f * D;
    const float H = 18.0f * D;
    for (GameObject* object : gLevel->mObjects)
    {
        // Objects with a defence of 10 or more get no bar, nor do those without a device type or
        // with a non-zero picture index.
        if (object == nullptr || object->mDeviceType < 0 || object->mObjectDefence >= 10.0f || object->mPicIndex != 0)
        {
            continue;
        }
        const float h = object->GetHealth() / 100.0f;
        // The window from 2.5 to 3.8 lies around pi, so roughly 37 degrees of tilt to either side
        // still count as upside down.
        const float turn = object->mAngles.z;
        // Upside down the bar hangs above the object.
        const float offset = turn > 2.5f && turn < 3.8f ? object->mBarOffset : -object->mBarOffset;
        const Vector4 p = HudProject(
            *f.camera, VectorSet(object->mPosition.x, object->mPosition.y + offset, object->mPosition.z, 1.0f));
        const float left = p.x - W * 0.5f;
        // Health below zero gives an empty fill rather than a negative width, and the frame is
        // still drawn.
        const float shown = h > 0.0f ? h : 0.0f;
        HudQuad(left, p.y, W * shown, H, mHudTextures[kHudBarFill], HealthColour(h, 1.0f, f.resultFade), 0.0f, 0.0f,
                shown, 1.0f);
        HudQuad(left, p.y, W, H, mHudTextures[kHudBarFrame], VectorSet(1.0f, 1.0f, 1.0f, f.resultFade));
    }
}

void Player::DrawLeverLinks()
{
    const Player* first = gPlayers[0];
    // The links show only while slot 0's zoom timer runs, which UpdateZoom starts and ends.
    if (gLevel == nullptr || first == nullptr || first->mZoomTimer <= 0.0f || gShaderPipe == nullptr)
    {
        return;
    }
    const float scroll = -4.0f * (gUIState != nullptr ? gUIState->mClock : 0.0f);
    for (GameObject* lever : gLevel->mObjects)
    {
        if (lever == nullptr || lever->mDeviceType != kDeviceLever || lever->mPicIndex != 0)
        {
            continue;
        }
        // A channel of zero or less means that the lever is not wired to anything.
        const int32_t channel = lever->ElectricChannel();
        if (channel <= 0)
        {
            continue;
        }
        // The whole object list is searched again for each lever, so one lever can link to several
        // targets on its channel.
        for (GameObject* target : gLevel->mObjects)
        {
            if (target == nullptr || target == lever || target->mDeviceType == kDeviceLever ||
                target->ElectricChannel() != channel)
            {
                continue;
            }
            const GameObject* linked = target->LinkedObject(0);
            const bool device = target->mDeviceType >= 0 && target->mPicIndex == 0;
            // An object that is no device itself is a target only if what it is linked to is no
            // device either.
            const bool plain = target->mDeviceType < 0 && target->mLinkedJointKind < 2 &&
                               (linked == nullptr || linked->mDeviceType < 0);
            if (!device && !plain)
            {
                continue;
            }
            const Vector4 delta = target->mPosition - lever->mPosition;
            const float d = Vector3LengthScalar(delta);
            // Two objects at the same point have no direction, and the division below would be by
            // zero.
            if (d <= 0.0f)
            {
                continue;
            }
            const Vector4 u = delta * (1.0f / d);
            // The line is made of whole pieces 2 units long, and a shorter rest is left out: a
            // distance of 7 gives three pieces covering 6 units, and one below 2 gives none.
            const int32_t n = static_cast<int32_t>(std::floor(d / 2.0f));
            for (int32_t i = 0; i < n; ++i)
            {
                DrawWorldLineSprite(lever->mPosition + u * (2.0f * static_cast<float>(i)),
                                    lever->mPosition + u * (2.0f * static_cast<float>(i + 1)), gElectricColors[channel],
                                    scroll);
            }
        }
    }
}
