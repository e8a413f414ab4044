/*
 * Moves the camera that follows a character while keeping the active players and nearby objects in
 * view. UpdateFollow works out a look-ahead, gathers the players and the focus objects into one
 * rectangle, and takes the look-at point and viewing distance from it. It then eases both from
 * their previous values and derives the eye position. UpdateFocusPoints runs in the middle of
 * this, because the rectangle needs its positions and the easing needs the urgency it sets. The
 * easing measures from mPreviousLookAt, which these methods read but do not set.
 */
#include "render/Camera.h"

#include "characters/GO_Character.h"
#include "core/Helpers.h"
#include "core/MathUtil.h"
#include "core/Random.h"
#include "editor/Editor.h"
#include "frontend/UI.h"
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

// The kind is tested first, so the cast runs on objects marked as characters; null, other kinds
// and a failed cast all give null.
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
    // The slot is not checked against the array, so callers must pass a value from 0 to
    // kPlayerCount - 1.
    const Player* player = gPlayers[slot];
    if (player == nullptr || player->mActive <= 0)
    {
        return nullptr;
    }
    return player->mCharacter;
}

float FreezeTimer()
{
    // Without a UI the timer counts as run out, which lets UpdateFollow use its full tilt.
    return gUI != nullptr ? gUI->mFreezeTimer : 0.0f;
}

int32_t LevelIntroFlag()
{
    // Returned as a number because UpdateFollow also adds it to a time: the zoom easing waits
    // until 1.2 on the level clock with the intro flag set, 0.2 without.
    return gUI != nullptr && gUI->mLevelIntro != 0 ? 1 : 0;
}
} // namespace

void Camera::ExtendFrame(const Vector4& a, const Vector4& b, float marginX, float marginY, Vector4* rect) const
{
    if (rect == nullptr)
    {
        return;
    }
    // Edges only move outward here, so repeated calls gather many points into one rectangle. A
    // point at x = 40 with a margin of 22 asks for at least 18 to 62.
    for (const Vector4* p : {&a, &b})
    {
        rect->z = std::fmax(rect->z, p->x + marginX);
        rect->x = std::fmin(rect->x, p->x - marginX);
        rect->w = std::fmax(rect->w, p->y + marginY);
        rect->y = std::fmin(rect->y, p->y - marginY);
    }
    const float levelWidth = gLevel != nullptr ? gLevel->mLevX : 256.0f;
    const float levelHeight = gLevel != nullptr ? gLevel->mLevY : 128.0f;
    // The limits are applied after growing, so a margin reaching past the level is cut off: a
    // point at x = 10 with margin 22 gives a left edge of 0, not -12.
    rect->x = std::fmax(rect->x, 0.0f);
    rect->y = std::fmax(rect->y, 0.0f);
    rect->z = std::fmin(rect->z, levelWidth);
    rect->w = std::fmin(rect->w, levelHeight);
}

