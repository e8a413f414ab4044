// Textures, the texture-name registry and the resource cache, loading from
// a private assets folder written by the test.

#include "GLTestEnv.h"

#include "core/files/FileSystem.h"
#include "core/tables/Globals.h"
#include "core/draw/PixelRows.h"
#include "render/MaterialLibrary.h"
#include "render/ResourceManager.h"
#include "render/Texture.h"

#include "support/ScopedFileRoots.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace
{
// Checks textures against a live GL at three levels: the global table of texture names, one
// texture's create, lock, load and release, and the resource cache that shares pictures by folder
// and name. The cache tests run on a fixture that writes small PNGs, points the file system at
// them and only then builds the cache. Results are read in two ways, from the GL texture itself
// and through a lock of its pixel buffer. The two show red and blue swapped, so expected texels go
// through AsLocked before they are compared with locked ones.
constexpr uint32_t kRed = 0xFF0000FFu;
// Green sits in bits 8 to 15 in both word orders, so it can be written through a lock as it
// stands, while red has to be converted.
constexpr uint32_t kGreen = 0xFF00FF00u;

// Writes a truecolor PNG whose pixel (x, y) is shade(x, y) as 0xAABBGGRR.
void WritePng(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& shade)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
    {
        // The pitch counts bytes and may exceed w * 4, so the row is found on a byte pointer
        // before the cast to words.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < w; ++x)
        {
            row[x] = shade(x, y);
        }
    }
    // ASSERT_EQ leaves the enclosing function with a plain return, so this helper has to stay
    // void.
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
    SDL_FreeSurface(surface);
}

// A palette image: one byte per pixel, which the loader does not take.
void WritePalettePng(const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
    SDL_FreeSurface(surface);
}

// The word a lock of a lockable texture shows (0xAARRGGBB) for a texel
// given as r, g, b, a bytes (0xAABBGGRR read as a word).
uint32_t AsLocked(uint32_t rgba)
{
    // Alpha and green stay in place while the lowest byte and bits 16 to 23 change places:
    // 0xFF0000FF becomes 0xFFFF0000. Applying it twice gives the first word back.
    return (rgba & 0xFF00FF00u) | (rgba & 0xFFu) << 16 | (rgba >> 16 & 0xFFu);
}

// Works on its own copy, so the caller's texels stay in GL order for comparing with a readback.
std::vector<uint32_t> AsLocked(std::vector<uint32_t> rgba)
{
    for (uint32_t& texel : rgba)
    {
        texel = AsLocked(texel);
    }
    return rgba;
}

// An opaque texel that tells its own position, with red x * 8 and green y * 8: (5, 3) gives
// 0xFF001828. Both coordinates must stay below 32, since 32 * 8 = 256 would spill into the next
// channel.
uint32_t Pattern(int x, int y)
{
    return 0xFF000000u | static_cast<uint32_t>(x * 8) | static_cast<uint32_t>(y * 8) << 8;
}

class TextureTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        InitPixelRows();
        // The roots are set before the cache is made, so that its loads find the files written
        // below.
        FileSystem::Instance()->SetPaths(mAssets.Path() + "/", mAssets.Path() + "/user/");
        // Has to be on disk before the cache is built: a cache built without this file has a null
        // default texture.
        WritePng(mAssets / "Textures/default.png", 16, 16, [](int, int) { return kGreen; });
        WritePng(mAssets / "Textures/a.png", 8, 4, Pattern);
        // Same name as the picture in Textures but another size, so the width alone tells which
        // folder a load used.
        WritePng(mAssets / "UI/a.png", 32, 2, [](int, int) { return kRed; });
        WritePalettePng(mAssets / "Textures/palette.png");
        mCache = new ResourceManager();
        // ReleaseCachedTexture and ReleaseTexture take no cache argument, yet the tests look for
        // their effect in mCache, so the global has to name the same cache.
        gResourceManager = mCache;
    }
    ScopedFileRoots mRoots;
    TempFolder mAssets;
    ResourceManager* mCache = nullptr;
};

