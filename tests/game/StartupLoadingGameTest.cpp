// The boot reads its pictures on worker threads ahead of their upload and
// its sounds on several threads at once. Booted whole and then playing a
// level from the menus, the game must hold every picture and sound as the
// files have them, in the tables that draw and play them, with nothing left
// waiting in the decoder.

#include "StoryLevelLayout.h"

#include "audio/SoundManager.h"
#include "audio/SoundTable.h"
#include "core/files/FileSystem.h"
#include "meshes/GO_Mesh.h"
#include "meshes/MeshTextureTables.h"
#include "render/PictureDecoder.h"
#include "render/ResourceManager.h"
#include "render/Texture.h"
#include "world/Level.h"

#include "support/BootedGame.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
// The texture holds the picture of the file under "Textures/", texel for texel.
::testing::AssertionResult HoldsThePictureOf(const Texture* texture, const std::string& name)
{
    // The default texture is refused along with null, so a slot that fell back to it counts as
    // having no picture.
    if (texture == nullptr || texture == gResourceManager->GetDefaultTexture())
    {
        return ::testing::AssertionFailure() << name << ": no picture of its own";
    }
    // Pointers are compared here, not contents: a second texture with the same texels fails if it
    // is not the one the cache returns for this name.
    if (texture != gResourceManager->FindTexture(name, 0))
    {
        return ::testing::AssertionFailure() << name << ": not the cache's picture of the file";
    }
    const std::string path = ResolveFilePath(FileSystem::Instance()->GetAssetsPath() + "Textures/" + name);
    SDL_Surface* file = IMG_Load(path.c_str());
    // The file is decoded a second time, straight from disk, as the reference. Converting to
    // RGBA32 gives four bytes per texel whatever the file's own format. A failed load leaves both
    // surfaces null, which SDL_FreeSurface accepts, and ends as a mismatch below.
    SDL_Surface* rgba = file != nullptr ? SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(file);
    std::vector<uint8_t> texels;
    const bool read = texture->ReadPixelsRGBA8(texels);
    // Sizes must agree before the loop runs, because its row offsets and lengths are taken from
    // the reference surface alone.
    bool same = rgba != nullptr && read && texture->mWidth == rgba->w && texture->mHeight == rgba->h;
    for (int y = 0; same && y < rgba->h; ++y)
    {
        // Rows are compared one at a time because SDL may pad them: the texels are packed at w * 4
        // bytes a row, the surface steps by pitch. With w = 3, row 2 starts at byte 24 of the
        // texels but at 2 * pitch in the surface.
        same = std::memcmp(texels.data() + static_cast<size_t>(y) * rgba->w * 4,
                           static_cast<uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                           static_cast<size_t>(rgba->w) * 4) == 0;
    }
    SDL_FreeSurface(rgba);
    return same ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << name << ": other texels";
}

// Holds the address of a table slot rather than the texture in it, so the slot is read only when
// the check dereferences it.
struct TableEntry
{
    const char* what;
    Texture* const* entry;
    const char* file;
};
} // namespace

class StartupLoading : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so each one works on its own
    // BootedGame.
    BootedGame game;
};

TEST_F(StartupLoading, TheBootsPicturesAreTheFilesAndNothingIsLeftWaiting)
{
    EXPECT_EQ(gPictureDecoder.ReadyCount(), 0u) << "what the boot decoded ahead was taken or let go";
    // A sample of slots from each kind of table, not a full sweep; the top edges are sampled at
    // index 1.
    const TableEntry entries[] = {
        {"the earth", &gMaterialTextures[kMaterialEarth], kMaterialTextureFiles[kMaterialEarth]},
        {"the earth's normals", &gMaterialNormalMaps[kMaterialEarth], kMaterialNormalMapFiles[kMaterialEarth]},
        {"the molten material, kept for the run", &gMaterialTextures[kMaterialMolten],
         kMaterialTextureFiles[kMaterialMolten]},
        {"the ice", &gMaterialTextures[kMaterialIce], kMaterialTextureFiles[kMaterialIce]},
        {"the first top edge", &gTopEdgeTextures[1], kTopEdgeTextureFiles[1]},
        {"the earth's edge", &gMaterialEdgeTextures[kMaterialEarth], MaterialEdgeFile(kMaterialEarth)},
        {"the earth's weld", &gMaterialWeldTextures[kMaterialEarth], MaterialWeldFile(kMaterialEarth)},
        {"the first rod", &gRodTextures[0][0], kRodTextureFiles[0][0]},
        {"the first joint part", &gJointPartTextures[0], kJointPartTextureFiles[0]},
        {"the last joint material", &gMaterialTextures[kLastJointMaterial], kMaterialTextureFiles[kLastJointMaterial]},
    };
    for (const TableEntry& entry : entries)
    {
        EXPECT_TRUE(HoldsThePictureOf(*entry.entry, entry.file)) << entry.what;
    }
}

