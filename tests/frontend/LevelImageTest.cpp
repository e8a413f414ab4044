// The level picture: a 1024 x 1024 capture shrunk to four 256 x 256 colour
// planes in the player's folder, and a story level's picture that is missing
// from the assets, which is refused.

#include "render/GLTestEnv.h"

#include "backgrounds/World.h"
#include "core/files/FileSystem.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "render/Texture.h"

#include "support/ScopedFileRoots.h"
#include "support/TestEnv.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The texel of (x, y): r from x, g from y, b fixed, a from both.
uint32_t Pattern(int x, int y)
{
    // Dividing by 4 keeps red and green constant over each 4 x 4 block, so after the shrink they
    // name the plane texel itself: x 400 gives red 100, expected at u 100.
    const uint32_t r = static_cast<uint32_t>(x / 4) & 0xFF;
    const uint32_t g = static_cast<uint32_t>(y / 4) & 0xFF;
    // Blue changes inside a block: the columns read, 0 and 2, hold 0x40 and 0x42, whose mean is
    // 0x41. A shrink that took only the block's first texel would give 0x40.
    const uint32_t b = 0x40u + static_cast<uint32_t>(x % 4);
    const uint32_t a = static_cast<uint32_t>((x + y) % 256);
    // Red sits in the lowest byte, so on a little-endian machine the bytes in memory run r, g, b,
    // a, the order that the GL_RGBA upload in SetUp reads.
    return r | (g << 8) | (b << 16) | (a << 24);
}

// Gives each test a temporary folder as both file roots, with the assets in a subfolder, and a
// capture texture filled from Pattern, so expected bytes can be computed without reading the
// texture back.
class LevelImageTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        std::filesystem::create_directories(mFolder / "UserLevels");
        // Story pictures are looked up under the first root, in assets/Levels, and own or
        // downloaded ones under the second, in UserLevels.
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
        // The tests set this global to choose between a story level (0) and an own level, so its
        // value is kept here and put back in TearDown.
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
    // The file name counts from 0 while gCurrentLevelId counts from 1: id 3 is saved as lev0_2,
    // and id 1 in a later test as lev0_0.
    ASSERT_EQ(ui.SaveLevelImage(0, 0, 0, mCapture), 1);
    const std::string bytes = ReadText(mFolder / "UserLevels/lev0_2_image.txt");
    ASSERT_EQ(bytes.size(), 262144u);
    // The planes follow one another, each 256 rows of 256 bytes. The last byte, plane 3 at (255,
    // 255), is 196608 + 65280 + 255 = 262143. The cast matters because char may be signed, which
    // would turn values above 127 negative.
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
                // Integer division drops the remainder. Alpha also covers a wrap inside a block:
                // at u 255, v 0 the four texels hold 252, 254, 254 and 0, so the expected mean is
                // 760 / 4 = 190.
                EXPECT_EQ(at(c, u, v), sums[c] / 4) << "plane " << c << " at " << u << ", " << v;
            }
        }
    }
}

TEST_F(LevelImageTest, AStoryLevelsMissingPictureIsNotCreated)
{
    UI ui;
    // Id 0 selects the story path, where saving only replaces a picture that is already there. The
    // call must return 0 and leave no new file behind.
    gCurrentLevelId = 0;
    EXPECT_EQ(ui.SaveLevelImage(0, 1, 2, mCapture), 0);
    EXPECT_FALSE(Exists(mFolder / "assets/Levels/p1_mode_0_world_1_level_2_image.txt"));
    EXPECT_EQ(ui.SaveLevelImage(0, 1, 2, nullptr), 0);
}

namespace
{
// Adds a level list to the UI's page: one image button per level of the
// in-mode world, shown in the world group's pages; the page is made current.
UIPage& LevelList(UI& ui, int32_t pageId, int32_t mode, int32_t world, int32_t group, int32_t count)
{
    // Callers reach a level's button as mButtons[level]. That holds because the page of a freshly
    // built UI starts without buttons and they are added here in level order.
    UIPage& page = ui.mPages[pageId];
    page.mType = 3;
    page.mEntryCount = count;
    for (int32_t level = 0; level < count; ++level)
    {
        page.AddImageButton(VectorSet(0.0f, 0.0f, 0.0f, 1.0f), mode, world, group, level, 1000 + level, 0, -1);
    }
    ui.mCurrentPage = &page;
    return page;
}

std::vector<uint8_t> Planes(int32_t seed)
{
    std::vector<uint8_t> planes(262144);
    // The pattern repeats every 256 bytes, and the last term shifts each plane by 50 so that
    // swapped planes differ. With seed 1, byte 0 is 31 and byte 65536 is 81.
    for (size_t i = 0; i < planes.size(); ++i)
    {
        planes[i] = static_cast<uint8_t>((i * 7 + static_cast<size_t>(seed) * 31 + i / 65536 * 50) & 0xFF);
    }
    return planes;
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A fatal assertion returns only from this helper, which must be void for that reason; the
    // calling test carries on and fails at its own checks.
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}
} // namespace

