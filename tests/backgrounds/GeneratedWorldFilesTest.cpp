// The world files and theme pictures the asset generator writes: read and
// written again by the game they come out byte for byte; their records name
// pictures of their theme, sit at depths of their own inside the level and
// link both ways; each world's heroes follow the one hero table; every plate
// and layer of the theme table is a picture of its own.

#include "WorldAssetsLayout.h"
#include "WorldFileBytes.h"
#include "WorldFilesCopy.h"

#include "backgrounds/ThemeTextureSets.h"
#include "backgrounds/World.h"
#include "core/files/FileSystem.h"
#include "core/math/Random.h"
#include "frontend/UITables.h"

#include "support/ScopedFileRoots.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace WorldAssetsLayout;

std::vector<int32_t> GeneratedThemes()
{
    std::vector<int32_t> themes;
    for (int32_t theme = 0; theme <= 11; ++theme)
    {
        themes.push_back(theme);
    }
    for (int32_t theme = 100; theme <= 109; ++theme)
    {
        themes.push_back(theme);
    }
    return themes;
}

std::vector<BackgroundRecord> RecordsOf(const std::string& bytes)
{
    std::vector<BackgroundRecord> records;
    int32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    for (int32_t i = 0; i < count; ++i)
    {
        BackgroundRecord record;
        std::memcpy(&record, bytes.data() + 4 + static_cast<size_t>(i) * kBackgroundRecordBytes, sizeof(record));
        records.push_back(record);
    }
    return records;
}

std::string ShippedBytes(const std::string& name)
{
    ScopedShippedAssets shipped;
    return ReadBytesFrom(FileSystem::Instance()->GetAssetsPath() + name);
}

class GeneratedBackgroundTest : public ::testing::TestWithParam<int32_t>
{
};
} // namespace

TEST_P(GeneratedBackgroundTest, ReadAndWrittenAgainIsByteIdentical)
{
    const int32_t theme = GetParam();
    WorldFilesCopy files;
    const std::string original = ReadBytesFrom(files.Path(BackgroundName(theme)));
    ASSERT_FALSE(original.empty());
    const uint32_t randomState = gRandomState;
    // The stored sway phases are those a read from this start draws.
    gRandomState = kBackgroundRandomStart;
    auto world = std::make_unique<World>();
    world->LoadBackgroundData(theme);
    world->SaveBackgroundData(theme);
    gRandomState = randomState;

    EXPECT_EQ(ReadBytesFrom(files.Path(BackgroundName(theme))), original);
}