TEST_F(StartupLoading, EverySoundOfTheTableIsTheFilesSound)
{
    ASSERT_NE(gSoundManager, nullptr);
    const std::string audio = FileSystem::Instance()->GetAssetsPath() + "Audio/";
    int32_t compared = 0;
    // Covers the ids below the first music id; music is left out of the comparison.
    for (int32_t id = 0; id < kFirstMusicSoundId; ++id)
    {
        SDL_RWops* stream = SDL_RWFromFile((audio + SoundTableFileName(id)).c_str(), "rb");
        // The 1 makes SDL_mixer close the stream itself. It also converts the sound to the format
        // of the open audio device, so the bytes can only match while the boot's device is still
        // open.
        Mix_Chunk* direct = stream != nullptr ? Mix_LoadWAV_RW(stream, 1) : nullptr;
        const Mix_Chunk* loaded = gSoundManager->mChunks[id];
        // A file that cannot be read must leave a null chunk, and null on both sides passes.
        // Stopping on a difference also keeps the code below from dereferencing a null loaded
        // chunk.
        ASSERT_EQ(loaded == nullptr, direct == nullptr) << SoundTableFileName(id);
        if (direct != nullptr)
        {
            // The lengths have to match first, since memcmp reads direct->alen bytes from both
            // buffers.
            ASSERT_EQ(loaded->alen, direct->alen) << SoundTableFileName(id);
            EXPECT_EQ(std::memcmp(loaded->abuf, direct->abuf, direct->alen), 0) << SoundTableFileName(id);
            Mix_FreeChunk(direct);
            ++compared;
        }
    }
    // Without this the test would pass with no sound read at all, as null would equal null for
    // each id.
    EXPECT_GT(compared, 0) << "the table names sound files";
}

TEST_F(StartupLoading, ALevelStartedFromTheMenusDrawsWithTheBootsPictures)
{
    ASSERT_TRUE(StartLevelFromTheMenus(StoryLevelLayout::kSmallBusyLevelWorld, StoryLevelLayout::kSmallBusyLevelIndex));
    RunGameFrames(5);
    // A set, so a material shared by many meshes is checked once.
    std::set<int32_t> materials;
    for (const GameObject* object : gLevel->mObjects)
    {
        const auto* mesh = dynamic_cast<const GO_Mesh*>(object);
        // The range test has to come before the table lookup. Materials without a texture file are
        // skipped, because the picture check builds a std::string from the name and that must not
        // be null.
        if (mesh != nullptr && mesh->mMaterialType >= 0 && mesh->mMaterialType < kMaterialTypeCount &&
            kMaterialTextureFiles[mesh->mMaterialType] != nullptr)
        {
            materials.insert(mesh->mMaterialType);
        }
    }
    ASSERT_GE(materials.size(), 3u) << "the busy level is built of several materials";
    for (const int32_t material : materials)
    {
        EXPECT_TRUE(HoldsThePictureOf(gMaterialTextures[material], kMaterialTextureFiles[material]))
            << "material " << material;
        EXPECT_TRUE(HoldsThePictureOf(gMaterialNormalMaps[material], kMaterialNormalMapFiles[material]))
            << "material " << material;
    }
}
