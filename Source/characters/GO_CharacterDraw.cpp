// A character's own picture: rendered alone into a 256 x 256 target with its
// skinned mesh and power looks, outlined and given a glow by two passes over
// the box the body can cover (the rest of the picture stays clear, which is
// what those passes would draw there), then copied into the current texture
// of its trail ring. Also its ground shadow and the debug drawings that stay
// switched off.

#include "characters/GO_Character.h"

#include "ai/Navigation.h"
#include "characters/AnimationSet.h"
#include "core/base/FrameTime.h"
#include "core/base/Helpers.h"
#include "core/draw/DebugOutput.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "world/EditorState.h"
#include "meshes/MeshTextureTables.h"
#include "world/UIState.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/LightManager.h"
#include "render/PredicatedTiling.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"
#include "world/Level.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kCherry = 2;
constexpr int32_t kCarrot = 3;
constexpr int32_t kExitedState = 2;
constexpr float kEyeFactor = -15.0f;
constexpr float kBlinkTime = 2.0f;   // powers blink in their last two seconds
constexpr int32_t kOutlinePixelSlot = 33;
constexpr int32_t kGlowPixelSlot = 34;
constexpr float kImageSize = static_cast<float>(kCharacterPictureSize);
// How far from a texel the post passes' samples reach, the filter's
// neighbour included: the outline samples two texels out, the glow four.
constexpr int32_t kOutlineReach = 3;
constexpr int32_t kGlowReach = 5;
constexpr uint32_t kBlendOne = 2;
constexpr uint32_t kBlendZero = 1;
constexpr uint32_t kBlendSourceAlpha = 5;
constexpr uint32_t kBlendInverseSourceAlpha = 6;
constexpr uint32_t kFilterLinear = 2;
constexpr uint32_t kAddressClamp = 3;
constexpr uint32_t kBodyTurnRegister = 8;
constexpr uint32_t kLightRegister = 21;
constexpr uint32_t kLightRegister2 = 22;
constexpr uint32_t kStarTintRegister = 7;
constexpr uint32_t kLookPixelRegister = 58;
constexpr uint32_t kLookVertexRegister = 28;
constexpr uint32_t kStarMaterialStage = 2;

void FullImageRect(int32_t pixelSlot)
{
    gShaderPipe->DrawScreenRect(0.0f, 0.0f, kImageSize, kImageSize, nullptr, VectorSet(1.0f, 1.0f, 1.0f, 1.0f),
                                0.0f, 0.0f, 1.0f, 1.0f, pixelSlot, kVertexScreen, 0.0f);
}
} // namespace

PictureBox PictureBox::Grown(int32_t reach, int32_t size) const
{
    if (Empty())
    {
        return *this;
    }
    // The passes sample with their addresses clamped (ClampedPictureSampling),
    // so nothing wraps round to the far side.
    return PictureBox{std::max(x0 - reach, 0), std::max(y0 - reach, 0), std::min(x1 + reach, size),
                      std::min(y1 + reach, size)};
}

PictureBox PictureBox::PassOutput(int32_t reach, int32_t size) const
{
    const PictureBox grown = Grown(reach, size);
    return PictureBox{grown.x0, size - grown.y1, grown.x1, size - grown.y0};
}

void ScissorToPictureBox(const PictureBox& box)
{
    glEnable(GL_SCISSOR_TEST);
    if (box.Empty())
    {
        glScissor(0, 0, 0, 0);
        return;
    }
    glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
}

ClampedPictureSampling::ClampedPictureSampling(uint32_t units) : mUnits(std::min(units, kMaxUnits))
{
    for (uint32_t unit = 0; unit < mUnits; ++unit)
    {
        const GLuint sampler = gGX.GetSampler(unit);
        glGetSamplerParameteriv(sampler, GL_TEXTURE_WRAP_S, &mWrap[unit][0]);
        glGetSamplerParameteriv(sampler, GL_TEXTURE_WRAP_T, &mWrap[unit][1]);
        gGX.SetSamplerState(unit, kSamplerAddressU, kAddressClamp);
        gGX.SetSamplerState(unit, kSamplerAddressV, kAddressClamp);
    }
}

ClampedPictureSampling::~ClampedPictureSampling()
{
    for (uint32_t unit = 0; unit < mUnits; ++unit)
    {
        const GLuint sampler = gGX.GetSampler(unit);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, mWrap[unit][0]);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, mWrap[unit][1]);
    }
}

void EndPictureScissor()
{
    glDisable(GL_SCISSOR_TEST);
}

