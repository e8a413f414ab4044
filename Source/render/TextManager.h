#pragma once

#include <cstdint>

// Renders queued texts through SDL2_ttf and caches their textures.
class TextManager
{
public:
    TextManager();

    void BeginFrame();
    void EndFrame();

    // While above 0, texts are drawn as they are queued.
    int32_t mRenderAtOnce = 1;
};

extern TextManager* gTextManager;
