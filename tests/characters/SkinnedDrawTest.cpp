// The skinned mesh drawn in its two passes into a 256 x 256 target with the
// game's shaders, the generated cast and the front end's pictures; checked
// by reading the pixels back.

#include "characters/AnimationSet.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/math/MathUtil.h"
#include "frontend/UI.h"
#include "render/Camera.h"
#include "render/GLTestEnv.h"
#include "support/AllocationCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
constexpr int kSize = 256;
constexpr float kQuarterTurn = 1.5707963f;

struct Image
{
    std::vector<uint8_t> rgba = std::vector<uint8_t>(kSize * kSize * 4);

    // x from the left, y from the top.
    std::array<int, 4> At(int x, int y) const
    {
        const size_t i = (static_cast<size_t>(kSize - 1 - y) * kSize + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    bool Covered(int x, int y) const { return At(x, y)[3] > 0; }
    int Coverage() const
    {
        int count = 0;
        for (size_t i = 3; i < rgba.size(); i += 4)
        {
            count += rgba[i] > 0 ? 1 : 0;
        }
        return count;
    }
    // Mean x of the covered pixels in rows top..bottom (-1 when none).
    float MeanX(int top, int bottom) const
    {
        double sum = 0.0;
        int count = 0;
        for (int y = top; y < bottom; ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                if (Covered(x, y))
                {
                    sum += x;
                    ++count;
                }
            }
        }
        return count > 0 ? static_cast<float>(sum / count) : -1.0f;
    }
    // Covered width of rows top..bottom.
    int Extent(int top, int bottom) const
    {
        int low = kSize;
        int high = -1;
        for (int y = std::max(top, 0); y < std::min(bottom, kSize); ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                if (Covered(x, y))
                {
                    low = std::min(low, x);
                    high = std::max(high, x);
                }
            }
        }
        return high - low;
    }
    // Lowest covered row.
    int Bottom() const
    {
        for (int y = kSize - 1; y >= 0; --y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                if (Covered(x, y))
                {
                    return y;
                }
            }
        }
        return -1;
    }
};
} // namespace

class SkinnedDrawTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        LoadGameShaders();
        mUI = gUI;
        gUI = new UI();
        gUI->LoadCharacterPictures();
        // The character target: colour with a depth attachment, as the
        // level's character pass binds it.
        glGenTextures(1, &mColour);
        glBindTexture(GL_TEXTURE_2D, mColour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenRenderbuffers(1, &mDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, mDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kSize, kSize);
        glGenFramebuffers(1, &mFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mColour, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mDepth);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void TearDown() override
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &mFramebuffer);
        glDeleteRenderbuffers(1, &mDepth);
        glDeleteTextures(1, &mColour);
        delete gUI;
        gUI = mUI;
        for (int32_t type : mLoaded)
        {
            gCharacterDefs[type].mDefinitionLoaded = 0;
            gCharacterDefs[type].mAllAnimationsLoaded = 0;
            gCharacterDefs[type].mAnimationSet.mClipSlots.clear();
        }
        gShaderPipe->SetCamera(nullptr);
        GLTest::TearDown();
    }

    AnimationSet& Load(int32_t type)
    {
        CharacterDef& def = gCharacterDefs[type];
        if (def.mAllAnimationsLoaded == 0)
        {
            def.mDefinitionLoaded = 0;
            def.mAnimationSet.mClipSlots.clear();
            LoadCharacterDefinitions(type, 1);
            mLoaded.push_back(type);
        }
        return def.mAnimationSet;
    }

    // Poses a character of the type in the clip and draws it as the
    // character pass does: the off-screen camera on the body, the body's
    // turn in vertex register 8, the skinned mesh.
    // The box the draw measured goes to box when given.
    Image Draw(int32_t type, float facing, int32_t mode, int32_t anim = 0, float clipTime = 0.0f,
               float glow = 0.0f, PictureBox* box = nullptr)
    {
        AnimationSet& set = Load(type);
        GO_Character ch(type, 4, false);
        ch.mCurrentFacing = facing;
        set.PlayClip(&ch, set.mClipSlots[static_cast<size_t>(anim)], anim, -1.0f, -1, 1.0f, clipTime, 0.25f);
        set.Update(0.0f, &ch);

        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        glViewport(0, 0, kSize, kSize);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        const float height = gCharacterDefs[type].mHeight;
        Camera camera;
        camera.mPosition = VectorSet(0.0f, height * 0.5f, -3.6f * height - 2.0f, 1.0f);
        camera.mLookAt = VectorSet(0.0f, height * 0.5f, 0.0f, 1.0f);
        camera.SetViewport(0, 0, kSize, kSize);
        camera.ApplyViewport();
        camera.BuildMatrices();
        gShaderPipe->SetCamera(&camera);
        Vector4 determinant;
        const Matrix4x4 turn = MatrixInverse(&determinant, MatrixRotationRollPitchYaw(ch.mTilt, ch.mCurrentFacing, 0.0f));
        gGX.SetVertexShaderConstant(8, turn.Data(), 4);
        gShaderPipe->SetWorld(MatrixIdentity(), 1, 0.0f, 0.0f, 5.0f);
        // The base texture on stage 0: the type's picture.
        gGX.SetTexture(0, gUI->mCharacterPictures[type], 0);
        set.DrawMesh(&ch, glow, 0.0f, 0.0f, mode);
        if (box != nullptr)
        {
            *box = ch.mPictureBox;
        }

        Image image;
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gShaderPipe->SetCamera(nullptr);
        return image;
    }

    UI* mUI = nullptr;
    GLuint mColour = 0;
    GLuint mDepth = 0;
    GLuint mFramebuffer = 0;
    std::vector<int32_t> mLoaded;
};

