// The level's per-frame updates: devices and timers, the world, the two
// character passes, edge attachments, sharp objects, the rebinding of joint
// parts, rope straightening and the binding of characters to players.

#include "world/Level.h"

#include "ai/Navigation.h"
#include "audio/SoundManager.h"
#include "backgrounds/World.h"
#include "characters/GO_Character.h"
#include "world/Chains.h"
#include "core/geometry/Geometry2D.h"
#include "core/tables/CollisionSound.h"
#include "core/tables/Globals.h"
#include "core/base/Helpers.h"
#include "core/tables/MaterialTypes.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "world/EditorState.h"
#include "meshes/ShapeWorkbench.h"
#include "meshes/Outline.h"
#include "effects/ImpactBurst.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "effects/WaterProcess.h"
#include "world/UIState.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/Portal.h"
#include "players/Player.h"
#include "players/Tournament.h"
#include "render/Camera.h"
#include "render/LightManager.h"
#include "world/GameStates.h"
#include "world/Physics.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Advances a running level by one frame through steps that share the level's object list and the
// fixed array of character slots. UpdateDevices counts timers down and settles lever channels
// before objects and then parts update. UpdateWorld applies liquids and hazards, splits damaged
// meshes and rebinds joint parts, with purges between the steps. UpdateCharacters takes the
// characters that carry something in pass 0 and the others in the other pass. State that outlives
// a frame, such as rope stages, countdowns and unlinked counts, decides which steps still have
// work. A character's slot is emptied through a helper that first clears the pointers others hold
// to it.
float gTimeLeftAtExit = 0.0f;
// Counted in frames, not seconds: UpdateClock takes one off per call until it reaches 0.
int32_t gDeviceEffectCooldown = 0;

