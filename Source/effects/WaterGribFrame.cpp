// The liquid grid's GPU frame: obstacles, the two simulation passes with
// their depth prepass, the screen-space liquid image and the composite over
// the scene copy.
//
// One convention throughout: texel (x, y) of every grid image is cell (x, y),
// row 0 at the bottom, and cell (x, y) is world (x, y) x 0.5. Render targets
// keep GL's rows, so a target pixel is the cell of the same number and the
// copies between targets and images keep it.

#include "effects/WaterGrib.h"

#include "core/base/Helpers.h"
#include "core/draw/PixelRows.h"
#include "core/math/MathUtil.h"
#include "core/math/Matrix4x4.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "world/EditorState.h"
#include "effects/WaterProcess.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/PredicatedTiling.h"
#include "render/Render.h"
#include "render/RenderMesh.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"
#include "world/Level.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace
{
// Numbers for the pixel and vertex slots of the draw calls. The copy shader in kCopyPixel serves
// both FilterImages and RenderObstacles, so a change to it alters the state images and the
// obstacle images alike.
constexpr int32_t kCopyPixel = 61;
constexpr int32_t kPrepassPixel = 62;
constexpr int32_t kDrawVertex = 23;
constexpr int32_t kDrawPixel = 29;
constexpr int32_t kFinalVertex = 24;
constexpr int32_t kFinalPixel = 30;
constexpr int32_t kQuickPixel = 31;
constexpr int32_t kPrepassFramebuffer = 3;
constexpr int32_t kAddressWrap = 1;
constexpr int32_t kAddressClamp = 3;
constexpr int32_t kFilterPoint = 1;


// Without a level, or with a level that has no liquid, the simulation and the liquid image are
// skipped and the composite falls back to the plain frame copy.
bool LiquidOn()
{
    return gLevel != nullptr && gLevel->mHasLiquid != 0;
}

// The null result covers a missing tiling object only. DepthPrepass reads the name of what it gets
// at once, so it relies on Simulate having returned early in that case. The index is not checked.
Texture* SimulationTarget(int32_t k)
{
    return gPredicatedTiling != nullptr ? gPredicatedTiling->mFloatTargets[k] : nullptr;
}

// A rectangle over the whole bound target; v runs up with GL's rows so a
// target pixel samples the texel of the same number.
void DrawFullTarget(int32_t pixelSlot, int32_t vertexSlot)
{
    gShaderPipe->DrawScreenRectNoBlend(0.0f, 0.0f, gShaderPipe->ViewportWidth(), gShaderPipe->ViewportHeight(),
                                       nullptr, kWhite, 0.0f, 1.0f, 1.0f, 0.0f, pixelSlot, vertexSlot, 0.0f);
}

// Puts the earlier clear colour back, since it is GL state that other clears rely on. glClear
// obeys the scissor: inside BeginCulledPass it empties the dirty rectangle alone, elsewhere the
// whole bound target.
void ClearBoundColour()
{
    GLfloat previous[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, previous);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(previous[0], previous[1], previous[2], previous[3]);
}

// Limits drawing to target 0 while targets 1 to 3 may still be attached. FilterImages draws and
// copies from target 0 alone, so its callers run this first.
void DrawBuffersFirstOnly()
{
    static const GLenum kFirst[1] = {GL_COLOR_ATTACHMENT0};
    glDrawBuffers(1, kFirst);
}

// An image left on a unit could later be drawn into while a shader still samples it, which GL
// leaves undefined.
void UnbindUnits()
{
    for (uint32_t unit = 0; unit < 8; ++unit)
    {
        gGX.SetTexture(unit, nullptr, 0);
    }
}
} // namespace

void WaterGrib::BindSimulationTargets()
{
    for (uint32_t k = 0; k < 4; ++k)
    {
        gGX.SetRenderTarget(k, SimulationTarget(static_cast<int32_t>(k)));
    }
}

