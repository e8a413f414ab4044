// The liquid grid's per-frame upkeep on the CPU: the active size, the
// read-back counter, the obstacle flip, the liquid statistics and the scans of
// one quadrant of S4 that grow the dirty rectangle and spawn liquid particles.

#include "effects/WaterGrib.h"

#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/math/Random.h"
#include "effects/ParticleManager.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/Texture.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

// The particle scans add into the Sum variables, and Update copies them to the plain ones and
// zeroes them whenever the tile counter reaches 0 or 4. A reader of the plain values therefore
// sees the total of a finished four-frame round, not a partly filled sum. Extra scans of busy
// tiles add to the same sums, so a cell can count more than once in a round.
float gWaterMotion = 0.0f;
float gLavaMotion = 0.0f;
float gWaterMotionSum = 0.0f;
float gLavaMotionSum = 0.0f;
float gLiquidCellCountSum = 0.0f;

namespace
{
// Eight steps make two rounds over the four quadrants: tiles 0 to 3 visit each quadrant once, and
// so do 4 to 7. The event counts are kept per step, not per quadrant.
constexpr int32_t kReadBackSteps = 8;
constexpr int32_t kLastColumn = kWaterGribWidth - 1;
constexpr int32_t kLastRow = kWaterGribHeight - 1;

// Particle ids of the scans (their looks come from the behaviours file).
constexpr int32_t kAcidBubble = 25;
constexpr int32_t kAcidFume = 26;
constexpr int32_t kAcidSplash = 27;
constexpr int32_t kLavaSpark = 28;
constexpr int32_t kLavaBubble = 29;
constexpr int32_t kOilBubble = 30;
constexpr int32_t kWaterSteam = 31;
constexpr int32_t kSmoke = 32;
constexpr int32_t kWaterSplash = 33;
constexpr int32_t kOilFlame = 34;
constexpr int32_t kOilSmoke = 35;
constexpr int32_t kAcidEmitter = 120;

float Jitter(float a, float b)
{
    return RandomRange(a, b);
}

// A heat of exactly zero (either sign) is a dry cell.
bool Dry(uint16_t heatBits)
{
    // The mask drops the sign bit of the half float, so 0x0000 and 0x8000 both give 0, while the
    // smallest nonzero heat still counts as wet.
    return (heatBits & 0x7FFF) == 0;
}

// One particle scan's spawner: the scan's running spawn velocity, the cell it
// stands on and the state image it reads.
class Spawner
{
public:
    // Keeps only a pointer into the locked image, so a spawner must not be used after the image is
    // unlocked.
    Spawner(const uint16_t* texels, int32_t pitchTexels) : mTexels(texels), mPitch(pitchTexels) {}
    void NextCell(int32_t x, int32_t y)
    {
        mX = x;
        mY = y;
        // Cells are half a world unit wide: cell (100, 41) has its lower left corner at (50,
        // 20.5).
        mBase = VectorSet(static_cast<float>(x) * 0.5f, static_cast<float>(y) * 0.5f, 0.0f, 0.0f);
        // The velocity carries over from one wet cell to the next at a fifth of its value. Two
        // successive cells that both call LowerVelocity get -0.01 and then -0.002 - 0.01 = -0.012.
        // Dry cells never come here, so they do not fade it.
        mVelocity = mVelocity * 0.2f;
    }
    void LowerVelocity() { mVelocity.y -= 0.01f; }
    // A particle at base + (J(-0.25, 0.25), J(lowY, highY)).
    void Particle(int32_t id, float lowY = -0.25f, float highY = 0.25f) { ParticleWith(id, lowY, highY, mVelocity); }
    void ParticleWith(int32_t id, float lowY, float highY, Vector4 velocity)
    {
        // The two draws are separate statements because C++ leaves the order of evaluating
        // function arguments open; this way x always takes the first random number.
        const float jx = Jitter(-0.25f, 0.25f);
        const float jy = Jitter(lowY, highY);
        Add(id, VectorSet(mBase.x + jx, mBase.y + jy, 0.0f, 0.0f), velocity);
    }
    void Emitter(int32_t id)
    {
        const float jx = Jitter(-0.25f, 0.25f);
        const float jy = Jitter(-0.25f, 0.25f);
        if (gParticleManager != nullptr)
        {
            gParticleManager->AddEmitter(id, VectorSet(mBase.x + jx, mBase.y + jy, 0.0f, 0.0f), mVelocity, 1.0f, 1.0f,
                                         0.0f, kWhite);
        }
    }
    // Four drops, slower each, thrown out of the liquid's surface above the
    // cell. A splash leaves the liquid upward: placed ten times the cell's
    // speed along its motion, the drops of falling liquid were born deep
    // under the ground and rained through it.
    void Splash(int32_t id, float vx, float vy)
    {
        const float jx = Jitter(-0.25f, 0.25f);
        const float jy = Jitter(-0.25f, 0.25f);
        const Vector4 at = VectorSet(mBase.x + jx, SurfaceAbove() + jy, 0.0f, 0.0f);
        for (const float share : {0.6f, 0.5f, 0.4f, 0.3f})
        {
            Add(id, at, VectorSet(vx * share, std::fabs(vy) * share, 0.0f, 0.0f));
        }
    }

private:
    // The world height of the top of the liquid standing on the cell: the
    // upper edge of the last wet cell of its column going up.
    float SurfaceAbove() const
    {
        // Starts on the assumption that the spawner's own cell is wet, which holds because the
        // scan skips dry cells before calling NextCell. With mY = 10, cells 11 and 12 wet and 13
        // dry, top ends at 12 and the height is 6.5. The bound on the grid's height ends the climb
        // in a column that is wet to the top.
        int32_t top = mY;
        while (top + 1 < kWaterGribHeight && !Dry(mTexels[4 * (static_cast<int64_t>(top + 1) * mPitch + mX) + 3]))
        {
            ++top;
        }
        return static_cast<float>(top + 1) * 0.5f;
    }
    static void Add(int32_t id, Vector4 at, Vector4 velocity)
    {
        if (gParticleManager != nullptr)
        {
            gParticleManager->AddParticle(id, at, velocity, 1.0f, 1.0f, 0.0f, kWhite, 1.0f, 0);
        }
    }
    const uint16_t* mTexels;
    int32_t mPitch;
    int32_t mX = 0;
    int32_t mY = 0;
    Vector4 mBase = {};
    Vector4 mVelocity = {};
};

// One wet cell of S4 decoded to floats: s2 is the squared speed, and sub is a whole number taken
// from the kind code. The flag regular is true only when the scanned tile is this frame's own;
// extra scans leave it false, which limits them to the particles of negative heat.
struct ScanCell
{
    float vx;
    float vy;
    float heat;
    float sub;
    float s2;
    bool regular;
};

void WaterCell(Spawner& spawn, const ScanCell& c, int32_t* events)
{
    // Added before the heat test, so every scanned water cell counts towards the motion, whatever
    // its heat.
    gWaterMotionSum += c.s2;
    if (!(c.heat < 0.0f))
    {
        return;
    }
    if (c.heat < -1.1f)
    {
        ++*events;
        spawn.Particle(kWaterSteam);
    }
    // Only the vertical motion throws water drops.
    if (c.regular && Random01() > 0.5f && Random01() < 30.0f * c.vy * c.vy)
    {
        spawn.Splash(kWaterSplash, c.vx, c.vy);
    }
}

void AcidCell(Spawner& spawn, const ScanCell& c, int32_t* events)
{
    if (c.regular && Random01() > 0.995f && c.s2 < 0.05f)
    {
        spawn.Emitter(kAcidEmitter);
    }
    // Since sub holds whole numbers, this range admits only sub = 1. LavaCell and OilCell select
    // the same value with their own bounds.
    if (c.sub > 0.0f && c.regular && c.sub < 2.0f)
    {
        if (Random01() > 0.3f && c.s2 < 0.05f)
        {
            spawn.Particle(kAcidBubble, 0.25f, 0.75f);
            spawn.Particle(kAcidBubble, 0.25f, 0.75f);
        }
        if (Random01() > 0.8f && c.s2 < 0.05f)
        {
            spawn.Particle(kAcidFume, 0.25f, 0.75f);
        }
    }
    if (!(c.heat < 0.0f))
    {
        return;
    }
    if (c.heat < -1.3f)
    {
        ++*events;
        spawn.Particle(kAcidFume);
        spawn.Particle(kSmoke);
        // Everything below needs a regular scan as well, so an extra scan can stop here.
        if (!c.regular)
        {
            return;
        }
        if (Random01() > 0.95f)
        {
            spawn.Emitter(kAcidEmitter);
        }
    }
    // Both directions of motion count here, unlike for water. At a speed of 0.1 the second draw
    // must fall below 30 * 0.01 = 0.3.
    if (c.regular && Random01() > 0.5f && Random01() < 30.0f * c.s2)
    {
        spawn.Splash(kAcidSplash, c.vx, c.vy);
    }
}

void LavaCell(Spawner& spawn, const ScanCell& c, int32_t* events)
{
    gLavaMotionSum += c.s2;
    if (c.regular && 0.5f < c.sub && c.sub < 2.0f && Random01() > 0.5f)
    {
        spawn.LowerVelocity();
        spawn.Particle(kLavaBubble, 0.5f, 0.75f);
    }
    // Any negative heat is an event for lava, with no further threshold as for water and acid. If
    // a bubble was spawned just above, the spark and the smoke share its lowered velocity.
    if (c.heat < 0.0f)
    {
        ++*events;
        spawn.Particle(kLavaSpark);
        spawn.Particle(kSmoke);
    }
}

void OilCell(Spawner& spawn, const ScanCell& c, int32_t* events)
{
    // Oil sounds like water.
    gWaterMotionSum += c.s2;
    if (c.regular && 0.5f < c.sub && c.sub < 1.5f && Random01() > 0.5f && c.heat > 5.0f)
    {
        spawn.LowerVelocity();
        spawn.Particle(kOilBubble, 0.5f, 1.0f);
        // The flame gets a zero velocity of its own, so the lowering done for the bubble does not
        // reach it.
        spawn.ParticleWith(kOilFlame, -0.25f, 0.25f, Vector4{});
    }
    if (c.heat < 0.0f)
    {
        ++*events;
        spawn.Particle(kOilSmoke, 0.125f, 0.75f);
    }
}

} // namespace

