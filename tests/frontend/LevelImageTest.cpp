// The level picture: a 1024 x 1024 capture shrunk to four 256 x 256 colour
// planes in the player's folder, and a story level's picture that is missing
// from the assets, which is refused.

#include "render/GLTestEnv.h"

#include "core/files/FileSystem.h"
#include "frontend/UI.h"
#include "render/Texture.h"

#include "support/ScopedFileRoots.h"
#include "support/TestEnv.h"

#include <filesystem>
#include <vector>

namespace
{
// The texel of (x, y): r from x, g from y, b fixed, a from both.
uint32_t Pattern(int x, int y)
{
    const uint32_t r = static_cast<uint32_t>(x / 4) & 0xFF;
    const uint32_t g = static_cast<uint32_t>(y / 4) & 0xFF;
    const uint32_t b = 0x40u + static_cast<uint32_t>(x % 4);
    const uint32_t a = static_cast<uint32_t>((x + y) % 256);
    return r | (g << 8) | (b << 16) | (a << 24);
}

class LevelImageTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        std::filesystem::create_directories(mFolder / "UserLevels");
        FileSystem::Instance()->SetPaths(mFolder / "assets/", mFolder.Path() + "/");
        mCapture = gGX.CreateTexture(1024, 1024, 1, 0, kFormatA8R8G8B8, 0);
        std::vector<uint32_t> texels(1024 * 1024);
        for (int y = 0; y < 1024; ++y)
        {
            for (int x = 0; x < 1024; ++x)
            {
                texels[static_cast<size_t>(y) * 1024 + x] = Pattern(x, y);
            }
        }
        glBindTexture(GL_TEXTURE_2D, mCapture->mName);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1024, 1024, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        mSavedLevelId = gCurrentLevelId;
    }
    void TearDown() override
    {
        gCurrentLevelId = mSavedLevelId;
        GLTest::TearDown();
    }

    ScopedFileRoots mRoots;
    TempFolder mFolder;
    Texture* mCapture = nullptr;
    int32_t mSavedLevelId = 0;
};
} // namespace

TEST_F(LevelImageTest, AnOwnLevelsPictureIsTheCaptureShrunkIntoFourPlanes)
{
    UI ui;
    gCurrentLevelId = 3;
    ASSERT_EQ(ui.SaveLevelImage(0, 0, 0, mCapture), 1);
    const std::string bytes = ReadText(mFolder / "UserLevels/lev0_2_image.txt");
    ASSERT_EQ(bytes.size(), 262144u);
    auto at = [&](int plane, int u, int v) {
        return static_cast<uint8_t>(bytes[static_cast<size_t>(plane) * 65536 + v * 256 + u]);
    };
    for (int v : {0, 17, 255})
    {
        for (int u : {0, 100, 255})
        {
            // The mean of the texels (4u, 4v), (4u + 2, 4v), (4u, 4v + 2) and (4u + 2, 4v + 2).
            const int x = 4 * u;
            const int y = 4 * v;
            int sums[4] = {};
            for (const auto& [dx, dy] : {std::pair{0, 0}, {2, 0}, {0, 2}, {2, 2}})
            {
                const uint32_t texel = Pattern(x + dx, y + dy);
                for (int c = 0; c < 4; ++c)
                {
                    sums[c] += static_cast<int>((texel >> (8 * c)) & 0xFF);
                }
            }
            for (int c = 0; c < 4; ++c)
            {
                EXPECT_EQ(at(c, u, v), sums[c] / 4) << "plane " << c << " at " << u << ", " << v;
            }
        }
    }
}

TEST_F(LevelImageTest, AStoryLevelsMissingPictureIsNotCreated)
{
    UI ui;
    gCurrentLevelId = 0;
    EXPECT_EQ(ui.SaveLevelImage(0, 1, 2, mCapture), 0);
    EXPECT_FALSE(Exists(mFolder / "assets/Levels/p1_mode_0_world_1_level_2_image.txt"));
    EXPECT_EQ(ui.SaveLevelImage(0, 1, 2, nullptr), 0);
}