// The obstacles come first because both passes sample the current obstacle images. They are drawn
// whatever gLiquidGpuPath says; only the passes depend on it. The targets are released at the end
// on either path.
void WaterGrib::Simulate()
{
    if (!LiquidOn() || !HasImages() || gShaderPipe == nullptr || gPredicatedTiling == nullptr)
    {
        return;
    }
    RenderObstacles();
    if (gLiquidGpuPath == 1)
    {
        BindSimulationTargets();
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // A fresh roll each step replaces the value record 0 holds: 421 of the 1000 remainders (0
        // to 420) give 0, the others 1. It has to come before constants 63 and 129, which both
        // carry it.
        mFluid[0].mXProb = GameRand() % 1000 < 421 ? 0.0f : 1.0f;
        gGX.SetPixelShaderConstant(63, VectorSet(mFluid[0].mXProb, 1.0f, mFluid[0].mDispersion, 0.0f));
        gGX.SetPixelShaderConstant(129, VectorSet(mFluid[0].mGravity * gGravityScale, mFluid[0].mGasLoss,
                                                  mFluid[0].mXProb, Random01()));
        RunPasses(0.0f, 0.0f, 1.0f, 1.0f, 2);
        UnbindUnits();
        gGX.SetRenderTarget(3, nullptr);
        gGX.SetRenderTarget(2, nullptr);
    }
    gGX.SetRenderTarget(1, nullptr);
    gGX.SetRenderTarget(0, nullptr);
}

// The region is given as fractions of the grid and only reaches the shaders as constant 200; what
// is really shaded is the dirty rectangle. The loop below runs two rounds whatever iterations
// says, as that value goes to constant 203 alone.
void WaterGrib::RunPasses(float x0, float y0, float w, float h, int32_t iterations)
{
    gKeepTexturesBound = 1;
    const int32_t left = static_cast<int32_t>(x0 * kWaterGribWidth);
    const int32_t bottom = static_cast<int32_t>(y0 * kWaterGribHeight);
    // Left, bottom, right and top in cells, with right and top one past the last cell. The call
    // with 0, 0, 1, 1 gives 0, 0, kWaterGribWidth, kWaterGribHeight.
    gGX.SetPixelShaderConstant(200, VectorSet(static_cast<float>(left), static_cast<float>(bottom),
                                              static_cast<float>(static_cast<int32_t>(w * kWaterGribWidth + left)),
                                              static_cast<float>(static_cast<int32_t>(h * kWaterGribHeight + bottom))));
    // The cells the scissor lets through: no parcel may leave them, or the
    // cell that should take it is never shaded.
    gGX.SetPixelShaderConstant(201, VectorSet(static_cast<float>(mDirty.mMinX), static_cast<float>(mDirty.mMinY),
                                              static_cast<float>(mDirty.mMaxX + 1),
                                              static_cast<float>(mDirty.mMaxY + 1)));
    // A sawtooth from 1 down to 0 that starts over at 1. It takes 2000 units of elapsed time, as
    // 2000 x 0.0005 = 1, and it runs on even while no cell is marked.
    mPulse -= Globals::gElapsedTime * 0.0005f;
    if (mPulse > 1.0f || mPulse < 0.0f)
    {
        mPulse = 1.0f;
    }
    gGX.SetPixelShaderConstant(202, VectorSet(1.0f, 0.0f, mPulse, 0.0f));
    gGX.SetPixelShaderConstant(203, VectorSet(static_cast<float>(iterations), 0.0f, 0.0f, 0.0f));
    // Colours read back must keep values outside 0..1: a lively cell's heat is negative, and lava
    // rests at 4.
    glClampColor(GL_CLAMP_READ_COLOR, GL_FALSE);
    // Nothing is shaded until cells are marked.
    if (!mDirty.Empty())
    {
        for (int32_t i = 1; i >= 0; --i)
        {
            // One number from 0 to 999 for each round, shared by its pass A and pass B.
            gGX.SetPixelShaderConstant(204, VectorSet(static_cast<float>(GameRand() % 1000), gLiquidTuning7, 0.0f,
                                                      0.0f));
            gGX.ResetTextures(0);
            // The prepass runs before each pass, not once a round: it derives its depth from state
            // images 2 and 3, and pass A rewrites both. Pass B tested against the older depth
            // would skip cells that liquid has just entered.
            DepthPrepass();
            RunPassA(i);
            DepthPrepass();
            RunPassB(i);
        }
    }
    gKeepTexturesBound = 0;
}

