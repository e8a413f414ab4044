// The effect bursts: explosions, impact dust, the burrowing trail and spark
// bursts. Each turns one gameplay event into particles, a light and, where
// asked, a queued terrain cut.

#include "effects/ImpactBurst.h"

#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/MaterialTypes.h"
#include "world/EditorState.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "render/LightManager.h"
#include "world/Level.h"

#include <cmath>

// The counters go up before any early return, so they count calls, including those that spawn
// nothing.
int32_t gImpactBurstRequests = 0;
int32_t gExplosionRequests = 0;
ExplosionRecord gLastExplosion;
int32_t gBurrowDebrisRequests = 0;

namespace
{

// One layer of an explosion: its behaviour, its count, its speed factor
// and whether it is an emitter (else a pool particle).
struct ExplosionLayer
{
    int32_t mId;
    int32_t mCount;
    // Multiplies the speed that PlaceLayerParticle works out from the start position.
    float mSpeed;
    bool mEmitter;
};

// Where a particle of a layer starts and how fast it leaves: faster near the
// centre, except the slow smoke (143) and the single splash (115), and the
// puff's one flame (15) that rises from above the centre.
void PlaceLayerParticle(const ExplosionLayer& layer, Vector4 p, float size, float strength, Vector4* at,
                        Vector4* velocity)
{
    const float r = size * 0.5f;
    const Vector4 o = VectorSet(RandomRange(-r, r), RandomRange(-r, r), 0.0f, 0.0f);
    const float away = Vector3LengthScalar(o);
    Vector4 q = p + o;
    // With size 2, r is 1: a particle 0.6 from the centre gets 0.4, one at 0.1 gets 0.9, each
    // before the layer's factor.
    float m = r - away;
    if (layer.mId == 143)
    {
        // The smoke works the other way round and leaves faster the farther out it starts. At 0.5
        // from the centre a puff gets 0.016 and a burst with strength 0.085, which the layer
        // factor 3 turns into 0.048 and 0.255.
        m = strength <= 0.0f ? away * 0.02f + 0.006f : away * 0.15f + 0.01f;
    }
    else if (layer.mId == 115)
    {
        // Starts exactly at the centre and hardly moves: 0.1 times the layer's 0.001. The random
        // offset still gives the direction.
        q = p;
        m = 0.1f;
    }
    else if (layer.mId == 15 && strength == 0.0f)
    {
        q = p + VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
        m = 0.3f;
    }
    *at = q;
    *velocity = Vector3Normalize(o) * (m * layer.mSpeed);
}

// A puff (strength 0) is cold: the splash turns white and grows, the other
// emitters swap red and blue; the smoke streaks by its speed.
void TintLayerEmitter(ParticleEmitter* e, float strength)
{
    if (strength == 0.0f)
    {
        if (e->mId == 115)
        {
            e->mColor.x = 0.95f;
            e->mColor.y = 0.98f;
            e->mColor.z = 0.99f;
            e->mGrowth *= 1.5f;
            e->mColor.w *= 0.98f;
        }
        else
        {
            // Red is saved before it is overwritten. Red 0.5 and blue 0.2 become red 0.2 and blue
            // 0.53.
            const float red = e->mColor.x;
            e->mColor.x = e->mColor.z;
            e->mColor.z = red * 1.06f;
        }
    }
    if (e->mId == 143)
    {
        // The length follows the emitter's own velocity, so this has to run after the emitter is
        // made: a speed of 0.1 gives 0.3 in a puff and 0.14 otherwise.
        const float speed = Vector3LengthScalar(e->mVelocity);
        if (strength == 0.0f)
        {
            e->mStreakLength = speed * 3.0f;
            e->mColorChange.w *= 0.6f;
        }
        else
        {
            e->mStreakLength = speed * 1.4f;
        }
    }
}

void SpawnExplosionLayer(const ExplosionLayer& layer, Vector4 p, float size, float strength)
{
    // Each particle gets its own random place and velocity; a count of 0 spawns nothing.
    for (int32_t i = 0; i < layer.mCount; ++i)
    {
        Vector4 at;
        Vector4 velocity;
        PlaceLayerParticle(layer, p, size, strength, &at, &velocity);
        if (!layer.mEmitter)
        {
            gParticleManager->AddParticle(layer.mId, at, velocity, 1.0f, 1.0f, 0.0f, kWhite, 1.0f, 0);
            continue;
        }
        ParticleEmitter* e = gParticleManager->AddEmitter(layer.mId, at, velocity, 1.0f, 1.0f, 0.0f, kWhite);
        // Only emitters are tinted, and only when the manager returned one; pool particles keep
        // the white passed in.
        if (e != nullptr)
        {
            TintLayerEmitter(e, strength);
        }
    }
}
} // namespace

