#pragma once

#include <cstdint>

class Texture;

// A way of splitting the screen into tiles; only the selected entry's tile
// count is read.
struct TilingScenario
{
    const char16_t* mName;
    uint32_t mWidth;
    uint32_t mHeight;
    uint32_t mMultisample;
    int32_t mTileCount;
    int32_t mTiles[15][4]; // left, top, right, bottom
};

constexpr int32_t kTilingScenarioCount = 7;
extern const TilingScenario kTilingScenarios[kTilingScenarioCount];

constexpr int32_t kScreenTargetCount = 20;
constexpr int32_t kFloatTargetCount = 5;

// How the next frame is captured: 0 while a level is played (each frame's
// scene goes into capture target B), 1 for front-end frames, 2 while a level
// snapshot is taken.
extern int32_t gCaptureMode;

// The single owner of the render targets the renderers share, the frame
// captures and the level snapshot.
class PredicatedTiling
{
public:
    // Makes the texture objects, selects scenario 6 and creates the targets.
    PredicatedTiling();

    // Gives every target its size, format and storage from the window size.
    void CreateTargets();
    // The tiling hook before a level is drawn: clears each tile of the
    // selected scenario (the device's clear does nothing); with one tile it
    // does nothing. Always false.
    bool BeginTiling();
    // The tiles BeginTiling clears: the selected scenario's tiles (at most
    // 15) when it has several, else none.
    int32_t TilesToClear() const;
    // Copies the current frame by gCaptureMode; always false.
    bool CaptureFrame(int32_t ignored);
    // Makes the 1024 x 1024 level snapshot in UI::mSnapshotCopy from the
    // scene target and returns gCaptureMode to 1.
    void CaptureScreenToUI();

    // The character passes draw with the character depth target (depth and
    // stencil) on the bound draw framebuffer: attached when it is valid
    // (false otherwise), and taken off again after.
    bool AttachCharacterDepth() const;
    static void DetachCharacterDepth();

    // Targets 1 to 20 in the order below (null outside that range).
    Texture* GetTarget(int32_t number) const;

    Texture* mCaptureTargetA = nullptr;     // 1: window size, front-end captures
    Texture* mCaptureTargetB = nullptr;     // 2: window size, the last played frame
    Texture* mSmallTargets[3] = {};         // 3-5: 256 x 256 character renders
    Texture* mSceneTarget = nullptr;        // 6: the scene a level is drawn into
    Texture* mLavaTargets[2] = {};          // 7-8: 512 x 512 colour, the lava blend
    Texture* mFloatTargets[kFloatTargetCount] = {}; // 9-13: 512 x 256 half-float liquid targets
    Texture* mFloatDepthTarget = nullptr;   // 14: their 32-bit float depth (and a stencil)
    Texture* mFluidTargets[2] = {};         // 15-16: 512 x 256 liquid colour targets
    Texture* mHalfSizeTarget = nullptr;     // 17: half the window, the screen-space liquid
    Texture* mCharacterTarget = nullptr;    // 18: 256 x 256 colour
    Texture* mCharacterDepthTarget = nullptr; // 19: 256 x 256 float depth and stencil
    Texture* mCharacterTarget2 = nullptr;   // 20: 256 x 256 colour

    int32_t mScenario = 6;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    int32_t mSmallSize = 256;
};

extern PredicatedTiling* gPredicatedTiling;
