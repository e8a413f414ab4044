#include "game/StateManager.h"

#include "world/GameStates.h"

#include "support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Shared by the recording states and the tests; the fixture empties it so no calls carry over from
// an earlier test.
std::vector<std::string> gCalls;

class RecordingState : public State
{
public:
    explicit RecordingState(int32_t id) : State(id) {}
    void Enter() override { gCalls.push_back("enter " + std::to_string(mId)); }
    void Exit() override { gCalls.push_back("exit " + std::to_string(mId)); }
    void Update(float) override { gCalls.push_back("update " + std::to_string(mId)); }
    void Render() override { gCalls.push_back("render " + std::to_string(mId)); }
};

struct StateManagerFixture : ::testing::Test
{
    StateManagerFixture()
    {
        gCalls.clear();
        for (int id = 0; id < kStateCount; ++id)
        {
            manager.mStates[id] = new RecordingState(id);
        }
        // Only the request is set; mCurrent stays null, so the first Update has a state to enter
        // but none to leave.
        manager.mRequested = manager.mStates[kStateBootup];
    }
    StateManager manager;
};
} // namespace

TEST_F(StateManagerFixture, FirstUpdateEntersTheRequestedStateAndSwitchesRunInOneCall)
{
    EXPECT_EQ(manager.mCurrent, nullptr);
    manager.Update(0.0f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"enter 2", "update 2"}));

    gCalls.clear();
    manager.RequestState(kStateFrontEnd);
    EXPECT_TRUE(gCalls.empty()) << "a request takes effect at the next update";
    manager.Update(0.01f);
    // One Update leaves the old state, enters the new one and updates it, in that order; the old
    // state gets no last update.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"exit 2", "enter 0", "update 0"}));
}

TEST_F(StateManagerFixture, UnknownIdsAndTheCurrentStateChangeNothing)
{
    manager.Update(0.0f);
    gCalls.clear();

    // 3 is an id with no state, and -1 becomes the largest uint32_t. Both leave the earlier
    // request standing.
    manager.RequestState(3);
    manager.RequestState(static_cast<uint32_t>(-1));
    EXPECT_EQ(manager.mRequested, manager.mStates[kStateBootup]);
    EXPECT_EQ(manager.GetState(3), nullptr);
    EXPECT_EQ(manager.GetState(static_cast<uint32_t>(-1)), nullptr);
    EXPECT_EQ(manager.GetState(kStateGame), manager.mStates[kStateGame]);

    manager.RequestState(kStateBootup); // already current
    manager.Update(0.01f);
    // Requesting the current state gives a plain update, with no exit and enter around it.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"update 2"}));
}

TEST_F(StateManagerFixture, ANullStateIsNeverEnteredOrUpdated)
{
    manager.mRequested = nullptr;
    manager.Update(0.0f);
    EXPECT_TRUE(gCalls.empty());
    manager.Render(); // nothing to render, and no crash
}

// The level, the players and the front end sit below the program: they reach
// its states only through the hooks the manager sets when it is made.
TEST_F(StateManagerFixture, FloorsBelowReachTheStatesThroughTheManagersHooks)
{
    // The hook functions are checked through this manager's fields, so the global must point at it
    // before the first of them is called.
    const ScopedGlobal<StateManager*> scoped(gStateManager, &manager);
    manager.Update(0.0f);
    EXPECT_FALSE(FrontEndRunning()) << "the boot runs first";

    RequestGameState(kStateFrontEnd);
    EXPECT_EQ(manager.mRequested, manager.mStates[kStateFrontEnd]);
    manager.Update(0.01f);
    EXPECT_TRUE(FrontEndRunning());

    // The launch runs and draws the game state under the front end.
    gCalls.clear();
    UpdateGameState(0.5f);
    RenderGameState();
    // Only the game state's own update and render appear, with no enter, although the front end is
    // current.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"update 1", "render 1"}));
    EXPECT_EQ(manager.mCurrent, manager.mStates[kStateFrontEnd]) << "neither switches the state";
}
