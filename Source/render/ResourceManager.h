#pragma once

#include <cstdint>
#include <map>
#include <string>

class GO_Mesh;
class Texture;
class RenderMesh;

constexpr int kPictureBoundsPictures = 40;
constexpr int kPictureBoundsSets = 2;
constexpr int kPictureFrames = 64;

// Shares textures and meshes by name so that each file is loaded once.
// Textures are cached under their folder and name ("UI/x.png" and
// "Textures/x.png" are different pictures), so a UI picture never stands in
// for a game texture of the same name.
class ResourceManager
{
public:
    // Loads "Textures/default.png", the stand-in for pictures that fail.
    ResourceManager();

    // The cached texture of "UI/" + name (ui > 0) or "Textures/" + name, or
    // a new one; the default texture when the picture cannot be made, null
    // when even that is missing.
    Texture* LoadTexture(const std::string& name, bool persistent, int32_t ui);
    // A lockable copy of the picture (rows flipped and the border cleared
    // when asked) that replaces the picture in the cache.
    Texture* LoadTextureCopy(const std::string& name, bool flip, bool clearBorder, int32_t ui);
    // Cuts a horizontal strip of square frames into frames[0..]; at most
    // kPictureFrames frames are cut. With boundsIndex 0 or more the opaque
    // bounds of frame i go to gPictureFrameBounds (Globals) at
    // (boundsIndex x 2 + boundsSet) x 64 + i, its full size to
    // gPictureFrameFullSizes at the same place.
    bool LoadTextureFrames(const std::string& name, bool flip, bool persistent, Texture** frames,
                           int32_t boundsIndex, int32_t boundsSet);
    // The cached mesh of assets root + "Meshes/" + name, or a newly read one
    // (cached); null when the file cannot be read.
    RenderMesh* LoadRenderMesh(const std::string& name, bool persistent);
    // A new, uncached empty mesh for an outline of pointCount points, which
    // may take over the buffer set of the mesh in ownerMesh (the rebuilt
    // shape's mesh slot); null when no mesh can be made. It
    // reads nothing of the cache, so shapes are built also where no cache
    // runs (level files read by tools and tests).
    static RenderMesh* CreateRenderMesh(bool persistent, int32_t pointCount, GO_Mesh* ignored, RenderMesh* const* ownerMesh,
                                        bool noBuffers);

    // Lowers the count of a non-persistent texture and clears the pointer.
    void Release(Texture*& texture);

    // Removes the cache entries of name (under either folder) that hold the
    // texture; true when one was removed.
    bool ForgetTexture(const Texture* texture, const std::string& name);
    // True for the default texture and for textures the cache still holds:
    // their GL picture must not be deleted.
    bool IsShared(const Texture* texture) const;

    Texture* GetDefaultTexture() const { return mDefaultTexture; }
    Texture* FindTexture(const std::string& name, int32_t ui) const;

    // Cache key of a picture: its folder and name.
    static std::string TextureKey(const std::string& name, int32_t ui);

    // Whether the cache's pictures can serve this GL context and assets
    // root: its GL names live in the context it was made in, and its
    // pictures were read below the root that was set then.
    bool Serves(const void* context, const std::string& assetsRoot) const
    {
        return context == mContext && assetsRoot == mAssetsRoot;
    }

    std::map<std::string, RenderMesh*> mMeshCache;
    std::map<std::string, Texture*> mTextureCache;
    Texture* mDefaultTexture = nullptr;
    const void* mContext = nullptr;
    std::string mAssetsRoot;
};

extern ResourceManager* gResourceManager;
