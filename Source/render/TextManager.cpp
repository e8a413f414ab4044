/*
 * Draws text by rendering each distinct string with SDL2_ttf into a white texture and laying
 * colour, fade and shadow on it with screen quads. DrawText fills a queue; RenderQueued looks each
 * entry up in a slot cache, renders and uploads it when it is absent, then draws it. BeginFrame
 * belongs before a frame's texts and EndFrame after them: together they age the slots, so a
 * picture that goes a frame undrawn returns its texture object to the spares. Floating texts are
 * world-space records that reach the screen through DrawText. Centring and measuring share a
 * separate ring of remembered widths.
 */
#include "render/TextManager.h"

#include "core/files/FileSystem.h"
#include "core/tables/Globals.h"
#include "core/base/Helpers.h"
#include "core/files/Log.h"
#include "core/draw/PixelRows.h"
#include "render/Camera.h"
#include "render/FrameSettings.h"
#include "render/GX.h"
#include "render/Render.h"
#include "render/ResourceManager.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

TextManager* gTextManager = nullptr;
// DrawText copies this index into each entry and also centres with it, so it has to be set before
// the call. The initial 1 is the index that kFontFiles gives to Fonts/dnk.ttf.
int32_t gTextFont = 1;
const Vector4 gTextTint = {1.0f, 1.0f, 1.0f, 1.0f};
const Vector4 gTextShadowColor = {0.25f, 0.25f, 0.25f, 1.0f};

const char* const kButtonGlyphNames[kButtonGlyphCount] = {
    "button_A.png",   "button_B.png",      "button_X.png",       "button_Y.png",
    "button_up.png",  "button_left.png",   "button_right.png",   "button_upleft.png",
    "button_upright.png", "button_down.png",
};

namespace
{
constexpr int32_t kVertexScreenColor = 28;
constexpr int32_t kTexInfoRegister = 10;
constexpr int32_t kSamplerClamp = 3;
// Drawing with the 48-point font at this factor matches the 100-point size.
constexpr float kSmallFontScale = 2.0833333f;
// Transparent texels right of and below a text keep the filtering at its
// edges from reading whatever the texture held there.
constexpr int kGutterColumns = 4;
constexpr int kGutterRows = 6;
// The larger of the two gutter strips: the bottom one is as wide as the text, at most 2043 * 6 =
// 12258 texels, while the right one needs at most 4 * 121 = 484.
constexpr int kGutterTexels = kMaxTextSurfaceWidth * kGutterRows;
// Scratch memory shared by all uploads. UploadSurface refills the part it needs each time, as the
// clear colour comes from the surface at hand.
uint32_t gGutterTexels[kGutterTexels];

struct FontFile
{
    const char* mName;
    // The index callers use, which differs from the position in the table: the file opened first
    // is font 1.
    int32_t mFont;
};

// Opening order: dnk, HirukoBlackAlternate, ERASBD.
constexpr FontFile kFontFiles[kFontCount] = {
    {"Fonts/dnk.ttf", 1}, {"Fonts/HirukoBlackAlternate.ttf", 0}, {"Fonts/ERASBD.ttf", 2}};

// Doubles from 32 until the size fits, so a side is a power of two and at least 32: 20 gives 32,
// 33 gives 64 and 100 gives 128. The largest accepted surface, 2043 by 121, gives 2048 by 128,
// which still leaves room for the full gutter.
int32_t TextureSide(int32_t size)
{
    int32_t side = 32;
    while (side < size)
    {
        side *= 2;
    }
    return side;
}

// Where every hash of the text cache and the measured widths starts.
constexpr uint32_t kHashStart = 2166136261u;

// FNV-1a over the bytes. The result can be passed in as the next call's start, which is how
// ComputeCacheKey chains several fields into one hash.
uint32_t HashBytes(uint32_t hash, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
    {
        hash = (hash ^ bytes[i]) * 16777619u;
    }
    return hash;
}

// Copies a NUL-terminated text into a 16-bit buffer of capacity units,
// always terminated; narrow text is widened as Latin-1.
template <typename Char>
void CopyTerminated(char16_t* destination, size_t capacity, const Char* source)
{
    if (destination == nullptr || capacity == 0)
    {
        return;
    }
    size_t i = 0;
    if (source != nullptr)
    {
        // Testing i + 1 keeps one unit back for the terminator: with a capacity of 4, "abcd"
        // becomes "abc".
        for (; i + 1 < capacity && source[i] != 0; ++i)
        {
            if constexpr (sizeof(Char) == 1)
            {
                // Going through unsigned char matters where char is signed: byte 0xE9 would
                // otherwise be sign-extended to 0xFFE9 instead of 0x00E9.
                destination[i] = static_cast<char16_t>(static_cast<unsigned char>(source[i]));
            }
            else
            {
                destination[i] = source[i];
            }
        }
    }
    destination[i] = 0;
}
} // namespace

