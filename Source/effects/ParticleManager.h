#pragma once

#include "core/math/Vector4.h"

#include <cstdint>
#include <vector>

class GO_Character;
class ParticleEmitter;
class ParticleTank;
namespace tinyxml2
{
class XMLElement;
}

// An index into the 200 behaviour records: 0..99 pool particles
// (AddParticle), 100..199 emitters (AddEmitter).
using ParticleBehaviorId = int32_t;

// The looks and motion of one particle kind: 45 floats, in the attribute
// order of "FX/particle_behaviors.xml". The defaults are what a record holds
// before the file is read.
struct ParticleBehavior
{
    Vector4 mOffsetRandom = {};   // x in [x, z], y in [y, w]
    Vector4 mVelocityRandom = {}; // added velocity x, y; +- spread z, w
    Vector4 mStartColor = {1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 mColorChange = {0.0f, 0.0f, 0.0f, 0.001f};
    float mStartColorRandom = 0.0f;
    float mColorChangeRandom = 0.0f;
    float mStartSize = 1.0f;
    float mStartSizeRandom = 0.0f;
    float mScale = 0.0f; // growth rate of the size
    float mScaleRandom = 0.0f;
    float mAccelleration = 0.0f;
    float mAccellerationRandom = 0.0f;
    float mGravity = 0.0f;
    float mGravityRandom = 0.0f;
    float mStartRotation = 0.0f;
    float mStartRotationRandom = 0.0f;
    float mRotationSpeed = 0.0f;
    float mRotationSpeedRandom = 0.0f;
    float mRotationSlow = 0.0f;
    float mRotationSlowRandom = 0.0f;
    float mTextureCount = 1.0f;
    float mTextureSpeedorFrame = 0.0f; // animation speed when the count is above 1, else the fixed frame
    float mTextureWidth = 16.0f;       // frame cell width, 1/1024 of the particle texture
    float mTextureY = 0.0f;            // row of the cells, 1/1024 of the particle texture
    float mMorphTexture = 0.0f;
    float mOutlineEffect = 0.0f; // pool particles: pool 0, 1, other values 2; emitters: 1 adds the outline tank
    float mRefract = 0.0f;       // emitters: type of their tank
    float mNormalMap = 0.0f;     // emitters: frame stride
    float mRandomFrame = 0.0f;
    float mCollideable = 0.0f;
    float mForce = 0.0f;
    float mDirectional = 0.0f;
    float mDamage = 0.0f;

    static constexpr int32_t kFieldCount = 45;
    // The fields in file order, so that the file, the copy and the tests
    // walk one table.
    float* Fields() { return &mOffsetRandom.x; }
    const float* Fields() const { return &mOffsetRandom.x; }
};
static_assert(sizeof(ParticleBehavior) == ParticleBehavior::kFieldCount * sizeof(float));

// One GPU-animated point particle, uploaded whole as six 4-float vertex
// attributes; the vertex shader works out its motion from these start values
// and its age.
struct PoolParticle
{
    float mX = -1000.0f;
    float mY = -1000.0f;
    float mVelocityX = 0.0f;
    float mVelocityY = 0.0f;
    float mSize = 0.0f;
    float mGrowth = 0.0f;
    float mAccel = 0.0f;
    float mBirth = -1.0f; // particle time at spawn; not above 0 marks a free record
    float mGravity = 0.0f;
    float mRotation = 0.0f;
    float mRotationSpeed = 0.0f;
    float mRotationDamping = 0.0f; // stored negated
    float mFrameData = 0.0f;       // |frame count| + 0.01 x start frame
    float mCell = 32.0f;           // cell width + row / 1024
    float mZero = 0.0f;
    float mLifetime = 0.0f; // tenths of a second; 9999 lives until the slot is reused
    Vector4 mColor = {};
    Vector4 mColorChange = {}; // stored negated

