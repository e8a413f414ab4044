// The follow camera: the game camera's framing of the players' characters
// and the objects near them, its easing and zoom, and the flight into the
// exit portal.
#include "render/Camera.h"

#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/tables/Globals.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "world/EditorState.h"
#include "world/UIState.h"
#include "meshes/Portal.h"
#include "players/Player.h"
#include "render/PredicatedTiling.h"
#include "render/Render.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <cmath>

namespace
{
constexpr float kFarDistance = 9999.9f;
constexpr float kFocusReach = 55.0f;
constexpr float kMaxFollowDistance = 280.0f;

float Length3(const Vector4& v)
{
    return Vector3LengthScalar(v);
}

GO_Character* AsCharacter(GameObject* object)
{
    if (object == nullptr || object->mObjectKind != kObjectKindCharacter)
    {
        return nullptr;
    }
    return dynamic_cast<GO_Character*>(object);
}

// The character of an active player slot, or null.
GO_Character* ActiveCharacter(int32_t slot)
{
    const Player* player = gPlayers[slot];
    if (player == nullptr || player->mActive <= 0)
    {
        return nullptr;
    }
    return player->mCharacter;
}

float FreezeTimer()
{
    return gUIState != nullptr ? gUIState->mFreezeTimer : 0.0f;
}

int32_t LevelIntroFlag()
{
    return gUIState != nullptr && gUIState->mLevelIntro != 0 ? 1 : 0;
}
} // namespace

void Camera::ExtendFrame(const Vector4& a, const Vector4& b, float marginX, float marginY, Vector4* rect) const
{
    if (rect == nullptr)
    {
        return;
    }
    for (const Vector4* p : {&a, &b})
    {
        rect->z = std::fmax(rect->z, p->x + marginX);
        rect->x = std::fmin(rect->x, p->x - marginX);
        rect->w = std::fmax(rect->w, p->y + marginY);
        rect->y = std::fmin(rect->y, p->y - marginY);
    }
    const float levelWidth = gLevel != nullptr ? gLevel->mLevX : 256.0f;
    const float levelHeight = gLevel != nullptr ? gLevel->mLevY : 128.0f;
    rect->x = std::fmax(rect->x, 0.0f);
    rect->y = std::fmax(rect->y, 0.0f);
    rect->z = std::fmin(rect->z, levelWidth);
    rect->w = std::fmin(rect->w, levelHeight);
}

bool Camera::StoreFocusObject(GameObject* object, const Vector4& centre)
{
    Level* level = gLevel;
    for (GameObject* near : level->mNearObjects)
    {
        if (near == object)
        {
            return false;
        }
    }
    int32_t slot = level->mNextFocusSlot;
    if (slot < 0 || slot >= kMaxNearObjects)
    {
        slot = 0;
    }
    level->mNearObjects[slot] = object;
    level->mNearObjectOffsets[slot] = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    level->mNearObjectPositions[slot] = centre;
    for (int32_t k = 0; k < kMaxNearObjects; ++k)
    {
        if (level->mNearObjects[k] == nullptr)
        {
            level->mNextFocusSlot = k;
            break;
        }
    }
    return true;
}

namespace
{
// The active player character whose centre is nearest the point, or null.
GO_Character* NearestPlayerCharacter(const Vector4& position)
{
    GO_Character* nearest = nullptr;
    float best = 999.9f;
    for (int32_t p = 0; p < kPlayerCount; ++p)
    {
        GO_Character* character = ActiveCharacter(p);
        if (character == nullptr)
        {
            continue;
        }
        const float distance = Length3(character->mCentre - position);
        if (distance < best)
        {
            best = distance;
            nearest = character;
        }
    }
    return nearest;
}

// How far a focus object's reach stretches: 1 for a live character or
// device, 0 for any other object unless it is fast (then 3). False when a
// dead character or device leaves the list.
bool FocusReachFactor(const GameObject& object, float* reach)
{
    *reach = 1.0f;
    if (object.mObjectKind == kObjectKindCharacter || object.mDeviceType >= 0)
    {
        return !(object.mHealth <= 0.0f);
    }
    *reach = object.mSpeedAverage > 50.0f ? 3.0f : 0.0f;
    return true;
}
} // namespace

