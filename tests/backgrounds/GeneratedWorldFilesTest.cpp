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
#include "core/base/Helpers.h"
#include "core/files/FileSystem.h"
#include "core/math/Random.h"
#include "frontend/UITables.h"

#include "support/LoadedPicture.h"
#include "support/ScopedFileRoots.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace WorldAssetsLayout;

// Two separate runs, 0 to 11 and 100 to 109, 22 themes in all. The numbers between them aren't
// asked for, so a theme added outside these runs must be added here to be tested.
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

// Reads the 4 byte count and then that many records lying back to back; record 2, for example,
// starts at 4 + 2 * kBackgroundRecordBytes. What follows the last record is left to the caller.
// Expects the bytes of a whole file, holding at least the count and the records it promises.
std::vector<BackgroundRecord> RecordsOf(const std::string& bytes)
{
    std::vector<BackgroundRecord> records;
    int32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    for (int32_t i = 0; i < count; ++i)
    {
        BackgroundRecord record;
        // Copied out instead of read in place, as a record's offset in the string need not suit
        // its alignment. The step is the size in the file and the copy is the size of the struct,
        // so the two have to agree.
        std::memcpy(&record, bytes.data() + 4 + static_cast<size_t>(i) * kBackgroundRecordBytes, sizeof(record));
        records.push_back(record);
    }
    return records;
}

// The path is asked for and the file read while the scoped object lives; the bytes are returned by
// value and so stay valid after it ends.
std::string ShippedBytes(const std::string& name)
{
    ScopedShippedAssets shipped;
    return ReadBytesFrom(FileSystem::Instance()->GetAssetsPath() + name);
}

// Adds nothing to the base but the theme number as parameter, which lets the two tests below share
// one list of themes.
class GeneratedBackgroundTest : public ::testing::TestWithParam<int32_t>
{
};
} // namespace

// Loads a theme's background into a World, saves it and compares the file with the bytes read
// beforehand. The original has to be read first, because the save writes to the same name.
TEST_P(GeneratedBackgroundTest, ReadAndWrittenAgainIsByteIdentical)
{
    const int32_t theme = GetParam();
    WorldFilesCopy files;
    const std::string original = ReadBytesFrom(files.Path(BackgroundName(theme)));
    ASSERT_FALSE(original.empty());
    // The generator's state is global, so it is put back after the save and later tests draw the
    // numbers they would have drawn without this one.
    const uint32_t randomState = gRandomState;
    // The stored sway phases are those a read from this start draws.
    gRandomState = kBackgroundRandomStart;
    // Loading draws random numbers, so the start state must be set before this point and nothing
    // else may draw in between, or the phases written back would differ from the stored ones.
    auto world = std::make_unique<World>();
    world->LoadBackgroundData(theme);
    world->SaveBackgroundData(theme);
    gRandomState = randomState;

    EXPECT_EQ(ReadBytesFrom(files.Path(BackgroundName(theme))), original);
}

