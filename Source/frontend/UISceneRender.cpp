// The menu scene's passes of the frame: the horizon world into the ring
// strip, the sky and backdrop morphs on the graphics card, and the menu
// characters posed, lit and drawn into their own pictures. Every pass that
// borrows the editor's off-screen camera gives the active camera back, and
// every pass that changes the current world puts it back.

#include "frontend/UIScene.h"

#include "backgrounds/World.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/input/Controller.h"
#include "core/input/InputManager.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "editor/Editor.h"
#include "frontend/ScenePass.h"
#include "frontend/UI.h"
#include "frontend/UIButton.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/PredicatedTiling.h"
#include "render/Render.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

using namespace scene_pass;

namespace
{
constexpr float kPi = 3.14159265f;
constexpr int32_t kHorizonWorld = 4; // world 104
constexpr int32_t kSettingsPlayers = 3;
constexpr int32_t kHeroCount = 4;
constexpr int32_t kFirstEnemy = 6;
constexpr int32_t kLastEnemy = 12;
constexpr int32_t kSteak = 10;
constexpr float kSteakScale = 1.37f;
constexpr float kPoseStep = 0.016f;
constexpr float kMorphSettleSeconds = 3.0f;

// AnimIds the scene plays.
constexpr int32_t kAnimStand = 0;
constexpr int32_t kAnimDance = 4;
constexpr int32_t kAnimLookAround = 5;
constexpr int32_t kAnimStand2 = 6;
constexpr int32_t kAnimVictory = 7;
constexpr int32_t kAnimFloating = 45;

// Shader slots and registers.
constexpr int32_t kVertexMorph = 17;
constexpr int32_t kPixelCharacterBlur = 35;
constexpr int32_t kPixelCharacterUI = 46;
// How far the picture's copy samples from its texel: the filter's
// neighbour, and the soft copy's bend of at most a hundredth of the picture.
constexpr int32_t kCopyReach = 4;
constexpr uint32_t kRegWorldViewProj = 4;
constexpr uint32_t kRegMainLightDir = 21;
constexpr uint32_t kRegMainLightDir2 = 22;
constexpr uint32_t kRegCameraPosition = 24;
constexpr uint32_t kRegRenderInfoVert = 182;
constexpr uint32_t kRegMainLightColor = 4;
constexpr uint32_t kRegMainLightColor2 = 5;
constexpr uint32_t kRegCamPos = 24;
constexpr uint32_t kRegNumLights = 30;
constexpr uint32_t kRegLightPos = 215;
constexpr uint32_t kRegLightColor = 230;
constexpr uint32_t kBlendOne = 2;
constexpr uint32_t kBlendZero = 1;

void PixelConstant(uint32_t reg, const Vector4& value)
{
    gGX.SetPixelShaderConstant(reg, value);
}

void VertexConstant(uint32_t reg, const Vector4& value)
{
    gGX.SetVertexShaderConstant(reg, value);
}

// Copies the top-left w x h of the bound colour target into the texture at x.
void CopyTargetInto(Texture* texture, int32_t w, int32_t h, int32_t x)
{
    GXRect rect;
    rect.right = w;
    rect.bottom = h;
    GXPoint at;
    at.x = x;
    gGX.Resolve(0, &rect, texture, &at);
}

// Copies the w x h rectangle at x along the top of the bound colour target
// into the whole of the texture.
void CopyStripInto(Texture* texture, int32_t x, int32_t w, int32_t h)
{
    GXRect rect;
    rect.left = x;
    rect.right = x + w;
    rect.bottom = h;
    gGX.Resolve(0, &rect, texture, nullptr);
}

// ClearTopLeft clears all that the morph steps draw and copy out. The steps
// themselves overwrite every texel of their rectangle (blending one and
// zero), so the target is cleared once after a run of steps, not around
// each one.

void Play(GO_Character& c, int32_t anim, int32_t next)
{
    c.PlayAnimation(anim, 0.3f, next, 1.0f, 0, 0.0f, 0.25f);
}

// A character's lift while it is drawn, of the size the level's character
// pass lifts its characters by.
float DrawLift(const GO_Character& c)
{
    return c.mSize * 0.5f + 2.0f;
}
} // namespace