// Gives the texels as the pixel buffer holds them, packed without padding so that (x, y) is at y *
// width + x. It does not refresh the buffer from the GL, so after a direct GL write the result is
// stale until Download. A refused lock gives an empty vector.
std::vector<uint32_t> PixelBuffer(Texture* texture)
{
    LockedRect locked;
    std::vector<uint32_t> texels;
    if (texture->Lock(0, &locked, nullptr, kLockReadOnly) == 0)
    {
        return texels;
    }
    for (int y = 0; y < texture->mHeight; ++y)
    {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
        texels.insert(texels.end(), row, row + texture->mWidth);
    }
    texture->Unlock(nullptr);
    return texels;
}
} // namespace

// A name made through Texture occupies one slot of a fixed table until it is deleted, and 0 marks
// a free slot. The test fills the shared table with made-up names, so it must put the table and
// the cursor back at the end.
TEST_F(GLTest, TextureNameRegistryTracksEveryNameAndRefusesWhenFull)
{
    uint32_t name = 0;
    // Taken before the call because GenName stores the new name in the slot the cursor points at
    // and then moves the cursor to a free one.
    const int32_t cursor = gTextureNameCursor;
    Texture::GenName(1, &name);
    ASSERT_NE(name, 0u);
    EXPECT_EQ(gTextureNameRegistry[cursor], name);
    EXPECT_EQ(gTextureNameRegistry[gTextureNameCursor], 0u);

    uint32_t stranger = 0;
    glGenTextures(1, &stranger);
    // DeleteName writes 0 through its pointer on success, so a copy is passed and compared with
    // the untouched original.
    uint32_t copy = stranger;
    EXPECT_EQ(Texture::DeleteName(&copy), 0); // not ours: neither deleted nor changed
    EXPECT_EQ(copy, stranger);
    EXPECT_EQ(Texture::DeleteName(&name), 1);
    EXPECT_EQ(name, 0u);
    EXPECT_EQ(gTextureNameRegistry[cursor], 0u);

    // Every slot live: the next name is refused instead of searching forever.
    const std::vector<uint32_t> saved(std::begin(gTextureNameRegistry), std::end(gTextureNameRegistry));
    const int32_t savedCursor = gTextureNameCursor;
    for (int i = 0; i < kTextureNameRegistrySize; ++i)
    {
        // Non-zero even for i = 0, which is what makes a slot count as taken.
        gTextureNameRegistry[i] = 0x70000000u + static_cast<uint32_t>(i);
    }
    Texture::GenName(1, &name);
    EXPECT_EQ(name, 0u);
    Texture texture;
    // With no name to be had, Create must leave the texture invalid.
    texture.Create(4, 4, 1, 0, kFormatA8R8G8B8, 0);
    EXPECT_FALSE(texture.IsValid());
    // The only free slot now. The search has to reach it wherever the cursor stands, wrapping
    // round if it starts beyond 17.
    gTextureNameRegistry[17] = 0;
    Texture::GenName(1, &name);
    EXPECT_EQ(gTextureNameRegistry[17], name);
    // Deleted before the table is restored: afterwards the name would no longer be listed, and
    // DeleteName would refuse it as a stranger.
    EXPECT_EQ(Texture::DeleteName(&name), 1);
    std::copy(saved.begin(), saved.end(), std::begin(gTextureNameRegistry));
    gTextureNameCursor = savedCursor;
}

