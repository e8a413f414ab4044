// The front end's fixed tables, without a window: the colour and material
// of every kind of menu entry, the award colours, the world themes, the
// scene lights and the layout constants derived from the stored ones.

#include "frontend/UITables.h"

#include "core/tables/Globals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Builds both tables once for a test. The mode colours have to be filled first, since the item
// colours are derived from them.
struct ItemTables
{
    Vector4 modes[kModeColorCount];
    ItemColorTable items;

    ItemTables()
    {
        FillModeColors(modes);
        FillItemColors(items, modes);
    }
    // Players and mode may be -1, for the root and for a list of modes, so both are shifted by
    // one: At(0, 0, 3) reads items[1][1][3]. The entry is used as it is. Nothing checks the range,
    // so callers must stay inside the table.
    const Vector4& At(int32_t players, int32_t mode, int32_t entry) const
    {
        return items[players + 1][mode + 1][entry];
    }
};

// Compares w as well, which carries the material in the item table. It only records failures and
// goes on, so one wrong entry does not hide the rest; the label tells them apart.
void ExpectColor(const Vector4& got, const Vector4& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
    EXPECT_NEAR(got.w, want.w, 1e-5f) << what;
}
} // namespace

TEST(FrontEndTables, EntryColoursAndMaterialsByPlayersModeAndEntry)
{
    const ItemTables tables;
    // What a slot holds when no menu entry fills it. Its w of 1 reads as material 1, which is why
    // the rows past the end of a list expect that number.
    const Vector4 white = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
    struct Case
    {
        const char* what;
        int32_t players, mode, entry;
        Vector4 want;
        int32_t material; // w as the menu scene reads it
    };
    // In the mode lists the whole mode colour is scaled, w included. Rorizu's entry 0 is (0.75,
    // 0.3, 0, 5) x 1.1 = (0.825, 0.33, 0, 5.5). The factor drops by 0.1 per entry, from 1.1 for
    // three entries and from 1.2 for Bonus's five. In A & L 0, x is 0.4 + 0.05 x entry and z half
    // of it, so entry 11 gives 0.95 and 0.475. The VS materials repeat in threes: 0, 15, 2.
    const Case cases[] = {
        {"root 1 UP", -1, -1, 0, VectorSet(0.0f, 0.85f, 0.0f, 41.0f), 41},
        {"root exit", -1, -1, 5, VectorSet(-0.2f, -0.2f, -0.2f, 41.0f), 41},
        {"root past its entries", -1, -1, 6, white, 1},
        {"1 UP Rorizu is its mode colour", 0, -1, 1, VectorSet(0.75f, 0.3f, 0.0f, 5.0f), 5},
        {"1 UP Bonus", 0, -1, 4, VectorSet(0.7f, 0.0f, 0.0f, 5.0f), 5},
        {"Adventure world 3", 0, 0, 3, VectorSet(0.9f, 0.6f, 0.3f, 45.0f), 45},
        {"Adventure world 11", 0, 0, 11, VectorSet(0.0f, 0.0f, 0.0f, 6.0f), 6},
        {"Adventure epilogue", 0, 0, 12, white, 1},
        {"Rorizu 0 is x 1.1", 0, 1, 0, VectorSet(0.825f, 0.33f, 0.0f, 5.5f), 5},
        {"Rorizu 1 is x 1.0", 0, 1, 1, VectorSet(0.75f, 0.3f, 0.0f, 5.0f), 5},
        {"Rorizu 2 is x 0.9", 0, 1, 2, VectorSet(0.675f, 0.27f, 0.0f, 4.5f), 4},
        {"a fourth Rorizu entry", 0, 1, 3, white, 1},
        {"Swapzy 0", 0, 2, 0, VectorSet(0.55f, 0.11f, 0.88f, 5.5f), 5},
        {"Countdown 2", 0, 3, 2, VectorSet(0.72f, 0.09f, 0.45f, 4.5f), 4},
        {"Bonus 0 is x 1.2", 0, 4, 0, VectorSet(0.84f, 0.0f, 0.0f, 6.0f), 6},
        {"Bonus 4 is x 0.8", 0, 4, 4, VectorSet(0.56f, 0.0f, 0.0f, 4.0f), 4},
        {"a sixth Bonus entry", 0, 4, 5, white, 1},
        {"2 UP VS", 1, -1, 1, VectorSet(0.9f, 0.1f, 0.1f, 41.0f), 41},
        {"Co-Op 1", 1, 0, 1, VectorSet(0.8f, 0.4f, 0.0f, 15.0f), 15},
        {"VS 0", 1, 1, 0, VectorSet(0.9f, 0.1f, 0.1f, 0.0f), 0},
        {"VS 1", 1, 1, 1, VectorSet(0.8f, 0.4f, 0.8f, 15.0f), 15},
        {"VS 2", 1, 1, 2, VectorSet(0.8f, 0.4f, 0.8f, 2.0f), 2},
        {"VS 3", 1, 1, 3, VectorSet(0.8f, 0.4f, 0.8f, 0.0f), 0},
        {"VS 4", 1, 1, 4, VectorSet(0.8f, 0.4f, 0.8f, 15.0f), 15},
        {"VS 5", 1, 1, 5, VectorSet(0.8f, 0.4f, 0.8f, 2.0f), 2},
        {"Shared Play 5", 2, 0, 5, VectorSet(0.8f, 0.4f, 0.0f, 41.0f), 41},
        {"Shared Create 2", 2, 1, 2, VectorSet(0.4f, 0.9f, 0.2f, 41.0f), 41},
        {"Settings entry 0", 3, -1, 0, VectorSet(0.0f, 0.9f, 1.05f, 41.0f), 41},
        {"Settings mode 0 stays white", 3, 0, 0, white, 1},
        {"Settings 1 entry 10", 3, 1, 10, VectorSet(0.0f, 0.7f, 0.9f, 41.0f), 41},
        {"Settings 3 entry 3", 3, 3, 3, white, 1},
        {"Settings 4 entry 0", 3, 4, 0, VectorSet(0.0f, 0.2f, 0.4f, 41.0f), 41},
        {"Settings 4 entry 1", 3, 4, 1, VectorSet(0.0f, 0.3f, 0.99f, 41.0f), 41},
        {"Settings 4 entry 3", 3, 4, 3, VectorSet(0.0f, 0.3f, 0.99f, 41.0f), 41},
        {"Settings 4 entry 5", 3, 4, 5, VectorSet(0.0f, 0.3f, 0.99f, 41.0f), 41},
        {"Settings 4 entry 6", 3, 4, 6, VectorSet(0.0f, 0.2f, 0.4f, 41.0f), 41},
        {"Settings 4 entry 11", 3, 4, 11, VectorSet(0.0f, 0.2f, 0.4f, 41.0f), 41},
        {"Settings 4 entry 12", 3, 4, 12, white, 1},
        {"A & L 0 entry 0", 4, 0, 0, VectorSet(0.4f, 0.02f, 0.2f, 41.0f), 41},
        {"A & L 0 entry 4", 4, 0, 4, VectorSet(0.6f, 0.02f, 0.3f, 41.0f), 41},
        {"A & L 0 entry 11", 4, 0, 11, VectorSet(0.95f, 0.02f, 0.475f, 41.0f), 41},
        {"A & L 0 entry 12", 4, 0, 12, white, 1},
        {"A & L 1 entry 2", 4, 1, 2, VectorSet(0.5f, 0.2f, 0.99f, 41.0f), 41},
    };
    for (const Case& c : cases)
    {
        const Vector4& got = tables.At(c.players, c.mode, c.entry);
        ExpectColor(got, c.want, c.what);
        // The cast cuts off the fraction, so 5.5 is material 5 and 4.5 is 4. It also catches what
        // the tolerance above lets through: a w just under 6 would pass there but read as material
        // 5.
        EXPECT_EQ(static_cast<int32_t>(got.w), c.material) << c.what;
    }
}

