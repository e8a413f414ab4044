// An arc in a running level: the metal block fires at the hero through the
// object's own firing call (as a gun would, at a place the test chooses),
// the arc strikes the wall in the
// way and crawls along it with sparks and a light, shows on screen, costs
// the frames no allocation, and is gone a frame after the firing stops.

#include "characters/GO_Character.h"
#include "core/math/MathUtil.h"
#include "game/StateManager.h"
#include "core/tables/Globals.h"
#include "effects/ParticleArc.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/LightManager.h"
#include "world/Level.h"

#include "StoryLevelLayout.h"
#include "support/AllocationCount.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
using namespace StoryLevelLayout;

std::vector<ParticleEmitter*> LiveSegments(int32_t loose)
{
    std::vector<ParticleEmitter*> found;
    for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        ParticleEmitter& e = gParticleManager->mEmitters[i];
        if (e.mActive > 0 && e.mId == kArcBehavior && e.mArcLoose == loose)
        {
            found.push_back(&e);
        }
    }
    return found;
}

bool ArcLightOn()
{
    for (const PointLight& light : gLevel->mLightManager->mPointLights)
    {
        if (light.mActive > 0 && std::fabs(light.mColor.x - 0.3f) < 1e-4f && std::fabs(light.mColor.y - 0.4f) < 1e-4f)
        {
            return true;
        }
    }
    return false;
}

// The summed channels of the window pixels within a unit of the point.
int BrightnessAround(const std::vector<uint32_t>& pixels, const Camera& camera, Vector4 at)
{
    int sum = 0;
    for (float dx = -0.5f; dx <= 0.5f; dx += 0.25f)
    {
        for (float dy = -0.5f; dy <= 0.5f; dy += 0.25f)
        {
            const WindowPixel p = PixelAt(pixels, camera, at.x + dx, at.y + dy);
            EXPECT_TRUE(p.inside);
            sum += static_cast<int>(p.value & 0xFF) + static_cast<int>((p.value >> 8) & 0xFF) +
                   static_cast<int>((p.value >> 16) & 0xFF);
        }
    }
    return sum;
}
} // namespace

TEST(ArcGame, ABlockFiringAtTheHeroStrikesTheWallCrawlsAlongItAndIsGoneAFrameAfterItStops)
{
    BootToFrontEnd();
    LaunchStoryLevel(kArcLevelWorld, kArcLevelIndex, 0);
    RunGameFramesPastTheLevelTitle();
    GO_Mesh* gun = MeshByUid(kArcGun);
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(gPlayers[0]->mCharacter, nullptr);
    const Vector4 muzzle = gun->mPosition + VectorSet(kArcGunHalf + 0.2f, 0.0f, 0.0f, 0.0f);
    auto fire = [&]() {
        const Vector4 aim = Vector3Normalize(gPlayers[0]->mCharacter->mCentre - muzzle);
        gun->FireArc(muzzle, VectorSet(aim.x, aim.y, 0.0f, 0.0f), Globals::gElapsedTime, 1.0f);
        RunGameFrames(1);
    };

    bool light = false;
    bool sparks = false;
    for (int32_t frame = 0; frame < 30; ++frame)
    {
        fire();
        ASSERT_NE(gun->mArc, nullptr);
        light = light || ArcLightOn();
        sparks = sparks || !LiveSegments(2).empty();
    }
    const Vector4 aim = gun->mArc->mArcAimDir;
    std::vector<ParticleEmitter*> chain;
    for (ParticleEmitter* s = gun->mArc; s != nullptr; s = s->mArcNext)
    {
        chain.push_back(s);
        EXPECT_GT(s->mArcDir.x * aim.x + s->mArcDir.y * aim.y, gArcLimits[kArcMain].minAimCos - 1e-6f);
        EXPECT_LT(s->mArcStart.x, kArcWallLeft) << "nothing grows past the wall";
    }
    ASSERT_GE(chain.size(), 3u);
    EXPECT_GT(chain.back()->mArcEnd.x, kArcWallLeft) << "the last segment reaches into the wall";
    const std::vector<ParticleEmitter*> crawl = LiveSegments(1);
    ASSERT_FALSE(crawl.empty()) << "the strike crawls along the wall";
    // It runs along the wall, and from its foot it may leap onto the ground.
    for (const ParticleEmitter* s : crawl)
    {
        const bool onWall = s->mArcStart.x > kArcWallLeft - 1.0f && s->mArcStart.x < kArcWallRight + 1.0f;
        const bool onGround = std::fabs(s->mArcStart.y - kGroundTop) < 1.0f;
        EXPECT_TRUE(onWall || onGround) << s->mArcStart.x << ", " << s->mArcStart.y;
    }
    EXPECT_TRUE(sparks);
    EXPECT_TRUE(light);
    EXPECT_GT(gPlayers[0]->mCharacter->mHealth, 0.0f) << "the wall keeps the hero out of reach";

    // The arc shows: along its first segments the window is brighter while
    // it fires than once it stopped (the segments draw as broken strokes, so
    // points all along them are looked at), read from the frames as the
    // game presents them.
    std::vector<Vector4> along;
    for (size_t i = 0; i < std::min<size_t>(3, chain.size()); ++i)
    {
        for (float t = 0.1f; t < 1.0f; t += 0.2f)
        {
            along.push_back(chain[i]->mArcStart + (chain[i]->mArcEnd - chain[i]->mArcStart) * t);
        }
    }
    Camera* camera = gPlayers[0]->mCamera;
    ASSERT_NE(camera, nullptr);
    auto brightness = [&](const std::vector<uint32_t>& pixels) {
        int sum = 0;
        for (const Vector4& at : along)
        {
            sum += BrightnessAround(pixels, *camera, at);
        }
        return sum;
    };
    const Vector4 aimAtHero = Vector3Normalize(gPlayers[0]->mCharacter->mCentre - muzzle);
    gun->FireArc(muzzle, VectorSet(aimAtHero.x, aimAtHero.y, 0.0f, 0.0f), Globals::gElapsedTime, 1.0f);
    const int lit = brightness(RunFrameAndReadWindow());

    // Warm frames of firing allocate nothing.
    AllocationWatch watch(true);
    for (int32_t frame = 0; frame < 20; ++frame)
    {
        fire();
    }
    const int64_t allocated = watch.Count();
    EXPECT_EQ(allocated, 0) << "frames with an arc allocated:" << watch.Sources();

    // The frame the gun holds fire, the tree is unlinked; the frame's
    // emitter pass ends every segment of it.
    gun->mArcActive = 0;
    gun->mArc->UpdateArc(Globals::gElapsedTime);
    EXPECT_EQ(gun->mArc, nullptr);
    RunGameFrames(1);
    EXPECT_TRUE(LiveSegments(0).empty());
    RunGameFrames(10);
    const int dark = brightness(RunFrameAndReadWindow());
    EXPECT_GT(lit, dark + 200) << "the arc no longer shows";
}