void Camera::UpdateFocusPoints()
{
    Level* level = gLevel;
    if (level == nullptr)
    {
        return;
    }
    const float f = FrameScale();
    mUrgency = Clamp(mUrgency - f * 0.0166f, 0.0f, 1.0f);

    for (int32_t k = 0; k < kMaxNearObjects; ++k)
    {
        KeepFocusSlot(level, k);
    }
    for (int32_t p = 0; p < kPlayerCount; ++p)
    {
        GO_Character* player = ActiveCharacter(p);
        if (player == nullptr)
        {
            continue;
        }
        const Vector4 centre = player->mCentre;
        AddFocusCharacters(centre);
        AddFocusDevices(level, centre);
    }
}

// An occupied slot's offset eases toward the object's far side as seen from
// the nearest player's character while the object is in reach or in
// transfer, and back toward that character otherwise; a short offset out of
// reach frees the slot for the next candidate.
void Camera::KeepFocusSlot(Level* level, int32_t k)
{
    GameObject* object = level->mNearObjects[k];
    if (object == nullptr)
    {
        return;
    }
    const Vector4 position = object->mPosition;
    const GO_Character* nearest = NearestPlayerCharacter(position);
    if (nearest == nullptr)
    {
        return;
    }
    float reach = 1.0f;
    if (!FocusReachFactor(*object, &reach))
    {
        level->mNearObjects[k] = nullptr;
        return;
    }

    const Vector4 centre = nearest->mCentre;
    const Vector4 n = Vector3Normalize(centre - position);
    Vector4 shift = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    if (object->mObjectKind == kObjectKindMesh)
    {
        shift = n * (1.5f * object->mRadius);
    }
    else if (object->mObjectKind == kObjectKindExitPortal)
    {
        shift = n * 20.0f;
    }
    const float nearSide = Length3(centre - (position + shift));
    const Vector4 farSide = position - shift;
    const bool inTransfer = object->mTransferTimer > 0.0f;
    const bool inReach = nearSide < kFocusReach * reach;

    Vector4& offset = level->mNearObjectOffsets[k];
    if (inReach || inTransfer)
    {
        const float rate = FocusOffsetRate(*object);
        offset += (farSide - centre - offset) * rate;
    }
    else
    {
        const bool isCharacter = object->mObjectKind == kObjectKindCharacter;
        const float rate = !isCharacter && object->mDeviceType < 0 ? 0.02f : 0.002f;
        offset -= offset * rate;
    }

    if (Length3(offset) >= 20.0f || inReach || inTransfer)
    {
        level->mNearObjectPositions[k] = centre + offset;
    }
    else
    {
        level->mNearObjects[k] = nullptr;
        object->mCountdown = 0;
        level->mNextFocusSlot = k;
    }
}

// How fast a focus offset in reach closes on its target; the exit portal
// also makes the camera's easing urgent.
float Camera::FocusOffsetRate(const GameObject& object)
{
    if (object.mObjectKind == kObjectKindExitPortal)
    {
        mUrgency = object.mTransferTimer <= 0.0f ? 1.0f : Clamp(object.mTransferTimer, 0.0f, 1.0f) + 0.1f;
        return 0.1f;
    }
    if (object.mObjectKind != kObjectKindCharacter)
    {
        return object.mDeviceType < 0 ? 0.9f : 0.02f;
    }
    const GO_Character* character = dynamic_cast<const GO_Character*>(&object);
    return character != nullptr && character->mAIState != 0 ? 0.05f : 0.02f;
}