void UIScene::Render()
{
    const UI* ui = gUI;
    const UIPage* page = ui != nullptr ? ui->mCurrentPage : nullptr;
    Camera* offscreen = OffscreenCamera();
    if (page == nullptr || page->mType < 0 || offscreen == nullptr || gShaderPipe == nullptr ||
        ui->mPageFading != 0.0f)
    {
        return;
    }
    World* savedWorld = gCurrentWorld;
    Camera* savedCamera = gShaderPipe->GetCamera();
    gGX.SetRenderTarget(0, MainScreenTarget());
    RenderRing();
    UpdateSky();
    UpdateGround(Globals::gElapsedTime);
    gCurrentWorld = mTitleWorld;
    if (mTexturesLoaded == 0)
    {
        gCurrentWorld = savedWorld;
        return;
    }
    if (gPredicatedTiling != nullptr)
    {
        gGX.SetRenderTarget(0, gPredicatedTiling->mCharacterTarget);
    }
    PixelConstant(kRegAmbient, kWhite);
    offscreen->SetViewport(0, 0, kTargetSize, kTargetSize);
    gShaderPipe->SetCamera(offscreen);
    VertexConstant(kRegCameraPosition, mTitleCamera);
    RenderMorph(0);
    RenderMenuCharacters(FrameScale() * 0.016f);
    gShaderPipe->SetCamera(savedCamera);
    gGX.SetRenderTarget(0, MainScreenTarget());
    gCurrentWorld = savedWorld;
}

void UIScene::RenderRing()
{
    World* horizon = mWorlds[kHorizonWorld];
    if (horizon == nullptr || gUI == nullptr || gUI->mSceneTexture == nullptr || !gUI->mSceneTexture->IsValid())
    {
        return;
    }
    World* saved = gCurrentWorld;
    VertexConstant(kRegRenderInfoVert, VectorSet(1.0f, 0.0f, 0.0f, 0.0f));
    PixelConstant(kRegRenderInfo, VectorSet(1.0f, 0.0f, 0.0f, 0.0f));
    gCurrentWorld = horizon;
    const Vector4 maskX = VectorSet(-2.0f, -2.0f, 2.0f, 2.0f);
    const Vector4 maskY = VectorSet(2.0f, -2.0f, -2.0f, 2.0f);
    const float ringX[2] = {0.0f, mRingSecondX};
    const int32_t half = kSceneTextureWidth / 2;
    for (int32_t i = 0; i < 2; ++i)
    {
        // Only the strip copied out is drawn: the rest of the screen target
        // is cleared by the page drawing before anything reads it.
        ScissorTopLeft(half, kSceneTextureHeight);
        ClearColourToTransparent();
        horizon->RenderBackground(horizon->mTheme, kZero, 0.0f, maskX, maskY, 0.0f, ringX[i]);
        glDisable(GL_SCISSOR_TEST);
        CopyTargetInto(gUI->mSceneTexture, half, kSceneTextureHeight, half * i);
    }
    gCurrentWorld = saved;
}

void UIScene::UpdateSky()
{
    mSkyPhase += 0.4f * Globals::gElapsedTime;
    if (mSkyPhase >= 4.0f)
    {
        mSkyPhase -= 4.0f;
    }
    mSkyFrom = static_cast<int32_t>(mSkyPhase);
    if (mSkyFrom > kSkyCount - 1)
    {
        mSkyFrom = kSkyCount - 1;
    }
    mSkyFraction = mSkyPhase - static_cast<float>(mSkyFrom);
    mSkyTo = (mSkyFrom + 1) % kSkyCount;
    // The sky moves slowly: a morph every sixth frame is enough.
    if (++mSkyCalls < 6)
    {
        return;
    }
    mSkyCalls = 0;
    Texture* from = mSkyTextures[mSkyFrom];
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        BlendPass(mSkyMorph, from, mSkyTextures[mSkyTo], mSkyFraction, mSkyRestart, kPixelLavaMorph);
    }
    if (from != nullptr)
    {
        ClearTopLeft(from->mWidth, from->mHeight);
    }
    mSkyRestart = 0;
}

