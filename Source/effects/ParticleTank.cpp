/*
 * Fills one particle tank in memory during a frame and owns the two GL buffers it is drawn
 * through. Init makes the buffers and fetches the texture; after that the Add methods append
 * records to the tank's arrays at index mCount. Sprites and quads share that one counter, so a
 * tank must take only one sort between two calls of Reset. A full tank drops further additions
 * silently.
 */
#include "effects/ParticleTank.h"

#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/LinePoint.h"
#include "render/ResourceManager.h"

#include <GL/glew.h>
#include <SDL.h>

ParticleTank::~ParticleTank()
{
    // GL calls need a current context, so a tank that outlives its window leaves here without
    // touching the names.
    if (SDL_GL_GetCurrentContext() == nullptr)
    {
        return;
    }
    for (uint32_t* buffer : {&mQuadBuffer, &mSpriteBuffer})
    {
        if (*buffer != 0)
        {
            GLuint name = *buffer;
            glDeleteBuffers(1, &name);
            *buffer = 0;
        }
    }
}

bool ParticleTank::Init(const std::string& textureName)
{
    // Tools and tests that only run the emitters have no window; their
    // tanks fill and empty but never reach the GL.
    if (SDL_GL_GetCurrentContext() != nullptr)
    {
        const std::pair<uint32_t*, int32_t> buffers[] = {{&mQuadBuffer, kQuadBufferBytes},
                                                         {&mSpriteBuffer, kSpriteBufferBytes}};
        for (const auto& [buffer, bytes] : buffers)
        {
            GLuint name = 0;
            glGenBuffers(1, &name);
            glBindBuffer(GL_ARRAY_BUFFER, name);
            // Passing no data only reserves storage: 4096 x 6 x 64 = 1,572,864 bytes for quads,
            // 4096 x 64 = 262,144 for sprites.
            glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
            *buffer = name;
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    if (gResourceManager != nullptr)
    {
        mTexture = gResourceManager->LoadTexture(textureName, false, 0);
    }
    return true;
}

void ParticleTank::AddSprite(ParticleEmitter* emitter)
{
    if (mCount >= kCapacity || emitter == nullptr)
    {
        return;
    }
    // This clears z and w in the emitter itself, not in a copy, though neither goes into the
    // record.
    emitter->mPosition.z = 0.0f;
    emitter->mPosition.w = 0.0f;
    float* r = mSprites[mCount].mValues;
    r[0] = emitter->mPosition.x;
    r[1] = emitter->mPosition.y;
    r[2] = emitter->mSize * 3600.0f;
    r[3] = emitter->mRotation;
    r[4] = emitter->mColor.x;
    r[5] = emitter->mColor.y;
    r[6] = emitter->mColor.z;
    r[7] = emitter->mColor.w;
    r[8] = emitter->mTexCount;
    r[9] = static_cast<float>(emitter->mFrame) * 0.01f;
    r[10] = emitter->mTexWidth;
    r[11] = emitter->mTexY;
    // The id indexes mBehaviors, so its range is checked first; an id outside the table, or no
    // manager, gives 0.
    const bool known = gParticleManager != nullptr && emitter->mId >= 0 &&
                       emitter->mId < ParticleManager::kBehaviorCount;
    r[12] = known ? gParticleManager->mBehaviors[emitter->mId].mNormalMap : 0.0f;
    ++mCount;
}

namespace
{
// The corners of a plain or stretched quad: A = C - V' + U', B = C + V' + U',
// Cc = C - k V' - U', D = C + V' - U'.
void PlainCorners(Vector4 c, Vector4 u, Vector4 v, float k, const float* stretch, Vector4* corners)
{
    // Only the offsets are stretched, not the centre, so the quad grows about c. With c (10, 20),
    // u (0, 2), v (3, 0), k 0.5 and no stretch the corners are A (7, 22), B (13, 22), Cc (8.5, 18)
    // and D (13, 18).
    if (stretch != nullptr)
    {
        v.x *= stretch[0];
        u.x *= stretch[0];
        v.y *= stretch[1];
        u.y *= stretch[1];
    }
    corners[0] = VectorSet(c.x - v.x + u.x, c.y - v.y + u.y, 0.0f, c.w - v.w + u.w);
    corners[1] = VectorSet(c.x + v.x + u.x, c.y + v.y + u.y, 0.0f, c.w + v.w + u.w);
    corners[2] = VectorSet(c.x - k * v.x - u.x, c.y - k * v.y - u.y, 0.0f, c.w - k * v.w - u.w);
    corners[3] = VectorSet(c.x + v.x - u.x, c.y + v.y - u.y, 0.0f, c.w + v.w - u.w);
    if (stretch != nullptr)
    {
        for (int32_t i = 0; i < 4; ++i)
        {
            corners[i].z = c.z;
            corners[i].w = c.w;
        }
    }
}

// A beam quad: the long side from C - U t to C + U t, opened by 0.4 V t.
void BeamCorners(Vector4 c, Vector4 u, Vector4 v, float s, float t, Vector4* corners)
{
    // For c (0, 0), u (1, 0), v (0, 1) and t 10 the ends are (10, 0) and (-10, 0), and the opening
    // puts B at (10, 4) and D at (-10, 4). Here s does not scale v but becomes z: -s on A and Cc,
    // +s on B and D.
    const Vector4 front = VectorSet(c.x + u.x * t, c.y + u.y * t, c.z + u.z * t, c.w + u.w * t);
    const Vector4 back = VectorSet(c.x - u.x * t, c.y - u.y * t, c.z - u.z * t, c.w - u.w * t);
    const Vector4 open = VectorSet(0.4f * v.x * t, 0.4f * v.y * t, 0.4f * v.z * t, 0.4f * v.w * t);
    corners[0] = front;
    corners[0].z = -s;
    corners[1] = VectorSet(front.x + open.x + 1.5f * v.x, front.y + open.y, s, front.w + open.w);
    corners[2] = back;
    corners[2].z = -s;
    corners[3] = VectorSet(back.x + open.x + 1.5f * v.x, back.y + open.y, s, back.w + open.w);
}
} // namespace

void ParticleTank::AddQuad(Vector4 c, Vector4 u, Vector4 v, float s, float t, float k, Vector4 color,
                           const LinePoint* point, const float* stretch, float c0, float c1, float c2, float c3,
                           int32_t beam, float value, float rotation)
{
    if (mCount >= kCapacity)
    {
        return;
    }
    Vector4 corners[4];
    if (beam != 0)
    {
        BeamCorners(c, u, v, s, t, corners);
    }
    else
    {
        const Vector4 scaledV = VectorSet(v.x * s, v.y * s, v.z * s, v.w * s);
        const Vector4 scaledU = VectorSet(u.x * t, u.y * t, u.z * t, u.w * t);
        PlainCorners(c, scaledU, scaledV, k, stretch, corners);
    }
    const ParticleEmitter* owner = point != nullptr ? point->mEmitter : nullptr;
    const float frame[4] = {owner != nullptr ? owner->mTexCount : 0.0f,
                            owner != nullptr ? static_cast<float>(owner->mFrame) * 0.01f : 0.0f,
                            owner != nullptr ? owner->mTexWidth : 0.0f, owner != nullptr ? owner->mTexY : 0.0f};
    // Two triangles A, B, Cc and B, D, Cc.
    static constexpr int32_t kOrder[6] = {0, 1, 2, 1, 3, 2};
    // Corners B and Cc occur in both triangles but take their u from different arguments, so the
    // texture meets along the shared edge only when c3 equals c1 and c2 equals c0, as with 0, 1,
    // 0, 1.
    const float us[6] = {c0, c1, c2, c3, c1, c0};
    static constexpr float kVs[6] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f};
    TankVertex* out = &mQuadVertices[mCount * 6];
    for (int32_t i = 0; i < 6; ++i)
    {
        const Vector4& p = corners[kOrder[i]];
        const float values[16] = {p.x,   p.y,    p.z,   p.w,      color.x,  color.y,  color.z,  color.w,
                                  us[i], kVs[i], value, rotation, frame[0], frame[1], frame[2], frame[3]};
        for (int32_t j = 0; j < 16; ++j)
        {
            out[i].mValues[j] = values[j];
        }
    }
    ++mCount;
}
