/*
 * Fills caller-owned arrays with fixed themes and mode colours, and turns an award status into a
 * colour.
 */
#include "world/SelectionTables.h"

#include "core/tables/Globals.h"

void FillWorldThemes(int32_t (&themes)[kWorldThemeCount])
{
    const int32_t firstThemes[21] = {0, 5, 1, 6, 3, 7, 2, 8, 9, 10, 11, 4, 0, 0, 1, 3, 2, 2, 1, 3, 2};
    for (int32_t i = 0; i < kWorldThemeCount; ++i)
    {
        // The list covers only ids 0 to 20, so id 3 gets 6 while id 25 falls back to 0.
        themes[i] = i < 21 ? firstThemes[i] : 0;
    }
}

void FillModeColors(Vector4 (&modes)[kModeColorCount])
{
    modes[0] = VectorSet(0.75f, 0.7f, 0.0f, 5.0f); // Adventure
    modes[1] = VectorSet(0.75f, 0.3f, 0.0f, 5.0f); // Rorizu
    modes[2] = VectorSet(0.5f, 0.1f, 0.8f, 5.0f);  // Swapzy
    modes[3] = VectorSet(0.8f, 0.1f, 0.5f, 5.0f);  // Countdown
    modes[4] = VectorSet(0.7f, 0.0f, 0.0f, 5.0f);  // Bonus
}

Vector4 StatusColor(int32_t status)
{
    if (status == 4)
    {
        return COLOR_GOLD;
    }
    if (status == 3)
    {
        return COLOR_SILVER;
    }
    // Status 0 or a negative one also ends here.
    return COLOR_BRONZE;
}
