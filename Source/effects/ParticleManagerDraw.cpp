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
    gGX.DrawPrimitiveUPToBuffer(kPointList, kPoolSize, mPools[pool], sizeof(PoolParticle), mPoolBuffers[pool]);

    gGX.SetRenderState(kRenderStateDepthWrite, 1);
    gGX.SetRenderState(kStateCullMode, 3);
    gGX.SetRenderState(kRenderStateDestBlend, 6);
    gGX.SetRenderState(kRenderStatePointSprites, 0);
    gGX.SetRenderState(kRenderStateBlendOp, 1);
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