// Expects the simulation targets to be bound already, and a dirty rectangle that is not empty. It
// adds the depth DepthPrepass has just drawn, for testing only, so the pass cannot alter it. The
// scissor goes on before the clear, which therefore stays inside the rectangle. Each call is
// paired with EndCulledPass.
void WaterGrib::BeginCulledPass()
{
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D,
                           gPredicatedTiling->mFloatDepthTarget->mName, 0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    // The dirty rectangle, in target pixels = cells, bottom-up as GL counts.
    glEnable(GL_SCISSOR_TEST);
    // Both ends of the rectangle belong to it, hence the + 1: cells 10 to 14 are 5 wide.
    glScissor(mDirty.mMinX, mDirty.mMinY, mDirty.mMaxX - mDirty.mMinX + 1, mDirty.mMaxY - mDirty.mMinY + 1);
    // Cells the prepass culls are dry all round: their outputs are zero.
    ClearBoundColour();
}

// Detaches the depth and switches the tests off, so that the filter draws which follow into the
// same targets are not culled by it.
void WaterGrib::EndCulledPass()
{
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDepthFunc(GL_ALWAYS);
}

// Target k goes to state image firstImage + k. Pass A gives 0 and fills images 0 to 3, pass B
// gives 1 and fills images 1 to 4; so image 4 changes only in pass B and image 0 only in pass A.
void WaterGrib::CopyTargetsInto(int32_t firstImage)
{
    // Only the shaded rectangle: the targets hold stale cells elsewhere.
    const int32_t w = mDirty.mMaxX - mDirty.mMinX + 1;
    const int32_t h = mDirty.mMaxY - mDirty.mMinY + 1;
    for (int32_t k = 0; k < 4; ++k)
    {
        CopyTextureRegion(w, h, mDirty.mMinX, mDirty.mMinY, mStateTex[firstImage + k], SimulationTarget(k));
    }
}

// Each image is drawn through the copy shader into target 0 and copied back over itself, because a
// texture cannot be sampled and drawn into at once. This overwrites target 0, so the pass's own
// results must have been copied out by CopyTargetsInto before.
void WaterGrib::FilterImages(const int32_t* images, int32_t count)
{
    const int32_t w = mDirty.mMaxX - mDirty.mMinX + 1;
    const int32_t h = mDirty.mMaxY - mDirty.mMinY + 1;
    gGX.SetRenderState(kRenderStateDepthWrite, 0);
    gGX.SetAddressModes(0, 0, kAddressClamp);
    // Only the shaded rectangle of the target is copied back, and nothing
    // reads the target's other cells before the next obstacle pass clears
    // them: the filter shades that rectangle alone.
    if (!mFilterWholeTargets)
    {
        glEnable(GL_SCISSOR_TEST);
        glScissor(mDirty.mMinX, mDirty.mMinY, w, h);
    }
    for (int32_t n = 0; n < count; ++n)
    {
        Texture* image = mStateTex[images[n]];
        gGX.SetTexture(0, image, 0);
        DrawFullTarget(kCopyPixel, kLiquidPassAVertex);
        CopyTextureRegion(w, h, mDirty.mMinX, mDirty.mMinY, image, SimulationTarget(0));
    }
    glDisable(GL_SCISSOR_TEST);
}

// Reads all five state images and three obstacle images, and writes the first four state images.
// The results go to the targets first and are copied only after the draw, so every cell is
// computed from the same old state.
void WaterGrib::RunPassA(int32_t)
{
    BindSimulationTargets();
    for (uint32_t k = 0; k < 5; ++k)
    {
        gGX.SetTexture(k, mStateTex[k], 0);
    }
    gGX.SetTexture(5, mObstacleTex[mObstacleCur], 0);
    // The obstacle array holds the images of the first target at the plain index and those of the
    // second target two places further on, as RenderObstacles stores them.
    gGX.SetTexture(6, mObstacleTex[2 + mObstacleCur], 0);
    gGX.SetTexture(7, mObstacleTex[mObstaclePrev], 0);
    gGX.SetAddressModes(0, 7, kAddressClamp);
    BeginCulledPass();
    DrawFullTarget(kLiquidPassAPixel, kLiquidPassAVertex);
    EndCulledPass();
    CopyTargetsInto(0);
    DrawBuffersFirstOnly();
    gGX.ResetTextures(0);
    static const int32_t kFiltered[4] = {0, 1, 2, 3};
    FilterImages(kFiltered, 4);
}

