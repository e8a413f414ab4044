// The menu scene's enemies: they stroll about the visible part of the scene
// behind the pages, now and then stopping to idle and say a line.

#include "frontend/UIScene.h"

#include "characters/GO_Character.h"
#include "core/base/FrameTime.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "frontend/UI.h"
#include "render/Camera.h"

#include <algorithm>
#include <cmath>

namespace
{
// Heading arithmetic here is in radians, with full turns folded away by WrapPositive.
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr int32_t kAnimRun = 1;
constexpr int32_t kAnimFirstIdle = 57;
constexpr int32_t kIdleCount = 6;
constexpr float kSpotHeight = 40.0f;
constexpr float kPoseStep = 0.016f;

// The order of the values matters: UpdateMenuEnemy gives whatever lies below kWalkTurn a new
// target, and kWalkReenter a new place as well. Both leave that step as kWalkTurn.
enum WalkState : int32_t
{
    kWalkReenter = -1,
    kWalkPick = 0,
    kWalkTurn = 1,
    kWalkStraight = 2,
};

float WrapPositive(float angle)
{
    // fmod keeps the sign of its argument, so a negative remainder is lifted by a full turn: -1.57
    // becomes about 4.71.
    angle = std::fmod(angle, kTwoPi);
    return angle < 0.0f ? angle + kTwoPi : angle;
}

// The angle of (x, z) measured from the +Y axis of the plane; its unit
// vector is (sin, cos).
float AngleFromUp(float x, float z)
{
    return std::atan2(x, z);
}

bool InIdle(const GO_Character& c)
{
    const int32_t anim = c.GetCurrentAnim();
    return anim >= kAnimFirstIdle && anim < kAnimFirstIdle + kIdleCount;
}

void Play(GO_Character& c, int32_t anim, int32_t next, float speed)
{
    c.PlayAnimation(anim, 0.3f, next, speed, 0, 0.0f, 0.25f);
}

void Pose(GO_Character& c)
{
    c.UpdateCharacter(kPoseStep, 1);
}

// The heading's turn toward the target; state 2 once aligned.
void TurnTowardTarget(GO_Character& c, float turnRate, float fs)
{
    c.mWalkDirection = Vector3Normalize(c.mWalkTarget - c.mPosition);
    // Headings are mirrored and shifted by half a turn: a target along +z gives pi, one along +x
    // gives pi / 2. StepTowardTarget undoes this mapping, so the two must change together.
    const float toward = WrapPositive(-AngleFromUp(c.mWalkDirection.x, c.mWalkDirection.z) + kPi);
    c.mWalkDirection.w = toward;
    float& heading = c.mAngles.y;
    heading = WrapPositive(heading);
    // Both angles lie within one turn, so one correction finds the short way round: 6.2 against
    // 0.1 differs by 6.1, folded to about -0.18, and the heading grows across the wrap.
    float d = heading - toward;
    if (d > kPi)
    {
        d -= kTwoPi;
    }
    else if (d < -kPi)
    {
        d += kTwoPi;
    }
    if (d > 0.1f * fs)
    {
        heading -= turnRate;
    }
    else if (d < -0.1f * fs)
    {
        heading += turnRate;
    }
    else
    {
        c.mWalkState = kWalkStraight;
    }
}

void StepTowardTarget(GO_Character& c, float step)
{
    // Sideways walking is up to 40 percent slower: a direction x of 0.5 gives a factor of 0.8.
    const float speedFactor = 1.0f - std::fabs(c.mWalkDirection.x) * 0.4f;
    if (c.GetCurrentAnim() == kAnimRun)
    {
        // Placed, not only moved: the body's centre goes along, and the
        // picture's camera aims at the centre as seen from the feet.
        const float angle = -(c.mAngles.y - kPi);
        Vector4 next = c.mPosition;
        next.x += std::sin(angle) * step * speedFactor;
        next.z += std::cos(angle) * step * speedFactor;
        c.PlaceAt(next, 0.0f);
    }
    // The length covers y too, and targets lie at kSpotHeight, so a walker more than one unit off
    // that height would not arrive.
    c.mWalkDistance = Vector3LengthScalar(c.mPosition - c.mWalkTarget);
    if (c.mWalkDistance < 1.0f)
    {
        c.mWalkState = kWalkPick;
    }
}
} // namespace

UISceneEntry::UISceneEntry() = default;

UISceneEntry::~UISceneEntry() = default;