void UIScene::BlendPass(Texture* target, Texture* a, Texture* b, float t, int32_t select, int32_t pixelShader)
{
    const MorphStripEntry entry{target, a, b, 0};
    BlendStrip(&entry, 1, t, select, pixelShader, 1);
}

void UIScene::BlendStrip(const MorphStripEntry* entries, int32_t count, float t, int32_t select,
                         int32_t pixelShader, int32_t passes)
{
    Camera* offscreen = OffscreenCamera();
    if (offscreen == nullptr || gShaderPipe == nullptr || count <= 0)
    {
        return;
    }
    Camera* saved = gShaderPipe->GetCamera();
    if (saved != nullptr)
    {
        offscreen->mPosition = saved->mPosition;
        offscreen->mLookAt = saved->mLookAt;
    }
    const uint32_t width = gRender != nullptr ? static_cast<uint32_t>(gRender->GetWidth()) : 0;
    const uint32_t height = gRender != nullptr ? static_cast<uint32_t>(gRender->GetHeight()) : 0;
    offscreen->SetViewport(0, 0, width, height);
    offscreen->ApplyViewport();
    offscreen->BuildMatrices();
    gShaderPipe->SetCamera(offscreen);
    gGX.SetRenderState(kRenderStateSourceBlend, kBlendOne);
    gGX.SetRenderState(kRenderStateDestBlend, kBlendZero);
    for (int32_t pass = 0; pass < passes; ++pass)
    {
        DrawStripStep(entries, count, t, select, pixelShader);
        if (pixelShader == kPixelMorphUI)
        {
            // The second step continues from the first step's result.
            DrawStripStep(entries, count, t, 0, kPixelMorphUI2);
        }
    }
    gShaderPipe->SetCamera(saved);
}

void UIScene::DrawStripStep(const MorphStripEntry* entries, int32_t count, float t, int32_t select,
                            int32_t pixelShader)
{
    const auto drawable = [](const MorphStripEntry& e) {
        return e.target != nullptr && e.a != nullptr && e.b != nullptr && e.target->IsValid();
    };
    for (int32_t i = 0; i < count; ++i)
    {
        const MorphStripEntry& e = entries[i];
        if (!drawable(e))
        {
            continue;
        }
        const float w = static_cast<float>(e.a->mWidth);
        const float h = static_cast<float>(e.a->mHeight);
        PixelConstant(kRegTexInfo, VectorSet(w, h, 1.0f, 0.0f));
        // Stage 0 is what the step continues from: the picture morphed to,
        // the picture morphed from (a restart), or its own last result.
        Texture* previous = select > 0 ? e.b : (select < 0 ? e.a : e.target);
        gGX.SetTexture(0, previous, 0);
        gGX.SetTexture(1, e.a, 0);
        gGX.SetTexture(2, e.b, 0);
        gGX.SetVertexShaderConstant(kRegWorldViewProj, MatrixIdentity().Data(), 4);
        gShaderPipe->DrawScreenRectParam(static_cast<float>(e.x), 0.0f, w, h, nullptr, kWhite, 0.0f, 1.0f, 1.0f,
                                         0.0f, pixelShader, kVertexMorph, 0.0f, t, 0.0f);
    }
    for (int32_t i = 0; i < count; ++i)
    {
        const MorphStripEntry& e = entries[i];
        if (drawable(e))
        {
            CopyStripInto(e.target, e.x, e.a->mWidth, e.a->mHeight);
        }
    }
}