TEST_F(LevelImageTest, EachPictureChannelIsTheFloorOfTheMeanOfFourOfTheBlocksSixteenTexels)
{
    // Every texel of the first 4 x 4 block is 0 but the four that are read.
    std::vector<uint32_t> block(16, 0u);
    // Red is the low byte, so the four sum to 1019 and 1019 / 4 is 254.75. Rounding would give
    // 255, and a mean over all sixteen texels would give 63, so 254 fits neither.
    const uint32_t read[4] = {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FEu}; // red 255, 255, 255, 254
    const int offsets[4][2] = {{0, 0}, {2, 0}, {0, 2}, {2, 2}};
    for (int k = 0; k < 4; ++k)
    {
        block[offsets[k][1] * 4 + offsets[k][0]] = read[k];
    }
    glBindTexture(GL_TEXTURE_2D, mCapture->mName);
    // Only the top left 4 x 4 texels are replaced and the rest of the capture keeps its pattern,
    // so just the first byte of a plane is checked below.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    UI ui;
    gCurrentLevelId = 1;
    ASSERT_EQ(ui.SaveLevelImage(0, 0, 0, mCapture), 1);
    const std::string bytes = ReadText(mFolder / "UserLevels/lev0_0_image.txt");
    ASSERT_EQ(bytes.size(), 262144u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 254) << "red: 1019 / 4, the rest dropped";
    EXPECT_EQ(static_cast<uint8_t>(bytes[65536]), 0) << "green";
    EXPECT_EQ(static_cast<uint8_t>(bytes[3 * 65536]), 255) << "alpha";
}

