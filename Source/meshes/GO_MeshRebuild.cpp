// An eroded shape is rebuilt as a new mesh from its changed outline: new
// UID, same material, look and motion; the old one is left to the level's
// purge. Debris marks where material went.

#include "meshes/GO_Mesh.h"

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "meshes/Outline.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/MaterialTypes.h"
#include "world/EditorState.h"
#include "meshes/ShapeWorkbench.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "render/RenderMesh.h"
#include "render/Texture.h"
#include "world/Level.h"
#include "world/LineObjects.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kAttachedDisc = 5;
constexpr int32_t kMaxOutlineRepairs = 21;
constexpr int32_t kBurningAmbience = 0;
constexpr int32_t kAcidAmbience = 1;

// The offsets, place and turn of the old shape that its replacement keeps.
struct KeptPlacement
{
    Vector4 mCreation;
    Vector4 mCreation2;
    Vector4 mTopLeft;
    Vector4 mTopLeft2;
    Vector4 mTexture;
    Vector4 mTexture2;
    Vector4 mPosition;
    float mPitch;
};

KeptPlacement KeepPlacement(const GO_Mesh& mesh)
{
    return {mesh.mCreationOffset, mesh.mCreationOffset2, mesh.mTopLeftOffset, mesh.mTopLeftOffset2,
            mesh.mTextureOffset,  mesh.mTextureOffset2,  mesh.mPosition,      mesh.mAngles.z};
}