void UIScene::RenderMorph(int32_t force)
{
    const UI* ui = gUI;
    const World* from = mWorlds[mMorphLower];
    const World* to = mWorlds[mMorphUpper];
    if (ui == nullptr || from == nullptr || to == nullptr)
    {
        return;
    }
    const float timeOnPage = ui->mCurrentPage != nullptr ? ui->mCurrentPage->mTimeShown : 0.0f;
    int32_t select = 0;
    if (ui->mBackdropPulse > 0.9f)
    {
        select = -1;
    }
    else if (timeOnPage > kMorphSettleSeconds || force != 0)
    {
        select = 1;
    }
    if (ui->mPreviousPage == nullptr && timeOnPage < kMorphSettleSeconds)
    {
        mMorphFraction = 1.0f;
    }
    if (!MorphInputsHeld(select))
    {
        return;
    }
    World* saved = gCurrentWorld;
    gCurrentWorld = mMorphWorld;
    // Stages 0 to 2 read clamped while the steps run and are given back as
    // they were found: the backdrop and the pages drawn after the morph
    // sample with the frame's addressing whether the morph ran or not.
    const ClampedPictureSampling clamped(3);
    gGX.SetRenderTarget(0, MainScreenTarget());
    PixelConstant(kRegRenderInfo2, VectorSet(1.0f, 0.0f, 0.0f, 0.0f));
    // The table holds one target per slot 0..49: only those slots morph.
    // The targets are morphed in strips as wide as the window, side by side.
    const int32_t window = gRender != nullptr ? static_cast<int32_t>(gRender->GetWidth()) : 0;
    MorphStripEntry strip[kMorphTargetCount];
    int32_t stripCount = 0;
    int32_t stripWidth = 0;
    int32_t drawnWidth = 0;
    int32_t drawnHeight = 0;
    for (int32_t slot = kMorphTargetCount - 1; slot >= 0; --slot)
    {
        Texture* target = mMorphTargets[slot];
        const BackgroundObject* a = from->mObjects[slot];
        const BackgroundObject* b = to->mObjects[slot];
        if (target == nullptr || a == nullptr || b == nullptr || a->mTextureIndex < 0 || b->mTextureIndex < 0 ||
            from->LayerTexture(a->mTextureIndex) == nullptr || to->LayerTexture(b->mTextureIndex) == nullptr)
        {
            continue;
        }
        Texture* picture = from->mTextures[a->mTextureIndex];
        if (stripCount > 0 && stripWidth + picture->mWidth > window)
        {
            BlendStrip(strip, stripCount, mMorphFraction, select, kPixelMorphUI, 2);
            stripCount = 0;
            stripWidth = 0;
        }
        strip[stripCount++] = MorphStripEntry{target, picture, to->mTextures[b->mTextureIndex], stripWidth};
        stripWidth += picture->mWidth;
        mMorphPassesRun += 2;
        drawnWidth = std::max(drawnWidth, stripWidth);
        drawnHeight = std::max(drawnHeight, picture->mHeight);
    }
    BlendStrip(strip, stripCount, mMorphFraction, select, kPixelMorphUI, 2);
    if (drawnWidth > 0)
    {
        ClearTopLeft(drawnWidth, drawnHeight);
    }
    PixelConstant(kRegRenderInfo2, kZero);
    gCurrentWorld = saved;
}

// Each step takes its target half the way from its last picture to the
// mix of the two pictures (or starts from one of them), so under the same
// pictures, fraction and start the targets stop changing within a few
// frames: 8-bit texels at most 255 apart meet in nine halvings, and a frame
// runs four. Past that the passes would draw exactly what the targets hold.
bool UIScene::MorphInputsHeld(int32_t select)
{
    const bool same = mMorphSteadyFrames > 0 && mMorphDrawnLower == mMorphLower &&
                      mMorphDrawnUpper == mMorphUpper && mMorphDrawnFraction == mMorphFraction &&
                      mMorphDrawnSelect == select;
    if (!same)
    {
        mMorphSteadyFrames = 0;
        mMorphDrawnLower = mMorphLower;
        mMorphDrawnUpper = mMorphUpper;
        mMorphDrawnFraction = mMorphFraction;
        mMorphDrawnSelect = select;
    }
    if (mMorphSteadyFrames >= kMorphSteadyFrames)
    {
        return false;
    }
    ++mMorphSteadyFrames;
    return true;
}

