// The skinned mesh's GPU buffers and its two-pass drawing: the shaded body,
// then the outline shell with the type's picture.

#include "characters/AnimationSet.h"

#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "meshes/MeshTextureTables.h"
#include "effects/WaterProcess.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/Render.h"
#include "render/ShaderPipe.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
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
constexpr uint32_t kAddressWrap = 1;
constexpr uint32_t kAddressClamp = 3;
constexpr uint32_t kFilterLinear = 2;

bool GLReady()
{
    return gRender != nullptr && gRender->IsInitialized() && gShaderPipe != nullptr;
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
        // The vertices never change after this (the skinning runs in the
        // shader): they go up once, not with every draw.
        gGX.UploadVertexBuffer(0, mesh.mVertexShadow, 0, static_cast<uint32_t>(mesh.mVertexCount),
                               sizeof(SkinnedVertex), mesh.mVertexBuffer);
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
    const float shell = mode != 0 ? 0.11f : glow * 1.3f + 0.12f + glowPulse;
    const bool drawShell = mode == 0 || mode == 2 || mode < 0;
    MeasurePictureBox(ch, std::max(std::fabs(glow), drawShell ? std::fabs(shell) : 0.0f));

    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    // First pass: the body. The meshes wind their front faces clockwise,
    // which GL counts as back faces. Every pixel it draws is marked in the
    // stencil: there the picture is opaque, and the glow pass leaves it as
    // it is (see PostProcessImage).
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, kBodyStencil, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    DrawTriangles();
    glDisable(GL_STENCIL_TEST);

    // Second pass: the outline shell pushed out along the normals, its back
    // faces only, behind the body, with the type's picture on unit 0.
    gGX.ResetTextures(0);
    gGX.SetTexture(0, ch->BaseTexture(), 0);
    gGX.SetRenderState(kRenderStateDepthWrite, 0);
    glCullFace(GL_BACK);
    glDepthMask(GL_FALSE);
    gGX.SetVertexShaderConstant(kExtrusionRegister, VectorSet(shell, glowSpread, 0.0f, 0.0f));
    gShaderPipe->SetShader(kSkinVertexSlot, kOutlinePixelSlot);
    gGX.SetPixelShaderConstant(kTintRegister, Tint(ch));
    if (drawShell)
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
    // Bone i's register gets its global times its offset, every register
    // past the bones the identity. Both are column-vector matrices, so they go
    // to the registers as they are and the shader multiplies points on the
    // left.
    const Matrix4x4 identity;
    const int32_t bones = std::min(mMesh->mBoneCount, kMaxDrawnBones);
    for (int32_t i = bones; i < kMaxDrawnBones; ++i)
    {
        gGX.SetVertexShaderConstant(static_cast<uint32_t>(kBoneRegisterBase + 4 * i), identity.Data(), 4);
    }
    for (int32_t i = 0; i < bones; ++i)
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
    // Every unit sampled gets its address modes here: the picture, the
    // material and the normals wrap, the ramp clamps.
    gGX.SetAddressModes(0, 3, kAddressWrap);
    gGX.SetAddressModes(1, 1, kAddressClamp);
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
    glBindBuffer(GL_ARRAY_BUFFER, mesh.mVertexBuffer);
    gGX.DrawIndexedPrimitive(4, 0, 0, static_cast<uint32_t>(mesh.mVertexCount), 0,
                             static_cast<uint32_t>(mesh.mTriangleCount));
}

namespace
{
// The shader's product of a point with a register's matrix: the matrices
// keep their translation in the fourth column and multiply points on the
// left as they arrive.
Vector4 ByRegister(const Matrix4x4& m, const Vector4& p)
{
    return VectorSet(m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
                     m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
                     m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3], 1.0f);
}

constexpr float kFar = 3.0e38f;
} // namespace

