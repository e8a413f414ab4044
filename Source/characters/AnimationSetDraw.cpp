// The skinned mesh's GPU buffers and its two-pass drawing: the shaded body,
// then the outline shell with the type's picture.

#include "characters/AnimationSet.h"

#include "characters/GO_Character.h"
#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "editor/MeshTextureTables.h"
#include "effects/WaterProcess.h"
#include "frontend/UI.h"
#include "render/GX.h"
#include "render/Render.h"
#include "render/ShaderPipe.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int32_t kSkinVertexSlot = 3;
constexpr int32_t kBodyPixelSlot = 32;
constexpr int32_t kOutlinePixelSlot = 5;
constexpr int32_t kSkinnedDeclaration = 9;
constexpr int32_t kExtrusionRegister = 27;
constexpr int32_t kTintRegister = 7;
constexpr int32_t kShadingRegister = 185;
constexpr uint32_t kAddressClamp = 3;
constexpr uint32_t kFilterLinear = 2;

bool GLReady()
{
    return gRender != nullptr && gRender->IsInitialized() && gShaderPipe != nullptr;
}

// The type's picture from the front end; null for types without one.
Texture* CharacterPicture(int32_t type)
{
    if (gUI == nullptr || type < 0 || type >= UI::kCharacterPictureCount)
    {
        return nullptr;
    }
    return gUI->mCharacterPictures[type];
}

// The burrowing glow, or the carrot's fire blast fading out.
Vector4 Tint(const GO_Character* ch)
{
    float e = -1.0f;
    if (ch->mCarrotStarTimer > 0.0f)
    {
        e = ch->mCarrotStarTimer;
    }
    else if (ch->mFlashAmount > 0.0f && ch->mFlashKind == 1)
    {
        e = (ch->mFlashAmount - 0.1f) * 2.0f;
    }
    if (e < 0.0f)
    {
        return VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    }
    e = std::min(e, 1.0f);
    return VectorSet(0.95f * e, 0.55f * e, 0.2f * e, 1.0f);
}
} // namespace

void ReleaseSkinnedBuffers(SkinnedMesh& mesh)
{
    std::free(mesh.mVertexShadow);
    mesh.mVertexShadow = nullptr;
    mesh.mIndices16.clear();
    // Names exist only in the context that made them; in any other they may
    // name another owner's live buffers, so they are only forgotten there.
    const GLuint names[2] = {mesh.mVertexBuffer, mesh.mIndexBuffer};
    if ((names[0] != 0 || names[1] != 0) && GLReady() && mesh.mBufferContext == SDL_GL_GetCurrentContext())
    {
        glDeleteBuffers(2, names);
    }
    mesh.mVertexBuffer = 0;
    mesh.mIndexBuffer = 0;
    mesh.mBufferContext = nullptr;
}

void AnimationSet::CreateBuffers()
{
    if (mMesh == nullptr || !mMeshUsable || !GLReady())
    {
        return;
    }
    if (mMesh->mVertexBuffer != 0 && mMesh->mBufferContext == SDL_GL_GetCurrentContext())
    {
        return;
    }
    SkinnedMesh& mesh = *mMesh;
    const uint32_t bytes = static_cast<uint32_t>(mesh.mVertexCount) * sizeof(SkinnedVertex);
    ReleaseSkinnedBuffers(mesh);
    mesh.mVertexBuffer = gGX.CreateVertexBuffer(bytes, 0, 0, 0, &mesh.mVertexShadow, nullptr);
    if (mesh.mVertexShadow != nullptr)
    {
        std::memcpy(mesh.mVertexShadow, mesh.mVertices.data(), bytes);
    }
    mesh.mIndices16.assign(mesh.mIndices.begin(), mesh.mIndices.end());
    GLuint indices = 0;
    glGenBuffers(1, &indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.mIndices16.size() * sizeof(uint16_t)),
                 mesh.mIndices16.data(), GL_STATIC_DRAW);
    mesh.mIndexBuffer = indices;
    mesh.mBufferContext = SDL_GL_GetCurrentContext();
}

void AnimationSet::Draw(GO_Character* ch, float glow, float glowPulse, float glowSpread, int32_t mode)
{
    DrawMesh(ch, glow, glowPulse, glowSpread, mode);
}