void UIScene::RenderMenuCharacters(float dt)
{
    UI* ui = gUI;
    if (ui == nullptr)
    {
        return;
    }
    (void)dt; // the walk runs on the frame time; the poses on a fixed step
    const UIPage* page = ui->mCurrentPage;
    const bool settings = page != nullptr && page->mPlayers == kSettingsPlayers;
    for (int32_t type = 0; type <= kLastEnemy; ++type)
    {
        const bool hero = type < kHeroCount;
        if (!hero && type < kFirstEnemy)
        {
            continue;
        }
        GO_Character* c = ui->mMenuCharacters[type];
        if (c == nullptr || (!hero && (c->mDef == nullptr || c->mDef->mDefinitionLoaded == 0)))
        {
            continue;
        }
        if (settings)
        {
            PoseOnSettingsPage(*c);
        }
        else if (hero)
        {
            PoseHero(*c);
        }
        else
        {
            UpdateMenuEnemy(c);
        }
        if (hero)
        {
            SetHeroLights();
        }
        else
        {
            SetEnemyLights(c);
        }
        ui->RenderMenuCharacter(type, 0.0f, type == kSteak ? kSteakScale : 1.0f, c->mTrailTextures[0], nullptr, -2);
    }
}

// The settings pages show every character standing at the origin; the one
// whose button is lit turns to the viewer and now and then gestures.
void UIScene::PoseOnSettingsPage(GO_Character& c)
{
    c.mPosition = kZero;
    c.mCentre = kZero;
    c.mAngles.x = 0.0f;
    c.mAngles.y = kPi - kPi * c.mMenuHighlight;
    if (c.mMenuHighlight > 0.5f)
    {
        if (c.GetCurrentAnim() == kAnimStand && Random01() > 0.9f)
        {
            Play(c, RandomInt(0, 6) + 1, kAnimStand);
        }
    }
    else
    {
        Play(c, kAnimStand, -1);
    }
    c.UpdateCharacter(kPoseStep, 1);
}

void UIScene::PoseHero(GO_Character& c)
{
    const int32_t anim = c.GetCurrentAnim();
    if (Random01() > 0.99f)
    {
        if (anim == kAnimStand || anim == kAnimStand2)
        {
            const int32_t byType[kHeroCount] = {kAnimFloating, kAnimLookAround, kAnimDance, kAnimVictory};
            Play(c, byType[c.mType], kAnimStand2);
        }
        else if (anim == kAnimFloating)
        {
            Play(c, kAnimDance, kAnimStand2);
        }
    }
    if (c.GetCurrentAnim() == kAnimFloating)
    {
        mCoconutBob = std::sin(2.0f * c.mAnimTime - 0.4f);
    }
    c.mAngles.x = -0.2f;
    c.mAngles.y = 0.0f;
    c.UpdateCharacter(kPoseStep, 1);
}

void UIScene::SetHeroLights()
{
    VertexConstant(kRegMainLightDir, VectorSet(0.3f, 0.8f, 0.4f, 1.0f));
    VertexConstant(kRegMainLightDir2, VectorSet(-0.2f, -0.9f, 0.15f, 1.0f));
    PixelConstant(kRegMainLightColor, mFeatureLightColor * (mFeatureLight * mFeatureLight));
    PixelConstant(kRegMainLightColor2, VectorSet(0.4f, 0.5f, 0.8f, 1.0f));
}

