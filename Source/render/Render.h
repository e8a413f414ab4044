#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

// Holds the SDL window and its OpenGL 3.3 core context.
class RenderDevice
{
public:
    RenderDevice();

    // Opens the window with its context, vertical sync and GLEW; throws a
    // text on failure.
    void CreateWindow(const std::string& title, uint32_t width, uint32_t height, bool fullscreen);
    // Sets the GL clear colour; throws RenderNotInitializedException without a context.
    void Clear(float r, float g, float b, float a);

    SDL_Window* GetWindow() const { return mWindow; }
    void* GetContext() const { return mContext; }

private:
    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr;
};

// The window: title, size, UI scale and fullscreen flag.
class Render
{
public:
    static Render* Instance();
    virtual ~Render() = default;

    virtual bool IsInitialized();
    virtual void Clear(float r, float g, float b, float a);

    void SetResolution(uint32_t width, uint32_t height);
    void SetFullscreen(uint8_t fullscreen);
    void CreateWindow();
    void SwapWindow();
    // Reads the next frame into pixels (rows bottom first, bytes r, g, b, a)
    // just before it is presented: a screenshot of exactly what the player
    // sees, without drawing anything a second time.
    void CaptureNextFrame(std::vector<uint32_t>* pixels) { mCapture = pixels; }

    float GetWidth() const { return mWidth; }
    float GetHeight() const { return mHeight; }
    float GetScale() const { return mScale; }
    const std::string& GetName() const { return mName; }
    RenderDevice* GetDevice() const { return mDevice; }

    static constexpr float kDesignWidth = 1280.0f;

private:
    Render();

    std::string mName;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    float mScale = 0.0f;
    uint8_t mFullscreen = 0;
    RenderDevice* mDevice = nullptr;
    std::vector<uint32_t>* mCapture = nullptr;
};

extern Render* gRender;