// Live computer-controlled characters near the player's character; the
// countdown keeps one in the list for a few frames after it moves away.
void Camera::AddFocusCharacters(const Vector4& centre)
{
    for (GO_Character* character : gCharacters)
    {
        if (character == nullptr || character->mIsAI == 0 || !(character->mHealth > 0.0f))
        {
            continue;
        }
        const Vector4 between = character->mCentre - centre;
        const float s = Length3(between);
        const Vector4 d = Vector3Normalize(between);
        const float threshold = character->mCountdown > 0 ? 57.0f : kFocusReach;
        if ((1.0f + 0.3f * std::fabs(d.y)) * s < threshold)
        {
            character->mCountdown = 5;
        }
        if (character->mCountdown > 0)
        {
            StoreFocusObject(character, centre);
        }
    }
}

// The flagged devices near the player's character, measured to their far
// side, and every object in portal transfer.
void Camera::AddFocusDevices(Level* level, const Vector4& centre)
{
    for (GameObject* object : level->mObjects)
    {
        const bool device = object->mDeviceType == 9 || (object->mDeviceType == 8 && object->mPicIndex == 0);
        const bool inTransfer = object->mTransferTimer > 0.0f;
        if (!device && !inTransfer)
        {
            continue;
        }
        float reach = object->mSpeedAverage > 50.0f ? 3.0f : 1.0f;
        if (object->mCountdown > 0)
        {
            reach += 2.0f;
        }
        const Vector4 away = Vector3Normalize(object->mPosition - centre);
        const Vector4 farSide = object->mPosition + away * (1.5f * object->mRadius);
        if (inTransfer || Length3(centre - farSide) < kFocusReach * reach)
        {
            object->mCountdown = 5;
        }
        if (object->mCountdown > 0 && StoreFocusObject(object, centre))
        {
            object->mCountdown = 5;
        }
    }
}

struct Camera::FollowInputs
{
    // Reads nothing more when the target is no character or no level runs.
    explicit FollowInputs(GameObject* target);

    GO_Character* character = nullptr; // the followed character
    Level* level = nullptr;
    const Player* first = nullptr; // the first player, whose inputs steer the easing
    Portal* portal = nullptr;      // the level's exit portal
    int32_t portalState = 0;       // its state as the update began
    float f = 1.0f;                // FrameScale
    float clock = 0.0f;            // the level clock
    bool snapshot = false;         // a level snapshot is being taken
    bool editorOpen = false;
    float windowWidth = 1280.0f;
    float windowHeight = 720.0f;
};

struct Camera::FollowEasing
{
    Vector4 dl = {};      // look-at point minus the previous look-at point
    Vector4 dOffset = {}; // the new offset minus the offset as the update began
    bool zoomingIn = false;
    float dlLength = 0.0f;
    float doLength = 0.0f;
    float zoomRate = 0.0f;
    float r2 = 0.0f;        // how fast the zoom speeds change
    float introTime = 0.0f; // until then the zoom eases from the level's start
};

Camera::FollowInputs::FollowInputs(GameObject* target) : character(AsCharacter(target)), level(gLevel)
{
    if (character == nullptr || level == nullptr)
    {
        return;
    }
    first = gPlayers[0];
    portal = level->mExitPortal;
    portalState = portal != nullptr ? portal->mPlayersThrough : 0;
    f = FrameScale();
    clock = level->mClock;
    snapshot = gCaptureMode == 2;
    editorOpen = gEditorState != nullptr && gEditorState->mActive;
    const Render* render = Render::Instance();
    windowWidth = render->GetWidth() > 0.0f ? render->GetWidth() : 1280.0f;
    windowHeight = render->GetHeight() > 0.0f ? render->GetHeight() : 720.0f;
}