void WaterGrib::ResetFrameState()
{
    mWaitingFluidCount = 0;
    mReadBackTile = 0;
    for (int32_t& events : mTileEvents)
    {
        events = 0;
    }
    // The two indices must start out different, because Update only ever swaps them.
    mObstacleCur = 0;
    mObstaclePrev = 1;
    mScreenCur = 0;
    mPulse = 0.0f;
    mPrevCameraPos = kZero;
    mPrevCameraPos2 = kZero;
    gWaterMotion = gLavaMotion = gLiquidCellCount = 0.0f;
    gWaterMotionSum = gLavaMotionSum = gLiquidCellCountSum = 0.0f;
}

void WaterGrib::Update(float)
{
    if (gLevel != nullptr)
    {
        UpdateActiveSize(gLevel->mLevX, gLevel->mLevY);
    }
    AddWaitingFluid();
    if (gLevel == nullptr || gLevel->mHasLiquid == 0)
    {
        // Without liquid both the published values and the running sums are zeroed, so a reader
        // does not keep the last motion and a later round does not start with old sums.
        gWaterMotion = gLavaMotion = gLiquidCellCount = 0.0f;
        gWaterMotionSum = gLavaMotionSum = gLiquidCellCountSum = 0.0f;
        return;
    }
    mReadBackTile = (mReadBackTile + 1) % kReadBackSteps;
    // Swapped before the path is chosen, so StepCpu already sees the new current index.
    std::swap(mObstacleCur, mObstaclePrev);
    if (gLiquidGpuPath != 1)
    {
        // The CPU step runs in place of the scans.
        StepCpu();
        return;
    }
    if (mReadBackTile == 0 || mReadBackTile == 4)
    {
        // Published before this frame's scans: at tile 4 the sums hold the frames of tiles 0 to 3,
        // and tile 4 itself opens the next round.
        gWaterMotion = gWaterMotionSum;
        gLavaMotion = gLavaMotionSum;
        gLiquidCellCount = gLiquidCellCountSum;
        gWaterMotionSum = gLavaMotionSum = gLiquidCellCountSum = 0.0f;
    }
    // The marking scan covers the whole grid, one quadrant a frame, and does not depend on a
    // player; the particle scans below look only near the view.
    ReadBackQuadrant(mReadBackTile, 1);
    bool regularDone = false;
    for (int32_t i = 0; i < kReadBackSteps; ++i)
    {
        // More than two events earn a tile an extra scan. Smaller counts are dropped each frame
        // rather than building up, while a larger count that loses the draw below is kept for a
        // later frame.
        if (mTileEvents[i] <= 2)
        {
            mTileEvents[i] = 0;
            continue;
        }
        if (Random01() > 0.5f)
        {
            // Cleared before the scan, because the scan counts its new events into this same slot;
            // a tile that stays busy can thus earn another scan next frame.
            mTileEvents[i] = 0;
            ReadBackQuadrant(i, 0);
            regularDone = regularDone || i == mReadBackTile;
        }
    }
    // The current tile may already have been scanned in the loop, and that scan counted as
    // regular. Scanning it again would double its particles and its share of the sums.
    if (!regularDone)
    {
        ReadBackQuadrant(mReadBackTile, 0);
    }
}

