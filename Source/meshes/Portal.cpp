// The portal object: its level-file attributes, its frame in the world, and
// the per-frame step of the exit portal and of the paired portals' effects.

#include "meshes/Portal.h"

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "world/EditorState.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "world/UIState.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "world/Level.h"
#include "world/XmlAttributes.h"

#include <algorithm>
#include <cmath>

#include <tinyxml2.h>

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kExitReach = 5.0f;
constexpr float kEffectPeriod = 0.3f;
constexpr float kArrivalPeriod = 0.2f;

constexpr int32_t kArrivalEffect = 111;
constexpr int32_t kExitEffect = 112;
constexpr int32_t kPairGlow = 114;
constexpr int32_t kPairBurst = 162;
constexpr int32_t kInflowSpark = 163;
constexpr int32_t kSoundPairLoop = 331;
constexpr int32_t kSoundArrival = 349;
constexpr int32_t kSoundExitTaken = 350;
constexpr int32_t kSoundExitLoop = 351;
constexpr int32_t kVoiceExit = 1;

Vector4 TurnedAboutZ(Vector4 v, float angle)
{
    return Vector3Transform(v, MatrixRotationRollPitchYaw(0.0f, 0.0f, angle));
}

ParticleEmitter* StartEmitter(int32_t id, Vector4 position, Vector4 velocity)
{
    if (gParticleManager == nullptr)
    {
        return nullptr;
    }
    return gParticleManager->AddEmitter(id, position, velocity, 1.0f, 1.0f, 0.0f, kWhite);
}

GO_Character* CharacterOfPlayer(int32_t slot)
{
    return slot >= 0 && slot < kPlayerCount && gPlayers[slot] != nullptr ? gPlayers[slot]->mCharacter : nullptr;
}

bool EditorClosed()
{
    return gEditorState != nullptr && !gEditorState->mActive;
}
} // namespace

Portal::Portal()
{
    mObjectKind = kObjectKindExitPortal;
    // Consecutive pairs of a level get consecutive colours.
    if (gLevel != nullptr && gLevel->mPortalWeight >= 0.0f && gLevel->mPortalWeight < 1.0e6f)
    {
        mPortalColorNumber = static_cast<int32_t>(gLevel->mPortalWeight);
    }
}

Portal::~Portal()
{
    if (mLoopChannel >= 0 && gSoundManager != nullptr)
    {
        gSoundManager->Stop(mLoopChannel);
    }
    mLoopChannel = -1;
}

void Portal::WriteXmlAttributes(tinyxml2::XMLElement* element)
{
    WriteXmlInt(element, "mPortalType", mPortalType);
    WriteXmlInt(element, "mPortalNumber", mPortalNumber);
    WriteXmlFloat(element, "mFacingx", mFacing.x);
    WriteXmlFloat(element, "mFacingy", mFacing.y);
    WriteXmlInt(element, "mPortalColorNumber", mPortalColorNumber);
}

void Portal::SaveXml(tinyxml2::XMLElement* parent)
{
    if (parent == nullptr)
    {
        return;
    }
    tinyxml2::XMLElement* element = parent->GetDocument()->NewElement("FlipPortal");
    WriteXmlAttributes(element);
    GameObject::WriteXmlAttributes(element);
    parent->InsertEndChild(element);
}

void Portal::ReadXmlAttributes(tinyxml2::XMLElement* element)
{
    ReadObjectInt(element, "mPortalType", mPortalType);
    ReadObjectInt(element, "mPortalNumber", mPortalNumber);
    mFacing = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    ReadXmlFloat(element, "mFacingx", mFacing.x);
    ReadXmlFloat(element, "mFacingy", mFacing.y);
    ReadObjectInt(element, "mPortalColorNumber", mPortalColorNumber);
}

void Portal::LoadXml(tinyxml2::XMLElement* element)
{
    GameObject::ReadXmlAttributes(element);
    ReadXmlAttributes(element);
}