// Works on the state pass A has just copied and filtered, so the two cannot be swapped. It needs
// the current obstacle image only, and leaves state image 0 as pass A wrote it.
void WaterGrib::RunPassB(int32_t iteration)
{
    for (uint32_t k = 0; k < 5; ++k)
    {
        gGX.SetTexture(k, mStateTex[k], 0);
    }
    gGX.SetTexture(5, mObstacleTex[mObstacleCur], 0);
    gGX.SetAddressModes(0, 5, kAddressClamp);
    BindSimulationTargets();
    // Replaces the count RunPasses put in this constant with the index of the round, 1 in the
    // first and 0 in the last.
    gGX.SetPixelShaderConstant(203, VectorSet(static_cast<float>(iteration), 0.0f, 0.0f, 0.0f));
    BeginCulledPass();
    DrawFullTarget(kLiquidPassBPixel, kLiquidPassBVertex);
    EndCulledPass();
    CopyTargetsInto(1);
    gGX.ResetTextures(0);
    DrawBuffersFirstOnly();
    static const int32_t kFiltered[4] = {4, 3, 2, 1};
    FilterImages(kFiltered, 4);
}

// Draws a depth for the dirty rectangle from state images 2 and 3, which lets BeginCulledPass skip
// dry cells before their costly shading. It uses a framebuffer of its own; if that is incomplete
// nothing is drawn, but the render framebuffer is bound again either way.
void WaterGrib::DepthPrepass()
{
    const GLuint framebuffer = gShaderPipe->mFramebuffers[kPrepassFramebuffer];
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           SimulationTarget(kFloatTargetCount - 1)->mName, 0);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D,
                           gPredicatedTiling->mFloatDepthTarget->mName, 0);
    const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete)
    {
        DrawBuffersFirstOnly();
        glViewport(0, 0, kWaterGribWidth, kWaterGribHeight);
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
        // The scissor is still off here, so the whole depth target is reset to the far value 1.0,
        // not just the rectangle.
        glClear(GL_DEPTH_BUFFER_BIT);
        // GL writes depth only while the depth test is enabled, so the test is on with a function
        // that lets everything through.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        gGX.SetTexture(0, mStateTex[2], 0);
        gGX.SetTexture(1, mStateTex[3], 0);
        gGX.SetAddressModes(0, 1, kAddressClamp);
        // Only the shaded rectangle is ever tested against this depth.
        glEnable(GL_SCISSOR_TEST);
        glScissor(mDirty.mMinX, mDirty.mMinY, mDirty.mMaxX - mDirty.mMinX + 1, mDirty.mMaxY - mDirty.mMinY + 1);
        DrawFullTarget(kPrepassPixel, kLiquidPassAVertex);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_FALSE);
        glStencilMask(0);
        glDisable(GL_DEPTH_TEST);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gShaderPipe->mRenderFramebuffer);
}