void WaterGrib::ScanRectangle(int32_t markDirty, int32_t* x0, int32_t* x1, int32_t* y0, int32_t* y1) const
{
    if (markDirty != 0)
    {
        *x0 = 0;
        *x1 = kLastColumn;
        *y0 = 0;
        *y1 = kLastRow;
        return;
    }
    // The player, camera and character are used unchecked here; ReadBackQuadrant tests all three
    // before it asks for a particle rectangle.
    const Player* player = gPlayers[0];
    const Vector4 view = player->mCamera->mViewRect;
    const Vector4 v = player->mCharacter->mVelocity;
    // Ten cells round the view, up to twenty more on the side the player heads for.
    const float right = Clamp(v.x, 0.0f, 20.0f) + 10.0f;
    // With v.x = -5 the left margin is 15 cells and the right stays 10; a view starting at x = 40
    // then gives x0 = 80 - 15 = 65.
    const float left = Clamp(-v.x, 0.0f, 20.0f) + 10.0f;
    const float up = Clamp(v.y, 0.0f, 20.0f) + 10.0f;
    const float down = Clamp(-v.y, 0.0f, 20.0f) + 10.0f;
    *x0 = std::max(static_cast<int32_t>(view.x * 2.0f - left), 0);
    *x1 = std::min(static_cast<int32_t>(view.z * 2.0f + right), kLastColumn);
    *y0 = std::max(static_cast<int32_t>(view.y * 2.0f - down), 0);
    *y1 = std::min(static_cast<int32_t>(view.w * 2.0f + up), kLastRow);
}

