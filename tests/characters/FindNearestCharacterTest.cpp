// The nearest-character query that enemy target search, jumping and
// particle collision use.

#include "characters/FindNearestCharacter.h"
#include "characters/GO_Character.h"
#include "core/draw/DebugOutput.h"
#include "core/tables/Globals.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Runs the nearest-character query against characters put straight into the global slot table.
// Each test fills slots through Place and then queries along one shared segment, changing a single
// argument or one character's state between calls. The fixture owns the characters while
// gCharacters holds bare pointers to them, so the table and its count are emptied before and after
// each test.
class FindNearestCharacterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Made once and left in place for later tests; the null check keeps an existing one from
        // being replaced.
        if (gDebugOutput == nullptr)
        {
            gDebugOutput = new DebugOutput();
        }
        for (GO_Character*& slot : gCharacters)
        {
            slot = nullptr;
        }
        gCharacterCount = 0;
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so no slot still points at a
        // character when mOwned frees it.
        for (GO_Character*& slot : gCharacters)
        {
            slot = nullptr;
        }
        gCharacterCount = 0;
    }

    // A character of size 1 (hit radius 1.75) in the given slot.
    GO_Character* Place(int32_t slot, float x, float y, int32_t isAI = 0, int32_t type = 0)
    {
        mOwned.push_back(std::make_unique<GO_Character>());
        GO_Character* character = mOwned.back().get();
        character->mPosition = {x, y, 0.0f, 0.0f};
        character->mIsAI = isAI;
        character->mType = type;
        character->mSize = 1.0f;
        gCharacters[slot] = character;
        // The count is one past the highest slot used, so slots 0 and 3 give a count of 4 with
        // null slots between them.
        gCharacterCount = std::max(gCharacterCount, slot + 1);
        return character;
    }

    std::vector<std::unique_ptr<GO_Character>> mOwned;
};

// The segment lies on the x axis, so for x from 0 to 20 a character's y is its distance from it.
const Vector4 kFrom = {0.0f, 0.0f, 0.0f, 0.0f};
const Vector4 kTo = {20.0f, 0.0f, 0.0f, 0.0f};
} // namespace

TEST_F(FindNearestCharacterTest, NoCharactersGiveNull)
{
    EXPECT_EQ(FindNearestCharacter(kTo, kFrom, kFindAnyCharacter, nullptr, 0.0f), nullptr);
    // A slot beyond the count is not scanned.
    Place(5, 10.0f, 0.0f);
    // With a count of 5 the scan covers slots 0 to 4, which leaves out slot 5 although its
    // character stands on the segment.
    gCharacterCount = 5;
    EXPECT_EQ(FindNearestCharacter(kTo, kFrom, kFindAnyCharacter, nullptr, 0.0f), nullptr);
}

TEST_F(FindNearestCharacterTest, TakesTheClosestToTheSegmentWithinItsHitRadius)
{
    GO_Character* far = Place(0, 10.0f, 1.5f);
    GO_Character* near = Place(3, 12.0f, 0.5f);
    Place(7, 5.0f, 1.8f); // just outside 0.35 + 1.4
    EXPECT_EQ(FindNearestCharacter(kTo, kFrom, kFindAnyCharacter, nullptr, 0.0f), near);
    // The fourth argument is left out of the search, so the next best, 1.5 away, wins.
    EXPECT_EQ(FindNearestCharacter(kTo, kFrom, kFindAnyCharacter, near, 0.0f), far);

    // A tie keeps the first slot.
    GO_Character* twin = Place(9, 14.0f, 0.5f);
    EXPECT_EQ(FindNearestCharacter(kTo, kFrom, kFindAnyCharacter, nullptr, 0.0f), near);
    EXPECT_NE(twin, nullptr);
}

TEST_F(FindNearestCharacterTest, FiltersByKind)
{
    GO_Character* hero = Place(0, 10.0f, 0.2f, 0);
    GO_Character* enemy = Place(4, 12.0f, 0.6f, 1);
    EXPECT_EQ(FindNearestCharacter(kTo, kFrom, kFindAnyCharacter, nullptr, 0.0f), hero);
    EXPECT_EQ(FindNearestCharacter(kTo, kFrom, kFindPlayerCharacter, nullptr, 0.0f), hero);
    // The hero is closer, 0.2 against 0.6, so only the filter can make the enemy the answer.
    EXPECT_EQ(FindNearestCharacter(kTo, kFrom, kFindEnemyCharacter, nullptr, 0.0f), enemy);
}

TEST_F(FindNearestCharacterTest, OnlyCharactersAheadOfQCount)
{
    // From q = (0, 0) toward p = (20, 0): a character behind q, or exactly
    // beside it (dot product 0), is not taken even when it touches the segment.
    Place(0, -1.0f, 0.0f);
    Place(1, 0.0f, 1.0f);
    EXPECT_EQ(FindNearestCharacter(kTo, kFrom, kFindAnyCharacter, nullptr, 0.0f), nullptr);
    GO_Character* ahead = Place(2, 0.5f, 1.0f);
    EXPECT_EQ(FindNearestCharacter(kTo, kFrom, kFindAnyCharacter, nullptr, 0.0f), ahead);
}

TEST_F(FindNearestCharacterTest, AScaleLimitsTheDistanceFromP)
{
    // 10 units from p: (10^2) x scale must stay below 100.
    GO_Character* character = Place(0, 10.0f, 0.0f);
    const struct
    {
        float scale;
        bool found;
    } cases[] = {{0.0f, true}, {0.5f, true}, {0.99f, true}, {1.0f, false}, {2.0f, false}};
    // At 0.99 the product is 99 and passes; at 1.0 it is exactly 100 and fails, so the comparison
    // is strict.
    for (const auto& c : cases)
    {
        EXPECT_EQ(FindNearestCharacter(kTo, kFrom, kFindAnyCharacter, nullptr, c.scale) == character, c.found)
            << c.scale;
    }
}

TEST_F(FindNearestCharacterTest, ALyingCarrotReachesFurther)
{
    // 2.0 from the segment: beyond 1.75, within 1.75 + 0.6 |up.y| when upright.
    GO_Character* carrot = Place(0, 10.0f, 2.0f, 0, 3);
    EXPECT_EQ(FindNearestCharacter(kTo, kFrom, kFindAnyCharacter, nullptr, 0.0f), carrot);
    carrot->mBodyUp = {1.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_EQ(FindNearestCharacter(kTo, kFrom, kFindAnyCharacter, nullptr, 0.0f), nullptr);
    // Upright again, but the extra reach belongs to type 3 alone, so type 2 stops at 1.75.
    carrot->mBodyUp = {0.0f, 1.0f, 0.0f, 0.0f};
    carrot->mType = 2;
    EXPECT_EQ(FindNearestCharacter(kTo, kFrom, kFindAnyCharacter, nullptr, 0.0f), nullptr);
}

TEST_F(FindNearestCharacterTest, ACountBeyondTheTableIsNotFollowed)
{
    GO_Character* character = Place(29, 10.0f, 0.0f);
    // The scan must stop at the table's end whatever the count says, and still reach slot 29.
    gCharacterCount = 1000;
    EXPECT_EQ(FindNearestCharacter(kTo, kFrom, kFindAnyCharacter, nullptr, 0.0f), character);
}