void Camera::UpdateFollow(float dt, GameObject* target)
{
    const FollowInputs in(target);
    if (in.character == nullptr || in.level == nullptr)
    {
        return;
    }
    const float tilt = FollowTilt(in);
    const Vector4 ahead = LookAheadTarget(in);
    EaseLookAhead(in, ahead);
    LeanLookAheadInAtLevelEdge(in, ahead);
    HoldLookAheadAtStart(in);
    const Vector4 followed = FollowedPoint(in);
    Vector4 frame = FramePlayers(in, followed);
    FrameFocusObjects(in, &frame);
    LookAtFrameCentre(frame);
    const float distance = FollowDistance(in, frame);
    const Vector4 previousOffset = mOffset;
    SetFollowOffset(in, distance, tilt);
    EaseLookAtAndZoom(in, previousOffset);
    ClampToLevel(&mLookAt);
    mFollowViewRect = mViewRect;

    if (in.portalState == 0)
    {
        KeepIntroDistance(in, dt);
    }
    else
    {
        CloseInOnExitPortal(in);
    }
    if (in.portalState < 2)
    {
        Shake(in);
    }
    else
    {
        FlyIntoExitPortal(in);
    }
}

// The camera rises a little as a level starts, less when far out.
float Camera::FollowTilt(const FollowInputs& in) const
{
    if (in.editorOpen || in.snapshot)
    {
        return 0.0f;
    }
    return 0.15f * Clamp((0.5f - FreezeTimer()) * 4.0f, 0.0f, 1.0f) *
           Clamp((300.0f + mPosition.z) * 0.005f, 0.0f, 1.0f);
}

// Where the camera would like to look ahead of the character: the way it
// moves and faces, its throw path and the first player's nudge.
Vector4 Camera::LookAheadTarget(const FollowInputs& in) const
{
    const GO_Character* c = in.character;
    Vector4 ahead = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    const float lean = c->mFacing > 0.0f ? -1.0f : (c->mFacing < 0.0f ? 1.0f : 0.0f);
    const float d = c->mVelocity.x - c->mGroundVelocityX;
    if (c->mClingState == 0)
    {
        ahead.x = Clamp(std::fabs(d) - 10.0f, 0.0f, 100.0f) * Clamp(d * 9999.9f, -1.0f, 1.0f) * 0.35f;
    }
    if (lean == 1.0f && ahead.x < 2.0f)
    {
        ahead.x = 2.1f;
    }
    else if (lean == -1.0f && ahead.x > -2.0f)
    {
        ahead.x = -2.1f;
    }
    const float vx = c->mVelocity.x;
    const float vy = c->mVelocity.y;
    if (c->mClingState == 0)
    {
        if (c->mFlightTimer > 0.0f)
        {
            ahead.y = Clamp(vy * 0.3f, -10.0f, 10.0f);
        }
        else
        {
            ahead.y = vy <= 0.0f ? Clamp((vy + 15.0f) * 0.2f, -10.0f, 0.0f)
                                 : Clamp((vy - 15.0f) * 0.2f, 0.0f, 10.0f) * 0.1f;
            if (!c->mOnGround)
            {
                ahead.y -= 2.0f;
            }
        }
    }
    if (c->mSwimState == 0 && c->mFlightTimer <= 0.0f)
    {
        ahead.y += 2.0f * c->mMoveInput.y;
        if (ahead.y > 0.0f && c->mFlightTimer == 0.0f)
        {
            ahead.y *= 0.8f;
        }
    }
    if (c->mCarryMode == 2)
    {
        ahead.x += 0.25f * c->mThrowCameraOffset[0];
        ahead.y += 0.2f * c->mThrowCameraOffset[1];
    }
    ahead.z = (std::fabs(vx) + std::fabs(vy)) * 0.05f;
    if (mPosition.z > -91.0f)
    {
        ahead = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    }
    if (in.first != nullptr)
    {
        ahead += in.first->mLookOffset;
    }
    return ahead;
}

// The eased look-ahead loses 3 % per 1/60 s and gains the target, faster
// when the character turns against it.
void Camera::EaseLookAhead(const FollowInputs& in, const Vector4& ahead)
{
    const GO_Character* c = in.character;
    Vector4 eased = mLookAhead;
    const float easedLength = Length3(eased);
    if (easedLength > 0.0f)
    {
        eased = Vector3Normalize(eased) * (easedLength - in.f * easedLength * 0.03f);
    }
    const float speed = Length3(c->mVelocity);
    const bool along = Vector3DotScalar(Vector3Normalize(c->mVelocity), Vector3Normalize(eased)) >= 0.0f;
    const float rate = along || speed <= 5.0f ? 0.1f : 0.2f;
    eased += ahead * (rate * in.f);
    mLookAhead = eased;
}

