// What the tournament power-up does while its time runs, by the hero that
// took it: the coconut holds still and shoves everything with its stick,
// the kiwi makes it rain, the cherry sets the ground glowing and the carrot
// makes it spark.

#include "players/Tournament.h"

#include "characters/GO_Character.h"
#include "core/input/InputManager.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "world/Level.h"

namespace
{
constexpr int32_t kCoconut = 0;
constexpr int32_t kKiwi = 1;
constexpr int32_t kCherry = 2;
constexpr int32_t kCarrot = 3;
constexpr Vector4 kWhite = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);

// The left stick of the controller the character's player steers with; a
// slot without a pad (a third or fourth player) holds it centred.
Vector4 PlayerStick(const GO_Character& character)
{
    const Controller* controller =
        gInputManager != nullptr ? gInputManager->GetController(character.mPlayerIndex) : nullptr;
    if (controller == nullptr || controller->mState == nullptr)
    {
        return Vector4{};
    }
    return VectorSet(controller->mState->mLeftX, controller->mState->mLeftY, 0.0f, 0.0f);
}

void TiltFirstCamera(float x)
{
    Camera* camera = gPlayers[0]->mCamera;
    if (camera != nullptr)
    {
        camera->mUp = VectorSet(x, 1.0f, 0.0f, 0.0f);
    }
}

// The coconut stays where it was and throws every other character and
// every drawn shape along its stick, the view tilting with it.
void Shove(GO_Character* coconut)
{
    const Vector4 s = PlayerStick(*coconut);
    TiltFirstCamera(-0.1f * s.x);
    coconut->PlaceAt(coconut->mPreviousPosition, 0.0f);
    coconut->SetVelocity2D(0.0f, 0.0f);
    for (GO_Character* other : gCharacters)
    {
        if (other == nullptr || other == coconut || other->mHealth <= 0.0f)
        {
            continue;
        }
        other->mOnGround = 0;
        other->mClingState = 0;
        other->SetVelocity2D(15.0f * s.x, 15.0f * s.y);
    }
    if (gLevel == nullptr)
    {
        return;
    }
    for (GameObject* object : gLevel->mObjects)
    {
        if (object->mMeshType == kMeshStatic)
        {
            object->AddForce(70.0f * object->mMass * s.x, 70.0f * object->mMass * s.y, 0);
        }
    }
}

// Water falls along the whole top of the level.
void Rain()
{
    if (gLevel == nullptr || gWaterGrib == nullptr)
    {
        return;
    }
    const int32_t width = static_cast<int32_t>(gLevel->mLevX);
    for (int32_t i = 0; i < 2 * width; ++i)
    {
        gWaterGrib->AddFluid(0, VectorSet(-0.15f, -0.8f, 0.0f, 0.0f),
                             VectorSet(0.5f * static_cast<float>(i), gLevel->mLevY - 1.0f, 0.0f, 0.0f), 1, 0.03f);
    }
}

// A point just off the outline, drifting outwards and a little along it.
void GlowStart(const LinePoint& point, Vector4* q, Vector4* v)
{
    const Vector4 p = point.mWorldPos;
    const Vector4 n = point.mWorldNormal;
    *q = p + n * 0.1f;
    q->x += RandomRange(0.0f, 0.6f) * n.y;
    q->y -= RandomRange(0.0f, 0.6f) * n.x;
    *v = n * RandomRange(0.1f, 0.4f);
    v->x += RandomRange(0.0f, 0.2f) * n.y;
    v->y -= RandomRange(0.0f, 0.2f) * n.x;
}

void GlowPoint(const LinePoint& point, const Vector4& m, float d)
{
    Vector4 q;
    Vector4 v;
    GlowStart(point, &q, &v);
    if (Random01() > 0.95f)
    {
        ParticleEmitter* glow = gParticleManager->AddEmitter(105, q, v, 1.0f, 1.0f, 0.0f, kWhite);
        if (glow != nullptr)
        {
            const float k = 2.0f + RandomRange(-0.4f, 0.4f);
            glow->mColor = VectorSet(m.x * k * d, m.y * k * d, m.z * k * d, m.w * k);
            glow->mDamage = 0.0f;
            glow->mSize *= 1.5f;
        }
        ParticleEmitter* haze = gParticleManager->AddEmitter(131, q, v * 0.2f, 1.0f, 1.0f, 0.0f, kWhite);
        if (haze != nullptr)
        {
            const float k = 2.5f + RandomRange(-0.4f, 0.4f);
            haze->mColor.x *= m.x * k * d;
            haze->mColor.y *= m.y * k * d;
            haze->mColor.z *= m.z * k * d;
            haze->mColor.w *= m.w * k;
        }
    }
    GlowStart(point, &q, &v);
    if (Random01() > 0.6f)
    {
        PoolParticle* spark = gParticleManager->AddParticle(23, q, v, 1.0f, 1.0f, 0.0f, kWhite, 1.0f, 0);
        if (spark != nullptr)
        {
            const float k = 2.5f + RandomRange(-0.4f, 0.4f);
            spark->mColor = VectorSet(m.x * k * d, m.y * k * d, m.z * k * d, m.w * 1.5f);
            spark->mSize *= 1.5f;
        }
    }
}

// Every outline point of every drawn shape glows in its material's colour.
void GlowingGround()
{
    TiltFirstCamera(RandomRange(-0.01f, 0.01f));
    if (gLevel == nullptr || gParticleManager == nullptr)
    {
        return;
    }
    const float d = gLevel->mParticleBrightness;
    for (GameObject* object : gLevel->mObjects)
    {
        GO_Mesh* mesh = object->mMeshType == kMeshStatic ? AsMesh(object) : nullptr;
        if (mesh == nullptr || mesh->mlinepoints.empty())
        {
            continue;
        }
        const int32_t material = mesh->mMaterialType;
        const Vector4 m = material >= 0 && material < kMaterialTypeCount ? gMaterialColors[material] : kWhite;
        for (const LinePoint* point : mesh->mlinepoints)
        {
            GlowPoint(*point, m, d);
        }
    }
}

// Every outline point of every drawn shape sparks now and then.
void Sparks()
{
    if (gLevel == nullptr)
    {
        return;
    }
    for (GameObject* object : gLevel->mObjects)
    {
        GO_Mesh* mesh = object->mMeshType == kMeshStatic ? AsMesh(object) : nullptr;
        if (mesh == nullptr)
        {
            continue;
        }
        for (LinePoint* point : mesh->mlinepoints)
        {
            if (Random01() > 0.5f)
            {
                mesh->EmitPointEffect(0.016f, point, nullptr, nullptr);
            }
        }
    }
}
} // namespace

void Tournament::UpdatePowerUpEffects(GO_Character* character)
{
    if (gPlayers[0] == nullptr || character == nullptr || character->mTournamentPowerTimer <= 0.0f)
    {
        return;
    }
    switch (character->mType)
    {
    case kCoconut:
        Shove(character);
        break;
    case kKiwi:
        Rain();
        break;
    case kCherry:
        GlowingGround();
        break;
    case kCarrot:
        Sparks();
        break;
    default:
        break;
    }
}
