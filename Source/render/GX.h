#pragma once

// The Direct3D-9-shaped device layer over OpenGL; one static object, gGX.
class GX
{
public:
    // Starts the image library; logs "Failed to init SDL_image" at severity
    // 0 and ends the process with status -1 when it cannot start.
    void InitSettings();
};

extern GX gGX;
