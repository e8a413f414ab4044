// Texts rendered through the font library into cached textures and drawn as
// screen quads, checked by reading the window and the textures back; the
// queue, the cache's frame bookkeeping, measuring and the floating texts.

#include "GLTestEnv.h"

#include "core/files/FileSystem.h"
#include "core/files/Log.h"
#include "core/tables/Globals.h"
#include "frontend/FrameSettingsFill.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/ResourceManager.h"
#include "render/TextManager.h"
#include "render/Texture.h"

#include "support/AllocationCount.h"
#include "support/TestEnv.h"

#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Starts inside out, with minimums above any window coordinate and maximums below, so the first
// lit pixel sets all four bounds. A maxX still at -1 therefore means that no pixel was lit.
struct Box
{
    int minX = 9999;
    int minY = 9999;
    int maxX = -1;
    int maxY = -1;
    int maxR = 0;
    int maxG = 0;
    int maxB = 0;
    bool Empty() const { return maxX < 0; }
};

// Bounds (y from the top) and brightest channels of the pixels brighter than
// threshold in any channel.
Box LitPixels(int threshold = 24)
{
    // Holds the whole 1280 x 720 window at four bytes a pixel. Rows of 5120 bytes also fit
    // OpenGL's default four-byte pack alignment, so the index below needs no padding.
    std::vector<uint8_t> pixels(1280 * 720 * 4);
    glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    Box box;
    for (int row = 0; row < 720; ++row)
    {
        for (int x = 0; x < 1280; ++x)
        {
            const uint8_t* p = &pixels[(static_cast<size_t>(row) * 1280 + x) * 4];
            if (p[0] <= threshold && p[1] <= threshold && p[2] <= threshold)
            {
                continue;
            }
            // glReadPixels returns the bottom row first, while text positions count from the top:
            // row 0 becomes y 719 and row 719 becomes y 0.
            const int y = 719 - row;
            box.minX = std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
            box.maxR = std::max<int>(box.maxR, p[0]);
            box.maxG = std::max<int>(box.maxG, p[1]);
            box.maxB = std::max<int>(box.maxB, p[2]);
        }
    }
    return box;
}

// A slot counts as in use while it holds a texture; whatever text its mCurrent still carries does
// not matter.
int CachedTextures(const TextManager& manager)
{
    int count = 0;
    for (const TextCacheSlot& slot : manager.mCache)
    {
        count += slot.mTexture != nullptr ? 1 : 0;
    }
    return count;
}

// Compares characters alone, not font, size or colour, and returns the first match. A test that
// draws one text in two sizes must therefore let the older picture go before it looks here. The
// pointer leads into the manager's own cache, so it can still be read after the slot's texture is
// released.
const TextCacheSlot* SlotOf(const TextManager& manager, const std::u16string& text)
{
    for (const TextCacheSlot& slot : manager.mCache)
    {
        if (slot.mTexture != nullptr && text == slot.mCurrent.mText)
        {
            return &slot;
        }
    }
    return nullptr;
}

// Shows whether a text was rendered more than once, which SlotOf cannot tell because it stops at
// the first match.
int SlotsHolding(const TextManager& manager, const std::u16string& text)
{
    int count = 0;
    for (const TextCacheSlot& slot : manager.mCache)
    {
        count += slot.mTexture != nullptr && text == slot.mCurrent.mText ? 1 : 0;
    }
    return count;
}

// A texel that no rendering of a text leaves in a picture's first corner (the
// font library's clear corner has alpha 0). Written into a cached picture, it
// stays only as long as the text is not rendered again.
constexpr uint32_t kMark = 0x5A17C3E1u;

// Overwrites one texel at the corner and leaves the rest of the picture alone. The slot must hold
// a texture, as there is no null check here.
void MarkPicture(const TextCacheSlot& slot)
{
    glBindTexture(GL_TEXTURE_2D, slot.mTexture->mName);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &kMark);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// The null test comes first because an emptied slot has no texture name to read. The mark is
// written from a uint32_t and read back as one, so the machine's byte order cancels out.
bool Marked(const TextCacheSlot& slot)
{
    return slot.mTexture != nullptr &&
           ReadTexture(slot.mTexture->mName, slot.mCurrent.mTextureWidth, slot.mCurrent.mTextureHeight)[0] == kMark;
}
} // namespace

// Gives each test a fresh manager, both as gTextManager and as text, with a frame already open.
// Font choice and shadow offset are globals, so they are set before each test and put back after
// it.
class TextTest : public GLTest
{
protected:
    void SetUp() override
    {
        OpenGameWindow();
        LoadGameShaders();
        // A manager of this test's own: no cached text, queue or floating
        // text of an earlier test.
        gTextManager = new TextManager();
        gShaderPipe->SetDefaultStates();
        glDisable(GL_DEPTH_TEST);
        Clear();
        gTextFont = 1;
        // A zero offset draws no shadow, so the lit pixels are those of the text alone. The shadow
        // test sets its own offset.
        gTextShadowOffset = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        text = gTextManager;
        // With this switch on, DrawText would draw immediately and the tests could not look at the
        // queue.
        text->mRenderAtOnce = 0;
        text->BeginFrame();
    }

