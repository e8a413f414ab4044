// The liquid at a character's body: sinking in and swimming, damage by
// liquid kind, the wake it stirs and the coconut's pull. The world update
// runs these inside its lock of the liquid grid; liquid cells are half a
// world unit (column trunc(2x), row trunc(2y)), and a cell outside the grid
// or the lock reads as empty.
#include "characters/GO_Character.h"

#include "core/base/Helpers.h"
#include "core/draw/PixelRows.h"
#include "core/math/MathUtil.h"
#include "effects/WaterGrib.h"
#include "meshes/GO_Mesh.h"

#include "characters/GO_CharacterCollisionShared.h"

#include <algorithm>
#include <cmath>

using namespace character_lines;

namespace
{
constexpr int32_t kTypeCarrot = 3;
constexpr int32_t kKindDrown = 4;
constexpr int32_t kAnimLedgeClimb = 26;
constexpr int32_t kAnimSwimTread = 48;
constexpr int32_t kAnimRoll = 65;
constexpr int32_t kDiscLiquidContact = 6;
constexpr int32_t kPullRadius = 7; // the pull's window is 15 x 15 cells

int32_t Cell(float worldCoordinate)
{
    return static_cast<int32_t>(2.0f * worldCoordinate);
}

bool Wet(int32_t x, int32_t y)
{
    return gWaterGrib != nullptr && gWaterGrib->CellHoldsLiquid(x, y);
}

// The cell's flow x, flow y, kind code and heat; zero where it is dry.
Vector4 LiquidTexel(int32_t x, int32_t y)
{
    return Wet(x, y) ? GetTexelHalf4(gWaterGrib->mKindTex, x, y) : Vector4{};
}
} // namespace

// Which cells around the body hold liquid.
struct GO_Character::LiquidCells
{
    bool below = false;
    bool feet[3] = {};
    bool body = false;
    int32_t bodyX = 0;
    int32_t bodyY = 0;
    bool head = false;
    bool under = false;
    bool waist = false;
    bool sides[2] = {};
    bool lowSides[2] = {};
};

void GO_Character::ReadLiquidCells(LiquidCells* cells) const
{
    const int32_t px = Cell(mPosition.x);
    const int32_t py = Cell(mPosition.y);
    const bool treading = mCurrentAnim == kAnimSwimTread;
    const int32_t x = Cell(mCentre.x);
    const float c = mCentre.y - (treading ? 0.9f : 0.4f);
    const int32_t y = Cell(c);
    const int32_t yb = treading ? y : y + 1;

    cells->below = Wet(px, py - 4);
    cells->feet[0] = Wet(px, py + 1);
    cells->feet[1] = Wet(px - 2, py + 1);
    cells->feet[2] = Wet(px + 2, py + 1);
    cells->bodyX = x;
    cells->bodyY = yb;
    for (int32_t dx : {0, -1, 1})
    {
        if (Wet(x + dx, yb))
        {
            cells->body = true;
            cells->bodyX = x + dx;
            break;
        }
    }
    cells->head = Wet(x, static_cast<int32_t>(0.6f * mHeight + 1.0f + 2.0f * c) - (treading ? 1 : 0));
    cells->under = Wet(x, y - 1) || Wet(x, y - 2) || (mHeight > 2.2f && Wet(x, y - 3)) || (mHeight > 3.0f && Wet(x, y - 4));
    cells->waist = Wet(x, static_cast<int32_t>(2.0f * c - 0.5f * mSize));
    const int32_t left = static_cast<int32_t>(2.0f * mCentre.x - 1.0f);
    const int32_t right = static_cast<int32_t>(2.0f * mCentre.x + 1.0f);
    cells->sides[0] = Wet(left, y);
    cells->sides[1] = Wet(right, y);
    const int32_t low = mOnGround != 0 ? py + 1 : static_cast<int32_t>(2.0f * c - mHeight) + 1;
    cells->lowSides[0] = Wet(left, low);
    cells->lowSides[1] = Wet(right, low);
}