// Raises the burning or acid ambience by how near the nearer of the first
// two heroes is to the spot.
void RaiseAmbience(int32_t entry, const Vector4& spot)
{
    if (gSoundManager == nullptr)
    {
        return;
    }
    float d = 1.0e9f;
    for (int32_t slot = 0; slot < 2; ++slot)
    {
        const Player* player = gPlayers[slot];
        if (player != nullptr && player->mCharacter != nullptr)
        {
            const Vector4 v = player->mCharacter->mPosition - spot;
            d = std::min(d, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
        }
    }
    if (d > 1.0e8f)
    {
        return;
    }
    const float near = (100.0f - d) * 0.01f;
    float& intensity = gSoundManager->mIntensity[entry];
    intensity = Clamp(std::max(intensity, near * near), 0.0f, 1.0f);
}

// A shape of the old one's kind from an outline in world positions, placed
// and turned as the old one was. With collision it also gets the old
// shape's weight class and body; null when no owner id or no render mesh
// is left.
GO_Mesh* BuildLikeOld(const GO_Mesh& old, const KeptPlacement& kept, std::vector<LinePoint*>& points,
                      bool collision)
{
    auto* mesh = new GO_Mesh();
    Vector4 origin = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    // The outline comes back into the old shape's unturned frame, about its
    // position, so the new shape takes the old turn.
    const int32_t count = static_cast<int32_t>(points.size());
    const int32_t uid = AddLineObject(count, points, &origin, -kept.mPitch, kept.mPosition, mesh, 0);
    if (uid < 0)
    {
        delete mesh;
        return nullptr;
    }
    mesh->mUID = uid;
    mesh->mMaterialType = old.mMaterialType;
    mesh->mPicObject = old.mPicObject;
    mesh->mDepth = old.mDepth;
    mesh->CopyAppearance(&old);
    mesh->mDepth = old.mDepth;
    mesh->mMeshType = kMeshStatic;
    mesh->mPosition = origin;
    if (!mesh->BuildFromLinePoints(kMeshStatic, count, points, true, true, nullptr, false))
    {
        GO_Mesh::DiscardUnplaced(mesh);
        return nullptr;
    }
    mesh->mCreationOffset = kept.mCreation;
    mesh->mCreationOffset2 = kept.mCreation2;
    mesh->mTopLeftOffset = kept.mTopLeft;
    mesh->mTopLeftOffset2 = kept.mTopLeft2;
    mesh->mTextureOffset = kept.mTexture;
    mesh->mTextureOffset2 = kept.mTexture2;
    // The centre's offset from the old position, turned with the shape.
    const float c = std::cos(kept.mPitch);
    const float s = std::sin(kept.mPitch);
    const Vector4 d = origin - kept.mPosition;
    const Vector4 place = kept.mPosition + VectorSet(d.x * c - d.y * s, d.x * s + d.y * c, 0.0f, 0.0f);
    if (collision)
    {
        mesh->mMass = old.mPhysicsKind == 0 ? old.mMass : (old.mPhysicsKind == GO_Mesh::kPhysicsNone ? -1.0f : 0.0f);
        mesh->CreatePhysics(GO_Mesh::kPhysicsStatic);
    }
    mesh->SetPosition(place.x, place.y, place.z, place.w);
    if (gEditorState != nullptr)
    {
        gEditorState->RotateObject(mesh, Vector4{}, 0, kept.mPitch);
    }
    else
    {
        mesh->SetRotationEuler(0.0f, 0.0f, kept.mPitch, 0.0f);
    }
    mesh->mStartPosition = mesh->mPosition;
    return mesh;
}

// The replacement's outline: the changed outline simplified, with the
// points the page's check finds faulty dropped until it passes.
bool RepairedCopy(const std::vector<LinePoint*>& outline, std::vector<LinePoint*>& points)
{
    if (CopyLinePoints(outline, points) < static_cast<int32_t>(outline.size()))
    {
        FreeLinePoints(points);
        return false;
    }
    for (LinePoint* p : points)
    {
        p->mOwner = nullptr;
    }
    SimplifyOutline(points, 0, 0.3f, -0.4f);
    ShapeWorkbench* page = gEditorState != nullptr ? gEditorState->mStaticPage : nullptr;
    for (int32_t i = 0; page != nullptr && i < kMaxOutlineRepairs && points.size() >= 3; ++i)
    {
        if (page->CheckOutline(points))
        {
            break;
        }
        SimplifyOutline(points, 10, 0.3f, -0.4f);
    }
    for (LinePoint* p : points)
    {
        p->mCutMark = 0;
    }
    return points.size() >= 3;
}

// Motion and carrier pass from the old shape to the new one.
void HandOver(GO_Mesh* old, GO_Mesh* fresh)
{
    if (old->mBody != nullptr && fresh->mBody != nullptr)
    {
        const dReal* v = dBodyGetLinearVel(old->mBody);
        const dReal* w = dBodyGetAngularVel(old->mBody);
        const dReal* f = dBodyGetForce(old->mBody);
        fresh->SetVelocity2D(static_cast<float>(v[0]), static_cast<float>(v[1]));
        dBodySetAngularVel(fresh->mBody, 0, 0, w[2]);
        dBodySetForce(fresh->mBody, f[0], f[1], 0);
        fresh->mAngularVelocity = VectorSet(0.0f, 0.0f, static_cast<float>(w[2]), 0.0f);
    }
    GO_Character* carrier = old->mCarrier;
    if (carrier != nullptr)
    {
        fresh->mCarrier = carrier;
        old->mCarrier = nullptr;
        carrier->mCarried = fresh;
        carrier->mGrabSegment[0] = nullptr;
        carrier->mGrabSegment[1] = nullptr;
    }
}
} // namespace

