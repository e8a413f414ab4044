/*
 * Checks the numbered render targets and the frame capture against real GL textures: sizes and
 * formats are asked of GL, and pictures are read back and compared as texels. The drawing tests
 * bind the scene as target 0, fill it with flat colours, run one step of PredicatedTiling and then
 * read which textures changed. Captures depend on shared globals: gCaptureMode picks the
 * destination, while gLevel and gUI reach the renderer through FillFrameSettings, which therefore
 * has to run after they change.
 */
#include "QuadTestEnv.h"

#include "frontend/FrameSettingsFill.h"
#include "frontend/UI.h"
#include "render/PredicatedTiling.h"
#include "world/Level.h"

#include <gtest/gtest.h>

namespace
{
GLint InternalFormat(const Texture* texture)
{
    // Asked of GL instead of the Texture record, so a record that disagrees with its storage shows
    // up.
    GLint format = 0;
    glBindTexture(GL_TEXTURE_2D, texture->mName);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_2D, 0);
    return format;
}

GLint StoredWidth(const Texture* texture)
{
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, texture->mName);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D, 0);
    return width;
}

// Fills the current draw target with one colour.
void Fill(float r, float g, float b)
{
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The clear colour outlives this call, so it goes back to the opaque black that
    // QuadTest::SetUp chose.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

// 0xAABBGGRR texel of a texture at (x, y) in GL rows.
uint32_t Texel(const Texture* texture, int x, int y)
{
    // Reads the whole texture back for one texel; x and y must lie inside it, as the index y *
    // width + x is not checked.
    const std::vector<uint32_t> texels = ReadTexture(texture->mName, texture->mWidth, texture->mHeight);
    return texels[static_cast<size_t>(y) * texture->mWidth + x];
}
} // namespace

class PredicatedTilingTest : public QuadTest
{
protected:
    void SetUp() override
    {
        QuadTest::SetUp();
        // A capture can change this global (mode 2 leaves it at 1), so the tests start from a
        // fixed mode.
        gCaptureMode = 1;
        mTiling = new PredicatedTiling();
    }

    void TearDown() override
    {
        gGX.SetRenderTarget(0, nullptr);
        delete gLevel;
        gLevel = nullptr;
        // Runs after gLevel is cleared, so that the save request of a deleted level does not carry
        // over into the next test's settings.
        FillFrameSettings();
        QuadTest::TearDown();
    }

    PredicatedTiling* mTiling = nullptr;
};

TEST_F(PredicatedTilingTest, EveryTargetHasItsSizeAndFormat)
{
    struct Expected
    {
        int number;
        int width;
        int height;
        GLint format;
    };
    // Target 6 follows the shader pipe's screen size instead of the render resolution; 1280 x 720
    // stands in while the pipe has no size.
    const int sceneWidth = gShaderPipe->mScreenWidth > 0 ? gShaderPipe->mScreenWidth : 1280;
    const int sceneHeight = gShaderPipe->mScreenHeight > 0 ? gShaderPipe->mScreenHeight : 720;
    const Expected expected[] = {
        {1, 1280, 720, GL_RGBA8},         {2, 1280, 720, GL_RGBA8},       {3, 256, 256, GL_RGBA8},
        {4, 256, 256, GL_RGBA8},          {5, 256, 256, GL_RGBA8},        {6, sceneWidth, sceneHeight, GL_RGBA8},
        {7, 512, 512, GL_RGBA8},          {8, 512, 512, GL_RGBA8},
        {9, 512, 256, GL_RGBA16F},        {10, 512, 256, GL_RGBA16F},     {11, 512, 256, GL_RGBA16F},
        {12, 512, 256, GL_RGBA16F},       {13, 512, 256, GL_RGBA16F},     {14, 512, 256, GL_DEPTH32F_STENCIL8},
        {15, 512, 256, GL_RGBA8},         {16, 512, 256, GL_RGBA8},       {17, 640, 360, GL_RGBA8},
        {18, 256, 256, GL_RGBA8},         {19, 256, 256, GL_DEPTH32F_STENCIL8},
        {20, 256, 256, GL_RGBA8},
    };
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.number);
        const Texture* target = mTiling->GetTarget(e.number);
        ASSERT_NE(target, nullptr);
        ASSERT_NE(target->mName, 0u);
        EXPECT_EQ(target->mWidth, e.width);
        EXPECT_EQ(target->mHeight, e.height);
        EXPECT_EQ(StoredWidth(target), e.width);
        EXPECT_EQ(InternalFormat(target), e.format);
    }
    // Valid numbers run from 1 to 20; the neighbours on both sides give null.
    EXPECT_EQ(mTiling->GetTarget(0), nullptr);
    EXPECT_EQ(mTiling->GetTarget(21), nullptr);
    EXPECT_EQ(mTiling->mScenario, 6);
    EXPECT_EQ(mTiling->mWidth, 1280u);
    EXPECT_EQ(mTiling->mHeight, 720u);
    EXPECT_EQ(mTiling->mSmallSize, 256);
}

