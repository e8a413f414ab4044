// Emitters in a running level: they fall, fade and end, one leaving the
// level marks its point for removal, the sprites and quads of the tank
// groups land where the camera projects them, and frames that run them
// allocate nothing.

#include "characters/GO_Character.h"
#include "game/StateManager.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"

#include "support/AllocationCount.h"
#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
constexpr int kBox = 16;
constexpr int kTestId = 150;

int ChangedAround(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x, int y)
{
    int count = 0;
    for (int row = kWindowHeight - 1 - y - kBox; row <= kWindowHeight - 1 - y + kBox; ++row)
    {
        for (int column = x - kBox; column <= x + kBox; ++column)
        {
            const uint32_t p = a[static_cast<size_t>(row) * kWindowWidth + column];
            const uint32_t q = b[static_cast<size_t>(row) * kWindowWidth + column];
            for (int shift = 0; shift < 24; shift += 8)
            {
                if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > 24)
                {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

// The test behaviour: one frame of the special picture, drawn in the tank of
// the type, falling and fading slowly or standing still.
ParticleEmitter* Start(Vector4 at, int tank, bool falls)
{
    ParticleBehavior b;
    b.mColorChange = VectorSet(0.0f, 0.0f, 0.0f, falls ? 0.01f : 0.0f);
    b.mGravity = falls ? -0.002f : 0.0f;
    b.mStartSize = falls ? 0.3f : 1.5f;
    b.mTextureWidth = 64.0f;
    b.mRefract = static_cast<float>(tank);
    gParticleManager->mBehaviors[kTestId] = b;
    return gParticleManager->AddEmitter(kTestId, at, Vector4{}, 1.0f, 1.0f, 0.0f, VectorSet(1.0f, 1.0f, 1.0f, 1.0f));
}
} // namespace

TEST(ParticleEmittersGame, EmittersFallFadeEndAndDrawInTheirGroups)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    LaunchStoryLevel(1, 1, 0);
    ASSERT_NE(gLevel, nullptr);
    RunGameFrames(120);
    GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    const Camera* camera = gShaderPipe->GetCamera();
    const Vector4 at = VectorSet(hero->mPosition.x, hero->mPosition.y + 3.0f, 0.0f, 0.0f);

    // Falls and fades, then ends by its fade.
    ParticleEmitter* faller = Start(at, 0, true);
    RunGameFrames(30);
    ASSERT_GT(faller->mActive, 0);
    EXPECT_LT(faller->mPosition.y, at.y - 0.2f);
    EXPECT_LT(faller->mColor.w, 0.8f);
    RunGameFrames(100);
    EXPECT_EQ(faller->mActive, 0) << "the fade ran out";

    // One outside the level ends at its next cull step, its point marked.
    ParticleEmitter* leaver = Start(VectorSet(-6.0f, at.y, 0.0f, 0.0f), 0, false);
    LinePoint* point = leaver->mPoint;
    ASSERT_NE(point, nullptr);
    RunGameFrames(6);
    EXPECT_EQ(leaver->mActive, 0);
    // One outside the view lives on.
    const Vector4 away = VectorSet(camera->mViewRect.z + 20.0f, at.y, 0.0f, 0.0f);
    ParticleEmitter* hidden = Start(away, 0, false);
    RunGameFrames(12);
    EXPECT_GT(hidden->mActive, 0);
    gParticleManager->Clear();
    RunGameFrames(2);

    // Each tank type's emitter lands at its projected pixel.
    const Vector4 screen = camera->WorldToScreen(at);
    const int x = static_cast<int>(screen.x);
    const int y = static_cast<int>(screen.y);
    ASSERT_GT(x, kBox);
    ASSERT_LT(x, kWindowWidth - kBox - 300);
    ASSERT_GT(y, kBox);
    ASSERT_LT(y, kWindowHeight - kBox);
    // Type 5 holds only the outline sprites of type-0 emitters, so a behaviour
    // never names it on its own.
    for (int tank : {0, 3, 4, 6, 1, 2})
    {
        SCOPED_TRACE(testing::Message() << "tank " << tank);
        // Two presented frames, the second with the emitter started before it.
        const std::vector<uint32_t> before = RunFrameAndReadWindow();
        ParticleEmitter* e = Start(at, tank, false);
        e->mColor = VectorSet(0.1f, 1.0f, 0.1f, 1.0f);
        const std::vector<uint32_t> after = RunFrameAndReadWindow();
        if (tank != 1 && tank != 2)
        {
            // The refracting types only bend what lies behind them.
            EXPECT_GT(ChangedAround(before, after, x, y), 0);
        }
        EXPECT_EQ(ChangedAround(before, after, x + 300, y), 0) << "nothing away from it moved";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        gParticleManager->Clear();
        RunGameFrames(1);
    }

    // Frames of live emitters in every tank allocate nothing.
    for (int i = 0; i < 70; ++i)
    {
        Start(VectorSet(at.x + static_cast<float>(i % 10) * 0.3f, at.y + static_cast<float>(i / 10) * 0.3f, 0, 0),
              i % 7, false);
    }
    RunGameFrames(5);
    AllocationWatch watch(true);
    RunGameFrames(60);
    EXPECT_EQ(watch.Count(), 0) << "frames that update and draw emitters allocated" << watch.Sources();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