TEST_P(GeneratedBackgroundTest, RecordsNameTheirThemesPicturesAtDepthsOfTheirOwnInsideTheLevel)
{
    const int32_t theme = GetParam();
    const std::string bytes = ShippedBytes(BackgroundName(theme));
    const std::vector<BackgroundRecord> records = RecordsOf(bytes);
    const ThemeTextureSet* set = FindThemeTextureSet(theme);
    ASSERT_NE(set, nullptr);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(bytes.size(), 4 + records.size() * kBackgroundRecordBytes + 16);
    Vector4 fog;
    std::memcpy(&fog, bytes.data() + bytes.size() - 16, 16);
    EXPECT_TRUE(SameBytes(fog, ThemeFogColor(theme)));

    std::set<float> depths;
    std::set<int32_t> ids;
    for (const BackgroundRecord& r : records)
    {
        SCOPED_TRACE("record id " + std::to_string(r.mId));
        EXPECT_TRUE(ids.insert(r.mId).second) << "ids are unique";
        EXPECT_GE(r.mTextureIndex, 0);
        EXPECT_LT(r.mTextureIndex, set->mLayerCount);
        EXPECT_TRUE(depths.insert(r.mBasePosition.z).second) << "depths are unique";
        EXPECT_EQ(r.mDriftStart[0], 0.0f);
        EXPECT_EQ(r.mDriftStart[1], 0.0f);
        EXPECT_GE(r.mRect[0], 0.0f);
        EXPECT_LE(r.mRect[2], 256.0f);
        EXPECT_GE(r.mRect[1], 0.0f);
        EXPECT_LE(r.mRect[3], 128.0f);
        const PictureSize picture = LayerSize(*set, r.mTextureIndex);
        EXPECT_EQ(r.mFrameWidth, static_cast<float>(picture.width));
        EXPECT_EQ(r.mFrameHeight, static_cast<float>(picture.height));
        EXPECT_EQ(r.mParentPlace, 0u);
    }
    // Links are -1 unless linked, and then mirrored.
    auto byId = [&](int32_t id) -> const BackgroundRecord* {
        for (const BackgroundRecord& r : records)
        {
            if (r.mId == id)
            {
                return &r;
            }
        }
        return nullptr;
    };
    for (const BackgroundRecord& r : records)
    {
        if (r.mParentId >= 0)
        {
            const BackgroundRecord* parent = byId(r.mParentId);
            ASSERT_NE(parent, nullptr);
            EXPECT_NE(std::find(std::begin(parent->mChildIds), std::end(parent->mChildIds), r.mId),
                      std::end(parent->mChildIds));
        }
        else
        {
            EXPECT_EQ(r.mParentId, -1);
        }
        for (const int32_t child : r.mChildIds)
        {
            if (child < 0)
            {
                EXPECT_EQ(child, -1);
                continue;
            }
            ASSERT_NE(byId(child), nullptr);
            EXPECT_EQ(byId(child)->mParentId, r.mId);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, GeneratedBackgroundTest, ::testing::ValuesIn(GeneratedThemes()));

TEST(GeneratedMenuBackgrounds, TitlesUseTheLogoPiecesAndShrubScenesKeepTheirObjectsInTheSameSlots)
{
    for (int32_t theme = 100; theme <= 103; ++theme)
    {
        std::set<int32_t> pieces;
        for (const BackgroundRecord& r : RecordsOf(ShippedBytes(BackgroundName(theme))))
        {
            pieces.insert(r.mTextureIndex);
        }
        EXPECT_EQ(pieces.size(), 17u) << "theme " << theme;
    }
    const std::vector<BackgroundRecord> first = RecordsOf(ShippedBytes(BackgroundName(105)));
    EXPECT_LE(first.size(), 50u);
    for (int32_t theme = 106; theme <= 109; ++theme)
    {
        const std::vector<BackgroundRecord> scene = RecordsOf(ShippedBytes(BackgroundName(theme)));
        ASSERT_EQ(scene.size(), first.size()) << "theme " << theme;
        bool moved = false;
        for (size_t slot = 0; slot < scene.size(); ++slot)
        {
            EXPECT_EQ(scene[slot].mTextureIndex, first[slot].mTextureIndex) << "theme " << theme << " slot " << slot;
            moved = moved || scene[slot].mBasePosition.x != first[slot].mBasePosition.x;
        }
        EXPECT_TRUE(moved) << "theme " << theme << " is a scene of its own";
    }
}

TEST(GeneratedAvailableCharacters, EachWorldHoldsItsRowsOfTheHeroTableAndItsThemesFog)
{
    int32_t themes[kWorldThemeCount] = {};
    FillWorldThemes(themes);
    std::vector<int32_t> indices;
    for (int32_t index = 0; index < kWorldThemeCount; ++index)
    {
        indices.push_back(index);
    }
    for (int32_t index = 100; index <= 109; ++index)
    {
        indices.push_back(index);
    }
    for (const int32_t index : indices)
    {
        std::vector<int32_t> flags;
        for (int32_t level = 0; level < kWorldLevelRows; ++level)
        {
            int32_t row[4];
            HeroFlags(index, level, row);
            flags.insert(flags.end(), std::begin(row), std::end(row));
        }
        const Vector4 fog = ThemeFogColor(index < kWorldThemeCount ? themes[index] : index);
        EXPECT_EQ(ShippedBytes(CharactersName(index)), CharactersBytes(flags, fog)) << "world " << index;
    }
    // The table itself: the cherry opens the story, the other worlds rest one hero a level.
    int32_t row[4];
    HeroFlags(0, 0, row);
    EXPECT_EQ(std::vector<int32_t>(row, row + 4), (std::vector<int32_t>{0, 0, 1, 0}));
    HeroFlags(12, 0, row);
    EXPECT_EQ(std::vector<int32_t>(row, row + 4), (std::vector<int32_t>{1, 1, 0, 1}));
    HeroFlags(13, 0, row);
    EXPECT_EQ(std::vector<int32_t>(row, row + 4), (std::vector<int32_t>{1, 1, 1, 0}));
}

TEST(GeneratedThemePictures, EveryPlateAndLayerIsAPictureOfItsOwnWithAlphaInItsSize)
{
    ScopedShippedAssets shipped;
    const std::string root = FileSystem::Instance()->GetAssetsPath() + "UI/";
    size_t count = 0;
    const ThemeTextureSet* sets = ThemeTextureSets(&count);
    std::set<std::string> names;
    std::set<uint32_t> colours;
    std::set<std::pair<int32_t, int32_t>> shrubSizes;
    int32_t layers = 0;
    for (size_t s = 0; s < count; ++s)
    {
        const ThemeTextureSet& set = sets[s];
        std::string plate = set.mPlate;
        for (char& c : plate)
        {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        names.insert(plate);
        // Neighbours of one size: the editor steps through a theme's pictures.
        int32_t sameAsNext = 0;
        for (int32_t i = 0; i < set.mLayerCount; ++i)
        {
            char name[kWorldTextureNameLength];
            ASSERT_TRUE(ThemeLayerName(set, i, name, sizeof(name)));
            if (!names.insert(name).second)
            {
                continue;
            }
            ++layers;
            SDL_Surface* picture = IMG_Load((root + name).c_str());
            ASSERT_NE(picture, nullptr) << name;
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(picture);
            ASSERT_NE(rgba, nullptr);
            const PictureSize size = LayerSize(set, i);
            EXPECT_EQ(rgba->w, size.width) << name;
            EXPECT_EQ(rgba->h, size.height) << name;
            const auto* pixels = static_cast<const uint32_t*>(rgba->pixels);
            const uint32_t centre = pixels[(rgba->h / 2) * (rgba->pitch / 4) + 1 + rgba->w / 2] | 0xFF000000u;
            EXPECT_TRUE(colours.insert(centre).second) << name << " shares its colour";
            EXPECT_EQ(pixels[0] >> 24, 0u) << name << " has a clear corner";
            SDL_FreeSurface(rgba);
            if (set.mSharedLayers)
            {
                shrubSizes.insert({size.width, size.height});
            }
            if (i + 1 < set.mLayerCount && LayerSize(set, i + 1).width == size.width &&
                LayerSize(set, i + 1).height == size.height)
            {
                ++sameAsNext;
            }
        }
        if (set.mFirstTheme != 8)
        {
            EXPECT_GT(sameAsNext, 0) << "theme " << set.mFirstTheme;
        }
    }
    EXPECT_EQ(layers, 715);
    EXPECT_EQ(shrubSizes.size(), 1u);
    std::set<std::string> plates;
    for (size_t s = 0; s < count; ++s)
    {
        std::string plate = sets[s].mPlate;
        for (char& c : plate)
        {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        plates.insert(plate);
        SDL_Surface* picture = IMG_Load((root + plate).c_str());
        EXPECT_NE(picture, nullptr) << plate;
        SDL_FreeSurface(picture);
    }
    EXPECT_EQ(plates.size(), 12u);
    EXPECT_FALSE(std::filesystem::exists(root + "Hills")) << "the plate folder is written once, as hills/";
}
