#pragma once

// Shared set-up of the GL tests: the game's own window, the device layer,
// one bound vertex array (as start-up does) and a fresh ShaderPipe for the
// device state, plus small helpers to compile programs and read pixels.

#include "core/files/FileSystem.h"
#include "render/GX.h"
#include "render/Render.h"
#include "render/RenderMesh.h"
#include "render/ResourceManager.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <cstdint>
#include <string>
#include <vector>

// Deletes a texture with its GL picture and pixel buffer. The registry may
// no longer hold the name (each test's device set-up clears it), so the name
// is deleted directly.
inline void DiscardTexture(Texture* texture)
{
    if (texture == nullptr)
    {
        return;
    }
    if (texture->mName != 0)
    {
        Texture::DeleteName(&texture->mName);
        glDeleteTextures(1, &texture->mName);
    }
    glDeleteBuffers(1, &texture->mPixelBuffer);
    delete texture;
}

// Deletes the running resource cache with every texture and mesh it holds.
inline void DiscardResourceManager()
{
    ResourceManager* cache = gResourceManager;
    if (cache == nullptr)
    {
        return;
    }
    std::set<Texture*> textures{cache->mDefaultTexture};
    for (const auto& [name, texture] : cache->mTextureCache)
    {
        textures.insert(texture);
    }
    for (Texture* texture : textures)
    {
        DiscardTexture(texture);
    }
    for (const auto& [name, mesh] : cache->mMeshCache)
    {
        delete mesh;
    }
    delete cache;
    gResourceManager = nullptr;
}

// Deletes the running ShaderPipe with the GL objects it made (its programs,
// shaders, framebuffers, buffers and frame copy). The game never does this;
// tests do, so that one test's linked programs, stored constants, camera and
// targets never reach the next.
inline void DiscardShaderPipe()
{
    ShaderPipe* pipe = gShaderPipe;
    if (pipe == nullptr)
    {
        return;
    }
    glUseProgram(0);
    for (const int32_t program : pipe->mProgramTable)
    {
        if (program > 0)
        {
            glDeleteProgram(static_cast<GLuint>(program));
        }
    }
    for (Shader* shader : pipe->mVertexShaders)
    {
        if (shader != nullptr && shader->mVertexName >= 0)
        {
            glDeleteShader(static_cast<GLuint>(shader->mVertexName));
        }
        delete shader;
    }
    for (Shader* shader : pipe->mPixelShaders)
    {
        if (shader != nullptr && shader->mPixelName >= 0)
        {
            glDeleteShader(static_cast<GLuint>(shader->mPixelName));
        }
        delete shader;
    }
    glDeleteFramebuffers(1, &pipe->mRenderFramebuffer);
    glDeleteFramebuffers(kFurtherFramebuffers, pipe->mFramebuffers);
    glDeleteBuffers(1, &pipe->mUserIndexBuffer);
    glDeleteBuffers(1, &pipe->mSpareBuffer);
    DiscardTexture(pipe->mFrameCopy);
    delete pipe;
    gShaderPipe = nullptr;
}

// A new ShaderPipe in place of the running one, made as start-up makes it
// (its UI textures come from gResourceManager when there is one); with
// loadShaders, every slot is loaded from the assets root as well.
inline void UseFreshShaderPipe(bool loadShaders)
{
    DiscardShaderPipe();
    gShaderPipe = new ShaderPipe();
    if (loadShaders)
    {
        gShaderPipe->LoadShaders();
    }
    gGX.InitVertexDeclarations();
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

// The game's one window (opened by the first GL test of the process and
// current from then on), the device layer set up as start-up does, one bound
// vertex array, default GL states and a fresh ShaderPipe: whatever ran
// before in this process, a GL test starts from the same state.
inline void OpenGameWindow()
{
    Render* render = Render::Instance();
    if (!render->IsInitialized())
    {
        render->SetResolution(1280, 720);
        render->SetFullscreen(0);
        render->CreateWindow();
    }
    SDL_GL_MakeCurrent(render->GetDevice()->GetWindow(), render->GetDevice()->GetContext());
    gGX.InitSettings();
    gKeepTexturesBound = 0;
    gGX.ResetTextures(0);
    static GLuint vertexArray = 0;
    if (vertexArray == 0)
    {
        glGenVertexArrays(1, &vertexArray);
    }
    glBindVertexArray(vertexArray);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 1280, 720);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    UseFreshShaderPipe(false);
}

// As start-up: the game's assets, a fresh resource cache and a fresh
// ShaderPipe (made after the cache, so it holds the UI textures) with every
// shader slot.
inline void LoadGameShaders()
{
    DiscardShaderPipe();
    DiscardResourceManager();
    FileSystem::Instance()->InitAssetsPath();
    gResourceManager = new ResourceManager();
    UseFreshShaderPipe(true);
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

// Level 0 of a texture as rows of 4-byte texels, r, g, b, a unless another GL
// order is asked for.
inline std::vector<uint32_t> ReadTexture(uint32_t name, int width, int height, GLenum order = GL_RGBA)
{
    std::vector<uint32_t> texels(static_cast<size_t>(width) * height);
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexImage(GL_TEXTURE_2D, 0, order, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

// The texels as the 32-bit words 0xAARRGGBB that a lock of a lockable
// texture shows.
inline std::vector<uint32_t> ReadTextureWords(uint32_t name, int width, int height)
{
    return ReadTexture(name, width, height, GL_BGRA);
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
    // The pipe and the cache go with the test: a test that runs next
    // without a window finds none, as when it runs alone.
    void TearDown() override
    {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        DiscardShaderPipe();
        DiscardResourceManager();
    }
};