// Spawns the particles first, then the light, then the cut and the blast on the level. Without a
// particle manager the level part still runs, and every path returns 1.
int32_t SpawnExplosion(Vector4 p, float size, int32_t cut, float emitterFactor, float strength, GameObject*)
{
    ++gExplosionRequests;
    gLastExplosion = ExplosionRecord{p, size, cut};
    if (gParticleManager != nullptr)
    {
        // Counts are cut down to whole numbers. Size 2 with strength 1 and emitterFactor 1 gives
        // 200, 60, 200, 20, 11, 50 and 1. The + 1 on layer 15 leaves exactly one flame when
        // strength is 0.
        const ExplosionLayer layers[7] = {
            {18, static_cast<int32_t>(size * 100.0f), 0.05f, false},
            {17, static_cast<int32_t>(size * 30.0f), 0.82f, false},
            {16, static_cast<int32_t>(size * 100.0f), 0.3f, false},
            {117, static_cast<int32_t>(size * 10.0f), 0.3f, true},
            {15, static_cast<int32_t>(size * 5.0f * strength) + 1, 0.2f, false},
            {143, static_cast<int32_t>(emitterFactor * 50.0f), 3.0f, true},
            {115, 1, 0.001f, true},
        };
        // A puff without strength has no fire: only its last three layers.
        for (int32_t i = strength == 0.0f ? 4 : 0; i < 7; ++i)
        {
            SpawnExplosionLayer(layers[i], p, size, strength);
        }
    }
    if (gLevel == nullptr)
    {
        return 1;
    }
    // A puff gives no light. The light is placed 5 lower in z than the burst.
    if (strength > 0.0f && gLevel->mLightManager != nullptr)
    {
        gLevel->mLightManager->AddLight(VectorSet(p.x, p.y, p.z - 5.0f, p.w), VectorSet(2.0f, 1.6f, 0.8f, 2.0f),
                                        10.0f, 16.0f, 2, 60.0f, 0.0f, 0.0f);
    }
    if (cut != 0)
    {
        // The far end is all zero, so its w is 0 and the cut is a circle; SpawnSparkBurst sets w
        // to 1 to get a line.
        gLevel->AddTerrainCut(p, Vector4{}, size, -1, 0, 8.0f);
        if (strength > 0.0f)
        {
            // With a cut the blast values are doubled: size 2 passes 4 and 40 here, against 2 and
            // 20 in the branch without a cut.
            gLevel->Explode(p, size * 2.0f, size * 20.0f, nullptr);
        }
    }
    else if (strength > 0.0f)
    {
        gLevel->Explode(p, size, size * 10.0f, nullptr);
    }
    return 1;
}

void SpawnImpactBurst(Vector4 p, Vector4 v, int32_t material, float countFactor, float spread, float particleSize,
                      int32_t withEmitter, float colorScale, float debrisFactor, float extraChance)
{
    ++gImpactBurstRequests;
    // An active editor gets no impact particles, though the request has been counted.
    if ((gEditorState != nullptr && gEditorState->mActive) || gParticleManager == nullptr)
    {
        return;
    }
    const float speed = Vector3LengthScalar(v);
    // Harder impacts throw more: speed 4 with countFactor 2 gives 10 rounds. A result below 1 is
    // cut to 0, which leaves only the optional emitter.
    const int32_t n = static_cast<int32_t>((speed + 1.0f) * countFactor);
    const float brightness = gLevel != nullptr ? gLevel->mParticleBrightness : 1.0f;
    // Squared, so a dim level darkens the particles more strongly: brightness 0.5 gives 0.25.
    const float light = brightness * brightness;
    Vector4 base = kWhite;
    // Guards the colour table; a material outside it keeps plain white.
    if (material >= 0 && material < kMaterialTypeCount)
    {
        base = gMaterialColors[material] * (2.5f * colorScale);
    }
    // Sideways scatter of the dust, never zero for a positive spread: speed 1 and spread 1 give
    // 0.08 here and 0.16 for the coarse pieces below.
    const float j = (speed * 0.05f + 0.03f) * spread;
    // The coarse pieces fly wider than the dust, whichever of them come.
    const float j2 = (speed * 0.1f + 0.06f) * spread;
    for (int32_t i = 0; i < n; ++i)
    {
        // Varies the size by up to a fifth either way, so 1 becomes 0.8 to 1.2.
        const float r = particleSize + RandomRange(-0.2f * particleSize, 0.2f * particleSize);
        const Vector4 q =
            VectorSet(p.x + RandomRange(-0.5f, 0.5f), p.y + RandomRange(-0.5f, 0.5f), p.z, p.w);
        Vector4 w = VectorSet(RandomRange(-j, j) + v.x * 0.1f, RandomRange(-j, j) + v.y * 0.1f, v.z * 0.1f,
                              v.w * 0.1f);
        // The manager may return null, so the tint is applied only to a particle that was made. It
        // multiplies the colour the particle already has.
        if (PoolParticle* dust = gParticleManager->AddParticle(57, q, w, 0.75f, r * 0.8f, 0.0f, kWhite, 1.0f, 0))
        {
            dust->mColor.x *= base.x * light;
            dust->mColor.y *= base.y * light;
            dust->mColor.z *= base.z * light;
        }
        // debrisFactor lowers the bar: at 1 it is 0.5, at 0.5 it is 0.75 and at 0 it is 1.
        if (Random01() > (1.0f - debrisFactor) * 0.5f + 0.5f)
        {
            w += VectorSet(RandomRange(-j2, j2), RandomRange(-j2, j2), 0.0f, 0.0f) + v * 0.15f;
            if (PoolParticle* debris =
                    gParticleManager->AddParticle(58, q, w, 1.0f, r * 1.2f * debrisFactor, 0.0f, kWhite, 1.0f, 0))
            {
                debris->mColor.x *= base.x * light;
                debris->mColor.y *= base.y * light;
                debris->mColor.z *= base.z * light;
            }
        }
        if (Random01() < extraChance)
        {
            // Adds to the same w, so after a debris piece this one carries both kicks: its share
            // of v goes from 0.1 to 0.25 to 0.4. Without debris it stops at 0.25.
            w += VectorSet(RandomRange(-j2, j2), RandomRange(-j2, j2), 0.0f, 0.0f) + v * 0.15f;
            gParticleManager->AddParticle(71, q, w, 1.0f, r, 0.0f, kWhite, 1.0f, 0);
        }
    }
    // Runs once after the loop, at the impact point itself.
    if (withEmitter != 0)
    {
        gParticleManager->AddEmitter(170, p, v * 0.12f, 1.0f, 1.0f, 0.0f, kWhite);
    }
}