namespace
{
constexpr int32_t kMaterialTorch = 32;
constexpr int32_t kMaterialLamp = 33;
constexpr int32_t kDeviceLever = 6;
constexpr int32_t kDeviceWaterGenerator = 11;
constexpr int32_t kCrumbleLoopSound = 206;
constexpr int32_t kLevelsPerWorld = 20;
constexpr int32_t kAnimWallClimb = 24;
constexpr int32_t kAnimLedgeHang = 25;
constexpr int32_t kAnimNoHazard = 3;

// Null stands both for a missing player and for a player without a character, so callers need one
// test. The index is not range checked.
GO_Character* PlayerCharacter(int32_t index)
{
    return gPlayers[index] != nullptr ? gPlayers[index]->mCharacter : nullptr;
}

// Keeps loops over gCharacters inside the array even if the count is out of range. Slots below the
// bound may still be null, so callers test each one.
int32_t CharacterBound()
{
    return std::clamp(gCharacterCount, 0, kMaxCharacters);
}

// A meter decays by a share per sixtieth of a second and then by a steady rate.
float DecayMeter(float value, float share, float rate, float dt)
{
    // With value 1.0, share 0.03, rate 0.1, a frame scale of 1 and dt 1/60, the share leaves 0.97
    // and the rate takes off 0.0017, giving about 0.968. The steady part is what brings the meter
    // down to exactly 0; the share alone would only creep towards it. The clamp also cuts a meter
    // above 2.0 back to 2.0.
    value *= 1.0f - FrameScale() * share;
    value = Clamp(value, 0.0f, 2.0f);
    return std::max(value - dt * rate, 0.0f);
}

// A character that goes drops what it carries first; then nothing keeps it.
void ForgetCharacter(Level* level, GO_Character* character)
{
    character->ClearCarry();
    ReplaceCharacterReferences(level, character, nullptr);
}

// The slot must hold a character. References go while the object still exists, then the slot is
// emptied, then the memory is freed. The slot stays as a hole instead of being closed up, so slot
// indices that a running loop holds, such as those of the selected array, stay right.
void DeleteCharacterSlot(Level* level, int32_t slot)
{
    GO_Character* character = gCharacters[slot];
    ForgetCharacter(level, character);
    gCharacters[slot] = nullptr;
    delete character;
}

// A joint part does not count as a link even when it is marked as rope, so links and the parts
// between them can be told apart. Null is accepted and gives false.
bool IsRopeLink(const GameObject* object)
{
    return object != nullptr && object->mIsRope && object->mMeshType != kMeshPart;
}

// A joint part whose first two objects are both rope links.
bool JoinsRopeLinks(const GameObject* joint)
{
    return joint != nullptr && joint->mObjects.size() >= 2 && IsRopeLink(joint->mObjects[0]->mObject) &&
           IsRopeLink(joint->mObjects[1]->mObject);
}

// Meant for a joint that passed JoinsRopeLinks, since both entries are read without a size check.
// If link is neither of the two, the first one is returned.
GameObject* OtherRopeLink(const GameObject* joint, const GameObject* link)
{
    GameObject* a = joint->mObjects[0]->mObject;
    GameObject* b = joint->mObjects[1]->mObject;
    return a == link ? b : a;
}

// Attaches the joints of a rope link that join two rope links between their
// bodies: a slider along its first link's pitch, a hinge at the midpoint.
void AttachRopeLinkJoints(GameObject* link)
{
    for (ObjectLink* entry : link->mObjects)
    {
        GameObject* joint = entry->mObject;
        // A fixed end (joint strength exactly 1.0 on a single link) holds its
        // piece to the world again once the chain lies straight.
        if (joint != nullptr && joint->mJoint != nullptr && joint->mJointStrength == 1.0f &&
            joint->mObjects.size() == 1 && link->mBody != nullptr)
        {
            // A null second body ties the link to the static world. The hinge anchor is set after
            // the attach because ODE stores it relative to the bodies the joint holds at that
            // moment.
            dJointAttach(joint->mJoint, link->mBody, nullptr);
            if (dJointGetType(joint->mJoint) == dJointTypeHinge)
            {
                dJointSetHingeAnchor(joint->mJoint, dReal(joint->mPosition.x), dReal(joint->mPosition.y),
                                     dReal(joint->mPosition.z));
            }
            continue;
        }
        // Also passes over joints that have no physics joint yet, as there is nothing to attach.
        if (!JoinsRopeLinks(joint) || joint->mJoint == nullptr)
        {
            continue;
        }
        GameObject* a = joint->mObjects[0]->mObject;
        GameObject* b = joint->mObjects[1]->mObject;
        // The bodies come from the joint's own list and not from the link being visited. A joint
        // listed by both its links is reached twice in a pass, and the second visit then repeats
        // the same attachment in the same order.
        dJointAttach(joint->mJoint, a->mBody, b->mBody);
        if (dJointGetType(joint->mJoint) == dJointTypeSlider)
        {
            const Vector4 axis = DirectionFromAngle(a->mAngles.z);
            // A zero vector gives a slider no direction, so in that case the axis is left as it
            // was.
            if (axis.x != 0.0f || axis.y != 0.0f)
            {
                dJointSetSliderAxis(joint->mJoint, dReal(axis.x), dReal(axis.y), dReal(0));
            }
        }
        else if (dJointGetType(joint->mJoint) == dJointTypeHinge)
        {
            const Vector4 mid = (a->mPosition + b->mPosition) * 0.5f;
            dJointSetHingeAnchor(joint->mJoint, dReal(mid.x), dReal(mid.y), dReal(mid.z));
        }
    }
}

bool Embedded(GameObject* part, GameObject* shape)
{
    GO_Mesh* mesh = AsMesh(part);
    // Only drawn parts know their shape; any other part stays where it is.
    return mesh == nullptr || mesh->IsEmbeddedIn(shape);
}

// True when one candidate is a piston half whose brother's joint part already
// holds the other candidate.
bool HeldByPistonBrother(GameObject* const candidates[2])
{
    // Both candidates must be set, so the caller asks only after finding two. Each is tried as the
    // piston half in turn, with 1 - k naming the other one.
    for (int32_t k = 0; k < 2; ++k)
    {
        for (ObjectLink* brother : candidates[k]->mPistonBrother)
        {
            GameObject* half = brother->mObject;
            if (half == nullptr)
            {
                continue;
            }
            for (ObjectLink* joint : half->mObjects)
            {
                GameObject* j = joint->mObject;
                if (j == nullptr || j->mMeshType != kMeshPart)
                {
                    continue;
                }
                for (ObjectLink* held : j->mObjects)
                {
                    if (held->mObject == candidates[1 - k])
                    {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

// The engine of a dragged hinge takes its target angle from the pitch of one
// of its shapes, chosen by their cluster anchoring, else by their depth.
void AimDraggedEngine(GameObject* s, GameObject* a, GameObject* b)
{
    GameObject* from = a;
    if (b != nullptr)
    {
        if (a->mAnchorState != 0 || b->mAnchorState != 0)
        {
            // An anchor state of 2 on one shape points to the other; if both have it, b is used.
            // Without a 2, the shape with the greater depth wins: states 1 and 0 with depths 2.0
            // and 1.5 give a, as 1.5 < 2.0. Equal depths give b.
            if (a->mAnchorState == 2)
            {
                from = b;
            }
            else
            {
                from = (b->mAnchorState == 2 || b->mAnchorDepth < a->mAnchorDepth) ? a : b;
            }
        }
        else
        {
            // With neither shape anchored, a thin first shape (depth below 1.0) hands the choice
            // to b; otherwise a is used, whatever the depth of b.
            from = a->mDepth < 1.0f ? b : a;
        }
    }
    s->mEngineOffset = from->mAngles.z;
    s->mEngineDirection = 1.0f;
}
} // namespace

void Level::UpdateDevices(float dt)
{
    // The editor's state is read once: the whole update follows it.
    const bool editorOpen = EditorOpen();
    UpdateMusicAndSpaceEffects();
    UpdateCooldowns(dt, editorOpen);
    UpdateFog();
    UpdateMeters(dt);
    UpdateTimeLimit(dt, editorOpen);
    UpdateClock(dt);
    // Has to come before UpdateObjects, or values found during this frame would be wiped again.
    ResetNearestPickups();
    // The channels are settled here so that the part emitters at the end of this update read this
    // frame's levers.
    UpdateLeverChannels();
    if (!editorOpen)
    {
        ApplyDeviceImpactDamage(dt);
    }
    AttachNewRopes();
    // UpdateCooldowns has already counted this frame. The count is 5 while the editor is open,
    // then 4, 3, 2, 1 and 0 after it closes, so the anchoring is still refreshed for four frames
    // of play.
    if (gPhysicsSettleFrames > 0 && gEditorState != nullptr)
    {
        RefreshClusterAnchoring();
    }
    UpdateObjects(dt);
    UpdateDevicesAndPartEmitters(dt);
}

void Level::UpdateMusicAndSpaceEffects()
{
    UpdateMusic();
    if (gTournamentMode > 0)
    {
        gTournament.UpdateSpawns();
    }
    // The random draw thins the effect out, so a space level does not start a new emitter on each
    // frame.
    if (gUIState != nullptr && gUIState->mSpaceLevel != 0 && Random01() > 0.9f)
    {
        ParticleEmitter* emitter = AddEffect(133, VectorSet(RandomRange(0.0f, 256.0f), 128.0f, 0.0f, 0.0f));
        if (emitter != nullptr)
        {
            // The cast drops the fraction, so a draw of 7.8 becomes a fall speed of 7.
            emitter->mFallSpeed = static_cast<int32_t>(RandomRange(5.0f, 10.0f));
        }
    }
}

// The lever cooldown, the physics settling and the hazard loop sounds.
void Level::UpdateCooldowns(float dt, bool editorOpen)
{
    // This cooldown counts calls, so its length in time depends on the frame rate, unlike the
    // hazard timers below, which use dt.
    if (mLeverCooldown > 0)
    {
        --mLeverCooldown;
    }
    gPhysicsSettleFrames = editorOpen ? 5 : std::max(gPhysicsSettleFrames - 1, 0);

    // The two loops fade at different speeds: a timer of 1.0 lasts about 1.43 units of dt for the
    // first and about 1.67 for the second.
    static const float kHazardFade[2] = {0.7f, 0.6f};
    for (int32_t i = 0; i < 2; ++i)
    {
        if (mHazardLoopTimers[i] > 0.0f)
        {
            mHazardLoopTimers[i] -= dt * kHazardFade[i];
            if (mHazardLoopTimers[i] <= 0.0f)
            {
                // Stopping the timer at exactly 0 makes the test above fail from the next frame
                // on, so the channel is stopped once per run. The -1 drops the channel number,
                // which may go to another sound later.
                mHazardLoopTimers[i] = 0.0f;
                if (gSoundManager != nullptr)
                {
                    gSoundManager->Stop(mHazardLoopChannels[i]);
                }
                mHazardLoopChannels[i] = -1;
            }
        }
    }
}

void Level::UpdateFog()
{
    if (gCurrentWorld != nullptr && mLightManager != nullptr)
    {
        gCurrentWorld->mFogColor = mLightManager->mFogColor;
        // Denser fog lowers the visibility within fixed limits: a w of 0 gives 1.4, cut to 1.0;
        // 0.5 gives 0.9; 1.0 gives 0.4, raised to 0.7.
        mFogVisibility = Clamp(1.0f - mLightManager->mFogColor.w + 0.4f, 0.7f, 1.0f);
    }
}

void Level::UpdateMeters(float dt)
{
    // Falls by a share and then a steady rate as DecayMeter does, but without its upper limit of
    // 2.0, so a larger glow fades from its full value.
    if (mTimeGlow > 0.0f)
    {
        mTimeGlow = std::max(mTimeGlow * (1.0f - FrameScale() * 0.02f), 0.0f);
        mTimeGlow = std::max(mTimeGlow - dt * 0.05f, 0.0f);
    }
    if (mScoreMeter > 0.0f)
    {
        mScoreMeter = DecayMeter(mScoreMeter, 0.03f, 0.1f, dt);
    }
    if (gTournamentMode > 0)
    {
        for (float& meter : mPlayerScoreMeters)
        {
            if (meter > 0.0f)
            {
                meter = DecayMeter(meter, 0.03f, 0.1f, dt);
            }
        }
    }
}

void Level::UpdateTimeLimit(float dt, bool editorOpen)
{
    GO_Character* hero = PlayerCharacter(0);
    // The limit runs only for a level that has one, with the editor closed and the first player's
    // character alive. The health test also ends the repeated damage below once the character has
    // died.
    if (!(mLevTime > 0.0f && gEditorState != nullptr && !editorOpen && hero != nullptr && hero->mHealth > 0.0f))
    {
        return;
    }
    // Once someone is through the exit the countdown stands still, and the remaining time is kept
    // in a global that does not depend on this level object.
    if (mExitPortal != nullptr && mExitPortal->mPlayersThrough != 0)
    {
        gTimeLeftAtExit = mTimeLeft;
        return;
    }
    const int32_t gameType = gUIState != nullptr ? gUIState->mGameType : 0;
    // In other game types mTimeLeft is left alone, so a level may have a limit that does not run
    // down.
    if (gameType == 2 || gameType == 3 || gTournamentMode > 0)
    {
        // The time is not held at 0, so after it runs out the branch below is taken again on later
        // frames while the conditions above still hold.
        mTimeLeft -= dt;
        if (mTimeLeft < 0.0f)
        {
            if (gTournamentMode > 0)
            {
                gTournament.mRoundOver = 1;
            }
            else
            {
                hero->ApplyDamage(10000.0f, 11, nullptr);
            }
        }
    }
}

// The HUD blink, the start fade, the level clock and the per-frame counters.
void Level::UpdateClock(float dt)
{
    gHudBlinkTime += dt;
    if (gCurrentWorld != nullptr)
    {
        gCurrentWorld->mMenuSpeed =
            gCurrentWorld->mMenuSpeed > 0.0f ? gCurrentWorld->mMenuSpeed - dt * 0.333f : 0.0f;
    }
    // Must be saved before dt is added; the two clocks then span exactly this frame, and a moment
    // between them can be detected.
    mPreviousClock = mClock;
    mClock += dt;
    if (gWaterProcess != nullptr)
    {
        gWaterProcess->UpdateTimers(dt);
    }
    if (gDeviceEffectCooldown > 0)
    {
        --gDeviceEffectCooldown;
    }
    mFirstUpdateDone = true;
}

// The pickups refill the players' nearest pickup during the frame.
void Level::ResetNearestPickups()
{
    for (int32_t i = 0; i < 2; ++i)
    {
        if (GO_Character* character = PlayerCharacter(i))
        {
            // Distance and object are reset together, so neither a distance nor a pointer from the
            // last frame can win or be used in this one.
            character->mNearestPickupDistance = 999.9f;
            character->mNearestPickup = nullptr;
            character->mNearestLeverDistance = 999.9f;
            character->mNearestLever = nullptr;
        }
    }
}

// Lever channels: on while at least one lever is on and none is elsewhere.
void Level::UpdateLeverChannels()
{
    // Channel 0 starts each frame on, whether or not it has a lever. Other channels without a
    // lever keep the value they had.
    mElectricChannels[0] = 1;
    mPortalWeight = 0.0f;
    for (size_t i = 0; i < mObjects.size(); ++i)
    {
        GameObject* object = mObjects[i];
        // The state is compared with exactly 1.0, so a lever at 0.99 counts as off in the second
        // loop. A negative channel means no channel and must not be used as an index.
        if (object->mDeviceType == kDeviceLever && object->mPicIndex == 1 && object->mElectricState == 1.0f &&
            object->ElectricChannel() >= 0)
        {
            mElectricChannels[object->ElectricChannel()] = 1;
        }
        if (object->mObjectKind == kObjectKindExitPortal)
        {
            // Exit portals share the weight: two of them add up to 1.0.
            mPortalWeight += 0.5f;
        }
    }
    // A second loop is needed so that off wins whatever the list order. With two levers on channel
    // 3, one at 1.0 and one at 0.0, the first loop writes 1 and this one writes 0.
    for (size_t i = 0; i < mObjects.size(); ++i)
    {
        GameObject* object = mObjects[i];
        if (object->mDeviceType == kDeviceLever && object->mPicIndex == 1 && object->mElectricState != 1.0f &&
            object->ElectricChannel() >= 0)
        {
            mElectricChannels[object->ElectricChannel()] = 0;
        }
    }
}

void Level::ApplyDeviceImpactDamage(float dt)
{
    for (size_t i = 0; i < mObjects.size(); ++i)
    {
        GameObject* object = mObjects[i];
        GO_Mesh* mesh = AsMesh(object);
        // Limited to static meshes that are devices and not yet marked for removal.
        if (mesh != nullptr && object->mMeshType == kMeshStatic && object->mDeviceType >= 0 &&
            object->mRemoveCode == 0)
        {
            mesh->ApplyImpactDamage(dt);
        }
    }
}

// Rope links not yet examined straighten their chains.
void Level::AttachNewRopes()
{
    for (size_t i = 0; i < mObjects.size(); ++i)
    {
        GameObject* object = mObjects[i];
        if (object->mRemoveCode == 0 && object->mMeshType != kMeshPart && object->mMeshType != kMeshLoosePieces &&
            object->mIsRope && object->mRopeStage == 0)
        {
            // Handling one link raises the stage of the chain it is joined to, so the other links
            // of that chain fail the stage 0 test later in this loop and in later frames.
            AttachRopeJoint(object);
        }
    }
}

// While the physics settles, each object takes its cluster's anchoring.
void Level::RefreshClusterAnchoring()
{
    for (size_t i = 0; i < mObjects.size(); ++i)
    {
        GameObject* object = mObjects[i];
        // gEditorState is used unchecked here; UpdateDevices tests it before the call.
        if (object->mRemoveCode == 0 && object != gParticleMesh)
        {
            object->mAnchorState = gEditorState->GetClusterAnchoring(object);
            object->mPinned = gEditorState->IsClusterPinned(object);
        }
    }
}

// Objects first, then the parts that sit on them.
void Level::UpdateObjects(float dt)
{
    // Cleared before any object updates, so that a mark left by the last frame does not carry
    // over.
    mHotSurfaceVisible = 0;
    for (size_t i = 0; i < mObjects.size(); ++i)
    {
        GameObject* object = mObjects[i];
        if (object->mRemoveCode != 0 || object->mMeshType == kMeshPart || object->mMeshType == kMeshLoosePieces)
        {
            continue;
        }
        // An object of portal type that is not a Portal falls through to the plain update below.
        if (object->mMeshType == kMeshPortal)
        {
            if (Portal* portal = dynamic_cast<Portal*>(object))
            {
                portal->Update(dt, 0);
                continue;
            }
        }
        object->Update(dt);
    }
    // Parts wait for a second loop so that they meet their shapes where this frame has already put
    // them. Loose pieces are left out of both loops.
    for (size_t i = 0; i < mObjects.size(); ++i)
    {
        GameObject* object = mObjects[i];
        if (object->mRemoveCode == 0 && object->mMeshType == kMeshPart)
        {
            object->Update(dt);
        }
    }
}

void Level::UpdateDevicesAndPartEmitters(float dt)
{
    for (size_t i = 0; i < mObjects.size(); ++i)
    {
        GameObject* object = mObjects[i];
        if (object->mRemoveCode != 0 || object->mMeshType == kMeshLoosePieces)
        {
            continue;
        }
        GO_Mesh* mesh = AsMesh(object);
        if (mesh == nullptr)
        {
            continue;
        }
        if (object->mMeshType == kMeshPart)
        {
            UpdatePartEmitter(mesh);
            continue;
        }
        // A torch or lamp that is also a device takes the device branch and does not reach its
        // attached light here.
        if (object->mDeviceType >= 0)
        {
            mesh->UpdateDevice(dt);
        }
        else if (object->mMaterialType == kMaterialTorch || object->mMaterialType == kMaterialLamp)
        {
            mesh->UpdateAttachedLight(dt);
        }
    }
}

// The on/off emitter of a powered hinge, or of a driven slider and its first half.
void Level::UpdatePartEmitter(GO_Mesh* part)
{
    if (part->mJointType == 0 && part->mJointMotorMax > 0.0f)
    {
        part->mParticleOffset[0] = Vector4{};
        part->UpdateStateEmitter(part->mParticleOffset[0], 153, 152, 0.9f);
        part->TakeChannelState();
    }
    else if (part->mJointType == 1 && part->mJointMotorTorque != 0.0f)
    {
        part->UpdateStateEmitter(Vector4{}, -1, -1, 1.0f);
        part->TakeChannelState();
        GO_Mesh* half = AsMesh(part->LinkedObject(0));
        if (half != nullptr)
        {
            // Copied after the part has taken its channel state, so the half shows the state of
            // this frame and not of the last one.
            half->mElectricColor = part->mElectricColor;
            half->mElectricState = part->mElectricState;
            // Puts the emitter 1.2 short of the half's radius along its negative y axis: a radius
            // of 5.0 gives an offset of -3.8.
            half->mParticleOffset[0] = VectorSet(0.03f, -(half->mRadius - 1.2f), 0.0f, 0.0f);
            half->UpdateStateEmitter(half->mParticleOffset[0], 153, 152, 0.75f);
        }
        if (gEditorState != nullptr && gEditorState->mDraggedJoint == part)
        {
            // A slider being dragged counts as switched on. This comes after the copy, so the half
            // keeps the state taken from the channel.
            part->mElectricState = 1.0f;
        }
    }
}

void Level::UpdateWorld(float dt)
{
    // The characters' bound is read once: the liquid and hazard steps share it.
    const int32_t bound = CharacterBound();
    if (mHasLiquid != 0)
    {
        UpdateLiquids(dt, bound);
    }
    ConsumeGridContacts(bound);
    PurgeDeletedObjects();
    UpdateSpecialPowers(dt);
    // SplitOneDamagedMesh does not look at mRemoveCode, so objects given up by the special powers
    // have to be gone before it walks the list.
    PurgeDeletedObjects();
    SplitOneDamagedMesh(dt);
    PurgeDeletedObjects();
    NavUpdateMovedObjects(nullptr, 0.0f);
    if (mExitPortal != nullptr)
    {
        mExitPortal->Update(dt, 0);
    }
    UpdateJointRebinding();
    UpdateEndFade(dt);
    // UpdateJointRebinding has already counted this frame, so the liquid sounds begin in the same
    // frame in which the countdown reaches 0.
    if (mRebindCountdown == 0 && gWaterProcess != nullptr)
    {
        gWaterProcess->UpdateLiquidSounds(dt);
    }
    UpdateCrumbleSound();
}

// Shapes, portals, characters and particles react to the liquid while its
// grid is open for reading.
void Level::UpdateLiquids(float dt, int32_t bound)
{
    // Paired with the unlock at the end of the method. An early return put between the two would
    // leave the grid locked.
    LockWaterGribTextures(nullptr, 0);
    NavMarkFloodedNodes();
    for (size_t i = 0; i < mObjects.size(); ++i)
    {
        GameObject* object = mObjects[i];
        GO_Mesh* mesh = AsMesh(object);
        if (mesh != nullptr && object->mMeshType == kMeshStatic && gWaterProcess != nullptr)
        {
            // Counted before the test below, so forces and contact use this frame's cells. Water
            // generators are counted too but are spared the forces.
            gWaterProcess->CountLiquidCells(mesh);
        }
        if (mesh != nullptr && object->mMeshType == kMeshStatic && object->mLiquidCellCount > 0 &&
            object->mDeviceType != kDeviceWaterGenerator)
        {
            mesh->ApplyLiquidForces(dt);
            mesh->UpdateLiquidContact(dt);
        }
        if (object->mObjectKind == kObjectKindExitPortal)
        {
            if (Portal* portal = dynamic_cast<Portal*>(object))
            {
                portal->Transport(dt, 1);
            }
        }
    }
    for (int32_t i = 0; i < bound; ++i)
    {
        GO_Character* character = gCharacters[i];
        // Written as a negated comparison, so a health that is not a number is skipped like a
        // health of 0.
        if (character == nullptr || !(character->mHealth > 0.0f))
        {
            continue;
        }
        character->UpdateLiquidImmersion(dt);
        character->TakeLiquidDamage(dt);
        character->StirLiquid(dt);
        if (character->mType == 0 && character->mSpecialState > 0)
        {
            character->PullLiquid(dt);
        }
    }
    if (gParticleManager != nullptr && gParticleManager->mEmitters != nullptr)
    {
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            ParticleEmitter& emitter = gParticleManager->mEmitters[i];
            if (emitter.mActive != 0)
            {
                emitter.ReactToLiquid(dt);
            }
        }
    }
    UnlockWaterGribTextures(0);
}

// Grid-contact hazards set by the grid job.
void Level::ConsumeGridContacts(int32_t bound)
{
    for (int32_t i = 0; i < bound; ++i)
    {
        GO_Character* character = gCharacters[i];
        if (character == nullptr || !(character->mHealth > 0.0f))
        {
            continue;
        }
        // The contact fades by 0.3 per call and the flag stays up while any is left. From 1.0 it
        // goes to 0.7, 0.4 and 0.1 with the flag set; the fourth call falls below 0, and the
        // second test then resets both value and flag.
        if (character->mGridContacts[0] > 0.0f)
        {
            character->mGridContacts[0] -= 0.3f;
            character->mGridContactFlag = 1;
        }
        if (character->mGridContacts[0] <= 0.0f)
        {
            character->mGridContacts[0] = 0.0f;
            character->mGridContactFlag = 0;
        }
        // While the transit timer runs the contact is kept and takes effect afterwards. It is used
        // up even if the character is too slow to be hurt, so the damage needs a new contact each
        // time.
        if (character->mGridContacts[1] > 0.0f && !(character->mTransitTimer > 0.0f))
        {
            character->mGridContacts[1] = 0.0f;
            if (Vector3LengthScalar(character->mVelocity) > 5.0f && character->GetCurrentAnim() != kAnimNoHazard)
            {
                character->ApplyDamage(FrameScale() * 0.5f, 10, nullptr);
            }
        }
        if (character->mGridContacts[2] > 0.0f && !(character->mTransitTimer > 0.0f))
        {
            character->mGridContacts[2] = 0.0f;
            // Damage this large is meant to kill outright; the contact is cleared first so that it
            // is dealt once per contact.
            character->ApplyDamage(10000.0f, 8, nullptr);
        }
    }
}

void Level::UpdateSpecialPowers(float dt)
{
    for (int32_t i = 0; i < kPlayerCount; ++i)
    {
        Player* player = gPlayers[i];
        if (player != nullptr && player->mActive != 0 && player->mCharacter != nullptr &&
            player->mCharacter->mRemoveCode == 0)
        {
            player->mCharacter->UpdateSpecialPower(dt);
        }
    }
}

// At most one mesh split per frame.
void Level::SplitOneDamagedMesh(float dt)
{
    for (size_t i = 0; i < mObjects.size(); ++i)
    {
        GameObject* object = mObjects[i];
        GO_Mesh* mesh = AsMesh(object);
        if (mesh == nullptr || object->mMeshType != kMeshStatic)
        {
            continue;
        }
        GO_Mesh* piece = nullptr;
        const int32_t result = mesh->UpdateDamage(dt, &piece);
        // A result of -1 ends the search for this frame, even though later meshes have not been
        // looked at. A result of 0, or one without a piece, moves on to the next mesh.
        if (result == -1)
        {
            return;
        }
        if (result != 0 && piece != nullptr)
        {
            if (gWaterProcess != nullptr)
            {
                gWaterProcess->AddObject(piece);
            }
            // The list grows and is sorted here, so the loop index no longer names the same
            // object; the method has to return instead of going on.
            mObjects.push_back(piece);
            SortObjects(0);
            gJointsDirty = 1;
            // Any mode above 0 forces the rebinding, in play as well, so parts find out which of
            // the two meshes they now sit in before free joints are attached.
            RebindJointParts(2);
            AttachFreeJoints();
            return;
        }
    }
}

// After a load the parts rebind in mode 0, once in mode 1.
void Level::UpdateJointRebinding()
{
    // The countdown is read before it drops. Counted from 5, the modes are 0, 0, 1, 0, 0, and
    // after that 0 on each frame.
    RebindJointParts(mRebindCountdown == 3 ? 1 : 0);
    if (mRebindCountdown > 0)
    {
        --mRebindCountdown;
    }
}

void Level::UpdateEndFade(float dt)
{
    if (!(mFadeOutTimer > 0.0f))
    {
        return;
    }
    mFadeOutTimer -= dt;
    if (GO_Character* hero = PlayerCharacter(0))
    {
        // Repeated on each frame of the fade, so the first player's character cannot walk while
        // the screen goes dark.
        hero->mWalkInput = 0.0f;
    }
    if (mFadeOutTimer <= 0.0f)
    {
        // The value -1 fails the test at the top, so the level number moves on and the state
        // change is requested once per fade.
        mFadeOutTimer = -1.0f;
        // Level 18 leads to 19, and 19 leads to 1, since 19 + 1 reaches the limit. Index 0 is not
        // reached this way.
        if (gUIState != nullptr)
        {
            // The level tables hold 20 levels: after the last comes the first.
            gUIState->mLevel = gUIState->mLevel + 1 >= kLevelsPerWorld ? 1 : gUIState->mLevel + 1;
        }
        RequestGameState(kStateFrontEnd);
    }
}

void Level::UpdateCrumbleSound()
{
    // The loop plays on while this count runs and is stopped on the first frame that finds it at
    // 0. Clearing mLoopOn keeps the stop from being repeated.
    if (mCrumbleSoundFrames != 0)
    {
        --mCrumbleSoundFrames;
        return;
    }
    if (gSoundManager != nullptr && gSoundManager->mLoopOn[kCrumbleLoopSound] != 0)
    {
        gSoundManager->Stop(gSoundManager->mLoopChannel[kCrumbleLoopSound]);
        gSoundManager->mLoopOn[kCrumbleLoopSound] = 0;
    }
}

void Level::UpdateCharacters(float dt, int32_t pass)
{
    const bool editorOpen = EditorOpen();
    // The choice is made for the whole pass before anyone updates, so picking something up or
    // dropping it during the pass does not change who takes part in it.
    bool selected[kMaxCharacters] = {};
    const int32_t bound = CharacterBound();
    for (int32_t i = 0; i < bound; ++i)
    {
        GO_Character* character = gCharacters[i];
        if (character == nullptr)
        {
            continue;
        }
        if (character->mRemoveCode == 0)
        {
            if (pass == 0)
            {
                // Done in pass 0 for any character on a rope, whether or not it carries something,
                // so that it happens once per frame and before the players update.
                if (character->mHoldingRope != 0 || character->mRopeReleaseTime > 0.0f)
                {
                    character->FollowRopePoint();
                }
                selected[i] = character->mCarried != nullptr;
            }
            else
            {
                selected[i] = character->mCarried == nullptr;
            }
        }
        else if (character->mRemoveCode > 0 && character->mIsAI != 0)
        {
            DeleteCharacterSlot(this, i);
        }
    }

    for (int32_t p = 0; p < kPlayerCount; ++p)
    {
        Player* player = gPlayers[p];
        GO_Character* character = player != nullptr ? player->mCharacter : nullptr;
        // In this play mode the players after the first are held still: their special state and
        // input are cleared in each pass, and a wall climb is turned into a hang.
        if (mPlayMode == 1 && p != 0 && character != nullptr)
        {
            character->mSpecialState = 0;
            character->mInputDirection = Vector4{};
            if (character->GetCurrentAnim() == kAnimWallClimb)
            {
                character->PlayAnimation(kAnimLedgeHang, 0.2f, -1, 1.0f, 0, 0.0f, 0.25f);
            }
        }
        if (player != nullptr && player->mActive != 0 && character != nullptr)
        {
            // A player's number need not match the slot of its character, so the slot is looked up
            // by pointer. A character outside the bound is not found and is not updated.
            const auto slot = std::find(gCharacters, gCharacters + bound, character);
            if (slot != gCharacters + bound && selected[slot - gCharacters])
            {
                // Cleared before the player's update, so that anything the update sets holds for
                // this frame.
                character->mPushed = false;
                character->mMoveRequested = 0;
                player->Update(dt);
            }
        }
        // This looks at slot p itself, not at the player's character: a human character whose
        // spawn timer is running is updated even if no active player drives it.
        GO_Character* own = p < bound ? gCharacters[p] : nullptr;
        if (own != nullptr && own->mIsAI == 0 && own->mSpawnTimer > 0.0f && selected[p])
        {
            own->UpdateCharacter(dt, 0);
        }
    }

    if (!editorOpen)
    {
        for (int32_t i = 0; i < bound; ++i)
        {
            GO_Character* character = gCharacters[i];
            if (character == nullptr || character->mIsAI == 0 || !selected[i])
            {
                continue;
            }
            character->ProbeGround(dt);
            // A computer-controlled character that has fallen below -10 is freed at once. The
            // pointer is dead after the call, so the loop must go straight on to the next slot.
            if (character->mPosition.y < -10.0f)
            {
                DeleteCharacterSlot(this, i);
                continue;
            }
            // Tested again because the ground probe or the players' updates may have marked the
            // character since it was selected.
            if (character->mRemoveCode == 0)
            {
                character->UpdateCharacter(dt, 0);
                // Cleared between UpdateCharacter and UpdateAI, so a request made by the AI is not
                // wiped here and can reach the next UpdateCharacter.
                character->mPushed = false;
                character->mMoveRequested = 0;
                // A dead enemy falls out of the level from where it was put
                // off it, and is taken out below; it thinks no more.
                if (mClock > 0.5f && character->mDead == 0)
                {
                    character->UpdateAI(dt);
                }
            }
        }
    }
    else if (pass == 0)
    {
        // With the editor open, computer-controlled characters are stopped and shown instead of
        // updated. Pass 0 is enough, as this does not depend on what they carry.
        for (int32_t i = 0; i < bound; ++i)
        {
            GO_Character* character = gCharacters[i];
            if (character != nullptr && character->mIsAI != 0)
            {
                character->SetVelocity2D(0.0f, 0.0f);
                character->mVisible = 1;
            }
        }
    }
}

void Level::UpdateEdgeAttachments(float)
{
    for (size_t i = 0; i < mObjects.size(); ++i)
    {
        GameObject* object = mObjects[i];
        GO_Mesh* mesh = AsMesh(object);
        // A carrier that has asked to be detached is left out, so it is not pulled back to the
        // edge it is leaving.
        if (mesh != nullptr && object->mCarrier != nullptr && object->mCarrier->mDetach == 0)
        {
            mesh->AttachCharacterToEdge(object->mCarrier);
        }
    }
}

void Level::UpdateSharpObjects()
{
    for (size_t i = 0; i < mObjects.size(); ++i)
    {
        GameObject* object = mObjects[i];
        if (object->mMaterialType != kMaterialSharp)
        {
            continue;
        }
        // Rope cannot be a blade: its material is changed for good, so the object fails the test
        // above from the next frame on.
        if (object->mIsRope)
        {
            object->mMaterialType = kMaterialWood;
            continue;
        }
        GO_Mesh* mesh = AsMesh(object);
        if (mesh == nullptr)
        {
            continue;
        }
        if (mesh->mSharpContact > 0)
        {
            // Runs before UpdateCutTimer lowers the timer, so the last frame of a cut still throws
            // the strong sparks.
            SparkSharpContacts(mesh);
        }
        UpdateCutTimer(mesh);
        // A negative channel means that no hum is playing; the stored channel keeps the loop from
        // being started again on each frame.
        if (mesh->mSoundChannels[GO_Mesh::kSoundHum] < 0 && gSoundManager != nullptr)
        {
            mesh->mSoundChannels[GO_Mesh::kSoundHum] = gSoundManager->Play(353, 0.5f, &mesh->mPosition, mesh);
        }
        ShapeWorkbench* page = gEditorState != nullptr ? gEditorState->mStaticPage : nullptr;
        // A contact of 1 gives sparks without a cut; 2 asks for a cut. With the editor open, only
        // the object being edited may cut.
        if (mesh->mSharpContact == 2 && page != nullptr && (!EditorOpen() || gEditorState->mCurrentObject == object))
        {
            CutWithSharpObject(mesh, page);
        }
    }
}

// Sparks where the blade touches another object's outline.
void Level::SparkSharpContacts(GO_Mesh* mesh)
{
    const Vector4 sparkVelocity = mesh->mVelocity * 0.03f + VectorSet(0.0f, 0.2f, 0.0f, 0.0f);
    const bool cutting = mesh->mCutTimer > 0.0f;
    const float size = cutting ? 10.0f : 5.0f;
    const float strength = cutting ? 0.9f : 0.1f;
    for (LinePoint* point : mesh->mlinepoints)
    {
        if (!(Random01() > 0.88f))
        {
            continue;
        }
        LinePoint* near = FindNearestGridPoint(point->mWorldPos, mesh, nullptr, 1, 0);
        GameObject* owner = near != nullptr ? near->mOwner : nullptr;
        // No sparks between two devices, on path objects, on thin shapes with a depth of 1.0 or
        // less, or on another sharp object unless it is the one recorded as touched.
        if (AsMesh(owner) == nullptr || (owner->mDeviceType >= 0 && mesh->mDeviceType >= 0) ||
            owner->mPathObject != 0 || !(owner->mDepth > 1.0f) ||
            (owner->mMaterialType == kMaterialSharp && owner != mesh->mTouchObject))
        {
            continue;
        }
        const Vector4 gap = near->mWorldPos - point->mWorldPos;
        if (!(Vector3LengthScalar(gap) < 0.99f))
        {
            continue;
        }
        // The burst sits midway between the two outline points. Its ninth value grows with the
        // cut: 4.0 right after one, when the timer is 1.0, and 2.0 when none is under way.
        SpawnImpactBurst((near->mWorldPos + point->mWorldPos) * 0.5f, sparkVelocity, owner->mMaterialType,
                         size, 1.0f, 1.2f, 0, strength, 2.0f + 2.0f * std::max(mesh->mCutTimer, 0.0f), 0.0f);
    }
}

// When the cut timer runs out the grinding and material loops end.
void Level::UpdateCutTimer(GO_Mesh* mesh)
{
    if (!(mesh->mCutTimer > 0.0f))
    {
        return;
    }
    // At a frame scale of 1 a full timer of 1.0 lasts about 20 frames.
    mesh->mCutTimer -= FrameScale() * 0.05f;
    if (mesh->mCutTimer <= 0.0f && gSoundManager != nullptr)
    {
        // These are references into the channel array, so the -1 written below frees both places
        // and lets the next cut start its loops again.
        int32_t& grind = mesh->mSoundChannels[GO_Mesh::kSoundGrind];
        int32_t& material = mesh->mSoundChannels[GO_Mesh::kSoundMaterialLoop];
        if (grind >= 0)
        {
            gSoundManager->Play(354, 0.99f, &mesh->mPosition, mesh);
            gSoundManager->Stop(grind);
        }
        if (material >= 0)
        {
            gSoundManager->Stop(material);
        }
        grind = -1;
        material = -1;
    }
}

// The blade cuts through the editor's alter along its own outline.
void Level::CutWithSharpObject(GO_Mesh* mesh, ShapeWorkbench* page)
{
    // Cleared before the attempt, so one contact leads to one try, whether or not it cuts
    // anything.
    mesh->mSharpContact = 0;
    FreeLinePoints(page->mPath);
    for (LinePoint* source : mesh->mlinepoints)
    {
        LinePoint* point = AllocLinePoint(nullptr);
        // If no more points can be had, the cut goes ahead with the part of the outline copied so
        // far.
        if (point == nullptr)
        {
            break;
        }
        point->mPos = source->mWorldPos;
        point->mWorldPos = source->mWorldPos;
        point->mHeat = 1.0f;
        page->mPath.push_back(point);
    }
    // Both flags are global and must be on only around ApplyAlter. They are put back below on
    // success and on failure alike, so a return added in between would leave them on for other
    // alters.
    gAlterRetry = 1;
    gAlterCheckCentre = 1;
    GameObject* cut = nullptr;
    const int32_t altered = page->ApplyAlter(mesh, 1, 0, -1, 0, 999.9f, nullptr, &cut, nullptr);
    if (altered != 0)
    {
        // A new cut refills the timer, so the loops play on without a break while the blade keeps
        // cutting.
        mesh->mCutTimer = 1.0f;
        if (mesh->mSoundChannels[GO_Mesh::kSoundGrind] < 0 && gSoundManager != nullptr)
        {
            gSoundManager->Play(355 + GameRand() % 3, 0.99f, &mesh->mPosition, mesh);
            mesh->mSoundChannels[GO_Mesh::kSoundGrind] = gSoundManager->Play(352, 0.99f, &mesh->mPosition, mesh);
        }
        if (cut != nullptr)
        {
            if (mesh->mBody != nullptr)
            {
                const dReal* v = dBodyGetLinearVel(mesh->mBody);
                // The blade keeps 90 percent of its speed after a cut: 10 along x becomes 9. Any
                // speed along z is not passed on.
                mesh->SetVelocity2D(0.9f * static_cast<float>(v[0]), 0.9f * static_cast<float>(v[1]));
            }
            if (mesh->mSoundChannels[GO_Mesh::kSoundMaterialLoop] < 0 && gSoundManager != nullptr)
            {
                // The loop follows the first material cut and is not changed until the cut timer
                // has run out.
                mesh->mSoundChannels[GO_Mesh::kSoundMaterialLoop] =
                    gSoundManager->Play(MaterialScrapeSound(cut->mMaterialType), 0.99f, &mesh->mPosition, mesh);
            }
        }
    }
    gAlterRetry = 0;
    gAlterCheckCentre = 0;
    FreeLinePoints(page->mPath);
}

void Level::RebindJointParts(int32_t mode)
{
    // The editor's state is read once: every step follows it.
    const bool editorOpen = EditorOpen();
    // While a drag in this mode is under way, links stay as they are unless the caller forces the
    // rebinding with a mode above 0. An open editor is taken to mean that gEditorState exists.
    if (editorOpen && gEditorState->mDragMode == 1 && mode == 0)
    {
        return;
    }
    if (mode > 0 || (editorOpen && gEditorState->mOpenTime > 0.2f))
    {
        // Loose parts are unlinked first, because the search for new shapes treats a part with
        // links differently from one without.
        UnlinkLooseParts();
        RebindPartsToShapes(editorOpen);
    }
    if (!editorOpen)
    {
        RemoveUnlinkedParts();
    }
}

// Unlinking parts that no longer sit in what they join.
void Level::UnlinkLooseParts()
{
    for (size_t i = 0; i < mObjects.size(); ++i)
    {
        GameObject* part = mObjects[i];
        // A part with any joint strength other than 0 keeps its links here, even if its shapes
        // have moved away.
        if (part->mMeshType != kMeshPart || part->mJointStrength != 0.0f || part->mObjects.empty())
        {
            continue;
        }
        bool loose = false;
        for (size_t k = 0; k < part->mObjects.size() && k < 2; ++k)
        {
            GameObject* linked = part->mObjects[k]->mObject;
            if (linked != nullptr && (linked->mRemoveCode != 0 || !Embedded(part, linked)))
            {
                loose = true;
            }
        }
        if (loose)
        {
            // If one side is loose, both go. The second link is removed before the first so that
            // index 0 still names the first one, and the list is checked again because it has just
            // changed.
            if (part->mObjects.size() == 2)
            {
                part->Unlink(part->mObjects[1]->mObject, true);
            }
            if (!part->mObjects.empty())
            {
                part->Unlink(part->mObjects[0]->mObject, true);
            }
        }
    }
}

// Rebinding parts to the shapes they sit in.
void Level::RebindPartsToShapes(bool editorOpen)
{
    for (size_t i = 0; i < mObjects.size(); ++i)
    {
        GameObject* s = mObjects[i];
        if (s->mMeshType != kMeshPart || s->mJointStrength != 0.0f)
        {
            continue;
        }
        GameObject* candidates[2] = {};
        const int32_t count = FindJointCandidates(s, editorOpen, candidates);
        if (count <= 0)
        {
            continue;
        }
        // In play, a shape with a depth of exactly 0.5 does not take a part on its own; it needs a
        // second shape.
        if (!editorOpen && count == 1 && candidates[0]->mDepth == 0.5f)
        {
            continue;
        }
        if (editorOpen && count == 2 && HeldByPistonBrother(candidates))
        {
            continue;
        }
        // With a single candidate the second argument is null, and AimDraggedEngine below then
        // uses the first.
        s->AttachJoint(candidates[0], candidates[1]);
        const bool dragged = gEditorState != nullptr && (candidates[0] == gEditorState->mDragged || s == gEditorState->mDraggedJoint);
        if (s->mJointType == 0 && s->mJointMotorTorque > 0.0f && dragged)
        {
            AimDraggedEngine(s, candidates[0], candidates[1]);
        }
    }
}

// The static shapes the part sits in, at most two, into candidates; the
// count, or -1 when a third shape cancels the rebinding.
int32_t Level::FindJointCandidates(GameObject* s, bool editorOpen, GameObject* candidates[2])
{
    int32_t count = 0;
    GameObject* c = s->LinkedObject(0);
    for (size_t k = 0; k < mObjects.size(); ++k)
    {
        GameObject* p = mObjects[k];
        if (p == s || p->mMeshType != kMeshStatic || p->mPathObject != 0 || p->mRemoveCode != 0 ||
            (p->mMaterialType == kMaterialSharp && !editorOpen))
        {
            continue;
        }
        // The cheap distance test comes first, so the outline test runs only for shapes whose
        // radii reach the part.
        if (!(Vector3LengthScalar(s->mPosition - p->mPosition) < s->mRadius + p->mRadius) || !Embedded(s, p))
        {
            continue;
        }
        // This stands before the bracket and piston tests, so a third shape around the part
        // cancels the rebinding even if those tests would have turned it down. The array is
        // already filled by then, so callers must go by the count.
        if (count == 2)
        {
            return -1;
        }
        if (s->mPartOfBracket == 0 && p->mPartOfBracket != 0)
        {
            continue;
        }
        // A part that is already linked does not move to a piston half with a different number.
        if (!s->mObjects.empty() && !p->mPistonBrother.empty() && p->mPistonNumber != s->mPistonNumber)
        {
            continue;
        }
        if (count == 1)
        {
            const GameObject* first = candidates[0];
            // A pair needs one thin and one thick shape: depths 0.5 and 2.0 join, 2.0 and 3.0 do
            // not, and exactly 1.0 pairs with nothing. A shape that does not pair is passed over,
            // so the order of the object list decides which one comes first.
            const bool oneThin =
                (first->mDepth < 1.0f && p->mDepth > 1.0f) || (first->mDepth > 1.0f && p->mDepth < 1.0f);
            if (oneThin)
            {
                candidates[count++] = p;
            }
        }
        else if (s->mObjects.empty() || (c != nullptr && c->mDepth <= 1.0f) || p->mDepth <= 1.0f || p == c)
        {
            candidates[count++] = p;
        }
    }
    return count;
}

// A part left without links for three frames of play goes.
void Level::RemoveUnlinkedParts()
{
    for (size_t i = 0; i < mObjects.size(); ++i)
    {
        GameObject* part = mObjects[i];
        if (part->mMeshType != kMeshPart || !part->mObjects.empty())
        {
            continue;
        }
        // Goes up once per RebindJointParts call with the editor closed, so a frame that splits a
        // mesh counts twice. The part goes when the count reaches 3.
        ++part->mUnlinkedFrames;
        if (part->mUnlinkedFrames > 2 && part->mJointStrength == 0.0f)
        {
            RemoveGameObject(part, true, true);
            // The removal moves the next object into this index, so the index steps back to visit
            // it. At index 0 the unsigned value wraps round and the loop's increment brings it
            // back to 0.
            --i;
        }
    }
}

void Level::RefreshJointAttachments()
{
    AttachFreeJoints();
}

// Lays the chain of r out in a straight line and joins it up again. It works in passes that raise
// mRopeStage: 1 detaches the joints, 2 places the links, 3 attaches the joints again, and 4 marks
// the chain as done. The order matters, since the joints take their anchors and axes from the
// placed links.
void Level::AttachRopeJoint(GameObject* r)
{
    if (r == nullptr)
    {
        return;
    }
    GameObject* far = nullptr;
    const size_t joints = r->mObjects.size();
    if (joints == 1 || joints == 2)
    {
        for (size_t k = 0; k < joints && far == nullptr; ++k)
        {
            GameObject* joint = r->mObjects[k]->mObject;
            if (JoinsRopeLinks(joint))
            {
                far = OtherRopeLink(joint, r);
            }
        }
    }
    if (far == nullptr || far == r)
    {
        // A link without a rope neighbour has nothing to straighten; leaving stage 0 keeps
        // AttachNewRopes from picking it again on each frame.
        r->mRopeStage = 1;
        return;
    }
    if (!IsRopeLink(r) || r->mRopeStage != 0)
    {
        return;
    }

    // Each pass walks the chain from r with the level's rope search: the
    // search answers the next link not yet raised to the pass's stage, so
    // raising it moves the walk on, and a loop of links ends the walk.
    for (GO_Mesh* link = FindLinkedRope(r, nullptr, 1); link != nullptr; link = FindLinkedRope(link, nullptr, 1))
    {
        for (ObjectLink* entry : link->mObjects)
        {
            if (entry->mObject != nullptr && entry->mObject->mJoint != nullptr)
            {
                // With no bodies attached a joint has no effect, so the links can be moved without
                // the old constraints pulling on them.
                dJointAttach(entry->mObject->mJoint, nullptr, nullptr);
            }
        }
        // Kept before the next pass moves the link.
        link->mPreviousPosition = link->mPosition;
        link->mRopeStage = 1;
    }

    Vector4 d = Vector3Normalize(far->mPosition - r->mPosition);
    // The line is turned round if it runs against the pitch of r, so the links are laid out
    // towards the side r faces, which is also the rotation they are given.
    if (Vector3DotScalar(d, DirectionFromAngle(r->mAngles.z)) < 0.0f)
    {
        d = -d;
    }
    int32_t n = 0;
    for (GO_Mesh* link = FindLinkedRope(r, nullptr, 2); link != nullptr; link = FindLinkedRope(link, nullptr, 2), ++n)
    {
        link->mRopeStage = 2;
        if (link == r)
        {
            continue;
        }
        // Links stand 0.96 apart, and the one with n = 3 lands 2.88 from r. When the walk meets r
        // it is left in place but still counted, because the continue runs ++n as well.
        const Vector4 at = r->mPosition + d * (static_cast<float>(n) * 0.96f);
        link->SetPosition(at.x, at.y, at.z, at.w);
        link->SetRotationEuler(r->mAngles.x, r->mAngles.y, r->mAngles.z, r->mAngles.w);
    }

    // Without a physics world there are no joints to attach, and the chain goes from stage 2
    // straight to 4.
    if (PhysicsWorld() != nullptr)
    {
        for (GO_Mesh* link = FindLinkedRope(r, nullptr, 3); link != nullptr; link = FindLinkedRope(link, nullptr, 3))
        {
            link->mRopeStage = 3;
            AttachRopeLinkJoints(link);
        }
    }
    for (GO_Mesh* link = FindLinkedRope(r, nullptr, 4); link != nullptr; link = FindLinkedRope(link, nullptr, 4))
    {
        link->mRopeStage = 4;
    }
}

// Starts afresh by clearing the players, then gives the filled slots to them in order without
// gaps: characters in slots 0 and 2 go to players 0 and 1.
void BindPlayersToCharacters()
{
    for (Player* player : gPlayers)
    {
        if (player != nullptr)
        {
            player->mCharacter = nullptr;
            player->mActive = 0;
            player->mInputIndex = -1;
        }
    }
    int32_t bound = 0;
    for (int32_t slot = 0; slot < 4; ++slot)
    {
        GO_Character* character = gCharacters[slot];
        if (character == nullptr)
        {
            continue;
        }
        Player* player = gPlayers[bound];
        if (player != nullptr)
        {
            player->mCharacter = character;
            character->TakeIntoPlay();
            character->PlaceAt(character->mPosition, 0.0f);
            // Old surface points are dropped so that the character does not start out tied to a
            // surface from before.
            character->mSurfacePoints[0] = nullptr;
            character->mSurfacePoints[1] = nullptr;
            character->mPlayerIndex = bound;
            // One update with a tiny step brings the character's state up to date before the
            // player becomes active, with hardly any movement.
            character->UpdateCharacter(0.001f, 0);
            player->mActive = 1;
            player->mInputIndex = bound;
        }
        ++bound;
    }
    if (gLevel != nullptr)
    {
        gLevel->mNumBoundPlayers = bound;
    }
}

// Puts replacement wherever character was held, or null if there is none, so that character can be
// deleted afterwards. The pointers that character itself holds are not touched. A new field that
// keeps a character pointer has to be handled here too, or it would be left pointing at freed
// memory.
void ReplaceCharacterReferences(Level* level, GO_Character* character, GO_Character* replacement)
{
    if (level != nullptr)
    {
        // The focus list holds each object once.
        const bool listed = replacement != nullptr &&
                            std::find(std::begin(level->mNearObjects), std::end(level->mNearObjects), replacement) !=
                                std::end(level->mNearObjects);
        for (GameObject*& near : level->mNearObjects)
        {
            if (near == character)
            {
                near = listed ? nullptr : replacement;
            }
        }
        for (GameObject* object : level->mObjects)
        {
            if (object->mCarrier == character)
            {
                object->mCarrier = replacement;
            }
            if (object->mHolder == character)
            {
                object->mHolder = replacement;
                // The hold mode passes to the new holder; without a holder it has no meaning and
                // goes back to 0.
                object->mHoldMode = replacement != nullptr ? object->mHoldMode : 0;
            }
            if (object->mTouchObject == character)
            {
                object->mTouchObject = replacement;
            }
            if (GO_Mesh* mesh = AsMesh(object); mesh != nullptr && mesh->mTouchingCharacter == character)
            {
                mesh->mTouchingCharacter = replacement;
            }
        }
    }
    for (GO_Character* other : gCharacters)
    {
        if (other == nullptr || other == character)
        {
            continue;
        }
        if (other->mLastPusher == character)
        {
            other->mLastPusher = replacement;
        }
        if (other->mTouchObject == character)
        {
            other->mTouchObject = replacement;
        }
        if (other->mChangePartner == character)
        {
            other->mChangePartner = replacement;
        }
    }
    for (Player* player : gPlayers)
    {
        if (player == nullptr)
        {
            continue;
        }
        if (player->mCharacter == character)
        {
            player->mCharacter = replacement;
        }
        // A camera may follow this character even if its player controls another, so it is tested
        // apart from the player's own pointer.
        if (player->mCamera != nullptr && player->mCamera->mTarget == character)
        {
            player->mCamera->mTarget = replacement;
        }
    }
    if (gEditorState != nullptr && replacement == nullptr)
    {
        gEditorState->ForgetObject(character);
    }
    else if (gEditorState != nullptr)
    {
        // With a replacement the editor's selection and drag carry on with the new character,
        // while the branch above makes the editor drop the old one entirely.
        for (GameObject** held : {&gEditorState->mSelected, &gEditorState->mDragged,
                                  &gEditorState->mFirstSelection, &gEditorState->mSecondSelection})
        {
            if (*held == character)
            {
                *held = replacement;
            }
        }
    }
}