    // Frees the record: no birth, and no size, so that it draws nothing.
    void Free()
    {
        mBirth = -1.0f;
        mSize = 0.0f;
        mGrowth = 0.0f;
    }
};
static_assert(sizeof(PoolParticle) == 96);

// Owns every particle of the game: the behaviour records, the emitter slots,
// the three point pools and the sprite tanks. Made once at boot and never
// deleted; one thread uses it.
class ParticleManager
{
public:
    static constexpr int32_t kBehaviorCount = 200;
    static constexpr int32_t kMaxEmitters = 3000;
    static constexpr int32_t kPoolCount = 3;
    static constexpr int32_t kPoolSize = 20000;
    static constexpr int32_t kPoolSpawnCap = 2000; // slot probes per pool and frame
    static constexpr int32_t kEmitterProbes = 1000;
    static constexpr int32_t kTransitBehavior = 161; // the transit cloud's particles

    // The records with their defaults, every slot free, then the behaviours
    // file (which throws "Failed to load particle_materials: ..." naming the
    // file when it cannot be read, and logs and keeps the defaults when it
    // cannot be parsed) and, where a GL context runs, the pool buffers.
    ParticleManager();
    ~ParticleManager();
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    void LoadBehaviors();
    // Writes all 200 records through a temporary file and a rename; false
    // (logged) when the file could not be written.
    bool SaveBehaviors();
    void ReadBehavior(const tinyxml2::XMLElement* element, ParticleBehavior& behavior);
    void WriteBehavior(tinyxml2::XMLElement* element, const ParticleBehavior& behavior);
    void CopyBehavior(int32_t from, int32_t to);

    // Frees every pool record and every emitter slot; the slots' points are
    // detached (marked for removal) but not released here.
    void Clear();
    // The slot searches, the ring times and clocks, the spawn counts, the
    // particles' clock and the sweep's place back to what a new manager
    // has: which pool spawns are thinned out, and so which random draws a
    // frame makes, follows from them, so a level started again plays as it
    // did the first time.
    void ResetSpawnState();

    // A pool particle of the behaviour, or null when it is off view or
    // refused. Only x and y of position and velocity are read.
    PoolParticle* AddParticle(ParticleBehaviorId id, Vector4 position, Vector4 velocity, float alpha, float size,
                              float rotation, Vector4 color, float fade, int32_t keep);
    PoolParticle* TakePoolSlot(int32_t pool);
    // Starts an emitter of the behaviour; always returns a slot.
    ParticleEmitter* AddEmitter(ParticleBehaviorId id, Vector4 position, Vector4 velocity, float alpha, float size,
                                float rotation, Vector4 color);
    ParticleEmitter* TakeEmitterSlot();
    // The first slot not in use among count slots from start on, going
    // round the ring; -1 when all of them are in use.
    int32_t FirstFreeEmitterSlot(int32_t start, int32_t count) const;

    void Update(float dt);
    // A character that goes leaves its emitters ownerless (a transit
    // particle then ends on its next update).
    void ForgetOwner(const GO_Character* owner);
    // Frees, in one chunk of one pool per frame, the records past their
    // lifetime.
    void SweepPools();
    // The pool's records still within their lifetime: what it draws.
    int32_t LiveParticles(int32_t pool) const;
    // The point pool and the tank group of the layer (0, 1 or 2).
    void DrawPools(int32_t pool);
    // The records of the pool that its vertex program could light, first
    // and count (count 0 when none could): the program puts a free record, one
    // not yet born on the particles' clock, one past its lifetime and one
    // shrunk away outside the view with no size. The test here keeps a margin
    // on every bound, so that it never leaves out a record the program draws.
    void PoolDrawRange(int32_t pool, int32_t* first, int32_t* count) const;
    // Draws every record of the pools, as a pool draw did before the draws
    // kept to their range: the pictures are the same either way.
    bool mDrawWholePools = false;
    // What the last DrawPools of each pool sent to its program.
    int32_t mDrawnPoolFirst[kPoolCount] = {};
    int32_t mDrawnPoolCount[kPoolCount] = {};
    void DrawTanks(int32_t group);
    // Creates a sprite tank of the type (0..6) drawing the named texture.
    ParticleTank* AddTank(int32_t type, const char* textureName);

