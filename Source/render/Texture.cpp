/*
 * Creates, fills, reads back and deletes 2-D GL textures, keeping each generated name in a fixed
 * registry through which it is deleted again. A picture starts either in Create, which allocates
 * empty storage, or in Load, which uploads a decoded image. The pixels of a lockable texture pass
 * through its pixel buffer: Download or ReadFramebuffer copies the GL picture into the buffer,
 * Lock maps it for the CPU, and Unlock ends the mapping and uploads what was written. A Lock must
 * therefore be paired with an Unlock before the next one succeeds. The other read-backs write
 * straight to CPU memory and need no pixel buffer.
 */
#include "render/Texture.h"

#include "core/files/FileSystem.h"
#include "core/files/Log.h"
#include "render/FrameSettings.h"
#include "render/GX.h"
#include "render/PictureDecoder.h"
#include "render/ShaderPipe.h"

#include <GL/glew.h>
#include <SDL_image.h>

Texture::~Texture()
{
    gGX.ForgetTexture(this);
    ForgetInFrameSettings(this);
}

// A zero entry marks a free slot, which works because GL does not hand out 0 as a texture name.
uint32_t gTextureNameRegistry[kTextureNameRegistrySize] = {};
int32_t gTextureNameCursor = 0;

namespace
{
// How one format code is spelled for GL: the storage inside the texture, then the channel order
// and type of the pixels in CPU memory or the pixel buffer. The pixel size counts units of 4
// bytes, as mPixelSize does.
struct FormatInfo
{
    GLint internalFormat;
    GLenum format;
    GLenum type;
    int32_t pixelSize;
};

FormatInfo FormatFromCode(int32_t code)
{
    switch (code)
    {
    case kFormatA8R8G8B8:
    case kFormatX8R8G8B8:
        // The pixels these formats name lie in memory as blue, green, red,
        // alpha: a locked texel read as a 32-bit word is 0xAARRGGBB, which is
        // how the pixel-row code and the painters write their colours.
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 1};
    case kFormatD24S8:
        // Float depth as before, with the stencil the format names: the
        // characters' body pass marks its pixels in it.
        return {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV, 1};
    // Four channels of 2 bytes make 8 bytes a texel, hence a pixel size of 2.
    case kFormatA16B16G16R16F:
        return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 2};
    default:
        LogString(1, "Texture: unknown format " + std::to_string(code) + ", using 8-bit RGBA");
        return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1};
    }
}

// The next free registry slot from start on, or -1 when every slot is live.
int32_t FindFreeSlot(int32_t start)
{
    // The search wraps around the end of the table and visits each slot once: from 9998 it tries
    // 9998, 9999, 0, 1 and so on up to 9997.
    for (int32_t step = 0; step < kTextureNameRegistrySize; ++step)
    {
        const int32_t slot = (start + step) % kTextureNameRegistrySize;
        if (gTextureNameRegistry[slot] == 0)
        {
            return slot;
        }
    }
    return -1;
}

// The wrap and filter of the bound picture, the same on both axes.
void SetSampling(GLint wrap, GLint filter)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // GL's default minifying filter expects mipmaps. With just level 0 uploaded, leaving that
    // default would make the texture incomplete and unusable for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

// Storage for a picture of this size with its wrap and filter; nothing stays bound.
void AllocatePicture(GLuint name, const FormatInfo& info, int32_t width, int32_t height, GLint wrap, GLint filter)
{
    glBindTexture(GL_TEXTURE_2D, name);
    SetSampling(wrap, filter);
    // The null pointer reserves storage without filling it. This holds while no unpack buffer is
    // bound; with one bound, GL would read null as offset 0 into that buffer.
    glTexImage2D(GL_TEXTURE_2D, 0, info.internalFormat, width, height, 0, info.format, info.type, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
}
} // namespace

void Texture::GenName(int32_t count, uint32_t* name)
{
    if (name == nullptr)
    {
        return;
    }
    // Each name is made, registered and handed out on its own, so when the table fills up midway
    // the earlier entries of the array stay valid and the later ones become 0.
    for (int32_t i = 0; i < count; ++i)
    {
        GLuint made = 0;
        glGenTextures(1, &made);
        // The error flag may also stem from an earlier GL call. Either way the name is given back
        // and one more is asked for, and the second glGetError clears the flag.
        if (glGetError() != GL_NO_ERROR)
        {
            glDeleteTextures(1, &made);
            glGenTextures(1, &made);
            glGetError();
        }
        // The cursor is a global that other code can write, so a value outside the table falls
        // back to slot 0 before it is used as an index.
        const int32_t cursor = gTextureNameCursor >= 0 && gTextureNameCursor < kTextureNameRegistrySize
                                   ? gTextureNameCursor
                                   : 0;
        const int32_t slot = FindFreeSlot(cursor);
        if (slot < 0)
        {
            // Without a slot the name could never be deleted again: refuse it.
            Log(1, "Texture: all 10000 texture name slots are in use");
            glDeleteTextures(1, &made);
            name[i] = 0;
            continue;
        }
        gTextureNameRegistry[slot] = made;
        name[i] = made;
        if (made != 0)
        {
            // Looking ahead now keeps the next search short. After slot 9999 the look starts at 0;
            // when the table has just become full, the cursor stays on the slot taken last.
            const int32_t next = FindFreeSlot((slot + 1) % kTextureNameRegistrySize);
            gTextureNameCursor = next >= 0 ? next : slot;
        }
    }
}