void Portal::MakeEditorPair(Vector4 click, int32_t firstUid, int32_t secondUid, Portal** first, Portal** second)
{
    Portal* pair[2] = {new Portal(), new Portal()};
    for (int32_t k = 0; k < 2; ++k)
    {
        Portal* portal = pair[k];
        const float side = k == 0 ? -1.0f : 1.0f;
        portal->mUID = k == 0 ? firstUid : secondUid;
        portal->mPortalType = 1;
        portal->mPortalNumber = k;
        portal->mMeshType = kMeshPortal;
        portal->mObjectKind = kObjectKindExitPortal;
        portal->mFacing = VectorSet(side, 0.0f, 0.0f, 0.0f);
        portal->mAngles.z = k == 0 ? kPi : 0.0f;
        portal->mPosition = VectorSet(click.x + 5.0f * side, click.y, click.z, click.w);
        portal->mStartPosition = portal->mPosition;
    }
    pair[1]->AddToLinkList(pair[0]->mPortalBrother);
    pair[0]->AddToLinkList(pair[1]->mPortalBrother);
    *first = pair[0];
    *second = pair[1];
}

Portal::Frame Portal::WorldFrame() const
{
    // The two members of a pair are mirror images: the handedness of the
    // opening follows the portal's number.
    const float r = mAngles.z;
    const bool first = mPortalNumber == 0;
    Frame frame;
    frame.mFront = TurnedAboutZ(mFacing, first ? kPi - r : -r);
    frame.mFront.w = 0.0f;
    frame.mOpeningDir = TurnedAboutZ(frame.mFront, first ? -kPi * 0.5f : kPi * 0.5f);
    frame.mOpeningDir.w = 0.0f;
    frame.mOpeningA = mPosition + frame.mOpeningDir * 4.0f;
    frame.mOpeningB = mPosition - frame.mOpeningDir * 4.0f;
    return frame;
}

Portal* Portal::Brother() const
{
    if (mPortalBrother.empty() || mPortalBrother.front() == nullptr)
    {
        return nullptr;
    }
    return dynamic_cast<Portal*>(mPortalBrother.front()->mObject);
}

Vector4 Portal::ExitDirection(Vector4 direction) const
{
    const Portal* brother = Brother();
    if (brother == nullptr)
    {
        return direction;
    }
    // Two unit vectors can give a dot product a rounding above 1, where
    // acos has no answer: the turn is taken from the clamped product.
    const Vector4 opening = WorldFrame().mOpeningDir;
    const float turn = Vector2AngleBetweenNormals(opening, direction).x;
    const float sign = mPortalNumber == 0 ? -1.0f : 1.0f;
    Vector4 out = TurnedAboutZ(brother->WorldFrame().mOpeningDir, sign * turn);
    out.w = 0.0f;
    return out;
}

Vector4 Portal::PairColor() const
{
    // The number comes from a level file or the level's portal count; a
    // number the table has no entry for takes the first entry.
    const int32_t entry = mPortalColorNumber + 1;
    return gElectricColors[entry >= 0 && entry < kElectricColorCount ? entry : 0];
}

void Portal::Dim(ParticleEmitter* emitter, float alphaFactor) const
{
    if (emitter == nullptr || mDisrupted == 0)
    {
        return;
    }
    emitter->mColor.w *= alphaFactor;
    emitter->mColorChange = emitter->mColorChange * 0.3f;
}

void Portal::Update(float dt, int32_t skip)
{
    if (mTransferTimer > 0.0f)
    {
        mTransferTimer = Clamp(mTransferTimer - dt, 0.0f, mTransferTimer);
    }
    mVisible = CircleInView(mPosition, 0.5f) ? 1 : 0;
    const Player* first = gPlayers[0];
    const bool near = first != nullptr && first->mCamera != nullptr &&
                      CircleOverlapsRect(mPosition, 8.0f, first->mCamera->mViewRect);
    if (!UpdateExitEffect(dt, near))
    {
        return;
    }
    if (skip != 0)
    {
        return;
    }
    if (mPortalType == 1)
    {
        UpdatePaired(dt);
        return;
    }
    if (mDisrupted == 1)
    {
        return;
    }
    if (EditorClosed() && gLevel != nullptr)
    {
        if (gLevel->mPlayMode == 0)
        {
            UseExit();
        }
        else
        {
            UseExitTogether();
        }
    }
    HoldStart();
    PlayArrival(dt);
}

