/*
 * Composes a frame of the front end, from the launch capture and the scene through the backdrops
 * to the pages, titles and hints. Render and ShowLoadingFrame both go through RenderFrame, whose
 * order of steps is the order of layers, and ShowLoadingFrame also swaps the window. The steps
 * share the camera, the current and previous page, the direction mForward, the launch timer and
 * gCurrentWorld. Several of them re-aim the camera or overwrite the mask registers, so each sets
 * what it needs directly before drawing.
 */
#include "frontend/UI.h"

#include "backgrounds/World.h"
#include "core/base/FrameTrace.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "frontend/FrameSettingsFill.h"
#include "frontend/LevelEndPage.h"
#include "frontend/UIButton.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/PredicatedTiling.h"
#include "render/Render.h"
#include "render/ShaderPipe.h"
#include "render/TextManager.h"
#include "world/GameStates.h"

#include <GL/glew.h>

#include <algorithm>

// Share of the launch duration at which the fog over the backdrop world begins. RenderFlyInCapture
// recomputes it in each frame of a launch, before RenderBackdropWorld reads it.
float gLaunchFadeStart = 0.9f;
// A level number of 0 or more asks RenderFrame to start that level as soon as the front end runs.
// AutoLaunch puts it back to -1, so a request is served once.
int32_t gAutoLaunchLevel = -1;

namespace
{
constexpr int32_t kMaskXRegister = 27;
constexpr int32_t kMaskYRegister = 28;
// The window cut at a page's selected button while its world shows.
constexpr float kWorldWindowSide = 10.0f;
// The window of the page on top during a transition, by the button's size.
constexpr float kTransitionWindowShare = 0.9f;

// Guards the direct GL and gGX calls here, so that the page and timer logic can run without a
// renderer. The null test must come first, as it spares the call to Render::Instance().
bool CanDraw()
{
    return gShaderPipe != nullptr && Render::Instance()->IsInitialized();
}
} // namespace

void UI::Render(int32_t loading)
{
    RenderFrame(loading);
}

// Swaps by itself, but only if RenderFrame reports a composed frame; otherwise the picture already
// in the window stays.
void UI::ShowLoadingFrame()
{
    // Texts land at once, so the overlay's text is in the frame swapped here.
    if (gTextManager != nullptr)
    {
        gTextManager->mRenderAtOnce = 1;
    }
    if (RenderFrame(1) && CanDraw())
    {
        Render::Instance()->SwapWindow();
    }
}