Matrix4x4 GO_Character::BodyTurn() const
{
    return MatrixRotationRollPitchYaw(mTilt, mCurrentFacing, 0.0f);
}

float GO_Character::RenderEyeDistance(float scale) const
{
    float swell = 1.0f;
    if (mType == kCherry && mPowerRunTime > 0.0f)
    {
        swell = Clamp(mPowerRunTime + 1.0f, 1.0f, 1.2f);
    }
    // A scale of 0 would put the eye at infinity; it is drawn at scale 1.
    const float divisor = swell * (scale > 0.0f ? scale : 1.0f);
    return kEyeFactor * mRenderDistance / divisor;
}

void GO_Character::DrawCharacter(int32_t pass, int32_t menuIndex, float scale)
{
    if (StepPicture(menuIndex))
    {
        DrawPicture(pass, menuIndex, scale);
    }
}

bool GO_Character::StepPicture(int32_t menuIndex)
{
    // A dead or exited character draws nothing and keeps its pose.
    if (IsDead() || mExitState == kExitedState || gShaderPipe == nullptr)
    {
        return false;
    }
    AnimationSet* set = AnimationSetOf(this);
    if (set != nullptr && set->Update(Globals::gElapsedTime, this) == 1)
    {
        mAnimPriority = 0;
    }
    mPowerLook = ChoosePowerLook();
    const float clock = menuIndex == 0 && gLevel != nullptr ? gLevel->mClock : 0.0f;
    mGlowParams = VectorSet(mGlowParams.x, mGlowMode, clock, mGlowAux);
    return true;
}

void GO_Character::DrawPicture(int32_t pass, int32_t menuIndex, float scale)
{
    if (gShaderPipe == nullptr)
    {
        return;
    }
    if (pass == 0)
    {
        AimOffscreenCamera(RenderEyeDistance(scale));
        gGX.SetRenderState(kRenderStateDepthWrite, 1);
        gGX.SetRenderState(kRenderStateSourceBlend, kBlendSourceAlpha);
        gGX.SetRenderState(kRenderStateDestBlend, kBlendInverseSourceAlpha);
    }

    SendBodyConstants();
    gGX.SetTexture(0, BaseTexture(), 0);

    const PowerLook& look = mPowerLook;
    if (look.mReplacesBase)
    {
        gGX.SetTexture(0, look.mBase, 0);
    }
    if (look.mStarMaterial)
    {
        gGX.SetPixelShaderConstant(kStarTintRegister, VectorSet(1.0f, 0.3f, 0.1f, 0.5f));
        gGX.SetTexture(kStarMaterialStage, look.mMaterial, 0);
    }

    gGX.SetPixelShaderConstant(kLookPixelRegister, mGlowParams);
    gGX.SetVertexShaderConstant(kLookVertexRegister, mGlowParams);
    const float pulse = (std::sin(mGlowParams.z) * 0.5f + 0.5f) * mGlowBase;

    ClearColourToTransparent();
    mPictureBox = PictureBox{};
    AnimationSet* set = AnimationSetOf(this);
    if (set != nullptr)
    {
        set->Draw(this, mGlowAmount, pulse, mGlowSpread, menuIndex);
    }

    if (pass == 0)
    {
        PostProcessImage();
    }
}

// The editor's off-screen camera on the body, in the character's own frame
// (the skeleton stands at the origin).
void GO_Character::AimOffscreenCamera(float eyeDistance)
{
    Camera* camera = gEditorState != nullptr ? gEditorState->mOffscreenCamera : nullptr;
    if (camera == nullptr)
    {
        return;
    }
    const Vector4 target =
        VectorSet(mCentre.x - mPosition.x, mCentre.y - mPosition.y - 0.5f, 0.0f, mCentre.w);
    camera->mLookAt = target;
    camera->mPosition = target;
    camera->mPosition.z = eyeDistance;
    camera->ApplyViewport();
    camera->BuildMatrices();
}

