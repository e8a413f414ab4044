#pragma once

#include "core/math/Matrix4x4.h"
#include "core/math/Vector4.h"

#include <cstdint>

class GameObject;
class Level;
class Player;

// A perspective camera for the 2.5D world: it looks along +z at its look-at
// point from a position set back by its offset, keeps the part of the play
// plane it shows inside the level, and turns world points into window pixels.
// Each user owns its cameras; the ShaderPipe holds the active one.
class Camera
{
public:
    // Camera modes.
    static constexpr int32_t kModeFree = 0;   // the editor's free camera, moved by the pad
    static constexpr int32_t kModeTarget = 1; // looks at the target object
    static constexpr int32_t kModeFollow = 2; // frames the players' characters

    Camera();
    ~Camera();
    Camera(const Camera&) = default;
    Camera& operator=(const Camera&) = default;

    // Back to the start values of the easing, zoom and framing state.
    void Reset();
    // Back to where a new camera stands: its eye, look-at points, direction,
    // the rectangles it shows and its matrices (the viewport stays). A level
    // starts from there, so a level played again reads and frames in its
    // first frame what its first play did, not where the last level ended.
    void ClearPlacement();
    void SetMinDistance(float distance) { mMinDistance = distance; }
    // Follows the object; only x and y of the offset are taken.
    void FollowObject(GameObject* object, const Vector4& offset);
    void SetMode(int32_t mode) { mMode = mode; }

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

    // The update by mode and the follow camera read the running level, the
    // players, the pad and the editor: they are defined with the players
    // (players/CameraUpdate.cpp, players/CameraFollow.cpp), so that the
    // engine's camera knows nothing of the game that moves it.

    // Moves the point so that the rectangle the camera shows around it lies
    // inside the running level, and stores that rectangle (and the one before
    // the move). Without a level the rectangles are stored and nothing moves.
    void ClampToLevel(Vector4* point);

    // phase 0: the per-frame update by mode; phase 1: placed at the look-at
    // point (clamped when clamp is set) ignoring the offset's height; phase
    // 2: placed with the whole offset. Phases 1 and 2 also upload the view,
    // projection and an identity world.
    void Update(float dt, int32_t phase, int32_t clamp);

    // Grows the rectangle (left, bottom, right, top) to hold both points with
    // the margins, then keeps it inside the running level.
    void ExtendFrame(const Vector4& a, const Vector4& b, float marginX, float marginY, Vector4* rect) const;
    // Keeps the running level's 40 focus slots: the objects near the
    // players' characters that the follow camera also holds in frame.
    void UpdateFocusPoints();

    float mMoveSpeed = 15.0f;
    float mMinDistance = 92.0f;        // the follow camera never comes closer
    float mZoomOutLimit = 92.0f;       // the largest minimum distance the zoom input sets
    float mDefaultMinDistance = 92.0f; // what the minimum distance returns to
    static constexpr Vector4 kStartLookDirection = VectorSet(0.0f, 0.0f, -1.0f, 1.0f);
    static constexpr Vector4 kStartUp = VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
    static constexpr Vector4 kStartPosition = VectorSet(50.0f, 25.0f, -120.0f, 1.0f);
    static constexpr Vector4 kStartViewRect = VectorSet(0.0f, 0.0f, 256.0f, 128.0f);

    Vector4 mLookDirection = kStartLookDirection;
    Vector4 mUp = kStartUp;
    Vector4 mPosition = kStartPosition;
    Vector4 mPreviousPosition = {};
    Vector4 mLookAt = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    Vector4 mLookAhead = {};
    Vector4 mPreviousLookAt = {};
    // Left, bottom, right, top of the play plane that the camera shows.
    Vector4 mViewRect = kStartViewRect;
    // The rectangle of the last follow update, before the exit-portal widening.
    Vector4 mFollowViewRect = kStartViewRect;
    // The rectangle before ClampToLevel moved it into the level.
    Vector4 mUnclampedViewRect = {};
    GameObject* mTarget = nullptr;
    // From the look-at point to the position: z is minus the viewing
    // distance, y raises the camera.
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
    int32_t mMode = kModeFree;
    float mFieldOfView = 0.3926991f; // pi / 8, vertical
    int32_t mFrozen = 0;             // while set, updates only let the framing offset decay
    float mZoomRate = 0.03f;
    float mLookAtSpeed = 0.0f;
    float mZoomInSpeed = 0.0f;
    float mZoomOutSpeed = 0.0f;
    float mUrgency = 0.0f;       // a boost of the easing rates that decays by itself
    float mShakeStrength = 0.0f; // the follow camera shakes while it is above 0
    // x and y shift the framed point of a player who aims a throw or uses a
    // special power; z and w stay 0.
    Vector4 mFramingOffset = {};

private:
    // What one follow update reads once and hands to each of its steps.
    struct FollowInputs;
    // The look-at and offset changes the easing works from, and its rates.
    struct FollowEasing;

    // Phase 0, mode 2, with a character to follow: framing, zoom, easing,
    // shake and the flight into the exit portal, in the steps below.
    void UpdateFollow(float dt, GameObject* target);
    float FollowTilt(const FollowInputs& in) const;
    Vector4 LookAheadTarget(const FollowInputs& in) const;
    void EaseLookAhead(const FollowInputs& in, const Vector4& ahead);
    void LeanLookAheadInAtLevelEdge(const FollowInputs& in, const Vector4& ahead);
    void HoldLookAheadAtStart(const FollowInputs& in);
    Vector4 FollowedPoint(const FollowInputs& in);
    Vector4 FramePlayers(const FollowInputs& in, const Vector4& followed);
    void ShiftByFramingOffset(const FollowInputs& in, const Player& player, Vector4* point);
    void FrameFocusObjects(const FollowInputs& in, Vector4* frame);
    void LookAtFrameCentre(const Vector4& frame);
    float FollowDistance(const FollowInputs& in, const Vector4& frame) const;
    void SetFollowOffset(const FollowInputs& in, float distance, float tilt);
    void EaseLookAtAndZoom(const FollowInputs& in, const Vector4& previousOffset);
    void HoldEasingAtLevelStart();
    void EaseLookAtSpeed(const FollowInputs& in, FollowEasing* easing);
    void EaseZoomSpeeds(const FollowInputs& in, FollowEasing* easing);
    void MoveLookAtAndOffset(const FollowInputs& in, const FollowEasing& easing, const Vector4& previousOffset);
    void KeepIntroDistance(const FollowInputs& in, float dt);
    void CloseInOnExitPortal(const FollowInputs& in);
    void Shake(const FollowInputs& in);
    void FlyIntoExitPortal(const FollowInputs& in);

    // The steps of UpdateFocusPoints: the upkeep of one occupied slot, then
    // the two kinds of candidates near a player's character.
    void KeepFocusSlot(Level* level, int32_t slot);
    float FocusOffsetRate(const GameObject& object);
    void AddFocusCharacters(const Vector4& centre);
    void AddFocusDevices(Level* level, const Vector4& centre);
    // Puts the object into the focus list unless it is there already;
    // true when it was added.
    bool StoreFocusObject(GameObject* object, const Vector4& centre);

    // Phase 0, mode 0: moves the position by the pad of controller 0.
    // Returns false when the editor's capture holds the camera still.
    bool UpdateFreeCamera(float dt);
};

// Window width / height, set by every camera constructor.
extern float gAspect;
// Orientation of the editor's free camera. Nothing turns the yaw and the
// pitch is only ever clamped, so the free camera looks straight along +z.
extern float gCameraPitch;
extern float gCameraYaw;