void GO_Character::UpdateLiquidImmersion(float dt)
{
    mSwimState = 0;
    if (mHoldingRope != 0)
    {
        mLiquidFactor += dt;
        return;
    }
    if (!EditorIsOpen())
    {
        mSplashTime = std::max(0.0f, mSplashTime - dt);
        LiquidCells cells;
        ReadLiquidCells(&cells);
        mLiquidBelow = cells.below ? 1 : 0;
        DecideImmersion(cells, dt);

        mLiquidFlow = Vector4{};
        if (mSwimState >= 1)
        {
            const Vector4 t = LiquidTexel(cells.bodyX, cells.bodyY);
            mLiquidKind = LiquidTypeOfCode(t.z);
            if (std::sqrt(t.x * t.x + t.y * t.y) > 0.1f)
            {
                mLiquidFlow = VectorSet(t.x, t.y, 0.0f, 0.0f);
            }
        }
        if (mIsAI != 0 && mSwimState == 1)
        {
            DrownEnemy();
        }
    }
    SplashAhead();
    const int32_t contact = mSwimState > 0 || mWadeState > 0 ? kDiscLiquidContact : 0;
    for (GO_Mesh* disc : {mBodyDisc, mFootDisc})
    {
        if (disc != nullptr)
        {
            disc->mLiquidCellCount = contact;
        }
    }
}

// Step 4 of the immersion: submerged, wading, at the surface, deep below,
// or dry.
void GO_Character::DecideImmersion(const LiquidCells& cells, float dt)
{
    mWadeState = 0;
    const float k = mType == kTypeCarrot ? 2.5f : 1.5f;
    const bool transit = mTransitTimer > 0.0f;
    const bool clinging = mClingState != 0;
    bool submerged = cells.body && cells.head && (cells.sides[0] || cells.sides[1]);
    if (transit)
    {
        submerged = submerged || cells.feet[0] || cells.feet[1] || cells.feet[2] || cells.body || cells.head;
    }
    const RayHit& ground = mProbeHits[0];
    bool heldOut = false;
    if (submerged)
    {
        // A character clinging and holding toward its wall stays on it.
        const float wallSide = mAttachPoint.x - mCentre.x;
        heldOut = clinging && (mMoveInput.x == 0.0f || wallSide * mMoveInput.x > 0.0f);
        if (!heldOut)
        {
            mDiveTime += dt;
            mLiquidFactor = 0.0f;
            mSwimState = 1;
            if (clinging)
            {
                ReleaseSurface(0);
            }
        }
    }
    else if (ground.mHit && cells.waist && ground.mPoint.y > mCentre.y - mSize - k)
    {
        mLiquidFactor = 0.0f;
        mWadeState = 1;
    }
    else if (cells.body && !cells.head && (cells.lowSides[0] || cells.lowSides[1]) && mScrambling == 0 && !clinging)
    {
        mLiquidFactor = 0.0f;
        mSwimState = 2;
        // One of the two surface clocks runs, taking over the other's time.
        float& running = Length2(mMoveInput) > 0.1f ? mSwimMoveTime : mSwimIdleTime;
        float& other = &running == &mSwimMoveTime ? mSwimIdleTime : mSwimMoveTime;
        if (other > 0.0f)
        {
            running = other;
            other = 0.0f;
        }
        running += dt;
    }
    else if (cells.under && cells.lowSides[0] && cells.lowSides[1] && mCurrentAnim != kAnimLedgeClimb && mAirTime > 1.0f &&
             (!ground.mHit || ground.mPoint.y < mPosition.y - 1.0f) && !clinging)
    {
        mLiquidFactor = 0.0f;
        mSwimState = 3;
    }
    else
    {
        mLiquidFactor += dt;
    }
    if (mWadeState != 0 || (mSwimState == 0 && !heldOut))
    {
        mSwimMoveTime = 0.0f;
        mSwimIdleTime = 0.0f;
    }
    if (mSwimState != 1 && !heldOut)
    {
        mDiveTime = 0.0f;
    }
}

// Enemies cannot swim: under the surface they slow, sink and drown.
void GO_Character::DrownEnemy()
{
    mLiquidFactor = 0.0f;
    mSwimIdleTime = 0.0f;
    mSwimMoveTime = 0.0f;
    mDiveTime = 0.0f;
    mWadeState = 2;
    mSwimState = 0;
    const Vector4 v = mVelocity * 0.8f;
    SetVelocity(v.x, v.y, v.z, v.w);
    mAIBusy = 1;
    ApplyDamage(0.3f * FrameScale(), kKindDrown, nullptr);
    mKnocked = 0;
}

