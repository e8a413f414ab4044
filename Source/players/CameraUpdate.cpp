// The camera's per-frame update: placing, looking at its target, the
// editor's free camera and the follow camera's entry. It reads the running
// level, the pad and the editor, so it lives with the players, who own the
// game camera; the camera's own matrices and projection stay in render/.
#include "render/Camera.h"

#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/input/Controller.h"
#include "core/input/InputManager.h"
#include "core/math/MathUtil.h"
#include "meshes/ShapeWorkbench.h"
#include "world/EditorState.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <cmath>

namespace
{
// The free camera's pitch never goes past 72 degrees either way.
constexpr float kMaxPitch = 1.2566371f;
constexpr uint8_t kCameraTrigger = 30;
constexpr InputAction kActionStickPress = 19;
constexpr InputAction kActionToolHold = 33;

// Moves x, y and z of the point along the direction; w stays.
void MoveAlong(Vector4* point, const Vector4& direction, float amount)
{
    point->x += direction.x * amount;
    point->y += direction.y * amount;
    point->z += direction.z * amount;
}

float TowardZero(float value, float step)
{
    if (value > 0.0f)
    {
        return value > step ? value - step : 0.0f;
    }
    return value < -step ? value + step : 0.0f;
}

bool ActionDown(InputAction action)
{
    return gInputManager != nullptr && gInputManager->IsActionDown(action, 0);
}

// Moves a coordinate of the point, and the low and high edges of the visible
// rectangle along it, so that the edges lie inside 0..limit: first off the
// low side, then off the high side. True when both moves happened, that is
// when the level is narrower than the view along this axis.
bool KeepInsideLevel(float& coordinate, float& low, float& high, float limit)
{
    bool movedOffLow = false;
    bool movedOffHigh = false;
    if (low < 0.0f)
    {
        const float shift = -low;
        coordinate += shift;
        low += shift;
        high += shift;
        movedOffLow = true;
    }
    if (high > limit)
    {
        const float excess = high - limit;
        coordinate -= excess;
        low -= excess;
        high -= excess;
        movedOffHigh = true;
    }
    return movedOffLow && movedOffHigh;
}
} // namespace

void Camera::ClampToLevel(Vector4* point)
{
    if (point == nullptr)
    {
        return;
    }
    // At the viewing distance d the field of view of pi / 8 shows about
    // 0.4 d of height: these are the half sizes of the visible rectangle.
    const float distance = -mOffset.z;
    const float halfHeight = distance * 0.2f;
    const float halfWidth = halfHeight * gAspect;
    if (point->z > 0.0f)
    {
        point->z = 0.0f;
    }
    Vector4 rect = VectorSet(point->x - halfWidth, point->y - halfHeight, point->x + halfWidth,
                             point->y + halfHeight);
    mUnclampedViewRect = rect;

    if (gLevel != nullptr)
    {
        const float levelWidth = gLevel->mLevX;
        const float levelHeight = gLevel->mLevY;

        if (KeepInsideLevel(point->x, rect.x, rect.z, levelWidth))
        {
            // Narrower than the view: centre on the level's middle.
            point->x = levelWidth * 0.5f;
            rect.x = point->x - halfWidth;
            rect.z = point->x + halfWidth;
        }
        if (KeepInsideLevel(point->y, rect.y, rect.w, levelHeight))
        {
            point->y = levelHeight * 0.5f;
            rect.y = 0.0f;
            rect.w = levelHeight;
        }
    }
    mViewRect = rect;
}

void Camera::Update(float dt, int32_t phase, int32_t clamp)
{
    mFramingOffset.x = TowardZero(mFramingOffset.x, dt);
    mFramingOffset.y = TowardZero(mFramingOffset.y, dt);
    if (mFrozen != 0)
    {
        return;
    }

    if (phase == 1)
    {
        if (clamp != 0)
        {
            ClampToLevel(&mLookAt);
        }
        mPosition = mLookAt + VectorSet(mOffset.x, 0.0f, mOffset.z, mOffset.w);
        BuildMatrices();
        UploadViewProjection();
        UploadWorldViewProjection(MatrixIdentity());
        return;
    }
    if (phase == 2)
    {
        mPosition = mLookAt + mOffset;
        BuildMatrices();
        UploadViewProjection();
        UploadWorldViewProjection(MatrixIdentity());
        return;
    }
    if (phase != 0)
    {
        return;
    }

    // After a load the joints are rebound for a few frames; the camera holds
    // on the followed character's hands meanwhile.
    if (gLevel != nullptr && gLevel->mRebindCountdown > 0 && mTarget != nullptr)
    {
        if (const GO_Character* character = dynamic_cast<const GO_Character*>(mTarget))
        {
            mLookAt = character->mHandsPoint;
        }
    }
    mPreviousLookAt = mLookAt;
    mPreviousPosition = mPosition;

    if (mMode == kModeTarget)
    {
        if (mTarget != nullptr)
        {
            mLookAt = mTarget->GetPosition();
            mLookAt.y += 3.0f;
            mPosition = mLookAt + mOffset;
        }
        else
        {
            // Only the mode falls back: the free camera's own step starts
            // with the next update.
            mMode = kModeFree;
        }
        BuildMatrices();
        return;
    }
    if (mMode == kModeFree)
    {
        if (UpdateFreeCamera(dt))
        {
            BuildMatrices();
        }
        return;
    }
    // Following: the framing and easing toward the players' characters work
    // on mLookAt and mPosition before the matrices are built.
    if (mTarget != nullptr && mTarget->mObjectKind == kObjectKindCharacter)
    {
        UpdateFollow(dt, mTarget);
    }
    BuildMatrices();
}