// Checks the file's overall layout, then each record by itself, and last the links between
// records, which need the full list to be looked up.
TEST_P(GeneratedBackgroundTest, RecordsNameTheirThemesPicturesAtDepthsOfTheirOwnInsideTheLevel)
{
    const int32_t theme = GetParam();
    const std::string bytes = ShippedBytes(BackgroundName(theme));
    const std::vector<BackgroundRecord> records = RecordsOf(bytes);
    const ThemeTextureSet* set = FindThemeTextureSet(theme);
    ASSERT_NE(set, nullptr);
    ASSERT_FALSE(records.empty());
    // Nothing may lie between or after the known parts: the count, the records and 16 bytes of fog
    // colour. A file of 10 records is 20 + 10 * kBackgroundRecordBytes long.
    EXPECT_EQ(bytes.size(), 4 + records.size() * kBackgroundRecordBytes + 16);
    Vector4 fog;
    // The fog colour is found from the end of the file, which the size check above ties to the end
    // of the records.
    std::memcpy(&fog, bytes.data() + bytes.size() - 16, 16);
    EXPECT_TRUE(SameBytes(fog, ThemeFogColor(theme)));

    std::set<float> depths;
    std::set<int32_t> ids;
    for (const BackgroundRecord& r : records)
    {
        // Adds the record's id to any failure inside the loop body, since the checks themselves
        // don't say which record they looked at.
        SCOPED_TRACE("record id " + std::to_string(r.mId));
        // insert reports false in second when the value is already there, so a duplicate fails at
        // its second appearance. The depths are tested the same way, by exact float value.
        EXPECT_TRUE(ids.insert(r.mId).second) << "ids are unique";
        EXPECT_GE(r.mTextureIndex, 0);
        EXPECT_LT(r.mTextureIndex, set->mLayerCount);
        EXPECT_TRUE(depths.insert(r.mBasePosition.z).second) << "depths are unique";
        EXPECT_EQ(r.mDriftStart[0], 0.0f);
        EXPECT_EQ(r.mDriftStart[1], 0.0f);
        // Inside the box the game keeps drifting scenery in: the level's
        // 256 x 128, widened by half the depth (0.6 of that in y).
        const float zh = r.mBasePosition.z * 0.5f;
        // At a depth of 40, zh is 20: x may run from -20 to 276 and y from -12 to 140. Deeper
        // records get more room on all four sides.
        EXPECT_GE(r.mRect[0], -zh);
        EXPECT_LE(r.mRect[2], 256.0f + zh);
        EXPECT_GE(r.mRect[1], -0.6f * zh);
        EXPECT_LE(r.mRect[3], 128.0f + 0.6f * zh);
        const PictureSize picture = LayerSize(*set, r.mTextureIndex);
        // A record's frame has to be the size of the layer picture it names, so changing a
        // picture's size means writing the records again.
        EXPECT_EQ(r.mFrameWidth, static_cast<float>(picture.width));
        EXPECT_EQ(r.mFrameHeight, static_cast<float>(picture.height));
        // In the file a parent is named by its id alone; this field must be stored as zero.
        EXPECT_EQ(r.mParentPlace, 0u);
    }
    // Links are -1 unless linked, and then mirrored.
    auto byId = [&](int32_t id) -> const BackgroundRecord* {
        // A plain search by id, as ids need not match places in the list. The pointer leads into
        // records, which stays unchanged while the links are checked, and null means that no
        // record has the id.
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
        // Looks from child to parent: if record 7 names 3 as its parent, record 3 must exist and
        // have 7 among its child ids.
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
        // Looks from parent to child, which the check above can't replace: a parent could list a
        // child that names another parent or none. Empty places are passed over one by one, so a
        // gap before a later child is fine.
        for (const int32_t child : r.mChildIds)
        {
            if (child < 0)
            {
                EXPECT_EQ(child, -1);
                continue;
            }
            // Has to stop the test on failure, because the next line reads through the pointer.
            ASSERT_NE(byId(child), nullptr);
            EXPECT_EQ(byId(child)->mParentId, r.mId);
        }
    }
}

// Both tests of the fixture run once for each listed theme.
INSTANTIATE_TEST_SUITE_P(Themes, GeneratedBackgroundTest, ::testing::ValuesIn(GeneratedThemes()));

TEST(GeneratedMenuBackgrounds, TitlesUseTheLogoPiecesAndShrubScenesKeepTheirObjectsInTheSameSlots)
{
    for (int32_t theme = 100; theme <= 103; ++theme)
    {
        // A set, so a piece used by several records counts once: 17 is the number of different
        // layers used, not of records.
        std::set<int32_t> pieces;
        for (const BackgroundRecord& r : RecordsOf(ShippedBytes(BackgroundName(theme))))
        {
            pieces.insert(r.mTextureIndex);
        }
        EXPECT_EQ(pieces.size(), 17u) << "theme " << theme;
    }
    // Theme 105 is the pattern the next four are held against, slot by slot. Their records must
    // match it in number before the slots can be compared.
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
            // One slot with another x is enough to make the scene differ; the texture in each slot
            // has to stay the same.
            moved = moved || scene[slot].mBasePosition.x != first[slot].mBasePosition.x;
        }
        EXPECT_TRUE(moved) << "theme " << theme << " is a scene of its own";
    }
}