TEST_F(PredicatedTilingTest, AnotherWindowSizeResizesOnlyTheWindowSizedTargets)
{
    gRender->SetResolution(800, 600);
    const int32_t savedWidth = gShaderPipe->mScreenWidth;
    const int32_t savedHeight = gShaderPipe->mScreenHeight;
    gShaderPipe->mScreenWidth = 800;
    gShaderPipe->mScreenHeight = 600;
    mTiling->CreateTargets();
    // Both sizes go back before the checks, which read the targets as CreateTargets left them.
    gRender->SetResolution(1280, 720);
    gShaderPipe->mScreenWidth = savedWidth;
    gShaderPipe->mScreenHeight = savedHeight;
    for (int number : {1, 2, 6})
    {
        EXPECT_EQ(mTiling->GetTarget(number)->mWidth, 800) << number;
        EXPECT_EQ(StoredWidth(mTiling->GetTarget(number)), 800) << number;
        EXPECT_EQ(mTiling->GetTarget(number)->mHeight, 600) << number;
    }
    // Target 17 is half the window each way: 800 x 600 gives 400 x 300, as 1280 x 720 gave 640 x
    // 360. Targets 9 and 18 have fixed sizes.
    EXPECT_EQ(mTiling->GetTarget(17)->mWidth, 400);
    EXPECT_EQ(mTiling->GetTarget(17)->mHeight, 300);
    EXPECT_EQ(mTiling->GetTarget(9)->mWidth, 512);
    EXPECT_EQ(mTiling->GetTarget(18)->mWidth, 256);
}

TEST_F(PredicatedTilingTest, BeginTilingClearsOnlyScenariosOfSeveralTilesAndLeavesTheFrameAlone)
{
    struct Case
    {
        int scenario;
        int clears;
    };
    gGX.SetRenderTarget(0, mTiling->mSceneTarget);
    Fill(0.0f, 1.0f, 0.0f);
    // A number outside the table selects the last scenario.
    for (const Case c : {Case{6, 0}, Case{5, 0}, Case{1, 2}, Case{4, 4}, Case{7, 0}})
    {
        mTiling->mScenario = c.scenario;
        EXPECT_EQ(mTiling->TilesToClear(), c.clears) << c.scenario;
        EXPECT_FALSE(mTiling->BeginTiling());
        // The device's clear is empty: what was drawn stays.
        EXPECT_EQ(Texel(mTiling->mSceneTarget, 640, 360) & 0x00FFFFFFu, 0x00FF00u) << c.scenario;
    }
}