    std::vector<ParticleTank*> mTanks;
    ParticleBehavior* mBehaviors = nullptr; // kBehaviorCount records
    ParticleEmitter* mEmitters = nullptr;   // kMaxEmitters slots
    PoolParticle* mPools[kPoolCount] = {};  // kPoolSize records each
    uint32_t mPoolBuffers[kPoolCount] = {}; // GL stream-draw buffers, 0 without a context
    int32_t mNextEmitter = 0;
    // One bit per emitter slot, set while the slot's mActive is above 0;
    // the slots' flags keep it in step (EmitterSlotFlag).
    static constexpr int32_t kBusyWords = (kMaxEmitters + 63) / 64;
    uint64_t mBusySlots[kBusyWords] = {};
    int32_t mNextPoolSlot[kPoolCount] = {};
    float mRingTime[kPoolCount] = {20.0f, 20.0f, 20.0f};
    float mRingClock[kPoolCount] = {};
    float mParticleTime = 0.0f; // the pool particles' clock; wraps to 0 past 10000
    int32_t mSweepChunks = 10;
    int32_t mSweepChunkSize = kPoolSize / 10;
    int32_t mSweepChunk = 0;
    int32_t mSweepPool = 0;
    int32_t mSpawnCount[kPoolCount] = {};
    int32_t mTankCount = 0;
    // Pool particles asked for by behaviour since the manager was made,
    // refused ones included: what gameplay asked of the pools.
    int32_t mParticleRequests[kBehaviorCount] = {};

private:
    // Detaches an emitter slot from its point before the slot is reused or
    // cleared, so the point's later removal cannot end the slot's next
    // emitter.
    void RetireEmitterSlot(ParticleEmitter& emitter);
    // The arc clean-up of a retired slot holding a live segment of an arc.
    void ForgetArcSegment(ParticleEmitter& segment);
    // The quads of an emitter whose update asked for them.
    void AddEmitterQuads(ParticleEmitter& emitter);
    void FillEmitter(ParticleEmitter& emitter, ParticleBehaviorId id, Vector4 position, Vector4 velocity,
                     float alpha, float size, float rotation, Vector4 color);
    void AttachEmitterPoint(ParticleEmitter& emitter);
    void FillPoolParticle(PoolParticle& particle, const ParticleBehavior& behavior, Vector4 position,
                          Vector4 velocity, float alpha, float size, float rotation, Vector4 color, float fade);
    void CreatePoolBuffers();
    void ReleasePoolBuffers();
    void ReleaseRecords();
    void WriteViewRectangle();
};

extern ParticleManager* gParticleManager;
// An emitter's culling against the running level: outside the level's
// bounds (with their margins), and outside the view rectangle with its
// margin of 6 that ParticleManager::Update keeps.
bool OutsideParticleLevel(Vector4 position);
bool OutsideParticleView(Vector4 position);

// The drawing group of a tank type: 0 for types 0, 2 and 3, 1 for type 1,
// 2 for types 4, 5 and 6; -1 for none.
constexpr int32_t TankGroup(int32_t type)
{
    return type == 0 || type == 2 || type == 3 ? 0 : type == 1 ? 1 : type >= 4 && type <= 6 ? 2 : -1;
}
// The pool particles' density; below 1.0 slow frames thin them out. Nothing
// changes it.
extern float gParticleDensity;
// Draws the pools; set.
extern int32_t gDrawParticlePools;
// The behaviours file under the assets root.
extern const char* const kParticleBehaviorsFile;
// The attribute names of the behaviours file, in field order.
extern const char* const kParticleBehaviorNames[ParticleBehavior::kFieldCount];