TEST_F(SkinnedDrawTest, TheBodyCoversItsProjectionAndTheCornersStayClear)
{
    const Image full = Draw(0, 0.0f, 0);
    EXPECT_TRUE(full.Covered(128, 128)) << "the coconut's body at the centre";
    for (const auto& [x, y] : {std::pair{2, 2}, {253, 2}, {2, 253}, {253, 253}})
    {
        EXPECT_FALSE(full.Covered(x, y)) << x << ", " << y;
    }
    EXPECT_GT(full.Coverage(), 2000);
    EXPECT_LT(full.Coverage(), kSize * kSize / 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Mode 1 draws the body alone: the same body colour, without the
    // outline shell around it.
    const Image body = Draw(0, 0.0f, 1);
    EXPECT_TRUE(Near(body.At(128, 128), full.At(128, 128)[0], full.At(128, 128)[1], full.At(128, 128)[2]))
        << "the shell lies behind the body";
    EXPECT_LT(body.Coverage(), full.Coverage());
    EXPECT_GT(body.Coverage(), full.Coverage() * 3 / 4);
    // The outline is a dark shade of the body's colour.
    int rim = 0;
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            if (full.Covered(x, y) && !body.Covered(x, y))
            {
                const auto p = full.At(x, y);
                EXPECT_LE(p[0] + p[1] + p[2], full.At(128, 128)[0] + full.At(128, 128)[1] + full.At(128, 128)[2]);
                ++rim;
            }
        }
    }
    EXPECT_GT(rim, 100);
}

// The picture's post passes draw only inside the box the draw measured: a
// covered pixel outside it would be cut from the picture, and a loose box
// costs fill. Boxes are in GL rows, as the pixels read back.
TEST_F(SkinnedDrawTest, TheMeasuredBoxHoldsEveryCoveredPixelAndHugsThem)
{
    struct Case
    {
        int32_t type;
        float facing;
        int32_t mode;
        int32_t anim;
        float time;
        float glow;
        const char* what;
    };
    const Case cases[] = {
        {0, 0.0f, 0, 0, 0.0f, 0.0f, "coconut standing, body and shell"},
        {0, 0.0f, 1, 0, 0.0f, 0.0f, "coconut, the body alone"},
        {2, -kQuarterTurn, 0, 9, 0.25f, 0.0f, "cherry jumping, turned"},
        {3, kQuarterTurn, 0, 1, 0.15f, 0.0f, "carrot running, turned the other way"},
        {11, 0.7f, 0, 0, 0.0f, 0.8f, "wedge glowing, its shell pushed far out"},
        {12, 2.5f, -1, 0, 0.0f, 0.0f, "gorgonzola as the menu scene draws it"},
    };
    // The rounding margin, and the push's bound, which takes every push as
    // moving its pixel as far as it can, keep the box a few pixels out.
    constexpr int kHug = 6;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PictureBox box;
        const Image image = Draw(c.type, c.facing, c.mode, c.anim, c.time, c.glow, &box);
        int x0 = kSize;
        int y0 = kSize;
        int x1 = 0;
        int y1 = 0;
        for (int row = 0; row < kSize; ++row)
        {
            for (int x = 0; x < kSize; ++x)
            {
                if (image.rgba[(static_cast<size_t>(row) * kSize + static_cast<size_t>(x)) * 4 + 3] > 0)
                {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, row);
                    x1 = std::max(x1, x + 1);
                    y1 = std::max(y1, row + 1);
                }
            }
        }
        ASSERT_LT(x0, x1) << "the body covers pixels";
        EXPECT_LE(box.x0, x0);
        EXPECT_LE(box.y0, y0);
        EXPECT_GE(box.x1, x1);
        EXPECT_GE(box.y1, y1);
        EXPECT_GE(box.x0, x0 - kHug);
        EXPECT_GE(box.y0, y0 - kHug);
        EXPECT_LE(box.x1, x1 + kHug);
        EXPECT_LE(box.y1, y1 + kHug);
    }
}

