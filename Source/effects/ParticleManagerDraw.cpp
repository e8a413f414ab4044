// The particle manager's GL side: the pool buffers and the pool draws. The
// rest of the manager runs without a context.

#include "effects/ParticleManager.h"

#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "effects/ParticleTank.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "effects/ParticleRenderStates.h"
#include "render/ShaderPipe.h"

#include <GL/glew.h>
#include <SDL.h>

#include <cmath>
#include <cstring>

using namespace ParticleRenderStates;

void ParticleManager::CreatePoolBuffers()
{
    // Tools and tests that only read and spawn particles run without a
    // window; their pools are never drawn.
    if (SDL_GL_GetCurrentContext() == nullptr)
    {
        return;
    }
    for (uint32_t& buffer : mPoolBuffers)
    {
        GLuint name = 0;
        glGenBuffers(1, &name);
        glBindBuffer(GL_ARRAY_BUFFER, name);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kPoolSize) * sizeof(PoolParticle), nullptr,
                     GL_STREAM_DRAW);
        buffer = name;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ParticleManager::ReleasePoolBuffers()
{
    for (uint32_t& buffer : mPoolBuffers)
    {
        if (buffer != 0 && SDL_GL_GetCurrentContext() != nullptr)
        {
            GLuint name = buffer;
            glDeleteBuffers(1, &name);
        }
        buffer = 0;
    }
}

void ParticleManager::DrawPools(int32_t pool)
{
    if (gDrawParticlePools == 0 || pool < 0 || pool >= kPoolCount || mPoolBuffers[pool] == 0 ||
        gShaderPipe == nullptr || gShaderPipe->GetCamera() == nullptr)
    {
        return;
    }
    gShaderPipe->GetCamera()->UploadWorldViewProjection(MatrixIdentity());
    gGX.SetSamplerState(0, kSamplerAddressU, kAddressClamp);
    gGX.SetSamplerState(0, kSamplerAddressV, kAddressClamp);

    gGX.SetRenderState(kStateCullMode, 1);
    gGX.SetRenderState(kRenderStateAlphaBlend, 1);
    gGX.SetRenderState(kStateAlphaTest, 1);
    gGX.SetRenderState(kStateAlphaRef, 1);
    gGX.SetRenderState(kStateAlphaFunc, 5);
    gGX.SetRenderState(kRenderStateDepthWrite, 0);
    gGX.SetRenderState(kRenderStateBlendOp, 1);
    gGX.SetRenderState(kStatePointSizeMin, FloatBits(0.0f));
    gGX.SetRenderState(kRenderStatePointSizeMax, FloatBits(512.0f));
    gGX.SetRenderState(kRenderStatePointSprites, 1);
    gGX.SetRenderState(kRenderStateSourceBlend, 5);
    gGX.SetRenderState(kRenderStateDestBlend, 6);

    gShaderPipe->SetShader(18, 24);
    gGX.SetVertexDeclaration(6);
    const float time[4] = {mParticleTime, 0.0f, 0.0f, 0.0f};
    gGX.SetVertexShaderConstant(31, time, 1);
    // Colour blends over the frame; alpha keeps the larger of the two, so a
    // particle never thins what is under it.
    glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
    gGX.SetTexture(0, gTexParticles, 0);
    // Only the records that can leave a pixel go to the program, in their
    // order; with none the call still runs, so the texture and layout state
    // after it is what a draw leaves.
    int32_t first = 0;
    int32_t count = kPoolSize;
    if (!mDrawWholePools)
    {
        PoolDrawRange(pool, &first, &count);
    }
    mDrawnPoolFirst[pool] = first;
    mDrawnPoolCount[pool] = count;
    gGX.DrawPrimitiveUPToBuffer(kPointList, static_cast<uint32_t>(count), mPools[pool] + first, sizeof(PoolParticle),
                                mPoolBuffers[pool]);

    gGX.SetRenderState(kRenderStateDepthWrite, 1);
    gGX.SetRenderState(kStateCullMode, 3);
    gGX.SetRenderState(kRenderStateDestBlend, 6);
    gGX.SetRenderState(kRenderStatePointSprites, 0);
    gGX.SetRenderState(kRenderStateBlendOp, 1);
}

namespace
{
// Seconds and sizes by which the range test errs towards drawing.
constexpr float kAgeMargin = 0.05f;
constexpr float kSizeMargin = 1.0e-3f;

// False only for a record that the pool's vertex program certainly leaves
// without a pixel; a comparison with a NaN keeps the record.
bool MayLight(const PoolParticle& p, float particleTime)
{
    if (!(p.mBirth > 0.0f))
    {
        return false; // free: the program's own test, on the same value
    }
    const float age = particleTime - p.mBirth;
    if (age < -kAgeMargin)
    {
        return false; // born after the clock wrapped
    }
    if (p.mLifetime < 9999.0f && age > p.mLifetime * 0.1f + kAgeMargin)
    {
        return false; // past its lifetime
    }
    const float grown = p.mGrowth * age;
    const float size = p.mSize + grown;
    return !(size < -kSizeMargin * (1.0f + std::fabs(p.mSize) + std::fabs(grown)));
}
} // namespace

void ParticleManager::PoolDrawRange(int32_t pool, int32_t* first, int32_t* count) const
{
    *first = 0;
    *count = 0;
    if (pool < 0 || pool >= kPoolCount || mPools[pool] == nullptr)
    {
        return;
    }
    const PoolParticle* records = mPools[pool];
    int32_t low = 0;
    while (low < kPoolSize && !MayLight(records[low], mParticleTime))
    {
        ++low;
    }
    if (low == kPoolSize)
    {
        return;
    }
    int32_t high = kPoolSize - 1;
    while (high > low && !MayLight(records[high], mParticleTime))
    {
        --high;
    }
    *first = low;
    *count = high - low + 1;
}

void ParticleManager::DrawTanks(int32_t group)
{
    if (gDrawParticlePools == 0 || gShaderPipe == nullptr || gShaderPipe->GetCamera() == nullptr)
    {
        return;
    }
    gShaderPipe->GetCamera()->UploadWorldViewProjection(MatrixIdentity());
    for (ParticleTank* tank : mTanks)
    {
        if (TankGroup(tank->mType) == group)
        {
            tank->Draw();
            tank->Reset();
        }
    }
}