TEST_F(GLTest, LockMapsOnlyTheLockedRowsAndUnlockUploadsTheRectangle)
{
    Texture* texture = gGX.CreateTexture(100, 30, 1, 0, kFormatA8R8G8B8, 0);
    // Four bytes a texel: 100 * 4 = 400 bytes a row, and 400 * 30 = 12000 in all.
    EXPECT_EQ(texture->mPitch, 400);
    EXPECT_EQ(texture->mByteSize, 12000);
    ASSERT_NE(texture->mPixelBuffer, 0u);
    // The GL leaves new storage undefined, so the texture is zeroed first; otherwise the checks on
    // untouched rows would prove nothing.
    const std::vector<uint32_t> zeros(100 * 30, 0u);
    glBindTexture(GL_TEXTURE_2D, texture->mName);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 100, 30, GL_RGBA, GL_UNSIGNED_BYTE, zeros.data());
    glBindTexture(GL_TEXTURE_2D, 0);

    // Left, top, right, bottom, with right and bottom exclusive: rows 10 to 19. They start at byte
    // 10 * 400 = 4000 and take 10 * 400 = 4000 bytes.
    const GXRect rows{0, 10, 100, 20};
    ASSERT_EQ(texture->Lock(0, &texture->mLocked, &rows, 0), 1);
    GLint64 offset = 0;
    GLint64 length = 0;
    // These queries reach the texture's buffer because Lock leaves it bound to the unpack target
    // until Unlock.
    glGetBufferParameteri64v(GL_PIXEL_UNPACK_BUFFER, GL_BUFFER_MAP_OFFSET, &offset);
    glGetBufferParameteri64v(GL_PIXEL_UNPACK_BUFFER, GL_BUFFER_MAP_LENGTH, &length);
    EXPECT_EQ(offset, 4000);
    EXPECT_EQ(length, 4000);
    EXPECT_EQ(texture->mLocked.pitch, 400);
    // A lock shows a texel as the word 0xAARRGGBB: red written so reaches the
    // GL as red.
    for (int r = 0; r < 10; ++r)
    {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texture->mLocked.bits) + r * 400);
        std::fill(row, row + 100, AsLocked(kRed));
    }
    EXPECT_EQ(texture->Unlock(nullptr), 1);
    GLint unpack = -1;
    // A buffer left bound here would make the next glTexSubImage2D take its client pointer as an
    // offset into that buffer.
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpack);
    EXPECT_EQ(unpack, 0);
    std::vector<uint32_t> texels = ReadTexture(texture->mName, 100, 30);
    // The four texels straddle the edges of the locked band: rows 9 and 20 lie just outside it,
    // rows 10 and 19 just inside.
    EXPECT_EQ(texels[9 * 100 + 50], 0u);
    EXPECT_EQ(texels[10 * 100], kRed);
    EXPECT_EQ(texels[19 * 100 + 99], kRed);
    EXPECT_EQ(texels[20 * 100], 0u);

    // A sub-rectangle: pixel (left, top) first, rows a full pitch apart, and
    // only that rectangle is uploaded, at the given corner when one is passed.
    const GXRect box{5, 2, 15, 6};
    // Ten texels wide and four high. The pointer starts at texel (5, 2), so each row below writes
    // only 10 words although rows lie 400 bytes apart.
    ASSERT_EQ(texture->Lock(0, &texture->mLocked, &box, 0), 1);
    for (int r = 0; r < 4; ++r)
    {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texture->mLocked.bits) + r * 400);
        std::fill(row, row + 10, kGreen);
    }
    // The same 10 by 4 size moved to (60, 22): the last texel written is (69, 25), and the place
    // that was locked, (5, 2), must stay zero in the texture.
    const GXRect corner{60, 22, 70, 26};
    texture->Unlock(&corner);
    texels = ReadTexture(texture->mName, 100, 30);
    EXPECT_EQ(texels[22 * 100 + 60], kGreen);
    EXPECT_EQ(texels[25 * 100 + 69], kGreen);
    EXPECT_EQ(texels[25 * 100 + 70], 0u);
    EXPECT_EQ(texels[2 * 100 + 5], 0u);

    // Read-only: the texture is not overwritten by the (stale) buffer.
    const std::vector<uint32_t> blue(100 * 30, 0xFFFF0000u);
    glBindTexture(GL_TEXTURE_2D, texture->mName);
    // Written straight to the GL, so the pixel buffer still holds older texels. An upload on the
    // read-only unlock would wipe out the blue.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 100, 30, GL_RGBA, GL_UNSIGNED_BYTE, blue.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    ASSERT_EQ(texture->Lock(0, &texture->mLocked, nullptr, kLockReadOnly), 1);
    EXPECT_EQ(texture->Unlock(nullptr), 1);
    EXPECT_EQ(ReadTexture(texture->mName, 100, 30), blue);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpack);
    EXPECT_EQ(unpack, 0);

    // Download and the framebuffer read bring the picture into the buffer;
    // bad locks are refused.
    texture->Download();
    EXPECT_EQ(PixelBuffer(texture), AsLocked(blue));
    EXPECT_EQ(PixelBuffer(texture)[0], 0xFF0000FFu) << "blue is the lowest byte of the word";
    glBindTexture(GL_TEXTURE_2D, texture->mName);
    // The buffer still holds blue from the download, so finding zeros in it afterwards shows that
    // ReadFramebuffer replaced its contents.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 100, 30, GL_RGBA, GL_UNSIGNED_BYTE, zeros.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    texture->ReadFramebuffer();
    EXPECT_EQ(PixelBuffer(texture), zeros);
    // In turn: a right edge beyond the width of 100, a rectangle with no rows, and a negative left
    // edge.
    for (const GXRect& bad : {GXRect{0, 0, 101, 5}, GXRect{0, 5, 10, 5}, GXRect{-1, 0, 4, 4}})
    {
        EXPECT_EQ(texture->Lock(0, &texture->mLocked, &bad, 0), 0);
    }
    // Never created, so it has no pixel buffer to map.
    Texture unlockable;
    EXPECT_EQ(unlockable.Lock(0, &unlockable.mLocked, nullptr, 0), 0);
}