    void TearDown() override
    {
        gTextShadowOffset = gTextShadowDefault;
        gTextFont = 1;
        // Releasing cached textures needs a current OpenGL context, so the manager goes before the
        // base class tears down.
        DiscardTextManager();
        GLTest::TearDown();
    }

    // Gives back the manager's cached textures and fonts and deletes it; its
    // button glyphs belong to the resource cache.
    static void DiscardTextManager()
    {
        TextManager* manager = gTextManager;
        gTextManager = nullptr;
        // A frame in which nothing is drawn releases every cached texture.
        manager->BeginFrame();
        manager->EndFrame();
        // A set closes a font once even if two slots hold the same pointer. Empty slots collapse
        // into a single null entry, which the loop skips.
        std::set<TTF_Font*> fonts(std::begin(manager->mFonts), std::end(manager->mFonts));
        for (TTF_Font* font : fonts)
        {
            if (font != nullptr)
            {
                TTF_CloseFont(font);
            }
        }
        for (int32_t i = 0; i < manager->mSpareCount; ++i)
        {
            delete manager->mSpareTextures[i];
        }
        delete manager;
    }

    static void Clear()
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Unused pictures are released in EndFrame, so a picture drawn in the frame being closed
    // survives this call and goes at the next one unless it is drawn again. The queue is left as
    // it is: texts still waiting stay in it.
    void NextFrame()
    {
        text->EndFrame();
        text->BeginFrame();
    }

    TextManager* text = nullptr;
};

TEST_F(TextTest, StartsWithFontsGlyphsAndAnEmptyQueue)
{
    for (int slot = 0; slot < kFontSlots; ++slot)
    {
        // Slots 0 to 2 hold the large fonts and 5 to 7 the small ones; 3 and 4 stay empty, which
        // the test for missing fonts relies on.
        const bool holdsFont = slot <= 2 || (slot >= 5 && slot <= 7);
        EXPECT_EQ(text->GetFont(slot) != nullptr, holdsFont) << slot;
    }
    EXPECT_EQ(TTF_FontHeight(text->GetFont(1)), TTF_FontHeight(text->GetFont(0)));
    EXPECT_LE(TTF_FontHeight(text->GetFont(1)), kMaxTextSurfaceHeight);
    for (int i = 0; i < kButtonGlyphCount; ++i)
    {
        ASSERT_NE(text->mButtonTextures[i], nullptr) << kButtonGlyphNames[i];
        // A non-null pointer alone would not prove that the glyph was loaded, since the default
        // texture would pass that check too.
        EXPECT_NE(text->mButtonTextures[i], gResourceManager->GetDefaultTexture()) << kButtonGlyphNames[i];
        EXPECT_EQ(text->mButtonTextures[i]->mWidth, 64) << kButtonGlyphNames[i];
    }
    EXPECT_EQ(text->mQueueCount, 0);
    EXPECT_EQ(text->LiveFloatingTexts(), 0);
    EXPECT_EQ(text->MeasureWideText(2.0f, 1, 1), 0.0f);
}