Vector4* UIScene::PickCharacterSpot(Vector4* out, GO_Character*, int32_t spread)
{
    const Vector4 c = gUI != nullptr && gUI->mCamera != nullptr ? gUI->mCamera->mPosition : Vector4{};
    const int32_t type = gUI != nullptr && gUI->mCurrentPage != nullptr ? gUI->mCurrentPage->mType : 0;
    const float half = gMenuWalkHalfWidth;
    auto pick = [&](float nearest) {
        const float d = RandomRange(nearest, gMenuWalkDepth);
        // The strip widens with depth: at d = 36 f is 0.5, so x falls within 25 of the camera, or
        // with spread set between 25 and 50 to either side.
        const float f = std::clamp(d / gMenuWalkDepth, 0.0f, 1.0f) + 0.1f;
        float x = 0.0f;
        if (spread != 0)
        {
            x = Random01() < 0.5f ? RandomRange(half * f, half) : RandomRange(-half, -half * f);
        }
        else
        {
            x = RandomRange(-half * f, half * f);
        }
        *out = VectorSet(c.x + x, kSpotHeight, c.z + d, c.w);
        return d;
    };
    if (type <= 1)
    {
        pick(20.0f);
        return out;
    }
    // Deeper pages keep the near middle free for their buttons.
    for (;;)
    {
        // Each refused spot is drawn again in full. Depths under 40 are refused, 40 to 60 pass at
        // or above the camera's x, and 60 onwards passes anywhere.
        const float d = pick(2.0f);
        if (d >= 60.0f || (d >= 40.0f && out->x >= c.x))
        {
            return out;
        }
    }
}

void UIScene::UpdateMenuEnemy(GO_Character* character)
{
    if (character == nullptr || gUI == nullptr || gUI->mCamera == nullptr || gUI->mCurrentPage == nullptr)
    {
        return;
    }
    GO_Character& c = *character;
    // Frame time in sixtieths of a second, so the rates below are per frame at 60 frames a second.
    const float fs = Globals::gElapsedTime * 60.0f;
    if (gUI->mCharacterInfoPage == 1)
    {
        // The portrait pages show every enemy standing at the origin.
        c.PlaceAt(VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 0.0f);
        Play(c, kAnimFirstIdle, -1, 1.0f);
        c.SetFacing(0.0f, true);
        Pose(c);
        return;
    }
    const UIPage& page = *gUI->mCurrentPage;
    // Walkers turn fast on a fresh page, 0.11 a step, easing to 0.01 once mTimeShown reaches 1.
    float turnRate = fs * (std::clamp(0.1f - 0.1f * page.mTimeShown, 0.0f, 1.0f) + 0.01f);
    if (page.mType >= 2)
    {
        turnRate = fs * 0.05f;
    }
    const float step = fs * 0.12f;

    const Vector4 cam = gUI->mCamera->mPosition;
    const Vector4 p = c.mPosition;
    // The depth limit is looser than the one for targets, 108 against 90, so a walker near a far
    // target is not thrown out.
    if (p.z < cam.z || p.z > cam.z + 1.2f * gMenuWalkDepth || std::fabs(p.x - cam.x) > gMenuWalkHalfWidth)
    {
        c.mWalkState = kWalkReenter;
    }
    const Vector4 t = c.mWalkTarget;
    // Being the later test, this wins when both fail: the walker first gets a target, and is
    // placed on a later update if still outside.
    if (t.z < cam.z || t.z > cam.z + gMenuWalkDepth || std::fabs(t.x - cam.x) > gMenuWalkHalfWidth)
    {
        c.mWalkState = kWalkPick;
    }
    // Late in a page change the targets are redrawn to suit the new page. The state test keeps a
    // pending re-entry from being lowered to a plain pick.
    if (gUI->mPreviousPage != nullptr && gUI->mTransitionProgress > 0.8f && c.mWalkState >= kWalkTurn)
    {
        c.mWalkState = kWalkPick;
    }

    if (c.mWalkState < kWalkTurn)
    {
        if (c.mWalkState == kWalkReenter)
        {
            PickCharacterSpot(&c.mWalkStart, character, 1);
            c.PlaceAt(c.mWalkStart, 0.0f);
        }
        else
        {
            c.mWalkStart = c.mPosition;
        }
        PickCharacterSpot(&c.mWalkTarget, character, 0);
        c.mWalkDirection = Vector3Normalize(c.mWalkTarget - c.mWalkStart);
        c.mWalkState = kWalkTurn;
    }

    // The heading must be settled first, because the step moves along it and not along
    // mWalkDirection.
    TurnTowardTarget(c, turnRate, fs);
    c.SetFacing(c.mAngles.y, true);
    StepTowardTarget(c, step);

    if (c.mWalkState == kWalkTurn)
    {
        Play(c, kAnimRun, -1, 1.3f);
    }
    else if (c.mWalkState == kWalkStraight)
    {
        // The chance is per update, about one in a hundred, or roughly every 1.7 seconds at 60
        // updates a second.
        if (!InIdle(c) && Random01() > 0.99f && page.mType >= 0 && page.mType <= 2)
        {
            const int32_t idle = GameRand() % kIdleCount;
            if (c.mPosition.z - cam.z > 8.0f)
            {
                // Idles 0 and 1 use voices 10 and 11; idles 2 to 5 use the voice of their own
                // number.
                c.PlayVoice(idle < 2 ? idle + 10 : idle, 0.51f);
            }
            Play(c, kAnimFirstIdle + idle, kAnimRun, 1.0f);
        }
        else if (!InIdle(c))
        {
            Play(c, kAnimRun, -1, 1.0f);
        }
    }
    c.mAngles.x = -0.1f;
    Pose(c);
}