// The last argument of LoadTexture picks the folder, 0 for Textures and 1 for UI, and is part of a
// picture's identity. Repeated loads return the same pointer and raise its count.
TEST_F(TextureTest, TexturesAreSharedByFolderAndNameWithCounts)
{
    ASSERT_NE(mCache->GetDefaultTexture(), nullptr);
    Texture* a = mCache->LoadTexture("a.png", false, 0);
    ASSERT_TRUE(a->IsValid());
    EXPECT_EQ(a->mWidth, 8);
    EXPECT_EQ(a->mHeight, 4);
    EXPECT_EQ(mCache->LoadTexture("a.png", false, 0), a);
    EXPECT_EQ(a->mRefCount, 2);
    EXPECT_EQ(ReadTexture(a->mName, 8, 4)[3 * 8 + 5], Pattern(5, 3));

    // The UI picture of the same name is a different texture.
    Texture* ui = mCache->LoadTexture("a.png", false, 1);
    EXPECT_NE(ui, a);
    EXPECT_EQ(ui->mWidth, 32);

    // Release nulls the pointer it is given, so a second variable is passed and a stays usable for
    // the checks.
    Texture* held = a;
    mCache->Release(held);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(a->mRefCount, 1);
    // Loaded with true, the texture is not given back by Release: the pointer keeps its value, and
    // the count, 1 before this load, stays at 2.
    Texture* kept = mCache->LoadTexture("a.png", true, 0);
    mCache->Release(kept);
    EXPECT_EQ(kept, a);
    EXPECT_EQ(a->mRefCount, 2);

    // A missing file is loaded as the default picture; a palette image gets
    // the default texture itself, counted only for game textures.
    Texture* missing = mCache->LoadTexture("nothing.png", false, 0);
    ASSERT_TRUE(missing->IsValid());
    EXPECT_EQ(missing->mWidth, 16);
    EXPECT_EQ(ReadTexture(missing->mName, 16, 16)[0], kGreen);
    Texture* fallback = mCache->GetDefaultTexture();
    // The default is shared by every load that falls back to it, so its count is compared with
    // this starting value, not with a fixed number.
    const int32_t count = fallback->mRefCount;
    EXPECT_EQ(mCache->LoadTexture("palette.png", false, 0), fallback);
    EXPECT_EQ(fallback->mRefCount, count + 1);
    // The fixture writes this picture only under Textures. Without a UI copy the next load would
    // test a missing file instead of a palette image.
    WritePalettePng(mAssets / "UI/palette.png");
    EXPECT_EQ(mCache->LoadTexture("palette.png", false, 1), fallback);
    EXPECT_EQ(fallback->mRefCount, count + 1);

    // Mixed-case names resolve to the file on disk.
    EXPECT_TRUE(mCache->LoadTexture("A.PNG", false, 0)->IsValid());
}

