#pragma once

#include <cstdint>

// One menu page.
class UIPage
{
public:
    float mTimeShown = 0.0f; // seconds this page has been shown
};

// The 3-D menu scene.
class UIScene
{
public:
    void LoadTextures();
};

// The single front-end object.
class UI
{
public:
    UI();

    // 1 = the loading-screen set only, 0 = everything.
    void Initialize(int32_t loadingOnly);
    void Update(float dt);
    void Render(int32_t flag);
    void InitializeWorlds();

    // Page by index; null when there is none.
    UIPage* GetPage(int32_t index);

    static constexpr int kPageCount = 2;

    float mFreezeTimer = 0.0f;
    int32_t mCurrentPageIndex = 0;
    UIPage* mCurrentPage = nullptr;
    float mBackdropPulse = 0.0f;
    float mClock = 0.0f;
    int32_t mShowLevelEnd = 0;
    UIScene mScene;
    UIPage mPages[kPageCount];
};

extern UI* gUI;