// The exit's glow and loop while it is near player 0's view; false while the
// level's special pickup is still to be found, which keeps the exit shut.
bool Portal::UpdateExitEffect(float dt, bool near)
{
    if (mPortalType != 0 || gLevel == nullptr)
    {
        return true;
    }
    const bool intro = gUIState != nullptr && gUIState->mLevelIntro == 1;
    if (!((gLevel->mClock > 0.5f || intro) && (near || EditorOpen())))
    {
        return true;
    }
    mEffectClock += dt;
    if (gLevel->mHasSpecialPickup == 1)
    {
        return false;
    }
    if (mEffectClock > kEffectPeriod)
    {
        mEffectClock = 0.0f;
        Dim(StartEmitter(kExitEffect, mPosition, Vector4{}), 0.3f);
    }
    if (mLoopChannel == -1 && gSoundManager != nullptr)
    {
        mLoopChannel = gSoundManager->Play(kSoundExitLoop, 1.0f, &mPosition, this);
    }
    return true;
}

// One player: player 0's character within reach goes in.
void Portal::UseExit()
{
    GO_Character* c = CharacterOfPlayer(0);
    if (c == nullptr || c->mExitState != 0 || Distance2D(c->mCentre, mPosition) >= kExitReach)
    {
        return;
    }
    c->PlayVoice(kVoiceExit, 0.8f);
    c->mExitState = 1;
    // The camera's flight ends the exit: its state is not taken back.
    if (mPlayersThrough != kExitPortalReached)
    {
        mPlayersThrough = kExitPortalEntered;
    }
    if (gSoundManager != nullptr)
    {
        gSoundManager->Play(kSoundExitTaken, 0.6f, &mPosition, nullptr);
    }
}

// Swap mode and two players: the exit is taken while every player's
// character is out. Once the camera's flight in is over the exit is done and
// the state stays as the camera left it, for the level end to see.
void Portal::UseExitTogether()
{
    if (mPlayersThrough == kExitPortalReached)
    {
        return;
    }
    mPlayersThrough = kExitPortalEntered;
    const int32_t count = std::min(gLevel->mNumBoundPlayers, kPlayerCount);
    for (int32_t i = 0; i < count; ++i)
    {
        GO_Character* c = CharacterOfPlayer(i);
        if (c == nullptr)
        {
            continue;
        }
        const bool near = Distance2D(c->mCentre, mPosition) < kExitReach;
        if (c->mExitState != 0)
        {
            continue;
        }
        if (!near)
        {
            mPlayersThrough = 0; // someone is still outside
            continue;
        }
        c->mExitState = 1;
        if (i == 0 && gLevel->mPlayMode == 1)
        {
            // Player 0 takes over the next character; the one that left
            // floats on in by itself.
            SwapPlayerCharacters(0.3f);
            const GO_Character* next = CharacterOfPlayer(0);
            if (next != nullptr && next->mExitState == 0)
            {
                c->mExitTimer = 1.0f;
            }
        }
        i = -1; // the players are looked at again from the first
    }
}

// The level's first second: player 0's start is recorded, then the players'
// characters are held still while the camera settles on them.
void Portal::HoldStart()
{
    if (gLevel == nullptr)
    {
        return;
    }
    const float t = gLevel->mClock;
    if (t < kStartRecordedBefore)
    {
        if (const GO_Character* c = CharacterOfPlayer(0))
        {
            mStartPoint = c->mCentre;
        }
        return;
    }
    if (t >= kStartHeldBefore)
    {
        return;
    }
    const int32_t slots = gLevel->mPlayMode == 0 ? 1 : kPlayerCount;
    for (int32_t i = 0; i < slots; ++i)
    {
        GO_Character* c = CharacterOfPlayer(i);
        if (c == nullptr)
        {
            continue;
        }
        c->PlaceCentreAt(gLevel->mPlayMode == 0 ? mStartPoint : c->mCentre);
        // Its discs stay with the body, where the level's outline tests look.
        c->PlaceDiscs();
        c->SetVelocity(0.0f, 0.0f, 0.0f, 0.0f);
        c->SetForce(0.0f, 0.0f, 0);
    }
}