TEST(FrontEndTables, StatusColourIsGoldForFourSilverForThreeBronzeElse)
{
    struct Case
    {
        int32_t status;
        const Vector4* want;
    };
    // Gold and silver belong to the exact values 4 and 3. The row with 7 shows that it is not a
    // threshold: a status above 4 falls back to bronze, as do -1 and 0.
    const Case cases[] = {{-1, &COLOR_BRONZE}, {0, &COLOR_BRONZE}, {1, &COLOR_BRONZE}, {2, &COLOR_BRONZE},
                          {3, &COLOR_SILVER},  {4, &COLOR_GOLD},   {7, &COLOR_BRONZE}};
    for (const Case& c : cases)
    {
        // The components are compared exactly, as the function is expected to hand back one of the
        // constants and not a computed colour.
        const Vector4 got = StatusColor(c.status);
        EXPECT_EQ(got.x, c.want->x) << c.status;
        EXPECT_EQ(got.y, c.want->y) << c.status;
        EXPECT_EQ(got.z, c.want->z) << c.status;
        EXPECT_EQ(got.w, c.want->w) << c.status;
    }
    EXPECT_EQ(COLOR_GOLD.x, 2.0f);
    EXPECT_EQ(COLOR_BRONZE.z, 0.2f);
}

TEST(FrontEndTables, WorldThemesSceneLightsAndDerivedConstants)
{
    int32_t themes[kWorldThemeCount];
    FillWorldThemes(themes);
    // The first twelve worlds have a theme each, a rearrangement of 0 to 11. From index 12 on
    // themes are shared, and from index 21 on they are 0.
    const int32_t want[kWorldThemeCount] = {0, 5, 1, 6, 3, 7, 2, 8, 9, 10, 11, 4, 0, 0, 1,
                                            3, 2, 2, 1, 3, 2, 0, 0, 0, 0,  0,  0, 0, 0, 0};
    for (int32_t i = 0; i < kWorldThemeCount; ++i)
    {
        EXPECT_EQ(themes[i], want[i]) << i;
    }

    Vector4 lights[kSceneLightCount];
    FillSceneLightTargets(lights);
    const Vector4 raw[3] = {VectorSet(-0.85f, 0.35f, 0.34f, 0.0f), VectorSet(0.91f, -0.35f, 0.21f, 0.0f),
                            VectorSet(-0.38f, -0.91f, -0.15f, 0.0f)};
    for (int32_t i = 0; i < 3; ++i)
    {
        // The stored directions are not quite of unit length, so the table must divide by it: the
        // first has length 0.980, which turns its x of -0.85 into -0.867. Here w is left out of
        // the length and stays 0.
        const float length = std::sqrt(raw[i].x * raw[i].x + raw[i].y * raw[i].y + raw[i].z * raw[i].z);
        ExpectColor(lights[i], VectorSet(raw[i].x / length, raw[i].y / length, raw[i].z / length, 0.0f), "light");
    }
    for (int32_t i = 3; i < kSceneLightCount; ++i)
    {
        ExpectColor(lights[i], VectorSet(0.0f, 0.0f, 0.0f, 0.0f), "unused light");
    }

    EXPECT_FLOAT_EQ(kInputRepeatDelay, 0.22f);
    EXPECT_FLOAT_EQ(kPageTransitionTime, 0.44f);
    EXPECT_FLOAT_EQ(kSlideTime, 0.22f);
    EXPECT_FLOAT_EQ(kLaunchDuration, 1.5f);
    EXPECT_FLOAT_EQ(kPageTextDepth, -550.0f);
    // Fixes the row spacing at 75 through its use: two rows on from -550 is -400.
    EXPECT_FLOAT_EQ(kPageTextDepth + 2.0f * kPageRowSpacing, -400.0f);
    ExpectColor(kStatusColor, VectorSet(0.5f, 0.75f, 0.5f, 1.0f), "status text");
    ExpectColor(kTextStyleSmall, VectorSet(-2.0f, 3.0f, 0.4f, 1.0f), "small text");
    // Compares addresses, not values: the two tints must be separate objects even if they hold the
    // same colour.
    EXPECT_NE(&kPlayersScoreTint, &kModeScoreTint);
}
