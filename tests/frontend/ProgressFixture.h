#pragma once

#include "frontend/LevelEndPage.h"
#include "frontend/UserProgress.h"

#include "support/ScopedFileRoots.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

// A progress record at its initial values with a fresh user root of its
// own; the record the test found is given back afterwards.
class ProgressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSaved = new UserProgress(gUserProgress);
        gUserProgress = UserProgress{};
        gUserProgress.SetInitialValues();
        FileSystem::Instance()->SetPaths(FileSystem::Instance()->GetAssetsPath(), mFolder.Path() + "/");
    }
    void TearDown() override
    {
        gUserProgress = *mSaved;
        delete mSaved;
    }

    std::string ProgressPath() const { return mFolder / LevelEndPage::kProgressFileName; }

    // The same child counts for groups 0 and 1, as the menu tree would count them.
    static void SetChildCounts(int32_t modes, int32_t worlds, int32_t items)
    {
        for (int32_t p = 0; p < 2; ++p)
        {
            PlayerInfo& player = gUserProgress.mPlayers[p];
            player.mChildCount = modes;
            for (ModeInfo& mode : player.mModes)
            {
                mode.mChildCount = worlds;
                for (WorldInfo& world : mode.mWorlds)
                {
                    world.mChildCount = items;
                }
            }
        }
    }

    static bool RecordUnchanged(const UserProgress& before)
    {
        return std::memcmp(&before, &gUserProgress, sizeof(UserProgress)) == 0;
    }

    ScopedFileRoots mRoots;
    TempFolder mFolder;
    UserProgress* mSaved = nullptr;
};

// Gives every stored figure of groups 0 and 1 a value of its own, so that a
// record read from the wrong element shows.
inline void MarkStoredFigures(UserProgress& progress)
{
    progress.gTotalScore = 98765.5f;
    for (int32_t p = 0; p < 2; ++p)
    {
        PlayerInfo& player = progress.mPlayers[p];
        player.mPlayersCompletion = 10.0f + p;
        player.mPlayersCompletionStar = 100.0f;
        player.mPlayersScore = 5000.25f + p;
        player.mPlayersStatus = 2 + p;
        for (int32_t m = 0; m < 5; ++m)
        {
            ModeInfo& mode = player.mModes[m];
            mode.mModeCompletion = 66.666672f;
            mode.mModeCompletionStar = 1.5f * m;
            mode.mModeScore = 300.0f + 10.0f * m + p;
            mode.mModeStatus = 3;
            for (int32_t w = 0; w < 15; ++w)
            {
                WorldInfo& world = mode.mWorlds[w];
                world.mWorldCompletion = 20.0f + w;
                world.mWorldCompletionStar = 0.5f * w;
                world.mWorldScore = 1000.0f * p + 100.0f * m + w;
                world.mWorldStatus = 4;
                for (int32_t l = 0; l < 20; ++l)
                {
                    world.mLevelScore[l] = 0.25f * (l + 1) + w;
                    world.mLevelStatus[l] = 2 + (l % 3);
                }
            }
        }
    }
}
