// The whole game started on a copy of its assets with one data file damaged:
// the file is named in the log at severity 1, the menu appears, and what the
// file held takes its defaults or stays out of the game.

#include "StoryLevelLayout.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "core/tables/Globals.h"
#include "effects/ParticleManager.h"
#include "game/Game.h"
#include "game/StateManager.h"
#include "players/Player.h"
#include "world/Level.h"

#include "support/DamagedAssets.h"
#include "support/FreshProcess.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace StoryLevelLayout;

namespace
{
// Boots on the damaged copy in a process of its own and hands the booted
// game to the checks.
template <typename Checks>
void BootOn(const std::vector<std::string>& copiedFolders, const std::string& file, const std::string& text,
            const Checks& checks)
{
    // The lambda captures by reference, so the arguments and the checks have to outlive this call.
    RunInFreshProcess([&] {
        ScopedUserRoot user;
        FileSystem::Instance()->InitAssetsPath();
        DamagedAssets assets(copiedFolders);
        assets.Write(file, text);
        // Pinned before the boot, because start-up is what reads the definitions; pinned later,
        // the game would already hold the undamaged ones.
        FileSystem::Instance()->PinAssetsPath(assets.Root());
        BootToFrontEnd();
        // A failed ASSERT returns from the enclosing lambda only: here it skips the checks and the
        // shutdown, while one inside checks() still comes back to GameShutdown().
        ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd)) << "the menu appears";
        // Exactly one line is wanted: 0 means the damage went unreported, 2 that it was reported
        // again.
        EXPECT_EQ(ErrorLinesWith(user.UserRoot(), file + " cannot be parsed").size(), 1u)
            << "the file is named once at severity 1";
        checks();
        GameShutdown();
        // Comes after the shutdown, so the game keeps the copy as its root to the end; the copy's
        // object is destroyed only when this lambda returns.
        FileSystem::Instance()->PinAssetsPath("");
    });
}
} // namespace

TEST(DamagedDataBoot, AnEmptyParticleFileLeavesEveryBehaviourAtItsDefaults)
{
    BootOn({"FX"}, "FX/particle_behaviors.xml", "", [] {
        ASSERT_NE(gParticleManager, nullptr);
        // A newly constructed behaviour supplies the expected values, so the test follows the
        // defaults if they change.
        const ParticleBehavior fresh;
        for (int32_t f = 0; f < ParticleBehavior::kFieldCount; ++f)
        {
            EXPECT_EQ(gParticleManager->mBehaviors[1].Fields()[f], fresh.Fields()[f]) << f;
        }
    });
}

TEST(DamagedDataBoot, AnEmptyHeroDefinitionLeavesTheHeroOutOfTheChoice)
{
    BootOn({"Characters"}, "Characters/character_kiwi.xml", "", [] {
        EXPECT_EQ(gCharacterDefs[1].mDefinitionLoaded, 0);
        EXPECT_EQ(gCharacterDefs[0].mDefinitionLoaded, 1) << "the other heroes are there";
        EXPECT_EQ(gCharacterDefs[2].mDefinitionLoaded, 1);
        ASSERT_TRUE(StartLevelFromTheMenus(kEnemyLevelWorld, kEnemyLevelIndex));
        RunGameFrames(5);
        ASSERT_NE(gLevel, nullptr);
        // The sound hero goes first to give the refusal something to preserve: the start character
        // becomes 2, and choosing 1 must leave it at 2.
        gPlayers[0]->SelectCharacter(2, 0);
        EXPECT_EQ(gLevel->mStartCharacter, 2) << "a sound hero is taken";
        gPlayers[0]->SelectCharacter(1, 0);
        EXPECT_EQ(gLevel->mStartCharacter, 2) << "the damaged one is not";
    });
}

TEST(DamagedDataBoot, ATruncatedEnemyDefinitionLeavesTheEnemyOutOfItsLevels)
{
    // The text stops inside an open attribute value, so the parser meets content that breaks off,
    // unlike the empty files above.
    BootOn({"Characters"}, "Characters/character_steak.xml", "<character>\r\n    <name string=\"st", [] {
        EXPECT_EQ(gCharacterDefs[kSteakType].mDefinitionLoaded, 0);
        ASSERT_TRUE(StartLevelFromTheMenus(kEnemyLevelWorld, kEnemyLevelIndex));
        RunGameFrames(30);
        ASSERT_NE(gLevel, nullptr) << "the level plays";
        // Counting heroes keeps the loop from passing on nothing: with every slot null, no type
        // would be compared at all.
        int32_t heroes = 0;
        for (int32_t slot = 0; slot < kMaxCharacters; ++slot)
        {
            const GO_Character* character = gCharacters[slot];
            if (character == nullptr)
            {
                continue;
            }
            EXPECT_NE(character->mType, kSteakType) << "slot " << slot;
            heroes += character->mIsAI == 0 ? 1 : 0;
        }
        EXPECT_GE(heroes, 1) << "the hero is there";
    });
}