// Draws the level's shapes into two targets with the grid's own camera, copies them to the current
// obstacle images and filters those. The caller's camera is put back at the end. With an empty
// dirty rectangle no shape passes MeetsDirtyRect, and the images come from cleared targets.
void WaterGrib::RenderObstacles()
{
    Texture* first = SimulationTarget(0);
    Texture* second = SimulationTarget(1);
    gGX.SetRenderTarget(0, first);
    gGX.SetRenderTarget(1, second);
    ClearBoundColour();
    Camera* saved = gShaderPipe->GetCamera();
    // Position and look-at share x and y, so the camera looks straight along z and the shapes are
    // not seen at a slant.
    mCamera->mPosition = VectorSet(128.0f, 64.0f, -322.0f, 1.0f);
    mCamera->mLookAt = VectorSet(128.0f, 64.0f, 0.0f, 1.0f);
    mCamera->SetViewport(0, 0, kWaterGribWidth, kWaterGribHeight);
    mCamera->ApplyViewport();
    mCamera->BuildMatrices();
    gShaderPipe->SetCamera(mCamera);
    gGX.SetAddressModes(0, 0, kAddressWrap);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    if (gLevel != nullptr)
    {
        // The first round draws section 1 of every shape, the second section 0. With depth test
        // and blending off, whatever is drawn later replaces what lies under it, so the order of
        // the rounds matters.
        for (int32_t pass = 1; pass <= 2; ++pass)
        {
            gShaderPipe->SetShader(pass == 1 ? 20 : 19, pass == 1 ? 26 : 25);
            for (GameObject* object : gLevel->mObjects)
            {
                // Ropes, devices, liquid sources and shapes of depth 1 or less do not hold liquid
                // back; a depth of exactly 1.0 is left out.
                if (object != nullptr && !object->mIsRope && object->mMeshType == 1 && object->mDepth > 1.0f &&
                    object->mDeviceType < 0 && object->mGenerateLiquidType == 0 && MeetsDirtyRect(*object))
                {
                    DrawObstacleMesh(object, pass == 1 ? 1 : 0);
                }
            }
        }
    }
    gGX.SetVertexShaderConstant(54, Vector4{});
    gGX.SetPixelShaderConstant(55, Vector4{});
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The whole grid is copied, unlike in the passes, so cells outside the dirty rectangle also
    // take this frame's shapes and keep none from an earlier one.
    CopyTextureRegion(kWaterGribWidth, kWaterGribHeight, 0, 0, mObstacleTex[mObstacleCur], first);
    CopyTextureRegion(kWaterGribWidth, kWaterGribHeight, 0, 0, mObstacleTex[2 + mObstacleCur], second);
    // Both images are copied by now, so the second target can go and the first can serve as
    // scratch for filtering each of them.
    gGX.SetRenderTarget(1, nullptr);
    DrawBuffersFirstOnly();
    for (Texture* image : {mObstacleTex[mObstacleCur], mObstacleTex[2 + mObstacleCur]})
    {
        gGX.SetTexture(0, image, 0);
        DrawFullTarget(kCopyPixel, kLiquidPassAVertex);
        CopyTextureRegion(kWaterGribWidth, kWaterGribHeight, 0, 0, image, first);
    }
    gGX.SetTexture(0, nullptr, 0);
    gShaderPipe->SetCamera(saved);
    if (saved != nullptr)
    {
        saved->ApplyViewport();
    }
}

// The passes move liquid wherever the dirty rectangle reaches, on screen or
// not: a shape left out of the obstacle images there because the camera
// looked away would let the liquid run through it (out of its basin, under
// the level). The shape's circle, as its visibility test draws it, against
// the rectangle's cells in world units.
bool WaterGrib::MeetsDirtyRect(const GameObject& object) const
{
    if (mDirty.Empty())
    {
        return false;
    }
    // The extra unit keeps a shape that only just touches the edge. With cells of 0.5, columns 20
    // to 39 span world x 10 to 20; a shape of radius 2 has a reach of 3 and passes from x = 7 to x
    // = 23. Each axis is tested alone, so a circle near a corner may pass without touching, which
    // merely costs a draw.
    const float reach = object.mRadius + 1.0f;
    const Vector4 at = object.mPosition;
    return at.x + reach >= static_cast<float>(mDirty.mMinX) * mCellSize &&
           at.x - reach <= static_cast<float>(mDirty.mMaxX + 1) * mCellSize &&
           at.y + reach >= static_cast<float>(mDirty.mMinY) * mCellSize &&
           at.y - reach <= static_cast<float>(mDirty.mMaxY + 1) * mCellSize;
}