// Returns 1 when the name was found, deleted and set to 0 for the caller. An unregistered name
// gives 0 and stays as it was.
int32_t Texture::DeleteName(uint32_t* name)
{
    // Zero has to be turned away here, since it would match the first free slot in the scan below.
    if (name == nullptr || *name == 0)
    {
        return 0;
    }
    for (uint32_t& slot : gTextureNameRegistry)
    {
        if (slot == *name)
        {
            slot = 0;
            GLuint gl = *name;
            glDeleteTextures(1, &gl);
            *name = 0;
            return 1;
        }
    }
    return 0;
}

void Texture::ReleaseForRemake(bool keepPixelBuffer)
{
    // A mapping must end before its buffer is deleted or given new storage. Unlock is not used for
    // this because it would also upload pixels to a picture about to go.
    if (mMapped != 0)
    {
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, mPixelBuffer);
        glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        mMapped = 0;
    }
    Release();
    if (!keepPixelBuffer && mPixelBuffer != 0)
    {
        glDeleteBuffers(1, &mPixelBuffer);
        mPixelBuffer = 0;
    }
}

void Texture::Create(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, int32_t format,
                     int32_t pool)
{
    // Render targets and loaded pictures have no pixel buffer; a lockable
    // texture made again reuses its own.
    ReleaseForRemake(pool != -1);
    // The size and format are recorded before any GL name is made, so they describe the request
    // even when GenName gives 0 and the texture stays invalid.
    mWidth = static_cast<int32_t>(width);
    mHeight = static_cast<int32_t>(height);
    const FormatInfo info = FormatFromCode(format);
    mInternalFormat = info.internalFormat;
    mFormat = static_cast<int32_t>(info.format);
    mType = static_cast<int32_t>(info.type);
    mPixelSize = info.pixelSize;
    // Bytes in one row without padding: 256 texels wide gives 256 * 4 * 1 = 1024 for the 8-bit
    // formats and 2048 for the half-float one.
    mPitch = mWidth * 4 * mPixelSize;

    // A render target gets repeat wrapping and linear filtering and ends here; the lockable path
    // below uses clamped edges and nearest filtering.
    if (pool == -1)
    {
        GenName(1, &mName);
        if (mName == 0)
        {
            return;
        }
        AllocatePicture(mName, info, mWidth, mHeight, GL_REPEAT, GL_LINEAR);
        return;
    }

    mByteSize = mWidth * mHeight * 4 * mPixelSize;
    glBindTexture(GL_TEXTURE_2D, 0);
    GenName(1, &mName);
    if (mName == 0)
    {
        return;
    }
    AllocatePicture(mName, info, mWidth, mHeight, GL_CLAMP_TO_EDGE, GL_NEAREST);
    if (mPixelBuffer == 0)
    {
        glGenBuffers(1, &mPixelBuffer);
    }
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, mPixelBuffer);
    // Gives the buffer fresh, unfilled storage of the new size, also when the buffer object was
    // kept from an earlier Create.
    glBufferData(GL_PIXEL_UNPACK_BUFFER, mByteSize, nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

bool Texture::Load(const std::string& path)
{
    // The old picture goes before the new one is looked for, so a load that fails leaves the
    // texture without a picture instead of showing the previous one.
    ReleaseForRemake(false);
    const std::string root = FileSystem::Instance()->GetAssetsPath();
    SDL_Surface* surface = gPictureDecoder.Take(root + path);
    if (surface == nullptr)
    {
        surface = IMG_Load(ResolveFilePath(root + path).c_str());
    }
    if (surface == nullptr)
    {
        surface = IMG_Load(ResolveFilePath(root + "Textures/default.png").c_str());
        if (surface == nullptr)
        {
            return false;
        }
    }
    // Just 3- and 4-byte pixels map to a GL order below; palette images with one byte a pixel, for
    // example, are refused.
    const int bytes = surface->format->BytesPerPixel;
    if (bytes != 3 && bytes != 4)
    {
        SDL_FreeSurface(surface);
        return false;
    }
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (surface->w > largest || surface->h > largest)
    {
        LogString(1, "Texture: " + path + " is larger than the GL allows");
        SDL_FreeSurface(surface);
        return false;
    }
    // SDL pads rows to 4 bytes; tell GL how the rows are laid out.
    const int tight = surface->w * bytes;
    GLint alignment = 1;
    GLint rowLength = 0;
    if (surface->pitch == tight)
    {
        alignment = 1;
    }
    else if (surface->pitch == ((tight + 3) & ~3))
    {
        alignment = 4;
    }
    else if (surface->pitch % bytes == 0)
    {
        rowLength = surface->pitch / bytes;
    }
    else
    {
        SDL_FreeSurface(surface);
        return false;
    }

    // A red mask of 0xFF puts red in the lowest byte, which comes first in memory on a
    // little-endian machine; other masks are taken as blue first.
    const bool redFirst = surface->format->Rmask == 0xFF;
    if (bytes == 4)
    {
        mInternalFormat = GL_RGBA8;
        mFormat = redFirst ? GL_RGBA : GL_BGRA;
    }
    else
    {
        mInternalFormat = GL_RGB8;
        mFormat = redFirst ? GL_RGB : GL_BGR;
    }
    mType = GL_UNSIGNED_BYTE;

    GenName(1, &mName);
    if (mName == 0)
    {
        SDL_FreeSurface(surface);
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, mName);
    SetSampling(GL_REPEAT, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glTexImage2D(GL_TEXTURE_2D, 0, mInternalFormat, surface->w, surface->h, 0, static_cast<GLenum>(mFormat),
                 GL_UNSIGNED_BYTE, surface->pixels);
    // Pixel store settings are global GL state. Putting the defaults back keeps the next upload
    // from reading its rows with this picture's layout.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, 0);

    mWidth = surface->w;
    mHeight = surface->h;
    mPitch = surface->pitch;
    mByteSize = 4 * mWidth * mHeight;
    SDL_FreeSurface(surface);
    return true;
}

// Maps whole rows of the pixel buffer, from the rectangle's first texel on, and leaves texture and
// buffer bound until Unlock. The CPU sees what the buffer holds, so the current GL picture has to
// be brought in first with Download or ReadFramebuffer when it is wanted.
int32_t Texture::Lock(uint32_t level, LockedRect* locked, const GXRect* rect, uint32_t flags)
{
    if (mPixelBuffer == 0 || mName == 0 || mMapped != 0)
    {
        return 0;
    }
    const GXRect area = rect != nullptr ? *rect : GXRect{0, 0, mWidth, mHeight};
    // Right and bottom are exclusive: the whole of a 256 x 128 texture is 0, 0, 256, 128.
    if (area.left < 0 || area.top < 0 || area.right > mWidth || area.bottom > mHeight ||
        area.left >= area.right || area.top >= area.bottom)
    {
        return 0;
    }
    mLockRect = area;
    glBindTexture(GL_TEXTURE_2D, mName);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, mPixelBuffer);
    if (locked != nullptr)
    {
        locked->pitch = mPitch;
    }
    const int64_t texel = 4 * mPixelSize;
    const int64_t offset = texel * (static_cast<int64_t>(area.top) * mWidth + area.left);
    int64_t length = texel * mWidth * (area.bottom - area.top);
    // Length counts full rows although the start lies area.left texels into one, so it can run
    // past the end. In a 256 x 128 texture with 4-byte texels, rows 120 to 128 from left 16 start
    // at 122944 and would take 8192 bytes, 64 beyond the 131072 there are; the length becomes
    // 8128.
    if (offset + length > mByteSize)
    {
        length = mByteSize - offset;
    }
    mReadOnlyLock = flags == kLockReadOnly ? 1 : 0;
    const GLbitfield access = mReadOnlyLock != 0 ? GL_MAP_READ_BIT : (GL_MAP_READ_BIT | GL_MAP_WRITE_BIT);
    void* pixels = glMapBufferRange(GL_PIXEL_UNPACK_BUFFER, offset, length, access);
    if (pixels == nullptr)
    {
        // Clears the error of the failed mapping, which GenName would otherwise take for its own.
        glGetError();
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        return 0;
    }
    if (locked != nullptr)
    {
        locked->bits = pixels;
    }
    mMapped = 1;
    return 1;
}

// Returns 0 when nothing is locked. A rectangle passed in moves just the corner the pixels are
// uploaded to; their source and size still come from the rectangle given to Lock.
int32_t Texture::Unlock(const GXRect* rect)
{
    if (mMapped == 0)
    {
        return 0;
    }
    mMapped = 0;
    // The texel helpers read through the texture's own record: once the
    // mapping ends they must find nothing rather than a stale pointer.
    mLocked.bits = nullptr;
    glBindTexture(GL_TEXTURE_2D, mName);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, mPixelBuffer);
    glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
    if (mReadOnlyLock != 0)
    {
        // Nothing changed; the unpack buffer must not stay bound for the
        // next ordinary upload.
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        return 1;
    }
    // The upload reads from the start of the bound buffer, so GL must be told the full row width
    // and how many texels to skip. A lock at left 16, top 2 in a 256-wide texture skips 16 + 256 *
    // 2 = 528.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, mWidth);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, mLockRect.left + mWidth * mLockRect.top);
    const int32_t x = rect != nullptr ? rect->left : mLockRect.left;
    const int32_t y = rect != nullptr ? rect->top : mLockRect.top;
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, mLockRect.right - mLockRect.left,
                    mLockRect.bottom - mLockRect.top, static_cast<GLenum>(mFormat),
                    static_cast<GLenum>(mType), nullptr);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glGetError();
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    return 1;
}

