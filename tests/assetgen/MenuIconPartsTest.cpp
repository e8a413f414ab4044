// The part pictures the menu buttons' icons are put together from, as the
// booted game loads them for its menu entries: every part the icon table
// names is a generated 128 x 128 picture with alpha (none falls back to the
// default picture), solid in its middle, and no two share their colour or
// their outline.

#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "frontend/UIPage.h"
#include "render/ResourceManager.h"
#include "render/Texture.h"

#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

namespace
{
struct Part
{
    const Texture* texture = nullptr;
    std::vector<uint8_t> rgba;
};

// Texels whose alpha is on one side of half in one picture and on the other in the other.
int32_t OutlineDifference(const Part& a, const Part& b)
{
    int32_t n = 0;
    for (size_t i = 3; i < a.rgba.size() && i < b.rgba.size(); i += 4)
    {
        n += (a.rgba[i] >= 128) != (b.rgba[i] >= 128) ? 1 : 0;
    }
    return n;
}

// The summed channel difference of the two middles.
int32_t MiddleDifference(const Part& a, const Part& b)
{
    const size_t middle = (64u * 128u + 64u) * 4u;
    return std::abs(a.rgba[middle] - b.rgba[middle]) + std::abs(a.rgba[middle + 1] - b.rgba[middle + 1]) +
           std::abs(a.rgba[middle + 2] - b.rgba[middle + 2]);
}
} // namespace

TEST(MenuIconParts, EveryPartIsAPictureOfItsOwnColourAndOutline)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    std::set<const Texture*> seen;
    std::vector<Part> parts;
    for (UIPage& page : gUI->mPages)
    {
        for (int32_t i = 0; i < page.mButtonCount; ++i)
        {
            const UIButton* b = page.mButtons[i];
            for (int32_t k = 0; b != nullptr && k < UIButton::kIconPartCount; ++k)
            {
                const Texture* texture = b->mIconParts[k];
                if (texture != nullptr && seen.insert(texture).second)
                {
                    parts.push_back({texture, {}});
                }
            }
        }
    }
    EXPECT_EQ(parts.size(), 57u) << "the distinct pictures the icon table names";
    for (Part& part : parts)
    {
        ASSERT_NE(part.texture, gResourceManager->GetDefaultTexture()) << "a part picture was not generated";
        EXPECT_EQ(part.texture->mWidth, 128);
        EXPECT_EQ(part.texture->mHeight, 128);
        ASSERT_TRUE(part.texture->ReadPixelsRGBA8(part.rgba));
        ASSERT_EQ(part.rgba.size(), 128u * 128u * 4u);
        int32_t clear = 0;
        for (size_t i = 3; i < part.rgba.size(); i += 4)
        {
            clear += part.rgba[i] == 0 ? 1 : 0;
        }
        EXPECT_GT(clear, 1000) << "the picture has a clear surround";
        EXPECT_EQ(part.rgba[(64u * 128u + 64u) * 4u + 3u], 255) << "the middle is solid";
    }
    for (size_t i = 0; i < parts.size(); ++i)
    {
        for (size_t j = i + 1; j < parts.size(); ++j)
        {
            EXPECT_GT(MiddleDifference(parts[i], parts[j]), 12) << "parts " << i << " and " << j << " share a colour";
            EXPECT_GT(OutlineDifference(parts[i], parts[j]), 100)
                << "parts " << i << " and " << j << " share an outline";
        }
    }
}