// The jump clip tucks the feet forward: turned by -pi/2 the character faces
// +x and its feet swing right, turned by +pi/2 they swing left.
TEST_F(SkinnedDrawTest, TurnedItFacesPlusXOrMinusX)
{
    constexpr int32_t kJumpUp = 9;
    const Image front = Draw(2, 0.0f, 0, kJumpUp, 0.25f);
    const Image right = Draw(2, -kQuarterTurn, 0, kJumpUp, 0.25f);
    const Image left = Draw(2, kQuarterTurn, 0, kJumpUp, 0.25f);
    const int bottom = front.Bottom();
    ASSERT_GT(bottom, 128);
    const int band = 18;
    const float centre = front.MeanX(right.Bottom() - band, right.Bottom() + 1);
    EXPECT_NEAR(centre, 128.0f, 6.0f) << "facing the viewer the feet sit under the body";
    EXPECT_GT(right.MeanX(right.Bottom() - band, right.Bottom() + 1), 134.0f);
    EXPECT_LT(left.MeanX(left.Bottom() - band, left.Bottom() + 1), 122.0f);

    // A run swings the legs: a quarter into the stride they are spread,
    // half-way they pass each other.
    const Image spread = Draw(2, -kQuarterTurn, 0, 1, 0.15f);
    const Image passing = Draw(2, -kQuarterTurn, 0, 1, 0.3f);
    EXPECT_GT(spread.Extent(spread.Bottom() - band, spread.Bottom() + 1),
              passing.Extent(passing.Bottom() - band, passing.Bottom() + 1) + 8);
}

// Each of the cast reads by its colour: the centre of the body shows the
// type's picture colour.
TEST_F(SkinnedDrawTest, TheCastIsToldApartByColour)
{
    struct Case
    {
        int32_t type;
        const char* what;
        bool (*looks)(const std::array<int, 4>&);
    };
    const Case cases[] = {
        {0, "brown coconut", [](const std::array<int, 4>& p) { return p[0] > p[1] && p[1] > p[2] && p[0] < 160; }},
        {2, "red cherry", [](const std::array<int, 4>& p) { return p[0] > 120 && p[1] < p[0] / 3 && p[2] < p[0] / 3; }},
        {3, "orange carrot", [](const std::array<int, 4>& p) { return p[0] > 150 && p[1] > p[0] / 4 && p[1] < p[0] * 3 / 4 && p[2] < p[1] / 2; }},
        {11, "yellow wedge", [](const std::array<int, 4>& p) { return p[0] > 150 && p[1] > p[0] * 3 / 4 && p[2] < p[1] / 2; }},
        {12, "pale gorgonzola", [](const std::array<int, 4>& p) { return p[2] > 120 && p[2] > p[0] * 3 / 4; }},
    };
    std::vector<std::array<int, 4>> seen;
    for (const Case& c : cases)
    {
        const Image image = Draw(c.type, 0.0f, 0);
        const auto p = image.At(128, 132);
        EXPECT_TRUE(image.Covered(128, 132)) << c.what;
        EXPECT_TRUE(c.looks(p)) << c.what << ": " << p[0] << ", " << p[1] << ", " << p[2];
        for (const auto& other : seen)
        {
            EXPECT_GT(std::abs(p[0] - other[0]) + std::abs(p[1] - other[1]) + std::abs(p[2] - other[2]), 60)
                << c.what;
        }
        seen.push_back(p);
    }
}

// The whole cast, each drawn from the same distance for its height: no two
// of the fourteen characters share both outline and colour (more than a
// seventh of their outlines' area differs, or their mean colours lie more
// than 60 apart over the three channels).
TEST_F(SkinnedDrawTest, NoTwoOfTheCastShareOutlineAndColour)
{
    constexpr int32_t kTypes = 14;
    std::vector<std::vector<bool>> masks;
    std::vector<std::array<double, 3>> colours;
    for (int32_t type = 0; type < kTypes; ++type)
    {
        const Image image = Draw(type, 0.0f, 0);
        std::vector<bool> mask(static_cast<size_t>(kSize) * kSize);
        std::array<double, 3> colour{};
        int covered = 0;
        for (int y = 0; y < kSize; ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                const auto p = image.At(x, y);
                if (p[3] == 0)
                {
                    continue;
                }
                mask[static_cast<size_t>(y) * kSize + x] = true;
                ++covered;
                for (int c = 0; c < 3; ++c)
                {
                    colour[c] += p[c];
                }
            }
        }
        ASSERT_GT(covered, 0) << "type " << type;
        for (double& c : colour)
        {
            c /= covered;
        }
        masks.push_back(std::move(mask));
        colours.push_back(colour);
    }
    for (int32_t a = 0; a < kTypes; ++a)
    {
        for (int32_t b = a + 1; b < kTypes; ++b)
        {
            int either = 0;
            int one = 0;
            for (size_t i = 0; i < masks[a].size(); ++i)
            {
                either += masks[a][i] || masks[b][i] ? 1 : 0;
                one += masks[a][i] != masks[b][i] ? 1 : 0;
            }
            const double colour = std::fabs(colours[a][0] - colours[b][0]) + std::fabs(colours[a][1] - colours[b][1]) +
                                  std::fabs(colours[a][2] - colours[b][2]);
            const double outline = static_cast<double>(one) / either;
            EXPECT_TRUE(outline > 0.15 || colour > 60.0)
                << "types " << a << " and " << b << ": outline differs by " << outline << ", colour by " << colour;
        }
    }
}