// Reads gLevel without a test; UpdateFocusPoints, which calls it, has already returned when there
// is no level.
bool Camera::StoreFocusObject(GameObject* object, const Vector4& centre)
{
    Level* level = gLevel;
    // One object may be near several players but takes a single slot, the one stored for the first
    // of them.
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
    // A new entry starts at the player's own centre with no offset. The upkeep then moves it
    // outward step by step, so the frame widens smoothly instead of jumping to the object.
    level->mNearObjectOffsets[slot] = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    level->mNearObjectPositions[slot] = centre;
    // Looks for the next free slot. When the list is full the index stays unchanged, and the next
    // new object replaces the one just stored.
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

// First updates or frees the occupied slots, then looks around each active player for objects to
// add. An object added in this call therefore gets its first outward step in the next one.
void Camera::UpdateFocusPoints()
{
    Level* level = gLevel;
    if (level == nullptr)
    {
        return;
    }
    const float f = FrameScale();
    // With f at 1 a full urgency of 1 drains in about 60 updates. The drain comes before the loop
    // so that an exit portal in reach can raise it again below.
    mUrgency = Clamp(mUrgency - f * 0.0166f, 0.0f, 1.0f);

    for (int32_t k = 0; k < kMaxNearObjects; ++k)
    {
        GameObject* object = level->mNearObjects[k];
        if (object == nullptr)
        {
            continue;
        }
        const Vector4 position = object->mPosition;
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
        // With no active character near enough to measure from, the slot is left as it is.
        if (nearest == nullptr)
        {
            continue;
        }

        const bool isCharacter = object->mObjectKind == kObjectKindCharacter;
        float reach = 1.0f;
        if (isCharacter || object->mDeviceType >= 0)
        {
            if (object->mHealth <= 0.0f)
            {
                // The old offset may stay behind, because StoreFocusObject clears it when the slot
                // is used again.
                level->mNearObjects[k] = nullptr;
                continue;
            }
        }
        else
        {
            // Other objects count only while their average speed is above 50, and then reach 165.
            // Otherwise the reach is 0, which no distance can be below.
            reach = object->mSpeedAverage > 50.0f ? 3.0f : 0.0f;
        }

        const Vector4 centre = nearest->mCentre;
        // Points from the object to the player, so adding the shift gives the near side and
        // subtracting it the far side. A mesh of radius 10 at distance 60 has a shift of 15: its
        // near side at 45 is in reach, and the frame grows toward 75.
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
            float rate = 0.02f;
            if (object->mObjectKind == kObjectKindExitPortal)
            {
                rate = 0.1f;
                // During a transfer the urgency follows the timer, 0.25 giving 0.35. Without one,
                // an exit portal in reach sets it to 1.
                mUrgency = object->mTransferTimer <= 0.0f ? 1.0f : Clamp(object->mTransferTimer, 0.0f, 1.0f) + 0.1f;
            }
            else if (!isCharacter)
            {
                rate = object->mDeviceType < 0 ? 0.9f : 0.02f;
            }
            else
            {
                const GO_Character* character = AsCharacter(object);
                rate = character != nullptr && character->mAIState != 0 ? 0.05f : 0.02f;
            }
            // Covers a fixed share of the remaining way on each call: toward an offset of 40 at
            // rate 0.05 the first steps reach 2 and then 3.9.
            offset += (farSide - centre - offset) * rate;
        }
        else
        {
            const float rate = !isCharacter && object->mDeviceType < 0 ? 0.02f : 0.002f;
            // Out of reach the offset shrinks toward the player instead of vanishing, which lets
            // the frame close slowly.
            offset -= offset * rate;
        }

        // An object that has left stays listed until its offset is below 20. At rate 0.002 an
        // offset of 50 needs about 458 calls for that.
        if (Length3(offset) >= 20.0f || inReach || inTransfer)
        {
            level->mNearObjectPositions[k] = centre + offset;
        }
        else
        {
            level->mNearObjects[k] = nullptr;
            // Clearing the countdown also ends the wider reach used below, so the object has to
            // come properly close before it is added again.
            object->mCountdown = 0;
            level->mNextFocusSlot = k;
        }
    }

    for (int32_t p = 0; p < kPlayerCount; ++p)
    {
        GO_Character* player = ActiveCharacter(p);
        if (player == nullptr)
        {
            continue;
        }
        const Vector4 centre = player->mCentre;
        for (GO_Character* character : gCharacters)
        {
            if (character == nullptr || character->mIsAI == 0 || !(character->mHealth > 0.0f))
            {
                continue;
            }
            const Vector4 between = character->mCentre - centre;
            const float s = Length3(between);
            const Vector4 d = Vector3Normalize(between);
            // The slightly wider limit for a character already noticed keeps it from flickering in
            // and out at the edge of the reach.
            const float threshold = character->mCountdown > 0 ? 57.0f : kFocusReach;
            // Vertical distance weighs more: straight above or below the player the factor is 1.3,
            // so the reach of 55 shrinks to about 42.
            if ((1.0f + 0.3f * std::fabs(d.y)) * s < threshold)
            {
                character->mCountdown = 5;
            }
            if (character->mCountdown > 0)
            {
                StoreFocusObject(character, centre);
            }
        }
        for (GameObject* object : level->mObjects)
        {
            const bool device = object->mDeviceType == 9 || (object->mDeviceType == 8 && object->mPicIndex == 0);
            const bool inTransfer = object->mTransferTimer > 0.0f;
            if (!device && !inTransfer)
            {
                continue;
            }
            // The factors multiply 55: a slow object is noticed within 55 and a fast one within
            // 165, and a running countdown adds another 110 to either.
            float reach = object->mSpeedAverage > 50.0f ? 3.0f : 1.0f;
            if (object->mCountdown > 0)
            {
                reach += 2.0f;
            }
            const Vector4 away = Vector3Normalize(object->mPosition - centre);
            // Measured to the far side, so a large object must fit into the reach almost whole:
            // with radius 10 at distance 45 the value is 60, too far for a slow one.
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
}

void Camera::UpdateFollow(float dt, GameObject* target)
{
    GO_Character* c = AsCharacter(target);
    Level* level = gLevel;
    // A target that is not a character, or no level, leaves the camera as it was.
    if (c == nullptr || level == nullptr)
    {
        return;
    }
    const float f = FrameScale();
    const bool snapshot = gCaptureMode == 2;
    const bool editorOpen = gEditor != nullptr && gEditor->mActive;
    const float clock = level->mClock;
    const Player* first = gPlayers[0];

    // 1. The camera rises a little as a level starts, less when far out.
    float tilt = 0.0f;
    if (!editorOpen && !snapshot)
    {
        // The tilt is a share of the viewing distance. It is full once the freeze timer is at 0.25
        // or less and the eye's z is -100 or nearer; at z = -200 it is halved to 0.075.
        tilt = 0.15f * Clamp((0.5f - FreezeTimer()) * 4.0f, 0.0f, 1.0f) *
               Clamp((300.0f + mPosition.z) * 0.005f, 0.0f, 1.0f);
    }

    // 2. Look-ahead in the direction of movement.
    Vector4 ahead = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    const float lean = c->mFacing > 0.0f ? -1.0f : (c->mFacing < 0.0f ? 1.0f : 0.0f);
    const float d = c->mVelocity.x - c->mGroundVelocityX;
    if (c->mClingState == 0)
    {
        // Only speed beyond 10 relative to the ground counts, and the second clamp supplies its
        // sign: d = -50 gives 40 * -1 * 0.35 = -14.
        ahead.x = Clamp(std::fabs(d) - 10.0f, 0.0f, 100.0f) * Clamp(d * 9999.9f, -1.0f, 1.0f) * 0.35f;
    }
    // Facing wins over movement: a character moving against its facing still gets 2.1 on the side
    // it faces, never a look-ahead behind it.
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
            // Vertical speeds within 15 of zero add nothing. Falling counts ten times as much as
            // rising: -40 gives -5, while 40 gives 0.5.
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
        ahead.y += 2.0f * c->mMoveInputY;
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
    // A camera this close gets no look-ahead from movement. The player's nudge is added afterwards
    // and so still works.
    if (mPosition.z > -91.0f)
    {
        ahead = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    }
    if (first != nullptr)
    {
        ahead += first->mCameraNudge;
    }

    // 3. The eased look-ahead loses 3 % per 1/60 s and gains the target.
    Vector4 eased = mLookAhead;
    const float easedLength = Length3(eased);
    if (easedLength > 0.0f)
    {
        // Decay and gain balance out: a steady target of 2.1 at rate 0.1 settles at 7, where the 3
        // % loss equals the 0.21 gained.
        eased = Vector3Normalize(eased) * (easedLength - f * easedLength * 0.03f);
    }
    const float speed = Length3(c->mVelocity);
    // Moving faster than 5 against the current look-ahead doubles the rate, so the view swings
    // round sooner after a turn.
    const bool along = Vector3DotScalar(Vector3Normalize(c->mVelocity), Vector3Normalize(eased)) >= 0.0f;
    const float rate = along || speed <= 5.0f ? 0.1f : 0.2f;
    eased += ahead * (rate * f);

    // 4. Near the level's top or bottom edge the look-ahead leans back in.
    if (c->mOnGround)
    {
        // The rectangle left by the last ClampToLevel call, before its move, shows how far the
        // view would overrun the level. An overrun of 4 at the top adds (4 - 2) * 0.1 = 0.2 of
        // ahead.y, and from 5 on the share stays at 0.3.
        const Vector4 rect = mUnclampedViewRect;
        if (rect.y >= -2.0f)
        {
            if (rect.w > level->mLevY + 2.0f && c->mMoveInputY < 0.0f)
            {
                eased.y += Clamp((rect.w - (level->mLevY + 2.0f)) * 0.1f, 0.0f, 0.3f) * ahead.y;
                if (eased.y > 0.0f)
                {
                    eased.y *= 0.5f;
                }
            }
        }
        else if (c->mMoveInputY > 0.0f)
        {
            eased.y += Clamp((-rect.y - 2.0f) * 0.1f, 0.0f, 0.3f) * ahead.y;
            if (eased.y < 0.0f)
            {
                eased.y *= 0.5f;
            }
        }
    }
    // 5.
    if (clock < 1.5f || snapshot)
    {
        // Early movement and snapshots must not shift the view; the zero is stored, so the
        // look-ahead later builds up from nothing.
        eased = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    }
    mLookAhead = eased;

    // 6. The followed point.
    Vector4 followed = (c->mHoldingRope != 0 ? c->mHandPoint : c->mPosition) + eased * 1.5f;
    ClampToLevel(&followed);

    // 7. Frame every active player's character.
    const Render* render = Render::Instance();
    // The fallback size keeps the ratios below from dividing by zero when the window reports no
    // size.
    const float windowWidth = render->GetWidth() > 0.0f ? render->GetWidth() : 1280.0f;
    const float windowHeight = render->GetHeight() > 0.0f ? render->GetHeight() : 720.0f;
    mLookAt = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    // The rectangle starts inside out, so the first point added sets all four edges.
    Vector4 frame = VectorSet(kFarDistance, kFarDistance, -kFarDistance, -kFarDistance);
    for (int32_t slot = 0; slot < kPlayerCount; ++slot)
    {
        const Player* player = gPlayers[slot];
        if (player == nullptr || player->mActive <= 0 || player->mCharacter == nullptr)
        {
            continue;
        }
        GO_Character* p = player->mCharacter;
        // Only in play mode 0 does the followed character use the point with the look-ahead; the
        // others are framed at their plain position.
        Vector4 point = level->mPlayMode == 0 && p == c ? followed : p->mPosition;
        if (player->mAimingThrow != 0)
        {
            mFramingOffset.x = 2.0f * p->mMoveInputX * player->mThrowScale;
            mFramingOffset.y = p->mMoveInputY * player->mThrowScale;
            point.x += mFramingOffset.x;
            point.y += mFramingOffset.y;
        }
        else if (p->mSpecialState > 0 && p->mMagic > 0.0f)
        {
            if (p->mType == 0)
            {
                mFramingOffset.x = p->mSpecialAim[0] - p->mPosition.x;
                mFramingOffset.y = p->mSpecialAim[1] - p->mPosition.y;
            }
            else
            {
                // The limits shrink with the stick, so letting go brings the offset to 0 at once.
                // Half a stick sideways allows 4 and approaches it by 0.15 per update with f at 1.
                const float limitX = std::fabs(8.0f * p->mMoveInputX);
                const float limitY = std::fabs(5.0f * p->mMoveInputY);
                mFramingOffset.x = Clamp(mFramingOffset.x + f * 0.3f * p->mMoveInputX, -limitX, limitX);
                mFramingOffset.y = Clamp(mFramingOffset.y + f * 0.3f * p->mMoveInputY, -limitY, limitY);
            }
            point.x += mFramingOffset.x;
            point.y += mFramingOffset.y;
        }
        // The vertical margin follows the window's shape: at 1280 x 720 it is 12.375, the same
        // share of the view as 22 across.
        ExtendFrame(point, p->mCentre, 22.0f, 22.0f * windowHeight / windowWidth, &frame);
    }

    // 8. The focus objects.
    UpdateFocusPoints();
    for (int32_t k = 0; k < kMaxNearObjects; ++k)
    {
        if (level->mNearObjects[k] != nullptr)
        {
            const Vector4& point = level->mNearObjectPositions[k];
            ExtendFrame(point, point, 2.0f, 2.0f, &frame);
        }
    }

    // 9.
    mLookAt = VectorSet((frame.x + frame.z) * 0.5f, (frame.y + frame.w) * 0.5f, 0.0f, 0.0f);
    ClampToLevel(&mLookAt);

    // 10, 11. Zoom out just enough to hold the frame, within the limits.
    float zoom = 1.405f;
    // Early in a level, or with the eye close, the plain factor is used; otherwise a fast look-at
    // point or a spinning rope widens the view.
    if (clock > 2.0f && mPosition.z <= -92.0f)
    {
        float spin = 1.0f;
        if (c->mHoldingRope != 0)
        {
            spin = 1.0f + 0.007f * Length3(c->mAngularVelocity);
        }
        zoom = 0.05f * mLookAtSpeed + 1.405f * spin;
    }
    // The larger of the two demands wins. At 1280 x 720 and zoom 1.405, a frame 100 wide and 40
    // high needs 140.5 for its width and about 100 for its height.
    float distance = zoom * (frame.z - frame.x);
    const float byHeight = windowWidth / windowHeight * zoom * (frame.w - frame.y);
    if (byHeight > distance)
    {
        distance = byHeight;
    }
    distance = std::fmin(distance, kMaxFollowDistance);
    distance = std::fmax(distance, mMinDistance);
    // The order of the limits matters: the level's width comes last and can undercut the minimum
    // distance, a level 30 wide allowing 84 at most.
    distance = std::fmin(distance, 2.8f * level->mLevX);

    // 12.
    Portal* portal = level->mExitPortal;
    const int32_t portalState = portal != nullptr ? portal->mPortalState : 0;
    // Saved before the new offset is written, since the easing needs both. With the portal state
    // not 0 the offset stays, and the easing sees no zoom change.
    const Vector4 previousOffset = mOffset;
    if (portalState == 0)
    {
        mOffset = VectorSet(0.0f, distance * tilt, -distance, 0.0f);
    }

    // 13. Easing of the look-at point and the zoom.
    const Vector4 dl = mLookAt - mPreviousLookAt;
    const Vector4 dOffset = mOffset - previousOffset;
    // The offset's z is the negative distance, so a rise from -150 to -120 means moving closer.
    const bool zoomingIn = dOffset.z >= 0.0f;
    const float dlLength = Length3(dl);
    const float doLength = Length3(dOffset);
    if (clock <= 0.1f || snapshot)
    {
        // The opening frames and snapshots take the look-at point directly, without easing, from a
        // distance of at least 160.
        mOffset.z = std::fmin(mOffset.z, -160.0f);
        mLookAtSpeed = 0.0f;
        mZoomInSpeed = LevelIntroFlag() != 0 ? 4.0f : 1.5f;
        mZoomOutSpeed = 0.0f;
    }
    else
    {
        // Zooming out runs four times as fast as zooming in, so the frame opens quickly for
        // players moving apart and closes gently behind them.
        float zoomRate = zoomingIn ? f * 0.05f : f * 0.2f;
        float r2 = zoomingIn ? f * 0.005f : f * 0.03f;
        if (c->mTransferCooldown > 0)
        {
            zoomRate *= 2.0f;
            r2 = 0.35f;
        }
        float accel = f * 0.05f;
        float cap = f * 0.2f;
        const float zoomTimer = first != nullptr ? first->mZoomTimer : 0.0f;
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
            const int32_t gameType = gUI != nullptr ? gUI->mGameType : 0;
            mUrgency = gameType == 4 && clock < 3.0f ? 0.2f : 0.5f;
            accel = cap = f * 0.4f;
        }
        if (dlLength <= 0.01f)
        {
            // The speed is capped at a share of the remaining way: 10 units at a cap of 0.2 allow
            // 2 in this update. It therefore falls as the goal nears.
            mLookAtSpeed = Clamp(mLookAtSpeed - accel, 0.0f, dlLength * cap);
        }
        else
        {
            mLookAtSpeed = Clamp(mLookAtSpeed + accel, 0.0f, dlLength * cap);
        }
        if (mUrgency > 0.0f)
        {
            // Urgency only adds to the rates, as the old value is the lower limit: 0.5 lifts a
            // rate of 0.05 to 0.25.
            r2 = Clamp(mUrgency * 0.4f + r2, r2, 1.0f);
            zoomRate = Clamp(mUrgency * 0.4f + zoomRate, zoomRate, 1.0f);
        }
        mZoomRate = zoomRate;

        const float introTime = static_cast<float>(LevelIntroFlag()) + 0.2f;
        const float zoomCap = doLength * zoomRate;
        float zoomInCap = zoomCap;
        const bool choosing = first != nullptr && first->mSelecting != 0;
        if (!choosing)
        {
            if (doLength > 0.01f && !zoomingIn && clock > introTime)
            {
                mZoomOutSpeed += f * r2;
                mZoomInSpeed -= f * r2;
            }
            else if (zoomingIn && doLength > 0.01f)
            {
                const int32_t gameType = gUI != nullptr ? gUI->mGameType : 0;
                const float snapW = gUI != nullptr ? gUI->mSnapShotPosition.w : 0.0f;
                if (clock < 3.0f && LevelIntroFlag() != 0 && std::fabs(snapW) <= 160.0f && gameType != 4)
                {
                    // During the intro the cap lies below the current speed, so the zoom slows by
                    // 3 % per update, from 4 to 3.88, although the next line adds to it.
                    zoomInCap = 0.97f * mZoomInSpeed;
                }
                mZoomInSpeed += f * r2;
                mZoomOutSpeed -= f * r2;
            }
            else if (doLength > 0.0f)
            {
                // Reached when the zoom is almost done, or when zooming out is still held back by
                // the intro time; both speeds run down.
                mZoomInSpeed -= f * r2;
                mZoomOutSpeed -= f * r2;
            }
        }
        else
        {
            mZoomOutSpeed += f * r2;
            mZoomInSpeed -= f * r2;
        }
        // The lower bound on the cap keeps Clamp from getting an upper limit below 0.
        mZoomInSpeed = Clamp(mZoomInSpeed, 0.0f, std::fmax(zoomInCap, 0.0f));
        mZoomOutSpeed = Clamp(mZoomOutSpeed, 0.0f, zoomCap);

        // Below this distance the look-at point simply stays on its goal, which also avoids
        // normalizing a vector of almost no length.
        if (dlLength > 0.005f)
        {
            mLookAt = mPreviousLookAt + Vector3Normalize(dl) * mLookAtSpeed;
        }
        if (doLength > 0.005f || clock < introTime)
        {
            Vector4 direction = Vector3Normalize(dOffset);
            if (clock < introTime && direction.y == 0.0f)
            {
                direction = VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
            }
            mOffset = previousOffset + direction * (zoomingIn ? mZoomInSpeed : mZoomOutSpeed);
        }
    }

    // 14.
    ClampToLevel(&mLookAt);
    mFollowViewRect = mViewRect;

    // 15. The level's shared distance, and the flight into the exit portal.
    if (portalState == 0)
    {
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
        // Keeps the shared distance equal to the real one, so the flight into the portal starts
        // from where the camera stands, without a jump.
        level->mIntroCameraDistance = -mOffset.z;
    }
    else
    {
        mViewRect.x -= 30.0f;
        mViewRect.y -= 30.0f;
        mViewRect.z += 30.0f;
        mViewRect.w += 30.0f;
        if (c->mExitState == 1)
        {
            level->mIntroCameraSpeed += f * 0.0003f;
        }
        else if (c->mExitState == 2)
        {
            level->mIntroCameraSpeed += f * 0.01f;
        }
        // The speed grows each update in exit states 1 and 2, about 33 times faster in state 2, so
        // the approach starts slowly and then gathers pace.
        level->mIntroCameraDistance -= f * level->mIntroCameraSpeed;
        if (level->mIntroCameraDistance < 20.0f && portal != nullptr)
        {
            // The local portalState keeps its old value, so this update finishes on its branch and
            // the new state takes effect in the next one.
            portal->mPortalState = 3;
        }
        mOffset.y = std::fmax(0.0f, -3.0f * level->mIntroCameraSpeed);
        mOffset.z = -level->mIntroCameraDistance;
    }

    if (portalState < 2)
    {
        // 16. Shake.
        if (c->mFireTimer > 0.0f)
        {
            // Set again on every update while the timer runs; afterwards the strength loses 0.01
            // per update and is gone after about five.
            mShakeStrength = 0.05f;
        }
        if (mShakeStrength > 0.0f)
        {
            const float sx = RandomRange(-mShakeStrength, mShakeStrength);
            const float sy = RandomRange(-mShakeStrength, mShakeStrength);
            mShakeStrength = std::fmax(0.0f, mShakeStrength - 0.01f);
            // The shake goes into the look-at point before the eye is derived from it, so both
            // move together and the view shifts without turning.
            mLookAt.x += sx;
            mLookAt.y += sy;
        }
        mPosition = mLookAt + mOffset;
    }
    else if (portal != nullptr)
    {
        // 17. Into the exit portal.
        const Vector4 portalPosition = portal->mPosition;
        const Vector4 v = portalPosition - mPosition;
        const Vector4 vn = Vector3Normalize(v);
        const float vLength = Length3(v);
        // The length times the unit vector is the whole gap, so the eye covers 3 % of it per
        // update: 1.5 of a gap of 50.
        mPosition.x += 0.03f * vLength * vn.x;
        mPosition.y += 0.03f * vLength * vn.y;
        // Depth is not eased here but taken from the flight distance, and the eye stops 3 units in
        // front of the play plane.
        mPosition.z = std::fmin(mOffset.z, -3.0f);
        const Vector4 u = portalPosition - mPreviousLookAt;
        const Vector4 un = Vector3Normalize(u);
        const float uLength = Length3(u);
        // Starts from the previous look-at point, so the framing result worked out above is
        // dropped during the flight.
        mLookAt.x = mPreviousLookAt.x + 0.03f * uLength * un.x;
        mLookAt.y = mPreviousLookAt.y + 0.03f * uLength * un.y;
        mLookAt.z = 0.0f;
    }
}