// Builds the expected bytes of each characters file from the hero table and the fog colour and
// compares the whole file, so a change to the table or a fog colour calls for the files to be
// written again.
TEST(GeneratedAvailableCharacters, EachWorldHoldsItsRowsOfTheHeroTableAndItsThemesFog)
{
    // Maps a world's index to its theme. The worlds from 100 up have no entry here and use their
    // own index as the theme.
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
        // Flattens the rows in level order, four flags to a level, so level 2 fills places 8 to 11
        // of the list.
        for (int32_t level = 0; level < kWorldLevelRows; ++level)
        {
            int32_t row[4];
            HeroFlags(index, level, row);
            flags.insert(flags.end(), std::begin(row), std::end(row));
        }
        // The comparison also guards the array: index 100 and above must not be looked up in
        // themes.
        const Vector4 fog = ThemeFogColor(index < kWorldThemeCount ? themes[index] : index);
        EXPECT_EQ(ShippedBytes(CharactersName(index)), CharactersBytes(flags, fog)) << "world " << index;
    }
    // The table itself: the cherry opens the story, the other worlds rest one hero a level.
    int32_t row[4];
    // The loop above compares files with whatever the table says, so these fixed rows pin the
    // table itself. World 0 starts with the third flag alone; at the same level world 12 leaves
    // out the third and world 13 the fourth.
    HeroFlags(0, 0, row);
    EXPECT_EQ(std::vector<int32_t>(row, row + 4), (std::vector<int32_t>{0, 0, 1, 0}));
    HeroFlags(12, 0, row);
    EXPECT_EQ(std::vector<int32_t>(row, row + 4), (std::vector<int32_t>{1, 1, 0, 1}));
    HeroFlags(13, 0, row);
    EXPECT_EQ(std::vector<int32_t>(row, row + 4), (std::vector<int32_t>{1, 1, 1, 0}));
}

// Walks the layers of every theme set, then the plates. A layer picture must have the size the
// layout gives, a clear corner and a centre colour no other layer has.
TEST(GeneratedThemePictures, EveryPlateAndLayerIsAPictureOfItsOwnWithAlphaInItsSize)
{
    ScopedShippedAssets shipped;
    const std::string root = FileSystem::Instance()->GetAssetsPath() + "UI/";
    size_t count = 0;
    const ThemeTextureSet* sets = ThemeTextureSets(&count);
    // Holds plates and layers together, which is how a layer met before, in this set or an earlier
    // one, is recognised.
    std::set<std::string> names;
    std::set<uint32_t> colours;
    std::set<std::pair<int32_t, int32_t>> shrubSizes;
    int32_t layers = 0;
    for (size_t s = 0; s < count; ++s)
    {
        const ThemeTextureSet& set = sets[s];
        names.insert(LowerAscii(set.mPlate));
        // Neighbours of one size: the editor steps through a theme's pictures.
        int32_t sameAsNext = 0;
        for (int32_t i = 0; i < set.mLayerCount; ++i)
        {
            char name[kWorldTextureNameLength];
            ASSERT_TRUE(ThemeLayerName(set, i, name, sizeof(name)));
            // A picture used by more than one set is checked at its first appearance. Without the
            // skip it would be counted again and its centre colour would clash with itself.
            if (!names.insert(name).second)
            {
                continue;
            }
            ++layers;
            SDL_Surface* picture = IMG_Load((root + name).c_str());
            ASSERT_NE(picture, nullptr) << name;
            // Brings any file format to four bytes a pixel in a known channel order, which the
            // pixel arithmetic below depends on. The loaded surface isn't needed after the
            // conversion.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(picture);
            ASSERT_NE(rgba, nullptr);
            const PictureSize size = LayerSize(set, i);
            EXPECT_EQ(rgba->w, size.width) << name;
            EXPECT_EQ(rgba->h, size.height) << name;
            const auto* pixels = static_cast<const uint32_t*>(rgba->pixels);
            // Pitch is in bytes, so a quarter of it is the row step in pixels, padding included.
            // In a picture of 64 x 32 with a pitch of 256 the index is 16 * 64 + 1 + 32 = 1057.
            // Setting the alpha bits leaves colour alone to tell two pictures apart.
            const uint32_t centre = pixels[(rgba->h / 2) * (rgba->pitch / 4) + 1 + rgba->w / 2] | 0xFF000000u;
            EXPECT_TRUE(colours.insert(centre).second) << name << " shares its colour";
            // The top eight bits are the alpha on a little-endian machine, as the channels lie in
            // memory as red, green, blue, alpha.
            EXPECT_EQ(pixels[0] >> 24, 0u) << name << " has a clear corner";
            SDL_FreeSurface(rgba);
            if (set.mSharedLayers)
            {
                shrubSizes.insert({size.width, size.height});
            }
            // The first condition keeps i + 1 inside the set, so the last layer is never compared
            // with a next one. Three layers sized A, A, B add one to the count.
            if (i + 1 < set.mLayerCount && LayerSize(set, i + 1).width == size.width &&
                LayerSize(set, i + 1).height == size.height)
            {
                ++sameAsNext;
            }
        }
        // Every other set needs at least one pair of equal neighbours among the layers it is the
        // first to bring; skipped repeats add nothing to the count.
        if (set.mFirstTheme != 8)
        {
            EXPECT_GT(sameAsNext, 0) << "theme " << set.mFirstTheme;
        }
    }
    // Counts different layer names, not uses. Adding or removing a layer picture means changing
    // this number.
    EXPECT_EQ(layers, 715);
    // The layers of the sets marked as shared all have one size.
    EXPECT_EQ(shrubSizes.size(), 1u);
    std::set<std::string> plates;
    for (size_t s = 0; s < count; ++s)
    {
        // Lower case makes two spellings of one plate the same entry, so the 12 below counts
        // different files.
        const std::string plate = LowerAscii(sets[s].mPlate);
        plates.insert(plate);
        SDL_Surface* picture = IMG_Load((root + plate).c_str());
        // Lets the loop go on, so one run names each plate that can't be loaded; SDL_FreeSurface
        // accepts a null surface.
        EXPECT_NE(picture, nullptr) << plate;
        SDL_FreeSurface(picture);
    }
    EXPECT_EQ(plates.size(), 12u);
    EXPECT_FALSE(std::filesystem::exists(root + "Hills")) << "the plate folder is written once, as hills/";
}

