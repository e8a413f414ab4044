#include "render/Camera.h"

#include "core/MathUtil.h"
#include "render/GX.h"
#include "render/Render.h"

float gAspect = 1.0f;

Camera::Camera()
{
    const Render* render = Render::Instance();
    const float width = render->GetWidth();
    const float height = render->GetHeight();
    mAspect = height > 0.0f ? width / height : 1.0f;
    gAspect = mAspect;
    mViewportWidth = static_cast<uint32_t>(width);
    mViewportHeight = static_cast<uint32_t>(height);
}

void Camera::SetViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    mViewportX = x;
    mViewportY = y;
    mViewportWidth = width;
    mViewportHeight = height;
    mViewportMinZ = 0.0f;
    mViewportMaxZ = 1.0f;
    if (height > 0)
    {
        mAspect = static_cast<float>(width) / static_cast<float>(height);
    }
}

void Camera::ApplyViewport()
{
    GXViewport viewport;
    viewport.x = static_cast<int32_t>(mViewportX);
    viewport.y = static_cast<int32_t>(mViewportY);
    viewport.width = static_cast<int32_t>(mViewportWidth);
    viewport.height = static_cast<int32_t>(mViewportHeight);
    viewport.minZ = mViewportMinZ;
    viewport.maxZ = mViewportMaxZ;
    gGX.SetViewport(viewport);
}

void Camera::BuildMatrices()
{
    mView = MatrixLookAt(mPosition, mLookAt, mUp);
    mProjection = MatrixPerspectiveFov(mFieldOfView, mAspect, 0.1f, 1500.0f);
}

void Camera::UploadViewProjection()
{
    const Matrix4x4 view = MatrixTranspose(mView);
    const Matrix4x4 projection = MatrixTranspose(mProjection);
    gGX.SetVertexShaderConstant(12, view.Data(), 4);
    gGX.SetVertexShaderConstant(16, projection.Data(), 4);
}

void Camera::UploadWorldViewProjection(const Matrix4x4& world)
{
    const Matrix4x4 all = MatrixTranspose(world * mView * mProjection);
    gGX.SetVertexShaderConstant(4, all.Data(), 4);
}

void Camera::UploadCameraPosition(const Matrix4x4& world)
{
    Vector4 determinant;
    const Matrix4x4 inverse = MatrixInverse(&determinant, world);
    const Vector4 local = Vector3TransformCoord(mPosition, inverse);
    const float values[4] = {local.x, local.y, local.z, local.w};
    gGX.SetVertexShaderConstant(20, values, 1);
    gGX.SetPixelShaderConstant(20, values, 1);
}

Vector4 Camera::WorldToScreen(const Vector4& point) const
{
    const Vector4 p = Vector3Transform(Vector3Transform(point, mView), mProjection);
    if (!(p.w > 0.0f))
    {
        return p;
    }
    const float width = static_cast<float>(mViewportWidth);
    const float height = static_cast<float>(mViewportHeight);
    const float x = p.x / p.w * width * 0.5f + static_cast<float>(mViewportX) + width * 0.5f;
    const float y = -(p.y / p.w) * height * 0.5f + static_cast<float>(mViewportY) + height * 0.5f;
    return VectorSet(x, y, p.z, p.w);
}
