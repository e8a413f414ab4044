// What a mesh's contacts sound and look like: impact sounds, bursts of
// impact particles where two shapes meet, and the scrape loops of a shape
// sliding along another.

#include "meshes/GO_Mesh.h"

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "meshes/Outline.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/CollisionSound.h"
#include "core/tables/MaterialTypes.h"
#include "world/EditorState.h"
#include "effects/ImpactBurst.h"
#include "meshes/LinePoint.h"

#include <algorithm>
#include <cmath>

namespace
{
// While a character plays this animation its contact gives bursts an amount of zero.
constexpr int32_t kLedgeClimbAnim = 26;

float Length3(const Vector4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float Dot3(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The vector scaled to length 1; a zero vector stays zero.
Vector4 Unit3(const Vector4& v)
{
    const float length = Length3(v);
    return length > 0.0f ? VectorSet(v.x / length, v.y / length, v.z / length, 0.0f) : VectorSet(0, 0, 0, 0);
}

// A material id outside the table counts as density 0, so it adds nothing to the dust sum.
float DensityOf(int32_t material)
{
    return material >= 0 && material < kMaterialTypeCount ? gMaterialTypes[material].density : 0.0f;
}

// A character that neither clings to a wall nor scrambles up one.
GO_Character* FreeCharacter(GameObject* object)
{
    auto* character = dynamic_cast<GO_Character*>(object);
    return character != nullptr && character->mClingState == 0 ? character : nullptr;
}

// What one contact frame hands to the impact bursts.
struct ImpactFrame
{
    GO_Mesh* partner = nullptr;        // the mesh touched, or null
    GO_Character* character = nullptr; // the free character touched, or null
    float k = 0.0f;                    // how square the hit was, 0..1
    float a = 0.0f;                    // this mesh's speed
    float b = 0.0f;                    // the partner's speed
};

// Impact particles where the outline meets its partner's, thinned to one
// point in five.
void SpawnImpactBursts(GO_Mesh& mesh, const ImpactFrame& frame)
{
    const bool withCharacter = frame.character != nullptr;
    const Vector4 pv = mesh.mVelocity * 0.03f;
    // Half the summed speed scaled by squareness plus a tenth of it regardless, so a glancing hit
    // still throws something. Speeds 10 and 0 at k = 1 give 5 + 1 = 6.
    const float total = std::clamp((frame.a + frame.b) * 0.5f * frame.k + (frame.a + frame.b) * 0.1f, 1.0f, 1000.0f);
    const float size = std::clamp(0.02f * total, 0.3f, 1.0f);
    for (LinePoint* p : mesh.mlinepoints)
    {
        if (!(Random01() > 0.8f))
        {
            continue;
        }
        LinePoint* q = FindNearestGridPoint(p->mWorldPos, &mesh, nullptr, 1, withCharacter ? 1 : 0);
        GameObject* owner = q != nullptr ? q->mOwner : nullptr;
        if (owner == nullptr)
        {
            continue;
        }
        // For a character, only points whose nearest neighbour belongs to a mesh with an owner
        // character count, and this mesh must not be a device.
        if (withCharacter)
        {
            const GO_Mesh* disc = AsMesh(owner);
            if (disc == nullptr || disc->mOwnerCharacter == nullptr || mesh.mDeviceType >= 0)
            {
                continue;
            }
        }
        else if (AsMesh(owner) == nullptr || gEditorState == nullptr || gEditorState->AreRigidlyLinked(&mesh, owner, 1))
        {
            // Rigidly linked meshes touch constantly without hitting each other. With no editor
            // state the link can't be checked, so the point is skipped too.
            continue;
        }
        // Two devices make no bursts against each other, nor does a partner with a path object or
        // one no deeper than 1.
        if (!(owner->mDeviceType < 0 || mesh.mDeviceType < 0) || owner->mPathObject != 0 || !(owner->mDepth > 1.0f))
        {
            continue;
        }
        // Point velocities are compared here, not the bodies', so a spinning shape bursts harder
        // where its outline moves faster. A difference of 0.5 already reaches the cap.
        const float s = std::clamp(2.0f * Length3(p->mVel - q->mVel), 0.1f, 1.0f);
        float amount = s * total;
        float spread = 1.2f * s;
        float fine = s * size;
        float half = s;
        const Vector4 mid = (p->mWorldPos + q->mWorldPos) * 0.5f;
        // Densities summing to 8 or less raise no dust and 18 or more raise it fully; a sum of 13
        // gives 0.5.
        float dust =
            std::clamp((DensityOf(owner->mMaterialType) + DensityOf(mesh.mMaterialType) - 8.0f) * 0.1f, 0.0f, 1.0f);
        if (owner->mMaterialType == kMaterialRubber || withCharacter)
        {
            dust = 0.0f;
        }
        if (withCharacter)
        {
            amount = frame.character->mCurrentAnim == kLedgeClimbAnim ? 0.0f : 3.0f;
            spread = 1.0f;
            fine = 0.5f;
        }
        // Dust favours glancing hits: at k = 1 it vanishes. Amount 10, k = 0.5 and a density share
        // of 0.5 give 0.5 * 0.5 * 0.5 = 0.125. It must follow the character's override of amount,
        // which it reads.
        dust = std::clamp(0.05f * amount, 0.0f, 1.0f) * (1.0f - frame.k) * dust;
        if (mesh.mIsRope || owner->mIsRope)
        {
            amount *= 0.5f;
            spread *= 0.5f;
            half *= 0.5f;
            fine = 0.0f;
            dust = 0.0f;
        }
        // A rubber mesh suppresses the partner's burst as well, while a rubber partner only loses
        // the dust.
        if (mesh.mMaterialType == kMaterialRubber)
        {
            continue;
        }
        SpawnImpactBurst(mid, pv, mesh.mMaterialType, amount, half, spread, 0, 0.7f, fine, dust);
        if (!withCharacter)
        {
            SpawnImpactBurst(mid, pv, owner->mMaterialType, amount, half, spread, 0, 0.7f, fine, dust);
        }
    }
}
} // namespace

// The scrape timer runs down before the contact checks, because those return early and the loops
// must still fade out once nothing is touched.
void GO_Mesh::UpdateCollisionEffects(float dt)
{
    if (mSlideTimer > 0.0f)
    {
        // Left unrefreshed, the timer falls from 1 to 0 in 0.2 of dt's unit, which bridges short
        // gaps in a slide.
        mSlideTimer -= 5.0f * dt;
        if (mSlideTimer < 0.0f)
        {
            for (int32_t& channel : mSlideChannels)
            {
                if (gSoundManager != nullptr)
                {
                    gSoundManager->Stop(channel);
                }
                // -1 marks the channel as free; the slide branch starts new loops only when the
                // first one reads -1.
                channel = -1;
            }
        }
    }

    GameObject* contact = mTouchObject;
    if (contact == nullptr)
    {
        return;
    }
    ImpactFrame frame;
    frame.partner = AsMesh(contact);
    frame.character = frame.partner == nullptr ? FreeCharacter(contact) : nullptr;
    if (frame.partner == nullptr && frame.character == nullptr)
    {
        return;
    }
    const Vector4 rel = contact->mVelocity - mVelocity;
    const float relSpeed = Length3(rel);
    LinePoint* hit =
        FindNearestGridPoint(mContactPoint, frame.character != nullptr ? nullptr : this, nullptr, 3, 0);
    frame.a = Length3(mVelocity);
    frame.b = Length3(contact->mVelocity);
    // This is the mass of the faster body, this mesh's on a tie, whichever actually weighs more.
    const float heavier = frame.a >= frame.b ? mMass : contact->mMass;
    const float hardness = std::clamp(2.0f * heavier, 0.0f, 2.0f);

    if (hit != nullptr && relSpeed > 2.0f)
    {
        // Absolute cosine between the relative motion and the surface normal: 1 head-on, 0 when
        // grazing.
        frame.k = std::fabs(Dot3(Unit3(rel), hit->mWorldNormal));
        const float volume = std::clamp(frame.k * relSpeed * 0.035f, 0.0f, 2.0f);
        PlayCollisionSound(1, mMaterialType, mMaterialType, (frame.k * hardness + 1.0f) * volume, hit->mWorldPos);
        // A pinned mesh still sounds, but throws particles only against a free character.
        if (mPinned == 0 || frame.character != nullptr)
        {
            SpawnImpactBursts(*this, frame);
        }
    }

    // Sliding along a surface faster than 2 keeps the scrape loops going.
    if (frame.partner != nullptr && hit != nullptr && frame.a > frame.b)
    {
        // Here a small value means sliding: below 0.1 the motion lies within about 6 degrees of
        // the surface.
        const float along = std::fabs(Dot3(Unit3(mVelocity), hit->mWorldNormal));
        if (along < 0.1f && frame.a > 2.0f)
        {
            // Each sliding frame rewinds the timer, so the running loops continue instead of being
            // started again.
            mSlideTimer = 1.0f;
            if (mSlideChannels[0] == -1 && gSoundManager != nullptr)
            {
                const float volume = std::clamp(4.0f * mMass + 1.0f, 0.0f, 4.0f);
                mSlideChannels[0] =
                    gSoundManager->Play(MaterialScrapeSound(mMaterialType), volume, &hit->mWorldPos, this);
                mSlideChannels[1] =
                    gSoundManager->Play(MaterialScrapeSound(contact->mMaterialType), volume, &hit->mWorldPos, this);
            }
        }
    }
}