// Each case makes one Texture twice, in two ways, and checks that the second making replaces the
// GL texture and the pixel buffer of the first without leaking a name or a slot.
TEST_F(TextureTest, MakingATextureAgainGivesBackItsOldNameAndRegistrySlot)
{
    const auto slotsHolding = [](uint32_t name) {
        return std::count(std::begin(gTextureNameRegistry), std::end(gTextureNameRegistry), name);
    };
    const auto liveNames = [] {
        return std::count_if(std::begin(gTextureNameRegistry), std::end(gTextureNameRegistry),
                             [](uint32_t name) { return name != 0; });
    };
    const auto create = [](uint32_t width, uint32_t height, int32_t format, int32_t pool) {
        // Captured by value, because the returned function runs long after these parameters are
        // gone.
        return [=](Texture& texture) { texture.Create(width, height, 1, 0, format, pool); };
    };
    // Texture::Load gets the path with its folder; choosing a folder from a number is the cache's
    // work.
    const auto load = [](const char* path) { return [=](Texture& texture) { texture.Load(path); }; };
    struct Case
    {
        const char* name;
        std::function<void(Texture&)> first;
        std::function<void(Texture&)> again;
        int width, height; // of the second picture
        bool pixelBuffer;  // after the second making
    };
    // In the create calls the last argument decides the kind: pool 0 gives a lockable texture with
    // a pixel buffer, pool -1 a render target without one.
    const Case cases[] = {
        {"lockable made again", create(8, 8, kFormatA8R8G8B8, 0), create(16, 4, kFormatA8R8G8B8, 0), 16, 4, true},
        {"render target made again", create(8, 8, kFormatA8R8G8B8, -1), create(16, 4, kFormatA16B16G16R16F, -1), 16,
         4, false},
        {"lockable made a render target", create(8, 8, kFormatA8R8G8B8, 0), create(16, 4, kFormatA8R8G8B8, -1), 16, 4,
         false},
        {"render target made lockable", create(8, 8, kFormatA8R8G8B8, -1), create(16, 4, kFormatX8R8G8B8, 0), 16, 4,
         true},
        {"picture loaded again", load("Textures/a.png"), load("UI/a.png"), 32, 2, false},
        {"lockable made a loaded picture", create(8, 8, kFormatA8R8G8B8, 0), load("UI/a.png"), 32, 2, false},
    };
    for (const Case& c : cases)
    {
        Texture texture;
        c.first(texture);
        const uint32_t oldName = texture.mName;
        const uint32_t oldBuffer = texture.mPixelBuffer;
        ASSERT_NE(oldName, 0u) << c.name;
        // Counted after the first making, so an equal count later means that one name was given up
        // for the one gained.
        const auto live = liveNames();

        c.again(texture);
        ASSERT_TRUE(texture.IsValid()) << c.name;
        EXPECT_EQ(liveNames(), live) << c.name;
        EXPECT_EQ(slotsHolding(texture.mName), 1) << c.name;
        // The GL may hand out a deleted number again, so the old name can be checked as gone only
        // when the new one differs.
        if (texture.mName != oldName)
        {
            EXPECT_EQ(slotsHolding(oldName), 0) << c.name;
            EXPECT_FALSE(glIsTexture(oldName)) << c.name;
        }
        GLint width = 0;
        GLint height = 0;
        glBindTexture(GL_TEXTURE_2D, texture.mName);
        // The size is asked of the GL, not read from the texture's fields, to show that the
        // storage itself was made anew.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
        EXPECT_EQ(texture.mPixelBuffer != 0, c.pixelBuffer) << c.name;
        if (texture.mPixelBuffer != 0)
        {
            GLint bytes = 0;
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, texture.mPixelBuffer);
            // The buffer must have the second picture's size: 16 * 4 texels of 4 bytes are 256
            // bytes for the lockable texture made again.
            glGetBufferParameteriv(GL_PIXEL_UNPACK_BUFFER, GL_BUFFER_SIZE, &bytes);
            glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
            EXPECT_EQ(bytes, texture.mByteSize) << c.name;
        }
        else if (oldBuffer != 0)
        {
            EXPECT_FALSE(glIsBuffer(oldBuffer)) << c.name << ": only a lockable texture has a pixel buffer";
        }
        texture.Release();
        // glDeleteBuffers ignores a name of 0, so this also serves the cases without a pixel
        // buffer.
        glDeleteBuffers(1, &texture.mPixelBuffer);
    }
}

