// Health of devices: hits from impacts and particles, the space level's
// shield, and what a dead device does with further hits.

#include "core/tables/MaterialTypes.h"
#include "effects/ParticleEmitter.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"

#include "support/ScopedGlobal.h"

#include <gtest/gtest.h>

namespace
{
// Fixture for tests that call the damage methods directly on objects living on the stack, with no
// level and no physics step. The material table is filled first because impact damage depends on
// the density of the partner's material.
struct MeshDamageTest : ::testing::Test
{
    MeshDamageTest() { InitMaterialTypes(); }

    // A device of the defence moving at speed straight down, in contact
    // with a partner of the material moving at the partner's speed.
    static void Meet(GO_Mesh& device, GameObject& partner, float defence, float speed, float partnerSpeed,
                     int32_t partnerMaterial)
    {
        device.mDeviceType = 3;
        device.mObjectDefence = defence;
        // The device moves down and the partner up, so their speeds add: 5 and 4.9 meet at 9.9,
        // just under the 10 that an impact needs to hurt.
        device.mVelocity = VectorSet(0.0f, -speed, 0.0f, 0.0f);
        partner.mVelocity = VectorSet(0.0f, partnerSpeed, 0.0f, 0.0f);
        partner.mMaterialType = partnerMaterial;
        partner.mMass = 0.0f;
        // Contact is noted by hand here. The device only borrows the partner's address, so the
        // partner has to live as long as the device is used.
        device.mHasContact = 1;
        device.mTouchObject = &partner;
    }
};
} // namespace

