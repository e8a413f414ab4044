#pragma once

#include "render/GX.h"

#include <cstdint>
#include <string>
#include <vector>

// Reference-counted resource shared by name through the ResourceManager.
// The count is bookkeeping only: nothing is freed when it reaches zero, and
// destroying a resource releases no GL object.
class Resource
{
public:
    virtual ~Resource() = default;

    // One more user; a persistent request marks the resource for good.
    void Take(bool persistent)
    {
        ++mRefCount;
        if (persistent)
        {
            mPersistent = 1;
        }
    }

    int32_t mRefCount = 0;
    uint8_t mPersistent = 0;
};

// Row pitch in bytes and the first locked pixel.
struct LockedRect
{
    int32_t pitch = 0;
    void* bits = nullptr;
};

constexpr int kTextureNameRegistrySize = 10000;

// Every GL texture name the program creates; a name is deleted only when it
// is found here. The cursor is the next free slot (cleared by GX::InitSettings).
extern uint32_t gTextureNameRegistry[kTextureNameRegistrySize];
extern int32_t gTextureNameCursor;

// An OpenGL 2-D texture, optionally with a pixel buffer through which the CPU
// reads and writes its pixels (lockable textures).
class Texture : public Resource
{
public:
    Texture() = default;
    // Destroying a texture releases no GL object, but the device layer must
    // not keep a pointer to it for a later draw.
    ~Texture() override;

    // Loads an image below the assets root with SDL_image (falling back to
    // "Textures/default.png" for a missing file); true when the texture was made.
    virtual bool Load(const std::string& path);

    // Format codes 21, 22, 75 and 113; pool -1 makes a render target, any
    // other pool a lockable texture with a pixel buffer.
    void Create(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, int32_t format,
                int32_t pool);

    bool IsValid() const { return mName != 0; }

    // Maps the rows of rect (null = whole texture); flags 16 locks read-only.
    // The record gets the pitch and the pixel (left, top). Returns 0 when the
    // texture has no pixel buffer, the rectangle is empty or outside the
    // texture, or the mapping fails.
    int32_t Lock(uint32_t level, LockedRect* locked, const GXRect* rect, uint32_t flags);
    // Unmaps and, after a writable lock, uploads the locked rectangle (to the
    // given rectangle's corner when one is passed).
    int32_t Unlock(const GXRect* rect);
    // The texture's GL contents into its pixel buffer through a framebuffer read.
    void ReadFramebuffer();
    // The texture's GL contents into its pixel buffer; nothing without one.
    void Download();
    // The GL contents of a rectangle of level 0 (GL rows, bottom first) as
    // 8-bit r, g, b, a bytes into out, rect's width x height texels, row by
    // row: a small read-back that needs no pixel buffer. False when the
    // rectangle is empty or leaves the texture.
    bool ReadRegionRGBA8(const GXRect& rect, uint8_t* out) const;
    // The texture's picture as 8-bit r, g, b, a bytes, rows in GL order,
    // for CPU tables made once from a loaded picture (no pixel buffer
    // needed). False, with out emptied, when the texture has no picture.
    bool ReadPixelsRGBA8(std::vector<uint8_t>& out) const;
    // The same picture as 32-bit words 0xAARRGGBB, the texel order of the
    // lockable textures and the pixel rows.
    bool ReadPixelWords(std::vector<uint32_t>& out) const;
    // Deletes the GL texture name; the object stays.
    void Release();
    // Deletes the GL texture name and the pixel buffer of a lockable
    // texture, for a texture object that goes for good.
    void ReleaseWithPixelBuffer() { ReleaseForRemake(false); }

    // Registry operations. GenName gives 0 (and logs) when every registry
    // slot holds a live name; DeleteName deletes only registered names.
    static void GenName(int32_t count, uint32_t* name);
    static int32_t DeleteName(uint32_t* name);

    bool IsLocked() const { return mMapped != 0; }

    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mPitch = 0;
    uint32_t mName = 0;        // GL texture name, 0 = none
    uint32_t mPixelBuffer = 0; // GL buffer name, 0 = none
    // The framebuffer the picture is read back through, with the texture
    // attached once (attaching anew at every read makes the driver build
    // its framebuffer state again); 0 until the first read.
    uint32_t mReadFramebuffer = 0;
    uint32_t mReadFramebufferTexture = 0; // the texture name attached to it
    int32_t mInternalFormat = 0x8058; // GL_RGBA8
    int32_t mFormat = 0x1908;         // GL_RGBA
    int32_t mType = 0x1401;           // GL_UNSIGNED_BYTE
    int32_t mPixelSize = 1;           // in units of 4 bytes
    int32_t mByteSize = 0;
    GXRect mLockRect;
    int32_t mReadOnlyLock = 0;
    // The texture's own locked record: the texel helpers read pixels through
    // it, so callers lock a texture with &texture->mLocked.
    LockedRect mLocked;

private:
    // Making a texture again replaces its GL picture: the old name and its
    // registry slot are given back first (and a mapping ended), or both
    // would stay taken for the rest of the run. The pixel buffer goes too
    // unless the new picture is lockable again.
    void ReleaseForRemake(bool keepPixelBuffer);

    int32_t mMapped = 0;
};