GO_Mesh* GO_Mesh::RebuildFromOutline(GO_Mesh* mesh, std::vector<LinePoint*>& outline, std::vector<LinePoint*>& bite,
                                     int32_t mode)
{
    if (mesh == nullptr || mesh->mMeshType == kAttachedDisc)
    {
        return nullptr;
    }
    const KeptPlacement kept = KeepPlacement(*mesh);

    std::vector<LinePoint*> piece;
    if (CopyLinePoints(bite, piece) < static_cast<int32_t>(bite.size()))
    {
        ::FreeLinePoints(piece);
        return nullptr;
    }
    SimplifyOutline(piece, 0, mode == 1 ? 0.3f : 0.1f, mode == 1 ? -0.4f : 0.5f);
    if (piece.size() < 3)
    {
        ::FreeLinePoints(piece);
        return nullptr;
    }
    RaiseAmbience(mesh->mHeatState == 2 ? kBurningAmbience : kAcidAmbience, AveragePoints2D(piece));

    std::vector<LinePoint*> points;
    GO_Mesh* fresh = RepairedCopy(outline, points) ? BuildLikeOld(*mesh, kept, points, true) : nullptr;
    ::FreeLinePoints(points);
    if (fresh == nullptr)
    {
        ::FreeLinePoints(piece);
        return nullptr;
    }

    GO_Mesh* temporary = BuildLikeOld(*mesh, kept, piece, false);
    ::FreeLinePoints(piece);
    ShapeWorkbench* page = gEditorState != nullptr ? gEditorState->mStaticPage : nullptr;
    if (temporary != nullptr)
    {
        if (page != nullptr)
        {
            page->CopyFrontTexture(temporary, fresh, mesh, mode, 3);
        }
        if (mode == 1)
        {
            temporary->EmitOutlineParticles(0.4f, 1.0f, 0.15f, false);
        }
        GO_Mesh::DiscardUnplaced(temporary);
    }

    fresh->UpdatePictureQuad(0, 0.039f);
    fresh->mRebuildState = 3;
    if (fresh->mMeshType != kMeshPart)
    {
        if (page != nullptr)
        {
            page->mBuilding = 0;
        }
        fresh->BuildEdgeStrips(kMeshMainVertices);
        fresh->BuildTopStrip(kMeshMainVertices, kMeshSecondVertices, 1);
        if (page != nullptr)
        {
            page->mBuilding = 1;
        }
    }
    fresh->mDrawnShape = true;
    fresh->mTextureDirty = true;
    // The outline keeps burning on the new shape: its points carry their
    // heat and fire over, so the heat model must keep running for it.
    fresh->mHeatState = mesh->mHeatState;
    HandOver(mesh, fresh);
    mesh->ReleaseReferences(mode == 1 ? 1 : 2);
    fresh->mFreshFrames = 5;
    return fresh;
}

void GO_Mesh::EmitOutlineParticles(float amount, float sizeScale, float speed, bool outward)
{
    const int32_t count = static_cast<int32_t>(mlinepoints.size());
    const int32_t n = static_cast<int32_t>(2.0f * static_cast<float>(count) * amount);
    if (count == 0 || gParticleManager == nullptr)
    {
        return;
    }
    const Vector4 base = gMaterialColors[CheckedMaterialId(mMaterialType)];
    const float brightness = gLevel != nullptr ? gLevel->mParticleBrightness : 1.0f;
    const auto tint = [&](float factor) {
        return VectorSet(base.x * factor * brightness, base.y * factor * brightness, base.z * factor * brightness,
                         base.w * 1.5f);
    };
    for (int32_t i = 0; i < n; ++i)
    {
        const LinePoint* p = mlinepoints[RandomInt(0, count - 1)];
        const float reach = outward ? 1.5f : RandomRange(0.1f, 0.9f);
        const Vector4 position = mPosition + VectorSet(p->mPos.x * reach, p->mPos.y * reach, 0.0f, 0.0f);
        const Vector4 velocity = VectorSet(RandomRange(-1.0f, 1.0f) * speed, RandomRange(-1.0f, 1.0f) * speed,
                                           RandomRange(-1.0f, 1.0f) * speed, 0.0f);
        if (Random01() < 0.2f)
        {
            const Vector4 colour = tint(2.0f + RandomRange(-0.4f, 0.4f));
            ParticleEmitter* debris = gParticleManager->AddEmitter(105, position, velocity, colour.w, 1.0f, 0.0f,
                                                                   VectorSet(colour.x, colour.y, colour.z, base.w));
            debris->mSize *= sizeScale;
        }
        const Vector4 colour = tint(2.5f + RandomRange(-0.4f, 0.4f));
        const Vector4 flat = VectorSet(velocity.x, velocity.y, 0.0f, 0.0f);
        gParticleManager->AddParticle(23, position, flat, colour.w, sizeScale, 0.0f, colour, 1.0f, 0);
        ParticleEmitter* dust = gParticleManager->AddEmitter(131, position, flat * 0.3f, colour.w, 1.0f, 0.0f, colour);
        dust->mSize *= sizeScale;
        gParticleManager->AddParticle(24, position, flat * 0.2f, colour.w, sizeScale, 0.0f, colour, 1.0f, 0);
    }
}
