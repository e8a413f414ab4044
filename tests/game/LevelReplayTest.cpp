// The game's determinism check: a level launched twice in one process, from
// the front end as a player launches it, plays out bit for bit the same.
// Every moving thing of the level is captured in a named section of a
// snapshot; as levels gain characters, particles and liquids, their state
// joins the snapshot here.

#include "characters/GO_Character.h"
#include "game/Game.h"
#include "core/tables/Globals.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "core/draw/PixelRows.h"
#include "effects/WaterGrib.h"
#include "render/Texture.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <string>
#include <vector>

namespace
{
uint64_t gReplayTicks = 5000;
uint64_t ReplayClock()
{
    return gReplayTicks;
}

void RunFrames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        gReplayTicks += 16;
        ASSERT_TRUE(GameRunFrame());
    }
}

// The bit patterns of everything that moves, by section. Two runs agree only
// when every bit agrees.
class Snapshot
{
public:
    void Add(const std::string& section, float value) { Bits(section).push_back(BitsOf(value)); }
    void Add(const std::string& section, double value) { Bits(section).push_back(BitsOf(value)); }
    void Add(const std::string& section, const Vector4& v)
    {
        for (float f : {v.x, v.y, v.z, v.w})
        {
            Add(section, f);
        }
    }
    void AddBody(const std::string& section, dBodyID body)
    {
        if (body == nullptr)
        {
            return;
        }
        for (const dReal* values : {dBodyGetPosition(body), dBodyGetLinearVel(body), dBodyGetAngularVel(body)})
        {
            for (int k = 0; k < 3; ++k)
            {
                Add(section, static_cast<double>(values[k]));
            }
        }
        const dReal* q = dBodyGetQuaternion(body);
        for (int k = 0; k < 4; ++k)
        {
            Add(section, static_cast<double>(q[k]));
        }
    }

    // The first section and index where the two differ; empty when they agree.
    std::string FirstDifference(const Snapshot& other) const
    {
        for (const auto& [section, bits] : mSections)
        {
            auto found = other.mSections.find(section);
            if (found == other.mSections.end())
            {
                return section + ": missing in the second run";
            }
            if (found->second.size() != bits.size())
            {
                return section + ": " + std::to_string(bits.size()) + " values against " +
                       std::to_string(found->second.size());
            }
            for (size_t i = 0; i < bits.size(); ++i)
            {
                if (bits[i] != found->second[i])
                {
                    return section + ": value " + std::to_string(i) + " differs";
                }
            }
        }
        if (other.mSections.size() != mSections.size())
        {
            return "the second run has sections the first lacks";
        }
        return {};
    }

    size_t Count(const std::string& section) const
    {
        auto found = mSections.find(section);
        return found != mSections.end() ? found->second.size() : 0;
    }

private:
    static uint64_t BitsOf(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }
    static uint64_t BitsOf(double value)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }
    std::vector<uint64_t>& Bits(const std::string& section) { return mSections[section]; }

    std::map<std::string, std::vector<uint64_t>> mSections;
};

void AddObject(Snapshot& snapshot, const std::string& section, const GameObject* object)
{
    snapshot.Add(section, object->mPosition);
    snapshot.Add(section, object->mAngles);
    snapshot.Add(section, object->mVelocity);
    snapshot.AddBody(section, object->mBody);
}

Snapshot Capture()
{
    Snapshot snapshot;
    for (const GameObject* object : gLevel->mObjects)
    {
        AddObject(snapshot, "level objects", object);
    }
    for (const GO_Character* character : gCharacters)
    {
        if (character != nullptr)
        {
            AddObject(snapshot, "characters", character);
        }
    }
    if (gParticleManager != nullptr && gParticleManager->mEmitters != nullptr)
    {
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            const ParticleEmitter& emitter = gParticleManager->mEmitters[i];
            if (emitter.mActive != 0)
            {
                snapshot.Add("particle emitters", emitter.mPosition);
            }
        }
    }
    if (gParticleMesh != nullptr)
    {
        for (const LinePoint* point : gParticleMesh->mlinepoints)
        {
            snapshot.Add("loose pieces", point->mWorldPos);
        }
    }
    if (gWaterGrib != nullptr && gWaterGrib->HasImages())
    {
        LockWaterGribTextures(nullptr, false);
        for (Texture* image : {gWaterGrib->mAmountTex, gWaterGrib->mKindTex})
        {
            for (int32_t y = 0; y < kWaterGribHeight; ++y)
            {
                for (int32_t x = 0; x < kWaterGribWidth; ++x)
                {
                    snapshot.Add("liquid", GetTexelHalf4(image, x, y));
                }
            }
        }
        UnlockWaterGribTextures(false);
    }
    return snapshot;
}