// Objects that are not meshes, or whose mesh has no buffers yet, are passed over silently. The
// caller has already set the shader for the section that pass selects.
void WaterGrib::DrawObstacleMesh(GameObject* object, int32_t pass)
{
    GO_Mesh* mesh = dynamic_cast<GO_Mesh*>(object);
    if (mesh == nullptr || mesh->mMesh == nullptr || !mesh->mMesh->HasBuffers())
    {
        return;
    }
    // The level mirrored about y = 128 for the grid camera's own matrices;
    // the obstacle shaders place the cells from the object's world matrix.
    const Matrix4x4 world = MatrixScaling(object->mScale.x, -object->mScale.y, object->mScale.z) *
                            MatrixRotationRollPitchYaw(object->mAngles.x, object->mAngles.y, -object->mAngles.z) *
                            MatrixTranslation(object->mPosition.x, 128.0f - object->mPosition.y, object->mPosition.z);
    // The mirrored height is 128 - y: a shape at y = 28 is placed at 100, and one at 64 stays. The
    // y scale and the z angle change sign with it, so the outline is mirrored along with the
    // position.
    gShaderPipe->SetWorld(world, 1, 0.0f, 0.0f, 0.0f);
    gGX.SetRenderState(kRenderStateAlphaBlend, 0);
    gGX.SetRenderState(kRenderStateSourceBlend, 2);
    gGX.SetRenderState(kRenderStateDestBlend, 1);
    const Matrix4x4 own = MatrixTranspose(object->GetWorldMatrix());
    gGX.SetVertexShaderConstant(8, own.Data(), 4);
    // The velocity is scaled to about a thirtieth, so 30 becomes roughly 1. The id travels as a
    // float, which holds whole numbers exactly up to 16777216.
    gGX.SetPixelShaderConstant(57, VectorSet(static_cast<float>(object->mUID), object->mVelocity.x * 0.0333f,
                                             object->mVelocity.y * 0.0333f, 0.0f));
    mesh->mMesh->DrawObstacleSection(mesh, pass);
}

// Turns the cells into a screen image at half size and keeps it in a ring of copies. Render shows
// the copy mScreenCur names, so this has to run before it for the frame's own liquid to appear.
void WaterGrib::RenderLiquidTexture()
{
    if (!LiquidOn() || !HasImages() || gShaderPipe == nullptr || gPredicatedTiling == nullptr)
    {
        return;
    }
    Texture* target = gPredicatedTiling->mHalfSizeTarget;
    gGX.SetRenderTarget(0, target);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    gGX.SetAddressModes(0, 3, kAddressClamp);
    gGX.ResetTextures(0);
    gGX.SetTexture(0, mObstacleTex[mObstaclePrev], 0);
    gGX.SetTexture(1, mStateTex[3], 0);
    gGX.SetTexture(2, mStateTex[1], 0);
    gGX.SetTexture(3, mStateTex[4], 0);
    Camera* camera = gShaderPipe->GetCamera();
    if (camera != nullptr)
    {
        gGX.SetPixelShaderConstant(24, camera->mPosition);
        // The image finds the cells through the camera's own projection.
        camera->UploadWorldViewProjection(MatrixIdentity());
    }
    gShaderPipe->DrawScreenRectNoBlend(0.0f, 0.0f, gShaderPipe->ViewportWidth(), gShaderPipe->ViewportHeight(),
                                       nullptr, kWhite, 0.0f, 1.0f, 1.0f, 0.0f, kDrawPixel, kDrawVertex, 0.0f);
    for (uint32_t k = 0; k < 5; ++k)
    {
        gGX.SetTexture(k, mStateTex[k], 0);
    }
    // The index moves on before the copy, so mScreenCur names the newest image once this is done
    // and the older ones stay for the composite to blend with.
    mScreenCur = (mScreenCur + 1) % kScreenCopyCount;
    CopyTextureRegion(target->mWidth, target->mHeight, 0, 0, mScreenTex[mScreenCur], target);
    ClearBoundColour();
    gGX.SetRenderTarget(0, nullptr);
    UnbindUnits();
}

namespace
{
// Player 0's own camera while the editor is there but closed; else the active one.
Camera* CompositeCamera()
{
    if (gEditorState != nullptr && !gEditorState->mActive && gPlayers[0] != nullptr && gPlayers[0]->mCamera != nullptr)
    {
        return gPlayers[0]->mCamera;
    }
    // This may be null; Render then takes a zero position and a view of 256 by 128.
    return gShaderPipe->GetCamera();
}
} // namespace

