#pragma once

// Shared set-up of the GL tests: the game's own window, the device layer,
// one bound vertex array (as start-up does) and a ShaderPipe for the
// device state, plus small helpers to compile programs and read pixels.

#include "render/GX.h"
#include "render/Render.h"
#include "render/ShaderPipe.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline void OpenGameWindow()
{
    Render* render = Render::Instance();
    if (!render->IsInitialized())
    {
        render->SetResolution(1280, 720);
        render->SetFullscreen(0);
        render->CreateWindow();
    }
    gGX.InitSettings();
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    if (gShaderPipe == nullptr)
    {
        gShaderPipe = new ShaderPipe();
    }
    gGX.InitVertexDeclarations();
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

// Compiles and links a program; fails the test on a compile or link error.
inline GLuint BuildProgram(const std::string& vertex, const std::string& fragment)
{
    auto compile = [](GLenum kind, const std::string& source) {
        const GLuint shader = glCreateShader(kind);
        const char* text = source.c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok == 0)
        {
            char log[1024] = {};
            glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
            ADD_FAILURE() << log;
        }
        return shader;
    };
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, vertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragment));
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == 0)
    {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        ADD_FAILURE() << log;
    }
    return program;
}

// RGBA bytes of one pixel of the read framebuffer (window: y from the bottom).
inline std::array<int, 4> ReadPixel(int x, int y)
{
    uint8_t pixel[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// Level 0 of a texture as RGBA8 rows.
inline std::vector<uint32_t> ReadTexture(uint32_t name, int width, int height)
{
    std::vector<uint32_t> texels(static_cast<size_t>(width) * height);
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

inline bool Near(const std::array<int, 4>& pixel, int r, int g, int b, int tolerance = 3)
{
    return std::abs(pixel[0] - r) <= tolerance && std::abs(pixel[1] - g) <= tolerance &&
           std::abs(pixel[2] - b) <= tolerance;
}

class GLTest : public ::testing::Test
{
protected:
    void SetUp() override { OpenGameWindow(); }
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }
};
