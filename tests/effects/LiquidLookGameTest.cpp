// How the liquids look in the running game. In the lava basin the lava's
// pixels take the lava picture's colours and its particles never fill the
// pools; the water and acid levels played after it start with a dark lava
// image and show the shades they showed before any lava was drawn. The
// liquid effects the grid's scans and brushes spawn each load a look of
// their own from the shipped behaviours.

#include "StoryLevelLayout.h"

#include "game/Game.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "effects/WaterProcess.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/Texture.h"
#include "world/Level.h"

#include "LiquidCells.h"
#include "support/CardTexels.h"
#include "support/FreshProcess.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
using namespace StoryLevelLayout;

constexpr int kWater = 0;
constexpr int kAcid = 1;
constexpr int kLava = 2;

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
};

Rgb ColourOf(uint32_t texel)
{
    return {static_cast<int>(texel & 0xFF), static_cast<int>((texel >> 8) & 0xFF),
            static_cast<int>((texel >> 16) & 0xFF)};
}

// Hue in degrees (0 red, 60 yellow, 120 green, 240 blue).
float Hue(const Rgb& c)
{
    const int high = std::max({c.r, c.g, c.b});
    const int low = std::min({c.r, c.g, c.b});
    if (high == low)
    {
        return 0.0f;
    }
    const float span = static_cast<float>(high - low);
    float hue = 0.0f;
    if (high == c.r)
    {
        hue = 60.0f * static_cast<float>(c.g - c.b) / span;
    }
    else if (high == c.g)
    {
        hue = 60.0f * (2.0f + static_cast<float>(c.b - c.r) / span);
    }
    else
    {
        hue = 60.0f * (4.0f + static_cast<float>(c.r - c.g) / span);
    }
    return hue < 0.0f ? hue + 360.0f : hue;
}

// The hues the lava image holds where it glows (its dark crust aside).
struct HueRange
{
    float low = 360.0f;
    float high = 0.0f;
    int lit = 0;
};

HueRange LavaPalette()
{
    HueRange range;
    for (uint32_t texel : CardTexels(gWaterProcess->mLavaTarget))
    {
        const Rgb c = ColourOf(texel);
        if (std::max({c.r, c.g, c.b}) < 40)
        {
            continue;
        }
        ++range.lit;
        range.low = std::min(range.low, Hue(c));
        range.high = std::max(range.high, Hue(c));
    }
    return range;
}

// Window pixels (column, row from the bottom) over inner cells of the kind:
// wet cells whose four neighbours hold the same kind, so the pixel lies
// inside the liquid, not on its softened edge.
struct Spot
{
    int column = 0;
    int row = 0;
};

std::vector<Spot> SpotsOfKind(int kind)
{
    const Cells s3(gWaterGrib->mAmountTex);
    const Cells s4(gWaterGrib->mKindTex);
    auto kindAt = [&](int x, int y) {
        if (!(s3.At(x, y).z > 0.3f))
        {
            return -1;
        }
        return std::max(static_cast<int>(std::floor(s4.At(x, y).z * 0.01f)) - 1, 0);
    };
    const Camera& camera = *gPlayers[0]->mCamera;
    std::vector<Spot> spots;
    for (int y = 1; y < kWaterGribHeight - 1; ++y)
    {
        for (int x = 1; x < kWaterGribWidth - 1; ++x)
        {
            if (kindAt(x, y) != kind || kindAt(x - 1, y) != kind || kindAt(x + 1, y) != kind ||
                kindAt(x, y - 1) != kind || kindAt(x, y + 1) != kind)
            {
                continue;
            }
            const Vector4 screen = camera.WorldToScreen(VectorSet((x + 0.5f) * 0.5f, (y + 0.5f) * 0.5f, 0.0f, 1.0f));
            const int column = static_cast<int>(std::floor(screen.x));
            const int row = kWindowHeight - 1 - static_cast<int>(std::floor(screen.y));
            if (screen.w > 0.0f && column >= 0 && column < kWindowWidth && row >= 0 && row < kWindowHeight)
            {
                spots.push_back({column, row});
            }
        }
    }
    return spots;
}

// The lava's pixels of the window in the picture's hues.
void ExpectLavaColoured(const std::vector<uint32_t>& window, const HueRange& palette)
{
    const std::vector<Spot> spots = SpotsOfKind(kLava);
    ASSERT_GT(spots.size(), 50u) << "the lava lies in the window";
    int coloured = 0;
    for (const Spot& s : spots)
    {
        const Rgb c = ColourOf(window[static_cast<size_t>(s.row) * kWindowWidth + s.column]);
        const float hue = Hue(c);
        coloured += c.r >= c.g && c.r >= c.b && hue >= palette.low - 8.0f && hue <= palette.high + 8.0f ? 1 : 0;
    }
    EXPECT_GE(coloured * 10, static_cast<int>(spots.size()) * 9)
        << coloured << " of " << spots.size() << " lava pixels in the lava picture's hues " << palette.low << ".."
        << palette.high;
}

