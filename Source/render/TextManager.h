#pragma once

#include "core/math/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <string>

class Texture;
struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

// A text holds at most 255 wide characters and its terminator.
constexpr int kTextCapacity = 256;
constexpr int kTextQueueSize = 128;
constexpr int kTextCacheSlots = 128;
constexpr int kStartSpareTextures = kTextCacheSlots;
constexpr int kFloatingTextCount = 100;
constexpr int kFontSlots = 10;
// Fonts 0..2 sit in slots 0..2 at 100 points and in slots 5..7 at 48 points.
constexpr int kFontCount = 3;
constexpr int kSmallFontSlotOffset = 5;
constexpr int kButtonGlyphCount = 10;
// Rendered texts larger than this are not uploaded (the layout never needs more).
constexpr int kMaxTextSurfaceWidth = 2043;
constexpr int kMaxTextSurfaceHeight = 121;

// The font index recorded with each queued text (starts at 1).
extern int32_t gTextFont;
// Multiplies every text quad.
extern const Vector4 gTextTint;
// The colour of the drop shadow drawn when gTextShadowOffset.x is not 0.
extern const Vector4 gTextShadowColor;

// One queued text; the same record describes a cache slot's text.
struct TextEntry
{
    char16_t mText[kTextCapacity];
    float mScale; // window pixels per pixel of the 100-point font
    float mX;     // top-left corner in window pixels, after centring
    float mY;
    uint8_t mR;
    uint8_t mG;
    uint8_t mB;
    uint8_t mA;
    uint8_t mStyle;     // kept, never read
    uint8_t mLargeFont; // 1 when the 100-point font renders it, 0 for 48 points
    int32_t mFont;
    Vector4 mShadowOffset;
    int32_t mSurfaceWidth;
    int32_t mSurfaceHeight;
    int32_t mTextureWidth;
    int32_t mTextureHeight;
    // Hash of text, colour and font; a match is confirmed on the exact fields.
    uint32_t mKey;
    int32_t mInUse;
};

struct TextCacheSlot
{
    Texture* mTexture;
    int32_t mDrawn; // drawn in this frame
    TextEntry mCurrent;
    TextEntry mPrevious; // last frame's record: keeps its slot from new texts
};

// A text that rises from a point in the world, pulses and fades.
struct FloatingText
{
    char16_t mText[kTextCapacity];
    float mBaseScale;
    float mScale;
    float mAge; // seconds
    Vector4 mPosition;
    Vector4 mVelocity;
    Vector4 mStartColor;
    Vector4 mColor; // live while its alpha is above 0
};

// Draws every on-screen text with SDL2_ttf. Each distinct text is rendered
// once into a texture that is kept for as long as the text is drawn in
// consecutive frames; texts are queued and drawn as screen quads either at
// once or when RenderQueued runs. Also owns the controller-button glyph
// textures and the floating texts.
class TextManager
{
public:
    // Starts SDL2_ttf (the process ends with status -1 when it cannot), opens
    // the fonts and loads the button glyphs.
    TextManager();

    // Queues a text at (x, y) in window pixels; centring 1 centres it on x, 2
    // right-aligns it. Colour parts are clamped to 0..255. Texts longer than
    // 255 characters are cut; an empty text or a full queue queues nothing.
    void DrawText(float x, float y, const char16_t* text, float scale, int32_t r, int32_t g,
                  int32_t b, int32_t a, uint8_t style, uint8_t second, int32_t centring);
    // Renders (or finds in the cache) and draws every queued text in queue
    // order, then empties the queue.
    void RenderQueued(int32_t ignored);

    void BeginFrame();
    // Releases the textures of cache slots that were not drawn in this frame.
    void EndFrame();

    // Width in window pixels of the text in the 100-point font of that
    // index, times scale and the render scale; 0 when the font is missing.
    float MeasureText(const char16_t* text, float scale, int32_t ignored, int32_t font);
    // Always 0: the result banner relies on it.
    float MeasureWideText(float scale, int32_t ignored, int32_t ignored2);

    // Starts one floating text in the lowest free record; nothing when all
    // are live.
    void AddFloatingText(const char16_t* text, const Vector4& position, const Vector4& velocity,
                         const Vector4& colour, float scale);
    void UpdateFloatingTexts(float dt);
    // Queues every live floating text at its place on the first player's screen.
    void DrawFloatingTexts();
    void ClearFloatingTexts();
    int32_t LiveFloatingTexts() const;

    // The font of a slot (0..9), or null.
    TTF_Font* GetFont(int32_t slot) const;

    static uint32_t ComputeCacheKey(const TextEntry& entry);
    // True when the two records render to the same picture.
    static bool SameRendering(const TextEntry& a, const TextEntry& b);

    Texture* mButtonTextures[kButtonGlyphCount] = {};
    FloatingText mFloatingTexts[kFloatingTextCount] = {};
    TTF_Font* mFonts[kFontSlots] = {};
    TextEntry mQueue[kTextQueueSize] = {};
    int32_t mQueueCount = 0;
    // While above 0, texts are drawn as they are queued.
    int32_t mRenderAtOnce = 1;
    TextCacheSlot mCache[kTextCacheSlots] = {};
    // Texture objects of released pictures, kept (without their GL picture)
    // for the next text to be rendered: a text whose colour changes every
    // frame is rendered anew every frame without allocating.
    Texture* mSpareTextures[kTextCacheSlots] = {};
    int32_t mSpareCount = 0;

    // The widths of measured and centred texts, measured once: a page that
    // lays out or centres its texts in every frame asks the font library
    // (which allocates) only the first time. As many as the queue holds.
    struct MeasuredWidth
    {
        uint32_t mKey = 0;
        int32_t mFont = -1;
        int32_t mWidth = 0;
        char mText[kTextCapacity] = {};
    };
    static constexpr int32_t kMeasuredWidths = kTextQueueSize;
    MeasuredWidth mMeasured[kMeasuredWidths] = {};
    int32_t mNextMeasured = 0;

private:
    // The width of a text in the large face of a font, from the measured
    // widths where it is one of them; false when the font cannot tell.
    bool LargeFaceWidth(const char* narrow, int32_t font, int* width);
    // A texture object made into a lockable picture of the size: a spare
    // one when there is one, else a new one.
    Texture* MakeSlotTexture(int32_t width, int32_t height);
    TTF_Font* FontFor(int32_t font, bool large) const;
    int32_t FindCachedSlot(const TextEntry& entry) const;
    int32_t FindFreeSlot() const;
    void ReleaseSlotTexture(int32_t slot);
    void UploadSurface(TextCacheSlot& slot, void* surface);
    void DrawEntry(const TextEntry& entry, const TextCacheSlot& slot, float drawScale);
};

extern TextManager* gTextManager;

// The button glyph pictures, in the order of TextManager::mButtonTextures.
extern const char* const kButtonGlyphNames[kButtonGlyphCount];

// Copies at most capacity - 1 characters of a wide text and a terminator;
// a null text gives an empty one.
void CopyWideText(char16_t* destination, size_t capacity, const char16_t* text);

// Widens narrow text one byte at a time (each byte read unsigned becomes one
// code unit 0..255); at most N - 1 characters are written.
void WidenString(char16_t* destination, size_t capacity, const char* source);

template <size_t N>
void WidenString(char16_t (&destination)[N], const char* source)
{
    WidenString(destination, N, source);
}

std::u16string WidenString(const char* source);
