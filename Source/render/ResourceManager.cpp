/*
 * Keeps textures and meshes read from disk in maps of raw pointers, so that a repeated request
 * gets the object already loaded. A request builds its key, looks in the map, and on a miss loads
 * the file and stores the result; a texture that fails to load is answered with the shared default
 * picture. Private copies and strip frames start from the same texture loading, are blitted into
 * new textures and pass through one shared set of pixel rows when they are flipped or measured.
 * Letting go of a texture lowers its count and frees nothing, so code that deletes one must first
 * take it out of the map. The constructor needs a current GL context, because it loads the default
 * picture and records that context.
 */
#include "render/ResourceManager.h"

#include "core/draw/DebugOutput.h"
#include "core/files/FileSystem.h"
#include "core/tables/Globals.h"
#include "core/files/Log.h"
#include "core/draw/PixelRows.h"
#include "core/math/Vector4.h"
#include "render/GX.h"
#include "render/MaterialLibrary.h"
#include "render/RenderMesh.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"

#include <SDL.h>

ResourceManager* gResourceManager = nullptr;

namespace
{
// Build switches: with the first off every game texture is the default
// picture, with the second off every UI picture is "button_a.png".
constexpr bool kLoadGameTextures = true;
constexpr bool kLoadUiTextures = true;

const char* const kFolders[2] = {"Textures/", "UI/"};

// Reads the texture's pixel buffer into the rows, flips them, clears the
// border when asked and writes them back.
void FlipThroughRows(Texture* texture, bool clearBorder)
{
    // The row functions are given a size but no buffer: they share one set of rows, so read, flip,
    // clear and write-back must run without other row work in between. The fourth argument of the
    // sync gives the direction, 0 from the texture into the rows and 1 back.
    const int32_t w = texture->mWidth;
    const int32_t h = texture->mHeight;
    texture->Download();
    SyncPixelRowsWithTexture(w, h, texture, 0, 0, 0);
    FlipPixelRows(w, h);
    if (clearBorder)
    {
        ClearPixelRowBorder(w, h);
    }
    SyncPixelRowsWithTexture(w, h, texture, 1, 0, 0);
}
} // namespace

// When the default picture is missing, mDefaultTexture stays null and a failed LoadTexture then
// returns null, so callers must be ready for that.
ResourceManager::ResourceManager()
    : mContext(SDL_GL_GetCurrentContext()), mAssetsRoot(FileSystem::Instance()->GetAssetsPath())
{
    Texture* fallback = new Texture();
    if (fallback->Load("Textures/default.png"))
    {
        mDefaultTexture = fallback;
    }
    else
    {
        Log(1, "ResourceManager: Textures/default.png is missing");
        delete fallback;
    }
}

std::string ResourceManager::TextureKey(const std::string& name, int32_t ui)
{
    // The key is also the path handed to Texture::Load. "x.png" becomes "UI/x.png" for ui 1 and
    // "Textures/x.png" for 0 or a negative value.
    return std::string(kFolders[ui > 0 ? 1 : 0]) + name;
}

Texture* ResourceManager::FindTexture(const std::string& name, int32_t ui) const
{
    // A plain lookup: it neither loads the picture nor changes its count.
    const auto found = mTextureCache.find(TextureKey(name, ui));
    return found != mTextureCache.end() ? found->second : nullptr;
}

Texture* ResourceManager::LoadTexture(const std::string& requested, bool persistent, int32_t ui)
{
    std::string name = requested;
    if (!kLoadGameTextures && ui == 0)
    {
        name = "default.png";
    }
    if (!kLoadUiTextures && ui == 1)
    {
        name = "button_a.png";
    }
    // The key is built after the switches, so a replaced picture is cached under the name that was
    // really loaded.
    const std::string key = TextureKey(name, ui);
    const auto found = mTextureCache.find(key);
    if (found != mTextureCache.end())
    {
        Texture* cached = found->second;
        cached->Take(persistent);
        return cached;
    }

    if (gDebugOutput != nullptr)
    {
        gDebugOutput->PrintString(0, "Loading texture ", name);
    }
    Texture* texture = new Texture();
    if (texture->Load(key))
    {
        texture->mRefCount = 1;
        mTextureCache[key] = texture;
        if (persistent)
        {
            texture->mPersistent = 1;
        }
        return texture;
    }
    // A failed load leaves no cache entry, so the next request for this name tries the file again.
    delete texture;
    if (mDefaultTexture == nullptr)
    {
        return nullptr;
    }
    if (ui == 0)
    {
        ++mDefaultTexture->mRefCount;
    }
    return mDefaultTexture;
}

