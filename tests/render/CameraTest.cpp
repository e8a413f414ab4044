// The camera without a GL context: its matrices and projection against values
// worked out by hand, the clamp into the level, the placing phases, the
// target mode and the editor's free camera driven by controller 0.

#include "characters/GO_Character.h"
#include "core/input/Controller.h"
#include "core/tables/Globals.h"
#include "core/input/InputManager.h"
#include "core/math/MathUtil.h"
#include "core/input/PadState.h"
#include "editor/Editor.h"
#include "editor/EditorPage_Static.h"
#include "render/Camera.h"
#include "render/Render.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kAspect = 1280.0f / 720.0f;

void ExpectVector(const Vector4& actual, float x, float y, float z, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
    EXPECT_NEAR(actual.z, z, tolerance);
}

void ExpectMatrix(const Matrix4x4& actual, const Matrix4x4& expected)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-5f) << "row " << r << " column " << c;
        }
    }
}

class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Render::Instance()->SetResolution(1280, 720);
        Globals::gElapsedTime = 1.0f / 60.0f;
        gCameraPitch = 0.0f;
        gCameraYaw = 0.0f;
    }
    void TearDown() override
    {
        // A test's editor has gone with its body: the level's end must not
        // tell it anything.
        gEditor = nullptr;
        delete gLevel;
        gLevel = nullptr;
        gInputManager = nullptr;
    }

    // A level of the given size as the running level.
    void UseLevel(float width, float height)
    {
        if (gLevel == nullptr)
        {
            gLevel = new Level();
        }
        gLevel->mLevX = width;
        gLevel->mLevY = height;
    }

    // Controller 0 reading mPad, as the input manager's own controller does.
    void UsePad()
    {
        mController.SetIndex(0);
        mController.mState = &mPad;
        mInput.mControllers[0] = &mController;
        mInput.mControllerCount = 1;
        gInputManager = &mInput;
    }

    InputManager mInput;
    Controller mController{&mInput};
    PadState mPad;
};
} // namespace

TEST_F(CameraTest, ProjectionAndViewAreLeftHandedAsWorkedOutByHand)
{
    Camera camera;
    EXPECT_NEAR(gAspect, kAspect, 1e-6f);
    camera.mPosition = VectorSet(0.0f, 0.0f, -80.0f, 1.0f);
    camera.mLookAt = VectorSet(0.0f, 0.0f, 0.0f, 1.0f);
    camera.BuildMatrices();

    // Looking along +z from z = -80: the view only moves the world by 80.
    ExpectMatrix(camera.mView, MatrixTranslation(0.0f, 0.0f, 80.0f));
    const float h = 1.0f / std::tan(kPi / 16.0f); // field of view pi / 8
    const float q = 1500.0f / (1500.0f - 0.1f);
    Matrix4x4 projection;
    projection.Zero();
    projection.m[0][0] = h / kAspect;
    projection.m[1][1] = h;
    projection.m[2][2] = q;
    projection.m[2][3] = 1.0f;
    projection.m[3][2] = -0.1f * q;
    ExpectMatrix(camera.mProjection, projection);
    // The near plane maps to depth 0, the far plane to 1.
    const Vector4 nearPoint = Vector3Transform(VectorSet(0.0f, 0.0f, 0.1f, 1.0f), camera.mProjection);
    const Vector4 farPoint = Vector3Transform(VectorSet(0.0f, 0.0f, 1500.0f, 1.0f), camera.mProjection);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, 0.0f, 1e-5f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-5f);

    // Looking along +x with y up: the world's +x is ahead, its -z to the right.
    camera.mPosition = VectorSet(0.0f, 0.0f, 0.0f, 1.0f);
    camera.mLookAt = VectorSet(1.0f, 0.0f, 0.0f, 1.0f);
    camera.BuildMatrices();
    ExpectVector(Vector3Transform(VectorSet(5.0f, 0.0f, 0.0f, 1.0f), camera.mView), 0.0f, 0.0f, 5.0f);
    ExpectVector(Vector3Transform(VectorSet(0.0f, 0.0f, -3.0f, 1.0f), camera.mView), 3.0f, 0.0f, 0.0f);
    ExpectVector(Vector3Transform(VectorSet(0.0f, 2.0f, 0.0f, 1.0f), camera.mView), 0.0f, 2.0f, 0.0f);
}

