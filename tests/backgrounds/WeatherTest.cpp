// The weather emitters (behaviour 112) follow the camera; during a launched
// level's first 2 seconds they fade out, following it only for the first half second.

#include "backgrounds/World.h"
#include "editor/Editor.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "frontend/UI.h"
#include "render/Camera.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"

#include "support/ScopedFileRoots.h"
#include "support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Builds the pipe, camera, particles, UI, level and editor that the weather update works with, and
// hooks them into the globals for one test. Members are destroyed in reverse order, so each
// ScopedGlobal must stand after the object whose address it takes; otherwise the global could
// outlive its target.
class WeatherTest : public ::testing::Test
{
protected:
    WeatherTest()
    {
        mPipe.SetCamera(&mCamera);
        // The camera's x and y (40, 25) differ from the place where Emit puts an emitter (1, 2),
        // so following and standing still can't be confused.
        mCamera.mPosition = VectorSet(40.0f, 25.0f, -120.0f, 1.0f);
    }

    // The alpha of 0.8 is neither 0 nor 1, so a fade that multiplies it leaves a visible change.
    ParticleEmitter* Emit(int32_t behaviour)
    {
        return mParticles->AddEmitter(behaviour, VectorSet(1.0f, 2.0f, 3.0f, 0.0f), VectorSet(0.0f, 0.0f, 0.0f, 0.0f),
                                      1.0f, 1.0f, 0.0f, VectorSet(1.0f, 1.0f, 1.0f, 0.8f));
    }

    ShaderPipe mPipe;
    Camera mCamera;
    ScopedGlobal<ShaderPipe*> mInstallPipe{gShaderPipe, &mPipe};
    ScopedShippedAssets mShipped;
    std::unique_ptr<ParticleManager> mParticles = std::make_unique<ParticleManager>();
    ScopedGlobal<ParticleManager*> mInstallParticles{gParticleManager, mParticles.get()};
    std::unique_ptr<UI> mUI = std::make_unique<UI>();
    ScopedGlobal<UIState*> mInstallUI{gUIState, mUI.get()};
    Level mLevel;
    ScopedGlobal<Level*> mInstallLevel{gLevel, &mLevel};
    Editor mEditor;
    ScopedGlobal<EditorState*> mInstallEditor{gEditorState, &mEditor};
    World mWorld;
};

TEST_F(WeatherTest, EmittersFollowTheCameraAndFadeDuringALaunch)
{
    // The expected factors fit 1 - clock / 2: a clock of 0.2 gives 0.9 and a clock of 1.0 gives
    // 0.5. At 2.0 the fade is over, so the factor is 1 and the alpha stays. Without a launch the
    // clock has no effect.
    const struct
    {
        int32_t launching;
        float clock;
        bool follows;
        float alphaFactor;
    } cases[] = {
        {1, 0.2f, true, 0.9f},
        {1, 1.0f, false, 0.5f},
        {1, 2.0f, false, 1.0f}, // left alone
        {0, 0.2f, true, 1.0f},
        {0, 5.0f, true, 1.0f},
    };
    for (const auto& c : cases)
    {
        ParticleEmitter* weather = Emit(112);
        ParticleEmitter* other = Emit(113);
        ASSERT_NE(weather, nullptr);
        ASSERT_NE(other, nullptr);
        mUI->mLaunching = c.launching;
        mLevel.mClock = c.clock;
        const Vector4 start = weather->mPosition;
        const Vector4 otherStart = other->mPosition;
        const float otherAlpha = other->mColor.w;
        // Two updates show that the fade multiplies the alpha it finds: with a factor of 0.9, 0.8
        // becomes 0.72 and then 0.648.
        for (int32_t update = 0; update < 2; ++update)
        {
            const float alpha = weather->mColor.w;
            mWorld.UpdateWeather(1.0f / 60.0f);
            const Vector4 p = weather->mPosition;
            if (c.follows)
            {
                EXPECT_EQ(p.x, mCamera.mPosition.x) << "launch " << c.launching << " clock " << c.clock;
                EXPECT_EQ(p.y, mCamera.mPosition.y);
                // The depth is set to 0, not to the camera's -120 or the emitter's own 3.
                EXPECT_EQ(p.z, 0.0f);
            }
            else
            {
                EXPECT_EQ(p.x, start.x) << "launch " << c.launching << " clock " << c.clock;
                EXPECT_EQ(p.y, start.y);
            }
            EXPECT_FLOAT_EQ(weather->mColor.w, alpha * c.alphaFactor) << "update " << update;
            // Only the weather moves.
            EXPECT_EQ(other->mPosition.x, otherStart.x);
            EXPECT_EQ(other->mColor.w, otherAlpha);
            // Moving the camera makes the second update fail if the emitter copied the position
            // only once. The shift is not undone, so later cases start with the camera further
            // right.
            mCamera.mPosition.x += 7.0f;
        }
        // The particle manager lives through all the cases, so this case's emitters are switched
        // off before the next pair is added.
        weather->mActive = 0;
        other->mActive = 0;
    }
}

TEST_F(WeatherTest, NothingMovesDuringTheIntroOrWithTheEditorOpen)
{
    // Each row sets one of the two stops and clears the other, so each stop is shown to hold the
    // weather by itself.
    const struct
    {
        int32_t intro;
        bool editor;
    } cases[] = {{1, false}, {0, true}};
    for (const auto& c : cases)
    {
        ParticleEmitter* weather = Emit(112);
        ASSERT_NE(weather, nullptr);
        mUI->mLevelIntro = c.intro;
        mEditor.mActive = c.editor;
        const float x = weather->mPosition.x;
        mWorld.UpdateWeather(1.0f / 60.0f);
        EXPECT_EQ(weather->mPosition.x, x);
        // Guards the check above: had the emitter started at the camera's x, standing still and
        // following would look the same.
        EXPECT_NE(x, mCamera.mPosition.x);
        weather->mActive = 0;
    }
}
} // namespace