struct Launch
{
    int32_t world;
    int32_t level;
    const char* what;
};

// Boots the game into the front end with the test clock.
void BootToTheFrontEnd()
{
    gTickSource = ReplayClock;
    GameStartup();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    RunFrames(1);
    ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));
}

// Launches a story level as the level menu does.
void LaunchStoryLevel(const Launch& launch)
{
    gUI->mPlayers = 0;
    gUI->mMode = 0;
    gUI->mWorld = launch.world;
    gUI->mLevel = launch.level;
    gUI->mGameType = 0;
    gCurrentLevelId = 0;
    ASSERT_TRUE(StartSelectedLevel(gCurrentLevelId));
}

// Plays the level from its launch, captures it every 50 frames and returns
// to the front end.
std::vector<Snapshot> PlayFromTheFrontEnd(const Launch& launch, int frames)
{
    std::vector<Snapshot> captures;
    LaunchStoryLevel(launch);
    if (gLevel == nullptr)
    {
        ADD_FAILURE() << launch.what << ": no level";
        return captures;
    }
    captures.push_back(Capture());
    for (int done = 0; done < frames; done += 50)
    {
        RunFrames(50);
        if (gLevel == nullptr)
        {
            ADD_FAILURE() << launch.what << ": the level ended after " << done << " frames";
            return captures;
        }
        captures.push_back(Capture());
    }
    gStateManager->RequestState(kStateFrontEnd);
    RunFrames(1);
    return captures;
}

size_t BytesInUse()
{
    return mallinfo2().uordblks;
}
} // namespace

TEST(LevelReplay, ALevelLaunchedTwiceInOneProcessPlaysOutBitForBitTheSame)
{
    ScopedUserRoot user;
    BootToTheFrontEnd();

    const Launch launches[] = {
        {1, 1, "the slope with a box, a hero and an enemy"},
        {1, 2, "the hinged plank"},
    };
    for (const Launch& launch : launches)
    {
        SCOPED_TRACE(launch.what);
        const std::vector<Snapshot> first = PlayFromTheFrontEnd(launch, 300);
        const std::vector<Snapshot> second = PlayFromTheFrontEnd(launch, 300);
        ASSERT_EQ(first.size(), second.size());
        ASSERT_FALSE(first.empty());
        EXPECT_GT(first.back().Count("level objects"), 0u);
        EXPECT_GT(first.back().Count("characters"), 0u);
        for (size_t i = 0; i < first.size(); ++i)
        {
            EXPECT_EQ(first[i].FirstDifference(second[i]), "") << "after " << i * 50 << " frames";
        }
    }

    GameShutdown();
}

TEST(LevelReplay, ReloadingALevel900TimesEndsWithTheMemoryItStartedWith)
{
    ScopedUserRoot user;
    BootToTheFrontEnd();

    // Each time launched again from the running level, as a lost level is
    // played again, with one frame of play.
    auto reload = [](int times) {
        for (int i = 0; i < times; ++i)
        {
            LaunchStoryLevel({1, 2, "the hinged plank"});
            ASSERT_NE(gLevel, nullptr);
            RunFrames(1);
        }
    };
    // The first loads fill what lives for the whole run.
    reload(10);
    const size_t start = BytesInUse();
    reload(450);
    const size_t middle = BytesInUse();
    reload(450);
    const long long firstHalf = static_cast<long long>(middle) - static_cast<long long>(start);
    const long long secondHalf = static_cast<long long>(BytesInUse()) - static_cast<long long>(middle);
    // The smallest allocation takes 32 bytes: one lost per load would come
    // to 14 KiB in each half. What the window system and the driver keep
    // grows once, to the most they ever held at a time (more under a busy
    // machine), so it shows in one half at most; a leak shows in both.
    EXPECT_LT(std::min(std::llabs(firstHalf), std::llabs(secondHalf)), 8 * 1024)
        << firstHalf << " and " << secondHalf << " bytes";

    GameShutdown();
}