TEST_F(CameraTest, WorldToScreenPutsTheLookAtPointInTheViewportCentreAndLeavesPointsBehindRaw)
{
    Camera camera;
    camera.mPosition = VectorSet(10.0f, 5.0f, -80.0f, 1.0f);
    camera.mLookAt = VectorSet(10.0f, 5.0f, 0.0f, 1.0f);
    camera.BuildMatrices();

    const float h = 1.0f / std::tan(kPi / 16.0f);
    struct Case
    {
        uint32_t x, y, width, height;
        Vector4 point;
        float screenX, screenY;
    };
    // One unit at distance 80 moves h / 80 of the half viewport.
    const Case cases[] = {
        {0, 0, 1280, 720, VectorSet(10.0f, 5.0f, 0.0f, 1.0f), 640.0f, 360.0f},
        {100, 50, 640, 360, VectorSet(10.0f, 5.0f, 0.0f, 1.0f), 420.0f, 230.0f},
        {0, 0, 1280, 720, VectorSet(11.0f, 5.0f, 0.0f, 1.0f), 640.0f + h / kAspect / 80.0f * 640.0f, 360.0f},
        {0, 0, 1280, 720, VectorSet(10.0f, 6.0f, 0.0f, 1.0f), 640.0f, 360.0f - h / 80.0f * 360.0f},
    };
    for (const Case& c : cases)
    {
        // Same aspect for every viewport, so the matrices hold.
        camera.SetViewport(c.x, c.y, c.width, c.height);
        const Vector4 screen = camera.WorldToScreen(c.point);
        EXPECT_NEAR(screen.x, c.screenX, 1e-3f);
        EXPECT_NEAR(screen.y, c.screenY, 1e-3f);
        EXPECT_NEAR(screen.w, 80.0f, 1e-3f);
    }

    // Behind the eye: w is negative and the projected vector comes back as is.
    const Vector4 behind = VectorSet(12.0f, 5.0f, -100.0f, 1.0f);
    const Vector4 raw = Vector3Transform(Vector3Transform(behind, camera.mView), camera.mProjection);
    const Vector4 screen = camera.WorldToScreen(behind);
    EXPECT_LT(screen.w, 0.0f);
    EXPECT_FLOAT_EQ(screen.x, raw.x);
    EXPECT_FLOAT_EQ(screen.y, raw.y);
}

TEST_F(CameraTest, ClampToLevelKeepsTheShownRectangleInsideTheLevel)
{
    // Viewing distance 80: half height 16, half width 16 x 16 / 9.
    const float hh = 16.0f;
    const float hw = 16.0f * kAspect;
    struct Case
    {
        const char* name;
        float levelWidth, levelHeight;
        Vector4 point;
        float x, y, z;
        Vector4 rect;
    };
    const Case cases[] = {
        {"inside", 256, 128, VectorSet(100, 60, -5, 1), 100, 60, -5, VectorSet(100 - hw, 44, 100 + hw, 76)},
        {"past the left edge", 256, 128, VectorSet(10, 60, 0, 1), hw, 60, 0, VectorSet(0, 44, 2 * hw, 76)},
        {"past the right edge", 256, 128, VectorSet(250, 60, 0, 1), 256 - hw, 60, 0,
         VectorSet(256 - 2 * hw, 44, 256, 76)},
        {"below the bottom", 256, 128, VectorSet(100, 5, 0, 1), 100, hh, 0, VectorSet(100 - hw, 0, 100 + hw, 32)},
        {"above the top", 256, 128, VectorSet(100, 125, 0, 1), 100, 128 - hh, 0,
         VectorSet(100 - hw, 96, 100 + hw, 128)},
        {"in front of the plane", 256, 128, VectorSet(100, 60, 4, 1), 100, 60, 0, VectorSet(100 - hw, 44, 100 + hw, 76)},
        // Narrower than the view: centred on the level's middle.
        {"narrow level", 40, 128, VectorSet(5, 60, 0, 1), 20, 60, 0, VectorSet(20 - hw, 44, 20 + hw, 76)},
        // Lower than the view: the rectangle spans exactly the level height.
        {"low level", 256, 20, VectorSet(100, 3, 0, 1), 100, 10, 0, VectorSet(100 - hw, 0, 100 + hw, 20)},
    };
    Camera camera;
    for (const Case& c : cases)
    {
        UseLevel(c.levelWidth, c.levelHeight);
        Vector4 point = c.point;
        camera.ClampToLevel(&point);
        EXPECT_NEAR(point.x, c.x, 1e-4f) << c.name;
        EXPECT_NEAR(point.y, c.y, 1e-4f) << c.name;
        EXPECT_EQ(point.z, c.z) << c.name;
        EXPECT_NEAR(camera.mViewRect.x, c.rect.x, 1e-4f) << c.name;
        EXPECT_NEAR(camera.mViewRect.y, c.rect.y, 1e-4f) << c.name;
        EXPECT_NEAR(camera.mViewRect.z, c.rect.z, 1e-4f) << c.name;
        EXPECT_NEAR(camera.mViewRect.w, c.rect.w, 1e-4f) << c.name;
        // The rectangle before the move stays around the point as it came.
        EXPECT_NEAR(camera.mUnclampedViewRect.x, c.point.x - hw, 1e-4f) << c.name;
        EXPECT_NEAR(camera.mUnclampedViewRect.w, c.point.y + hh, 1e-4f) << c.name;
    }

    // Without a level the rectangle follows the point, which stays put.
    delete gLevel;
    gLevel = nullptr;
    Vector4 point = VectorSet(-50.0f, -50.0f, 0.0f, 1.0f);
    camera.ClampToLevel(&point);
    ExpectVector(point, -50.0f, -50.0f, 0.0f);
    EXPECT_NEAR(camera.mViewRect.x, -50.0f - hw, 1e-4f);
}