void CopyWideText(char16_t* destination, size_t capacity, const char16_t* text)
{
    CopyTerminated(destination, capacity, text);
}

void WidenString(char16_t* destination, size_t capacity, const char* source)
{
    CopyTerminated(destination, capacity, source);
}

// Unlike the buffer version this one has no length limit; a null source gives an empty string.
std::u16string WidenString(const char* source)
{
    std::u16string wide;
    if (source != nullptr)
    {
        for (const char* c = source; *c != 0; ++c)
        {
            wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
        }
    }
    return wide;
}

TextManager::TextManager()
{
    // Every record starts zeroed (free floating texts, empty cache slots).
    if (TTF_Init() != 0)
    {
        LogString(0, std::string("TTF_Init: ") + SDL_GetError());
        std::exit(-1);
    }

    const std::string root = FileSystem::Instance()->GetAssetsPath();
    for (const int points : {100, 48})
    {
        for (const FontFile& file : kFontFiles)
        {
            const std::string path = root + file.mName;
            TTF_Font* font = TTF_OpenFont(path.c_str(), points);
            if (font == nullptr)
            {
                // Texts in this font then draw nothing.
                LogString(1, "Failed to open font " + path + ": " + TTF_GetError());
            }
            // Font 1 lands in slot 1 at 100 points and in slot 6 at 48. Slots 3, 4, 8 and 9 are
            // not filled and stay null. A font that failed to open is stored as null too, which
            // FontFor passes on to its callers.
            mFonts[file.mFont + (points == 100 ? 0 : kSmallFontSlotOffset)] = font;
        }
    }

    mQueueCount = 0;
    mRenderAtOnce = 1;
    // A texture object for every cache slot up front: a slot's picture
    // always comes from the spares and goes back to them, so no text the
    // game shows ever allocates one in a frame.
    for (; mSpareCount < kStartSpareTextures; ++mSpareCount)
    {
        mSpareTextures[mSpareCount] = new Texture();
    }

    // The glyphs load only if the resource manager already exists when this object is constructed;
    // otherwise the button textures stay null.
    if (gResourceManager != nullptr)
    {
        for (int i = 0; i < kButtonGlyphCount; ++i)
        {
            mButtonTextures[i] = gResourceManager->LoadTexture(kButtonGlyphNames[i], false, 1);
        }
    }
}

TTF_Font* TextManager::GetFont(int32_t slot) const
{
    return slot >= 0 && slot < kFontSlots ? mFonts[slot] : nullptr;
}

TTF_Font* TextManager::FontFor(int32_t font, bool large) const
{
    // Indices outside 0..2 have no font: such texts draw nothing.
    if (font < 0 || font >= kFontCount)
    {
        return nullptr;
    }
    return mFonts[font + (large ? 0 : kSmallFontSlotOffset)];
}

// Measures with the 100-point face even where RenderQueued would pick the 48-point one, because
// scales are expressed relative to the 100-point size. The scale is used as given: the 60 % factor
// is applied in DrawText only. Goes through the remembered widths, so repeated calls with the same
// text do not reach the font library.
float TextManager::MeasureText(const char16_t* text, float scale, int32_t ignored, int32_t font)
{
    char narrow[kTextCapacity];
    NarrowString(narrow, text);
    int width = 0;
    if (narrow[0] == 0 || !LargeFaceWidth(narrow, font, &width))
    {
        return 0.0f;
    }
    return static_cast<float>(width) * scale * Render::Instance()->GetScale();
}