Texture* ResourceManager::LoadTextureCopy(const std::string& name, bool flip, bool clearBorder, int32_t ui)
{
    // A hit returns the entry as it stands; flip and clearBorder take effect only when the copy is
    // made.
    const std::string key = TextureKey(name, ui);
    const auto found = mTextureCache.find(key);
    if (found != mTextureCache.end())
    {
        ++found->second->mRefCount;
        return found->second;
    }
    Texture* source = LoadTexture(name, false, ui);
    if (source == nullptr || !source->IsValid())
    {
        return nullptr;
    }
    Texture* copy = gGX.CreateTexture(static_cast<uint32_t>(source->mWidth),
                                      static_cast<uint32_t>(source->mHeight), 1, 0, kFormatA8R8G8B8, 0);
    gGX.BlitTextureRegion(source, copy, nullptr);
    if (flip)
    {
        FlipThroughRows(copy, clearBorder);
    }
    copy->Download();

    // This overwrites the entry LoadTexture has just made under the same key. The source is then
    // no longer in the map, so IsShared reports it as free to delete unless it is the default
    // texture.
    mTextureCache[key] = copy;
    // The source was loaded just now for this copy; the shared default
    // picture (the stand-in for a bad file) must live on.
    if (!IsShared(source))
    {
        source->Release();
        delete source;
    }
    return copy;
}

bool ResourceManager::LoadTextureFrames(const std::string& name, bool flip, bool persistent, Texture** frames,
                                        int32_t boundsIndex, int32_t boundsSet)
{
    std::string stripName = kLoadGameTextures ? name : std::string("default.png");
    Texture* strip = LoadTexture(stripName, persistent, 0);
    if (strip == nullptr || frames == nullptr)
    {
        return false;
    }
    // Frames are squares as high as the strip. The side may not exceed kPixelRowCount, since
    // frames pass through the pixel rows.
    const int32_t size = strip->mHeight;
    if (size <= 0 || size > kPixelRowCount || !strip->IsValid())
    {
        LogString(1, "ResourceManager: picture strip " + name + " cannot be cut into frames");
        return false;
    }
    // Whole frames only: a 200 x 64 strip gives 3 frames and its last 8 columns are unused. A
    // strip narrower than its height gives none, and the call still returns true.
    int32_t count = strip->mWidth / size;
    if (count > kPictureFrames)
    {
        LogString(1, "ResourceManager: picture strip " + name + " has more than 64 frames; the rest are dropped");
        count = kPictureFrames;
    }
    const bool recordBounds = boundsIndex >= 0 && boundsIndex < kPictureBoundsPictures && boundsSet >= 0 &&
                              boundsSet < kPictureBoundsSets;
    for (int32_t i = 0; i < count; ++i)
    {
        Texture* frame = gGX.CreateTexture(static_cast<uint32_t>(size), static_cast<uint32_t>(size), 1, 0,
                                           kFormatA8R8G8B8, 0);
        frames[i] = frame;
        // Left, top, right and bottom in the strip: frame 2 of a 64-pixel strip is 128, 0, 192,
        // 64.
        const GXRect square{i * size, 0, i * size + size, size};
        gGX.BlitTextureRegion(strip, frame, &square);
        frame->Download();
        if (flip)
        {
            FlipThroughRows(frame, true);
        }
        frame->Download();
        if (recordBounds)
        {
            // FindOpaqueBounds looks at the shared rows, so they are filled from this frame first.
            // After a flip the bounds are those of the flipped picture.
            SyncPixelRowsWithTexture(size, size, frame, 0, 0, 0);
            // Picture 3, set 1, frame 5 goes to (3 * 2 + 1) * 64 + 5 = 453. The range checks in
            // recordBounds keep the slot below 40 * 2 * 64 = 5120.
            const int32_t slot = (boundsIndex * kPictureBoundsSets + boundsSet) * kPictureFrames + i;
            FindOpaqueBounds(size, size, &gPictureFrameBounds[slot]);
            gPictureFrameFullSizes[slot][0] = static_cast<float>(size);
            gPictureFrameFullSizes[slot][1] = static_cast<float>(size);
        }
    }
    // The strip is only a source for the frames. Its picture is dropped with
    // its cache entry, so a later request loads it again instead of getting
    // a texture without a picture; a strip someone else holds is kept.
    if (strip != mDefaultTexture && strip->mPersistent == 0 && strip->mRefCount <= 1)
    {
        // The entry goes before the object, or the map would keep a dangling pointer.
        ForgetTexture(strip, stripName);
        strip->Release();
        delete strip;
    }
    return true;
}