void SpawnBurrowDebris(Vector4 p, Vector4 v, float radius)
{
    ++gBurrowDebrisRequests;
    if (gParticleManager == nullptr)
    {
        return;
    }
    // Grows with the speed in x and y and is never below 1: v of (0.3, 0.4) gives 0.5 * 10 + 1 =
    // 6.
    const float fade = std::sqrt(v.x * v.x + v.y * v.y) * 10.0f + 1.0f;
    // Picks a new random spot at each call, within radius in x and y; z stays that of p.
    const auto around = [&]() {
        return VectorSet(p.x + RandomRange(-radius, radius), p.y + RandomRange(-radius, radius), p.z, p.w);
    };
    const Vector4 flat = VectorSet(v.x, v.y, 0.0f, 0.0f);
    // Kept in a variable because the particle below and the occasional second one must start at
    // the same spot.
    const Vector4 first = around();
    gParticleManager->AddParticle(64, first, flat, 0.9f, 0.9f, 0.0f, kWhite, fade, 0);
    if (Random01() > 0.95f)
    {
        const Vector4 jitter = VectorSet(v.x + RandomRange(-0.1f, 0.1f), v.y + RandomRange(-0.1f, 0.1f), 0.0f, 0.0f);
        gParticleManager->AddParticle(11, first, jitter, 0.8f, 0.8f, 0.0f, kWhite, fade, 0);
    }
    gParticleManager->AddParticle(63, around(), v, 0.9f, 0.9f, 0.0f, kWhite, fade, 0);
    if (Random01() > 0.9f)
    {
        const Vector4 at = around();
        ParticleEmitter* streak = gParticleManager->AddEmitter(145, at, v * 1.2f, 0.9f, 0.9f, 0.0f, kWhite);
        streak->mStreakLength = Random01() * 0.03f + 0.1f;
        streak->mVelocity *= (v.y + 1.0f) * 0.3f + 0.4f;
        streak->mColorChange.w *= fade;
        gParticleManager->AddEmitter(117, at, v * 1.2f, 1.0f, 1.0f, 0.0f, kWhite);
    }
}

// Sends out 181 particles, all from p with zero velocity passed in, then a light and, if asked, a
// cut. Unlike SpawnExplosion it records no request and causes no blast on the level.
int32_t SpawnSparkBurst(Vector4 p, Vector4 direction, float radius, int32_t cut)
{
    if (gParticleManager != nullptr)
    {
        gParticleManager->AddParticle(38, p, Vector4{}, 1.0f, 1.0f, 0.0f, kWhite, 1.0f, 0);
        for (int32_t i = 0; i < 150; ++i)
        {
            gParticleManager->AddParticle(39, p, Vector4{}, 1.0f, 1.0f, 0.0f, kWhite, 1.0f, 0);
        }
        for (int32_t i = 0; i < 30; ++i)
        {
            gParticleManager->AddParticle(40, p, Vector4{}, 1.0f, 1.0f, 0.0f, kWhite, 1.0f, 0);
        }
    }
    // The particles need no level, but the light and the cut do, so the function ends here without
    // one.
    if (gLevel == nullptr)
    {
        return 1;
    }
    if (gLevel->mLightManager != nullptr)
    {
        gLevel->mLightManager->AddLight(VectorSet(p.x, p.y, p.z - 10.0f, p.w), VectorSet(1.4f, 0.3f, 0.3f, 2.0f),
                                        10.0f, 25.0f, 2, 80.0f, 0.0f, 0.0f);
    }
    if (cut != 0)
    {
        // A w of 1 on the far end makes the cut a line, not a circle.
        Vector4 end = p + direction;
        end.w = 1.0f;
        gLevel->AddTerrainCut(p, end, radius, -1, 1, 15.0f);
    }
    return 1;
}