namespace
{
// The mean colour of the solid texels (alpha above 200) of a part of a
// picture (left, top, right, bottom as shares of its sides), and how many
// of the part's texels are solid.
struct PartColour
{
    // Channel means run from 0 to 255 and stay 0 when the part has no solid texel. The share runs
    // from 0 to 1.
    float r = 0.0f, g = 0.0f, b = 0.0f;
    float solidShare = 0.0f;
};

// Turns the shares into pixel bounds, cutting off fractions and leaving out the right and bottom
// bounds: from 0.25 to 0.75 of a picture 200 wide it visits columns 50 to 149. Colours are summed
// over solid texels, while the share is taken over all texels visited.
PartColour MeanOfPart(const LoadedPicture& picture, float left, float top, float right, float bottom)
{
    const int w = picture.surface->w;
    const int h = picture.surface->h;
    PartColour mean;
    int solid = 0;
    int all = 0;
    for (int y = static_cast<int>(top * h); y < static_cast<int>(bottom * h); ++y)
    {
        for (int x = static_cast<int>(left * w); x < static_cast<int>(right * w); ++x)
        {
            ++all;
            // Leaves soft edges and clear texels out of the sums, where their colour would shift
            // the mean.
            if (picture.Alpha(x, y) > 200)
            {
                ++solid;
                mean.r += static_cast<float>(picture.Channel(x, y, 0));
                mean.g += static_cast<float>(picture.Channel(x, y, 1));
                mean.b += static_cast<float>(picture.Channel(x, y, 2));
            }
        }
    }
    // Nothing solid means nothing to divide by. The mean then reads as black, which is why the
    // cases below that test a colour ask for a solid share too.
    if (solid > 0)
    {
        mean.r /= static_cast<float>(solid);
        mean.g /= static_cast<float>(solid);
        mean.b /= static_cast<float>(solid);
    }
    // A part too small to cover a texel gives a share of 0 instead of a division by zero.
    mean.solidShare = all > 0 ? static_cast<float>(solid) / static_cast<float>(all) : 0.0f;
    return mean;
}
} // namespace

