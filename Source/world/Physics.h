#pragma once

#include <ode/ode.h>

#include <cstdint>
#include <vector>

class GameObject;
class GO_Mesh;

// Contact records shared by every pair of one collision pass; a pair yields
// at most this many contacts and nothing is allocated per pair.
constexpr int32_t kMaxContacts = 200;
extern dContact gContacts[kMaxContacts];

// The ODE world of a running level: one world, one space, the groups for
// the contact joints of a step and one Plane2D joint. The world lives from
// Initialize to Shutdown; construction touches no ODE object.
class Physics
{
public:
    Physics();
    ~Physics();

    void Initialize();
    void Shutdown();
    // Hands every candidate pair of the space to NearCallback.
    void Collide();
    // One world step of dt seconds; the contact joints of the step die after it.
    void Step(float dt);
    // Clears the forces and torques the bodies gathered in a frame whose
    // world does not step: a force acts for the frame it is added in, and
    // ODE would otherwise hold it for the next step that comes.
    void DropPendingForces();

    // The contact rules: which pairs touch, with which surfaces, and what
    // records a touch leaves on the objects. data is the Physics whose
    // collision pass calls it, or null.
    static void NearCallback(void* data, dGeomID o1, dGeomID o2);
    // Whether the contact rules let a shape's body and a fixed shape meet
    // (nothing is recorded on either).
    static bool BodyMeetsFixedShape(GameObject* object, dBodyID body, GameObject* fixed);

    // A fixed shape is only its side walls, so a body that one step carries
    // wholly past a wall meets nothing and ends inside the solid, from where
    // it falls on out of the level. The shapes' bodies are noted before the
    // step, and one whose centre the step carried in through a fixed
    // shape's wall goes back along its way to where it stays clear of the
    // wall, without its speed into the wall.
    void NoteBodiesBeforeStep();
    void KeepBodiesOutOfFixedShapes();
    // After the step: marks the shapes whose bodies the step put to rest,
    // and clears the mark of those awake again.
    void NoteRestingBodies();
    // Devices, ropes, path riders, joint parts, jointed shapes and the
    // characters' discs are driven by the game and never come to rest: a
    // body of theirs made able to rest loses that once (waking if resting,
    // staying off if the game has it switched off).
    static void KeepAwakeUnlessPlain(const GameObject* object, dBodyID body);

    // The group the next contact joint of this step goes into. Emptying a
    // group of more than 1024 joints takes a list from the heap, so a step's
    // contacts fill groups of at most kContactsPerGroup one after another
    // (the last takes whatever is left once all are full).
    dJointGroupID NextContactGroup();
    // Fills the first contact groups once, so that their blocks are taken
    // at the start and not in a busy frame.
    void ReserveContactRoom();

    // A shape's body that the step may put to rest once it has lain still
    // for a while; a resting body and its still neighbours cost the step and
    // the collision nothing until something touches, joins or pushes it.
    static void LetBodyRest(dBodyID body);
    // Whether the contact rules may pass over a pair whose both sides lie
    // still (resting bodies or fixed shapes) and leave no record a rule reads.
    static bool PairAtRest(const GameObject* a, dBodyID b1, const GameObject* b, dBodyID b2);
    // Wakes the resting bodies whose boxes reach the geometry's, as it goes
    // away: what lay on it or against it must fall or slide again.
    void WakeRestingAround(dGeomID geom);
    // Wakes every resting body (the gravity changed under them).
    void WakeAllResting();

    // Solver iterations for a step of dt seconds.
    static int32_t IterationsFor(float dt);
    // World constraint force mixing for the tuning exponent.
    static float WorldCFM(float exponent);

    dWorldID mWorld = nullptr;
    dSpaceID mSpace = nullptr;
    static constexpr int32_t kContactGroups = 16;
    static constexpr int32_t kContactsPerGroup = 1000;
    static constexpr int32_t kReservedContactGroups = 2;
    dJointGroupID mContactGroups[kContactGroups] = {};
    int32_t mContactGroupInUse = 0;
    int32_t mContactsInGroup = 0;
    // Counts the collision passes (the shapes keep their hulls placed for one).
    uint32_t mCollidePass = 0;
    dJointID mPlane2D = nullptr;

    struct BodyStart
    {
        dBodyID body;
        GameObject* object;
        float x;
        float y;
    };
    struct FixedShape
    {
        GO_Mesh* mesh;
        float minX;
        float maxX;
        float minY;
        float maxY;
    };
    // Kept between steps so that a step allocates nothing once they have grown.
    std::vector<BodyStart> mBodyStarts;
    std::vector<FixedShape> mFixedShapes;
};

// The running game's ODE world, or null while no game state holds a physics
// world.
dWorldID PhysicsWorld();
