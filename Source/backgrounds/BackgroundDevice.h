#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

class Camera;
class Texture;
struct WorldVertex;

// How the background passes blend: the level's layers add their colours and
// keep the larger alpha, so a faint far layer never thins a near one out;
// the menu scenes add both; plain is what every other pass expects.
enum class BackgroundBlend
{
    Plain,
    LevelLayers,
    SceneLayers,
};

// The device calls the background drawing makes, in one place: the game
// sends them to the shader pipe and the device layer; a test can stand in
// and record them without a GL context.
class BackgroundDevice
{
public:
    virtual ~BackgroundDevice() = default;

    virtual float ScreenWidth() const;
    virtual float ScreenHeight() const;
    // The camera the frame is drawn through; null when none.
    virtual Camera* ActiveCamera() const;
    virtual void PixelConstant(int32_t reg, const Vector4& value);
    virtual void VertexConstant(int32_t reg, const Vector4& value);
    virtual void EmptyTextureUnit(uint32_t unit);
    virtual void SetSampler(uint32_t unit, int32_t type, uint32_t value);
    virtual void SetBlend(BackgroundBlend blend);
    virtual void SetShader(int32_t vertexShader, int32_t pixelShader);
    virtual void SetDefaultLayout();
    virtual void ResetHue();
    // The view and projection of the camera and an identity world.
    virtual void UploadCamera(Camera& camera);
    // A window rectangle in pixels from the top left.
    virtual void ScreenRect(float x, float y, float width, float height, Texture* texture, const Vector4& colour,
                            float ua, float va, float ub, float vb, int32_t pixelShader, int32_t vertexShader,
                            float z);
    // The rectangle turned by angle radians about the pivot (pixels).
    virtual void ScreenRectTurned(float x, float y, float width, float height, float angle, const Vector4& pivot,
                                  Texture* texture, const Vector4& colour, int32_t pixelShader,
                                  int32_t vertexShader);
    // A world quad of four corners: c0 shows (uFirst, vFirst), c1 (uSecond,
    // vFirst), c2 (uSecond, vLast), c3 (uFirst, vLast).
    virtual void Corners(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3,
                         const Vector4& colour, Texture* texture, float uFirst, float vLast, float uSecond,
                         float vFirst, int32_t pixelShader, int32_t vertexShader);
    // A flat world rectangle with the bound program.
    virtual void WorldRect(float x, float y, float z, float width, float height, Texture* texture);
    // quads quads of four vertices each in one indexed call, with the tint.
    virtual void Strip(const WorldVertex* vertices, int32_t quads, const uint16_t* indices, Texture* texture,
                       const Vector4& colour);
    // A 2-pixel line between two world points.
    virtual void Line(const Vector4& from, const Vector4& to, const Vector4& colour);
};

// The device the background drawing uses; never null.
BackgroundDevice& CurrentBackgroundDevice();
// Replaces the device (null: back to the game's own); returns the one before.
BackgroundDevice* SetBackgroundDevice(BackgroundDevice* device);