// The lower quartile of each channel over a liquid's inner pixels: what the
// liquid shows over the scene behind it where nothing is drawn over it (the
// particles and shapes drawn after the liquid only lighten or hide some of
// its pixels).
struct LiquidShade
{
    int r = 0;
    int g = 0;
    int b = 0;
    size_t pixels = 0;
};

LiquidShade ShadeOf(const std::vector<uint32_t>& window, int kind)
{
    const std::vector<Spot> spots = SpotsOfKind(kind);
    std::vector<int> channels[3];
    for (const Spot& s : spots)
    {
        const Rgb c = ColourOf(window[static_cast<size_t>(s.row) * kWindowWidth + s.column]);
        channels[0].push_back(c.r);
        channels[1].push_back(c.g);
        channels[2].push_back(c.b);
    }
    LiquidShade shade;
    shade.pixels = spots.size();
    int* out[3] = {&shade.r, &shade.g, &shade.b};
    for (int k = 0; k < 3 && !spots.empty(); ++k)
    {
        std::nth_element(channels[k].begin(), channels[k].begin() + channels[k].size() / 4, channels[k].end());
        *out[k] = channels[k][channels[k].size() / 4];
    }
    return shade;
}

// A liquid shows the shade it showed before any lava picture existed.
void ExpectUntinted(const LiquidShade& shade, const LiquidShade& plain, const char* what)
{
    ASSERT_GT(shade.pixels, 40u) << what << " lies in the window";
    constexpr int kTolerance = 12;
    EXPECT_NEAR(shade.r, plain.r, kTolerance) << what;
    EXPECT_NEAR(shade.g, plain.g, kTolerance) << what;
    EXPECT_NEAR(shade.b, plain.b, kTolerance) << what;
}

struct PlainLevel
{
    int32_t world;
    int32_t index;
    std::vector<int> kinds;
};

// Each kind's shade in the levels without lava, after `frames` frames.
std::vector<LiquidShade> PlayPlainLevel(const PlainLevel& level, int frames)
{
    LaunchStoryLevel(level.world, level.index, 0);
    std::vector<LiquidShade> shades;
    if (gLevel == nullptr)
    {
        ADD_FAILURE() << "the level did not start";
        return shades;
    }
    EXPECT_EQ(LitTexels(gWaterProcess->mLavaTarget), 0) << "the lava image is dark";
    RunGameFrames(frames);
    const std::vector<uint32_t> window = RunFrameAndReadWindow();
    for (int kind : level.kinds)
    {
        shades.push_back(ShadeOf(window, kind));
    }
    return shades;
}

void PlayTheLevelsOfTheLavaPicture()
{
    ScopedUserRoot user;
    BootToFrontEnd();
    const PlainLevel water{kWaterLevelWorld, kWaterLevelIndex, {kWater}};
    const PlainLevel swim{kSwimLevelWorld, kSwimLevelIndex, {kWater, kAcid}};
    constexpr int kFrames = 20;
    // Before any lava has been drawn in this run.
    const std::vector<LiquidShade> plainWater = PlayPlainLevel(water, kFrames);
    const std::vector<LiquidShade> plainSwim = PlayPlainLevel(swim, kFrames);
    ASSERT_EQ(plainSwim.size(), 2u);

    // The lava basin: the picture flows on the lava, which sparks, smokes and
    // bubbles now and then, far from filling the pools over ten seconds.
    LaunchStoryLevel(kLavaLevelWorld, kLavaLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    ASSERT_EQ(gLevel->mHasLiquid, 2);
    RunUntil(120, [] { return gLevel->mClock > 1.5f; });
    const HueRange palette = LavaPalette();
    ASSERT_GT(palette.lit, 512 * 512 / 10) << "a glowing lava image";
    ExpectLavaColoured(RunFrameAndReadWindow(), palette);
    // The scans' lava effects: sparks, smoke and bubbles, by their ids.
    constexpr int kLavaEffects[] = {28, 32, 29};
    int asked[3] = {};
    for (int e = 0; e < 3; ++e)
    {
        asked[e] = gParticleManager->mParticleRequests[kLavaEffects[e]];
    }
    int fullest = 0;
    for (int second = 0; second < 10; ++second)
    {
        RunGameFrames(60);
        for (int pool = 0; pool < ParticleManager::kPoolCount; ++pool)
        {
            fullest = std::max(fullest, gParticleManager->LiveParticles(pool));
        }
    }
    EXPECT_LT(fullest, ParticleManager::kPoolSize / 2) << "the fullest pool held " << fullest;
    for (int e = 0; e < 3; ++e)
    {
        EXPECT_GT(gParticleManager->mParticleRequests[kLavaEffects[e]] - asked[e], 0)
            << "the lava asked for effect " << kLavaEffects[e];
    }
    ExpectLavaColoured(RunFrameAndReadWindow(), palette);

    // The levels without lava again: the last lava level's picture is gone.
    const std::vector<LiquidShade> laterWater = PlayPlainLevel(water, kFrames);
    ASSERT_EQ(laterWater.size(), 1u);
    ExpectUntinted(laterWater[0], plainWater[0], "water after lava");
    const std::vector<LiquidShade> laterSwim = PlayPlainLevel(swim, kFrames);
    ASSERT_EQ(laterSwim.size(), 2u);
    ExpectUntinted(laterSwim[0], plainSwim[0], "water of the swim level after lava");
    ExpectUntinted(laterSwim[1], plainSwim[1], "acid of the swim level after lava");
    GameShutdown();
}
} // namespace

