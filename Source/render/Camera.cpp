/*
 * Keeps a camera's placement, viewport and matrices, and passes them to the graphics layer as
 * shader constants. The order of calls matters: the placement and the aspect ratio come first,
 * BuildMatrices turns them into the view and projection, and the matrix uploads and WorldToScreen
 * then read those stored matrices without rebuilding them. A camera moved after BuildMatrices
 * therefore draws with its old view until it is called again.
 */
#include "render/Camera.h"

#include "core/math/MathUtil.h"
#include "render/FrameSettings.h"
#include "render/GX.h"
#include "render/Render.h"

float gAspect = 1.0f;
float gCameraPitch = 0.0f;
float gCameraYaw = 0.0f;

Camera::Camera()
{
    const Render* render = Render::Instance();
    const float width = render->GetWidth();
    const float height = render->GetHeight();
    mAspect = height > 0.0f ? width / height : 1.0f;
    // The global takes this camera's window ratio here; a later SetViewport changes mAspect alone.
    gAspect = mAspect;
    mViewportWidth = static_cast<uint32_t>(width);
    mViewportHeight = static_cast<uint32_t>(height);
    Reset();
}

Camera::~Camera()
{
    ForgetInFrameSettings(this);
}

void Camera::Reset()
{
    mLookAhead = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    mMoveSpeed = 15.0f;
    mFrozen = 0;
    mDefaultMinDistance = 92.0f;
    mZoomOutLimit = 92.0f;
    mMinDistance = 92.0f;
    mZoomRate = 0.03f;
    mLookAtSpeed = 0.0f;
    mZoomInSpeed = 0.0f;
    mZoomOutSpeed = 0.0f;
    mUrgency = 0.0f;
    mShakeStrength = 0.0f;
    mFramingOffset = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    mOffset = VectorSet(0.0f, 0.0f, -80.0f, 0.0f);
}

void Camera::ClearPlacement()
{
    mLookDirection = kStartLookDirection;
    mUp = kStartUp;
    mPosition = kStartPosition;
    mPreviousPosition = kZero;
    mLookAt = kZero;
    mLookAhead = kZero;
    mPreviousLookAt = kZero;
    mViewRect = kStartViewRect;
    mFollowViewRect = kStartViewRect;
    mUnclampedViewRect = kZero;
    mView = Matrix4x4();
    mProjection = Matrix4x4();
}

void Camera::FollowObject(GameObject* object, const Vector4& offset)
{
    // The pointer is kept without ownership, so the object has to outlive its use as the target.
    mTarget = object;
    mOffset.x = offset.x;
    mOffset.y = offset.y;
    mMode = kModeFollow;
}

void Camera::SetViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    mViewportX = x;
    mViewportY = y;
    mViewportWidth = width;
    mViewportHeight = height;
    mViewportMinZ = 0.0f;
    mViewportMaxZ = 1.0f;
    // A height of 0 keeps the previous aspect ratio instead of dividing by zero.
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
    // Each matrix fills four registers: the view takes 12 to 15 and the projection 16 to 19, just
    // below the camera position in 20.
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
    // The inverse world matrix takes the eye into object space: for an object merely moved to x =
    // 10, an eye at x = 50 becomes 40.
    const Vector4 local = Vector3TransformCoord(mPosition, inverse);
    gGX.SetVertexShaderConstant(20, local);
    gGX.SetPixelShaderConstant(20, local);
}

Vector4 Camera::WorldToScreen(const Vector4& point) const
{
    const Vector4 p = Vector3Transform(Vector3Transform(point, mView), mProjection);
    // Written as a negated test so that a w that is not a number also returns here, before the
    // division.
    if (!(p.w > 0.0f))
    {
        return p;
    }
    const float width = static_cast<float>(mViewportWidth);
    const float height = static_cast<float>(mViewportHeight);
    const float x = p.x / p.w * width * 0.5f + static_cast<float>(mViewportX) + width * 0.5f;
    // Projected y points up and window y points down, hence the minus sign: with a height of 720
    // at offset 0, a ratio of 0.5 gives -180 + 360 = 180.
    const float y = -(p.y / p.w) * height * 0.5f + static_cast<float>(mViewportY) + height * 0.5f;
    return VectorSet(x, y, p.z, p.w);
}