float TextManager::MeasureWideText(float scale, int32_t ignored, int32_t ignored2)
{
    return 0.0f;
}

void TextManager::DrawText(float x, float y, const char16_t* text, float scale, int32_t r, int32_t g,
                           int32_t b, int32_t a, uint8_t style, uint8_t second, int32_t centring)
{
    // Texts in a level and on the level-end page appear at 60 %.
    if (gFrameSettings.mSmallTexts)
    {
        scale *= 0.6f;
    }
    // From here on the scale is in window pixels per pixel of the 100-point font. The position is
    // not scaled: callers pass x and y in window pixels already.
    const float effectiveScale = scale * Render::Instance()->GetScale();

    if (text == nullptr || text[0] == 0)
    {
        return;
    }
    if (centring != 0)
    {
        char narrow[kTextCapacity];
        NarrowString(narrow, text);
        int width = 0;
        if (LargeFaceWidth(narrow, gTextFont, &width))
        {
            // A text 200 pixels wide at an effective scale of 0.5 covers 100 pixels, so centring 1
            // moves x left by 50 and centring 2 by 100. If the width cannot be had, x stays where
            // it is.
            x -= static_cast<float>(width) * effectiveScale * 0.5f * static_cast<float>(centring);
        }
    }
    if (mQueueCount >= kTextQueueSize || mQueueCount < 0)
    {
        return;
    }

    TextEntry& entry = mQueue[mQueueCount];
    CopyWideText(entry.mText, kTextCapacity, text);
    entry.mScale = effectiveScale;
    entry.mX = x;
    entry.mY = y;
    // Clamping comes before the narrowing cast, since a value such as 280 would otherwise wrap to
    // 24. Floating texts do pass alphas above 255 at the peak of their pulse.
    entry.mR = static_cast<uint8_t>(ClampInt(r, 0, 255));
    entry.mG = static_cast<uint8_t>(ClampInt(g, 0, 255));
    entry.mB = static_cast<uint8_t>(ClampInt(b, 0, 255));
    entry.mA = static_cast<uint8_t>(ClampInt(a, 0, 255));
    entry.mStyle = style;
    entry.mLargeFont = second;
    entry.mFont = gTextFont;
    // Font and shadow offset are captured at queue time, so changing the globals later does not
    // affect texts still waiting in the queue.
    entry.mShadowOffset = gTextShadowOffset;
    ++mQueueCount;

    if (mRenderAtOnce > 0)
    {
        RenderQueued(1);
    }
}

// Searches the remembered widths by hash, then confirms font and text, because two strings can
// share a hash. Unfilled records carry font -1 and so cannot match a loaded font, whose index is 0
// to 2. Failures are not remembered: the next call asks the font library again.
bool TextManager::LargeFaceWidth(const char* narrow, int32_t font, int* width)
{
    const size_t length = std::strlen(narrow);
    const uint32_t key = HashBytes(kHashStart, narrow, length);
    for (const MeasuredWidth& known : mMeasured)
    {
        if (known.mKey == key && known.mFont == font && std::strcmp(known.mText, narrow) == 0)
        {
            *width = known.mWidth;
            return true;
        }
    }
    TTF_Font* face = FontFor(font, true);
    if (face == nullptr || TTF_SizeText(face, narrow, width, nullptr) != 0)
    {
        return false;
    }
    // The records form a ring: once all 128 are filled, the one written longest ago is
    // overwritten, however recently it was looked up.
    MeasuredWidth& slot = mMeasured[mNextMeasured];
    mNextMeasured = (mNextMeasured + 1) % kMeasuredWidths;
    slot.mKey = key;
    slot.mFont = font;
    slot.mWidth = *width;
    // The extra byte is the terminator that the strcmp above relies on. Both callers pass a buffer
    // of kTextCapacity bytes, the size of mText.
    std::memcpy(slot.mText, narrow, length + 1);
    return true;
}

