#pragma once

#include "core/Matrix4x4.h"
#include "core/Vector4.h"

#include <cstdint>

// A perspective camera for the 2.5D world: it looks along +z at its look-at
// point from a position set back by its offset, and turns world points into
// window pixels. Each user owns its cameras; the ShaderPipe holds the active one.
class Camera
{
public:
    Camera();

    // Viewport in window pixels; the aspect ratio follows it.
    void SetViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height);
    void ApplyViewport();
    // View from the position toward the look-at point; projection with a
    // near plane of 0.1 and a far plane of 1500.
    void BuildMatrices();

    // Vertex registers 12 and 16: the transposed view and projection.
    void UploadViewProjection();
    // Vertex register 4: the transpose of world x view x projection.
    void UploadWorldViewProjection(const Matrix4x4& world);
    // Vertex register 20 (and pixel register 20): the camera position in the
    // object's own space.
    void UploadCameraPosition(const Matrix4x4& world);

    // Window pixels in x and y; z and w are those of the projected point. A
    // point behind the camera (w not above 0) comes back unprojected.
    Vector4 WorldToScreen(const Vector4& point) const;

    Vector4 mLookDirection = VectorSet(0.0f, 0.0f, -1.0f, 1.0f);
    Vector4 mUp = VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
    Vector4 mPosition = VectorSet(50.0f, 25.0f, -120.0f, 1.0f);
    Vector4 mLookAt = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    // Left, bottom, right, top of the play plane that the camera shows.
    Vector4 mViewRect = VectorSet(0.0f, 0.0f, 256.0f, 128.0f);
    Vector4 mOffset = VectorSet(0.0f, 0.0f, -80.0f, 0.0f);
    Matrix4x4 mView;
    Matrix4x4 mProjection;
    float mAspect = 1.0f;
    uint32_t mViewportX = 0;
    uint32_t mViewportY = 0;
    uint32_t mViewportWidth = 0;
    uint32_t mViewportHeight = 0;
    float mViewportMinZ = 0.0f;
    float mViewportMaxZ = 1.0f;
    float mFieldOfView = 0.3926991f;
    float mShakeStrength = 0.0f; // the follow camera shakes while it is above 0
};

// Window width / height, set by every camera constructor.
extern float gAspect;