// Posing and drawing run for every character every frame: once the type's
// buffers exist, neither allocates.
TEST_F(SkinnedDrawTest, WarmPosingAndDrawingAllocateNothing)
{
    Draw(3, -kQuarterTurn, 0, 1, 0.1f);
    AnimationSet& set = gCharacterDefs[3].mAnimationSet;
    GO_Character first(3, 4, false);
    GO_Character second(3, 5, false);
    set.PlayClip(&first, set.mClipSlots[1], 1, 0.2f, -1, 1.0f, 0.0f, 0.25f);
    set.PlayClip(&second, set.mClipSlots[2], 2, 0.2f, 0, 1.0f, 0.0f, 0.25f);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    set.Update(0.016f, &first);
    set.DrawMesh(&first, 0.0f, 0.0f, 0.0f, 0);
    AllocationWatch watch(true);
    for (int frame = 0; frame < 60; ++frame)
    {
        for (GO_Character* ch : {&first, &second})
        {
            set.Update(0.016f, ch);
            set.DrawMesh(ch, 0.1f, 0.05f, 0.0f, 0);
        }
    }
    EXPECT_EQ(watch.Count(), 0) << watch.Sources();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// A pass over the picture widens the box by its reach, within the picture,
// and its screen rectangle turns the picture upside down.
TEST(PictureBoxTest, APassWidensByItsReachInsideThePictureAndTurnsItOver)
{
    struct Case
    {
        PictureBox box;
        int32_t reach;
        PictureBox grown;
        PictureBox output;
    };
    const Case cases[] = {
        {{10, 20, 50, 60}, 3, {7, 17, 53, 63}, {7, 193, 53, 239}},
        {{0, 250, 30, 256}, 5, {0, 245, 35, 256}, {0, 0, 35, 11}},
        {{200, 0, 256, 40}, 0, {200, 0, 256, 40}, {200, 216, 256, 256}},
    };
    for (const Case& c : cases)
    {
        const PictureBox grown = c.box.Grown(c.reach, kSize);
        const PictureBox output = c.box.PassOutput(c.reach, kSize);
        EXPECT_EQ((std::array<int32_t, 4>{grown.x0, grown.y0, grown.x1, grown.y1}),
                  (std::array<int32_t, 4>{c.grown.x0, c.grown.y0, c.grown.x1, c.grown.y1}));
        EXPECT_EQ((std::array<int32_t, 4>{output.x0, output.y0, output.x1, output.y1}),
                  (std::array<int32_t, 4>{c.output.x0, c.output.y0, c.output.x1, c.output.y1}));
    }
    // A body that covered nothing leaves nothing for any pass to draw.
    const PictureBox none{40, 40, 40, 90};
    EXPECT_TRUE(none.Grown(4, kSize).Empty());
    EXPECT_TRUE(none.PassOutput(4, kSize).Empty());
    EXPECT_TRUE(PictureBox{}.PassOutput(0, kSize).Empty());
}

// The front end's large pictures by type: banana and pineapple have none,
// every other type its own picture file.
TEST_F(SkinnedDrawTest, TheCharacterPicturesAreLoadedByType)
{
    for (int32_t type = 0; type < UI::kCharacterPictureCount; ++type)
    {
        Texture* picture = gUI->mCharacterPictures[type];
        if (type == 4 || type == 5)
        {
            EXPECT_EQ(picture, nullptr) << type;
            continue;
        }
        ASSERT_NE(picture, nullptr) << type;
        EXPECT_NE(picture, gResourceManager->GetDefaultTexture()) << "a picture file for type " << type;
        for (int32_t other = 0; other < type; ++other)
        {
            EXPECT_TRUE(picture != gUI->mCharacterPictures[other]) << type << " and " << other;
        }
    }
}