TEST_F(CameraTest, PlacingPhasesUseTheOffsetAndGiveTheSameResultWhenRepeated)
{
    struct Case
    {
        int32_t phase;
        int32_t clamp;
        Vector4 lookAt;
        Vector4 position;
    };
    // Offset (2, 5, -60): phase 1 drops its height, phase 2 keeps it; with
    // the clamp the look-at point moves in from the corner (half sizes 12
    // and 12 x 16 / 9 at distance 60).
    const Case cases[] = {
        {1, 0, VectorSet(30, 40, 0, 1), VectorSet(32, 40, -60, 1)},
        {2, 0, VectorSet(30, 40, 0, 1), VectorSet(32, 45, -60, 1)},
        {1, 1, VectorSet(12 * kAspect, 12, 0, 1), VectorSet(12 * kAspect + 2, 12, -60, 1)},
    };
    UseLevel(256.0f, 128.0f);
    for (const Case& c : cases)
    {
        Camera camera;
        camera.mOffset = VectorSet(2.0f, 5.0f, -60.0f, 0.0f);
        camera.mLookAt = VectorSet(1.0f, 1.0f, 0.0f, 1.0f);
        if (c.clamp == 0)
        {
            camera.mLookAt = c.lookAt;
        }
        for (int run = 0; run < 2; ++run)
        {
            camera.Update(1.0f / 60.0f, c.phase, c.clamp);
            ExpectVector(camera.mLookAt, c.lookAt.x, c.lookAt.y, c.lookAt.z);
            ExpectVector(camera.mPosition, c.position.x, c.position.y, c.position.z);
            ExpectMatrix(camera.mView, MatrixLookAt(c.position, c.lookAt, VectorSet(0.0f, 1.0f, 0.0f, 0.0f)));
        }
    }
}

TEST_F(CameraTest, AFrozenCameraKeepsItsMatricesAndOnlyItsFramingOffsetDecays)
{
    Camera camera;
    camera.mLookAt = VectorSet(30.0f, 20.0f, 0.0f, 1.0f);
    camera.Update(0.0f, 2, 0);
    const Matrix4x4 view = camera.mView;
    const Vector4 position = camera.mPosition;

    camera.mFrozen = 1;
    camera.mFramingOffset = VectorSet(0.5f, -0.05f, 0.0f, 0.0f);
    camera.mLookAt = VectorSet(90.0f, 60.0f, 0.0f, 1.0f);
    for (int32_t phase : {0, 1, 2})
    {
        camera.Update(0.1f, phase, 1);
    }
    EXPECT_EQ(camera.mView, view);
    ExpectVector(camera.mPosition, position.x, position.y, position.z);
    // Three steps of 0.1 toward 0, never past it.
    EXPECT_NEAR(camera.mFramingOffset.x, 0.2f, 1e-6f);
    EXPECT_EQ(camera.mFramingOffset.y, 0.0f);
}

