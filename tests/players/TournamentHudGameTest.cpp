// The tournament's round scores as the HUD draws them, through the game's
// own text manager after a boot.

#include "players/Tournament.h"
#include "render/TextManager.h"
#include "world/Level.h"

#include "support/BootedGame.h"
#include "support/DrawCapture.h"
#include "support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <string>

// Draws one frame of the tournament's scores in a booted game and checks each text's place, colour
// and size. The scores and the level are set by hand, CaptureDrawing collects what Render writes,
// and every expected text is then looked up among the captured entries.
TEST(TournamentHudGame, EverySlotsRoundScoreStandsInItsColumnAndAFreshScoreGrowsAndRises)
{
    BootedGame game;
    Level level;
    ScopedGlobal<Level*> current(gLevel, &level);
    ScopedGlobal<float> first(gRoundScores[0], 12.0f);
    // The fraction is dropped and not rounded: 3.7 is drawn as 3.
    ScopedGlobal<float> third(gRoundScores[2], 3.7f);
    // Index 3 is slot 4, whose score is then drawn at 1 / 0.7 = 1.43 times the label size and 3
    // units higher.
    level.mPlayerScoreMeters[3] = 1.0f;

    const DrawnPass drawn = CaptureDrawing([] { gTournament.Render(1.0f / 60.0f); });
    struct Expected
    {
        const char16_t* text;
        float x, y;
        int r, g, b;
        float scale; // relative to the labels
    };
    for (const Expected& e : {Expected{u"P1:", 100.0f, 35.0f, 210, 0, 0, 1.0f},
                              {u" 12", 145.0f, 35.0f, 210, 0, 0, 1.0f},
                              {u"P3:", 734.0f, 35.0f, 84, 84, 210, 1.0f},
                              {u" 3", 787.0f, 35.0f, 84, 84, 210, 1.0f},
                              {u"P4:", 1050.0f, 35.0f, 210, 210, 0, 1.0f},
                              // Slot 4 has just scored: brighter, larger, a little higher.
                              {u" 0", 1096.0f, 32.0f, 255, 255, 50, 1.0f / 0.7f}})
    {
        const std::u16string text(e.text);
        const TextEntry* found = nullptr;
        for (const TextEntry& entry : drawn.texts)
        {
            // Slots 2 and 4 both draw a score of 0, so that text is matched by its column as well.
            if (std::u16string(entry.mText) == text && std::abs(entry.mY - e.y) < 0.01f &&
                (text != u" 0" || std::abs(entry.mX - e.x) < 0.01f))
            {
                found = &entry;
            }
        }
        ASSERT_NE(found, nullptr) << std::string(text.begin(), text.end());
        EXPECT_FLOAT_EQ(found->mX, e.x);
        EXPECT_EQ(found->mR, e.r);
        EXPECT_EQ(found->mG, e.g);
        EXPECT_EQ(found->mB, e.b);
        EXPECT_EQ(found->mA, 255);
        const TextEntry* label = drawn.Text(u"P1:");
        ASSERT_NE(label, nullptr);
        // Sizes are compared with the P1 label, so the check does not depend on the absolute text
        // scale.
        EXPECT_NEAR(found->mScale / label->mScale, e.scale, 1e-4f);
    }
    // Slot 2 is not in the table above, so this count is what covers its label and score.
    EXPECT_EQ(drawn.texts.size(), 8u) << "four labels and four scores, whatever the player count";
}