// Hashes the text up to its terminator, the font index and the choice of face. Colour, scale and
// position stay out because the picture is white and they are applied at draw time. mLargeFont has
// to be final before the call, which is why RenderQueued sets it first.
uint32_t TextManager::ComputeCacheKey(const TextEntry& entry)
{
    uint32_t hash = kHashStart;
    size_t length = 0;
    while (length < kTextCapacity && entry.mText[length] != 0)
    {
        ++length;
    }
    hash = HashBytes(hash, entry.mText, length * sizeof(char16_t));
    hash = HashBytes(hash, &entry.mFont, sizeof(entry.mFont));
    hash = HashBytes(hash, &entry.mLargeFont, sizeof(entry.mLargeFont));
    return hash;
}

// The key is a quick rejection and the remaining fields decide. Text is compared only up to the
// terminator, as leftovers of a longer string may follow it in a reused queue entry.
bool TextManager::SameRendering(const TextEntry& a, const TextEntry& b)
{
    if (a.mKey != b.mKey || a.mFont != b.mFont || a.mLargeFont != b.mLargeFont)
    {
        return false;
    }
    for (int i = 0; i < kTextCapacity; ++i)
    {
        if (a.mText[i] != b.mText[i])
        {
            return false;
        }
        if (a.mText[i] == 0)
        {
            return true;
        }
    }
    return true;
}

// Both records are tried because BeginFrame empties the current one: a text's first draw in a
// frame matches through mPrevious, a repeat in the same frame through mCurrent. Slots without a
// texture are skipped, so a failed rendering is not taken for a cached one.
int32_t TextManager::FindCachedSlot(const TextEntry& entry) const
{
    // The highest matching slot wins.
    for (int32_t i = kTextCacheSlots - 1; i >= 0; --i)
    {
        const TextCacheSlot& slot = mCache[i];
        if (slot.mTexture != nullptr &&
            (SameRendering(entry, slot.mCurrent) || SameRendering(entry, slot.mPrevious)))
        {
            return i;
        }
    }
    return -1;
}

// A slot counts as free only if neither record is in use. The previous record protects pictures of
// the last frame that may still be asked for later in this one.
int32_t TextManager::FindFreeSlot() const
{
    for (int32_t i = 0; i < kTextCacheSlots; ++i)
    {
        if (mCache[i].mCurrent.mInUse == 0 && mCache[i].mPrevious.mInUse == 0)
        {
            return i;
        }
    }
    return -1;
}

// Empties the slot and hands its texture object back for MakeSlotTexture to reuse. mPrevious is
// left as it is: RenderQueued clears it itself, and after EndFrame the next BeginFrame overwrites
// it.
void TextManager::ReleaseSlotTexture(int32_t index)
{
    TextCacheSlot& slot = mCache[index];
    Texture* texture = slot.mTexture;
    if (texture == nullptr)
    {
        return;
    }
    texture->Release();
    // The lockable texture carries a pixel buffer that Release leaves behind.
    if (texture->mPixelBuffer != 0)
    {
        GLuint buffer = texture->mPixelBuffer;
        glDeleteBuffers(1, &buffer);
        texture->mPixelBuffer = 0;
    }
    // The bound keeps the push inside mSpareTextures; an object beyond its 128 places is deleted
    // instead.
    if (mSpareCount < kTextCacheSlots)
    {
        // Nothing may draw with the object until it holds a picture again.
        gGX.ForgetTexture(texture);
        mSpareTextures[mSpareCount++] = texture;
    }
    else
    {
        delete texture;
    }
    slot.mTexture = nullptr;
    slot.mCurrent = TextEntry{};
}

Texture* TextManager::MakeSlotTexture(int32_t width, int32_t height)
{
    if (mSpareCount <= 0)
    {
        return gGX.CreateTexture(width, height, 1, 0, kFormatA8R8G8B8, 0);
    }
    Texture* texture = mSpareTextures[--mSpareCount];
    mSpareTextures[mSpareCount] = nullptr;
    texture->Create(width, height, 1, 0, kFormatA8R8G8B8, 0);
    return texture;
}