TEST_F(CameraTest, TargetModeLooksAboveTheTargetAndFallsBackToTheFreeCameraWithoutOne)
{
    GameObject target;
    target.mPosition = VectorSet(10.0f, 20.0f, 0.0f, 1.0f);
    Camera camera;
    camera.mOffset = VectorSet(0.0f, 4.0f, -50.0f, 0.0f);
    camera.mTarget = &target;
    camera.SetMode(Camera::kModeTarget);
    camera.Update(0.1f, 0, 0);
    ExpectVector(camera.mLookAt, 10.0f, 23.0f, 0.0f);
    ExpectVector(camera.mPosition, 10.0f, 27.0f, -50.0f);
    ExpectMatrix(camera.mView, MatrixLookAt(camera.mPosition, camera.mLookAt, camera.mUp));

    // Without a target only the mode falls back and the matrices are rebuilt
    // where the camera stands: the pad that the free camera would follow
    // moves nothing in that update.
    UsePad();
    mPad.mLeftX = 1.0f;
    camera.mTarget = nullptr;
    camera.mPosition = VectorSet(-5.0f, 6.0f, -40.0f, 1.0f);
    const Vector4 lookAt = camera.mLookAt;
    const Vector4 lookDirection = camera.mLookDirection;
    camera.Update(0.5f, 0, 0);
    EXPECT_EQ(camera.mMode, Camera::kModeFree);
    ExpectVector(camera.mPosition, -5.0f, 6.0f, -40.0f);
    ExpectVector(camera.mLookAt, lookAt.x, lookAt.y, lookAt.z);
    ExpectVector(camera.mLookDirection, lookDirection.x, lookDirection.y, lookDirection.z);
    EXPECT_EQ(camera.mMoveSpeed, 15.0f);
    ExpectMatrix(camera.mView, MatrixLookAt(camera.mPosition, camera.mLookAt, camera.mUp));

    // From the next update on it is the free camera: it pans with the stick
    // and looks one unit ahead along +z.
    camera.Update(0.5f, 0, 0);
    ExpectVector(camera.mPosition, 2.5f, 6.0f, -40.0f);
    ExpectVector(camera.mLookAt, 2.5f, 6.0f, -39.0f);
    ExpectMatrix(camera.mView, MatrixLookAt(camera.mPosition, camera.mLookAt, camera.mUp));
}

TEST_F(CameraTest, AfterALoadTheCameraHoldsOnTheFollowedCharactersHands)
{
    UseLevel(256.0f, 128.0f);
    GO_Character character;
    character.mHandsPoint = VectorSet(7.0f, 8.0f, 0.0f, 1.0f);
    Camera camera;
    camera.mOffset = VectorSet(0.0f, 0.0f, -70.0f, 0.0f);
    camera.FollowObject(&character, VectorSet(1.0f, 2.0f, 3.0f, 4.0f));
    EXPECT_EQ(camera.mMode, Camera::kModeFollow);
    ExpectVector(camera.mOffset, 1.0f, 2.0f, -70.0f);
    EXPECT_EQ(camera.mOffset.w, 0.0f);

    // The follow update eases from the previous look-at point.
    camera.mLookAt = VectorSet(50.0f, 50.0f, 0.0f, 1.0f);
    gLevel->mRebindCountdown = 0;
    camera.Update(0.1f, 0, 0);
    ExpectVector(camera.mPreviousLookAt, 50.0f, 50.0f, 0.0f);

    gLevel->mRebindCountdown = 3;
    camera.Update(0.1f, 0, 0);
    ExpectVector(camera.mPreviousLookAt, 7.0f, 8.0f, 0.0f);
}