void Texture::ReadFramebuffer()
{
    if (mPixelBuffer == 0 || mName == 0 || gShaderPipe == nullptr)
    {
        return;
    }
    if (mReadFramebuffer == 0)
    {
        glGenFramebuffers(1, &mReadFramebuffer);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mReadFramebuffer);
    // Release deletes this framebuffer and zeroes the recorded name, so a remade texture is
    // attached afresh even if GL hands out the same number again.
    if (mReadFramebufferTexture != mName)
    {
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mName, 0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        mReadFramebufferTexture = mName;
    }
    // Bound as the pack buffer, the same buffer object that Lock maps becomes the target of the
    // read, and the null pointer means offset 0 in it.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, mPixelBuffer);
    glReadPixels(0, 0, mWidth, mHeight, static_cast<GLenum>(mFormat), static_cast<GLenum>(mType), nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

bool Texture::ReadRegionRGBA8(const GXRect& rect, uint8_t* out) const
{
    if (mName == 0 || gShaderPipe == nullptr || rect.left < 0 || rect.top < 0 || rect.right > mWidth ||
        rect.bottom > mHeight || rect.left >= rect.right || rect.top >= rect.bottom)
    {
        return false;
    }
    // Borrows a framebuffer of the shader pipe for one read; the texture is detached afterwards so
    // that the shared object does not keep hold of it.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gShaderPipe->mFramebuffers[kFramebufferBlitDraw]);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mName, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // With a pack buffer bound, GL would treat out as an offset into that buffer and not as a CPU
    // address.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glReadPixels(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, GL_RGBA, GL_UNSIGNED_BYTE, out);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return true;
}

void Texture::Download()
{
    if (mPixelBuffer == 0 || mName == 0)
    {
        return;
    }
    // The GL copies the image into the buffer itself; no CPU round trip.
    glBindTexture(GL_TEXTURE_2D, mName);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, mPixelBuffer);
    glGetTexImage(GL_TEXTURE_2D, 0, static_cast<GLenum>(mFormat), static_cast<GLenum>(mType), nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

namespace
{
// The whole picture of level 0 in the given GL order, 4 bytes a texel.
bool ReadPicture(const Texture& texture, GLenum order, void* out)
{
    glBindTexture(GL_TEXTURE_2D, texture.mName);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, order, GL_UNSIGNED_BYTE, out);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}
} // namespace

bool Texture::ReadPixelsRGBA8(std::vector<uint8_t>& out) const
{
    out.clear();
    // A pixel size other than 1 is refused, since the vector is sized for 4 bytes a texel.
    if (mName == 0 || mWidth <= 0 || mHeight <= 0 || mPixelSize != 1)
    {
        return false;
    }
    out.resize(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight) * 4);
    return ReadPicture(*this, GL_RGBA, out.data());
}

bool Texture::ReadPixelWords(std::vector<uint32_t>& out) const
{
    out.clear();
    if (mName == 0 || mWidth <= 0 || mHeight <= 0 || mPixelSize != 1)
    {
        return false;
    }
    out.resize(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight));
    // Blue, green, red, alpha bytes read as one little-endian word give 0xAARRGGBB: the bytes 10
    // 20 30 FF become 0xFF302010.
    return ReadPicture(*this, GL_BGRA, out.data());
}

// The pixel buffer survives this call, which lets Create reuse it. Repeating the call does no
// harm, as both names are 0 after the first.
void Texture::Release()
{
    if (mReadFramebuffer != 0)
    {
        glDeleteFramebuffers(1, &mReadFramebuffer);
        mReadFramebuffer = 0;
        mReadFramebufferTexture = 0;
    }
    DeleteName(&mName);
}