void WaterGrib::ReadBackQuadrant(int32_t tile, int32_t markDirty)
{
    if (markDirty == 0)
    {
        const Player* player = gPlayers[0];
        if (player == nullptr || player->mCamera == nullptr || player->mCharacter == nullptr)
        {
            return;
        }
    }
    int32_t x0 = 0;
    int32_t x1 = 0;
    int32_t y0 = 0;
    int32_t y1 = 0;
    ScanRectangle(markDirty, &x0, &x1, &y0, &y1);
    // The world update's writing lock refreshed S4 from the card this frame
    // and no pass has run since, so its pixel buffer is read as it stands.
    if (!HasImages() || mKindTex->Lock(0, &mKindTex->mLocked, nullptr, kLockReadOnly) == 0)
    {
        return;
    }
    // Each quadrant keeps the larger half of an odd span, so the halves overlap by one cell
    // instead of leaving a gap. From 0 to 101 hx is 50: the left half covers 0 to 50 and the right
    // starts at 50. A rectangle wholly off the grid has a negative span and the loops stay empty.
    const int32_t hx = (x1 - x0) / 2;
    const int32_t hy = (y1 - y0) / 2;
    switch (tile)
    {
    case 1:
    case 4:
        x1 -= hx;
        y1 -= hy;
        break;
    case 2:
    case 5:
        x0 += hx;
        y1 -= hy;
        break;
    case 3:
    case 6:
        x1 -= hx;
        y0 += hy;
        break;
    // Tiles 0 and 7 take the upper right quadrant, which completes both rounds.
    default:
        x0 += hx;
        y0 += hy;
        break;
    }
    const auto* texels = static_cast<const uint16_t*>(mKindTex->mLocked.bits);
    // The pitch comes in bytes, and a texel is four 16-bit halves, 8 bytes.
    const int32_t pitch = mKindTex->mLocked.pitch / 8;
    if (markDirty != 0)
    {
        for (int32_t y = y0; y < y1; ++y)
        {
            for (int32_t x = x0; x < x1; ++x)
            {
                if (!Dry(texels[4 * (static_cast<int64_t>(y) * pitch + x) + 3]))
                {
                    MarkDirty(x, y);
                }
            }
        }
    }
    else
    {
        ScanCellsForParticles(texels, pitch, x0, x1, y0, y1, tile, tile == mReadBackTile);
    }
    mKindTex->Unlock(nullptr);
}