TEST_F(CameraTest, TheFreeCameraMovesWithControllerZero)
{
    UsePad();
    UseLevel(256.0f, 128.0f);
    Editor editor;
    EditorPage_Static page;
    editor.mStaticPage = &page;
    GameObject selected;
    selected.mPosition = VectorSet(33.0f, 44.0f, 0.0f, 1.0f);

    struct Case
    {
        const char* name;
        float stickX, stickY;
        uint8_t leftTrigger;
        uint16_t buttons;
        bool withEditor;
        bool secondSelection;
        int32_t dragCounter;
        int32_t modal;
        Vector4 position; // after one update of 0.5 s from (50, 25, -120) at speed 15
        float speed;      // the move speed afterwards
    };
    // FrameScale is 1; a moving stick adds 0.01 x |z| x its length + 0.1.
    const Case cases[] = {
        {"stick pans right", 1.0f, 0.0f, 0, 0, false, false, 0, 0, VectorSet(57.5f, 25, -120, 1), 15 + 1.3f},
        {"stick pans up", 0.0f, -1.0f, 0, 0, false, false, 0, 0, VectorSet(50, 17.5f, -120, 1), 15 + 1.3f},
        {"small stick stays", 0.05f, 0.05f, 0, 0, false, false, 0, 0, VectorSet(50, 25, -120, 1), 2.0f},
        {"dragging keeps it fast", 0.0f, 0.0f, 0, 0, true, false, 1, 0, VectorSet(50, 25, -120, 1), 20.0f},
        {"stick press zooms", 0.0f, 0.5f, 0, kPadLeftThumb, false, false, 0, 0, VectorSet(50, 25, -112.5f, 1),
         15 + 0.01f * 112.5f * 0.5f + 0.1f},
        {"trigger pans the view", 1.0f, 0.0f, 200, 0, true, false, 0, 0, VectorSet(57.5f, 25, -120, 1), 15 + 1.3f},
        {"trigger jumps to the selection", 0.0f, 0.0f, 200, 0, true, true, 0, 0, VectorSet(33, 44, -120, 1), 2.0f},
        {"modal page stops it", 1.0f, 0.0f, 0, 0, true, false, 0, 1, VectorSet(50, 25, -120, 1), 1.3f},
    };
    for (const Case& c : cases)
    {
        Camera camera;
        camera.mPosition = VectorSet(50.0f, 25.0f, -120.0f, 1.0f);
        mPad = PadState();
        mPad.mLeftX = c.stickX;
        mPad.mLeftY = c.stickY;
        mPad.mLeftTrigger = c.leftTrigger;
        mPad.mButtons = c.buttons;
        editor.mSecondSelection = c.secondSelection ? &selected : nullptr;
        editor.mDragCounter = c.dragCounter;
        page.mModal = c.modal;
        gEditor = c.withEditor ? &editor : nullptr;

        camera.Update(0.5f, 0, 0);
        ExpectVector(camera.mPosition, c.position.x, c.position.y, c.position.z);
        EXPECT_NEAR(camera.mMoveSpeed, c.speed, 1e-4f) << c.name;
        ExpectVector(camera.mLookAt, c.position.x, c.position.y, c.position.z + 1.0f);
        // The shown rectangle is built around the look-at point, unclamped.
        EXPECT_NEAR(camera.mViewRect.x, c.position.x - 16.0f * kAspect, 1e-3f) << c.name;
        EXPECT_NEAR(camera.mViewRect.w, c.position.y + 16.0f, 1e-3f) << c.name;
        if (c.buttons == kPadLeftThumb)
        {
            EXPECT_NEAR(gLevel->mIntroCameraDistance, 112.5f, 1e-4f) << c.name;
        }
    }
}

TEST_F(CameraTest, TheEditorsCaptureHoldsTheFreeCameraAndThePitchIsClamped)
{
    UsePad();
    Editor editor;
    editor.mActive = true;
    editor.mCapture = 1;
    gEditor = &editor;
    mPad.mLeftX = 1.0f;

    Camera camera;
    camera.mPosition = VectorSet(50.0f, 25.0f, -120.0f, 1.0f);
    camera.mLookAt = VectorSet(50.0f, 25.0f, 0.0f, 1.0f);
    camera.BuildMatrices();
    const Matrix4x4 view = camera.mView;
    camera.Update(0.5f, 0, 0);
    ExpectVector(camera.mPosition, 50.0f, 25.0f, -120.0f);
    EXPECT_EQ(camera.mMoveSpeed, 15.0f);
    EXPECT_EQ(camera.mView, view);

    editor.mCapture = 0;
    gCameraPitch = 2.0f;
    mPad.mLeftX = 0.0f;
    camera.Update(0.5f, 0, 0);
    const float limit = 0.4f * kPi;
    EXPECT_NEAR(gCameraPitch, limit, 1e-6f);
    ExpectVector(camera.mLookDirection, 0.0f, -std::sin(limit), std::cos(limit), 1e-5f);
}