// Each vertex skinned as the shader skins it (its weights' mean of its
// registers' products, unweighted vertices left where they are), turned
// with the body and seen through the camera, widened by the most the push
// along its unit normal can move it on the screen: the box of those holds
// every pixel the two passes can touch. Behind the eye, or without a
// camera, the whole viewport counts.
void AnimationSet::MeasurePictureBox(GO_Character* ch, float extrusion) const
{
    const Camera* camera = gShaderPipe != nullptr ? gShaderPipe->GetCamera() : nullptr;
    if (camera == nullptr)
    {
        ch->mPictureBox = PictureBox{0, 0, kCharacterPictureSize, kCharacterPictureSize};
        return;
    }
    const int32_t width = static_cast<int32_t>(camera->mViewportWidth);
    const int32_t height = static_cast<int32_t>(camera->mViewportHeight);
    const int32_t left = static_cast<int32_t>(camera->mViewportX);
    const int32_t bottom = static_cast<int32_t>(camera->mViewportY);
    const PictureBox whole{left, bottom, left + width, bottom + height};
    const SkinnedMesh& mesh = *mMesh;
    Matrix4x4 skins[kMaxDrawnBones];
    for (int32_t r = 0; r < mesh.mBoneCount && r < kMaxDrawnBones; ++r)
    {
        skins[r] = mesh.mBones[r].mGlobal * mesh.mBones[r].mOffset;
    }
    Vector4 determinant;
    const Matrix4x4 unturn = MatrixInverse(&determinant, ch->BodyTurn());
    const Matrix4x4 m = camera->mView * camera->mProjection;
    // How far a move of length 1 can shift clip x, y and w.
    const float reachX = std::sqrt(m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0] + m.m[2][0] * m.m[2][0]);
    const float reachY = std::sqrt(m.m[0][1] * m.m[0][1] + m.m[1][1] * m.m[1][1] + m.m[2][1] * m.m[2][1]);
    const float reachW = std::sqrt(m.m[0][3] * m.m[0][3] + m.m[1][3] * m.m[1][3] + m.m[2][3] * m.m[2][3]);
    const float push = std::fabs(extrusion) * 0.1f;
    float x0 = kFar;
    float y0 = kFar;
    float x1 = -kFar;
    float y1 = -kFar;
    for (const SkinnedVertex& v : mesh.mVertices)
    {
        const Vector4 p = VectorSet(v.position[0], v.position[1], v.position[2], 1.0f);
        Vector4 skinned = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        float total = 0.0f;
        for (int32_t i = 0; i < 4; ++i)
        {
            if (v.weights[i] > 0.0f)
            {
                // Registers past the bones hold the identity.
                const int32_t r = std::clamp(static_cast<int32_t>(v.bones[i] + 0.5f), 0, kMaxDrawnBones - 1);
                skinned = skinned + (r < mesh.mBoneCount ? ByRegister(skins[r], p) : p) * v.weights[i];
                total += v.weights[i];
            }
        }
        skinned = total > 0.0f ? skinned * (1.0f / total) : p;
        const Vector4 clip = Vector3Transform(ByRegister(unturn, skinned), m);
        // A move d changes x / w by (dx - (x / w) dw) / (w + dw).
        const float nearest = clip.w - push * reachW;
        if (!(nearest > 1.0e-4f))
        {
            ch->mPictureBox = whole;
            return;
        }
        const float x = clip.x / clip.w;
        const float y = clip.y / clip.w;
        const float dx = push * (reachX + std::fabs(x) * reachW) / nearest;
        const float dy = push * (reachY + std::fabs(y) * reachW) / nearest;
        x0 = std::min(x0, x - dx);
        x1 = std::max(x1, x + dx);
        y0 = std::min(y0, y - dy);
        y1 = std::max(y1, y + dy);
    }
    if (x0 > x1)
    {
        ch->mPictureBox = PictureBox{};
        return;
    }
    x0 = (x0 * 0.5f + 0.5f) * static_cast<float>(width) + static_cast<float>(left);
    x1 = (x1 * 0.5f + 0.5f) * static_cast<float>(width) + static_cast<float>(left);
    y0 = (y0 * 0.5f + 0.5f) * static_cast<float>(height) + static_cast<float>(bottom);
    y1 = (y1 * 0.5f + 0.5f) * static_cast<float>(height) + static_cast<float>(bottom);
    // A pixel counts when its centre is covered: a pixel more on each side
    // keeps the rounding (and the shader's own float steps) on the safe side.
    const float margin = 1.0f;
    PictureBox box;
    box.x0 = static_cast<int32_t>(std::floor(Clamp(x0 - margin, static_cast<float>(whole.x0), static_cast<float>(whole.x1))));
    box.y0 = static_cast<int32_t>(std::floor(Clamp(y0 - margin, static_cast<float>(whole.y0), static_cast<float>(whole.y1))));
    box.x1 = static_cast<int32_t>(std::ceil(Clamp(x1 + margin, static_cast<float>(whole.x0), static_cast<float>(whole.x1))));
    box.y1 = static_cast<int32_t>(std::ceil(Clamp(y1 + margin, static_cast<float>(whole.y0), static_cast<float>(whole.y1))));
    ch->mPictureBox = box;
}
