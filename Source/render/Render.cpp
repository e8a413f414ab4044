/*
 * Opens the game window on OpenGL through SDL and presents its frames. One Render, made on the
 * first call to Instance(), forwards to the RenderDevice it creates, which holds the window and
 * context. The resolution and fullscreen flag are read when CreateWindow runs, so set them before
 * it; SwapWindow then needs the window.
 */
#include "render/Render.h"

#include "render/RenderException.h"

#include <GL/glew.h>
#include <SDL.h>

Render* gRender = nullptr;

RenderDevice::RenderDevice()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        SDL_Init(SDL_INIT_VIDEO);
    }
}

void RenderDevice::CreateWindow(const std::string& title, uint32_t width, uint32_t height,
                                bool fullscreen)
{
    // The attributes apply to contexts created later, so they come before the window and context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (fullscreen)
    {
        flags |= SDL_WINDOW_FULLSCREEN;
    }
    mWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               static_cast<int>(width), static_cast<int>(height), flags);
    if (mWindow == nullptr)
    {
        throw "Failed to create a OPENGL window";
    }
    mContext = SDL_GL_CreateContext(mWindow);
    if (mContext == nullptr)
    {
        throw "Failed to create OpenGL context";
    }
    SDL_GL_SetSwapInterval(1);

    // glewInit needs a current context, which SDL_GL_CreateContext has just made.
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK)
    {
        throw "GLEW failed to initialize";
    }
    // GLEW's start-up on a core context leaves a harmless GL error behind.
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

void RenderDevice::Clear(float r, float g, float b, float a)
{
    if (mContext == nullptr)
    {
        RenderNotInitializedException error;
        error.SetMessage("No Render Initialized");
        throw error;
    }
    glClearColor(r, g, b, a);
}

Render* Render::Instance()
{
    if (gRender == nullptr)
    {
        gRender = new Render();
    }
    return gRender;
}

Render::Render() : mName("KELPEngine"), mDevice(new RenderDevice())
{
}

bool Render::IsInitialized()
{
    return mDevice->GetContext() != nullptr;
}

void Render::Clear(float r, float g, float b, float a)
{
    mDevice->Clear(r, g, b, a);
}

void Render::SetResolution(uint32_t width, uint32_t height)
{
    mWidth = static_cast<float>(width);
    mHeight = static_cast<float>(height);
    // A width of 1920 gives 1920 / 1280 = 1.5; the height plays no part.
    mScale = mWidth / kDesignWidth;
}

void Render::SetFullscreen(uint8_t fullscreen)
{
    mFullscreen = fullscreen;
}

void Render::CreateWindow()
{
    mDevice->CreateWindow(mName, static_cast<uint32_t>(mWidth), static_cast<uint32_t>(mHeight),
                          mFullscreen != 0);
}

void Render::SwapWindow()
{
    // The read comes before the swap because the back buffer's content is undefined afterwards.
    // The request holds for one frame, and the caller's vector must live until then.
    if (mCapture != nullptr)
    {
        int width = 0;
        int height = 0;
        // Drawable pixels can outnumber window units on high-density displays.
        SDL_GL_GetDrawableSize(mDevice->GetWindow(), &width, &height);
        mCapture->resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, mCapture->data());
        mCapture = nullptr;
    }
    SDL_GL_SwapWindow(mDevice->GetWindow());
}