void AnimationSet::DrawMesh(GO_Character* ch, float glow, float glowPulse, float glowSpread, int32_t mode)
{
    // A type without a usable mesh draws nothing.
    if (ch == nullptr || !GLReady() || !HasUsableMesh())
    {
        return;
    }
    CreateBuffers();
    if (mMesh->mVertexBuffer == 0 || mMesh->mIndexBuffer == 0)
    {
        return;
    }
    gShaderPipe->SetShader(kSkinVertexSlot, kBodyPixelSlot);
    SetDrawConstants(ch, glow, glowSpread);

    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    // First pass: the body. The meshes wind their front faces clockwise,
    // which GL counts as back faces.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    DrawTriangles();

    // Second pass: the outline shell pushed out along the normals, its back
    // faces only, behind the body, with the type's picture on unit 0.
    gGX.ResetTextures(0);
    gGX.SetTexture(0, CharacterPicture(ch->mType), 0);
    gGX.SetRenderState(kRenderStateDepthWrite, 0);
    glCullFace(GL_BACK);
    glDepthMask(GL_FALSE);
    const float shell = mode != 0 ? 0.11f : glow * 1.3f + 0.12f + glowPulse;
    gGX.SetVertexShaderConstant(kExtrusionRegister, VectorSet(shell, glowSpread, 0.0f, 0.0f));
    gShaderPipe->SetShader(kSkinVertexSlot, kOutlinePixelSlot);
    gGX.SetPixelShaderConstant(kTintRegister, Tint(ch));
    if (mode == 0 || mode == 2 || mode < 0)
    {
        DrawTriangles();
    }

    // Restore.
    gGX.SetRenderState(kRenderStateDepthWrite, 1);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
}

void AnimationSet::SetDrawConstants(GO_Character* ch, float glow, float glowSpread)
{
    // Every bone register starts as the identity, then bone i gets its
    // global times its offset. Both are column-vector matrices, so they go
    // to the registers as they are and the shader multiplies points on the
    // left.
    const Matrix4x4 identity;
    for (int32_t i = 0; i < kMaxDrawnBones; ++i)
    {
        gGX.SetVertexShaderConstant(static_cast<uint32_t>(kBoneRegisterBase + 4 * i), identity.Data(), 4);
    }
    for (int32_t i = 0; i < mMesh->mBoneCount && i < kMaxDrawnBones; ++i)
    {
        const Bone& bone = mMesh->mBones[i];
        const Matrix4x4 skin = bone.mGlobal * bone.mOffset;
        gGX.SetVertexShaderConstant(static_cast<uint32_t>(kBoneRegisterBase + 4 * i), skin.Data(), 4);
    }

    const int32_t material = ch->mTouchedMaterial >= 0 && ch->mTouchedMaterial < kMaterialTypeCount
                                 ? ch->mTouchedMaterial
                                 : 0;
    gGX.SetTexture(1, gShaderPipe->mToonRamp, 0);
    gGX.SetTexture(2, gMaterialTextures[material], 0);
    gGX.SetTexture(3, gWaterProcess != nullptr ? gWaterProcess->CurrentNormalMap() : nullptr, 0);
    gGX.SetSamplerState(1, kSamplerAddressU, kAddressClamp);
    gGX.SetSamplerState(1, kSamplerAddressV, kAddressClamp);
    for (uint32_t unit = 0; unit < 4; ++unit)
    {
        gGX.SetSamplerState(unit, kSamplerMinFilter, kFilterLinear);
        gGX.SetSamplerState(unit, kSamplerMagFilter, kFilterLinear);
    }
    gGX.SetVertexShaderConstant(kExtrusionRegister, VectorSet(glow, glowSpread, 0.0f, 0.0f));
    gGX.SetPixelShaderConstant(kShadingRegister, gCharacterShaderParams);
}

void AnimationSet::DrawTriangles()
{
    SkinnedMesh& mesh = *mMesh;
    gGX.SetVertexDeclaration(kSkinnedDeclaration);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.mIndexBuffer);
    gGX.UploadVertexBuffer(0, mesh.mVertexShadow, 0, static_cast<uint32_t>(mesh.mVertexCount),
                           sizeof(SkinnedVertex), mesh.mVertexBuffer);
    gGX.DrawIndexedPrimitive(4, 0, 0, static_cast<uint32_t>(mesh.mVertexCount), 0,
                             static_cast<uint32_t>(mesh.mTriangleCount));
}