// A fast fall toward liquid ahead starts the splash clock.
void GO_Character::SplashAhead()
{
    const bool clinging = mClingState != 0;
    if (mSwimState != 0 || mFlightTimer > 0.0f || mHasJetpack > 0.0f || !(mVelocity.y < -5.0f || clinging))
    {
        return;
    }
    if (mProbeHits[4].mHit || mProbeHits[5].mHit || mProbeHits[6].mHit)
    {
        return;
    }
    const Vector4 end = mProbeHits[4].mPoint;
    if (!Wet(Cell(end.x), Cell(end.y)) && !clinging)
    {
        return;
    }
    const Vector4 d = clinging ? VectorSet(0.0f, -15.0f, 0.0f, 0.0f) : Vector3Normalize(mVelocity) * 15.0f;
    if (Wet(Cell(end.x + d.x), Cell(end.y + d.y)))
    {
        mSplashTime = 1.0f;
    }
}

void GO_Character::TakeLiquidDamage(float)
{
    if (EditorIsOpen())
    {
        return;
    }
    const int32_t x = Cell(mCentre.x);
    const int32_t low = static_cast<int32_t>(2.0f * mCentre.y - 0.8f * mHeight);
    const int32_t rows[4] = {Cell(mCentre.y), static_cast<int32_t>(2.0f * mCentre.y + 0.8f * mHeight), low, low - 2};
    for (int32_t row : rows)
    {
        LiquidSample sample;
        if (gWaterGrib == nullptr || !gWaterGrib->SampleCell(x, row, &sample))
        {
            continue;
        }
        // Water never hurts; the others burn while hot, lively or not.
        if (sample.mHeat > 1.0f && sample.mType != 0)
        {
            ApplyDamage(1.0f, sample.mType, nullptr);
        }
    }
}

void GO_Character::StirLiquid(float)
{
    if (EditorIsOpen() || gWaterGrib == nullptr)
    {
        return;
    }
    const Vector4 p = mCentre - mVelocity * 0.016f;
    const float s = Vector3LengthScalar(mVelocity);
    Vector4 n = Vector3Normalize(mVelocity) * -1.0f;
    const float a = Clamp(0.1f + 0.03f * s, 0.0f, 1.0f);
    float g = a * a * a;
    int32_t r = static_cast<int32_t>(3.0f * mSize);
    if (mCurrentAnim == kAnimRoll)
    {
        n.y += 0.5f;
    }
    if (mSwimState == 2 || mSwimState == 3)
    {
        g = Clamp(4.0f * g, 0.0f, 1.0f);
        n.y += 0.5f;
        r += 1;
    }
    if (mSpeedTimer > 0.0f)
    {
        g = Clamp(2.0f * g, 0.0f, 1.0f);
        r += 1;
    }
    const float k = 0.016f * s;
    mStirredLiquid = gWaterGrib->Splash(Cell(p.x), Cell(p.y), g + 0.1f, r, n * k, 0.4f * k, 0.5f * k) ? 1 : 0;
}

// The liquid around the coconut's aim point flows toward it, faster from
// farther away, and drifts with the aim point. The world update's lock has
// the grid's CPU copy fresh and writes it back when it ends.
void GO_Character::PullLiquid(float)
{
    if (gWaterGrib == nullptr || gWaterGrib->mKindTex == nullptr)
    {
        return;
    }
    const int32_t cx = Cell(mAimPoint.x);
    const int32_t cy = Cell(mAimPoint.y);
    for (int32_t dy = -kPullRadius; dy <= kPullRadius; ++dy)
    {
        for (int32_t dx = -kPullRadius; dx <= kPullRadius; ++dx)
        {
            if ((dx == 0 && dy == 0) || !Wet(cx + dx, cy + dy))
            {
                continue;
            }
            const float length = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            const float ux = static_cast<float>(dx) / length;
            const float uy = static_cast<float>(dy) / length;
            const float k = 0.15f + 0.025f * length;
            const Vector4 t = GetTexelHalf4(gWaterGrib->mKindTex, cx + dx, cy + dy);
            const Vector4 flow = VectorSet(0.8f * mAimVelocity.x - k * ux, 0.8f * mAimVelocity.y - k * uy + 0.01f, t.z, t.w);
            SetTexelHalf4(gWaterGrib->mKindTex, cx + dx, cy + dy, flow);
        }
    }
}
