// The engine on its own: this program links the foundation and the engine
// floors and nothing of the game, so the window, a drawn mesh and the mixer
// are tested without a level, a player or the front end behind them. It
// links every object of the engine library: an engine file that calls into
// the game fails to build it.
#include "render/GLTestEnv.h"

#include "audio/SoundManager.h"
#include "core/draw/PixelRows.h"
#include "core/files/FileSystem.h"
#include "render/GX.h"
#include "render/RenderMesh.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
constexpr int32_t kScreenVertex = 1; // vertex slot: positions already in device coordinates
constexpr int32_t kScreenPixel = 1;  // pixel slot: the texture times the hue
constexpr int32_t kOutlinePoints = 4;
constexpr int32_t kPictureMaterial = 1; // the last four vertices and six indices

struct Texel
{
    uint8_t r, g, b;
};

// A texture of one row of texels, written through a lock as the game writes
// its pictures.
Texture* RowTexture(const Texel* texels, int32_t count)
{
    Texture* texture = gGX.CreateTexture(static_cast<uint32_t>(count), 1, 1, 0, kFormatA8R8G8B8, 0);
    EXPECT_NE(texture->Lock(0, &texture->mLocked, nullptr, 0), 0);
    for (int32_t x = 0; x < count; ++x)
    {
        SetTexelRGBA8(texture, x, 0, 255, texels[x].r, texels[x].g, texels[x].b);
    }
    texture->Unlock(nullptr);
    return texture;
}

// The picture quad of an empty mesh (its last four vertices, drawn as a
// strip) as a rectangle of device coordinates, its texture stretched across.
void PlacePictureQuad(RenderMesh& mesh, float left, float bottom, float right, float top)
{
    const int32_t first = 2 * kOutlinePoints;
    const float corners[4][4] = {
        {left, bottom, 0.0f, 1.0f}, {right, bottom, 1.0f, 1.0f}, {left, top, 0.0f, 0.0f}, {right, top, 1.0f, 0.0f}};
    auto* vertices = static_cast<uint8_t*>(mesh.mShadows[kMeshMainVertices]);
    for (int32_t i = 0; i < 4; ++i)
    {
        float* v = reinterpret_cast<float*>(vertices + static_cast<size_t>(first + i) * kMeshVertexStride);
        std::memset(v, 0, kMeshVertexStride);
        v[0] = corners[i][0]; // position
        v[1] = corners[i][1];
        v[3] = corners[i][2]; // second element: the texture coordinate the screen shader reads
        v[4] = corners[i][3];
    }
}

class EngineAloneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OpenGameWindow();
        LoadGameShaders();
    }
    void TearDown() override
    {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        DiscardShaderPipe();
        DiscardResourceManager();
    }
};
} // namespace

TEST_F(EngineAloneTest, ATexturedMeshDrawnWithAShaderReadsBackItsTexels)
{
    const Texel texels[] = {{250, 20, 20}, {20, 250, 20}, {20, 20, 250}, {240, 240, 240}};
    Texture* texture = RowTexture(texels, 4);
    RenderMesh mesh;
    ASSERT_TRUE(mesh.CreateEmptyMesh(kOutlinePoints, nullptr, false));
    ASSERT_TRUE(mesh.HasBuffers());
    // The left half of the window, from a quarter up to three quarters.
    PlacePictureQuad(mesh, -1.0f, -0.5f, 0.0f, 0.5f);

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    gShaderPipe->ResetHue();
    gShaderPipe->SetShader(kScreenVertex, kScreenPixel);
    gGX.SetTexture(0, texture, 0);
    gGX.SetSamplerState(0, kSamplerMinFilter, 1);
    gGX.SetSamplerState(0, kSamplerMagFilter, 1);
    ASSERT_TRUE(mesh.PrepareMainBuffers());
    mesh.DrawSubset(kPictureMaterial);
    glFinish();

    // Four columns of 160 pixels, one per texel, read at their middles;
    // outside the quad the clear colour stays.
    struct Probe
    {
        int x, y, r, g, b;
    };
    const Probe probes[] = {
        {80, 360, 250, 20, 20},  {240, 360, 20, 250, 20}, {400, 360, 20, 20, 250}, {560, 360, 240, 240, 240},
        {80, 200, 250, 20, 20},  {560, 520, 240, 240, 240}, {960, 360, 0, 0, 0},     {320, 100, 0, 0, 0},
        {320, 620, 0, 0, 0},
    };
    for (const Probe& p : probes)
    {
        const std::array<int, 4> pixel = ReadPixel(p.x, p.y);
        EXPECT_TRUE(Near(pixel, p.r, p.g, p.b)) << p.x << "," << p.y << ": " << pixel[0] << " " << pixel[1] << " "
                                                << pixel[2];
    }
    DiscardTexture(texture);
}

TEST(EngineAloneSound, TheMixerPlaysASoundOfTheTableUntilItIsStopped)
{
    FileSystem::Instance()->InitAssetsPath();
    SoundManager* before = gSoundManager;
    SoundManager sounds;
    gSoundManager = &sounds; // loading fills the tables of the running manager
    sounds.Initialize();
    gSoundManager = before;

    constexpr int32_t kShortSound = 2;
    ASSERT_NE(sounds.mChunks[kShortSound], nullptr) << "the table's sound is loaded from the assets";
    const int32_t channel = sounds.Play(kShortSound, 1.0f, nullptr, nullptr);
    ASSERT_GE(channel, 0);
    EXPECT_NE(Mix_Playing(channel), 0);
    EXPECT_EQ(Mix_GetChunk(channel), sounds.mChunks[kShortSound]);
    EXPECT_EQ(sounds.CountRecords(kShortSound), 1);
    ASSERT_NE(sounds.NewestRecord(), nullptr);
    EXPECT_EQ(sounds.NewestRecord()->mChannel, channel);

    // Stopped, the channel falls silent and the next update drops the record.
    sounds.Stop(channel);
    EXPECT_EQ(Mix_Playing(channel), 0);
    sounds.Update(0.0f);
    EXPECT_EQ(sounds.CountRecords(kShortSound), 0);
}
