// The grid's totals by liquid kind, read back whole from the card.

#include "effects/WaterGrib.h"

#include "render/Texture.h"

#include <GL/glew.h>

#include <cstddef>
#include <vector>

namespace
{
// Adds up the amount and counts the cells of each liquid kind on the CPU. Both images are copied
// out of GL whole as RGBA floats and walked in step, four floats a cell, with the values taken
// from the third channel. The copy waits for drawing still under way.
std::vector<float> ReadImage(const Texture* image)
{
    std::vector<float> texels(static_cast<size_t>(kWaterGribWidth) * kWaterGribHeight * 4);
    glBindTexture(GL_TEXTURE_2D, image->mName);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}
} // namespace

bool WaterGrib::LiquidTotals(double amounts[4], int32_t cells[4]) const
{
    // Zeroed before the early return, so a false result still leaves defined totals.
    for (int32_t k = 0; k < 4; ++k)
    {
        amounts[k] = 0.0;
        cells[k] = 0;
    }
    if (!HasImages() || mAmountTex == nullptr || mKindTex == nullptr)
    {
        return false;
    }
    const std::vector<float> amount = ReadImage(mAmountTex);
    const std::vector<float> kind = ReadImage(mKindTex);
    for (size_t i = 0; i < amount.size(); i += 4)
    {
        // The kind code is non-zero exactly in liquid cells.
        const float code = kind[i + 2];
        if (code == 0.0f)
        {
            continue;
        }
        const int32_t type = LiquidTypeOfCode(code);
        // The type indexes both four-entry outputs, so codes outside 0 to 3 are dropped.
        if (type < 0 || type >= 4)
        {
            continue;
        }
        amounts[type] += amount[i + 2];
        ++cells[type];
    }
    return true;
}