TEST_F(TextureTest, WithoutADefaultPictureAFailedLoadGivesNull)
{
    // The fixture's cache was built with the file present, so a second cache is made to meet its
    // absence. Good pictures must still load from it.
    std::filesystem::remove(mAssets / "Textures/default.png");
    ResourceManager bare;
    EXPECT_EQ(bare.GetDefaultTexture(), nullptr);
    EXPECT_EQ(bare.LoadTexture("nothing.png", false, 0), nullptr);
    EXPECT_NE(bare.LoadTexture("a.png", false, 0), nullptr);
}

// LoadTextureCopy gives a texture with a pixel buffer and enters it in the cache under the
// picture's name. The first request leaves the count at 0, and a repeat returns the same texture
// with a count of 1.
TEST_F(TextureTest, LockableCopiesReplaceTheCachedPicture)
{
    Texture* copy = mCache->LoadTextureCopy("a.png", false, false, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->mPixelBuffer, 0u);
    EXPECT_EQ(copy->mRefCount, 0);
    EXPECT_EQ(mCache->FindTexture("a.png", 0), copy);
    std::vector<uint32_t> expected;
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            expected.push_back(Pattern(x, y));
        }
    }
    EXPECT_EQ(ReadTexture(copy->mName, 8, 4), expected);
    EXPECT_EQ(PixelBuffer(copy), AsLocked(expected));
    EXPECT_EQ(PixelBuffer(copy)[1], 0xFF080000u) << "pixel (1, 0), red 8, holds its red in bits 16 to 23";
    EXPECT_EQ(mCache->LoadTextureCopy("a.png", false, false, 0), copy);
    EXPECT_EQ(copy->mRefCount, 1);

    // Flipped with the border cleared; the pixel buffer holds the result.
    Texture* flipped = mCache->LoadTextureCopy("a.png", true, true, 1);
    ASSERT_NE(flipped, nullptr);
    // A new name, because a.png is already cached as an unflipped copy that later requests get
    // back.
    WritePng(mAssets / "Textures/b.png", 8, 4, Pattern);
    flipped = mCache->LoadTextureCopy("b.png", true, true, 0);
    const std::vector<uint32_t> texels = ReadTexture(flipped->mName, 8, 4);
    // Row y shows source row 3 - y, so row 1 holds row 2. Of the 8 by 4 picture only rows 1 and 2,
    // columns 1 to 6, survive the cleared border.
    EXPECT_EQ(texels[1 * 8 + 3], Pattern(3, 2)); // rows reversed
    EXPECT_EQ(texels[2 * 8 + 6], Pattern(6, 1));
    for (int x = 0; x < 8; ++x)
    {
        EXPECT_EQ(texels[x], 0u);
        EXPECT_EQ(texels[3 * 8 + x], 0u);
    }
    EXPECT_EQ(texels[1 * 8 + 0], 0u);
    EXPECT_EQ(texels[1 * 8 + 7], 0u);
    EXPECT_EQ(PixelBuffer(flipped), AsLocked(texels));

    // A name already loaded plainly stays that texture, without a buffer.
    WritePng(mAssets / "Textures/c.png", 4, 4, Pattern);
    // The order matters: the plain load comes first, so the copy request finds the name taken and
    // returns that texture.
    Texture* plain = mCache->LoadTexture("c.png", false, 0);
    EXPECT_EQ(mCache->LoadTextureCopy("c.png", false, false, 0), plain);
    EXPECT_EQ(plain->mPixelBuffer, 0u);

    // Copying a picture that fell back to the default never deletes the default.
    Texture* bad = mCache->LoadTextureCopy("palette.png", false, false, 0);
    ASSERT_NE(bad, nullptr);
    EXPECT_NE(bad, mCache->GetDefaultTexture());
    EXPECT_TRUE(mCache->GetDefaultTexture()->IsValid());
}