void UIScene::SetEnemyLights(GO_Character* character)
{
    if (character == nullptr || gUI == nullptr)
    {
        return;
    }
    GO_Character& c = *character;
    const Camera* active = gShaderPipe != nullptr ? gShaderPipe->GetCamera() : nullptr;
    const Vector4 eye = active != nullptr ? active->mPosition : kZero;
    VertexConstant(kRegCameraPosition, eye);
    PixelConstant(kRegCamPos, eye);
    VertexConstant(kRegMainLightDir, VectorSet(0.5f, 0.7f, 0.5f, 0.0f));
    PixelConstant(kRegMainLightColor, VectorSet(0.6f, 0.6f, 0.7f, 0.0f));
    const UIPage* page = gUI->mCurrentPage;
    if (page != nullptr && gInputManager != nullptr)
    {
        // The first pad's right stick and left stick's y nudge the light's colour.
        const InputAction axes[3] = {kAxisRightX, kAxisRightY, kAxisLeftY};
        float* channels[3] = {&gMenuLightColor.x, &gMenuLightColor.y, &gMenuLightColor.z};
        for (int32_t i = 0; i < 3; ++i)
        {
            const float axis = gInputManager->GetAxis(axes[i], 0);
            if (std::fabs(axis) > 0.1f)
            {
                *channels[i] = Clamp(*channels[i] + axis * 0.02f, -1.0f, 1.0f);
            }
        }
    }
    if (page != nullptr && page->mSelectedButton != nullptr)
    {
        Vector4 direction = Vector3Normalize(c.mPosition - page->mSelectedButton->mPosition);
        direction.z += 0.6f;
        gMenuLightDirection = Vector3Normalize(direction);
        if (page->mType < 3)
        {
            const Vector4 item = gUI->ItemColor(page->mPlayers, page->mMode, page->mSelectedSlot);
            gMenuLightColor = VectorSet(0.65f * item.x, 0.65f * item.y, 0.65f * item.z, 0.0f);
        }
    }
    VertexConstant(kRegMainLightDir2, gMenuLightDirection);
    PixelConstant(kRegMainLightColor2, gMenuLightColor);
    PixelConstant(kRegAmbient, VectorSet(0.45f, 0.45f, 0.45f, 1.0f));
    c.mCurrentFacing = c.mAngles.y;
    SetPointLight(c.mPosition, VectorSet(-5.0f, -80.0f, -50.0f, 0.0f));
    // The enemies' point light sits before the front-end camera, wider and
    // slower to pulse than the buttons'.
    const Vector4 camera = gUI->mCamera != nullptr ? gUI->mCamera->mPosition : kZero;
    Vector4 position = camera + VectorSet(3.0f, 40.0f, 80.0f, 0.0f) - c.mPosition;
    position.w = mPointLight.x;
    const float r = (std::sin(5.0f * gUI->mClock) + 1.0f) * 250.0f + 100.0f;
    mPointLight.y = r;
    Vector4 colour = mPointLightColor;
    colour.w = 1.0f / (r - mPointLight.x);
    PixelConstant(kRegLightPos, position);
    PixelConstant(kRegLightColor, colour);
}

void UIScene::SetPointLight(Vector4 position, Vector4 target)
{
    for (uint32_t i = 0; i < static_cast<uint32_t>(kPointLightCount); ++i)
    {
        PixelConstant(kRegLightPos + i, kZero);
        PixelConstant(kRegLightColor + i, kZero);
    }
    const float clock = gUI != nullptr ? gUI->mClock : 0.0f;
    const float r = (std::sin(5.0f * clock) + 1.0f) * 100.0f + 30.0f;
    mPointLight.y = r;
    PixelConstant(kRegLightPos,
                  VectorSet(target.x - position.x, target.y - position.y, target.z, mPointLight.x));
    PixelConstant(kRegLightColor, VectorSet(mPointLightColor.x, mPointLightColor.y, mPointLightColor.z,
                                            1.0f / (r - mPointLight.x)));
    PixelConstant(kRegNumLights, VectorSet(1.0f, 0.0f, 0.0f, 0.0f));
}