// Gives the slot its texture and writes the sizes into slot.mCurrent, so that record must already
// hold the new entry when this is called. DrawEntry relies on these sizes for the quad and its
// texture coordinates.
void TextManager::UploadSurface(TextCacheSlot& slot, void* surfacePointer)
{
    auto* surface = static_cast<SDL_Surface*>(surfacePointer);
    TextEntry& record = slot.mCurrent;
    const int32_t width = surface->w;
    const int32_t height = surface->h;
    // Besides the size limits, the upload needs 4-byte pixels and a pitch that is a whole number
    // of pixels, because GL_UNPACK_ROW_LENGTH counts pixels: a pitch of 416 bytes becomes 104.
    const bool fits = width >= 1 && width <= kMaxTextSurfaceWidth && height >= 1 &&
                      height <= kMaxTextSurfaceHeight && surface->format->BytesPerPixel == 4 &&
                      surface->pitch >= width * 4 && surface->pitch % 4 == 0;

    if (!fits)
    {
        // Too large to upload: a small empty texture keeps the slot cached,
        // so the text is not rendered again every frame, and the zero size
        // draws nothing.
        slot.mTexture = MakeSlotTexture(32, 32);
        record.mSurfaceWidth = 0;
        record.mSurfaceHeight = 0;
        record.mTextureWidth = 32;
        record.mTextureHeight = 32;
        return;
    }

    const int32_t textureWidth = TextureSide(width);
    const int32_t textureHeight = TextureSide(height);
    Texture* texture = MakeSlotTexture(textureWidth, textureHeight);
    slot.mTexture = texture;
    record.mSurfaceWidth = width;
    record.mSurfaceHeight = height;
    record.mTextureWidth = textureWidth;
    record.mTextureHeight = textureHeight;
    if (texture->mName == 0)
    {
        return;
    }

    if (SDL_MUSTLOCK(surface))
    {
        SDL_LockSurface(surface);
    }
    // With an unpack buffer bound, OpenGL would read the pixel pointers below as offsets into that
    // buffer.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, texture->mName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The font library pads its rows: upload with the surface's own pitch.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, surface->pitch / 4);
    // The glyphs are rendered in white, so red and blue hold the same value and their order in the
    // surface makes no difference here.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, surface->pixels);
    // Back to 0 because the gutter texels are tightly packed; the surface's row length would make
    // the next uploads skip through the array.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);

    // The gutter takes the text's colour at alpha 0 (the colour of the
    // surface's clear corner) so that filtered edges do not darken.
    const uint32_t clear = *static_cast<const uint32_t*>(surface->pixels) & 0x00FFFFFFu;
    // A gutter takes only the space the texture has left: a width of 100 in a 128 texture gets 4
    // columns, 126 gets 2 and 128 gets none.
    const int32_t columns = textureWidth - width < kGutterColumns ? textureWidth - width : kGutterColumns;
    const int32_t rows = textureHeight - height < kGutterRows ? textureHeight - height : kGutterRows;
    // One fill serves both strips, so it covers the larger. A 100 by 50 text in a 128 by 64
    // texture needs 4 * 50 = 200 texels on the right and 100 * 6 = 600 below, hence 600.
    const int32_t needed = columns * height > width * rows ? columns * height : width * rows;
    for (int32_t i = 0; i < needed && i < kGutterTexels; ++i)
    {
        gGutterTexels[i] = clear;
    }
    if (columns > 0)
    {
        glTexSubImage2D(GL_TEXTURE_2D, 0, width, 0, columns, height, GL_RGBA, GL_UNSIGNED_BYTE,
                        gGutterTexels);
    }
    if (rows > 0)
    {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, height, width, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                        gGutterTexels);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    if (SDL_MUSTLOCK(surface))
    {
        SDL_UnlockSurface(surface);
    }
}

