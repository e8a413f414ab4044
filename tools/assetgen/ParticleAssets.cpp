#include "AssetWriter.h"
#include "Surface.h"

#include "core/files/FileSystem.h"
#include "effects/ParticleManager.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

// Stand-ins for the particle looks: the behaviours file and the three
// particle atlases, whose cells the behaviours name, and the tanks' spark.
//
// Atlas layout (1024 x 1024): the strip of 1024 x 128 at the origin stays
// clear; below it rows of 64 x 64 cells, 16 to a row. A behaviour names a
// cell by its width (64, in 1/1024 of the atlas) and its row's top (its y in
// pixels); frames run along the row.
namespace
{
constexpr int kAtlasSize = 1024;
constexpr int kFreeStripHeight = 128;
constexpr int kCell = 64;

// The rows of the atlas, top to bottom.
enum AtlasRow
{
    kRowBlob = 128,     // 0 soft glow, 1 hard dot, 2 ring, 3 sparkle, 4 streak, 5 puff
    kRowSmoke = 192,    // 8 frames of a puff thinning out
    kRowFlame = 256,    // 8 frames of a flame licking up and dying
    kRowDebris = 320,   // 8 chunk shapes
    kRowDrop = 384,     // 4 drop shapes
    kRowPickup = 448,   // 0 star, 1 heart, 2 shield, 3 bolt, 4 token, 5 clock
    kRowElectric = 512, // 8 frames of a jagged bolt
    kRowBurst = 576,    // 8 frames of a spark burst opening
    kRowShapes = 640,   // 0 hit star, 1 wedge, 2 billowing cloud
};
constexpr int kAtlasBottom = 704;
// Pictures of the blob row.
constexpr int kBlobGlow = 0;
constexpr int kBlobDot = 1;
constexpr int kBlobRing = 2;
constexpr int kBlobSparkle = 3;
constexpr int kBlobStreak = 4;
constexpr int kBlobPuff = 5;
// Pictures of the pickup row and of the row of single shapes.
constexpr int kPickupStar = 0;
constexpr int kPickupHeart = 1;
constexpr int kPickupShield = 2;
constexpr int kPickupToken = 4;
constexpr int kShapeHitStar = 0;
constexpr int kShapeWedge = 1;
constexpr int kShapeCloud = 2;

// ------------------------------------------------------------------ shapes

float Smooth(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Coverage 0..1 of a cell's shape at (u, v) in -1..1, for the row and frame.
float BlobShape(int frame, float u, float v)
{
    const float d = std::sqrt(u * u + v * v);
    switch (frame % 6)
    {
    case 0: return std::pow(std::max(0.0f, 1.0f - d), 1.5f);
    case 1: return 1.0f - Smooth(0.35f, 0.55f, d);
    case 2: return std::max(0.0f, 1.0f - std::fabs(d - 0.7f) * 6.0f);
    case 3:
    {
        const float arms = std::max(0.0f, 1.0f - std::fabs(u * v) * 40.0f) * std::max(0.0f, 1.0f - d);
        return std::max(arms, std::max(0.0f, 1.0f - d * 3.0f));
    }
    case 4: return std::max(0.0f, 1.0f - std::fabs(v) * 5.0f) * std::max(0.0f, 1.0f - std::fabs(u));
    default:
        return std::max(0.0f, 1.0f - d) * (0.75f + 0.25f * std::sin(u * 9.0f) * std::cos(v * 7.0f));
    }
}

float AnimatedShape(int row, int frame, float u, float v)
{
    const float t = frame / 7.0f; // 0 first frame .. 1 last
    const float d = std::sqrt(u * u + v * v);
    switch (row)
    {
    case kRowSmoke:
        return std::max(0.0f, 1.0f - d / (0.5f + 0.5f * t)) * (1.0f - 0.8f * t) *
               (0.8f + 0.2f * std::sin(u * 8.0f + frame) * std::cos(v * 6.0f));
    case kRowFlame:
    {
        // A teardrop pointing up (v < 0 is up in the picture).
        const float width = 0.6f * (1.0f - t * 0.5f) * Smooth(-1.0f, 0.3f, v);
        const float core = width > 0.0f ? 1.0f - std::fabs(u + 0.1f * std::sin(v * 5.0f + frame)) / width : 0.0f;
        return std::clamp(core, 0.0f, 1.0f) * (1.0f - Smooth(0.6f, 1.0f, v)) * (1.0f - 0.7f * t);
    }
    case kRowElectric:
    {
        const float line = 0.25f * std::sin(v * (5.0f + frame) + frame * 1.7f) + 0.1f * std::sin(v * 17.0f);
        return std::max(0.0f, 1.0f - std::fabs(u - line) * 10.0f) * (1.0f - Smooth(0.85f, 1.0f, std::fabs(v)));
    }
    default: // kRowBurst
    {
        const float radius = 0.2f + 0.7f * t;
        const float ring = std::max(0.0f, 1.0f - std::fabs(d - radius) * 8.0f);
        const float rays = 0.5f + 0.5f * std::cos(std::atan2(v, u) * 8.0f);
        return ring * rays * (1.0f - 0.6f * t);
    }
    }
}

float DebrisShape(int frame, float u, float v)
{
    // A lumpy polygon: a radius that wobbles with the angle.
    const float angle = std::atan2(v, u);
    const float radius = 0.6f + 0.15f * std::sin(angle * (3 + frame % 4) + frame) +
                         0.1f * std::cos(angle * (5 + frame % 3) - frame * 0.7f);
    return 1.0f - Smooth(radius - 0.06f, radius, std::sqrt(u * u + v * v));
}

float DropShape(int frame, float u, float v)
{
    // A drop falling down: round below, pointed above.
    const float stretch = 1.0f + frame * 0.25f;
    const float vv = v * stretch;
    const float width = vv < 0.0f ? 0.5f * (1.0f + vv) : 0.5f * std::sqrt(std::max(0.0f, 1.0f - vv * vv));
    return width > 0.0f ? 1.0f - Smooth(width - 0.08f, width, std::fabs(u)) : 0.0f;
}

float PickupShape(int frame, float u, float v)
{
    const float d = std::sqrt(u * u + v * v);
    const float angle = std::atan2(v, u);
    switch (frame)
    {
    case 0: // five-pointed star
    {
        const float radius = 0.45f + 0.35f * std::pow(std::fabs(std::cos(angle * 2.5f)), 3.0f);
        return 1.0f - Smooth(radius - 0.05f, radius, d);
    }
    case 1: // heart
    {
        const float x = u * 1.2f;
        const float y = -v * 1.2f + 0.2f;
        const float f = std::pow(x * x + y * y - 0.5f, 3.0f) - x * x * y * y * y;
        return f < 0.0f ? 1.0f : 0.0f;
    }
    case 2: // shield
        return (std::fabs(u) < 0.6f * (1.0f - std::max(0.0f, v)) && v > -0.7f) ? 1.0f : 0.0f;
    case 3: // bolt
        return std::fabs(u - 0.3f * std::sin(v * 4.0f)) < 0.15f && std::fabs(v) < 0.85f ? 1.0f : 0.0f;
    case 4: // token: a coin with a rim
        return (1.0f - Smooth(0.75f, 0.8f, d)) * (d > 0.6f || d < 0.5f ? 1.0f : 0.6f);
    default: // clock
        return (1.0f - Smooth(0.75f, 0.8f, d)) * (std::fabs(u) < 0.06f && v < 0.0f && v > -0.6f ? 0.4f : 1.0f);
    }
}

// Shapes that only one kind of effect needs, one to a cell.
float SingleShape(int frame, float u, float v)
{
    const float d = std::sqrt(u * u + v * v);
    const float angle = std::atan2(v, u);
    switch (frame)
    {
    case kShapeHitStar:
    {
        // Eight sharp spikes round a bright middle: the smack of a hit.
        const float spikes = std::pow(std::fabs(std::cos(angle * 4.0f)), 8.0f);
        const float radius = 0.3f + 0.65f * spikes;
        return std::max(1.0f - Smooth(radius - 0.08f, radius, d), 1.0f - Smooth(0.2f, 0.35f, d));
    }
    case kShapeWedge:
    {
        // A wedge of cheese seen from the side: flat below, its slope rising
        // to the right (v < 0 is up), with two holes.
        const bool inside = std::fabs(u) < 0.75f && std::fabs(v) < 0.55f && v > 0.55f - (u + 0.75f) * (1.1f / 1.5f);
        const float hole = std::min(std::hypot(u - 0.4f, v - 0.25f), std::hypot(u - 0.05f, v - 0.38f)) - 0.1f;
        return inside && hole > 0.0f ? 1.0f : 0.0f;
    }
    default:
    {
        // A billowing cloud: lumps round the rim of a soft body.
        const float lumps = 0.55f + 0.12f * std::sin(angle * 5.0f + 0.7f) + 0.08f * std::cos(angle * 9.0f);
        return (1.0f - Smooth(lumps - 0.2f, lumps, d)) * (0.75f + 0.25f * (1.0f - d));
    }
    }
}

// The coverage of the atlas at pixel (x, y); 0 outside every cell.
float AtlasCoverage(int x, int y)
{
    if (y < kFreeStripHeight || y >= kAtlasBottom)
    {
        return 0.0f;
    }
    const int row = kRowBlob + (y - kRowBlob) / kCell * kCell;
    const int frame = x / kCell;
    // 2 pixels of clear border keep the filtered edges of a cell clean.
    const float u = ((x % kCell) + 0.5f) / (kCell / 2.0f - 2.0f) - kCell / (kCell - 4.0f);
    const float v = ((y % kCell) + 0.5f) / (kCell / 2.0f - 2.0f) - kCell / (kCell - 4.0f);
    if (std::fabs(u) > 1.0f || std::fabs(v) > 1.0f)
    {
        return 0.0f;
    }
    switch (row)
    {
    case kRowBlob: return BlobShape(frame, u, v);
    case kRowDebris: return DebrisShape(frame % 8, u, v);
    case kRowDrop: return DropShape(frame % 4, u, v);
    case kRowPickup: return PickupShape(frame % 6, u, v);
    case kRowShapes: return frame < 3 ? SingleShape(frame, u, v) : 0.0f;
    default: return AnimatedShape(row, frame % 8, u, v);
    }
}

// variant 0: the pool particles' white shapes; 1: the emitter sprites', with
// a brighter core; 2: refraction offsets in red and green.
SDL_Surface* ParticleAtlas(int variant)
{
    return MakeSurface(kAtlasSize, kAtlasSize, [=](int x, int y) {
        const float a = std::clamp(AtlasCoverage(x, y), 0.0f, 1.0f);
        if (a <= 0.0f)
        {
            return Rgba(0, 0, 0, 0);
        }
        if (variant == 2)
        {
            const float du = AtlasCoverage(std::min(x + 1, kAtlasSize - 1), y) - AtlasCoverage(std::max(x - 1, 0), y);
            const float dv = AtlasCoverage(x, std::min(y + 1, kAtlasSize - 1)) - AtlasCoverage(x, std::max(y - 1, 0));
            return Rgba(Clamp255(128 + du * 400.0f), Clamp255(128 + dv * 400.0f), 255, Clamp255(a * 255.0f));
        }
        const float core = variant == 1 ? 0.8f + 0.2f * a : 0.9f + 0.1f * a;
        const uint32_t grey = Clamp255(255.0f * core);
        return Rgba(grey, grey, grey, Clamp255(a * 255.0f));
    });
}

// The tanks' sprite: a four-armed spark with a round core.
SDL_Surface* ToonSpark()
{
    return MakeSurface(128, 128, [](int x, int y) {
        const float u = (x + 0.5f) / 64.0f - 1.0f;
        const float v = (y + 0.5f) / 64.0f - 1.0f;
        const float d = std::sqrt(u * u + v * v);
        const float arms = std::max(0.0f, 1.0f - std::fabs(u * v) * 30.0f) * std::max(0.0f, 1.0f - d);
        const float a = std::clamp(std::max(arms, 1.0f - Smooth(0.2f, 0.45f, d)), 0.0f, 1.0f);
        return Rgba(255, 255, 255, Clamp255(a * 255.0f));
    });
}

// -------------------------------------------------------------- behaviours

// What a particle kind does, as the generator hands out looks.
enum Role
{
    kSpark,    // small, quick, falls a little, fades in about a second
    kGlow,     // a soft light that swells and fades
    kSmoke,    // rises, grows and thins out
    kFlame,    // an animated lick of fire
    kDebris,   // tumbling chunks that fall
    kDrop,     // liquid drops that fall
    kElectric, // a flicker of a bolt
    kBurst,    // an opening ring of sparks
    kMissile,  // a shot that flies straight and bounces
    kPickup,   // stays until collected
    kBubble,   // a soft bead that rises a little, swells and pops
};

void SetCell(ParticleBehavior& b, int row, int frame, float count, float speed)
{
    b.mTextureWidth = kCell;
    b.mTextureY = static_cast<float>(row);
    b.mTextureCount = count;
    b.mTextureSpeedorFrame = count > 1.0f ? speed : static_cast<float>(frame);
}

// The values of a role. Every role but the pickup ends in bounded time: by
// its fade (alpha change), its shrinking or its animation running out.
ParticleBehavior RoleBehavior(Role role, bool emitter)
{
    ParticleBehavior b;
    switch (role)
    {
    case kSpark:
        b.mVelocityRandom = VectorSet(0.0f, 0.02f, 0.08f, 0.08f);
        b.mStartSize = 0.15f;
        b.mStartSizeRandom = 0.05f;
        b.mGravity = -0.004f;
        b.mColorChange = VectorSet(0.0f, 0.01f, 0.02f, 0.02f);
        SetCell(b, kRowBlob, 1, 1.0f, 0.0f);
        b.mOutlineEffect = 1.0f;
        break;
    case kGlow:
        b.mStartSize = 0.8f;
        b.mStartSizeRandom = 0.2f;
        b.mScale = 0.5f;
        b.mColorChange = VectorSet(0.0f, 0.0f, 0.0f, 0.015f);
        SetCell(b, kRowBlob, 0, 1.0f, 0.0f);
        b.mOutlineEffect = 1.0f;
        break;
    case kSmoke:
        b.mOffsetRandom = VectorSet(-0.2f, -0.2f, 0.2f, 0.2f);
        b.mVelocityRandom = VectorSet(0.0f, 0.01f, 0.01f, 0.005f);
        b.mStartColor = VectorSet(0.6f, 0.6f, 0.6f, 0.6f);
        b.mStartSize = 0.6f;
        b.mStartSizeRandom = 0.2f;
        b.mScale = 0.8f;
        b.mStartRotationRandom = 3.14f;
        b.mRotationSpeedRandom = 0.5f;
        b.mColorChange = VectorSet(0.0f, 0.0f, 0.0f, 0.006f);
        SetCell(b, kRowSmoke, 0, 1.0f, 0.0f);
        b.mRandomFrame = 4.0f;
        break;
    case kFlame:
        b.mVelocityRandom = VectorSet(0.0f, 0.03f, 0.02f, 0.01f);
        b.mStartColor = VectorSet(1.0f, 0.8f, 0.4f, 1.0f);
        b.mStartSize = 0.7f;
        b.mStartSizeRandom = 0.2f;
        b.mScale = 0.6f;
        b.mStartRotationRandom = 0.3f;
        b.mColorChange = VectorSet(0.0f, 0.01f, 0.02f, 0.01f);
        SetCell(b, kRowFlame, 0, 8.0f, 12.0f);
        b.mOutlineEffect = 2.0f;
        break;
    case kDebris:
        b.mVelocityRandom = VectorSet(0.0f, 0.1f, 0.15f, 0.1f);
        b.mStartColor = VectorSet(0.8f, 0.7f, 0.6f, 1.0f);
        b.mStartSize = 0.3f;
        b.mStartSizeRandom = 0.1f;
        b.mGravity = -0.01f;
        b.mStartRotationRandom = 3.14f;
        b.mRotationSpeedRandom = 6.0f;
        b.mRotationSlow = 0.3f;
        b.mColorChange = VectorSet(0.0f, 0.0f, 0.0f, 0.008f);
        SetCell(b, kRowDebris, 0, 1.0f, 0.0f);
        b.mRandomFrame = 8.0f;
        b.mCollideable = emitter ? 1.0f : 0.0f;
        break;
    case kDrop:
        b.mVelocityRandom = VectorSet(0.0f, 0.05f, 0.06f, 0.05f);
        b.mStartColor = VectorSet(0.7f, 0.85f, 1.0f, 0.9f);
        b.mStartSize = 0.2f;
        b.mStartSizeRandom = 0.05f;
        b.mGravity = -0.008f;
        b.mColorChange = VectorSet(0.0f, 0.0f, 0.0f, 0.012f);
        SetCell(b, kRowDrop, 0, 1.0f, 0.0f);
        b.mRandomFrame = 4.0f;
        b.mCollideable = emitter ? 1.0f : 0.0f;
        b.mOutlineEffect = 2.0f;
        break;
    case kElectric:
        b.mStartColor = VectorSet(0.7f, 0.85f, 1.0f, 1.0f);
        b.mStartSize = 0.5f;
        b.mStartRotationRandom = 3.14f;
        b.mColorChange = VectorSet(0.0f, 0.0f, 0.0f, 0.04f);
        SetCell(b, kRowElectric, 0, 8.0f, 20.0f);
        b.mOutlineEffect = 1.0f;
        break;
    case kBurst:
        b.mStartColor = VectorSet(1.0f, 0.9f, 0.6f, 1.0f);
        b.mStartSize = 0.5f;
        b.mScale = 4.0f;
        b.mColorChange = VectorSet(0.0f, 0.01f, 0.03f, 0.04f);
        SetCell(b, kRowBurst, 0, 8.0f, 16.0f);
        b.mOutlineEffect = 2.0f;
        break;
    case kMissile:
        b.mStartSize = 0.35f;
        b.mColorChange = VectorSet(0.0f, 0.0f, 0.0f, 0.004f);
        SetCell(b, kRowBlob, 1, 1.0f, 0.0f);
        b.mCollideable = 1.0f;
        b.mForce = 1.0f;
        b.mDamage = 10.0f;
        b.mDirectional = 1.0f;
        break;
    case kBubble:
        b.mVelocityRandom = VectorSet(0.0f, 0.006f, 0.004f, 0.002f);
        b.mStartSize = 0.25f;
        b.mStartSizeRandom = 0.1f;
        b.mScale = 0.3f;
        b.mColorChange = VectorSet(0.0f, 0.0f, 0.0f, 0.03f);
        SetCell(b, kRowBlob, kBlobGlow, 1.0f, 0.0f);
        b.mOutlineEffect = 2.0f;
        break;
    case kPickup:
        b.mStartSize = 0.9f;
        b.mRotationSpeed = 1.0f;
        b.mColorChange = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        SetCell(b, kRowPickup, 0, 1.0f, 0.0f);
        b.mOutlineEffect = 1.0f;
        // Collidable from the start without bouncing: its point enters the
        // object grid every frame, where the characters' touch finds it.
        b.mCollideable = -1.0f;
        break;
    }
    if (emitter)
    {
        // Emitters draw as sprites in the tank of type 0.
        b.mRefract = 0.0f;
        if (role != kPickup)
        {
            b.mOutlineEffect = 0.0f;
        }
    }
    return b;
}

struct RoleIds
{
    Role role;
    std::initializer_list<int> ids;
};

// What the pool particles (0..99) do in play apart from their look: the
// layer they draw in, and whether they draw a random picture. Both take part
// in play: a random picture takes a number from the game's one random
// generator, and so does every particle of pools 0 and 2 when it looks for a
// slot; pool 0's ring speed thins pools 0 and 2, so an everyday effect moved
// into pool 0 thins the other effects of the first seconds of a level. The
// same numbers must be drawn whatever the particles look like.
const RoleIds kPoolMechanics[] = {
    {kSpark, {5, 6, 11, 12, 14, 19, 20, 38, 39, 55, 56, 57, 58, 70, 71, 74}},
    {kElectric, {7, 8, 9, 10, 45}},
    {kGlow, {13, 36, 44, 61, 69, 83, 17}},
    {kFlame, {15}},
    {kSmoke, {16, 40, 63, 64}},
    {kDebris, {18, 21, 22, 23, 24, 41, 42, 43, 65, 66, 67, 68, 75}},
};

// What the emitters (100..199) do in play: the collision mode, push, damage
// and heading of their role stay with every emitter whatever it looks like,
// and the shots keep their flight (speed, fall, fade) too.
const RoleIds kEmitterMechanics[] = {
    {kMissile, {100, 102, 103, 104, 121, 141, 142, 143, 147, 158, 159, 160, 187, 188}},
    {kFlame, {109, 110, 116, 144, 146, 176, 115}},
    {kDebris, {105, 117, 123, 131, 140, 145, 148, 149, 174, 175}},
    {kElectric, {106, 124}},
    {kPickup, {132, 133, 134, 135, 136, 137, 138, 181, 182, 183, 184, 185}},
};

// The emitters whose flight is gameplay: shots, bombs, flames that burn,
// drops that push what they slide along, and what heats the outlines it
// touches (the explosion's burning bits and splash). Only their colour and
// picture follow their look; their alpha and frame count, and with them
// their life, and their draws of random frames stay.
bool FliesAsShot(int id)
{
    switch (id)
    {
    case 100: case 101: case 102: case 103: case 104: case 109: case 110: case 115: case 116: case 117:
    case 121: case 141: case 142: case 143: case 158: case 159: case 160: case 186: case 188:
        return true;
    default:
        return false;
    }
}

// What a player takes an effect for at a glance.
enum Look
{
    // smoke and dust
    kLookSmoke,      // a grey puff that rises and thins
    kLookDarkSmoke,  // the sooty smoke of explosions and burning things
    kLookDust,       // a pale puff that drifts down and spreads (tinted by its material)
    kLookGas,        // a green cloud of cheese gas
    kLookSmokeStreak,
    // fire
    kLookFlame,      // a lick of fire
    kLookFireball,   // the big flame of an explosion
    kLookFireTrail,  // small orange flames behind a rocket or blast
    kLookFireCore,   // the white-hot middle of a trail
    kLookEmber,      // a glowing orange fleck that floats up
    kLookHotDebris,  // burning bits that fall
    // sparks and flashes
    kLookMetalSpark, // small yellow-white sparks that fall
    kLookBigSpark,   // larger orange sparks
    kLookFlash,      // a short white flash
    kLookSparkle,    // a white twinkle (tinted by its caller)
    kLookHit,        // the star of a smack
    kLookShockRing,  // the ring of a blast
    kLookTracer,     // a bullet's streak
    // electricity
    kLookArc,        // a flicker of a bolt
    kLookPathSpark,  // chips of light along a path, in its channel's colour
    kLookBoltGlow,   // the cyan glow along a gun bolt
    kLookBoltShot,   // the gun bolt itself
    // magic
    kLookMagicGlow,
    kLookMagicRing,
    kLookMagicSparkle,
    // juices, drops and chunks
    kLookJuice,      // a drop coloured by its character
    kLookChunk,      // a tumbling piece coloured by its material or character
    kLookWaterDrop,
    kLookDirt,       // brown clods that fall
    kLookPebble,     // pale pieces that fall (tinted by their material)
    kLookMoltenBubble,
    // pickups' trails and flashes
    kLookHeartTrail,
    kLookSpeedTrail,
    kLookStarTrail,
    kLookGoldStarTrail,
    kLookShieldTrail,
    kLookTokenGlitter,
    // lights
    kLookTintGlow,   // a soft light in its caller's colour
    kLookWarmGlow,
    kLookTrailPuff,  // a soft puff left along a flying thing's path
    kLookPortalGlow,
    kLookPortalBurst,
    kLookPortalSpark,
    // shots and bombs
    kLookMissile,
    kLookRocket,
    kLookBullet,
    kLookWedge,
    kLookGasBomb,
    kLookCanister,
    kLookGasBlast,
    kLookSparkShot,
};

constexpr float kOwnGravity = 1.0f; // no fall of the look's own

// A look: its role's record with a colour and, where the role's own picture
// does not say it, a picture, size, rise or fade of its own (0: the role's)
// and a fall of its own.
struct LookStyle
{
    Look look;
    Role role;
    Vector4 colour;
    int row;   // 0: the role's picture
    int frame;
    float size;
    float rise;
    float fade;
    float gravity = kOwnGravity;
};

const LookStyle kLookStyles[] = {
    {kLookSmoke, kSmoke, {0.55f, 0.55f, 0.55f, 0.6f}, 0, 0, 0.0f, 0.012f, 0.0f},
    {kLookDarkSmoke, kSmoke, {0.24f, 0.22f, 0.21f, 0.7f}, 0, 0, 0.8f, 0.008f, 0.0f},
    {kLookDust, kSmoke, {0.85f, 0.8f, 0.7f, 0.5f}, kRowBlob, kBlobPuff, 0.45f, 0.0f, 0.015f, -0.0004f},
    {kLookGas, kSmoke, {0.55f, 0.95f, 0.3f, 0.55f}, kRowShapes, kShapeCloud, 0.0f, 0.004f, 0.0f},
    {kLookSmokeStreak, kSmoke, {0.8f, 0.8f, 0.78f, 0.5f}, kRowBlob, kBlobStreak, 0.5f, 0.006f, 0.0f},
    {kLookFlame, kFlame, {1.0f, 0.8f, 0.4f, 1.0f}, 0, 0, 0.0f, 0.0f, 0.0f},
    {kLookFireball, kFlame, {1.0f, 0.9f, 0.55f, 1.0f}, 0, 0, 1.3f, 0.0f, 0.0f},
    {kLookFireTrail, kFlame, {1.0f, 0.6f, 0.25f, 1.0f}, 0, 0, 0.45f, 0.0f, 0.0f},
    {kLookFireCore, kGlow, {1.0f, 0.95f, 0.7f, 1.0f}, 0, 0, 0.35f, 0.0f, 0.05f},
    {kLookEmber, kSpark, {1.0f, 0.5f, 0.15f, 1.0f}, 0, 0, 0.12f, 0.015f, 0.0f, 0.0f},
    {kLookHotDebris, kDebris, {1.0f, 0.55f, 0.2f, 1.0f}, 0, 0, 0.2f, 0.0f, 0.012f},
    {kLookMetalSpark, kSpark, {1.0f, 0.9f, 0.55f, 1.0f}, 0, 0, 0.1f, 0.0f, 0.03f},
    {kLookBigSpark, kSpark, {1.0f, 0.7f, 0.3f, 1.0f}, kRowBlob, kBlobSparkle, 0.3f, 0.03f, 0.025f},
    {kLookFlash, kGlow, {1.0f, 1.0f, 0.9f, 1.0f}, 0, 0, 1.6f, 0.0f, 0.06f},
    {kLookSparkle, kSpark, {1.0f, 1.0f, 1.0f, 1.0f}, kRowBlob, kBlobSparkle, 0.2f, 0.0f, 0.025f},
    {kLookHit, kGlow, {1.0f, 0.95f, 0.8f, 1.0f}, kRowShapes, kShapeHitStar, 0.9f, 0.0f, 0.05f},
    {kLookShockRing, kBurst, {1.0f, 0.85f, 0.6f, 0.8f}, 0, 0, 1.0f, 0.0f, 0.0f},
    {kLookTracer, kGlow, {1.0f, 0.95f, 0.6f, 1.0f}, kRowBlob, kBlobStreak, 0.4f, 0.0f, 0.08f},
    {kLookArc, kElectric, {0.7f, 0.85f, 1.0f, 1.0f}, 0, 0, 0.0f, 0.0f, 0.0f},
    // White, so the channel's colour the path gives each spark shows whole;
    // they drift along the path, they do not fall from it.
    {kLookPathSpark, kDebris, {1.0f, 1.0f, 1.0f, 1.0f}, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f},
    {kLookBoltGlow, kGlow, {0.45f, 1.0f, 1.0f, 1.0f}, 0, 0, 0.3f, 0.0f, 0.04f},
    {kLookBoltShot, kMissile, {0.5f, 0.9f, 1.0f, 1.0f}, kRowBlob, kBlobStreak, 0.0f, 0.0f, 0.0f},
    {kLookMagicGlow, kGlow, {0.9f, 0.55f, 1.0f, 0.9f}, 0, 0, 0.0f, 0.0f, 0.0f},
    {kLookMagicRing, kGlow, {0.85f, 0.5f, 1.0f, 0.8f}, kRowBlob, kBlobRing, 0.0f, 0.0f, 0.0f},
    {kLookMagicSparkle, kSpark, {1.0f, 0.6f, 1.0f, 1.0f}, kRowBlob, kBlobSparkle, 0.2f, 0.0f, 0.0f},
    {kLookJuice, kDrop, {1.0f, 1.0f, 1.0f, 1.0f}, 0, 0, 0.0f, 0.0f, 0.0f},
    {kLookChunk, kDebris, {1.0f, 1.0f, 1.0f, 1.0f}, 0, 0, 0.0f, 0.0f, 0.0f},
    {kLookWaterDrop, kDrop, {0.6f, 0.8f, 1.0f, 0.85f}, 0, 0, 0.0f, 0.0f, 0.0f},
    {kLookDirt, kDebris, {0.55f, 0.4f, 0.25f, 1.0f}, 0, 0, 0.0f, 0.0f, 0.0f},
    {kLookPebble, kDebris, {0.85f, 0.82f, 0.78f, 1.0f}, 0, 0, 0.2f, 0.0f, 0.0f},
    {kLookMoltenBubble, kBubble, {1.0f, 0.4f, 0.1f, 0.9f}, 0, 0, 0.0f, 0.004f, 0.0f},
    {kLookHeartTrail, kGlow, {1.0f, 0.4f, 0.45f, 0.9f}, kRowPickup, kPickupHeart, 0.3f, 0.0f, 0.03f},
    {kLookSpeedTrail, kGlow, {0.4f, 1.0f, 0.7f, 0.9f}, kRowBlob, kBlobStreak, 0.4f, 0.0f, 0.04f},
    {kLookStarTrail, kGlow, {0.3f, 0.9f, 1.0f, 0.9f}, kRowPickup, kPickupStar, 0.3f, 0.0f, 0.03f},
    {kLookGoldStarTrail, kGlow, {1.0f, 0.95f, 0.6f, 0.9f}, kRowPickup, kPickupStar, 0.3f, 0.0f, 0.03f},
    {kLookShieldTrail, kGlow, {0.85f, 0.9f, 1.0f, 0.8f}, kRowPickup, kPickupShield, 0.3f, 0.0f, 0.03f},
    {kLookTokenGlitter, kGlow, {1.0f, 0.85f, 0.35f, 0.9f}, kRowPickup, kPickupToken, 0.2f, 0.0f, 0.04f},
    {kLookTintGlow, kGlow, {1.0f, 1.0f, 1.0f, 1.0f}, 0, 0, 0.0f, 0.0f, 0.0f},
    {kLookWarmGlow, kGlow, {1.0f, 0.85f, 0.55f, 0.9f}, 0, 0, 0.5f, 0.0f, 0.03f},
    {kLookTrailPuff, kGlow, {1.0f, 1.0f, 1.0f, 0.8f}, kRowBlob, kBlobPuff, 0.4f, 0.0f, 0.03f},
    {kLookPortalGlow, kGlow, {0.6f, 0.5f, 1.0f, 0.9f}, 0, 0, 0.0f, 0.0f, 0.0f},
    {kLookPortalBurst, kBurst, {0.65f, 0.55f, 1.0f, 1.0f}, 0, 0, 0.0f, 0.0f, 0.0f},
    {kLookPortalSpark, kSpark, {0.7f, 0.6f, 1.0f, 1.0f}, kRowBlob, kBlobSparkle, 0.25f, 0.0f, 0.0f},
    {kLookMissile, kMissile, {1.0f, 0.8f, 0.35f, 1.0f}, 0, 0, 0.0f, 0.0f, 0.0f},
    {kLookRocket, kMissile, {1.0f, 0.45f, 0.3f, 1.0f}, 0, 0, 0.0f, 0.0f, 0.0f},
    {kLookBullet, kMissile, {1.0f, 0.95f, 0.75f, 1.0f}, kRowBlob, kBlobStreak, 0.0f, 0.0f, 0.0f},
    {kLookWedge, kMissile, {1.0f, 0.85f, 0.3f, 1.0f}, kRowShapes, kShapeWedge, 0.0f, 0.0f, 0.0f},
    {kLookGasBomb, kMissile, {0.45f, 0.6f, 0.3f, 1.0f}, kRowPickup, kPickupToken, 0.0f, 0.0f, 0.0f},
    {kLookCanister, kMissile, {0.65f, 0.8f, 0.45f, 1.0f}, kRowDebris, 0, 0.0f, 0.0f, 0.0f},
    {kLookGasBlast, kBurst, {0.7f, 1.0f, 0.45f, 0.9f}, 0, 0, 0.0f, 0.0f, 0.0f},
    {kLookSparkShot, kMissile, {1.0f, 1.0f, 0.75f, 1.0f}, kRowBlob, kBlobSparkle, 0.0f, 0.0f, 0.0f},
};

struct LookIds
{
    Look look;
    std::initializer_list<int> ids;
};

// Every id the game starts outside the liquids, by what it is. Pool
// particles (0..99) and emitters (100..199) may share a look.
const LookIds kIdLooks[] = {
    // The rocket's exhaust, the fire blast's trail, a burning mesh's and the
    // enemies' charge smoke; the fizzle of a failed power.
    {kLookSmoke, {11, 45}},
    {kLookDarkSmoke, {16}},
    // Dust of impacts, breaking meshes, burrowing and the speed trail.
    {kLookDust, {23, 24, 57, 64, 74, 131}},
    {kLookGas, {158}},
    {kLookSmokeStreak, {143}},
    {kLookFlame, {12, 21, 22, 109, 116, 144, 146, 176}},
    {kLookFireball, {15}},
    {kLookFireTrail, {5, 19, 110}},
    {kLookFireCore, {6, 20}},
    {kLookEmber, {75, 145, 147}},
    {kLookHotDebris, {18, 117}},
    // Spark bursts of gun bolts, impacts' extra pieces, device sparks.
    {kLookMetalSpark, {39, 71, 140, 187}},
    {kLookBigSpark, {40}},
    {kLookFlash, {38, 56, 172, 173}},
    {kLookSparkle, {55, 171}},
    {kLookHit, {170}},
    {kLookShockRing, {115}},
    {kLookTracer, {107}},
    {kLookArc, {7, 8, 9, 10, 124}},
    {kLookPathSpark, {67, 68}},
    {kLookBoltGlow, {36}},
    {kLookBoltShot, {121, 188}},
    // The coconut's beam and its aim.
    {kLookMagicGlow, {43, 125, 128, 129}},
    {kLookMagicRing, {126, 130}},
    {kLookMagicSparkle, {41, 42, 127}},
    {kLookJuice, {108}},
    {kLookChunk, {105, 123}},
    {kLookWaterDrop, {69, 141, 142}},
    {kLookDirt, {63, 148, 149, 174, 175}},
    {kLookPebble, {58}},
    {kLookMoltenBubble, {65, 66}},
    {kLookHeartTrail, {44}},
    {kLookSpeedTrail, {47}},
    {kLookStarTrail, {48}},
    {kLookGoldStarTrail, {49}},
    {kLookShieldTrail, {50}},
    {kLookTokenGlitter, {79, 80, 81, 82, 83}},
    // Lights that their caller colours: the touch glow, the device state
    // lights and the trails of emitters 113 and 163.
    {kLookTintGlow, {14, 70, 139, 150, 151, 152, 153, 154, 155, 156, 157}},
    {kLookWarmGlow, {13}},
    {kLookTrailPuff, {61}},
    {kLookPortalGlow, {111, 112, 114}},
    {kLookPortalBurst, {162}},
    {kLookPortalSpark, {163}},
    {kLookMissile, {100}},
    {kLookRocket, {101}},
    {kLookBullet, {102}},
    {kLookWedge, {103}},
    {kLookGasBomb, {104}},
    {kLookCanister, {159}},
    {kLookGasBlast, {160}},
    {kLookSparkShot, {186}},
};

// Where an effect of a look must draw a random picture (see the pool
// mechanics above), the row whose pictures all show that look, and how many
// of them it picks from. Each is a still picture: an animated pool particle
// would take the random number as its speed.
struct VarietyRow
{
    Look look;
    int row;
    float frames;
};

const VarietyRow kVarietyRows[] = {
    {kLookDust, kRowSmoke, 8.0f},         // puffs, thick to thin
    {kLookFlame, kRowFlame, 8.0f},        // licks of flame
    {kLookEmber, kRowFlame, 8.0f},        // at an ember's size, glowing flecks
    {kLookBigSpark, kRowBurst, 4.0f},     // the small bursts of sparks
    {kLookMetalSpark, kRowBurst, 4.0f},
    {kLookMagicGlow, kRowBurst, 4.0f},    // in magic's colour, a fizz of magic
    {kLookMagicSparkle, kRowBurst, 4.0f},
    {kLookArc, kRowElectric, 8.0f},       // jagged bolts
    {kLookMoltenBubble, kRowDrop, 4.0f},  // beads of molten stuff
};

// An id draws a random picture exactly when what it does in play says so.
// Where its look would draw one and play does not, it shows its look's own
// picture; where play draws one and the look has a single picture, it picks
// from its look's variety row (and where a look has none, the picture of
// what it does in play stays).
void KeepRandomDraws(ParticleBehavior& b, Look look, const ParticleBehavior& mechanics)
{
    const bool draws = mechanics.mRandomFrame > 0.0f;
    if ((b.mRandomFrame > 0.0f) == draws)
    {
        return;
    }
    b.mRandomFrame = 0.0f;
    if (!draws)
    {
        return;
    }
    for (const VarietyRow& variety : kVarietyRows)
    {
        if (variety.look == look)
        {
            SetCell(b, variety.row, 0, 1.0f, 0.0f);
            b.mRandomFrame = variety.frames;
            return;
        }
    }
    SetCell(b, static_cast<int>(mechanics.mTextureY), 0, mechanics.mTextureCount, mechanics.mTextureSpeedorFrame);
    b.mRandomFrame = mechanics.mRandomFrame;
}

const LookStyle& StyleOf(Look look)
{
    for (const LookStyle& style : kLookStyles)
    {
        if (style.look == look)
        {
            return style;
        }
    }
    return kLookStyles[0];
}

// The record of a look as a pool particle or a free-flying emitter.
ParticleBehavior LookBehavior(const LookStyle& style, bool emitter)
{
    ParticleBehavior b = RoleBehavior(style.role, emitter);
    b.mStartColor = style.colour;
    if (style.row > 0)
    {
        SetCell(b, style.row, style.frame, 1.0f, 0.0f);
        b.mRandomFrame = style.row == kRowDebris ? 8.0f : 0.0f;
    }
    if (style.size > 0.0f)
    {
        b.mStartSizeRandom *= style.size / b.mStartSize;
        b.mScale *= style.size / b.mStartSize;
        b.mStartSize = style.size;
    }
    if (style.rise > 0.0f)
    {
        b.mVelocityRandom.y = style.rise;
    }
    if (style.fade > 0.0f)
    {
        b.mColorChange.w = style.fade;
    }
    if (style.gravity != kOwnGravity)
    {
        b.mGravity = style.gravity;
    }
    return b;
}

// An emitter's record: its look, with what it does in play kept from its
// mechanics (the whole flight of a shot).
ParticleBehavior EmitterBehavior(int id, const ParticleBehavior& mechanics, const ParticleBehavior& look)
{
    ParticleBehavior b = look;
    if (FliesAsShot(id))
    {
        b = mechanics;
        // The alpha is a shot's life: it fades out by it.
        b.mStartColor = VectorSet(look.mStartColor.x, look.mStartColor.y, look.mStartColor.z, mechanics.mStartColor.w);
        if (look.mTextureCount == b.mTextureCount)
        {
            b.mTextureY = look.mTextureY;
            if (b.mTextureCount <= 1.0f)
            {
                b.mTextureSpeedorFrame = look.mTextureSpeedorFrame;
            }
        }
    }
    b.mCollideable = mechanics.mCollideable;
    b.mForce = mechanics.mForce;
    b.mDamage = mechanics.mDamage;
    b.mDirectional = mechanics.mDirectional;
    return b;
}

// The liquids' own effects, started by the grid's scans, its brushes and the
// splash drops: each in its liquid's colour and with a picture of its own, so
// a lava spark never passes for a water drop. All pool particles of these
// draw over the liquid. A rise above 0 replaces the role's upward speed.
struct LiquidLook
{
    int id;
    Role role;
    Vector4 colour;
    int blobPicture; // -1: the role's own picture
    float rise;
};

const LiquidLook kLiquidLooks[] = {
    // Splashes: sprays of round droplets; the drops that burst into them.
    {33, kDrop, {0.75f, 0.9f, 1.0f, 0.9f}, kBlobDot, 0.0f},
    {27, kDrop, {0.6f, 1.0f, 0.35f, 0.9f}, kBlobDot, 0.0f},
    {119, kDrop, {0.55f, 0.75f, 1.0f, 0.9f}, -1, 0.0f},
    {120, kDrop, {0.45f, 0.95f, 0.25f, 0.9f}, -1, 0.0f},
    // What rises off liquid: white steam, grey fumes of acid and lava, the
    // black soot of burning oil.
    {31, kSmoke, {0.92f, 0.94f, 1.0f, 0.45f}, -1, 0.015f},
    {32, kSmoke, {0.42f, 0.4f, 0.36f, 0.55f}, -1, 0.01f},
    {35, kSmoke, {0.1f, 0.08f, 0.06f, 0.7f}, -1, 0.012f},
    // Lava throws sparks that leap and fall back, reddening as they cool.
    {28, kSpark, {1.0f, 0.75f, 0.3f, 1.0f}, kBlobSparkle, 0.04f},
    // Bubbles of acid, lava and oil; oil's flames.
    {25, kBubble, {0.55f, 1.0f, 0.3f, 0.8f}, -1, 0.0f},
    {26, kBubble, {0.55f, 1.0f, 0.3f, 0.8f}, -1, 0.01f},
    {29, kBubble, {1.0f, 0.45f, 0.1f, 0.9f}, -1, 0.004f},
    {30, kBubble, {0.3f, 0.22f, 0.12f, 0.9f}, -1, 0.0f},
    {34, kFlame, {1.0f, 0.75f, 0.35f, 1.0f}, -1, 0.0f},
};

void GiveLiquidLooks(ParticleManager& manager)
{
    for (const LiquidLook& look : kLiquidLooks)
    {
        const bool emitter = look.id >= 100;
        ParticleBehavior b = RoleBehavior(look.role, emitter);
        b.mStartColor = look.colour;
        if (look.blobPicture >= 0)
        {
            SetCell(b, kRowBlob, look.blobPicture, 1.0f, 0.0f);
            b.mRandomFrame = 0.0f;
        }
        if (look.rise > 0.0f)
        {
            b.mVelocityRandom.y = look.rise;
        }
        if (!emitter)
        {
            b.mOutlineEffect = 2.0f;
        }
        manager.mBehaviors[look.id] = b;
    }
}

// Which pickup picture each pickup id shows.
int PickupFrame(int id)
{
    switch (id)
    {
    case 132: return 1; // health
    case 133: return 3; // magic
    case 134: return 5; // extra time
    case 135: return 3; // speed
    case 138: return 2; // invincibility
    case 136:
    case 137: return 0; // star power, level star
    default: return 4;  // tokens
    }
}

void FillBehaviors(ParticleManager& manager)
{
    for (int id = 0; id < ParticleManager::kBehaviorCount; ++id)
    {
        // Kinds nothing starts yet still end: a glow that fades.
        manager.mBehaviors[id] = RoleBehavior(kGlow, id >= 100);
    }
    ParticleBehavior mechanics[ParticleManager::kBehaviorCount];
    for (int id = 0; id < ParticleManager::kBehaviorCount; ++id)
    {
        mechanics[id] = manager.mBehaviors[id];
    }
    for (const RoleIds& entry : kPoolMechanics)
    {
        for (int id : entry.ids)
        {
            mechanics[id] = RoleBehavior(entry.role, false);
            manager.mBehaviors[id] = mechanics[id];
        }
    }
    for (const RoleIds& entry : kEmitterMechanics)
    {
        for (int id : entry.ids)
        {
            mechanics[id] = RoleBehavior(entry.role, true);
            manager.mBehaviors[id] = mechanics[id];
            if (entry.role == kPickup)
            {
                manager.mBehaviors[id].mTextureSpeedorFrame = static_cast<float>(PickupFrame(id));
            }
        }
    }
    for (const LookIds& entry : kIdLooks)
    {
        const LookStyle& style = StyleOf(entry.look);
        for (int id : entry.ids)
        {
            const bool emitter = id >= 100;
            const ParticleBehavior look = LookBehavior(style, emitter);
            ParticleBehavior& b = manager.mBehaviors[id];
            b = emitter ? EmitterBehavior(id, mechanics[id], look) : look;
            KeepRandomDraws(b, entry.look, mechanics[id]);
            if (!emitter)
            {
                b.mOutlineEffect = mechanics[id].mOutlineEffect;
            }
        }
    }
    GiveLiquidLooks(manager);
    // The gas bomb and its canisters fall, and their own handlers bounce
    // them and tell when they rest.
    for (const int id : {104, 159})
    {
        manager.mBehaviors[id].mGravity = -0.05f;
        manager.mBehaviors[id].mCollideable = 0.0f;
    }
    // The carrot's fire blast (and its splashes) touches what it flies into:
    // only a colliding emitter enters the object grid, where its touch heats
    // outlines toward its glow and lights wood, and only a colliding one
    // heats the liquid it flies through.
    manager.mBehaviors[116].mCollideable = 1.0f;
    // The cheese wedge and the gas bomb are lobbed alike: the thrower lifts
    // its aim by 0.01 per unit of distance, which this fall brings back down
    // onto the target (a straight wedge passes over the head of a hero
    // farther than a few units; the canisters' fall drops the bomb short).
    for (const int id : {103, 104})
    {
        manager.mBehaviors[id].mGravity = -0.014f;
    }
    // The fire that hurts: the hot dog's flames burn a little at every touch
    // (burning is a rate, per 1/60 s, and a flame touches for several
    // frames), their mist and streaks only show; the carrot's blast hits
    // like the other shots, its blast adding to the hit. None of them push.
    manager.mBehaviors[109].mDamage = 0.03f;
    manager.mBehaviors[116].mDamage = 10.0f;
    // The explosion layers: a glow burst in front, smoke behind.
    manager.mBehaviors[17] = RoleBehavior(kBurst, false);
    manager.mBehaviors[16].mOutlineEffect = 0.0f;
    // The transit cloud: soft blobs that do not grow by themselves and fade
    // only slightly (their handler shapes them and fades them out after the
    // transit), sinking slowly, so the carrier drifts down onto the ground
    // it slides along.
    ParticleBehavior& transit = manager.mBehaviors[161];
    transit.mColorChange = VectorSet(0.0f, 0.0f, 0.0f, 0.0001f);
    transit.mStartColor = VectorSet(0.55f, 0.9f, 1.0f, 0.9f);
    transit.mStartSize = 0.45f;
    transit.mStartSizeRandom = 0.1f;
    transit.mScale = 0.0f;
    transit.mScaleRandom = 0.0f;
    transit.mGravity = -0.003f;
    transit.mCollideable = 0.0f;
    // Arc segments: quads along each segment in a tank of plain blending,
    // still, with no offsets or random motion of their own (the arc places
    // them).
    ParticleBehavior& arc = manager.mBehaviors[106];
    arc.mRefract = 3.0f;
    arc.mOutlineEffect = 0.0f;
    arc.mCollideable = 0.0f;
    arc.mColorChange = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
}
} // namespace

ASSET_GENERATOR(ParticleAssets)
{
    writer.WritePng("Textures/FX/particles.png", ParticleAtlas(0));
    writer.WritePng("Textures/FX/particles_special.png", ParticleAtlas(1));
    writer.WritePng("Textures/FX/particles_refract.png", ParticleAtlas(2));
    writer.WritePng("Textures/FX/toon_spark.png", ToonSpark());

    // The file is written by the game's own writer: a manager is made over a
    // scratch root holding an empty behaviours file (so every record starts
    // at its default), given the looks and saved.
    char scratchTemplate[] = "/tmp/assetgen_particles_XXXXXX";
    const char* made = mkdtemp(scratchTemplate);
    if (made == nullptr)
    {
        writer.Fail("no scratch folder for the particle behaviours");
        return;
    }
    const std::string scratch = std::string(made) + "/";
    std::error_code error;
    std::filesystem::create_directories(scratch + "FX", error);
    const std::string path = scratch + kParticleBehaviorsFile;
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fputs("<emitters/>\n", file);
        std::fclose(file);
    }
    FileSystem* fs = FileSystem::Instance();
    const std::string savedAssets = fs->GetAssetsPath();
    const std::string savedUser = fs->GetUserPath();
    fs->SetPaths(scratch, scratch);
    try
    {
        ParticleManager manager;
        FillBehaviors(manager);
        if (manager.SaveBehaviors())
        {
            const std::string text = ReadFileToString(path);
            writer.WriteBytes(kParticleBehaviorsFile, text.data(), text.size());
        }
        else
        {
            writer.Fail("the particle behaviours were not saved");
        }
    }
    catch (const char* what)
    {
        writer.Fail(std::string("particle behaviours: ") + what);
    }
    fs->SetPaths(savedAssets, savedUser);
    std::filesystem::remove_all(scratch, error);
}
