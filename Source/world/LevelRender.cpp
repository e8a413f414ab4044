// The running level's own layers of a frame: backdrop, objects, the
// characters drawn off screen and put on screen with their trails, the fades,
// the per-frame vertex rewrites and the screenshot-and-save sequence.

#include "world/Level.h"

#include "ai/Navigation.h"
#include "backgrounds/World.h"
#include "characters/GO_Character.h"
#include "core/base/FrameTrace.h"
#include "core/draw/DebugOutput.h"
#include "core/tables/Globals.h"
#include "core/base/Helpers.h"
#include "core/tables/MaterialTypes.h"
#include "core/draw/PixelRows.h"
#include "core/math/Random.h"
#include "world/EditorState.h"
#include "effects/WaterProcess.h"
#include "world/UIState.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "players/Ruleset.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/PredicatedTiling.h"
#include "render/Render.h"
#include "render/RenderMesh.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"

#include <GL/glew.h>

#include <cmath>

namespace
{
constexpr int32_t kRenderStateDepthEnable = 7;
constexpr int32_t kAnimFloating = 45;
constexpr int32_t kAnimStompDown = 12;
constexpr int32_t kPixelSprite = 35;
constexpr int32_t kPixelTransitSprite = 42;
constexpr int32_t kVertexTransitSprite = 28;

// A depth of exactly 1 is neither thick nor thin, so loops that test IsThick or IsThin both pass
// such an object by.
bool IsThick(const GameObject* o)
{
    return o->mDepth > 1.0f;
}

bool IsThin(const GameObject* o)
{
    return o->mDepth < 1.0f;
}

bool IsShape(const GameObject* o)
{
    return o->mMeshType == 1;
}

bool IsPart(const GameObject* o)
{
    return o->mMeshType == 3;
}

// Type 0 is a device too; only a negative type means none.
bool IsDevice(const GameObject* o)
{
    return o->mDeviceType >= 0;
}

bool IsLamp(const GameObject* o)
{
    return o->mMaterialType == 32 || o->mMaterialType == 33;
}

// Any non-zero value counts here, while LinksBracket and the later part loop of RenderObjects test
// for exactly 1.
bool IsBracket(const GameObject* o)
{
    return o->mPartOfBracket != 0;
}

bool LinksBracket(const GameObject* o)
{
    // One link to a bracket part is enough. Null links and links without an object are skipped.
    for (const ObjectLink* link : o->mObjects)
    {
        if (link != nullptr && link->mObject != nullptr && link->mObject->mPartOfBracket == 1)
        {
            return true;
        }
    }
    return false;
}

void SetDepth(uint32_t on)
{
    gGX.SetRenderState(kRenderStateDepthEnable, on);
    gGX.SetRenderState(kRenderStateDepthWrite, on);
}

void PixelConstant(uint32_t reg, float x, float y, float z, float w)
{
    gGX.SetPixelShaderConstant(reg, VectorSet(x, y, z, w));
}

void VertexConstant(uint32_t reg, const Vector4& v)
{
    gGX.SetVertexShaderConstant(reg, v);
}

// Without a camera the point comes back unchanged, so the caller then places its quad at the world
// coordinates.
Vector4 Project(const Vector4& point)
{
    const Camera* camera = gShaderPipe != nullptr ? gShaderPipe->GetCamera() : nullptr;
    return camera != nullptr ? camera->WorldToScreen(point) : point;
}

// How far the overlays set a character's image back for a camera at depth
// cameraZ: its screen size is this over the depth, times the tuning.
float OverlayDistance(const GO_Character& c, float cameraZ)
{
    // The added distance is 0 up to a depth of 70 and at most 4. At cameraZ -170 it is (170 - 70)
    // * 0.02 = 2, and from -270 on it stays at 4.
    return c.FramingDistance() + Clamp((-cameraZ - 70.0f) * 0.02f, 0.0f, 4.0f);
}

// Whether an enemy's picture can reach the window through this camera: the
// overlays draw it as a square of its screen size round its centre, swelled
// by up to 1.4 while the level starts; a margin keeps the rounding of the
// two passes' cameras from mattering. No camera, or a centre behind the eye,
// counts as in view.
bool EnemyPictureInView(const GO_Character& c, const Camera* camera)
{
    constexpr float kMarginPixels = 32.0f;
    // A camera at z 0 would make the size below divide by zero.
    if (camera == nullptr || camera->mPosition.z == 0.0f)
    {
        return true;
    }
    const float cameraZ = camera->mPosition.z;
    // The same formula as mScreenSize in RenderCharacterOverlays, so the two must change together.
    // That method may still change mAppearFactor after this test, hence the peak swell of 1.4 is
    // assumed even when the current factor is smaller.
    const float size =
        std::fabs(gOverlayTuning1 * 100.0f * OverlayDistance(c, cameraZ) / cameraZ) * std::fmax(c.mAppearFactor, 1.4f);
    const Vector4 p = camera->WorldToScreen(c.mCentre);
    // Written as a negated comparison so that a NaN in w also counts as in view.
    if (!(p.w > 0.0f) || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(size))
    {
        return true;
    }
    const float reach = size * 0.5f + kMarginPixels;
    const float left = static_cast<float>(camera->mViewportX);
    const float top = static_cast<float>(camera->mViewportY);
    // Overlap of the square with the viewport, touching edges included. A size of 100 gives a
    // reach of 82, so a centre 82 pixels left of the viewport still passes.
    return p.x + reach >= left && p.x - reach <= left + static_cast<float>(camera->mViewportWidth) &&
           p.y + reach >= top && p.y - reach <= top + static_cast<float>(camera->mViewportHeight);
}

// A character image quad: the ring texture on unit 0, the water normals on unit 1.
void SpriteQuad(Texture* ringTexture, float x, float y, float width, float height, const Vector4& colour)
{
    gGX.SetTexture(0, ringTexture, 0);
    gGX.SetTexture(1, gWaterProcess != nullptr ? gWaterProcess->CurrentNormalMap() : nullptr, 0);
    gShaderPipe->DrawScreenRect(x, y, width, height, nullptr, colour, 0.0f, 1.0f, 1.0f, 0.0f, kPixelSprite,
                                kVertexScreen, 0.0f);
}

Vector4 Colour(const Vector4& k, const Vector4& t, float alpha)
{
    // The w of k is ignored: the trail colours carry 0 there, and the alpha passed in sets the
    // opacity.
    return VectorSet(k.x * t.x, k.y * t.y, k.z * t.z, alpha * t.w);
}

// What one player character's images are drawn with this frame.
struct Overlay
{
    GO_Character* mCharacter = nullptr;
    int32_t mCount = 1;  // images in the ring
    int32_t mNewest = 0; // ring index of the newest image
    float mVx = 0.0f;
    float mVy = 0.0f;
    float mSize = 0.0f; // on screen
    // Components may go above 1 to brighten the image; a full hit flash gives red 2.8.
    Vector4 mTint;
    float mSwapAlpha = 1.0f; // half for the other players' heroes in swap mode
    Vector4 mTrail;          // the trail colour; the coconut trail changes it for the later draws
    // The power values: speed, cherry or carrot special, invincibility or
    // transit, coconut special.
    float mSpeed = 0.0f;
    float mSpecial = 0.0f;
    float mInvincible = 0.0f;
    float mCoconut = 0.0f;
};

// The ring entry of sample i: oldest first, newest last.
int32_t RingEntry(const Overlay& o, int32_t i)
{
    // With 4 images and the newest at 1, sample 0 is (1 + 1 + 0) % 4 = 2, the oldest, and sample 3
    // is 5 % 4 = 1, the newest.
    return (o.mNewest + 1 + i) % o.mCount;
}

// Shader set-up, tint, swap alpha, hue and trail colour of one player character.
Overlay BeginOverlay(const Level* level, GO_Character* c)
{
    Overlay o;
    o.mCharacter = c;
    // A count outside 1 to kTrailSize falls back to 1 and a bad index to 0. RingEntry relies on
    // this: its modulo needs a count above zero, and its result indexes the trail arrays.
    o.mCount = c->mTrailCount > 0 && c->mTrailCount <= GO_Character::kTrailSize ? c->mTrailCount : 1;
    o.mNewest = c->mTrailIndex >= 0 && c->mTrailIndex < o.mCount ? c->mTrailIndex : 0;
    o.mVx = c->mVelocity.x;
    o.mVy = c->mVelocity.y;
    // RenderCharacterOverlays must have set the screen size for this frame before this is read.
    o.mSize = c->mScreenSize;

    // Clears what an earlier draw may have left in the register.
    PixelConstant(160, 0.0f, 0.0f, 0.0f, 0.0f);
    gGX.SetSamplerState(1, kSamplerAddressU, 1);
    gGX.SetSamplerState(1, kSamplerAddressV, 1);

    Vector4 tint = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
    if (c->mHitFlashTimer > 0.0f)
    {
        // The pulse runs from 0 to the clamped timer, so at most 2. At 2 the tint is (2.8, 0, 0),
        // at 0 it is white, and the sine of the level clock swings it between the two.
        const float p = Clamp(c->mHitFlashTimer, 0.0f, 2.0f) * (std::sin(level->mClock * 35.0f) + 1.0f) * 0.5f;
        tint = VectorSet(1.0f + 0.9f * p, 1.0f - 0.5f * p, 1.0f - 0.5f * p, 1.0f);
        c->StartGlow(0.12f * p, 9.9f);
    }
    if (c->mSpeedGlow > 0.0f)
    {
        const float g = c->mSpeedGlow;
        // Blends over the hit flash, so the order matters: at a glow of 1 nothing of the flash
        // tint is left.
        tint = tint * (1.0f - g) + VectorSet(1.0f, 1.4f, 1.7f, 1.0f) * g;
    }
    o.mTint = tint;
    // Only the character of slot 0 keeps full alpha in play mode 1; computer-controlled characters
    // are not dimmed either.
    const bool ownCharacter = gPlayers[0] != nullptr && gPlayers[0]->mCharacter == c;
    o.mSwapAlpha = level->mPlayMode == 1 && c->mIsAI == 0 && !ownCharacter ? 0.5f : 1.0f;
    // The hue goes to register 58 of both the pixel and the vertex shader.
    gGX.SetPixelShaderConstant(58, &c->mHue.x, 1);
    VertexConstant(58, c->mHue);

    o.mTrail = VectorSet(1.0f, 1.0f, 1.0f, 0.0f);
    if (c->mTransitTimer > 0.0f)
    {
        o.mTrail = VectorSet(gOverlayTint[0], gOverlayTint[1], gOverlayTint[2], 0.0f);
    }
    return o;
}

// The power timers, with a stomp or a bounce counting as speed; a power
// about to end flickers.
void ReadPowerValues(Overlay& o)
{
    const GO_Character* c = o.mCharacter;
    float s = c->mSpeedTimer;
    // The carrot star timer counts only while no burrow timer runs; both share one value from here
    // on.
    float q = c->mBurrowTimer > 0.0f ? c->mBurrowTimer : c->mCarrotStarTimer;
    float v = c->mInvincibleTimer + c->mTransitTimer;
    float co = c->mFlightTimer;
    if (c->GetCurrentAnim() == kAnimStompDown)
    {
        s = 10.0f;
    }
    // Tested after the stomp, so a bounce replaces its 10. A boost of 0.05 gives 1, which is under
    // the flicker limit below.
    if (c->mBounceBoost > 0.0f)
    {
        s = 20.0f * c->mBounceBoost;
    }
    // Values under 2 are zeroed on about half the frames, with a separate random draw for each.
    // Only the copies for this frame change; the character's own timers keep running.
    for (float* value : {&s, &q, &v, &co})
    {
        if (*value < 2.0f && Random01() > 0.5f)
        {
            *value = 0.0f;
        }
    }
    o.mSpeed = s;
    o.mSpecial = q;
    o.mInvincible = v;
    o.mCoconut = co;
}

// One sample of the power trail, grown by growth per step of age around the
// newest image's screen point.
void DrawPowerTrailSample(Overlay& o, int32_t i, float growth, const Vector4& newestPoint)
{
    GO_Character* c = o.mCharacter;
    const float s = o.mSpeed;
    const float q = o.mSpecial;
    const float v = o.mInvincible;
    const float co = o.mCoconut;
    const int32_t n = o.mCount;
    const int32_t k = RingEntry(o, i);
    // The age in steps: 0 for the newest image, n - 1 for the oldest.
    const float m = static_cast<float>(n - 1 - i);
    const bool newest = i == n - 1;
    const float g = m * growth;
    // The quad grows by g on each side, so its centre stays put. With size 100, growth 5 and age
    // 2, g is 10, the side is 120 and the corner lies 60 before the point.
    const float x0 = newestPoint.x - (o.mSize * 0.5f + g);
    const float y0 = newestPoint.y - (o.mSize * 0.5f + g);
    const float side = o.mSize + 2.0f * g;
    Texture* ring = c->mTrailTextures[k];

    // Uses the glow as it stands now. The branches below overwrite mGlowAmount, so from the second
    // sample on the alpha is built from the value the sample before wrote.
    float alpha = c->mGlowAmount * static_cast<float>(i) * 0.1f;
    // With speed alone, sample 10 gets 0.001 * 10 * 0.1 * 6.4 = 0.0064.
    if (s > 0.0f)
    {
        alpha *= 6.4f;
        c->mGlowAmount = 0.001f;
    }
    // Comes after the speed branch on purpose of order: its glow of 0.01 replaces the 0.001. With
    // both running the factors combine to 6.4 * 0.4 = 2.56.
    if (v > 0.0f)
    {
        c->mGlowAmount = 0.01f;
        alpha *= s > 0.0f ? 0.4f : 0.9f;
    }
    if (co > 0.0f)
    {
        // The ten oldest samples are left out, so a ring of ten or fewer images draws nothing
        // here. Sample 10 starts at alpha 0.03 and each later one adds 0.03.
        if (i < 10)
        {
            return;
        }
        alpha = static_cast<float>(i - 9) * 0.03f;
        c->mGlowAmount = 0.001f;
        Vector4 offset = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        if (newest)
        {
            alpha = 0.9f;
            PixelConstant(160, 0.0f, 0.0f, 0.0f, 0.0f);
        }
        else
        {
            PixelConstant(160, 0.85f, 0.35f, 0.55f, 0.0f);
            // Older samples are pushed back against the movement; the two signs differ because
            // screen y runs opposite to world y. With a velocity of 10 each way and age 2 the
            // offset is -6 across and 6 + 2 = 8 down.
            offset = VectorSet(-0.3f * o.mVx * m, 0.3f * o.mVy * m + m, 0.0f, 0.0f);
        }
        alpha *= o.mSwapAlpha;
        // Control goes on to the special or plain branch below, which draws this sample a second
        // time.
        SpriteQuad(ring, x0 + offset.x, y0 + offset.y, side, side, Colour(o.mTrail, o.mTint, alpha));
    }
    if (q > 0.0f)
    {
        // The same cut as for the coconut: samples 0 to 9 are not drawn.
        if (i < 10)
        {
            return;
        }
        const bool carrot = c->mCarrotStarTimer > 0.0f;
        // The carrot star fades in more slowly: sample 18 gets 9 * 0.015 = 0.135, against 9 * 0.04
        // = 0.36 for the other special.
        alpha = static_cast<float>(i - 9) * (carrot ? 0.015f : 0.04f);
        c->mGlowAmount = carrot ? 0.001f : 0.01f;
        Vector4 offset = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        if (newest)
        {
            alpha = carrot ? 0.8f : 0.6f;
            PixelConstant(160, 0.0f, 0.0f, 0.0f, 0.0f);
        }
        else
        {
            // A running invincibility or transit switches the trail to the second colour. The
            // flickered value is tested, so the colour can change from frame to frame as the power
            // ends.
            if (v == 0.0f)
            {
                PixelConstant(160, 0.95f, 0.5f, 0.2f, 0.0f);
            }
            else
            {
                PixelConstant(160, 0.95f, -0.3f, -1.2f, 0.0f);
            }
            offset = VectorSet(-0.2f * o.mVx * m, 0.2f * o.mVy * m + 1.5f * m, 0.0f, 0.0f);
        }
        SpriteQuad(ring, x0 + offset.x, y0 + offset.y, side, side, Colour(o.mTrail, o.mTint, alpha * o.mSwapAlpha));
        PixelConstant(160, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    else
    {
        if (co > 0.0f)
        {
            // Written to the shared overlay, not to a local. The loop ends on the newest sample,
            // so DrawOverlaySprite receives the 0.99 colour.
            o.mTrail = newest ? VectorSet(0.99f, 0.99f, 0.99f, 0.0f) : VectorSet(0.85f, 0.35f, 0.55f, 0.0f);
        }
        // While the coconut runs, register 160 still holds the colour its branch set, and this
        // draw uses it; it is cleared right after.
        SpriteQuad(ring, x0, y0, side, side, Colour(o.mTrail, o.mTint, alpha * o.mSwapAlpha));
        PixelConstant(160, 0.0f, 0.0f, 0.0f, 0.0f);
    }
}

// The trail of a running power; false when no power runs.
bool DrawPowerTrail(Overlay& o)
{
    // Tests the flickered values: on a frame where they are all zero there is no power trail, and
    // the effect trail may take its place.
    if (!(o.mCoconut > 0.0f || o.mSpeed > 0.0f || o.mSpecial > 0.0f || o.mInvincible > 0.0f))
    {
        return false;
    }
    const GO_Character* c = o.mCharacter;
    // The samples are centred on this one point and not on their own recorded positions; their
    // spread comes from growth and velocity.
    const Vector4 newestPoint = Project(c->mTrailPositions[o.mNewest]);
    PixelConstant(186, 0.0f, 0.0f, 1.0f, 0.0f);
    float growth = 0.0f;
    if (o.mCoconut > 0.0f)
    {
        growth = 5.0f;
    }
    // This 4 survives only when the carrot timer runs but the flicker has zeroed the special while
    // another power keeps the trail alive. Otherwise the test after it sets 10.
    if (c->mCarrotStarTimer > 0.0f)
    {
        growth = 4.0f;
    }
    // The last test wins: a special overrides the coconut's 5. Speed or invincibility alone leaves
    // the growth at 0.
    if (o.mSpecial > 0.0f)
    {
        growth = c->mCarrotStarTimer > 0.0f ? 10.0f : 6.0f;
    }
    for (int32_t i = 0; i < o.mCount; ++i)
    {
        DrawPowerTrailSample(o, i, growth, newestPoint);
    }
    return true;
}

// The trail of a carrot fire blast or cherry power, in the effect's colours.
void DrawEffectTrail(const Overlay& o)
{
    const GO_Character* c = o.mCharacter;
    const int32_t n = o.mCount;
    const float size = o.mSize;
    const Vector4 newestPoint = Project(c->mTrailPositions[o.mNewest]);
    PixelConstant(186, 0.0f, 0.0f, 1.0f, 0.0f);
    // Capped at 1 so that a stronger flash does not widen the trail or push the newest image's
    // alpha below its floor.
    const float e = std::fmin(c->mFlashAmount, 1.0f);
    // These defaults serve a flash kind other than 1 and 2; with both colours black, register 160
    // then stays zero.
    float gx = 6.0f;
    float gy = 6.0f;
    Vector4 c1 = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    Vector4 c2 = c1;
    float step = 0.02f;
    float lastAlpha = 0.4f;
    // Everything scales with e, so the trail shrinks as the effect ends. At 0.5 it grows by 4 by
    // 2.5 per step and the newest image has alpha 1 - 0.35 = 0.65.
    if (c->mFlashKind == 1)
    {
        gx = 8.0f * e;
        gy = 5.0f * e;
        c1 = VectorSet(1.0f, 0.6f, 0.3f, 0.0f);
        c2 = VectorSet(0.7f, 0.3f, 0.1f, 0.0f);
        step = 0.03f * e;
        lastAlpha = 1.0f - 0.7f * e;
    }
    else if (c->mFlashKind == 2)
    {
        gx = gy = 15.0f * e;
        // A material outside the table uses entry 0.
        const int32_t material = c->mMaterialType >= 0 && c->mMaterialType < kMaterialTypeCount ? c->mMaterialType : 0;
        const Vector4 base = gMaterialColors[material];
        c1 = VectorSet(2.0f * base.x, 2.0f * base.y, 2.0f * base.z, 0.0f);
        c2 = VectorSet(3.0f * base.x, 3.0f * base.y, 3.0f * base.z, 0.0f);
        step = 0.04f * e;
        lastAlpha = 1.0f - 0.9f * e;
    }
    // Starts at sample 10, so a ring of ten or fewer images shows no effect trail.
    for (int32_t i = 10; i < n; ++i)
    {
        const int32_t k = RingEntry(o, i);
        const float m = static_cast<float>(n - 1 - i);
        float alpha = static_cast<float>(i - 9) * step;
        Vector4 offset = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        if (i == n - 1)
        {
            alpha = lastAlpha;
            PixelConstant(160, 0.0f, 0.0f, 0.0f, 0.0f);
        }
        else
        {
            // Moves from c1 at sample 10 to c2 at sample 20; sample 15 is an even mix.
            const float t = 1.0f - static_cast<float>(i - 10) * 0.1f;
            const Vector4 mix = c1 * t + c2 * (1.0f - t);
            PixelConstant(160, mix.x, mix.y, mix.z, mix.w);
            offset = VectorSet(-0.1f * o.mVx * m, 0.1f * o.mVy * m + 0.5f * m, 0.0f, 0.0f);
        }
        // Width and height grow separately, by twice m * gx and m * gy, and the corner moves by
        // half of that to keep the centre.
        SpriteQuad(c->mTrailTextures[k], newestPoint.x - (size * 0.5f + m * gx) + offset.x,
                   newestPoint.y - (size * 0.5f + m * gy) + offset.y, size + 2.0f * m * gx, size + 2.0f * m * gy,
                   Colour(o.mTrail, o.mTint, alpha * o.mSwapAlpha));
    }
}

// The alpha of the newest image: faded by a transit, dimmed under an
// invincibility effect, a power or a special effect.
float NewestSpriteAlpha(const Overlay& o)
{
    const GO_Character* c = o.mCharacter;
    // The order of the tests is the order of priority: the first state that applies decides alone.
    if (c->mTransitTimer > 0.0f)
    {
        // Opaque up to a distance of 150, 0.5 at 200, and held at 0.1 from 240 on.
        return Clamp((250.0f - c->mTransitDistance) * 0.01f, 0.1f, 1.0f);
    }
    if (c->mInvincibleShown != 0.0f)
    {
        return 0.9f;
    }
    // The flickered value: on a frame where it was zeroed the image falls through to the later
    // tests, so it blinks as the power ends. The special below behaves the same way.
    if (o.mInvincible > 0.0f)
    {
        return 0.2f;
    }
    if (c->mFlashAmount > 0.0f)
    {
        return 0.5f - 0.5f * c->mFlashAmount;
    }
    if (o.mSpecial > 0.0f)
    {
        return 0.2f;
    }
    return 1.0f;
}

// The character's own images: the newest alone at rest, every sample while
// it moves fast, carries a special or an effect, or is in transit.
void DrawOverlaySprite(const Overlay& o)
{
    const GO_Character* c = o.mCharacter;
    const int32_t n = o.mCount;
    const float size = o.mSize;
    const float e0 = c->mFlashAmount;
    // The raw timer and not the flickered mSpeed, so the row of images does not blink out while
    // speed runs down.
    float w = c->mSpeedTimer;
    // With the coconut alone, DrawPowerTrail has already drawn the newest image at 0.9, so a
    // second sprite is left out.
    if (o.mCoconut > 0.0f && !(o.mInvincible > 0.0f) && !(w > 0.0f) && !(o.mSpecial > 0.0f))
    {
        return;
    }
    float base = gOverlayTuning2;
    if (c->mTransitTimer > 0.0f)
    {
        base *= 0.2f;
    }
    else if (o.mSpeed == 0.0f)
    {
        base *= 0.3f;
    }
    // Only whether w is above zero matters further down: it switches the sprite from one image to
    // the whole row.
    if (w == 0.0f)
    {
        if (c->GetCurrentAnim() == kAnimStompDown)
        {
            w = 10.0f;
            base *= 0.25f;
        }
        else if (c->mBounceBoost > 0.0f)
        {
            w = 20.0f * c->mBounceBoost;
            base *= 0.25f;
        }
    }
    // The last component is a new small random amount per frame, at most 99 * 0.0005 = 0.0495.
    PixelConstant(186, std::fabs(o.mVx) * 0.04f, gOverlayTuning3, c->mCurrentFacing,
                  static_cast<float>(GameRand() % 100) * 0.0005f);
    // In transit older images shrink by 3 pixels a side per step: size 100 at age 5 gives a side
    // of 70.
    const float growth = c->mTransitTimer > 0.0f ? -3.0f : 0.0f;
    const bool allSamples = o.mSpecial > 0.0f || c->mTransitTimer > 0.0f || w > 0.0f || e0 > 0.0f;
    // At rest the values just set are replaced, and only the facing is kept.
    if (!allSamples)
    {
        PixelConstant(186, 0.0f, 0.0f, c->mCurrentFacing, 0.0f);
    }
    for (int32_t i = allSamples ? 0 : n - 1; i < n; ++i)
    {
        const int32_t k = RingEntry(o, i);
        const float m = static_cast<float>(n - 1 - i);
        const bool newest = i == n - 1;
        Vector4 point = c->mTrailPositions[k];
        if (!newest)
        {
            // Older images sit halfway between their recorded position and the present centre,
            // which halves the length of the trail.
            point = (point + c->mCentre) * 0.5f;
        }
        const Vector4 p = Project(point);
        const float side = size + 2.0f * growth * m;
        const float x0 = p.x - (size * 0.5f + growth * m);
        const float y0 = p.y - (size * 0.5f + growth * m);
        // Rises evenly with the sample: with 20 images, sample 9 gets half of base. The newest
        // does not use this ramp.
        float alpha = (static_cast<float>(i + 1) / static_cast<float>(n)) * base;
        if (newest)
        {
            alpha = NewestSpriteAlpha(o);
        }
        gGX.SetSamplerState(0, kSamplerMinFilter, 2);
        gGX.SetSamplerState(0, kSamplerMagFilter, 2);
        const Vector4 colour = Colour(o.mTrail, o.mTint, alpha * o.mSwapAlpha);
        // In transit the image is drawn twice: first this quad with its own pair of shaders, then
        // the ordinary sprite over it.
        if (c->mTransitTimer > 0.0f)
        {
            DrawScreenQuad(VectorSet(x0, y0, 0.0f, 3.0f), VectorSet(x0 + side, y0, 0.0f, 3.0f),
                           VectorSet(x0 + side, y0 + side, 0.0f, -1.5f), VectorSet(x0, y0 + side, 0.0f, -1.5f), colour,
                           c->mTrailTextures[k], 0.0f, 1.0f, 1.0f, 0.0f, kPixelTransitSprite, kVertexTransitSprite, 0.0f,
                           0.0f);
        }
        SpriteQuad(c->mTrailTextures[k], x0, y0, side, side, colour);
    }
}

// One player character's images: its power or special-effect trail, then its sprite.
void DrawPlayerOverlay(const Level* level, GO_Character* c)
{
    // The overlay lives for one character and one frame. The steps below share it and must run in
    // this order, since the power trail can change the trail colour that the sprite uses.
    Overlay o = BeginOverlay(level, c);
    ReadPowerValues(o);
    // A power trail takes precedence: the effect trail is drawn only when DrawPowerTrail returned
    // false.
    if (!DrawPowerTrail(o) && c->mFlashAmount > 0.0f)
    {
        DrawEffectTrail(o);
    }
    // Drawn last so that the sprite lies over its trail.
    DrawOverlaySprite(o);
}

// The editor's guides: the selected shape's corners, the level's edges and
// the play area, the first player's view, the liquid rays of shapes in
// liquid and the normals of the selected shape's outline.
void DrawEditorGuides(const Level& level)
{
    const Vector4 red = VectorSet(1.0f, 0.0f, 0.0f, 1.0f);
    const Vector4 black = VectorSet(0.0f, 0.0f, 0.0f, 1.0f);
    const Vector4 green = VectorSet(0.0f, 1.0f, 0.0f, 1.0f);
    const Vector4 cyan = VectorSet(0.0f, 1.0f, 1.0f, 1.0f);
    const Vector4 white = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
    auto rectangle = [](float x0, float y0, float x1, float y1, const Vector4& colour) {
        const Vector4 a = VectorSet(x0, y0, 0.0f, 0.0f);
        const Vector4 b = VectorSet(x1, y0, 0.0f, 0.0f);
        const Vector4 c = VectorSet(x1, y1, 0.0f, 0.0f);
        const Vector4 d = VectorSet(x0, y1, 0.0f, 0.0f);
        gDebugOutput->DrawLine(a, b, colour);
        gDebugOutput->DrawLine(b, c, colour);
        gDebugOutput->DrawLine(c, d, colour);
        gDebugOutput->DrawLine(d, a, colour);
    };
    GameObject* selected = gEditorState->mSelected;
    GO_Mesh* mesh = dynamic_cast<GO_Mesh*>(selected);
    // A selection that is not a mesh has no corners to outline; mesh is then null and the normals
    // below are skipped too.
    if (mesh != nullptr)
    {
        for (int32_t i = 0; i < 4; ++i)
        {
            gDebugOutput->DrawLine(mesh->mCorners[i], mesh->mCorners[(i + 1) % 4], red);
        }
    }
    // Three rectangles 0.05 apart make the level's edge look thicker than one line.
    for (float e : {0.15f, 0.1f, 0.05f})
    {
        rectangle(-e, -e, level.mLevX + e, level.mLevY + e, black);
    }
    rectangle(0.0f, 0.0f, 256.0f, 128.0f, black);
    if (gPlayers[0] != nullptr && gPlayers[0]->mCamera != nullptr)
    {
        const Vector4 r = gPlayers[0]->mCamera->mViewRect;
        rectangle(r.x, r.y, r.z, r.w, green);
    }
    for (GameObject* o : level.mObjects)
    {
        const GO_Mesh* shape = dynamic_cast<const GO_Mesh*>(o);
        if (shape != nullptr && o->mMeshType == 1 && o->mLiquidCellCount > 0)
        {
            // The rays are stored in pairs, a start followed by a direction, which is drawn 30
            // times its length.
            const Vector4* rays = shape->mLiquidRays;
            gDebugOutput->DrawLine(rays[0], rays[0] + rays[1] * 30.0f, cyan);
            gDebugOutput->DrawLine(rays[2], rays[2] + rays[3] * 30.0f, green);
        }
    }
    const Camera* active = gShaderPipe->GetCamera();
    // Normals show only with the camera closer than 50 units and on outlines of more than 3
    // points.
    if (gEditorState->mHideNormals == 0 && active != nullptr && active->mPosition.z > -50.0f && mesh != nullptr &&
        mesh->mObjectKind != kObjectKindCharacter && mesh->mlinepoints.size() > 3)
    {
        for (const LinePoint* point : mesh->mlinepoints)
        {
            // Start and end are flattened to z 0, whatever depth the point has.
            const Vector4 start = VectorSet(point->mWorldPos.x, point->mWorldPos.y, 0.0f, 0.0f);
            const Vector4 end = VectorSet(point->mWorldPos.x + point->mNormal.x * 0.2f,
                                          point->mWorldPos.y + point->mNormal.y * 0.2f, 0.0f, 0.0f);
            gDebugOutput->DrawLine(start, end, white);
        }
    }
}

} // namespace

// Only the width follows the renderer; the vertical centre is fixed at 360. Without a renderer the
// result is (640, 360).
Vector4 GetScreenCentre()
{
    const float width = gRender != nullptr ? gRender->GetWidth() : 1280.0f;
    return VectorSet(width * 0.5f, 360.0f, 0.0f, 0.0f);
}

// Draws back to front: world, thin shapes, decorations, shadows, device faces, ropes. It ends with
// depth off and render pass 0, because RenderRopes leaves them so; RenderObjects sets both itself.
void Level::RenderBackdrop()
{
    TraceFrameStep("Level::RenderBackdrop world");
    RenderBackdropWorld();

    // A capture photographs the whole level.
    if (gCaptureMode == 0 || gCaptureMode == 2)
    {
        // Overwrites the visibility of each object, which the loops of the later steps test.
        for (GameObject* object : mObjects)
        {
            object->mVisible = 1;
        }
    }

    gGX.SetSamplerState(0, kSamplerAddressU, 3);
    gGX.SetRenderState(kRenderStateDepthWrite, 1);
    gShaderPipe->SetDefaultStates();

    TraceFrameStep("Level::RenderBackdrop thin shapes");
    RenderThinShapesBehind();
    TraceFrameStep("Level::RenderBackdrop decorations");
    RenderShapeDecorations();
    if (gCaptureMode != 2)
    {
        TraceFrameStep("Level::RenderBackdrop shadows");
        RenderGroundShadows();
    }
    TraceFrameStep("Level::RenderBackdrop devices");
    RenderDeviceFaces();
    TraceFrameStep("Level::RenderBackdrop ropes");
    RenderRopes();
}

// A snapshot in capture mode 2, or a missing player camera, gets no background.
void Level::RenderBackdropWorld()
{
    Camera* camera = gPlayers[0] != nullptr ? gPlayers[0]->mCamera : nullptr;
    if (gCaptureMode == 2 || camera == nullptr)
    {
        return;
    }
    // The background is drawn from the camera's unraised position.
    const float raise = camera->mOffset.y;
    // The raise is taken out for the background and put back at the end. Both changes need an
    // Update with zero time to take effect in the camera, and the restored one serves the layers
    // that follow.
    camera->mOffset.y = 0.0f;
    camera->Update(0.0f, 2, 0);
    // When another camera is active, its matrices are uploaded again after the player camera's
    // update, so the background is seen through the active one.
    Camera* active = gShaderPipe->GetCamera();
    if (active != nullptr && active != camera)
    {
        active->UploadViewProjection();
        active->UploadWorldViewProjection(MatrixIdentity());
    }
    VertexConstant(182, VectorSet(1.0f, 0.0f, 0.0f, 0.0f));
    if (gCurrentWorld != nullptr)
    {
        // Without a front end a world index of 100 or more is its own theme, and a lower one uses
        // theme 0.
        const int32_t theme = gUIState != nullptr ? gUIState->LevelWorldTheme()
                                             : (gCurrentWorld->mWorldIndex >= 100 ? gCurrentWorld->mWorldIndex : 0);
        // Full-window masks: the whole backdrop is kept.
        gCurrentWorld->RenderBackground(theme, VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 0.0f,
                                        VectorSet(-2.0f, -2.0f, 2.0f, 2.0f), VectorSet(2.0f, -2.0f, -2.0f, 2.0f), 0.0f,
                                        0.0f);
    }
    camera->mOffset.y = raise;
    camera->Update(0.0f, 2, 0);
}

void Level::RenderThinShapesBehind()
{
    for (GameObject* o : mShapeDrawList)
    {
        // Lamps are left out here; the thin loop of RenderObjects, which has no such test, draws
        // them.
        if (o->mVisible != 0 && IsThin(o) && IsShape(o) && !o->mIsRope && !IsLamp(o))
        {
            // Both passes run back to back for one shape, so a later shape in the list covers an
            // earlier one completely.
            mRenderPass = 1;
            o->Draw(0, -0.7f);
            mRenderPass = 0;
            o->Draw(0, -0.7f);
        }
    }
    mRenderPass = 0;
}

void Level::RenderShapeDecorations()
{
    for (GameObject* o : mShapeDrawList)
    {
        // Depth is not tested, so thick, thin and device shapes alike get their decoration, before
        // the faces drawn later.
        if (o->mVisible != 0 && IsShape(o) && !o->mIsRope && !IsBracket(o))
        {
            o->Draw(1, 0);
        }
    }
}

void Level::RenderGroundShadows()
{
    // The second bound keeps the index inside the array even if the count were larger.
    for (int32_t i = 0; i < gCharacterCount && i < kMaxCharacters; ++i)
    {
        GO_Character* character = gCharacters[i];
        if (character != nullptr && character->mVisible != 0 && character->mHealth > 0.0f)
        {
            // The first of two shadow calls per frame; RenderObjects makes the other with 0, after
            // the shapes are drawn.
            character->DrawShadow(1);
        }
    }
}

void Level::RenderDeviceFaces()
{
    // Stays at 1 when this method returns: the ropes are drawn next in the same pass, and
    // RenderRopes resets it to 0.
    mRenderPass = 1;
    for (GameObject* o : mShapeDrawList)
    {
        if (o->mVisible != 0 && IsThick(o) && IsShape(o) && !o->mIsRope && IsDevice(o))
        {
            o->Draw(0, 0);
        }
    }
}

void Level::RenderRopes()
{
    // Depth is not switched on again here; RenderObjects makes its own setting.
    SetDepth(0);
    for (GameObject* o : mShapeDrawList)
    {
        if (o->mVisible != 0 && IsShape(o) && o->mIsRope)
        {
            o->Draw(0, 0);
        }
    }
    mRenderPass = 0;
}

void Level::RenderObjects()
{
    SetDepth(1);
    mRenderPass = 1;
    // From here until depth comes back on near the end, the order of the loops decides what covers
    // what. Moving a loop changes the picture.
    SetDepth(0);
    for (GameObject* o : mShapeDrawList)
    {
        if (o->mVisible != 0 && o->mPathObject != 0)
        {
            o->Draw(0, 0);
        }
    }
    // Device faces and ropes are excluded because the backdrop has drawn them already.
    auto thickSolid = [](const GameObject* o) {
        return o->mVisible != 0 && IsThick(o) && IsShape(o) && !o->mIsRope && !IsDevice(o);
    };
    for (GameObject* o : mShapeDrawList)
    {
        if (thickSolid(o))
        {
            o->Draw(0, 0);
        }
    }
    // The second pass is a loop of its own, over mDrawList, so it lies over the first pass of all
    // thick shapes.
    mRenderPass = 0;
    for (GameObject* o : mDrawList)
    {
        if (thickSolid(o))
        {
            o->Draw(0, 0);
        }
    }
    mRenderPass = 1;
    for (GameObject* o : mShapeDrawList)
    {
        // Parts without a bracket go beneath the thin shapes; those of a bracket, or linked to
        // one, wait for the loop after them.
        if (o->mVisible != 0 && IsPart(o) && o->mJointStrength == 0.0f && !IsBracket(o) && !LinksBracket(o))
        {
            o->Draw(0, 0);
        }
    }
    for (GameObject* o : mShapeDrawList)
    {
        if (o->mVisible != 0 && IsThin(o) && IsShape(o) && !o->mIsRope)
        {
            // Unlike the thick shapes, a thin one finishes both passes before the next begins.
            mRenderPass = 1;
            o->Draw(0, 0);
            mRenderPass = 0;
            o->Draw(0, 0);
        }
    }
    mRenderPass = 1;
    // Comes after the thin shapes so that bracket parts lie over them.
    for (GameObject* o : mShapeDrawList)
    {
        if (o->mVisible != 0 && IsPart(o) && o->mJointStrength == 0.0f && (o->mPartOfBracket == 1 || LinksBracket(o)))
        {
            o->Draw(0, 0);
        }
    }
    if (EditorOpen())
    {
        for (GameObject* o : mShapeDrawList)
        {
            // Joint strengths 1 and 3 are matched exactly and drawn in the editor only; the two
            // loops above take strength 0.
            if (o->mVisible != 0 && IsPart(o) && (o->mJointStrength == 1.0f || o->mJointStrength == 3.0f))
            {
                o->Draw(0, 0);
            }
        }
    }
    // Depth comes back on here, after the shapes and before the guides and shadows.
    SetDepth(1);
    mRenderPass = 2;

    if (EditorOpen() && gDebugOutput != nullptr)
    {
        DrawEditorGuides(*this);
    }

    if (gCaptureMode != 2)
    {
        NavDrawDebug();
        for (int32_t i = 0; i < gCharacterCount && i < kMaxCharacters; ++i)
        {
            GO_Character* character = gCharacters[i];
            if (character != nullptr && character->mVisible != 0 && character->mHealth > 0.0f)
            {
                character->DrawShadow(0);
            }
        }
    }
}

void Level::RenderCharacterPass(int32_t pass)
{
    PredicatedTiling* tiling = gPredicatedTiling;
    // Any other pass, or a missing or invalid target, draws straight to the current target with
    // the current camera.
    const bool offscreen = pass == 0 && tiling != nullptr && tiling->mCharacterTarget != nullptr &&
                           tiling->mCharacterTarget->IsValid();
    if (offscreen)
    {
        gGX.SetRenderTarget(0, tiling->mCharacterTarget);
        tiling->AttachCharacterDepth();
        gGX.ResetTextures(1);
    }
    // Kept before the switch below for two uses: it is restored at the end, and EnemyPictureInView
    // needs the scene's camera, because the off-screen one does not show where the picture lands
    // in the window.
    mSavedCamera = gShaderPipe != nullptr ? gShaderPipe->GetCamera() : nullptr;
    if (offscreen && gShaderPipe != nullptr && gEditorState != nullptr && gEditorState->mOffscreenCamera != nullptr)
    {
        Camera* camera = gEditorState->mOffscreenCamera;
        // The viewport is square and takes its side from the target's width.
        const uint32_t size = static_cast<uint32_t>(tiling->mCharacterTarget->mWidth);
        camera->SetViewport(0, 0, size, size);
        gShaderPipe->SetCamera(camera);
    }

    mRenderPass = 0;
    // Used for the enemies when no player is drawn; otherwise they get the lift of the last player
    // drawn.
    float lift = 2.5f;
    for (Player* player : gPlayers)
    {
        if (player == nullptr || player->mActive == 0 || player->mCharacter == nullptr ||
            !(player->mCharacter->mHealth > 0.0f))
        {
            continue;
        }
        GO_Character* character = player->mCharacter;
        lift = character->mSize * 0.5f + 2.0f;
        // Raised for the draw and lowered again at once, so that the game never sees the change. A
        // size of 3 gives a lift of 1.5 + 2 = 3.5.
        character->mPosition.z += lift;
        player->DrawCharacter(pass);
        character->mPosition.z -= lift;
    }
    for (int32_t i = 0; i < gCharacterCount && i < kMaxCharacters; ++i)
    {
        GO_Character* character = gCharacters[i];
        // Characters that are not computer-controlled were drawn above through their player, so
        // they are skipped here.
        if (character == nullptr || character->mIsAI == 0 || character->mVisible == 0 || !(character->mHealth > 0.0f))
        {
            continue;
        }
        // Only the overlays put an enemy's picture on screen: one that
        // cannot reach the window takes its step and is not drawn.
        if (offscreen && !EnemyPictureInView(*character, mSavedCamera))
        {
            character->StepPicture(0);
            continue;
        }
        character->mPosition.z += lift;
        character->DrawCharacter(pass, 0, 1.0f);
        character->mPosition.z -= lift;
    }

    if (offscreen)
    {
        if (gShaderPipe != nullptr)
        {
            // Undoes the set-up: camera, scene target, depth attachment, then the depth test.
            // Leaving one out would send later draws to the character target or test them against
            // its depth.
            gShaderPipe->SetCamera(mSavedCamera);
        }
        gGX.SetRenderTarget(0, tiling->mSceneTarget);
        gGX.SetRenderTarget(1, nullptr);
        PredicatedTiling::DetachCharacterDepth();
        glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        gGX.ResetTextures(1);
    }
}

void Level::RenderCharacterOverlays()
{
    if (gShaderPipe == nullptr)
    {
        return;
    }
    gGX.SetSamplerState(0, kSamplerMinFilter, 2);
    gGX.SetSamplerState(0, kSamplerMagFilter, 2);
    // Colours add up, while the target's alpha keeps the larger value, so a faint image does not
    // lower what is already there.
    glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);

    const Camera* camera = gShaderPipe->GetCamera();
    const float cameraZ = camera != nullptr ? camera->mPosition.z : -100.0f;
    const float introFlag = gUIState != nullptr && gUIState->mLevelIntro != 0 ? 1.0f : 0.0f;
    // Sizes must be ready before the draws: BeginOverlay and the enemy loop both read mScreenSize.
    for (int32_t i = 0; i < gCharacterCount && i < kMaxCharacters; ++i)
    {
        GO_Character* c = gCharacters[i];
        if (c == nullptr || !(c->mHealth > 0.0f))
        {
            continue;
        }
        c->mRenderDistance = OverlayDistance(*c, cameraZ);
        // The camera's z is negative in front of the scene, so the minus makes the size positive.
        // With tuning 1, distance 50 and z -100 the size is 50.
        c->mScreenSize = cameraZ != 0.0f ? -(gOverlayTuning1 * 100.0f * c->mRenderDistance / cameraZ) : 0.0f;
        // The level intro delays the pop-in by one second. Without it the factor is 0 until 0.5 s,
        // 1 at 0.7 s and peaks at 1.4 at 0.78 s, then drops back to 1. After 1.5 s it is no longer
        // written and keeps its last value.
        if (mClock < introFlag + 1.5f)
        {
            float appear = Clamp((mClock - introFlag - 0.5f) * 5.0f, 0.0f, 10.0f);
            if (appear > 1.4f)
            {
                appear = Clamp(2.8f - appear, 1.0f, 1.4f);
            }
            c->mAppearFactor = appear;
        }
        c->mScreenSize *= c->mAppearFactor;
        if (mClock < 0.5f)
        {
            c->PlayAnimation(kAnimFloating, 0.1f, -1, 5.0f, 0, 0.0f, 0.25f);
        }
    }

    for (int32_t slot = 0; slot < kPlayerCount; ++slot)
    {
        Player* player = gPlayers[slot];
        if (player == nullptr || player->mActive == 0 || player->mCharacter == nullptr)
        {
            continue;
        }
        GO_Character* c = player->mCharacter;
        // A character that has reached exit state 2 is no longer drawn.
        if (!(c->mHealth > 0.0f) || c->mExitState >= 2)
        {
            continue;
        }
        DrawPlayerOverlay(this, c);
    }

    for (int32_t i = 0; i < gCharacterCount && i < kMaxCharacters; ++i)
    {
        // Clears the values a player's overlay left in the register, which would otherwise act on
        // the enemy's picture.
        PixelConstant(186, 0.0f, 0.0f, 0.0f, 0.0f);
        GO_Character* c = gCharacters[i];
        if (c == nullptr || c->mVisible == 0 || c->mIsAI == 0 || !(c->mHealth > 0.0f))
        {
            continue;
        }
        gGX.SetPixelShaderConstant(58, &c->mHue.x, 1);
        VertexConstant(58, c->mHue);
        // An enemy shows image 0 alone; it has no trail, tint or swap alpha.
        gGX.SetTexture(0, c->mTrailTextures[0], 0);
        const Vector4 p = Project(c->mCentre);
        const float size = c->mScreenSize;
        gShaderPipe->DrawScreenRect(p.x - size * 0.5f, p.y - size * 0.5f, size, size, nullptr,
                                    VectorSet(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, 1.0f, 1.0f, 0.0f, kPixelScreen,
                                    kVertexScreen, 0.0f);
        c->DrawNavPath();
    }
    // Unbinds the water normals that SpriteQuad put on unit 1.
    gGX.SetTexture(1, nullptr, 1);
}

// Outcome 2 fades to white by the level's own timer, outcome 1 to black by the ruleset's
// countdown. The result is 1 on every path, drawn or not.
int32_t Level::RenderFade(int32_t outcome)
{
    float alpha = 0.0f;
    Vector4 colour;
    if (outcome == 2)
    {
        // A timer of 0 means there is no fade to draw, not a finished one.
        if (mFadeOutTimer == 0.0f)
        {
            return 1;
        }
        colour = VectorSet(1.0f, 1.0f, 1.0f, 0.0f);
        alpha = (mFadeDuration - mFadeOutTimer) / mFadeDuration;
    }
    else if (outcome == 1)
    {
        // Without a ruleset the countdown reads 0, which gives full black.
        const float t = gRuleset != nullptr ? gRuleset->mEndCountdown : 0.0f;
        colour = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        alpha = (mFadeDuration - t) / mFadeDuration;
    }
    else
    {
        return 1;
    }
    // A zero duration would divide to nothing visible; nothing is drawn then.
    if (!(mFadeDuration != 0.0f) || !std::isfinite(alpha) || gShaderPipe == nullptr)
    {
        return 1;
    }
    // The fourth power keeps the screen clear for long and closes it quickly: a duration of 2 with
    // 0.5 left gives 0.75, drawn as about 0.32.
    const float a2 = alpha * alpha;
    colour.w = a2 * a2;
    const float width = gRender != nullptr ? gRender->GetWidth() : 1280.0f;
    const float height = gRender != nullptr ? gRender->GetHeight() : 720.0f;
    gShaderPipe->DrawScreenRect(0.0f, 0.0f, width, height, gWhiteTexture, colour, 0.0f, 0.0f, 1.0f, 1.0f,
                                kPixelScreen, kVertexScreen, 0.0f);
    return 1;
}

void Level::UpdateMeshVertices()
{
    if (gShaderPipe != nullptr)
    {
        gShaderPipe->SetDefaultStates();
    }
    for (GameObject* o : mShapeDrawList)
    {
        GO_Mesh* mesh = dynamic_cast<GO_Mesh*>(o);
        if (mesh == nullptr)
        {
            continue;
        }
        if (IsThick(o) && IsShape(o) && !o->mIsRope)
        {
            // Main outlines are rewritten per frame only in a level with liquid; elsewhere the
            // first second is enough. Hidden shapes are included.
            if (mHasLiquid != 0 || mClock < 1.0f)
            {
                mesh->UpdateOutlineVertices(kMeshMainVertices);
            }
            if (o->mVisible != 0)
            {
                // The front rim is rewritten in full once after an edit; the
                // top strip exists only with a decoration to draw.
                mesh->UpdateEdgeStripVertices(kMeshEdgeVertices0, mesh->mEdgeRefresh, 0);
                mesh->UpdateEdgeStripVertices(kMeshEdgeVertices1, 0, 1);
                if (mesh->mEdgeTexture != nullptr)
                {
                    mesh->UpdateTopStripVertices(kMeshSecondVertices);
                }
                // Cleared only for a visible shape, so an edit to a hidden one waits until it is
                // shown.
                mesh->mEdgeRefresh = 0;
            }
        }
        // Reaches each visible mesh of the list, ropes and thin shapes included.
        if (o->mVisible != 0)
        {
            mesh->UpdatePartGeometry();
        }
    }
}

// Runs one step per call: mSaveRequest goes from 1 to 4 and back to 0. Steps 1 and 2 switch to the
// player's camera with the editor off, step 3 restores the editor, and step 4 stores the picture
// and saves the level.
void Level::UpdateScreenshot(Camera* camera)
{
    Camera* playerCamera = gPlayers[0] != nullptr ? gPlayers[0]->mCamera : nullptr;
    switch (mSaveRequest)
    {
    case 1:
    case 2:
        if (gShaderPipe != nullptr && playerCamera != nullptr)
        {
            gShaderPipe->SetCamera(playerCamera);
        }
        if (gEditorState != nullptr)
        {
            gEditorState->mActive = false;
        }
        if (mSaveRequest == 2)
        {
            gCaptureMode = 2;
            if (camera != nullptr)
            {
                // Read before the update, which may move the camera, and stored as the w of the
                // snapshot position.
                const float zBefore = camera->mPosition.z;
                camera->Update(0.00001f, 0, 0);
                if (gUIState != nullptr)
                {
                    gUIState->mSnapShotPosition =
                        VectorSet(camera->mPosition.x, camera->mPosition.y, camera->mPosition.z, zBefore);
                }
            }
        }
        ++mSaveRequest;
        break;
    case 3:
        if (gEditorState != nullptr)
        {
            if (gShaderPipe != nullptr && gEditorState->mCamera != nullptr)
            {
                gShaderPipe->SetCamera(gEditorState->mCamera);
            }
            gEditorState->mActive = true;
        }
        // Ends the capture of the whole level: RenderBackdrop forces objects visible in modes 0
        // and 2, not in 1.
        gCaptureMode = 1;
        mSaveRequest = 4;
        break;
    case 4:
        if (gUIState != nullptr)
        {
            gUIState->SaveLevelImage(gUIState->mMode, gUIState->mWorld, gUIState->mLevel, gUIState->mSnapshotCopy);
            if (gUIState->mSnapshotTarget != nullptr && gUIState->mSnapshotCopy != nullptr)
            {
                // The target is cleared first so that nothing of an older picture remains around
                // or under the copy.
                ClearTextureRect(gUIState->mSnapshotTarget, 1024, 1024);
                CopyTextureRegion(1024, 1024, 0, 0, gUIState->mSnapshotCopy, gUIState->mSnapshotTarget);
            }
        }
        // Saving comes after the picture is stored, and before the requests are cleared, so a
        // publish request is still set while it runs.
        Save();
        if (gUIState != nullptr)
        {
            // The new picture shows on its button at once.
            gUIState->ShowLevelImage();
        }
        // Back to 0, where the switch does nothing until the next request.
        mSaveRequest = 0;
        mPublishRequest = 0;
        break;
    default:
        break;
    }
}
