#include "AssetWriter.h"
#include "MaterialNoise.h"
#include "SceneryPictures.h"
#include "SceneryShowcase.h"
#include "Surface.h"
#include "WorldAssetsLayout.h"

#include "backgrounds/ThemeTextureSets.h"
#include "backgrounds/World.h"
#include "core/base/Helpers.h"
#include "core/files/FileSystem.h"
#include "core/math/Random.h"
#include "frontend/UITables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <system_error>

// The worlds' scenery: the plates and layer pictures of every theme under
// "UI/", the background-data file of each theme and the available-characters
// file of each world, the files written by the game's own world writers into
// a scratch folder and copied from there. No window is needed: the records'
// frame sizes come from the sizes the pictures are written in.
namespace
{
using namespace WorldAssetsLayout;

// The horizon's layers, and where those that stand on the ground have
// their feet: at the level's foot (the nearest of them), where the haze at
// a picture's bottom edge melts them into the distance.
constexpr int32_t kHorizonLayers = 12;
constexpr float kHorizonFootY = 1.0f;
constexpr float kHorizonNearDepth = 50.0f;

// A soft oval in a colour of its own (k picks one of 729), with a dark
// stripe whose place also follows k, so two layers never look alike.
SDL_Surface* LayerPicture(PictureSize size, int32_t k)
{
    const uint32_t r = 30 + static_cast<uint32_t>(k % 9) * 25;
    const uint32_t g = 30 + static_cast<uint32_t>((k / 9) % 9) * 25;
    const uint32_t b = 30 + static_cast<uint32_t>((k / 81) % 9) * 25;
    const int32_t stripe = 4 + (k * 5) % (size.width - 8);
    return MakeSurface(size.width, size.height, [=](int x, int y) {
        const float dx = (static_cast<float>(x) + 0.5f - size.width * 0.5f) / (size.width * 0.5f);
        const float dy = (static_cast<float>(y) + 0.5f - size.height * 0.5f) / (size.height * 0.5f);
        const float inside = 1.0f - (dx * dx + dy * dy);
        const uint32_t alpha = Clamp255(inside * 600.0f);
        const bool mark = x == stripe || x == stripe + 1;
        return mark ? Rgba(r / 3, g / 3, b / 3, alpha) : Rgba(r, g, b, alpha);
    });
}

// The sky behind each theme's levels: a gradient from the top of the sky to
// the horizon in the theme's own colours, and over it what that sky holds
// (clouds by day, stars by night and in space, smoke over the volcano and
// the factories, panel seams in the lab, rock in the caves).
enum class SkyOver
{
    kClouds,
    kStars,
    kSmoke,
    kPanels,
    kRock,
};

struct SkyRecipe
{
    const char* plate; // the plate's name, lower case
    float top[3];
    float horizon[3];
    SkyOver over;
    float overColour[3];
    float cover; // noise above this shows what the sky holds
    int seed;
};

const SkyRecipe kSkyRecipes[] = {
    {"hills/hills_bg.png", {62, 128, 214}, {198, 226, 246}, SkyOver::kClouds, {250, 250, 252}, 0.15f, 11},
    {"jungle/jungle_bg.png", {40, 128, 118}, {214, 232, 170}, SkyOver::kClouds, {236, 244, 222}, 0.25f, 12},
    {"volcano/volc_sky.png", {46, 14, 16}, {236, 104, 34}, SkyOver::kSmoke, {34, 26, 26}, 0.05f, 13},
    {"ind/ind_bg.png", {88, 84, 82}, {206, 184, 140}, SkyOver::kSmoke, {70, 62, 56}, 0.10f, 14},
    {"space/space_bg.png", {4, 4, 18}, {22, 26, 64}, SkyOver::kStars, {255, 255, 240}, 0.0f, 15},
    {"beach/beach_bg.png", {30, 150, 232}, {222, 244, 252}, SkyOver::kClouds, {255, 255, 255}, 0.35f, 16},
    {"mountains/mountain_bg.png", {56, 96, 168}, {222, 230, 242}, SkyOver::kClouds, {244, 246, 250}, 0.10f, 17},
    {"lab/lab_bg.png", {30, 46, 56}, {92, 114, 124}, SkyOver::kPanels, {18, 28, 34}, 0.0f, 18},
    {"jungle/jungle_night_bg.png", {8, 14, 40}, {40, 62, 86}, SkyOver::kStars, {240, 244, 255}, 0.0f, 19},
    {"jail/jail_bg.png", {48, 50, 82}, {176, 124, 110}, SkyOver::kClouds, {120, 110, 130}, 0.20f, 20},
    {"brain/brain_bg.png", {118, 38, 92}, {242, 172, 204}, SkyOver::kClouds, {252, 210, 228}, 0.20f, 21},
    {"ug/ug_bg.png", {22, 16, 12}, {66, 50, 34}, SkyOver::kRock, {10, 8, 6}, 0.0f, 22},
};

constexpr int kSkyWidth = kPlateSize.width;
constexpr int kSkyHeight = kPlateSize.height;

float Smooth(float edge0, float edge1, float v)
{
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// What the sky holds at a pixel: the share of overColour there.
float SkyOverShare(const SkyRecipe& recipe, const NoiseField& noise, int x, int y, float t)
{
    switch (recipe.over)
    {
    case SkyOver::kClouds:
        // Soft heaps, thinner toward the horizon.
        return Smooth(recipe.cover, recipe.cover + 0.35f, noise.At(x, y)) * (0.9f - 0.4f * t);
    case SkyOver::kSmoke:
        // Heavy rolls that thicken toward the top.
        return Smooth(recipe.cover, recipe.cover + 0.5f, noise.At(x, y)) * (0.85f - 0.5f * t);
    case SkyOver::kStars:
    {
        // Points of one or two pixels, fewer and fainter near the horizon.
        const float r = CellRandom(x, y, recipe.seed);
        const float bright = r > 0.9965f ? 1.0f : (r > 0.99f ? 0.35f : 0.0f);
        return bright * (1.0f - t * 0.8f);
    }
    case SkyOver::kPanels:
        // Wall panels of a lab seen far off, seams every 64 by 32 pixels.
        return (x % 64 < 2 || y % 32 < 2) ? 0.6f : 0.08f * (noise.At(x, y) + 1.0f);
    case SkyOver::kRock:
        // Cave wall: dark blotches, a few glints of gems.
        return CellRandom(x, y, recipe.seed) > 0.998f ? -1.0f : Smooth(-0.1f, 0.5f, noise.At(x, y)) * 0.7f;
    }
    return 0.0f;
}

SDL_Surface* SkyPicture(const SkyRecipe& recipe)
{
    const NoiseField noise = TiledPerlin(kSkyWidth, kSkyHeight, 5.0f, 2.5f, 5, recipe.seed);
    return MakeSurface(kSkyWidth, kSkyHeight, [&recipe, &noise](int x, int y) {
        const float t = std::pow(static_cast<float>(y) / static_cast<float>(kSkyHeight - 1), 0.85f);
        const float share = SkyOverShare(recipe, noise, x, y, t);
        float rgb[3];
        for (int c = 0; c < 3; ++c)
        {
            const float sky = recipe.top[c] + (recipe.horizon[c] - recipe.top[c]) * t;
            // A negative share is a glint: a gem's light in the rock.
            rgb[c] = share < 0.0f ? (c == 2 ? 230.0f : 150.0f) : sky + (recipe.overColour[c] - sky) * share;
        }
        return Rgba(Clamp255(rgb[0]), Clamp255(rgb[1]), Clamp255(rgb[2]));
    });
}

// The plate of a theme: its sky, or for a plate no theme sky names, a plain
// day sky.
SDL_Surface* PlatePicture(const std::string& lowerName)
{
    for (const SkyRecipe& recipe : kSkyRecipes)
    {
        if (lowerName == recipe.plate)
        {
            return SkyPicture(recipe);
        }
    }
    return SkyPicture(kSkyRecipes[0]);
}

// Every plate and layer once. A name is written in one spelling only: the
// file layer finds "Hills/" in "hills/" whatever the case asked for.
void WritePictures(AssetWriter& writer)
{
    std::set<std::string> written;
    size_t count = 0;
    const ThemeTextureSet* sets = ThemeTextureSets(&count);
    int32_t layers = 0;
    for (size_t s = 0; s < count; ++s)
    {
        const ThemeTextureSet& set = sets[s];
        if (written.insert(LowerAscii(set.mPlate)).second)
        {
            writer.WritePng(std::string("UI/") + set.mPlate, PlatePicture(LowerAscii(set.mPlate)));
        }
        for (int32_t i = 0; i < set.mLayerCount; ++i)
        {
            char name[kWorldTextureNameLength];
            ThemeLayerName(set, i, name, sizeof(name));
            if (written.insert(LowerAscii(name)).second)
            {
                const PictureSize size = LayerSize(set, i);
                writer.WritePng(std::string("UI/") + name,
                                IsLevelSet(set) ? SceneryPictures::Paint(set.mFirstTheme, set.mLayerWords[i],
                                                                         size.width, size.height, layers)
                                                : LayerPicture(size, layers));
                ++layers;
            }
        }
    }
}

// A record placed as the editor would leave it: pivot and centre at the
// point, the picture's own size, no behaviour unless the caller adds one.
void Place(BackgroundObject& object, int32_t slot, const ThemeTextureSet& set, int32_t texture, float x, float y,
           float depth)
{
    const PictureSize picture = LayerSize(set, texture);
    const float scale = RecordScale(set);
    object.mId = slot;
    object.mSlot = slot;
    object.mTextureIndex = texture;
    object.mTexInd = static_cast<float>(texture);
    object.mBasePosition = VectorSet(x, y, depth, 1.0f);
    object.mPosition = object.mBasePosition;
    object.mSpare = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
    object.mSize = VectorSet(scale, scale, 1.0f, 1.0f);
    object.mFrameWidth = static_cast<float>(picture.width);
    object.mFrameHeight = static_cast<float>(picture.height);
    object.mWidth = object.mFrameWidth * scale;
    object.mHeight = object.mFrameHeight * scale;
    object.mRect[0] = x - object.mWidth * 0.5f;
    object.mRect[1] = y - object.mHeight * 0.5f;
    object.mRect[2] = x + object.mWidth * 0.5f;
    object.mRect[3] = y + object.mHeight * 0.5f;
    object.mScaleRatio[0] = 1.0f;
    object.mScaleRatio[1] = 1.0f;
    object.mLightness = 0.0f; // shown in the fog colour as it is
}

void Link(BackgroundObject& parent, BackgroundObject& child)
{
    child.mParentId = parent.mId;
    parent.mChildIds[parent.mNextChildSlot++] = child.mId;
    parent.mHasChildren = 1;
    const Vector4 offset = child.mBasePosition - parent.mBasePosition;
    child.mParentOffset = VectorSet(offset.x, offset.y, offset.z, 0.0f);
    child.mStripOffset = child.mParentOffset;
}

// The second half of the layers carry one behaviour each, and the last
// rides the bending strip; tuned and linked as the editor leaves them, their
// geometry laid out by the game's own update of it. The layers stay as many
// as before: the loader draws a random sway phase for every record, so more
// records would change what the game's random source gives afterwards.
void GiveShowcaseBehaviours(World& world, int32_t theme, const ThemeTextureSet& set, int32_t firstSlot)
{
    using namespace SceneryShowcase;
    BackgroundObject* strip = nullptr;
    for (int32_t kind = 0; kind < kKindCount; ++kind)
    {
        BackgroundObject& object = *world.mObjects[firstSlot + kind];
        int32_t other = (object.mTextureIndex + 1) % set.mLayerCount;
        if (kind == kSpawner && theme == 2)
        {
            other = 36; // "volc_smoke"
        }
        other = other == 0 ? 1 : other; // texture 0 would mean none to a blink
        Give(object, kind, other);
        object.UpdateGeometry();
        if (kind == kBendingStrip)
        {
            strip = &object;
        }
    }
    // The rider sits a quarter of the strip's height above its centre.
    const int32_t slot = firstSlot + kKindCount;
    BackgroundObject& rider = *world.mObjects[slot];
    Place(rider, slot, set, rider.mTextureIndex, strip->mBasePosition.x, strip->mBasePosition.y + strip->mHeight * 0.25f,
          rider.mBasePosition.z);
    world.LinkBackgroundObject(&rider, strip);
    rider.UpdateGeometry();
}

// Every fourth layer from the second swings and every fifth from the third
// bends in the wind.
bool Swings(int32_t slot)
{
    return slot % 4 == 1;
}

bool Bends(int32_t slot)
{
    return slot % 5 == 2;
}

void GiveWind(BackgroundObject& object, int32_t slot)
{
    if (Swings(slot))
    {
        object.mRotSpeed = 0.01f;
        object.mRotMax = 0.15f;
    }
    if (Bends(slot))
    {
        object.mBendSegments = 8.0f;
        object.mBendCount = 1.0f;
        object.mBendToFroSpeed = 0.02f;
        object.mBendMax = 0.25f;
        object.mBendSway = 1.0f;
    }
}

// The layers of a theme that show what a horizon holds: what stands on the
// ground (hills, mountains, trees, houses) or, with sky set, what floats in
// the sky; with swaying set, only what sways in the wind (trees, bushes).
std::vector<int32_t> LayersShowing(const ThemeTextureSet& set, bool sky, bool swaying)
{
    using SceneryPictures::Look;
    std::vector<int32_t> layers;
    for (int32_t i = 0; i < set.mLayerCount; ++i)
    {
        const Look look = SceneryPictures::LookOf(set.mLayerWords[i]);
        const bool standing = SceneryPictures::StandsOnGround(look) && look != Look::kWater;
        const bool sways = look == Look::kTree || look == Look::kBush;
        const bool floats = look == Look::kCloud || look == Look::kSun || look == Look::kMoon || look == Look::kStar;
        if (swaying ? sways : (sky ? floats : standing))
        {
            layers.push_back(i);
        }
    }
    return layers;
}

// The horizon behind a level: twelve layers along the whole level width,
// deep behind it, those that stand on the ground with their feet at its
// foot and two in the sky; some swing and some bend in the wind, and those
// are trees and bushes where the theme has them.
void PlaceHorizon(World& world, const ThemeTextureSet& set)
{
    const std::vector<int32_t> standing = LayersShowing(set, false, false);
    const std::vector<int32_t> sky = LayersShowing(set, true, false);
    const std::vector<int32_t> swaying = LayersShowing(set, false, true);
    for (int32_t k = 0; k < kHorizonLayers; ++k)
    {
        const bool high = k == 3 || k == 10;
        const std::vector<int32_t>& from =
            (Swings(k) || Bends(k)) && !swaying.empty() ? swaying : (high && !sky.empty() ? sky : standing);
        const int32_t texture =
            from.empty() ? (k * 7) % set.mLayerCount : from[static_cast<size_t>(k * 5) % from.size()];
        const float height = static_cast<float>(LayerSize(set, texture).height) * RecordScale(set);
        const float depth = kHorizonNearDepth + static_cast<float>(k % 3) * 15.0f + static_cast<float>(k) * 0.3f;
        // Deeper feet stand lower, so that they stay under the level's
        // ground as seen from the players' camera.
        const float foot = kHorizonFootY - (depth - kHorizonNearDepth) * 0.2f;
        const float y = high ? 26.0f + static_cast<float>(k % 2) * 4.0f : foot + height * 0.5f;
        BackgroundObject& object = *world.mObjects[k];
        Place(object, k, set, texture, 16.0f + static_cast<float>(k) * 20.0f, y, depth);
        GiveWind(object, k);
    }
}

// The worlds of the game: the horizon in the first twelve layers; the
// second hangs on the first, and the volcano's third puffs smoke; from the
// thirteenth on, one of every behaviour, up in the sky over the level.
void FillGameTheme(World& world, int32_t theme, const ThemeTextureSet& set)
{
    const int32_t count = set.mLayerCount < 24 ? set.mLayerCount : 24;
    PlaceHorizon(world, set);
    for (int32_t k = kHorizonLayers; k < count; ++k)
    {
        Place(*world.mObjects[k], k, set, (k * 7) % set.mLayerCount, 16.0f + static_cast<float>(k % 8) * 31.0f,
              20.0f + static_cast<float>(k / 8) * 36.0f, 30.0f + static_cast<float>(k) * 2.5f);
        GiveWind(*world.mObjects[k], k);
    }
    Link(*world.mObjects[0], *world.mObjects[1]);
    if (theme == 2)
    {
        BackgroundObject& vent = *world.mObjects[2];
        vent.mSpawnOffset[0] = 0.0f;
        vent.mSpawnOffset[1] = 4.0f;
        vent.mSpawnInterval = 1.5f;
        vent.mSpawnTexture = 36.0f; // "volc_smoke"
    }
    // Every level theme has at least 24 layers, so the behaviours take slots 12 to 23.
    constexpr int32_t kFirstShowcaseSlot = 12;
    if (count >= kFirstShowcaseSlot + SceneryShowcase::kKindCount + 1)
    {
        GiveShowcaseBehaviours(world, theme, set, kFirstShowcaseSlot);
    }
}

// The menu scenes: the title's 17 logo pieces in a row, the horizon's
// pieces along the skyline, and the shrub scenes with their 40 objects in
// the same slots and pictures, so one scene morphs into the next slot by slot.
void FillMenuTheme(World& world, int32_t theme, const ThemeTextureSet& set)
{
    if (theme <= 103)
    {
        for (int32_t k = 0; k < set.mLayerCount; ++k)
        {
            Place(*world.mObjects[k], k, set, k, 60.0f + static_cast<float>(k) * 8.0f,
                  90.0f + static_cast<float>(k % 2) * 6.0f - static_cast<float>(theme - 100) * 4.0f,
                  20.0f + static_cast<float>(k) * 0.5f);
        }
        return;
    }
    if (theme == 104)
    {
        for (int32_t k = 0; k < set.mLayerCount; ++k)
        {
            Place(*world.mObjects[k], k, set, k, 20.0f + static_cast<float>(k) * 5.0f,
                  30.0f + static_cast<float>(k % 3) * 10.0f, 40.0f + static_cast<float>(k));
        }
        return;
    }
    const float shift = static_cast<float>(theme - 105);
    for (int32_t k = 0; k < 40; ++k)
    {
        Place(*world.mObjects[k], k, set, k % set.mLayerCount, 20.0f + static_cast<float>(k % 10) * 24.0f + shift * 2.0f,
              25.0f + static_cast<float>(k / 10) * 25.0f + shift * 3.0f, 25.0f + static_cast<float>(k) * 1.5f);
    }
}

// The file the game's writer left in the scratch folder, copied to the assets.
void CopyWritten(AssetWriter& writer, const std::string& scratch, const std::string& name)
{
    try
    {
        const std::string bytes = ReadFileToString(scratch + name);
        writer.WriteBytes(name, bytes.data(), bytes.size());
    }
    catch (const char*)
    {
        writer.Fail("the world writer left no " + name);
    }
}

// The writers replace files that exist and never make one.
void MakeEmptyFile(AssetWriter& writer, const std::string& path)
{
    if (!WriteFileReplacing(path, "", 0))
    {
        writer.Fail("cannot make " + path);
    }
}

void WriteBackgroundData(AssetWriter& writer, const std::string& scratch, int32_t theme)
{
    const ThemeTextureSet* set = FindThemeTextureSet(theme);
    if (set == nullptr)
    {
        writer.Fail("no picture set for theme " + std::to_string(theme));
        return;
    }
    const std::string name = "UI/Background/world_" + std::to_string(theme) + "_background_data.txt.le";
    MakeEmptyFile(writer, scratch + name);
    auto world = std::make_unique<World>();
    world->mTheme = theme;
    world->mWorldIndex = theme;
    if (theme >= 100)
    {
        FillMenuTheme(*world, theme, *set);
    }
    else
    {
        FillGameTheme(*world, theme, *set);
    }
    world->mFogColor = ThemeFogColor(theme);
    world->SaveBackgroundData(theme);
    // Stored as the game writes it after reading it.
    gRandomState = kBackgroundRandomStart;
    world->LoadBackgroundData(theme);
    world->SaveBackgroundData(theme);
    CopyWritten(writer, scratch, name);
}

void WriteAvailableCharacters(AssetWriter& writer, const std::string& scratch, int32_t index)
{
    const std::string name = "UI/characters/world_" + std::to_string(index) + "_available_characters.txt.le";
    MakeEmptyFile(writer, scratch + name);
    int32_t themes[kWorldThemeCount] = {};
    FillWorldThemes(themes);
    auto world = std::make_unique<World>();
    for (int32_t level = 0; level < kWorldLevelRows; ++level)
    {
        HeroFlags(index, level, world->availableCharacters[level]);
    }
    world->mFogColor = ThemeFogColor(index < kWorldThemeCount ? themes[index] : index);
    world->SaveAvailableCharacters(index);
    CopyWritten(writer, scratch, name);
}
} // namespace

ASSET_GENERATOR(WorldAssets)
{
    WritePictures(writer);

    char scratchTemplate[] = "/tmp/assetgen_worlds_XXXXXX";
    const char* made = mkdtemp(scratchTemplate);
    if (made == nullptr)
    {
        writer.Fail("no scratch folder for the world files");
        return;
    }
    const std::string scratch = std::string(made) + "/";
    std::error_code error;
    std::filesystem::create_directories(scratch + "UI/Background", error);
    std::filesystem::create_directories(scratch + "UI/characters", error);
    FileSystem* files = FileSystem::Instance();
    const std::string assets = files->GetAssetsPath();
    const std::string user = files->GetUserPath();
    files->SetPaths(scratch, scratch);
    const uint32_t randomState = gRandomState;

    for (int32_t theme = 0; theme <= 11; ++theme)
    {
        WriteBackgroundData(writer, scratch, theme);
    }
    for (int32_t theme = 100; theme <= 109; ++theme)
    {
        WriteBackgroundData(writer, scratch, theme);
    }
    for (int32_t index = 0; index < kWorldThemeCount; ++index)
    {
        WriteAvailableCharacters(writer, scratch, index);
    }
    for (int32_t index = 100; index <= 109; ++index)
    {
        WriteAvailableCharacters(writer, scratch, index);
    }

    gRandomState = randomState;
    files->SetPaths(assets, user);
    std::filesystem::remove_all(scratch, error);
}