// Position, colour and shadow come from the queued entry, the sizes from the slot's record. A zero
// surface size, as UploadSurface records for an oversized text, ends the call before any state is
// touched.
void TextManager::DrawEntry(const TextEntry& entry, const TextCacheSlot& slot, float drawScale)
{
    const TextEntry& record = slot.mCurrent;
    Texture* texture = slot.mTexture;
    if (gShaderPipe == nullptr || texture == nullptr || record.mSurfaceWidth <= 0 ||
        record.mSurfaceHeight <= 0 || record.mTextureWidth <= 0 || record.mTextureHeight <= 0)
    {
        return;
    }

    gGX.SetSamplerState(0, kSamplerAddressU, kSamplerClamp);
    gGX.SetSamplerState(0, kSamplerAddressV, kSamplerClamp);

    const float x = entry.mX;
    const float y = entry.mY;
    const float w = static_cast<float>(record.mSurfaceWidth) * drawScale;
    const float h = static_cast<float>(record.mSurfaceHeight) * drawScale;
    // Only the part of the texture holding the text is mapped: 100 pixels in a 128 texture give u
    // = 0.78125.
    const float u = static_cast<float>(record.mSurfaceWidth) / static_cast<float>(record.mTextureWidth);
    const float v = static_cast<float>(record.mSurfaceHeight) / static_cast<float>(record.mTextureHeight);
    const float alpha = static_cast<float>(entry.mA) / 255.0f;
    // Only x is tested: with an x offset of 0, neither the shadow nor the highlight is drawn,
    // whatever y is.
    const bool shadow = entry.mShadowOffset.x != 0.0f;
    // The picture is white: the text's colour is laid on here, its alpha
    // both in the picture's place and as the draw's own fade.
    const float r = static_cast<float>(entry.mR) / 255.0f;
    const float g = static_cast<float>(entry.mG) / 255.0f;
    const float b = static_cast<float>(entry.mB) / 255.0f;
    // Applying alpha twice makes the fade steeper: an alpha of 0.5 gives 0.25 here.
    const float inked = alpha * alpha;

    if (shadow)
    {
        const Vector4 colour = VectorSet(r * gTextShadowColor.x, g * gTextShadowColor.y, b * gTextShadowColor.z,
                                         inked * 0.5f);
        // Drawn before the main quad so that the text covers its shadow.
        gShaderPipe->DrawScreenRect(x + entry.mShadowOffset.x, y + entry.mShadowOffset.y, w, h,
                                    texture, colour, 0.0f, 0.0f, u, v, kPixelScreen, kVertexScreen,
                                    0.0f);
    }

    BindTexture(1, gShaderPipe->mEmptyTexture);
    gGX.SetPixelShaderConstant(kTexInfoRegister, VectorSet(1.0f / static_cast<float>(record.mTextureWidth),
                                                           1.0f / static_cast<float>(record.mTextureHeight), 0.0f, 0.0f));
    // The shaped quads leave blending to their caller.
    gGX.SetRenderState(kRenderStateAlphaBlend, 1);
    gGX.SetRenderState(kRenderStateSourceBlend, 5);
    gGX.SetRenderState(kRenderStateDestBlend, 6);

    // The corners run clockwise from the top left, and w carries each corner's alpha; the
    // highlight below uses that for its gradient.
    const Vector4 c0 = VectorSet(x, y, 0.0f, alpha);
    const Vector4 c1 = VectorSet(x + w, y, 0.0f, alpha);
    Vector4 c2 = VectorSet(x + w, y + h, 0.0f, alpha);
    Vector4 c3 = VectorSet(x, y + h, 0.0f, alpha);
    const Vector4 colour =
        VectorSet(0.9f * r * gTextTint.x, 0.9f * g * gTextTint.y, 0.9f * b * gTextTint.z, 0.9f * inked);
    DrawScreenQuad(c0, c1, c2, c3, colour, texture, 0.0f, 0.0f, u, v, kPixelColor,
                   kVertexScreenColor, 0.0f, 0.0f);

    if (shadow)
    {
        // A highlight that fades out toward the bottom of the text.
        c2.w = 0.0f;
        c3.w = 0.0f;
        const Vector4 bright =
            VectorSet(1.6f * r * gTextTint.x, 1.6f * g * gTextTint.y, 1.6f * b * gTextTint.z, 1.6f * inked);
        DrawScreenQuad(c0, c1, c2, c3, bright, texture, 0.0f, 0.0f, u, v, kPixelColor,
                       kVertexScreenColor, 0.0f, 0.0f);
    }
}