TEST_F(TextureTest, StripsAreCutIntoSquareFramesWithTheirBounds)
{
    // Eight 64 x 64 frames; frame i is opaque over x 10 + i .. 20 + i, y 5 .. 40.
    WritePng(mAssets / "Textures/strip.png", 512, 64, [](int x, int y) {
        // 512 / 64 gives eight frames. Each has its own red, frame * 30, at most 210, so a swapped
        // frame would show.
        const int frame = x / 64;
        const int fx = x % 64;
        const bool solid = fx >= 10 + frame && fx <= 20 + frame && y >= 5 && y <= 40;
        return solid ? (0xFF000000u | static_cast<uint32_t>(frame * 30)) : 0u;
    });
    // Zeroed so that slots beyond the eight frames can be seen to stay null.
    Texture* frames[kPictureFrames] = {};
    ASSERT_TRUE(mCache->LoadTextureFrames("strip.png", false, false, frames, 3, 1));
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_NE(frames[i], nullptr);
        EXPECT_EQ(frames[i]->mWidth, 64);
        EXPECT_EQ(frames[i]->mHeight, 64);
        // Row 20, column 15 + i lies inside the opaque box of frame i. Its red appears in bits 16
        // to 23 because the texel is read through a lock.
        EXPECT_EQ(PixelBuffer(frames[i])[20 * 64 + 15 + i], 0xFF000000u | static_cast<uint32_t>(i * 30) << 16);
        // The arguments 3 and 1 select block 3 * 2 + 1 = 7 of the table, with kPictureFrames
        // entries to a block. Bounds are the first and last opaque column and row, both inclusive.
        const Vector4& bounds = gPictureFrameBounds[(3 * 2 + 1) * kPictureFrames + i];
        EXPECT_EQ(bounds.x, 10.0f + i);
        EXPECT_EQ(bounds.y, 5.0f);
        EXPECT_EQ(bounds.z, 20.0f + i);
        EXPECT_EQ(bounds.w, 40.0f);
        EXPECT_EQ(gPictureFrameFullSizes[(3 * 2 + 1) * kPictureFrames + i][0], 64.0f);
        EXPECT_EQ(gPictureFrameFullSizes[(3 * 2 + 1) * kPictureFrames + i][1], 64.0f);
    }
    EXPECT_EQ(frames[8], nullptr);
    // The strip was only the source: a new request loads it again whole.
    EXPECT_EQ(mCache->FindTexture("strip.png", 0), nullptr);
    // This load also leaves the strip held in the cache, which the flipped call below depends on:
    // it must then keep its source.
    EXPECT_TRUE(mCache->LoadTexture("strip.png", false, 0)->IsValid());

    // Flipped frames have their rows reversed and the border cleared.
    Texture* flipped[kPictureFrames] = {};
    ASSERT_TRUE(mCache->LoadTextureFrames("strip.png", true, false, flipped, -1, 0));
    const std::vector<uint32_t> frame2 = PixelBuffer(flipped[2]);
    // Source row y lands at 63 - y, so the first opaque row, 5, is now row 58 and the empty row 4
    // is row 59. Frame 2 has red 2 * 30 = 60.
    EXPECT_EQ(frame2[(63 - 5) * 64 + 15], 0xFF000000u | 60u << 16);
    EXPECT_EQ(frame2[(63 - 4) * 64 + 15], 0u);
    EXPECT_NE(mCache->FindTexture("strip.png", 0), nullptr); // held elsewhere: kept

    // A strip that is the default picture leaves the default alone.
    Texture* fromDefault[kPictureFrames] = {};
    // The source here is the shared 16 by 16 default, so cutting it must not delete it as it does
    // a strip loaded only for the call.
    EXPECT_TRUE(mCache->LoadTextureFrames("palette.png", false, false, fromDefault, -1, 0));
    EXPECT_EQ(fromDefault[0]->mWidth, 16);
    EXPECT_TRUE(mCache->GetDefaultTexture()->IsValid());
}

