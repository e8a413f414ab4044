#pragma once

// The 3-D menu scene: its own worlds, render targets and scene textures.
class UIScene
{
public:
    // One-time set-up, run by the UI's constructor.
    void Init();
    // The scene's texture sets, on every entry of the menus.
    void LoadTextures();
};