// Runs each entry through face choice, cache lookup, optional rendering and drawing. Entries
// without a font or text are skipped, and as the queue is emptied at the end they are dropped, not
// retried.
void TextManager::RenderQueued(int32_t ignored)
{
    const int32_t count = mQueueCount < kTextQueueSize ? mQueueCount : kTextQueueSize;
    for (int32_t i = 0; i < count; ++i)
    {
        TextEntry& entry = mQueue[i];
        char narrow[kTextCapacity];
        NarrowString(narrow, entry.mText);

        float drawScale = entry.mScale;
        const bool large = entry.mScale >= 1.0f;
        // Replaces the value DrawText stored: the effective scale alone picks the face.
        entry.mLargeFont = large ? 1 : 0;
        if (!large)
        {
            // At a scale of 0.5 the 48-point picture is drawn at about 1.04, close to its own
            // size, instead of shrinking the 100-point one by half.
            drawScale = entry.mScale * kSmallFontScale;
        }
        TTF_Font* font = FontFor(entry.mFont, large);
        if (font == nullptr || narrow[0] == 0)
        {
            continue;
        }
        TTF_SetFontOutline(font, 0);
        entry.mKey = ComputeCacheKey(entry);

        int32_t index = FindCachedSlot(entry);
        const bool fresh = index < 0;
        if (fresh)
        {
            index = FindFreeSlot();
            if (index < 0)
            {
                // With all slots held, slot 0 is taken from its text, which has to be rendered
                // again when it is next drawn.
                index = 0;
            }
            // Releasing first puts the old texture object among the spares, where UploadSurface
            // can pick it up for the new picture.
            ReleaseSlotTexture(index);
            // The slot's last-frame record no longer describes its texture:
            // left in place, that text would be drawn with the new picture.
            mCache[index].mPrevious = TextEntry{};
        }

        TextCacheSlot& slot = mCache[index];
        // A cached texture keeps the sizes recorded with it (the start of a
        // frame leaves them in the current record).
        const TextEntry kept = slot.mCurrent;
        // Queue entries have no sizes filled in, so this copy sets them to 0. Without restoring
        // the kept ones, DrawEntry would draw nothing for a cached text.
        slot.mCurrent = entry;
        if (!fresh)
        {
            slot.mCurrent.mSurfaceWidth = kept.mSurfaceWidth;
            slot.mCurrent.mSurfaceHeight = kept.mSurfaceHeight;
            slot.mCurrent.mTextureWidth = kept.mTextureWidth;
            slot.mCurrent.mTextureHeight = kept.mTextureHeight;
        }
        // mInUse stops FindFreeSlot from giving this slot to a later text of the frame; mDrawn
        // makes EndFrame keep the picture.
        slot.mCurrent.mInUse = 1;
        slot.mDrawn = 1;

        SDL_Surface* surface = nullptr;
        if (fresh)
        {
            // The picture is the text in white; its colour is laid on when
            // it is drawn, so a text that pulses or fades keeps its picture.
            const SDL_Color white = {255, 255, 255, 255};
            surface = TTF_RenderText_Blended(font, narrow, white);
            if (surface == nullptr)
            {
                LogString(1, std::string("SDL_ttf Error: ") + TTF_GetError());
                // The slot has no texture now, so EndFrame leaves it marked unused and the text is
                // tried again the next time it is queued.
                continue;
            }
            UploadSurface(slot, surface);
        }

        DrawEntry(entry, slot, drawScale);

        if (surface != nullptr)
        {
            SDL_FreeSurface(surface);
        }
    }
    mQueueCount = 0;
}

// Moves each slot's record into mPrevious, where lookups still find it, and empties the current
// one. The copy has to come before the clearing. The sizes stay in mCurrent on purpose, since
// RenderQueued reads them back from there for a cached text.
void TextManager::BeginFrame()
{
    for (TextCacheSlot& slot : mCache)
    {
        slot.mDrawn = 0;
        slot.mPrevious = slot.mCurrent;
        slot.mCurrent.mKey = 0;
        slot.mCurrent.mInUse = 0;
        slot.mCurrent.mText[0] = 0;
    }
}