bool Camera::UpdateFreeCamera(float dt)
{
    EditorState* editor = gEditorState;
    if (editor != nullptr && editor->mActive && editor->mCapture != 0)
    {
        return false;
    }
    ShapeWorkbench* page = editor != nullptr ? editor->mStaticPage : nullptr;

    gCameraPitch = Clamp(gCameraPitch, -kMaxPitch, kMaxPitch);
    const Matrix4x4 rotation = MatrixRotationX(gCameraPitch) * MatrixRotationY(gCameraYaw);
    mLookDirection = Vector3Normalize(Vector3TransformCoord(VectorSet(0.0f, 0.0f, 1.0f, 0.0f), rotation));
    mUp = Vector3Normalize(Vector3TransformCoord(VectorSet(0.0f, 1.0f, 0.0f, 0.0f), rotation));
    const Vector4 right = Vector3Normalize(Vector3TransformCoord(VectorSet(1.0f, 0.0f, 0.0f, 0.0f), rotation));

    if (page != nullptr && (page->mModal == 1 || (page->mToolState == 3 && ActionDown(kActionToolHold))))
    {
        mMoveSpeed = 0.0f;
    }

    PadState pad;
    if (gInputManager != nullptr)
    {
        const Controller* controller = gInputManager->GetController(0);
        if (controller != nullptr && controller->mState != nullptr)
        {
            pad = *controller->mState;
        }
    }
    const float stickX = pad.mLeftX;
    const float stickY = pad.mLeftY;
    const float speed = mMoveSpeed;
    const bool stickMoved = std::fabs(stickX) > 0.1f || std::fabs(stickY) > 0.1f;

    // Moving along the look direction is the free camera's zoom; the level
    // keeps the distance for its intro fly-in.
    auto zoom = [&]() {
        MoveAlong(&mPosition, mLookDirection, 2.0f * stickY * speed * dt);
        if (gLevel != nullptr)
        {
            gLevel->mIntroCameraDistance = -mPosition.z;
        }
    };
    auto pan = [&]() {
        MoveAlong(&mPosition, right, stickX * speed * dt);
        MoveAlong(&mPosition, mUp, stickY * speed * dt);
    };

    const bool triggerHeld = pad.mLeftTrigger > kCameraTrigger || pad.mRightTrigger > kCameraTrigger;
    if (triggerHeld && editor != nullptr && !editor->mGridActive)
    {
        GameObject* first = editor->mFirstSelection;
        GameObject* second = editor->mSecondSelection;
        if (first == nullptr && second == nullptr)
        {
            const float sign = mLookDirection.z < 0.0f ? -1.0f : 1.0f;
            mPosition.x += stickX * speed * dt * sign;
            mPosition.y += stickY * speed * dt;
        }
        else if (first == nullptr)
        {
            const Vector4 at = second->GetPosition();
            mPosition.x = at.x;
            mPosition.y = at.y;
        }
        else if (first->mObjectKind == 10)
        {
            if (ActionDown(kActionStickPress))
            {
                zoom();
            }
            else
            {
                pan();
            }
        }
        else
        {
            const Vector4 at = first->GetPosition();
            mPosition.x = at.x;
            mPosition.y = at.y;
        }
    }
    else if (pad.mRightTrigger < kCameraTrigger)
    {
        if (ActionDown(kActionStickPress))
        {
            zoom();
        }
        else if (stickMoved)
        {
            pan();
        }
    }

    // The farther away, the faster the camera pans.
    float newSpeed = mMoveSpeed;
    if ((editor != nullptr && editor->mZoomCounter > 0) || (page != nullptr && page->mZoomCounter > 0))
    {
        newSpeed = -0.1f * mPosition.z;
    }
    if (stickMoved)
    {
        const float stickLength = std::sqrt(stickX * stickX + stickY * stickY);
        newSpeed += FrameScale() * (0.01f * std::fabs(mPosition.z) * stickLength + 0.1f);
    }
    else
    {
        const int32_t picked = gInputManager != nullptr ? gInputManager->mEditorPicked : 0;
        const int32_t dragging = editor != nullptr ? editor->mDragCounter : 0;
        newSpeed = picked == 0 && dragging <= 0 ? 2.0f : 20.0f;
    }
    mMoveSpeed = newSpeed;

    mLookAt = mPosition + mLookDirection;
    const float halfHeight = -mOffset.z * 0.2f;
    const float halfWidth = halfHeight * gAspect;
    mViewRect = VectorSet(mLookAt.x - halfWidth, mLookAt.y - halfHeight, mLookAt.x + halfWidth,
                          mLookAt.y + halfHeight);
    return true;
}