TEST(LiquidLookGame, TheLavaPictureLiesOnLavaAloneAndLeavesWithItsLevel)
{
    RunInFreshProcess([] { PlayTheLevelsOfTheLavaPicture(); });
}

namespace
{
// What a liquid effect shows, and of which liquid.
enum Effect
{
    kSplash,
    kDropEmitter,
    kSteam,
    kFumes,
    kSpark,
    kBubble,
    kFlame,
    kSoot,
};

enum Motion
{
    kFalls,
    kRises,
};

struct LiquidEffect
{
    int id;
    Effect effect;
    int liquid; // 0 water, 1 acid, 2 lava, 3 oil; -1 any
    Motion motion;
    const char* name;
};

// The ids the grid's scans, brushes and drops start for the liquids.
const LiquidEffect kLiquidEffects[] = {
    {33, kSplash, kWater, kFalls, "water splash"},
    {27, kSplash, kAcid, kFalls, "acid splash"},
    {119, kDropEmitter, -1, kFalls, "splash drop"},
    {120, kDropEmitter, kAcid, kFalls, "acid drop"},
    {31, kSteam, -1, kRises, "steam"},
    {32, kFumes, -1, kRises, "fumes of acid and lava"},
    {28, kSpark, kLava, kFalls, "lava spark"},
    {25, kBubble, kAcid, kRises, "acid bubble"},
    {26, kBubble, kAcid, kRises, "acid fizz"},
    {29, kBubble, kLava, kRises, "lava bubble"},
    {30, kBubble, 3, kRises, "oil bubble"},
    {34, kFlame, 3, kRises, "oil flame"},
    {35, kSoot, 3, kRises, "burning oil's soot"},
};

// What a player tells one particle from another by: its colour and the
// picture of the atlas it shows.
bool LookAlike(const ParticleBehavior& a, const ParticleBehavior& b)
{
    const auto near = [](float x, float y) { return std::fabs(x - y) < 0.1f; };
    return near(a.mStartColor.x, b.mStartColor.x) && near(a.mStartColor.y, b.mStartColor.y) &&
           near(a.mStartColor.z, b.mStartColor.z) && a.mTextureY == b.mTextureY &&
           a.mTextureCount == b.mTextureCount && a.mTextureSpeedorFrame == b.mTextureSpeedorFrame;
}
} // namespace

// The records the game loaded from the shipped behaviours file: two effects
// that differ in what they are or in their liquid never look alike, and each
// moves as its name says.
TEST(LiquidLookGame, EachLiquidEffectLoadsALookOfItsOwn)
{
    RunInFreshProcess([] {
        ScopedUserRoot user;
        BootToFrontEnd();
        ASSERT_NE(gParticleManager, nullptr);
        const ParticleBehavior* records = gParticleManager->mBehaviors;
        for (const LiquidEffect& e : kLiquidEffects)
        {
            const ParticleBehavior& b = records[e.id];
            SCOPED_TRACE(e.name);
            if (e.motion == kFalls)
            {
                EXPECT_LT(b.mGravity, 0.0f) << "falls";
            }
            else
            {
                EXPECT_GT(b.mVelocityRandom.y + std::max(b.mGravity, 0.0f), 0.0f) << "rises";
                EXPECT_GE(b.mGravity, 0.0f) << "is not pulled down";
            }
            for (const LiquidEffect& other : kLiquidEffects)
            {
                if (&other == &e || (other.effect == e.effect && other.liquid == e.liquid))
                {
                    continue;
                }
                EXPECT_FALSE(LookAlike(b, records[other.id])) << "looks like the " << other.name;
            }
        }
        GameShutdown();
    });
}