void WaterGrib::ScanCellsForParticles(const uint16_t* texels, int32_t pitchTexels, int32_t x0, int32_t x1, int32_t y0,
                                      int32_t y1, int32_t tile, bool regular)
{
    Spawner spawn(texels, pitchTexels);
    int32_t* events = &mTileEvents[tile];
    for (int32_t y = y0; y < y1; ++y)
    {
        for (int32_t x = x0; x < x1; ++x)
        {
            const uint16_t* t = texels + 4 * (static_cast<int64_t>(y) * pitchTexels + x);
            if (Dry(t[3]))
            {
                continue;
            }
            gLiquidCellCountSum += 1.0f;
            const float code = HalfToFloat(t[2]);
            // The hundreds of the code give the kind and the rest, less 10, gives sub: 311 yields
            // k = 3 and sub = 11 - 10 = 1. Codes below 200 all count as kind 1, so sub can be
            // negative there.
            const int32_t k = code < 200.0f ? 1 : static_cast<int32_t>(code * 0.01f);
            ScanCell c;
            c.vx = HalfToFloat(t[0]);
            c.vy = HalfToFloat(t[1]);
            c.heat = HalfToFloat(t[3]);
            c.sub = static_cast<float>(static_cast<int32_t>(code - static_cast<float>(k) * 100.0f) - 10);
            c.s2 = c.vx * c.vx + c.vy * c.vy;
            c.regular = regular;
            spawn.NextCell(x, y);
            switch (k - 1)
            {
            case 0:
                WaterCell(spawn, c, events);
                break;
            case 1:
                AcidCell(spawn, c, events);
                break;
            case 2:
                LavaCell(spawn, c, events);
                break;
            case 3:
                OilCell(spawn, c, events);
                break;
            default:
                break;
            }
        }
    }
}