// Marks as in use just the slots that hold a texture and were drawn. A text last drawn in frame 1
// keeps its slot through frame 2, loses its texture at the end of frame 2, and the slot is free
// once frame 3 begins.
void TextManager::EndFrame()
{
    for (TextCacheSlot& slot : mCache)
    {
        slot.mCurrent.mInUse = 0;
    }
    for (int32_t i = 0; i < kTextCacheSlots; ++i)
    {
        TextCacheSlot& slot = mCache[i];
        if (slot.mTexture == nullptr)
        {
            continue;
        }
        if (slot.mDrawn == 0)
        {
            ReleaseSlotTexture(i);
        }
        else
        {
            slot.mCurrent.mInUse = 1;
        }
    }
}

// A record is free when its alpha is not above 0, so writing the colour is what brings it to life;
// a start alpha of 0 leaves it free.
void TextManager::AddFloatingText(const char16_t* text, const Vector4& position, const Vector4& velocity,
                                  const Vector4& colour, float scale)
{
    for (FloatingText& record : mFloatingTexts)
    {
        if (record.mColor.w > 0.0f)
        {
            continue;
        }
        CopyWideText(record.mText, kTextCapacity, text);
        record.mBaseScale = scale;
        record.mScale = scale;
        record.mAge = 0.0f;
        record.mPosition = position;
        record.mVelocity = velocity;
        record.mColor = colour;
        record.mStartColor = colour;
        return;
    }
}

void TextManager::UpdateFloatingTexts(float dt)
{
    for (FloatingText& record : mFloatingTexts)
    {
        if (record.mColor.w <= 0.0f)
        {
            continue;
        }
        record.mAge += dt;
        // The damping is applied once per call, independent of dt, and before the move below, so
        // the first step already uses the reduced speed.
        record.mVelocity.y *= 0.98f;
        // The alpha pulses and, once the sine takes it to 0, ends the text.
        record.mColor.w = static_cast<float>(0.6 * std::sin(4.0 * record.mAge + 0.5) +
                                             0.5 * static_cast<double>(record.mStartColor.w));
        // With a start alpha of 1, the alpha begins near 0.79, peaks at 1.1 and reaches 0 after
        // about 0.91 seconds. The start alpha has to stay below 1.2 for the sine to bring it down
        // to 0.
        record.mPosition = record.mPosition + record.mVelocity * dt;
        // The swing of 0.18 is added, not multiplied, so it shows more strongly on small base
        // scales.
        record.mScale = static_cast<float>(record.mBaseScale + 0.18 * std::sin(3.0 * record.mAge + 0.05));
    }
}

void TextManager::DrawFloatingTexts()
{
    const Camera* camera = gFrameSettings.mViewCamera;
    if (camera == nullptr)
    {
        return;
    }
    for (const FloatingText& record : mFloatingTexts)
    {
        if (record.mColor.w <= 0.0f)
        {
            continue;
        }
        const Vector4 screen = camera->WorldToScreen(record.mPosition);
        // Written as a negated comparison so that a NaN is skipped as well.
        if (!(screen.w > 0.0f))
        {
            continue; // behind the camera: no place on the screen
        }
        DrawText(screen.x, screen.y, record.mText, record.mScale,
                 static_cast<int32_t>(record.mColor.x * 255.0f), static_cast<int32_t>(record.mColor.y * 255.0f),
                 static_cast<int32_t>(record.mColor.z * 255.0f), static_cast<int32_t>(record.mColor.w * 255.0f),
                 0, 1, 1);
    }
}

// Clearing the alpha is enough, as adding, updating, drawing and counting all test it first.
void TextManager::ClearFloatingTexts()
{
    for (FloatingText& record : mFloatingTexts)
    {
        record.mColor.w = 0.0f;
    }
}

int32_t TextManager::LiveFloatingTexts() const
{
    int32_t live = 0;
    for (const FloatingText& record : mFloatingTexts)
    {
        if (record.mColor.w > 0.0f)
        {
            ++live;
        }
    }
    return live;
}