TEST_F(TextTest, AQueuedTextAppearsAtItsPlaceInItsColourWhenTheQueueRuns)
{
    struct Case
    {
        int r, g, b;
    };
    // Red and blue must not trade places between the font's surface and the texture.
    const Case cases[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (const Case& c : cases)
    {
        Clear();
        text->DrawText(200.0f, 150.0f, u"HHH", 1.0f, c.r, c.g, c.b, 255, 0, 1, 0);
        EXPECT_TRUE(LitPixels().Empty()) << "nothing is drawn before the queue runs";
        text->RenderQueued(1);
        EXPECT_EQ(text->mQueueCount, 0);

        const Box box = LitPixels();
        ASSERT_FALSE(box.Empty());
        // MeasureText takes the font as its last argument, whereas DrawText follows gTextFont;
        // both are 1 here, so the two widths can be compared.
        const float width = text->MeasureText(u"HHH", 1.0f, 0, 1);
        EXPECT_GE(box.minX, 200);
        EXPECT_LE(box.maxX, 200 + static_cast<int>(width) + 1);
        // The lit pixels may be somewhat narrower than the measured width, because a glyph's
        // advance includes blank space at its sides.
        EXPECT_GT(box.maxX - box.minX, width * 0.8f) << "measuring agrees with the drawn width";
        EXPECT_GE(box.minY, 150);
        EXPECT_LE(box.maxY, 150 + TTF_FontHeight(text->GetFont(1)));
        // The quad is tinted 0.9 and faded 0.9: about 206 on black.
        for (const auto& [want, got] : {std::pair{c.r, box.maxR}, {c.g, box.maxG}, {c.b, box.maxB}})
        {
            if (want == 255)
            {
                // 255 x 0.9 x 0.9 is 206.55; the margin of 12 allows for rounding and filtering.
                EXPECT_NEAR(got, 206, 12);
            }
            else
            {
                // The same limit as LitPixels' default threshold: a channel that was not asked for
                // must stay as dark as an unlit pixel.
                EXPECT_LE(got, 24);
            }
        }
        NextFrame();
    }
}

TEST_F(TextTest, TheTextureHoldsTheFontsPixelsRowForRowWithLatin1Characters)
{
    // 0xE9 and 0xE0 reach the font library as single Latin-1 characters,
    // so the picture is the one of the same text in UTF-8.
    const char16_t wide[] = {u'D', 0xE9, u'j', 0xE0, u' ', u'v', u'u', u'!', 0};
    // The colour is deliberately not white. The comparison below is against a white rendering, so
    // it also shows that the picture itself is stored without the text's colour.
    text->DrawText(10.0f, 10.0f, wide, 1.0f, 40, 120, 220, 255, 0, 1, 0);
    text->RenderQueued(1);
    const TextCacheSlot* slot = SlotOf(*text, wide);
    ASSERT_NE(slot, nullptr);

    SDL_Surface* expected =
        TTF_RenderUTF8_Blended(text->GetFont(1), "D\xC3\xA9j\xC3\xA0 vu!", SDL_Color{255, 255, 255, 255});
    ASSERT_NE(expected, nullptr);
    // Padded rows make the comparison meaningful: an upload that took the pitch for width x 4
    // would shift each row a little further than the one before.
    ASSERT_NE(expected->pitch, expected->w * 4) << "the font library's rows are padded";
    ASSERT_EQ(slot->mCurrent.mSurfaceWidth, expected->w);
    ASSERT_EQ(slot->mCurrent.mSurfaceHeight, expected->h);
    const int textureWidth = slot->mCurrent.mTextureWidth;
    const int textureHeight = slot->mCurrent.mTextureHeight;
    EXPECT_EQ(textureWidth, slot->mTexture->mWidth);
    EXPECT_GE(textureWidth, expected->w);
    // Rules out a texture of twice the needed width or more, with 32 as the floor. For a text 200
    // wide, 256 passes as 128 < 200, but 512 fails as 256 is not below 200. For one 20 wide, 32
    // passes and 64 fails.
    EXPECT_LT(textureWidth / 2, std::max(expected->w, 32));
    // True for powers of two: 64 & 63 is 0, while 96 & 95 is 64.
    EXPECT_EQ(textureHeight & (textureHeight - 1), 0);

    const std::vector<uint32_t> texels = ReadTexture(slot->mTexture->mName, textureWidth, textureHeight);
    int mismatches = 0;
    for (int y = 0; y < expected->h; ++y)
    {
        // The pitch is in bytes, so the row is found through a byte pointer before it is read as
        // 32-bit pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(expected->pixels) +
                                                            y * expected->pitch);
        for (int x = 0; x < expected->w; ++x)
        {
            // Differences are counted and checked once after the loop, so a wrong upload gives one
            // failure instead of thousands.
            mismatches += texels[static_cast<size_t>(y) * textureWidth + x] != row[x] ? 1 : 0;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // The gutter right of and below the text is transparent.
    for (int y = 0; y < expected->h + 6 && y < textureHeight; ++y)
    {
        for (int x = expected->w; x < expected->w + 4 && x < textureWidth; ++x)
        {
            // Read as a little-endian 32-bit value, an RGBA texel has its alpha in the top byte.
            EXPECT_EQ(texels[static_cast<size_t>(y) * textureWidth + x] >> 24, 0u) << x << ", " << y;
        }
    }
    SDL_FreeSurface(expected);

    int utf8Width = 0;
    int twoCharacters = 0;
    TTF_SizeUTF8(text->GetFont(1), "\xC3\xA9", &utf8Width, nullptr);
    // TTF_SizeText reads Latin-1, so the two UTF-8 bytes are measured as two characters. That this
    // width differs from the single character's makes the MeasureText check tell the two readings
    // apart.
    TTF_SizeText(text->GetFont(1), "\xC3\xA9", &twoCharacters, nullptr);
    const char16_t e[] = {0xE9, 0};
    EXPECT_EQ(text->MeasureText(e, 1.0f, 0, 1), static_cast<float>(utf8Width));
    EXPECT_NE(utf8Width, twoCharacters);
}

TEST_F(TextTest, ATextKeepsItsTextureWhileDrawnEveryFrameAndLosesItAfterAFrameWithout)
{
    // The same text at two places and sizes in one frame: one picture.
    text->DrawText(100.0f, 100.0f, u"Score", 1.0f, 255, 255, 255, 255, 0, 1, 0);
    // Scales 1.0 and 1.5 both use the large font, which is why one picture can serve them. A scale
    // below 1.0 would need a second one from the small font.
    text->DrawText(100.0f, 300.0f, u"Score", 1.5f, 255, 255, 255, 255, 0, 1, 0);
    text->RenderQueued(1);
    EXPECT_EQ(SlotsHolding(*text, u"Score"), 1);
    const TextCacheSlot* slot = SlotOf(*text, u"Score");
    ASSERT_NE(slot, nullptr);
    const Texture* texture = slot->mTexture;
    // The OpenGL names are copied now because the slot's texture pointer is null by the time they
    // are checked for deletion.
    const uint32_t name = texture->mName;
    const uint32_t pixelBuffer = texture->mPixelBuffer;
    // Reused, the marked picture is the text's only one.
    MarkPicture(*slot);
    // The slot and texture pointers alone would not notice a text rendered again into the same
    // texture; the mark does, since new pixels would overwrite it.
    const auto expectReused = [&](const std::string& when) {
        EXPECT_EQ(SlotOf(*text, u"Score"), slot) << when;
        EXPECT_EQ(SlotsHolding(*text, u"Score"), 1) << when;
        EXPECT_TRUE(Marked(*slot)) << when;
        EXPECT_EQ(slot->mTexture, texture) << when;
    };
    text->DrawText(300.0f, 200.0f, u"Score", 1.25f, 255, 255, 255, 255, 0, 1, 0);
    text->RenderQueued(1);
    expectReused("later in the frame");

    for (int frame = 0; frame < 3; ++frame)
    {
        NextFrame();
        text->DrawText(100.0f, 100.0f, u"Score", 1.0f, 255, 255, 255, 255, 0, 1, 0);
        text->RenderQueued(1);
        expectReused("in frame " + std::to_string(frame));
    }

    // A frame without it: released at that frame's end.
    NextFrame();
    text->DrawText(100.0f, 100.0f, u"Other", 1.0f, 255, 255, 255, 255, 0, 1, 0);
    text->RenderQueued(1);
    // Score has not been drawn in this frame, but the frame is still open, so its slot keeps the
    // picture for a possible later draw.
    EXPECT_EQ(slot->mTexture, texture) << "kept until the end of the frame";
    NextFrame();
    EXPECT_EQ(slot->mTexture, nullptr);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_FALSE(glIsBuffer(pixelBuffer));
    EXPECT_EQ(SlotOf(*text, u"Score"), nullptr);

    // Drawn again, it is rendered anew.
    text->DrawText(100.0f, 100.0f, u"Score", 1.0f, 255, 255, 255, 255, 0, 1, 0);
    text->RenderQueued(1);
    const TextCacheSlot* again = SlotOf(*text, u"Score");
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(Marked(*again));
    // The first call closes the frame that drew Score, the second a frame that drew nothing, so
    // the cache is empty only after both.
    NextFrame();
    NextFrame();
    EXPECT_EQ(CachedTextures(*text), 0);
}

TEST_F(TextTest, AFullCacheHandsSlot0OnWithoutLeakingItsTexture)
{
    // Makes distinct three-character texts: 0 gives #Aa, 27 gives #Bb and 200 gives #Hs. The queue
    // takes at most 128 texts in one run, so numbers from 200 on cannot match one that filled the
    // cache.
    auto number = [](int i) { return u"#" + std::u16string(1, static_cast<char16_t>(u'A' + i / 26)) +
                                     std::u16string(1, static_cast<char16_t>(u'a' + i % 26)); };
    for (int i = 0; i < kTextCacheSlots; ++i)
    {
        text->DrawText(0.0f, 0.0f, number(i).c_str(), 0.5f, 255, 255, 255, 255, 0, 1, 0);
    }
    text->RenderQueued(1);
    ASSERT_EQ(CachedTextures(*text), kTextCacheSlots);

    // Last frame's texts hold every slot, so new texts take over slot 0.
    NextFrame();
    uint32_t replaced = text->mCache[0].mTexture->mName;
    for (int i = 0; i < 5; ++i)
    {
        text->DrawText(0.0f, 0.0f, number(200 + i).c_str(), 0.5f, 255, 255, 255, 255, 0, 1, 0);
        text->RenderQueued(1);
        // The name is taken afresh in each pass, so this checks that each takeover deletes the
        // picture it replaces, not just the first.
        EXPECT_FALSE(glIsTexture(replaced)) << i;
        ASSERT_NE(text->mCache[0].mTexture, nullptr);
        EXPECT_EQ(std::u16string(text->mCache[0].mCurrent.mText), number(200 + i));
        replaced = text->mCache[0].mTexture->mName;
        EXPECT_EQ(CachedTextures(*text), kTextCacheSlots);
    }
    // Slot 0's text of the last frame gets a picture of its own again, not
    // the one slot 0 holds now.
    MarkPicture(text->mCache[0]);
    text->DrawText(0.0f, 0.0f, number(0).c_str(), 0.5f, 255, 255, 255, 255, 0, 1, 0);
    text->RenderQueued(1);
    EXPECT_EQ(std::u16string(text->mCache[0].mCurrent.mText), number(0));
    EXPECT_FALSE(Marked(text->mCache[0]));
    EXPECT_FALSE(glIsTexture(replaced));
    NextFrame();
    // In the frame just closed, the draws all went through slot 0, so the other slots lose their
    // pictures and one remains.
    EXPECT_EQ(CachedTextures(*text), 1);
}

TEST_F(TextTest, DifferentTextsAndFontsNeverShareAPictureButColoursOfOneTextDo)
{
    // The same characters in another order, font or font size; the colour
    // is laid on when the picture is drawn.
    text->DrawText(0.0f, 0.0f, u"12", 1.0f, 255, 255, 255, 255, 0, 1, 0);
    text->DrawText(0.0f, 0.0f, u"21", 1.0f, 255, 255, 255, 255, 0, 1, 0);
    text->DrawText(0.0f, 0.0f, u"12", 1.0f, 255, 255, 254, 255, 0, 1, 0);
    text->DrawText(0.0f, 0.0f, u"12", 0.5f, 255, 255, 255, 255, 0, 1, 0);
    // A queued entry carries its own font index, so the change affects the next text and not the
    // four already waiting.
    gTextFont = 2;
    text->DrawText(0.0f, 0.0f, u"12", 1.0f, 255, 255, 255, 255, 0, 1, 0);
    text->RenderQueued(1);
    // Five texts give four pictures: large 12, 21, small 12 and 12 in font 2. The one with blue at
    // 254 shares the first.
    EXPECT_EQ(CachedTextures(*text), 4);
}

TEST_F(TextTest, SmallScalesUseTheSmallFontDrawnLarger)
{
    struct Case
    {
        float scale;
        int fontSlot;
        uint8_t large;
    };
    // 0.99 and 1.0 sit on either side of the switch. With gTextFont at 1, scales below 1.0 take
    // slot 6 and the others slot 1.
    const Case cases[] = {{0.5f, 6, 0}, {0.99f, 6, 0}, {1.0f, 1, 1}, {1.4f, 1, 1}};
    for (const Case& c : cases)
    {
        Clear();
        text->DrawText(100.0f, 100.0f, u"WM", c.scale, 255, 255, 255, 255, 0, 1, 0);
        text->RenderQueued(1);
        const TextCacheSlot* slot = SlotOf(*text, u"WM");
        ASSERT_NE(slot, nullptr) << c.scale;
        EXPECT_EQ(slot->mCurrent.mLargeFont, c.large) << c.scale;
        int w = 0;
        int h = 0;
        TTF_SizeText(text->GetFont(c.fontSlot), "WM", &w, &h);
        EXPECT_EQ(slot->mCurrent.mSurfaceWidth, w) << c.scale;

        // Either way the drawn width is about the 100-point width x scale.
        const float drawScale = c.large ? c.scale : c.scale * 2.0833333f;
        const Box box = LitPixels();
        EXPECT_NEAR(box.maxX - box.minX, w * drawScale, w * drawScale * 0.15f) << c.scale;
        EXPECT_NEAR(box.maxX - box.minX, text->MeasureText(u"WM", c.scale, 0, 1),
                    text->MeasureText(u"WM", c.scale, 0, 1) * 0.15f)
            << c.scale;
        // Two frames are needed to release this case's picture. After one it would still be
        // cached, and SlotOf could return it for the next scale, since the text is the same.
        NextFrame();
        NextFrame();
    }
}

TEST_F(TextTest, TheQueueTakesAtMost128ClampedTextsOf255Characters)
{
    // Empty texts queue nothing.
    text->DrawText(0.0f, 0.0f, u"", 1.0f, 255, 255, 255, 255, 0, 1, 0);
    text->DrawText(0.0f, 0.0f, nullptr, 1.0f, 255, 255, 255, 255, 0, 1, 0);
    EXPECT_EQ(text->mQueueCount, 0);

    text->DrawText(0.0f, 0.0f, u"c", 1.0f, 300, -5, 128, 1000, 7, 1, 0);
    const TextEntry& clamped = text->mQueue[0];
    EXPECT_EQ(clamped.mR, 255);
    EXPECT_EQ(clamped.mG, 0);
    EXPECT_EQ(clamped.mB, 128);
    EXPECT_EQ(clamped.mA, 255);
    EXPECT_EQ(clamped.mFont, 1);

    const std::u16string longText(300, u'x');
    text->DrawText(0.0f, 0.0f, longText.c_str(), 1.0f, 255, 255, 255, 255, 0, 1, 0);
    // The text is cut to 255 characters, not refused. MeasureText must cut at the same length, or
    // centring would shift a long text by a width that is not drawn.
    EXPECT_EQ(std::u16string(text->mQueue[1].mText), longText.substr(0, 255));
    EXPECT_EQ(text->MeasureText(longText.c_str(), 0.1f, 0, 1),
              text->MeasureText(longText.substr(0, 255).c_str(), 0.1f, 0, 1));

    // Two texts are already waiting, so the first 126 of these 138 fill the queue to 128 and the
    // last 12 are dropped.
    for (int i = 2; i < 140; ++i)
    {
        text->DrawText(0.0f, 0.0f, u"n", 1.0f, 255, 255, 255, 255, 0, 1, 0);
    }
    EXPECT_EQ(text->mQueueCount, kTextQueueSize);
    // The long text is too wide to upload: it draws nothing but does not
    // break the rest.
    text->RenderQueued(1);
    EXPECT_EQ(text->mQueueCount, 0);
    const Box box = LitPixels();
    EXPECT_FALSE(box.Empty());
    // The short texts all start at x 0 and are narrow, so light further right could only come from
    // the long one.
    EXPECT_LT(box.maxX, 200);
}

TEST_F(TextTest, CentringMovesTheTextByItsWidth)
{
    const float width = text->MeasureText(u"Middle", 1.0f, 0, 1);
    // A wide text keeps the three expected positions far apart, so a mixed-up mode cannot pass
    // within the 0.01 margin.
    ASSERT_GT(width, 100.0f);
    const float expected[] = {400.0f, 400.0f - width * 0.5f, 400.0f - width};
    for (int centring = 0; centring < 3; ++centring)
    {
        text->DrawText(400.0f, 50.0f, u"Middle", 1.0f, 255, 255, 255, 255, 0, 1, centring);
        // The shift is applied when the text is queued, so it can be read from the entry before
        // drawing. Mode 0 starts at x, 1 is centred on it and 2 ends there; each pass adds one
        // entry, so the mode is also the queue index.
        EXPECT_NEAR(text->mQueue[centring].mX, expected[centring], 0.01f) << centring;
    }
    text->RenderQueued(1);
}

TEST_F(TextTest, TheShadowAndHighlightNeedAnXOffset)
{
    text->DrawText(300.0f, 300.0f, u"Lit", 1.0f, 255, 255, 255, 255, 0, 1, 0);
    text->RenderQueued(1);
    // A threshold of 8 instead of 24 also takes in faint shadow pixels, and the plain text is
    // measured the same way so that the boxes compare.
    const Box plain = LitPixels(8);

    Clear();
    gTextShadowOffset = VectorSet(0.0f, 6.0f, 0.4f, 1.0f);
    text->DrawText(300.0f, 300.0f, u"Lit", 1.0f, 255, 255, 255, 255, 0, 1, 0);
    text->RenderQueued(1);
    const Box noShadow = LitPixels(8);
    EXPECT_EQ(noShadow.minX, plain.minX);
    EXPECT_EQ(noShadow.maxY, plain.maxY) << "a y offset alone draws no shadow";

    Clear();
    gTextShadowOffset = VectorSet(-4.0f, 6.0f, 0.4f, 1.0f);
    text->DrawText(300.0f, 300.0f, u"Lit", 1.0f, 255, 255, 255, 255, 0, 1, 0);
    text->RenderQueued(1);
    const Box shadowed = LitPixels(8);
    // The shadow reaches 4 pixels further left and, as y counts from the top, 6 further down than
    // the text itself.
    EXPECT_NEAR(shadowed.minX, plain.minX - 4, 1);
    EXPECT_NEAR(shadowed.maxY, plain.maxY + 6, 1);
    // The highlight brightens the text beyond its 0.9 tint.
    EXPECT_GT(shadowed.maxR, plain.maxR + 20);
}

TEST_F(TextTest, TextsQueuedAfterTheQueueRanWaitForTheNextRun)
{
    // Runs an empty queue first, so that the text queued next has missed this frame's run.
    text->RenderQueued(1);
    text->DrawText(50.0f, 50.0f, u"Late", 1.0f, 255, 255, 255, 255, 0, 1, 0);
    NextFrame();
    EXPECT_EQ(text->mQueueCount, 1);
    EXPECT_TRUE(LitPixels().Empty());
    text->RenderQueued(1);
    EXPECT_FALSE(LitPixels().Empty());

    // With the render-at-once switch on, a text draws as it is queued.
    Clear();
    text->mRenderAtOnce = 1;
    text->DrawText(50.0f, 50.0f, u"Now", 1.0f, 255, 255, 255, 255, 0, 1, 0);
    EXPECT_EQ(text->mQueueCount, 0);
    EXPECT_FALSE(LitPixels().Empty());
}

TEST_F(TextTest, AFontIndexWithoutAFontDrawsNothing)
{
    // Covers an index below the range and the empty slots 3 and 4 as well as higher ones.
    for (int font : {-1, 3, 4, 9, 12})
    {
        gTextFont = font;
        // Centring makes DrawText need the text's width, so the missing font is met while
        // measuring as well as while drawing.
        text->DrawText(50.0f, 50.0f, u"None", 1.0f, 255, 255, 255, 255, 0, 1, 1);
        EXPECT_EQ(text->MeasureText(u"None", 1.0f, 0, font), 0.0f);
    }
    text->RenderQueued(1);
    EXPECT_TRUE(LitPixels().Empty());
    EXPECT_EQ(CachedTextures(*text), 0);
}

TEST_F(TextTest, FloatingTextsRiseAndPulseThenFadeOutAfterAbout0907Seconds)
{
    const Vector4 start = VectorSet(0.0f, 0.0f, 0.0f, 1.0f);
    const Vector4 rise = VectorSet(0.0f, 15.0f, 0.0f, 0.0f);
    text->AddFloatingText(u"SPEED", start, rise, VectorSet(0.0f, 1.0f, 0.8f, 1.0f), 0.3f);
    ASSERT_EQ(text->LiveFloatingTexts(), 1);
    // The record is an entry of the manager's array, so it can still be read after its text has
    // ended.
    const FloatingText& record = text->mFloatingTexts[0];

    float lastVelocity = record.mVelocity.y;
    float lastY = record.mPosition.y;
    float highestAlpha = 0.0f;
    float age = 0.0f;
    const float dt = 1.0f / 60.0f;
    // The cap of 2 seconds ends the loop even if the text never fades out.
    while (text->LiveFloatingTexts() == 1 && age < 2.0f)
    {
        text->UpdateFloatingTexts(dt);
        age += dt;
        // On the step that ends the text the alpha is no longer above 0, so its movement is not
        // checked there.
        if (record.mColor.w > 0.0f)
        {
            // The damping is per update and does not depend on dt: 15 becomes 14.7, then 14.406.
            // The rise thus depends on the frame rate.
            EXPECT_NEAR(record.mVelocity.y, lastVelocity * 0.98f, 1e-4f);
            EXPECT_GT(record.mPosition.y, lastY);
            highestAlpha = std::max(highestAlpha, record.mColor.w);
        }
        lastVelocity = record.mVelocity.y;
        lastY = record.mPosition.y;
    }
    // The end can only be noticed on a whole step, so the time is exact to one sixtieth of a
    // second.
    EXPECT_NEAR(age, 0.907f, dt);
    EXPECT_GT(highestAlpha, 1.0f) << "the alpha pulses above its start";

    // The 101st does nothing; clearing ends them all at once.
    for (int i = 0; i < kFloatingTextCount + 1; ++i)
    {
        text->AddFloatingText(u"No Magic!", start, rise, VectorSet(0.5f, 1.0f, 1.0f, 1.0f), 0.3f);
    }
    EXPECT_EQ(text->LiveFloatingTexts(), kFloatingTextCount);
    text->ClearFloatingTexts();
    EXPECT_EQ(text->LiveFloatingTexts(), 0);
}

TEST_F(TextTest, FloatingTextsAreDrawnWhereTheFirstPlayersCameraSeesThem)
{
    // Without a player there is no screen to put them on.
    text->AddFloatingText(u"INVINCIBLE", VectorSet(0.0f, 0.0f, 0.0f, 1.0f),
                          VectorSet(0.0f, 15.0f, 0.0f, 0.0f), VectorSet(0.0f, 1.0f, 0.8f, 1.0f), 0.3f);
    text->DrawFloatingTexts();
    EXPECT_EQ(text->mQueueCount, 0);

    gPlayers[0] = new Player();
    // The level's frame hands the renderer the first player's camera.
    FillFrameSettings();
    Camera* camera = gPlayers[0]->mCamera;
    // The viewport matches the window, so projected points are window pixels and can be compared
    // with the lit box.
    camera->SetViewport(0, 0, 1280, 720);
    camera->mPosition = VectorSet(0.0f, 0.0f, -80.0f, 1.0f);
    camera->mLookAt = VectorSet(0.0f, 0.0f, 0.0f, 1.0f);
    camera->BuildMatrices();

    float lastY = 9999.0f;
    for (int frame = 0; frame < 3; ++frame)
    {
        // Three steps of 0.1 seconds stay well below the lifetime of about 0.907, so the text is
        // live in each frame.
        text->UpdateFloatingTexts(0.1f);
        const FloatingText& record = text->mFloatingTexts[0];
        // Projected after the update and before drawing, so the test and DrawFloatingTexts use the
        // same position.
        const Vector4 screen = camera->WorldToScreen(record.mPosition);
        text->DrawFloatingTexts();
        ASSERT_EQ(text->mQueueCount, 1);
        const TextEntry& queued = text->mQueue[0];
        // Centred on the projected point, rising up the screen.
        EXPECT_NEAR(queued.mX + text->MeasureText(record.mText, record.mScale, 0, 1) * 0.5f, screen.x, 0.5f);
        EXPECT_FLOAT_EQ(queued.mY, screen.y);
        EXPECT_LT(queued.mY, lastY);
        lastY = queued.mY;
        EXPECT_EQ(queued.mG, static_cast<int>(255.0f * 1.0f));
        // The pulse takes the alpha above 1, so 255 x alpha would leave the colour range without
        // the cap.
        EXPECT_EQ(queued.mA, std::min(255, static_cast<int>(record.mColor.w * 255.0f)));
        Clear();
        text->RenderQueued(1);
        const Box box = LitPixels();
        ASSERT_FALSE(box.Empty());
        EXPECT_NEAR((box.minX + box.maxX) * 0.5f, screen.x, 4.0f);
        EXPECT_GE(box.minY, static_cast<int>(screen.y) - 1);
        EXPECT_LE(box.maxR, 24) << "the power-up colour has no red";
        NextFrame();
    }
    // The player is cleared before the settings are filled again, so that they are not refilled
    // from this test's camera.
    gPlayers[0] = nullptr;
    FillFrameSettings();
}

TEST_F(TextTest, FontsThatFailToOpenAreLoggedAndTheirTextsDrawNothing)
{
    TempFolder folder;
    const std::string log = folder / "log.txt";
    // The filter and the file log must be in place before the manager is built, because the font
    // errors are logged while it opens its fonts.
    Logger::Instance()->SetFilter(5);
    Logger::Instance()->AddFileLog(Logger::kSinkTextFile, log);
    // One font file is garbage, the other two are missing.
    std::filesystem::create_directories(folder / "Fonts");
    WriteText(folder / "Fonts/dnk.ttf", "not a font");
    const std::string assets = FileSystem::Instance()->GetAssetsPath();
    // The assets path points at the temporary folder just while the manager is constructed, then
    // goes back so that later loads find the real files.
    FileSystem::Instance()->SetPaths(folder.Path() + "/", FileSystem::Instance()->GetUserPath());
    TextManager broken;
    FileSystem::Instance()->SetPaths(assets, FileSystem::Instance()->GetUserPath());

    for (int slot = 0; slot < kFontSlots; ++slot)
    {
        EXPECT_EQ(broken.GetFont(slot), nullptr) << slot;
    }
    int failures = 0;
    std::istringstream lines(ReadText(log));
    for (std::string line; std::getline(lines, line);)
    {
        // rfind with position 0 matches at the start of the line alone, so the words further along
        // in another message do not count.
        failures += line.rfind(" [error] Failed to open font ", 0) == 0 ? 1 : 0;
    }
    // Three font files at two sizes each: slots 0 to 2 and 5 to 7. The slots that never hold a
    // font log nothing.
    EXPECT_EQ(failures, 6);

    broken.mRenderAtOnce = 0;
    broken.BeginFrame();
    broken.DrawText(50.0f, 50.0f, u"Nothing", 1.0f, 255, 255, 255, 255, 0, 1, 1);
    // The two scales reach for the large and the small font, so both missing kinds are tried.
    broken.DrawText(50.0f, 50.0f, u"Nothing", 0.5f, 255, 255, 255, 255, 0, 1, 0);
    broken.RenderQueued(1);
    broken.EndFrame();
    EXPECT_TRUE(LitPixels().Empty());
    EXPECT_EQ(CachedTextures(broken), 0);
    EXPECT_EQ(broken.MeasureText(u"Nothing", 1.0f, 0, 1), 0.0f);
}

TEST(WidenString, WidensEachByteAsLatin1AndKeepsTheCapacity)
{
    // Room for three characters and the terminator, so the fourth character is dropped.
    char16_t small[4];
    WidenString(small, "\xE9t\xE9s");
    // 0xE9 is negative where char is signed; widened without going through an unsigned byte it
    // would become 0xFFE9.
    EXPECT_EQ(std::u16string(small), std::u16string({0xE9, u't', 0xE9}));
    EXPECT_EQ(WidenString("\xFFok"), std::u16string({0xFF, u'o', u'k'}));
    EXPECT_EQ(WidenString(nullptr), std::u16string());
}

TEST_F(TextTest, ATextRecolouredEveryFrameKeepsItsPictureAndAllocatesNothing)
{
    // A pulsing title: a new colour in every frame, the same picture.
    const auto frame = [&](int i) {
        text->DrawText(100.0f, 100.0f, u"Level Title", 1.0f, 120 + i, 240, 120, 255, 0, 1, 1);
        text->DrawText(100.0f, 300.0f, u"score:", 0.5f, 255, 255, 255, 255, 0, 1, 0);
        text->RenderQueued(1);
    };
    // The first frame renders both pictures and may allocate, so it runs before the watch starts.
    frame(0);
    const TextCacheSlot* first = SlotOf(*text, u"Level Title");
    ASSERT_NE(first, nullptr);
    const uint32_t picture = first->mTexture->mName;
    NextFrame();
    {
        AllocationWatch watch(true);
        for (int i = 1; i < 40; ++i)
        {
            frame(i);
            NextFrame();
        }
        // The last frame is left open, so the slot looked up below still holds its picture and the
        // latest colour.
        frame(40);
        EXPECT_EQ(watch.Count(), 0) << watch.Sources();
    }
    const TextCacheSlot* slot = SlotOf(*text, u"Level Title");
    ASSERT_NE(slot, nullptr);
    // Red is 120 + 40 in the last frame: the slot takes over the new colour although its picture
    // is reused.
    EXPECT_EQ(slot->mCurrent.mR, 160);
    EXPECT_EQ(slot->mTexture->mName, picture) << "the title kept its picture through its colours";
    EXPECT_LE(CachedTextures(*text), 2);
}