TEST_F(LevelImageTest, AStoryPictureSavedAndLoadedBackIsTheSamePicture)
{
    UI ui;
    ui.mPlayers = 0;
    const std::string name = "assets/Levels/p1_mode_4_world_2_level_3_image.txt";
    WriteFile(mFolder / name, Planes(1)); // a story picture is only ever replaced
    gCurrentLevelId = 0;
    ASSERT_EQ(ui.SaveLevelImage(4, 2, 3, mCapture), 1);
    const std::string saved = ReadText(mFolder / name);
    ASSERT_EQ(saved.size(), 262144u);

    UIPage& page = LevelList(ui, 45, 4, 2, 15, 6);
    Texture* picture = page.mButtons[3]->mTexture;
    // The file is found by the world within the mode, 2, and not by the group, 15, which is passed
    // beside it.
    ASSERT_EQ(ui.LoadLevelImage(4, 2, 15, 3, picture), 1);
    ASSERT_TRUE(picture->IsValid());
    ASSERT_EQ(picture->mWidth, 256);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(picture->ReadPixelsRGBA8(rgba));
    ASSERT_EQ(rgba.size(), 262144u);
    int32_t differences = 0;
    for (int v = 0; v < 256; ++v)
    {
        for (int u = 0; u < 256; ++u)
        {
            for (int c = 0; c < 4; ++c)
            {
                // The file stores whole planes while the texture reads back interleaved: green at
                // u 2, v 0 is file byte 65538 but rgba byte 9. Differences are counted so that a
                // mismatch gives one failure, not thousands.
                const uint8_t file = static_cast<uint8_t>(saved[static_cast<size_t>(c) * 65536 + v * 256 + u]);
                differences += rgba[(static_cast<size_t>(v) * 256 + u) * 4 + c] != file ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(differences, 0) << "same rows, same channel order";
}

TEST_F(LevelImageTest, LoadingOneWorldsPictureReleasesTheOtherWorldsPictures)
{
    UI ui;
    ui.mPlayers = 0;
    for (int32_t level = 0; level < 2; ++level)
    {
        // Level 0 gets a picture in world 1 and level 1 gets one in world 3, the two files that
        // the loads below ask for.
        WriteFile(mFolder / ("assets/Levels/p1_mode_0_world_" + std::to_string(level == 0 ? 1 : 3) + "_level_" +
                             std::to_string(level) + "_image.txt"),
                  Planes(level));
    }
    // With a single button, level 0 is also the last one, so this load sets the world's loaded
    // mark. The four-button page below loads level 1, which is not last, and its mark stays 0.
    UIPage& other = LevelList(ui, 6, 0, 1, 1, 1);
    ASSERT_EQ(ui.LoadLevelImage(0, 1, 1, 0, other.mButtons[0]->mTexture), 1);
    ASSERT_TRUE(other.mButtons[0]->mTexture->IsValid());
    EXPECT_EQ(ui.mWorldImagesLoaded[1], 1) << "its last picture";

    UIPage& third = LevelList(ui, 10, 0, 3, 3, 4);
    ASSERT_EQ(ui.LoadLevelImage(0, 3, 3, 1, third.mButtons[1]->mTexture), 1);
    EXPECT_TRUE(third.mButtons[1]->mTexture->IsValid());
    // The release reaches a button on another page than the current one. It empties the texture
    // but keeps the Texture object, so the button's pointer can be used for a later load.
    EXPECT_FALSE(other.mButtons[0]->mTexture->IsValid()) << "world 1's picture released";
    EXPECT_NE(other.mButtons[0]->mTexture, nullptr) << "the object stays for the next load";
    EXPECT_EQ(ui.mWorldImagesLoaded[1], 0);
    EXPECT_EQ(ui.mWorldImagesLoaded[3], 0) << "not its last button";
}

TEST_F(LevelImageTest, NoLoadCreatesAFileAndTheLastButtonStillMarksItsWorld)
{
    struct Case
    {
        const char* name;
        int32_t players;
        int32_t pageMode;  // the selection's mode: 0 downloaded, else own levels
        const char* file; // what the load looks for
    };
    const Case cases[] = {
        {"a story level", 0, 0, "assets/Levels/p1_mode_0_world_5_level_2_image.txt"},
        {"a 2 UP level", 1, 0, "assets/Levels/p2_mode_0_world_5_level_2_image.txt"},
        {"a downloaded level", 2, 0, "UserLevels/userlevel2_image.txt"},
        {"an own level", 2, 1, "UserLevels/lev-1_2_image.txt"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UI ui;
        World world;
        // The downloaded case needs a current world to get as far as looking for its file; the
        // test after this one shows the load stopping without one.
        gCurrentWorld = &world;
        ui.mPlayers = c.players;
        ui.mMode = c.pageMode;
        // Three buttons make level 2 the last, which is what lets a load that returns 0 still mark
        // world 5.
        UIPage& page = LevelList(ui, 12, 0, 5, 5, 3);
        EXPECT_EQ(ui.LoadLevelImage(0, 5, 5, 2, page.mButtons[2]->mTexture), 0);
        EXPECT_FALSE(Exists(mFolder / c.file));
        EXPECT_FALSE(page.mButtons[2]->mTexture->IsValid());
        EXPECT_EQ(ui.mWorldImagesLoaded[5], 1) << "the last button marks its world, file or not";
        // The world is local to this pass of the loop, so the global is cleared before it would
        // point at a destroyed object.
        gCurrentWorld = nullptr;
    }
}

TEST_F(LevelImageTest, ASharedLevelsPictureWaitsForAWorld)
{
    UI ui;
    ui.mPlayers = 2;
    ui.mMode = 0;
    WriteFile(mFolder / "UserLevels/userlevel0_image.txt", Planes(4));
    UIPage& page = LevelList(ui, 80, 0, 0, 21, 1);
    // The picture file is already in place, so the missing world alone explains the 0. The same
    // call succeeds once a world is set.
    gCurrentWorld = nullptr;
    EXPECT_EQ(ui.LoadLevelImage(0, 0, 21, 0, page.mButtons[0]->mTexture), 0);
    EXPECT_EQ(ui.mWorldImagesLoaded[21], 0) << "stopped before anything";
    World world;
    gCurrentWorld = &world;
    EXPECT_EQ(ui.LoadLevelImage(0, 0, 21, 0, page.mButtons[0]->mTexture), 1);
    EXPECT_TRUE(page.mButtons[0]->mTexture->IsValid());
    gCurrentWorld = nullptr;
}

TEST_F(LevelImageTest, APictureFileShorterThanFourPlanesShowsNoPicture)
{
    struct Case
    {
        const char* name;
        int32_t players;
        const char* file;
        size_t bytes;
    };
    // A whole picture is 4 x 65536 = 262144 bytes. The sizes cover one byte too few, exactly three
    // planes, and a file that exists but is empty.
    const Case cases[] = {
        {"a story picture cut short", 0, "assets/Levels/p1_mode_0_world_5_level_2_image.txt", 262143},
        {"a downloaded picture of three planes", 2, "UserLevels/userlevel2_image.txt", 196608},
        {"an empty downloaded picture", 2, "UserLevels/userlevel2_image.txt", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = Planes(7);
        bytes.resize(c.bytes);
        // The last two cases share a file name; opening for writing truncates, so the empty case
        // does not inherit the three planes written before it.
        WriteFile(mFolder / c.file, bytes);
        UI ui;
        World world;
        gCurrentWorld = &world;
        ui.mPlayers = c.players;
        ui.mMode = 0;
        UIPage& page = LevelList(ui, 12, 0, 5, 5, 3);
        EXPECT_EQ(ui.LoadLevelImage(0, 5, 5, 2, page.mButtons[2]->mTexture), 0);
        EXPECT_FALSE(page.mButtons[2]->mTexture->IsValid());
        EXPECT_EQ(std::filesystem::file_size(mFolder / c.file), c.bytes) << "the reader leaves the file as it was";
        gCurrentWorld = nullptr;
    }
}