void UI::RenderMenuCharacter(int32_t index, float, float scale, Texture* target, UIButton* holder, int32_t mode)
{
    Camera* offscreen = OffscreenCamera();
    PredicatedTiling* tiling = gPredicatedTiling;
    if (offscreen == nullptr || gShaderPipe == nullptr || tiling == nullptr || tiling->mCharacterTarget == nullptr ||
        index < 0 || index >= kMenuCharacterCount || mMenuCharacters[index] == nullptr || gPlayers[0] == nullptr)
    {
        return;
    }
    GO_Character* holderCharacter = nullptr;
    if (holder != nullptr)
    {
        holderCharacter = index < UIButton::kIconCharacterCount ? holder->mIconCharacters[index] : nullptr;
        if (holderCharacter == nullptr)
        {
            return;
        }
    }
    GO_Character* c = mode != 0 ? mMenuCharacters[index] : holderCharacter;
    if (c == nullptr)
    {
        return;
    }

    gGX.SetRenderTarget(0, tiling->mCharacterTarget);
    gGX.SetRenderTarget(1, tiling->mCharacterTarget2);
    if (tiling->AttachCharacterDepth())
    {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    Camera* saved = gShaderPipe->GetCamera();
    offscreen->SetViewport(0, 0, UIScene::kTargetSize, UIScene::kTargetSize);
    gShaderPipe->SetCamera(offscreen);

    // The body is lifted above the feet while it is drawn: the picture's
    // camera aims at the body, so the figure stands on the picture's lower
    // edge with its head inside it.
    const float lift = DrawLift(*c);
    c->mCentre.y += lift;
    // The picture's copy below fills the target whole: when that target is
    // the trail texture the passes would copy into first, that copy is
    // skipped.
    const bool copiedBelow = target != nullptr && target->IsValid() && target == c->mTrailTextures[0];
    c->mTrailIndex = copiedBelow ? -1 : 0;
    // The framing scale moves the picture's camera back from where the
    // level's camera would stand for the character's height (a scale of 0
    // would put the eye on the body).
    c->mRenderDistance = c->FramingDistance() * (scale > 0.0f ? scale : 1.0f);
    c->DrawCharacter(0, mode + 1, 1.0f);
    c->mTrailIndex = 0;
    c->mCentre.y -= lift;

    if (target != nullptr && target->IsValid())
    {
        // The picture goes through the copy program of its use: an outlined
        // icon, or the menu scene's soft copy. The program reads the
        // character target where it stands and draws straight into the
        // texture, cleared whole, so no copy of the picture is made on
        // either side of it (each copy waits on the rasteriser). Like the
        // character's own passes, it draws only around the box the picture
        // can hold anything in.
        Texture* picture = tiling->mCharacterTarget;
        const PictureBox drawn = c->mPictureBox;
        gGX.SetRenderTarget(1, nullptr);
        gGX.SetRenderTarget(0, target);
        ClearColourToTransparent();
        PixelConstant(kRegTexInfo, VectorSet(0.5f, 0.5f, 0.5f, 1.0f));
        if (mode != 0)
        {
            // The soft copy reads the picture on unit 0 and bends it by unit
            // 1, as the level's character sprites do; the empty picture
            // leaves it straight.
            gGX.SetTexture(0, picture, 0);
            gGX.SetTexture(1, gShaderPipe->mEmptyTexture, 0);
        }
        else
        {
            gGX.SetTexture(0, gShaderPipe->mEmptyTexture, 0);
            gGX.SetTexture(1, picture, 0);
        }
        const ClampedPictureSampling clamped;
        c->mPictureBox = drawn.PassOutput(kCopyReach, kCharacterPictureSize);
        ScissorToPictureBox(c->mPictureBox);
        gShaderPipe->DrawScreenRect(0.0f, 0.0f, static_cast<float>(UIScene::kTargetSize),
                                    static_cast<float>(UIScene::kTargetSize), nullptr, kWhite, 0.0f, 0.0f, 1.0f, 1.0f,
                                    mode != 0 ? kPixelCharacterBlur : kPixelCharacterUI, kVertexScreen, 0.0f);
        EndPictureScissor();
    }
    gShaderPipe->SetCamera(saved);
    // The character target is left clear, and so is the second image the
    // menu's drawing writes too (a level's characters read it under each
    // picture as clear): both in one clear.
    gGX.SetRenderTarget(0, tiling->mCharacterTarget);
    gGX.SetRenderTarget(1, tiling->mCharacterTarget2);
    ClearColourToTransparent();
    gGX.SetRenderTarget(1, nullptr);
    gGX.SetRenderTarget(0, MainScreenTarget());
    PredicatedTiling::DetachCharacterDepth();
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
}