// A level's scenery shows what its pictures' names say, in colours a
// player knows them by: a hill's green field, a tree's crown over its
// brown trunk, a white cloud, a yellow sun, a snow-capped grey mountain, a
// blue sea and a factory with lit windows, each standing on its foot or
// floating clear of the picture's edges.
TEST(GeneratedThemePictures, LevelLayersShowWhatTheirNamesSay)
{
    ScopedShippedAssets shipped;
    const std::string root = FileSystem::Instance()->GetAssetsPath() + "UI/";
    struct Case
    {
        const char* file;
        // Left, top, right and bottom as shares of the picture, handed to MeanOfPart in that
        // order.
        float part[4]; // the part looked at
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        bool (*holds)(const PartColour&);
    };
    // The conditions compare channels by margins instead of naming exact colours, so shades may
    // change while the hue holds: a mean of (100, 140, 80) passes as the hill's green. The tree is
    // looked at three times, at its crown, at its trunk and beside the trunk, where the picture
    // must be nearly empty.
    const Case cases[] = {
        {"hills/hills_hillmid.png", {0.3f, 0.5f, 0.7f, 0.8f},
         [](const PartColour& c) { return c.solidShare > 0.9f && c.g > c.r + 20.0f && c.g > c.b + 40.0f; }},
        {"hills/hills_hillmid_tree1.png", {0.3f, 0.1f, 0.7f, 0.4f},
         [](const PartColour& c) { return c.solidShare > 0.8f && c.g > c.r + 30.0f && c.g > c.b + 30.0f; }},
        {"hills/hills_hillmid_tree1.png", {0.46f, 0.65f, 0.54f, 0.75f},
         [](const PartColour& c) { return c.solidShare > 0.8f && c.r > c.g + 15.0f && c.g > c.b + 10.0f; }},
        {"hills/hills_hillmid_tree1.png", {0.0f, 0.7f, 0.2f, 0.8f},
         [](const PartColour& c) { return c.solidShare < 0.05f; }},
        {"hills/hills_cloud1.png", {0.35f, 0.4f, 0.65f, 0.6f},
         [](const PartColour& c) { return c.solidShare > 0.5f && std::min({c.r, c.g, c.b}) > 200.0f; }},
        {"hills/hills_sun.png", {0.4f, 0.4f, 0.6f, 0.6f},
         [](const PartColour& c) { return c.solidShare > 0.9f && c.r > 230.0f && c.g > 170.0f && c.b < 170.0f; }},
        {"mountains/mountain_berg.png", {0.0f, 0.85f, 1.0f, 1.0f},
         [](const PartColour& c) { return c.solidShare < 0.3f; }},
        {"beach/beach_sea.png", {0.2f, 0.55f, 0.8f, 0.75f},
         [](const PartColour& c) { return c.solidShare > 0.9f && c.b > c.r + 60.0f && c.b > c.g + 20.0f; }},
        {"beach/beach_sea.png", {0.2f, 0.05f, 0.8f, 0.3f},
         [](const PartColour& c) { return c.solidShare < 0.05f; }},
    };
    for (const Case& c : cases)
    {
        // A file can appear in several cases, so the part's left and top are added to tell them
        // apart in a failure.
        SCOPED_TRACE(std::string(c.file) + " part " + std::to_string(c.part[0]) + ", " + std::to_string(c.part[1]));
        const LoadedPicture picture(root + c.file);
        ASSERT_NE(picture.surface, nullptr);
        const PartColour mean = MeanOfPart(picture, c.part[0], c.part[1], c.part[2], c.part[3]);
        EXPECT_TRUE(c.holds(mean)) << "mean " << mean.r << ", " << mean.g << ", " << mean.b << " over a solid share of "
                                   << mean.solidShare;
    }

    // The mountain's peak wears snow over grey rock; the factory's windows are lit.
    const LoadedPicture berg(root + "mountains/mountain_berg.png");
    ASSERT_NE(berg.surface, nullptr);
    int snow = 0;
    int rock = 0;
    for (int y = 0; y < berg.surface->h; ++y)
    {
        for (int x = 0; x < berg.surface->w; ++x)
        {
            const int r = berg.Channel(x, y, 0);
            const int g = berg.Channel(x, y, 1);
            const int b = berg.Channel(x, y, 2);
            if (berg.Alpha(x, y) > 200)
            {
                // Snow asks that even the darkest channel is above 220, as in (230, 235, 240).
                snow += std::min({r, g, b}) > 220 ? 1 : 0;
                // Rock asks that the brightest channel is below 190 and that red and blue lie
                // within 50 of each other, as in (120, 125, 135). No texel can count as both, and
                // the shades between count as neither.
                rock += std::max({r, g, b}) < 190 && std::abs(r - b) < 50 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(snow, 20) << "no snow on the mountain";
    // Keeps the snow a cap: the grey has to cover more of the picture than the white does.
    EXPECT_GT(rock, snow) << "no rock under the snow";
    const LoadedPicture factory(root + "ind/ind_l_factory.png");
    ASSERT_NE(factory.surface, nullptr);
    int lit = 0;
    for (int y = 0; y < factory.surface->h; ++y)
    {
        for (int x = 0; x < factory.surface->w; ++x)
        {
            // A warm light has strong red and green and a weaker blue; (250, 210, 120) counts,
            // while white fails on its blue.
            lit += factory.Alpha(x, y) > 200 && factory.Channel(x, y, 0) > 230 && factory.Channel(x, y, 1) > 190 &&
                           factory.Channel(x, y, 2) < 160
                       ? 1
                       : 0;
        }
    }
    // A handful of stray texels isn't enough; at least 11 must be lit.
    EXPECT_GT(lit, 10) << "the factory has no lit window";
}