// Returns false when it stops before composing anything: when the next page's images are already
// loaded during a loading call, or when an automatic launch takes the frame.
bool UI::RenderFrame(int32_t loading)
{
    FillFrameSettings();
    if (loading != 0)
    {
        ++mLoadingRenderCalls;
        if (NextPageImagesLoaded())
        {
            return false; // the page opens at once: no second full draw
        }
    }
    if (gAutoLaunchLevel >= 0 && FrontEndRunning())
    {
        AutoLaunch();
        return false;
    }
    // The level end page replaces the whole menu frame, so none of the layers below are drawn.
    if (mShowLevelEnd == 1)
    {
        BeginButtonFrame();
        gLevelEndPage.Render(0);
        return true;
    }
    // The capture and the icons come before the window is bound and cleared; anything they left in
    // the window would be wiped there.
    RenderFlyInCapture();
    RenderSceneAndIcons();
    TraceFrameStep("UI::ClearWindow");
    if (CanDraw())
    {
        gGX.SetRenderTarget(0, nullptr);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    TraceFrameStep("UIScene::RenderBackdropTint");
    mScene.RenderBackdropTint(0, 0);
    BeginButtonFrame();
    const int32_t worldId = SelectBackdropWorld();
    if (worldId >= 0 && gCurrentWorld != nullptr)
    {
        TraceFrameStep("UI::RenderBackdropWorld");
        RenderBackdropWorld(worldId);
    }
    TraceFrameStep("UIScene::RenderBackdrop");
    mScene.RenderBackdrop(0);
    // The title pass goes under the pages at rest and over them while pages
    // move or a level list shows: once a frame either way.
    const bool transition = mPreviousPage != nullptr;
    const bool levelList = mCurrentPage != nullptr && mCurrentPage->mType == 3;
    if (!transition && !levelList)
    {
        TraceFrameStep("UIScene::RenderTitleLogo");
        mScene.RenderTitleLogo();
    }
    TraceFrameStep("UI::RenderPages");
    RenderPages();
    if (transition || levelList)
    {
        TraceFrameStep("UIScene::RenderTitleLogo");
        mScene.RenderTitleLogo();
    }
    TraceFrameStep("UI::RenderColourFilter");
    RenderColourFilter(0);
    TraceFrameStep("UI::RenderPageTitle");
    RenderPageTitle();
    TraceFrameStep("UI::RenderButtonHints");
    RenderButtonHints();
    TraceFrameStep("UIScene::RenderFeaturingPanel");
    mScene.RenderFeaturingPanel();
    // Any non-zero value counts as a loading call above, but the overlay is added for the value 1
    // alone.
    if (loading == 1)
    {
        RenderLoadingOverlay(VectorSet(0.0f, 0.0f, 0.0f, 0.0f));
    }
    TraceFrameStep("UI::RenderFrame end");
    return true;
}

// Takes the selected button's action as a page index. Special negative actions, page 0 and indices
// past the table give false, so the loading frame is drawn in those cases.
bool UI::NextPageImagesLoaded() const
{
    if (mCurrentPage == nullptr || mCurrentPage->mSelectedButton == nullptr)
    {
        return false;
    }
    const int32_t target = mCurrentPage->mSelectedButton->mAction;
    if (target < 1 || target >= kPageCount)
    {
        return false;
    }
    const int32_t worldId = mPages[target].mWorldId;
    return worldId >= 0 && worldId < kWorldCount && mWorldImagesLoaded[worldId] != 0;
}

// Acts as if the player had chosen gAutoLaunchLevel on the first page with players 0, mode 0 and
// world 1. If there is no such page, the current page stays and its values are used.
void UI::AutoLaunch()
{
    for (int32_t id = 0; id < kPageCount; ++id)
    {
        UIPage& page = mPages[id];
        if (page.mPlayers == 0 && page.mMode == 0 && page.mWorld == 1)
        {
            mCurrentPageIndex = id;
            mCurrentPage = &page;
            page.mLevel = gAutoLaunchLevel;
            page.mPlayers = 0;
            page.mSelectedIndex = 0;
            // Runs with no time passing, after the level is set and before the page's fields are
            // copied to the UI below.
            page.Update(0.0f);
            break;
        }
    }
    if (mCurrentPage != nullptr)
    {
        mLevel = mCurrentPage->mLevel;
        mWorld = mCurrentPage->mWorld;
        mWorldId = mCurrentPage->mWorldId;
        mMode = mCurrentPage->mMode;
        mPlayers = mCurrentPage->mPlayers;
        const int32_t worldId = mCurrentPage->mWorldId;
        // An index outside the table leaves no current world, which RenderFrame checks for before
        // it draws the backdrop world.
        gCurrentWorld = worldId >= 0 && worldId < kWorldCount ? mWorlds[worldId] : nullptr;
    }
    gLevelEndPage.LaunchNext(1, gAutoLaunchLevel, 0, 1);
    gAutoLaunchLevel = -1;
    mLaunchTimer = kLaunchDuration;
}

void UI::RenderFlyInCapture()
{
    if (mLaunchTimer <= 0.0f)
    {
        return;
    }
    // A near level camera lets the level show through earlier.
    const float k = Clamp(1.0f - (-mSnapShotPosition.z - 140.0f) * 0.005f, 0.0f, 1.0f);
    gLaunchFadeStart = 0.86f - 0.15f * k * k * k;
    if (mLaunching == 1)
    {
        // The level is drawn with the capture mode at 0, and the mode returns to 1 for the rest of
        // the launch frame. Without a launch the mode is not touched.
        gCaptureMode = 0;
        RenderGameState();
        if (gPredicatedTiling != nullptr)
        {
            gGX.AliasTexture(mBlankTexture, gPredicatedTiling->mSceneTarget);
        }
    }
    gCaptureMode = 1;
}

void UI::RenderSceneAndIcons()
{
    TraceFrameStep("UIScene::Render");
    if (gShaderPipe != nullptr)
    {
        gShaderPipe->SetDefaultStates();
        if (gPredicatedTiling != nullptr)
        {
            gPredicatedTiling->BeginTiling();
        }
        gShaderPipe->SetCamera(mCamera);
    }
    mScene.Render();
    TraceFrameStep("UIPage::RenderIcons");
    if (mPreviousPage == nullptr)
    {
        if (mCurrentPage != nullptr)
        {
            mCurrentPage->RenderIcons();
        }
        return;
    }
    // The page that was drawn on top last comes first.
    UIPage* first = mForward == 1 ? mCurrentPage : mPreviousPage;
    UIPage* second = mForward == 1 ? mPreviousPage : mCurrentPage;
    for (UIPage* page : {first, second})
    {
        if (page != nullptr)
        {
            page->RenderIcons();
        }
    }
}

// A current world with an index of 100 or more serves as its own theme; otherwise the table entry
// of the selected world is used, and 0 if that index is out of range.
int32_t UI::LevelWorldTheme() const
{
    if (gCurrentWorld != nullptr && gCurrentWorld->mWorldIndex >= 100)
    {
        return gCurrentWorld->mWorldIndex;
    }
    if (mWorldId >= 0 && mWorldId < kWorldCount)
    {
        return mWorldThemes[mWorldId];
    }
    return 0;
}

void UI::RenderLevelEndBackdrop()
{
    if (!CanDraw())
    {
        return;
    }
    gGX.SetRenderTarget(0, nullptr);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The window has been cleared to black by now, so without a world or camera the level end page
    // still gets a plain ground.
    if (gCurrentWorld == nullptr || mCamera == nullptr)
    {
        return;
    }
    gShaderPipe->SetCamera(mCamera);
    mCamera->Update(0.0f, 1, 0);
    gCurrentWorld->RenderBackground(LevelWorldTheme(), VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 0.0f,
                                    VectorSet(-2.0f, -2.0f, 2.0f, 2.0f), VectorSet(2.0f, -2.0f, -2.0f, 2.0f), 0.0f,
                                    0.0f);
}

// Expects gCurrentWorld to be set and worldId to be a valid table index; RenderFrame tests the
// pointer and the sign. An early return leaves mWorldDrawn as it was.
void UI::RenderBackdropWorld(int32_t worldId)
{
    World* world = gCurrentWorld;
    const UIPage* page = mCurrentPage != nullptr ? mCurrentPage : mPreviousPage;
    if (mCamera == nullptr || page == nullptr)
    {
        return;
    }
    Camera& camera = *mCamera;
    const Vector4 remembered = camera.mPosition;
    world->Update(Globals::gElapsedTime);
    const bool flyIn = mLaunchTimer > 0.0f;
    if (flyIn)
    {
        // During the flight the world is seen from the height of the look-at point. LookAtFromEye
        // overwrites the camera position, hence the copy above, which is put back once the world
        // is drawn.
        LookAtFromEye(VectorSet(camera.mPosition.x, mCameraLookAt.y, camera.mPosition.z, camera.mPosition.w));
    }
    else
    {
        camera.mLookAt = page->mViewCentre;
        camera.Update(0.0f, 1, 0);
    }
    const float p = mLaunchTimer / kLaunchDuration;
    const float fade = flyIn ? (1.0f - p) * (1.0f - p) : 1.0f;
    // The fog fills within an eightieth of the duration: with a start of 0.86 it is full at
    // 0.8725. The world's own fade is squared, so at p 0.5 it is 0.25.
    const float fog = Clamp((p - gLaunchFadeStart) * 80.0f, 0.0f, 1.0f);
    world->RenderBackground(mWorldThemes[worldId], VectorSet(0.0f, 0.0f, 0.0f, 0.0f), fade,
                            VectorSet(-1.0f, -1.0f, 1.0f, 1.0f), VectorSet(1.0f, -1.0f, -1.0f, 1.0f), fog, 0.0f);
    if (flyIn)
    {
        LookAtFromEye(remembered);
    }
    if (mPreviousPage != nullptr && mForward == 0)
    {
        // The window's corners live in two shader registers that the next window overwrites, so
        // the tint must follow before another button is set.
        RenderButtonWindow(mPreviousPage, kWorldWindowSide, 0);
        mScene.RenderBackdropTint(1, 2);
    }
    if (mCurrentPage != nullptr)
    {
        RenderButtonWindow(mCurrentPage, kWorldWindowSide, 1);
        mScene.RenderBackdropTint(1, 2);
    }
    mWorldDrawn[worldId] = 1;
}

// Builds the view matrix directly, with mCameraLookAt as the target, instead of going through
// Camera::Update. The camera's fields change even without a renderer; the uploads do not happen
// then.
void UI::LookAtFromEye(const Vector4& eye)
{
    Camera& camera = *mCamera;
    camera.mView = MatrixLookAt(eye, mCameraLookAt, camera.mUp);
    camera.mPosition = eye;
    if (CanDraw())
    {
        camera.UploadViewProjection();
        camera.UploadWorldViewProjection(MatrixIdentity());
        gShaderPipe->SetCamera(mCamera);
    }
}

// Projects a square around the page's selected button and hands its corners to the pixel shader as
// x and y values. Without a selected button the registers keep their former window.
void UI::RenderButtonWindow(const UIPage* page, float side, int32_t raise)
{
    const UIButton* button = page->mSelectedButton;
    if (button == nullptr || gShaderPipe == nullptr || mCamera == nullptr)
    {
        return;
    }
    gShaderPipe->SetCamera(mCamera);
    Vector4 centre = button->mPosition;
    if (raise != 0)
    {
        // Keeps the centre at least 2 units in front of the eye, where it can still be projected:
        // with the camera at z -50, a button at -60 is moved to -48.
        centre.z = std::max(centre.z, mCamera->mPosition.z + 2.0f);
    }
    Vector4 xs = {};
    Vector4 ys = {};
    gShaderPipe->ProjectScreenSquare(centre, Vector4{}, side, &xs, &ys);
    if (CanDraw())
    {
        gGX.SetPixelShaderConstant(kMaskXRegister, xs);
        gGX.SetPixelShaderConstant(kMaskYRegister, ys);
    }
}

void UI::RenderPages()
{
    if (mPreviousPage == nullptr)
    {
        if (mCurrentPage != nullptr)
        {
            mCurrentPage->Render();
        }
        return;
    }
    // Forward, the page being left is drawn on top of the new one; back,
    // the page returned to is on top.
    UIPage* under = mForward == 1 ? mCurrentPage : mPreviousPage;
    UIPage* top = mForward == 1 ? mPreviousPage : mCurrentPage;
    if (under != nullptr)
    {
        under->Render();
    }
    // Must come between the two pages: it covers the lower page with the upper one's tint and
    // backdrop, on which the upper page's buttons are then drawn.
    RenderTransitionWindow();
    if (top != nullptr)
    {
        top->Render();
    }
}

void UI::RenderTransitionWindow()
{
    UIPage* top = mForward == 1 ? mPreviousPage : mCurrentPage;
    if (top == nullptr || mCamera == nullptr)
    {
        return;
    }
    // The lower page may have turned the shared camera to its own centre, so it is aimed again
    // before the window is projected.
    mCamera->mLookAt = top->mViewCentre;
    mCamera->Update(0.0f, 1, 0);
    if (top->mSelectedButton != nullptr)
    {
        RenderButtonWindow(top, kTransitionWindowShare * top->mSelectedButton->mSize, 0);
    }
    mScene.RenderBackdropTint(1, 0);
    mScene.RenderBackdrop(1);
}