TEST_F(PredicatedTilingTest, CaptureFrameCopiesByModeAndClearsTheTarget)
{
    // Mode 1 goes to target A, mode 0 to target B; each copy clears the scene.
    gGX.SetRenderTarget(0, mTiling->mSceneTarget);
    Fill(1.0f, 0.0f, 0.0f);
    gCaptureMode = 1;
    EXPECT_FALSE(mTiling->CaptureFrame(0));
    EXPECT_EQ(Texel(mTiling->mCaptureTargetA, 640, 360) & 0x00FFFFFFu, 0x0000FFu);
    // No mask here: the cleared scene is zero in all four bytes, alpha included.
    EXPECT_EQ(Texel(mTiling->mSceneTarget, 640, 360), 0u);

    // The target is not bound again: the fill reaches the scene because CaptureFrame leaves it
    // bound.
    Fill(0.0f, 0.0f, 1.0f);
    gCaptureMode = 0;
    mTiling->CaptureFrame(0);
    EXPECT_EQ(Texel(mTiling->mCaptureTargetB, 10, 10) & 0x00FFFFFFu, 0xFF0000u);
    // Target A still holds the red of the first capture, so mode 0 did not write to it.
    EXPECT_EQ(Texel(mTiling->mCaptureTargetA, 10, 10) & 0x00FFFFFFu, 0x0000FFu);

    // During a level's screenshot sequence modes 0 and 1 copy nothing.
    gLevel = new Level();
    gLevel->mSaveRequest = 1;
    // The frame that runs the sequence tells the renderer so.
    FillFrameSettings();
    Fill(0.0f, 1.0f, 0.0f);
    for (int mode : {0, 1})
    {
        gCaptureMode = mode;
        mTiling->CaptureFrame(0);
    }
    EXPECT_EQ(Texel(mTiling->mCaptureTargetA, 10, 10) & 0x00FFFFFFu, 0x0000FFu);
    EXPECT_EQ(Texel(mTiling->mCaptureTargetB, 10, 10) & 0x00FFFFFFu, 0xFF0000u);
    // The scene keeps its green as well: a skipped copy also skips the clear.
    EXPECT_EQ(Texel(mTiling->mSceneTarget, 10, 10) & 0x00FFFFFFu, 0x00FF00u);
}

TEST_F(PredicatedTilingTest, SnapshotTakesTheMiddleColumnsAndLeavesRowsBelowTheFrameZero)
{
    UI* savedUI = gUI;
    UI ui;
    ASSERT_NE(ui.mSnapshotCopy, nullptr);
    ASSERT_NE(ui.mSnapshotTarget, nullptr);
    gUI = &ui;
    // The front end's frame hands the renderer its snapshot textures.
    FillFrameSettings();
    // Stale content that the capture must clear.
    gGX.BlitTextureRegion(mTiling->mCaptureTargetA, ui.mSnapshotCopy, nullptr);
    gGX.SetRenderTarget(0, ui.mSnapshotCopy);
    Fill(1.0f, 1.0f, 1.0f);

    // Scene: red left of x 640, blue right of it.
    gGX.SetRenderTarget(0, mTiling->mSceneTarget);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 640, 720);
    Fill(1.0f, 0.0f, 0.0f);
    glScissor(640, 0, 640, 720);
    Fill(0.0f, 0.0f, 1.0f);
    glDisable(GL_SCISSOR_TEST);

    gCaptureMode = 2;
    mTiling->CaptureFrame(0);
    // Mode 2 lasts for one capture and then falls back to 1.
    EXPECT_EQ(gCaptureMode, 1);
    const std::vector<uint32_t> texels = ReadTexture(ui.mSnapshotCopy->mName, 1024, 1024);
    const auto at = [&](int x, int y) { return texels[static_cast<size_t>(y) * 1024 + x]; };
    // Snapshot column c is scene column c + 128.
    for (int y : {5, 360, 715})
    {
        // Columns 100 and 505 come from scene columns 228 and 633, left of the edge at 640; 520
        // and 1000 come from 648 and 1128, right of it.
        EXPECT_EQ(at(100, y) & 0x00FFFFFFu, 0x0000FFu) << y;
        EXPECT_EQ(at(505, y) & 0x00FFFFFFu, 0x0000FFu) << y;
        EXPECT_EQ(at(520, y) & 0x00FFFFFFu, 0xFF0000u) << y;
        EXPECT_EQ(at(1000, y) & 0x00FFFFFFu, 0xFF0000u) << y;
    }
    // The scene has 720 rows and the snapshot 1024, so rows 720 to 1023 get no picture; zero there
    // shows that the white fill was cleared.
    for (int y = 720; y < 1024; ++y)
    {
        for (int x : {0, 511, 1023})
        {
            ASSERT_EQ(at(x, y), 0u) << x << "," << y;
        }
    }
    // The local UI is about to go out of scope, so the global goes back first and the settings are
    // filled again without its snapshot textures.
    gUI = savedUI;
    FillFrameSettings();
}
