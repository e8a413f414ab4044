#pragma once

#include "meshes/GO_Mesh.h"

class GO_Character;
class ParticleEmitter;
struct LinePoint;

// The exit portal's state once the camera's flight into it is over: the exit
// is reached and the level is finished. Only the follow camera sets it.
constexpr int32_t kExitPortalReached = 3;
// The exit portal's state while the players are going in.
constexpr int32_t kExitPortalEntered = 2;
// The level clock's start hold: the exit portal records player 0's start
// before the first time and holds the players' characters still until the
// second, while the camera settles on them.
constexpr float kStartRecordedBefore = 0.1f;
constexpr float kStartHeldBefore = 0.9f;

// A portal: the level's exit (type 0, kept by the level outside its object
// list), or one of a pair (type 1, "FlipPortal" in the level file) that
// carries characters, objects, particles and liquid across the level.
class Portal : public GO_Mesh
{
public:
    Portal();
    // Stops the portal's loop sound.
    ~Portal() override;
    Portal(const Portal&) = delete;
    Portal& operator=(const Portal&) = delete;

    // Level file: a "FlipPortal" element, the portal's own attributes first.
    void SaveXml(tinyxml2::XMLElement* parent) override;
    void WriteXmlAttributes(tinyxml2::XMLElement* element) override;
    void LoadXml(tinyxml2::XMLElement* element) override;
    void ReadXmlAttributes(tinyxml2::XMLElement* element) override;
    // Kept free for later use; nothing calls it.
    virtual void SpareOperation() {}

    // The portal's per-frame step, which the level calls in place of the
    // object update: the exit portal from the world update, the paired ones
    // from the device pass. A non-zero skip stops it after the effects.
    using GO_Mesh::Update;
    void Update(float dt, int32_t skip);
    // Effects and the object transport of a paired portal.
    void UpdatePaired(float dt);
    // Carries liquid (liquid 1) or points of objects, characters and
    // particles (liquid 0) across to the portal's brother.
    void Transport(float dt, int32_t liquid);

    // The portal's frame in the world: its front, the direction along its
    // opening and the opening's two ends, 4 units either side of the centre.
    struct Frame
    {
        Vector4 mFront;
        Vector4 mOpeningDir;
        Vector4 mOpeningA;
        Vector4 mOpeningB;
    };
    Frame WorldFrame() const;
    // The paired portal (the first brother link), or null when there is none.
    Portal* Brother() const;
    // Where something entering along the unit direction leaves the brother;
    // the direction itself when there is no brother.
    Vector4 ExitDirection(Vector4 direction) const;
    // The pair's colour: entry colour number + 1 of the channel colours, or
    // entry 0 for a number from a level file that names none.
    Vector4 PairColor() const;

    // The pair the level editor places around a click: number 0 five units
    // left of it facing -x (turned by pi), number 1 five units right facing
    // +x, each the other's brother, with the two UIDs. The caller adds both
    // to the level.
    static void MakeEditorPair(Vector4 click, int32_t firstUid, int32_t secondUid, Portal** first, Portal** second);

    int32_t mPortalType = 0;   // 0 the level's exit, 1 a paired portal
    int32_t mPortalNumber = 0; // which of its pair: decides the handedness of the opening
    int32_t mPortalColorNumber = 0;
    GO_Mesh* mDisruptor = nullptr; // the disruptor top whose beam holds the portal
    Vector4 mFacing = {};          // front in the portal's own frame
    Vector4 mOpeningDir = {};      // along the opening in the world, kept by Transport
    Vector4 mOpeningA = {};
    Vector4 mOpeningB = {};
    Vector4 mStartPoint = {};   // the exit portal's remembered start of player 0's character
    float mEffectClock = 0.0f;  // seconds toward the next effect burst
    // The exit: 0 until the players are through, kExitPortalEntered while
    // they are, kExitPortalReached once the camera's flight in is over.
    int32_t mPlayersThrough = 0;
    int32_t mDisrupted = 0;   // 1 while a disruptor's beam holds the portal
    int32_t mLoopChannel = -1; // the loop sound's channel, -1 none
    float mArrivalClock = 0.0f; // seconds toward the next arrival effect of the exit

private:
    // The steps of Update, in their order.
    bool UpdateExitEffect(float dt, bool near);
    void UseExit();
    void UseExitTogether();
    void HoldStart();
    void PlayArrival(float dt);
    // The emitters of a paired portal.
    void EmitPairEffects(float dt);
    void EmitInflowSpark();
    // A started emitter dimmed while the portal is disrupted.
    void Dim(ParticleEmitter* emitter, float alphaFactor) const;
    // The steps of Transport.
    void TransportLiquid(const Frame& own, const Frame& brother, Portal* to);
    void TransportPoints(const Frame& own, const Frame& brother, Portal* to);
    void TransportPoint(LinePoint* point, const Frame& own, const Frame& brother, Portal* to);
    void CarryParticle(ParticleEmitter* emitter, LinePoint* point, Portal* to);
    void CarryCharacter(GO_Character* character, GameObject* disc, Portal* to);
    void CarryObject(GameObject* object, Portal* to);
};
