#pragma once

#include "core/math/Vector4.h"

#include <cstdint>
#include <string>

class ParticleEmitter;
class Texture;
struct LinePoint;

// One sprite record of a point-sprite tank: position, size x 3600,
// rotation, colour, frame data (count, frame x 0.01, cell width, row) and
// the behaviour's frame stride; the last three floats are not written.
struct TankSprite
{
    float mValues[16];
};
static_assert(sizeof(TankSprite) == 64);

// One quad vertex: position, colour, u, v, a constant value, a rotation,
// then the frame data of the emitter that owns the quad's point.
struct TankVertex
{
    float mValues[16];
};
static_assert(sizeof(TankVertex) == 64);

// One of the seven sprite tanks the emitters are drawn into. During a frame
// the emitters add point sprites (types 0 and 5) or quads (the others); the
// render pass draws each tank with one call (two for type 6) and empties it.
class ParticleTank
{
public:
    static constexpr int32_t kCapacity = 4096;
    static constexpr int32_t kQuadBufferBytes = kCapacity * 6 * 64;
    static constexpr int32_t kSpriteBufferBytes = kCapacity * 64;

    ParticleTank() = default;
    ~ParticleTank();
    ParticleTank(const ParticleTank&) = delete;
    ParticleTank& operator=(const ParticleTank&) = delete;

    // Creates the two stream buffers (where a GL context runs) and loads the
    // texture by name; a texture that fails to load stays null.
    bool Init(const std::string& textureName);
    // The emitter as one point sprite; nothing once the tank is full.
    void AddSprite(ParticleEmitter* emitter);
    // Six vertices of a quad about centre c with axes u (length t) and v
    // (width s); the taper k narrows corner Cc only. stretch (dx, dy) or
    // null; beam draws the quad between two points instead. The frame data
    // come from the emitter owning the point (zeros without one).
    void AddQuad(Vector4 c, Vector4 u, Vector4 v, float s, float t, float k, Vector4 color, const LinePoint* point,
                 const float* stretch, float c0, float c1, float c2, float c3, int32_t beam, float value,
                 float rotation);
    void Draw();
    void Reset() { mCount = 0; }

    TankVertex mQuadVertices[kCapacity * 6];
    TankSprite mSprites[kCapacity];
    uint32_t mQuadBuffer = 0;   // GL stream-draw buffers, 0 without a context
    uint32_t mSpriteBuffer = 0;
    Texture* mTexture = nullptr;
    int32_t mCount = 0; // quads or sprites added this frame
    int32_t mType = 0;  // 0..6

private:
    void DrawSprites();
    void DrawQuads();
};