// The body's turn for the skinning shader, the world constants at the
// origin and the level's two light directions turned into the body's frame.
void GO_Character::SendBodyConstants()
{
    const Matrix4x4 turn = BodyTurn();
    Vector4 determinant;
    Matrix4x4 inverse = MatrixInverse(&determinant, turn);
    gGX.SetVertexShaderConstant(kBodyTurnRegister, inverse.Data(), 4);
    gShaderPipe->SetWorld(MatrixIdentity(), 1, mPosition.x, mPosition.y, 5.0f);
    if (gLevel == nullptr || gLevel->mLightManager == nullptr)
    {
        return;
    }
    inverse.m[3][0] = 0.0f;
    inverse.m[3][1] = 0.0f;
    inverse.m[3][2] = 0.0f;
    inverse.m[3][3] = 1.0f;
    const LightManager& lights = *gLevel->mLightManager;
    gGX.SetVertexShaderConstant(kLightRegister, Vector3TransformCoord(lights.mMainLightDir, inverse));
    gGX.SetVertexShaderConstant(kLightRegister2, Vector3TransformCoord(lights.mMainLightDir2, inverse));
}

// The front end's character picture of the type. The skinned mesh takes its
// body, limb and accent colours from it by place, so only the type's own
// picture colours it right: any other entry of the table is another
// character's colours or nothing at all, and nothing draws the body black.
Texture* GO_Character::BaseTexture() const
{
    if (gUIState == nullptr || mType < 0 || mType >= UIState::kCharacterPictureCount)
    {
        return nullptr;
    }
    return gUIState->mCharacterPictures[mType];
}

GO_Character::PowerLook GO_Character::ChoosePowerLook()
{
    mGlowParams = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    float invincible = mTransitTimer + mInvincibleTimer;
    float star = mBurrowTimer;
    if (star < kBlinkTime && Random01() > 0.5f)
    {
        star = 0.0f;
    }
    if (invincible < kBlinkTime && Random01() > 0.5f)
    {
        invincible = 0.0f;
    }
    mInvincibleShown = 0.0f;

    PowerLook look;
    const bool cherryPower = mType == kCherry && mSpecialState > 0 && mMagic > 0.0f;
    if (invincible > 0.0f)
    {
        mInvincibleShown = 1.0f;
        mGlowParams.x = 1.0f;
        look.mInvincible = true;
        look.mReplacesBase = true;
        look.mBase = gTexInvincibleColor;
    }
    else if ((star > 0.0f || cherryPower) && mTouchedMaterial >= 0)
    {
        look.mStarMaterial = true;
        look.mMaterial = mTouchedMaterial < kMaterialTypeCount ? gMaterialTextures[mTouchedMaterial] : nullptr;
    }
    else if (mType == kCarrot && mCarrotStarTimer > 0.0f)
    {
        look.mReplacesBase = true;
        look.mBase = gTexFireColor;
    }
    else if (star > 0.0f)
    {
        look.mReplacesBase = true;
        look.mBase = gTexRageColor;
    }
    return look;
}

// The outline pass over the picture and the second image into a work
// target, the glow pass from there back into the picture, then the copy
// into this frame's trail texture. Each pass reads its images where they
// stand and draws only where its result can differ from clear.
//
// The outline turns the picture upside down and the glow turns it back, so
// the glow's result lands where the body was drawn; where the body drew,
// the picture is opaque and the glow gives back the body's own texel. Those
// pixels, marked in the stencil by the body pass, are left as they are and
// not shaded again.
void GO_Character::PostProcessImage()
{
    PredicatedTiling* tiling = gPredicatedTiling;
    if (tiling == nullptr)
    {
        return;
    }
    Texture* image = tiling->mCharacterTarget;
    Texture* outline = tiling->mSmallTargets[0];
    const PictureBox drawn = mPictureBox;
    const PictureBox outlined = drawn.PassOutput(kOutlineReach, kCharacterPictureSize);
    const PictureBox glowing = outlined.PassOutput(kGlowReach, kCharacterPictureSize);
    const ClampedPictureSampling clamped;
    gGX.SetRenderState(kRenderStateDepthWrite, 1);
    gGX.SetRenderState(kRenderStateSourceBlend, kBlendOne);
    gGX.SetRenderState(kRenderStateDestBlend, kBlendZero);
    // The second image is read by the outline: it is taken off the target
    // while the passes draw and put back after.
    Texture* attached = gShaderPipe->mTargets[1];
    if (attached != nullptr)
    {
        gGX.SetRenderTarget(1, nullptr);
    }

    // The outline into the work target, clear wherever the glow reads it.
    gGX.SetRenderTarget(0, outline);
    ScissorToPictureBox(outlined.Grown(2 * kGlowReach, kCharacterPictureSize));
    ClearColourToTransparent();
    gGX.SetTexture(0, image, 0);
    gGX.SetTexture(1, tiling->mCharacterTarget2, 0);
    ScissorToPictureBox(outlined);
    FullImageRect(kOutlinePixelSlot);

    // The glow back into the picture, past the body's pixels.
    gGX.SetRenderTarget(0, image);
    gGX.SetSamplerState(0, kSamplerMinFilter, kFilterLinear);
    gGX.SetSamplerState(0, kSamplerMagFilter, kFilterLinear);
    gGX.SetTexture(0, outline, 0);
    gGX.SetTexture(1, nullptr, 0);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_NOTEQUAL, kBodyStencil, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    ScissorToPictureBox(glowing);
    FullImageRect(kGlowPixelSlot);
    glDisable(GL_STENCIL_TEST);
    EndPictureScissor();
    if (attached != nullptr)
    {
        gGX.SetRenderTarget(1, attached);
    }
    mPictureBox = glowing;

    if (mTrailIndex >= 0 && mTrailIndex < kTrailSize && mTrailTextures[mTrailIndex] != nullptr)
    {
        gGX.BlitTextureRegion(image, mTrailTextures[mTrailIndex], nullptr);
    }
}