void ResourceManager::Release(Texture*& texture)
{
    // A persistent texture keeps its count, and the caller's pointer stays set. Otherwise the
    // pointer is cleared, while the texture lives on in the cache even at count 0.
    if (texture == nullptr || texture->mPersistent != 0)
    {
        return;
    }
    --texture->mRefCount;
    texture = nullptr;
}

bool ResourceManager::ForgetTexture(const Texture* texture, const std::string& name)
{
    bool removed = false;
    for (int ui = 0; ui < 2; ++ui)
    {
        const auto found = mTextureCache.find(TextureKey(name, ui));
        // Comparing the pointer spares a different picture that is cached under the same name.
        if (found != mTextureCache.end() && found->second == texture)
        {
            mTextureCache.erase(found);
            removed = true;
        }
    }
    return removed;
}

bool ResourceManager::IsShared(const Texture* texture) const
{
    if (texture == nullptr)
    {
        return false;
    }
    if (texture == mDefaultTexture)
    {
        return true;
    }
    for (const auto& entry : mTextureCache)
    {
        if (entry.second == texture)
        {
            return true;
        }
    }
    return false;
}

RenderMesh* ResourceManager::LoadRenderMesh(const std::string& name, bool persistent)
{
    // Unlike texture keys, mesh keys hold the full path with the assets root.
    const std::string path = FileSystem::Instance()->GetAssetsPath() + "Meshes/" + name;
    if (gDebugOutput != nullptr)
    {
        gDebugOutput->PrintString(0, "Loading render mesh ", name);
    }
    const auto found = mMeshCache.find(path);
    if (found != mMeshCache.end())
    {
        RenderMesh* cached = found->second;
        cached->Take(persistent);
        return cached;
    }
    RenderMesh* mesh = new RenderMesh();
    if (!mesh->Create(path))
    {
        delete mesh;
        return nullptr;
    }
    mesh->Take(persistent);
    mMeshCache[path] = mesh;

    // Named materials: the file name without its suffix, numbered from 1
    // when the mesh has two or more materials.
    MaterialLibrary* library = gShaderPipe != nullptr ? gShaderPipe->mMaterialLibrary : nullptr;
    // A mesh without a record counts as having no materials and takes the unnumbered name below.
    const int32_t count = mesh->m_pMeshData != nullptr ? mesh->m_pMeshData->mMaterialCount : 0;
    if (library != nullptr)
    {
        // Cuts the last four characters whatever they are, so the suffix must be a dot and three
        // letters. A shorter name gives an empty base.
        const std::string base = name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();
        if (count < 2)
        {
            if (MaterialRecord* record = library->Find(base))
            {
                mesh->mMaterials[0] = record;
            }
        }
        else
        {
            // Names count from 1 and slots from 0: for base "rock" with two materials, "rock1"
            // fills slot 0 and "rock2" slot 1. A name without a record leaves its slot null.
            for (int32_t i = 1; i <= count && i <= kMeshMaxMaterials; ++i)
            {
                if (MaterialRecord* record = library->Find(base + std::to_string(i)))
                {
                    mesh->mMaterials[i - 1] = record;
                }
            }
        }
    }
    return mesh;
}

RenderMesh* ResourceManager::CreateRenderMesh(bool persistent, int32_t pointCount, GO_Mesh*, RenderMesh* const* ownerMesh,
                                              bool noBuffers)
{
    // The mesh never enters mMeshCache, so the caller alone holds it.
    RenderMesh* mesh = new RenderMesh();
    if (!mesh->CreateEmptyMesh(pointCount, ownerMesh, noBuffers))
    {
        delete mesh;
        return nullptr;
    }
    if (persistent)
    {
        mesh->mPersistent = 1;
    }
    return mesh;
}