TEST_F(MeshDamageTest, ImpactsHurtOnlyAboveTenUnitsASecondAndByTheHardnessOfThePartner)
{
    struct Case
    {
        const char* name;
        float defence;
        float speed;
        float partnerSpeed;
        int32_t partnerMaterial;
        float health;
    };
    // 25 against 0: 0.8 x 15 x 1 x clamp(0.4 x density, 0.3, 1) x (10 - defence).
    const Case cases[] = {
        {"immune", 10.0f, 25.0f, 0.0f, kMaterialWood, 100.0f},
        {"meeting at 9.9", 0.0f, 5.0f, 4.9f, kMaterialWood, 100.0f},
        {"wood, defence 4", 4.0f, 25.0f, 0.0f, kMaterialWood, 100.0f - 0.8f * 15.0f * 0.8f * 6.0f},
        {"metal, defence 4", 4.0f, 25.0f, 0.0f, kMaterialMetal, 100.0f - 0.8f * 15.0f * 1.0f * 6.0f},
        {"ice, defence 8", 8.0f, 25.0f, 0.0f, kMaterialIce, 100.0f - 0.8f * 15.0f * 1.0f * 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GO_Mesh device;
        GameObject partner;
        Meet(device, partner, c.defence, c.speed, c.partnerSpeed, c.partnerMaterial);
        device.ApplyImpactDamage(1.0f / 60.0f);
        EXPECT_NEAR(device.mHealth, c.health, 1e-3f);
        // The flash goes to 1 exactly when health was lost, so an immune device and one met too
        // slowly show nothing.
        EXPECT_EQ(device.mDamageFlash, c.health < 100.0f ? 1.0f : 0.0f);
    }
}

// Covers the two cases in which a fast contact costs nothing: a partner linked to the device, and
// a part whose holder is not found or not moving.
TEST_F(MeshDamageTest, LinkedPartnersAndPartsWithoutAMovingHolderTakeNoImpact)
{
    GO_Mesh device;
    GameObject partner;
    Meet(device, partner, 0.0f, 25.0f, 0.0f, kMaterialMetal);
    // Without this link the same hit would cost 0.8 x 15 x 1 x 10 = 120, more than the full
    // health.
    device.AddLink(&partner);
    device.ApplyImpactDamage(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(device.mHealth, 100.0f) << "its own linked object";

    // A device part follows its holder: without a joint link it counts as
    // standing still, with one it hurts by a tenth of the holder's speed.
    struct Case
    {
        bool linked;
        float holderSpeed;
        float health;
    };
    // In the linked row the holder's speed of 5 gives the factor 0.5, so the loss is 0.8 x 15 x 10
    // x 0.5 = 60 and 40 remains. The 15 still comes from the part's own 25 less 10.
    const Case cases[] = {{false, 0.0f, 100.0f}, {true, 5.0f, 100.0f - 0.8f * 15.0f * 10.0f * 0.5f}};
    for (const Case& c : cases)
    {
        GO_Mesh part;
        GameObject other;
        GameObject joint;
        GameObject holder;
        Meet(part, other, 0.0f, 25.0f, 0.0f, kMaterialMetal);
        // A picture index of 1 makes this device a part, which is what brings the holder's speed
        // into the damage.
        part.mPicIndex = 1;
        holder.mVelocity = VectorSet(c.holderSpeed, 0.0f, 0.0f, 0.0f);
        // The holder is two hops away: the part lists the joint, and the joint lists the holder.
        ObjectLink toJoint{&joint, 1};
        ObjectLink toHolder{&holder, 2};
        if (c.linked)
        {
            part.mJointsLinked.push_back(&toJoint);
            joint.mJointsLinked.push_back(&toHolder);
        }
        part.ApplyImpactDamage(1.0f / 60.0f);
        EXPECT_NEAR(part.mHealth, c.health, 1e-3f) << "linked " << c.linked;
        // The lists point at links on this stack frame, which are destroyed before the part and
        // the joint. Emptying them leaves no pointer to a dead link.
        part.mJointsLinked.clear();
        joint.mJointsLinked.clear();
    }
}

// A positive damage value costs (10 - defence) x strength x damage x 0.1, so the first row loses 5
// x 2 x 4 x 0.1 = 4. With damage 0 the particle's speed, held between 0.1 and 1, takes the place
// of the last two factors.
TEST_F(MeshDamageTest, ParticlesHurtByDamageAndStrengthOrByTheirSpeed)
{
    struct Case
    {
        const char* name;
        int32_t deviceType;
        float defence;
        float damage;
        float strength;
        float speed;
        float health;
    };
    // A negative damage neither heals nor falls back on the speed rule, which would have cost 20
    // in that row. Device type 8 ignores damaging particles but is still hurt by plain ones.
    const Case cases[] = {
        {"damaging, defence 5", 3, 5.0f, 4.0f, 2.0f, 0.0f, 100.0f - 5.0f * 2.0f * 4.0f * 0.1f},
        {"damaging, immune", 3, 10.0f, 4.0f, 2.0f, 0.0f, 100.0f},
        {"damaging, electro gun", 8, 0.0f, 4.0f, 2.0f, 0.0f, 100.0f},
        {"healing value", 3, 0.0f, -1.0f, 2.0f, 5.0f, 100.0f},
        {"plain, slow", 3, 6.0f, 0.0f, 2.0f, 0.05f, 100.0f - 4.0f * 2.0f * 0.1f},
        {"plain, fast", 3, 6.0f, 0.0f, 2.0f, 7.0f, 100.0f - 4.0f * 2.0f * 1.0f},
        {"plain, electro gun", 8, 6.0f, 0.0f, 2.0f, 0.5f, 100.0f - 4.0f * 2.0f * 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GO_Mesh device;
        device.mDeviceType = c.deviceType;
        device.mObjectDefence = c.defence;
        ParticleEmitter emitter;
        emitter.mDamage = c.damage;
        emitter.mForce = c.strength;
        emitter.mVelocity = VectorSet(0.0f, c.speed, 0.0f, 0.0f);
        device.TakeParticleDamage(&emitter);
        EXPECT_NEAR(device.mHealth, c.health, 1e-4f);
    }
}

TEST_F(MeshDamageTest, TheSpaceShipShieldsHitsFromAfarAndShrugsOffBigOnes)
{
    UI ui;
    // The UI is declared before the guard that puts it in the global, so it is destroyed only
    // after the guard has gone.
    ui.mSpaceLevel = 1;
    ScopedGlobal<UIState*> space(gUIState, &ui);
    struct Case
    {
        const char* name;
        Vector4 from;
        float strength;
        float timerBefore;
        float timerAfter;
        float health;
    };
    // Plain emitters at speed 1: the amount is (10 - 0) x strength.
    const Case cases[] = {
        {"near", VectorSet(2.0f, 0.0f, 0.0f, 0.0f), 0.5f, 0.0f, 2.0f, 95.0f},
        {"far above", VectorSet(0.0f, 7.5f, 0.0f, 0.0f), 0.5f, 0.0f, 2.0f, 95.0f},
        {"far aside", VectorSet(5.0f, 0.0f, 0.0f, 0.0f), 0.5f, 0.0f, -2.0f, 100.0f},
        {"far aside, shield already up", VectorSet(5.0f, 0.0f, 0.0f, 0.0f), 0.5f, -1.5f, -1.5f, 100.0f},
        {"near, flash still on", VectorSet(1.0f, 0.0f, 0.0f, 0.0f), 0.5f, 1.5f, 1.5f, 95.0f},
        {"near, too big", VectorSet(1.0f, 0.0f, 0.0f, 0.0f), 1.5f, 0.0f, 2.0f, 100.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GO_Mesh ship;
        ship.mDeviceType = 30;
        ship.mObjectDefence = 0.0f;
        ship.mHitTimer = c.timerBefore;
        ParticleEmitter emitter;
        emitter.mForce = c.strength;
        emitter.mPosition = c.from;
        emitter.mVelocity = VectorSet(1.0f, 0.0f, 0.0f, 0.0f);
        ship.TakeParticleDamage(&emitter);
        EXPECT_FLOAT_EQ(ship.mHitTimer, c.timerAfter);
        EXPECT_FLOAT_EQ(ship.mHealth, c.health);
    }
}

// TakeDamage returns 1 while the device lives on and 0 otherwise. Two hits of 60 take health from
// 100 to 40 and then to -20, with no clamp at zero.
TEST_F(MeshDamageTest, HealthRunsOutOnceAndADeadDeviceIgnoresHits)
{
    GO_Mesh device;
    EXPECT_EQ(device.TakeDamage(60.0f), 1);
    EXPECT_EQ(device.mRemoveCode, 0);
    EXPECT_EQ(device.TakeDamage(60.0f), 0) << "it dies";
    EXPECT_FLOAT_EQ(device.mHealth, -20.0f);
    EXPECT_EQ(device.mRemoveCode, 1) << "marked, never deleted on the spot";

    // Already dead: nothing changes, not even the flash.
    for (const float health : {0.0f, -5.0f})
    {
        // Health of exactly 0 already counts as dead. The remove code stays 0 because only the hit
        // that takes health from above zero sets it.
        GO_Mesh dead;
        dead.mHealth = health;
        EXPECT_EQ(dead.TakeDamage(10.0f), 0);
        EXPECT_FLOAT_EQ(dead.mHealth, health);
        EXPECT_EQ(dead.mDamageFlash, 0.0f);
        EXPECT_EQ(dead.mRemoveCode, 0);
    }
}