// Lays the liquid over the frame copy. It draws even without liquid, with a simpler shader and the
// frame copy alone, and returns early only when there is no frame copy to show.
void WaterGrib::Render()
{
    if (gShaderPipe == nullptr || gShaderPipe->mFrameCopy == nullptr)
    {
        return;
    }
    const Matrix4x4 identity = MatrixIdentity();
    gGX.SetVertexShaderConstant(4, identity.Data(), 4);
    gShaderPipe->SetShader(2, 10);
    const bool liquid = LiquidOn() && HasImages();
    Texture* newest = HasImages() ? mScreenTex[mScreenCur] : nullptr;
    // In a ring of three, two steps forward are one step back: with the newest in slot 0 this
    // picks slot 2, filled the time before.
    Texture* previous = HasImages() ? mScreenTex[(mScreenCur + 2) % kScreenCopyCount] : nullptr;
    // In this capture mode both units get the same image and constant 210 carries no camera shift,
    // so the picture holds no trace of an earlier frame.
    if (gCaptureMode == 2)
    {
        previous = newest;
    }
    gGX.SetTexture(0, newest, 0);
    gGX.SetTexture(1, previous, 0);
    gGX.SetTexture(2, gShaderPipe->mFrameCopy, 0);
    for (uint32_t unit : {3u, 4u})
    {
        gGX.SetSamplerState(unit, kSamplerAddressU, kAddressWrap);
        gGX.SetSamplerState(unit, kSamplerAddressV, kAddressWrap);
    }
    gGX.SetTexture(3, gWaterProcess != nullptr ? gWaterProcess->CurrentNormalMap() : nullptr, 0);
    gGX.SetTexture(4, gWaterProcess != nullptr ? gWaterProcess->mLavaTarget : nullptr, 0);
    for (uint32_t unit = 5; unit < 8; ++unit)
    {
        gGX.SetTexture(unit, nullptr, 0);
    }
    Camera* camera = CompositeCamera();
    const Vector4 position = camera != nullptr ? camera->mPosition : Vector4{};
    // Both values follow the camera's distance. k rises by 1 for every 20 units of z: 9 at z =
    // -100, 11 at z = -60. s is 1 from z = -90 upward, 0.4 at z = -140 and stays at 0.1 from z =
    // -165 down.
    const float k = std::floor((position.z + 100.0f) * 0.05f + 9.0f);
    const float s = Clamp((position.z + 90.0f) * 0.012f + 1.0f, 0.1f, 1.0f);
    gGX.SetPixelShaderConstant(210, gCaptureMode == 2 ? VectorSet(0.0f, 0.0f, 0.0f, 1.0f)
                                                      : VectorSet((position.x - mPrevCameraPos.x) * k, 5.0f, s, 0.0f));
    gGX.SetSamplerState(0, kSamplerMinFilter, kFilterPoint);
    gGX.SetSamplerState(0, kSamplerMagFilter, kFilterPoint);
    int32_t pixel = kFinalPixel;
    if (!liquid)
    {
        // Replaces the bindings made above: the quick shader finds the frame copy on unit 0, where
        // the liquid image would otherwise be.
        gGX.SetTexture(0, gShaderPipe->mFrameCopy, 0);
        for (uint32_t unit = 1; unit <= 4; ++unit)
        {
            gGX.SetTexture(unit, nullptr, 0);
        }
        pixel = kQuickPixel;
    }
    const Vector4 view = camera != nullptr ? camera->mViewRect : VectorSet(0.0f, 0.0f, 256.0f, 128.0f);
    // The copy replaces what is under it and leaves the depth for the objects.
    gGX.SetRenderState(kRenderStateDepthWrite, 0);
    // The second coordinates follow the view in world units, so what is sampled with them stays
    // fixed to the level as the camera moves. Bottom and top are swapped as in the first set; the
    // default view gives 0, 3.84, 7.68 and 0.
    gShaderPipe->DrawScreenRectUV2(0.0f, 0.0f, gShaderPipe->ViewportWidth(), gShaderPipe->ViewportHeight(), nullptr,
                                   kWhite, 0.0f, 1.0f, 1.0f, 0.0f, pixel, kFinalVertex, 0.0f, view.x * 0.03f,
                                   view.w * 0.03f, view.z * 0.03f, view.y * 0.03f);
    // The older position is saved before it is overwritten, and both only after constant 210 has
    // used the difference to the last frame.
    mPrevCameraPos2 = mPrevCameraPos;
    mPrevCameraPos = position;
    UnbindUnits();
}
