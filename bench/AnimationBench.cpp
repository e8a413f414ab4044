// Poses and draws 30 characters of one type per frame, as a full level's
// character pass does (each character's Update and DrawMesh back to back,
// on the type's shared skeleton), and prints the median and 99th-percentile
// milliseconds of the posing alone and of posing plus drawing, per frame of
// 30 characters. An optional argument names the character type (default 0).
// Run it where a display exists (xvfb-run works); it writes its user files
// into a fresh temporary folder.

#include "BenchGame.h"
#include "characters/AnimationSet.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/math/MathUtil.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/PredicatedTiling.h"
#include "render/ShaderPipe.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kCharacters = 30;
constexpr int kWarmFrames = 30;
constexpr int kFrames = 300;
constexpr float kFrameTime = 1.0f / 60.0f;

} // namespace

int main(int argc, char** argv)
{
    const int32_t type = argc > 1 ? std::atoi(argv[1]) : 0;
    if (type < 0 || type >= kCharacterTypeCount)
    {
        std::fprintf(stderr, "no character type %d\n", type);
        return 1;
    }
    std::string folder;
    if (!bench::StartGame(folder, "animation_bench"))
    {
        return 1;
    }
    LoadCharacterDefinitions(type, 1);
    AnimationSet& set = gCharacterDefs[type].mAnimationSet;

    // Thirty characters, each running at its own point of the clip.
    std::vector<std::unique_ptr<GO_Character>> cast;
    for (int i = 0; i < kCharacters; ++i)
    {
        auto character = std::make_unique<GO_Character>(type, 4, false);
        const int32_t run = 1;
        const int32_t slot = run < static_cast<int32_t>(set.mClipSlots.size()) ? set.mClipSlots[run] : 0;
        set.PlayClip(character.get(), slot, run, -1.0f, -1, 1.0f, 0.02f * i, 0.25f);
        character->mCurrentFacing = i % 2 == 0 ? -1.5707963f : 1.5707963f;
        cast.push_back(std::move(character));
    }

    Camera camera;
    camera.mPosition = VectorSet(0.0f, 2.0f, -16.0f, 1.0f);
    camera.mLookAt = VectorSet(0.0f, 2.0f, 0.0f, 1.0f);
    camera.SetViewport(0, 0, 256, 256);
    camera.BuildMatrices();

    std::vector<double> posing;
    std::vector<double> drawing;
    for (int frame = 0; frame < kWarmFrames + kFrames; ++frame)
    {
        const Clock::time_point start = Clock::now();
        for (auto& character : cast)
        {
            set.Update(kFrameTime, character.get());
        }
        const Clock::time_point posed = Clock::now();

        gGX.SetRenderTarget(0, gPredicatedTiling->mCharacterTarget);
        camera.ApplyViewport();
        gShaderPipe->SetCamera(&camera);
        const Clock::time_point drawStart = Clock::now();
        for (auto& character : cast)
        {
            set.Update(kFrameTime, character.get());
            Vector4 determinant;
            const Matrix4x4 turn =
                MatrixInverse(&determinant, MatrixRotationRollPitchYaw(character->mTilt, character->mCurrentFacing, 0.0f));
            gGX.SetVertexShaderConstant(8, turn.Data(), 4);
            gShaderPipe->SetWorld(MatrixIdentity(), 1, 0.0f, 0.0f, 5.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            set.DrawMesh(character.get(), 0.0f, 0.0f, 0.0f, 0);
        }
        glFinish();
        const Clock::time_point end = Clock::now();
        gShaderPipe->SetCamera(nullptr);
        gGX.SetRenderTarget(0, nullptr);
        if (frame >= kWarmFrames)
        {
            posing.push_back(bench::Milliseconds(posed - start));
            drawing.push_back(bench::Milliseconds(end - drawStart));
        }
    }
    std::printf("type %d (%s): %d vertices, %d triangles, %d bones, %d characters, %d frames\n", type,
                CharacterTypeName(type), set.mMesh->mVertexCount, set.mMesh->mTriangleCount, set.mMesh->mBoneCount,
                kCharacters, kFrames);
    bench::PrintMedianAndP99("Update x 30", 24, posing);
    bench::PrintMedianAndP99("Update + DrawMesh x 30", 24, drawing);
    bench::StopGame(folder);
    return 0;
}