void Portal::PlayArrival(float dt)
{
    if (gLevel == nullptr)
    {
        return;
    }
    const float intro = gUIState != nullptr ? static_cast<float>(gUIState->mLevelIntro) : 0.0f;
    if (!(gLevel->mClock < intro + 0.5f))
    {
        return;
    }
    mArrivalClock += dt;
    if (mArrivalClock > kArrivalPeriod)
    {
        mArrivalClock = 0.0f;
        StartEmitter(kArrivalEffect, mStartPoint, Vector4{});
    }
    if (gLevel->mArrivalSound == 1 && gSoundManager != nullptr)
    {
        gSoundManager->Play(kSoundArrival, 1.5f, nullptr, nullptr);
    }
}

void Portal::UpdatePaired(float dt)
{
    EmitPairEffects(dt);
    EmitInflowSpark();
    Transport(dt, 0);
}

// The burst every 0.3 s with the pair's loop sound, and the glow of every
// frame, in the pair's colour.
void Portal::EmitPairEffects(float dt)
{
    const Vector4 c = PairColor();
    mEffectClock += dt;
    if (mEffectClock > kEffectPeriod)
    {
        mEffectClock = 0.0f;
        if (ParticleEmitter* e = StartEmitter(kPairBurst, mPosition, Vector4{}))
        {
            e->mColor = VectorSet(e->mColor.x * c.x + 0.45f, e->mColor.y * c.y + 0.45f, e->mColor.z * c.z + 0.45f, 0.0f);
            e->mRotation = mAngles.z;
            e->mRotationSpeed = 0.0f;
            Dim(e, 0.3f);
        }
        if (mLoopChannel == -1 && gSoundManager != nullptr)
        {
            mLoopChannel = gSoundManager->Play(kSoundPairLoop, 0.4f, &mPosition, this);
        }
    }
    if (ParticleEmitter* e = StartEmitter(kPairGlow, mPosition, Vector4{}))
    {
        e->mColor = VectorSet(e->mColor.x * c.x + 0.85f, e->mColor.y * c.y + 0.85f, e->mColor.z * c.z + 0.85f,
                              e->mColor.w);
        e->mRotation = mAngles.z + kPi * 0.5f;
        e->mRotationSpeed = 0.0f;
        Dim(e, 0.2f);
    }
}

// A spark drawn in from the portal's one side, homing on the portal. Its
// random values are drawn every frame, shown or not.
void Portal::EmitInflowSpark()
{
    const float r1 = RandomRange(0.001f, 0.0025f);
    const float r2 = RandomRange(-0.01f, 0.01f);
    const float r3 = RandomRange(-0.01f, 0.01f);
    const Vector4 jitter = VectorSet(r1, r3, r2, 0.0f);
    Vector4 q = TurnedAboutZ(TurnedAboutZ(Vector3Normalize(jitter), 1.57f), -mAngles.z);
    q.w = 0.0f;
    if (!(mEffectClock > 0.1f) || mDisrupted != 0)
    {
        return;
    }
    const Vector4 c = PairColor();
    ParticleEmitter* e = StartEmitter(kInflowSpark, mPosition + jitter + q * 4.0f, q * -0.05f);
    if (e == nullptr)
    {
        return;
    }
    e->mColor = VectorSet(e->mColor.x * c.x, e->mColor.y * c.y, e->mColor.z * c.z, e->mColor.w);
    e->mTarget = this;
    e->mPull = 0.01f;
    e->mSize *= 0.7f;
}