// Standing near the level's top or bottom edge and pressing toward it, the
// look-ahead leans in so the player sees what lies past the edge.
void Camera::LeanLookAheadInAtLevelEdge(const FollowInputs& in, const Vector4& ahead)
{
    const GO_Character* c = in.character;
    if (!c->mOnGround)
    {
        return;
    }
    const float levelTop = in.level->mLevY + 2.0f;
    const Vector4 rect = mUnclampedViewRect;
    if (rect.y >= -2.0f)
    {
        if (rect.w > levelTop && c->mMoveInput.y < 0.0f)
        {
            mLookAhead.y += Clamp((rect.w - levelTop) * 0.1f, 0.0f, 0.3f) * ahead.y;
            if (mLookAhead.y > 0.0f)
            {
                mLookAhead.y *= 0.5f;
            }
        }
    }
    else if (c->mMoveInput.y > 0.0f)
    {
        mLookAhead.y += Clamp((-rect.y - 2.0f) * 0.1f, 0.0f, 0.3f) * ahead.y;
        if (mLookAhead.y < 0.0f)
        {
            mLookAhead.y *= 0.5f;
        }
    }
}

// No look-ahead in the first moments of a level or in a snapshot.
void Camera::HoldLookAheadAtStart(const FollowInputs& in)
{
    if (in.clock < 1.5f || in.snapshot)
    {
        mLookAhead = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

// The character's point (its hands while on a rope) moved by the
// look-ahead, kept inside the level.
Vector4 Camera::FollowedPoint(const FollowInputs& in)
{
    const GO_Character* c = in.character;
    Vector4 followed = (c->mHoldingRope != 0 ? c->mHandsPoint : c->mPosition) + mLookAhead * 1.5f;
    ClampToLevel(&followed);
    return followed;
}

// The rectangle that holds every active player's character with a margin;
// the followed character in one-player mode is framed at its followed point.
Vector4 Camera::FramePlayers(const FollowInputs& in, const Vector4& followed)
{
    mLookAt = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    Vector4 frame = VectorSet(kFarDistance, kFarDistance, -kFarDistance, -kFarDistance);
    for (int32_t slot = 0; slot < kPlayerCount; ++slot)
    {
        const Player* player = gPlayers[slot];
        if (player == nullptr || player->mActive <= 0 || player->mCharacter == nullptr)
        {
            continue;
        }
        GO_Character* p = player->mCharacter;
        Vector4 point = in.level->mPlayMode == 0 && p == in.character ? followed : p->mPosition;
        ShiftByFramingOffset(in, *player, &point);
        ExtendFrame(point, p->mCentre, 22.0f, 22.0f * in.windowHeight / in.windowWidth, &frame);
    }
    return frame;
}

// A player aiming a throw or a special power also frames where it aims.
void Camera::ShiftByFramingOffset(const FollowInputs& in, const Player& player, Vector4* point)
{
    const GO_Character* p = player.mCharacter;
    if (player.mThrowPathValid != 0)
    {
        mFramingOffset.x = 2.0f * p->mMoveInput.x * player.mThrowPower;
        mFramingOffset.y = p->mMoveInput.y * player.mThrowPower;
    }
    else if (p->mSpecialState > 0 && p->mMagic > 0.0f)
    {
        if (p->mType == 0)
        {
            mFramingOffset.x = p->mAimPoint.x - p->mPosition.x;
            mFramingOffset.y = p->mAimPoint.y - p->mPosition.y;
        }
        else
        {
            const float limitX = std::fabs(8.0f * p->mMoveInput.x);
            const float limitY = std::fabs(5.0f * p->mMoveInput.y);
            mFramingOffset.x = Clamp(mFramingOffset.x + in.f * 0.3f * p->mMoveInput.x, -limitX, limitX);
            mFramingOffset.y = Clamp(mFramingOffset.y + in.f * 0.3f * p->mMoveInput.y, -limitY, limitY);
        }
    }
    else
    {
        return;
    }
    point->x += mFramingOffset.x;
    point->y += mFramingOffset.y;
}

// The focus list is kept up to date, and each focus point joins the frame.
void Camera::FrameFocusObjects(const FollowInputs& in, Vector4* frame)
{
    UpdateFocusPoints();
    const Level* level = in.level;
    for (int32_t k = 0; k < kMaxNearObjects; ++k)
    {
        if (level->mNearObjects[k] != nullptr)
        {
            const Vector4& point = level->mNearObjectPositions[k];
            ExtendFrame(point, point, 2.0f, 2.0f, frame);
        }
    }
}

void Camera::LookAtFrameCentre(const Vector4& frame)
{
    mLookAt = VectorSet((frame.x + frame.z) * 0.5f, (frame.y + frame.w) * 0.5f, 0.0f, 0.0f);
    ClampToLevel(&mLookAt);
}

// Far enough out to hold the frame in the window, within the limits; a
// fast look-at or a swinging rope pulls it out a little further.
float Camera::FollowDistance(const FollowInputs& in, const Vector4& frame) const
{
    const GO_Character* c = in.character;
    float zoom = 1.405f;
    if (in.clock > 2.0f && mPosition.z <= -92.0f)
    {
        float spin = 1.0f;
        if (c->mHoldingRope != 0)
        {
            spin = 1.0f + 0.007f * Length3(c->mAngularVelocity);
        }
        zoom = 0.05f * mLookAtSpeed + 1.405f * spin;
    }
    float distance = zoom * (frame.z - frame.x);
    const float byHeight = in.windowWidth / in.windowHeight * zoom * (frame.w - frame.y);
    if (byHeight > distance)
    {
        distance = byHeight;
    }
    distance = std::fmin(distance, kMaxFollowDistance);
    distance = std::fmax(distance, mMinDistance);
    distance = std::fmin(distance, 2.8f * in.level->mLevX);
    return distance;
}

// Until the exit portal is used the offset holds the framing distance,
// raised by the tilt.
void Camera::SetFollowOffset(const FollowInputs& in, float distance, float tilt)
{
    if (in.portalState == 0)
    {
        mOffset = VectorSet(0.0f, distance * tilt, -distance, 0.0f);
    }
}

// The look-at point and the offset ease toward their new values with
// speeds that accelerate per 1/60 s.
void Camera::EaseLookAtAndZoom(const FollowInputs& in, const Vector4& previousOffset)
{
    FollowEasing easing;
    easing.dl = mLookAt - mPreviousLookAt;
    easing.dOffset = mOffset - previousOffset;
    easing.zoomingIn = easing.dOffset.z >= 0.0f;
    easing.dlLength = Length3(easing.dl);
    easing.doLength = Length3(easing.dOffset);
    if (in.clock <= 0.1f || in.snapshot)
    {
        HoldEasingAtLevelStart();
        return;
    }
    EaseLookAtSpeed(in, &easing);
    EaseZoomSpeeds(in, &easing);
    MoveLookAtAndOffset(in, easing, previousOffset);
}

// The first tenth of a second of a level (and a snapshot) takes the new
// values as they are, from at least 160 away.
void Camera::HoldEasingAtLevelStart()
{
    mOffset.z = std::fmin(mOffset.z, -160.0f);
    mLookAtSpeed = 0.0f;
    mZoomInSpeed = LevelIntroFlag() != 0 ? 4.0f : 1.5f;
    mZoomOutSpeed = 0.0f;
}

// The zoom rates by direction, a portal transfer and the urgency, and the
// look-at speed, whose acceleration the first player's zoom input raises.
void Camera::EaseLookAtSpeed(const FollowInputs& in, FollowEasing* easing)
{
    const float f = in.f;
    const float clock = in.clock;
    float zoomRate = easing->zoomingIn ? f * 0.05f : f * 0.2f;
    float r2 = easing->zoomingIn ? f * 0.005f : f * 0.03f;
    if (in.character->mTransferCooldown > 0)
    {
        zoomRate *= 2.0f;
        r2 = 0.35f;
    }
    float accel = f * 0.05f;
    float cap = f * 0.2f;
    const float zoomTimer = in.first != nullptr ? in.first->mZoomTimer : 0.0f;
    if (zoomTimer <= 0.0f)
    {
        if (clock >= 3.0f)
        {
            if (mUrgency > 0.0f)
            {
                accel = cap = f * 0.3f;
            }
        }
        else
        {
            mUrgency = 0.06f;
            accel = cap = f * 0.25f;
        }
    }
    else
    {
        const int32_t gameType = gUIState != nullptr ? gUIState->mGameType : 0;
        mUrgency = gameType == 4 && clock < 3.0f ? 0.2f : 0.5f;
        accel = cap = f * 0.4f;
    }
    const float dlLength = easing->dlLength;
    if (dlLength <= 0.01f)
    {
        mLookAtSpeed = Clamp(mLookAtSpeed - accel, 0.0f, dlLength * cap);
    }
    else
    {
        mLookAtSpeed = Clamp(mLookAtSpeed + accel, 0.0f, dlLength * cap);
    }
    if (mUrgency > 0.0f)
    {
        r2 = Clamp(mUrgency * 0.4f + r2, r2, 1.0f);
        zoomRate = Clamp(mUrgency * 0.4f + zoomRate, zoomRate, 1.0f);
    }
    mZoomRate = zoomRate;
    easing->zoomRate = zoomRate;
    easing->r2 = r2;
}

// The zoom-in and zoom-out speeds trade places as the zoom turns; during a
// level's fly-in the zoom-in speed only slows.
void Camera::EaseZoomSpeeds(const FollowInputs& in, FollowEasing* easing)
{
    const float f = in.f;
    const float clock = in.clock;
    const float r2 = easing->r2;
    const float doLength = easing->doLength;
    const bool zoomingIn = easing->zoomingIn;
    easing->introTime = static_cast<float>(LevelIntroFlag()) + 0.2f;
    const float zoomCap = doLength * easing->zoomRate;
    float zoomInCap = zoomCap;
    const bool choosing = in.first != nullptr && in.first->mSelectActive != 0;
    if (!choosing)
    {
        if (doLength > 0.01f && !zoomingIn && clock > easing->introTime)
        {
            mZoomOutSpeed += f * r2;
            mZoomInSpeed -= f * r2;
        }
        else if (zoomingIn && doLength > 0.01f)
        {
            const int32_t gameType = gUIState != nullptr ? gUIState->mGameType : 0;
            const float snapW = gUIState != nullptr ? gUIState->mSnapShotPosition.w : 0.0f;
            if (clock < 3.0f && LevelIntroFlag() != 0 && std::fabs(snapW) <= 160.0f && gameType != 4)
            {
                zoomInCap = 0.97f * mZoomInSpeed;
            }
            mZoomInSpeed += f * r2;
            mZoomOutSpeed -= f * r2;
        }
        else if (doLength > 0.0f)
        {
            mZoomInSpeed -= f * r2;
            mZoomOutSpeed -= f * r2;
        }
    }
    else
    {
        mZoomOutSpeed += f * r2;
        mZoomInSpeed -= f * r2;
    }
    mZoomInSpeed = Clamp(mZoomInSpeed, 0.0f, std::fmax(zoomInCap, 0.0f));
    mZoomOutSpeed = Clamp(mZoomOutSpeed, 0.0f, zoomCap);
}

// The look-at point and the offset move from where they were by their
// speeds; right after the start the offset rises when it has no height.
void Camera::MoveLookAtAndOffset(const FollowInputs& in, const FollowEasing& easing, const Vector4& previousOffset)
{
    if (easing.dlLength > 0.005f)
    {
        mLookAt = mPreviousLookAt + Vector3Normalize(easing.dl) * mLookAtSpeed;
    }
    if (easing.doLength > 0.005f || in.clock < easing.introTime)
    {
        Vector4 direction = Vector3Normalize(easing.dOffset);
        if (in.clock < easing.introTime && direction.y == 0.0f)
        {
            direction = VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
        }
        mOffset = previousOffset + direction * (easing.zoomingIn ? mZoomInSpeed : mZoomOutSpeed);
    }
}

// Before the exit is used the level's shared distance only mirrors the
// camera's; its speed carries over to the flight.
void Camera::KeepIntroDistance(const FollowInputs& in, float dt)
{
    Level* level = in.level;
    if (level->mIntroCameraDistance >= 104.0f)
    {
        level->mIntroCameraDistance = 104.0f;
        level->mIntroCameraSpeed = 0.0f;
    }
    else
    {
        level->mIntroCameraSpeed = level->mIntroCameraSpeed <= 0.5f ? 0.2f : level->mIntroCameraSpeed - 0.03f;
        level->mIntroCameraDistance += level->mIntroCameraSpeed * 60.0f * dt;
    }
    level->mIntroCameraDistance = -mOffset.z;
}

// Once the exit is used the camera closes in on it, faster after the
// character has gone in; close enough, the flight is over.
void Camera::CloseInOnExitPortal(const FollowInputs& in)
{
    Level* level = in.level;
    const float f = in.f;
    mViewRect.x -= 30.0f;
    mViewRect.y -= 30.0f;
    mViewRect.z += 30.0f;
    mViewRect.w += 30.0f;
    if (in.character->mExitState == 1)
    {
        level->mIntroCameraSpeed += f * 0.0003f;
    }
    else if (in.character->mExitState == 2)
    {
        level->mIntroCameraSpeed += f * 0.01f;
    }
    level->mIntroCameraDistance -= f * level->mIntroCameraSpeed;
    if (level->mIntroCameraDistance < 20.0f && in.portal != nullptr)
    {
        in.portal->mPlayersThrough = kExitPortalReached;
    }
    mOffset.y = std::fmax(0.0f, -3.0f * level->mIntroCameraSpeed);
    mOffset.z = -level->mIntroCameraDistance;
}

// A firing character shakes the look-at point for a few frames; then the
// camera takes its place behind the look-at point.
void Camera::Shake(const FollowInputs& in)
{
    if (in.character->mFireTimer > 0.0f)
    {
        mShakeStrength = 0.05f;
    }
    if (mShakeStrength > 0.0f)
    {
        const float sx = RandomRange(-mShakeStrength, mShakeStrength);
        const float sy = RandomRange(-mShakeStrength, mShakeStrength);
        mShakeStrength = std::fmax(0.0f, mShakeStrength - 0.01f);
        mLookAt.x += sx;
        mLookAt.y += sy;
    }
    mPosition = mLookAt + mOffset;
}

// The camera and its look-at point glide into the exit portal.
void Camera::FlyIntoExitPortal(const FollowInputs& in)
{
    if (in.portal == nullptr)
    {
        return;
    }
    const Vector4 portalPosition = in.portal->mPosition;
    const Vector4 v = portalPosition - mPosition;
    const Vector4 vn = Vector3Normalize(v);
    const float vLength = Length3(v);
    mPosition.x += 0.03f * vLength * vn.x;
    mPosition.y += 0.03f * vLength * vn.y;
    mPosition.z = std::fmin(mOffset.z, -3.0f);
    const Vector4 u = portalPosition - mPreviousLookAt;
    const Vector4 un = Vector3Normalize(u);
    const float uLength = Length3(u);
    mLookAt.x = mPreviousLookAt.x + 0.03f * uLength * un.x;
    mLookAt.y = mPreviousLookAt.y + 0.03f * uLength * un.y;
    mLookAt.z = 0.0f;
}
