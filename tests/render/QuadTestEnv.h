#pragma once

// Shared by the quad and debug-output tests: the game's shaders loaded, a
// camera 80 units in front of the origin, small textures of known colours
// and pixel reads in window rows from the top.

#include "GLTestEnv.h"

#include "core/files/FileSystem.h"
#include "core/math/Vector4.h"
#include "render/Camera.h"
#include "render/ResourceManager.h"
#include "render/Texture.h"

#include <vector>

// 0xAABBGGRR, bytes r, g, b, a in memory.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kBlue = 0xFFFF0000u;

inline Texture* MakeTexture(int width, int height, const std::vector<uint32_t>& texels)
{
    Texture* texture = gGX.CreateTexture(width, height, 1, 0, kFormatA8R8G8B8, -1);
    glBindTexture(GL_TEXTURE_2D, texture->mName);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// A pixel of the window, y counted from the top as the screen functions do.
inline std::array<int, 4> ScreenPixel(int x, int y)
{
    return ReadPixel(x, 719 - y);
}

class QuadTest : public GLTest
{
protected:
    void SetUp() override
    {
        OpenGameWindow();
        LoadGameShaders();
        gShaderPipe->SetDefaultStates();
        glDisable(GL_DEPTH_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }

    // Looks at the origin from 80 units away: about 22.6 pixels per unit.
    void UseCamera()
    {
        mCamera.SetViewport(0, 0, 1280, 720);
        mCamera.mPosition = VectorSet(0.0f, 0.0f, -80.0f, 1.0f);
        mCamera.mLookAt = VectorSet(0.0f, 0.0f, 0.0f, 1.0f);
        mCamera.BuildMatrices();
        gShaderPipe->SetCamera(&mCamera);
    }

    static constexpr float kPixelsPerUnit = 22.62f;
    Camera mCamera;
};