TEST_F(TextureTest, ReleasingCachedTexturesSparesTheDefault)
{
    Texture* a = mCache->LoadTexture("a.png", false, 0);
    // Kept aside because the release makes the texture invalid, and glIsTexture needs the old
    // name.
    const uint32_t name = a->mName;
    ReleaseCachedTexture(a, "a.png");
    EXPECT_FALSE(a->IsValid());
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(mCache->FindTexture("a.png", 0), nullptr);
    EXPECT_TRUE(mCache->LoadTexture("a.png", false, 0)->IsValid());

    // This pointer is the default texture itself, so both release functions must leave it valid.
    // Both also accept null.
    Texture* fallback = mCache->LoadTexture("palette.png", false, 0);
    ReleaseCachedTexture(fallback, "palette.png");
    ReleaseTexture(fallback);
    EXPECT_TRUE(mCache->GetDefaultTexture()->IsValid());
    ReleaseCachedTexture(nullptr, "a.png");
    ReleaseTexture(nullptr);
}

TEST_F(GLTest, TheGeneratedStartupPicturesLoadAsTruecolor)
{
    // Uses the program's own assets folder, not the temporary one, and has to come before the
    // cache is built.
    FileSystem::Instance()->InitAssetsPath();
    ResourceManager cache;
    ASSERT_NE(cache.GetDefaultTexture(), nullptr);
    EXPECT_TRUE(cache.GetDefaultTexture()->IsValid());
    Texture* cover = cache.LoadTexture("ui_loading_cover.jpg", false, 1);
    // A missing file gives a separate texture holding the default picture, so this check alone is
    // not enough and the size is compared too.
    ASSERT_NE(cover, cache.GetDefaultTexture());
    EXPECT_EQ(cover->mWidth, 1280);
    EXPECT_EQ(cover->mHeight, 720);
    EXPECT_EQ(cover->mInternalFormat, GL_RGB8);
}

TEST(MaterialLibrary, FindsOnlyKnownMaterialsAndClearsThemOnFirstUse)
{
    MaterialLibrary library;
    EXPECT_EQ(library.Find("rock"), nullptr);
    Texture stale;
    // Indexing the map creates the record, which Find does not do for an unknown name. The pointer
    // stands for a leftover that the first Find must clear.
    library.mMaterials["rock"].mTextures[2] = &stale;
    MaterialRecord* rock = library.Find("rock");
    ASSERT_NE(rock, nullptr);
    EXPECT_TRUE(rock->mLoaded);
    EXPECT_EQ(rock->mTextures[2], nullptr);
    rock->mTextures[2] = &stale; // once loaded, its slots are kept
    EXPECT_EQ(library.Find("rock")->mTextures[2], &stale);
}