bool GO_Character::ShadowSegment(Vector4* start, Vector4* end)
{
    if (!(mShadowStrength > 0.0f) || mSwimState != 0)
    {
        return false;
    }
    const RayHit& centre = mProbeHits[0];
    if (!centre.mHit)
    {
        return false;
    }
    const float facing = GetDirection().x;
    Vector4 p = centre.mPoint;
    p.y += 0.4f;
    p.x += 0.1f * facing - std::fabs(mVelocity.x) * facing * 0.02f;
    const float width = (1.5f * mSize + 0.5f * mHeight) * mShadowStrength;
    const Vector4 normal = centre.mNormal;
    float shorten = 1.0f;
    if (mProbeHits[1].mHit || mProbeHits[2].mHit)
    {
        // Uneven ground: the shadow shortens by how far the ground under
        // either side lies from the centre probe's hit.
        shorten = 0.5f;
        if (gLevel != nullptr)
        {
            const Vector4 down = VectorSet(0.0f, -1.0f, 0.0f, 0.0f);
            RayHit left;
            RayHit right;
            const float shift = facing * width * 0.2f;
            const bool hitLeft = gLevel->RayCast(VectorSet(mCentre.x + shift, mCentre.y, mCentre.z, mCentre.w), down,
                                                 8.0f, &left, kRayFrontNoPictures, mCarried);
            const bool hitRight = gLevel->RayCast(VectorSet(mCentre.x - shift, mCentre.y, mCentre.z, mCentre.w), down,
                                                  8.0f, &right, kRayFrontNoPictures, mCarried);
            if (hitLeft && hitRight)
            {
                const float t1 = std::fabs(left.mPoint.y - centre.mPoint.y) * 0.5f;
                const float t2 = std::fabs(right.mPoint.y - centre.mPoint.y) * 0.5f;
                shorten = 1.0f - std::fmax(t1, t2);
            }
        }
    }
    *start = p;
    *end = p + normal * (width * shorten);
    return true;
}

void GO_Character::DrawShadow(int32_t top)
{
    Vector4 start;
    Vector4 end;
    if (!ShadowSegment(&start, &end))
    {
        return;
    }
    DrawStretchedSpriteBetween(start, end, VectorSet(1.0f, 1.0f, 1.0f, 0.6f),
                               top == 1 ? gTexShadowTop : gTexShadowBottom);
}

// The path of the character's AI, only while navigation debugging is on
// (nothing turns it on).
void GO_Character::DrawNavPath()
{
    if (gNavDebugLevel < 1 || gDebugOutput == nullptr || mNavPathCount < 2)
    {
        return;
    }
    // The way still ahead in magenta: from the body to the node approached,
    // then node to node to the end.
    const Vector4 colour = VectorSet(1.0f, 0.0f, 1.0f, 1.0f);
    const int32_t count = std::min(mNavPathCount, kNavPathLength);
    const int32_t next = mNavPathIndex + 1;
    if (next >= 0 && next < count && mNavPath[next] != nullptr)
    {
        gDebugOutput->DrawLine(mCentre, mNavPath[next]->mPos, colour);
    }
    for (int32_t i = std::max(mNavPathIndex, 0); i + 1 < count; ++i)
    {
        if (mNavPath[i] != nullptr && mNavPath[i + 1] != nullptr)
        {
            gDebugOutput->DrawLine(mNavPath[i]->mPos, mNavPath[i + 1]->mPos, colour);
        }
    }
}

// Markers of the body, rope nodes and probes, behind a build switch that is off.
void GO_Character::DrawDebugMarkers()
{
}
