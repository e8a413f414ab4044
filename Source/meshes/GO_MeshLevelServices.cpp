// The services of drawn meshes that the level's per-frame update calls.
// Devices, liquid forces, damage splits and edge carrying are the meshes'
// own work; until it lands these keep the level's walk going.

#include "meshes/GO_Mesh.h"

#include "core/geometry/Outline.h"

void GO_Mesh::ApplyImpactDamage(float)
{
}

void GO_Mesh::UpdateDevice(float)
{
}

void GO_Mesh::UpdateAttachedLight(float)
{
}

void GO_Mesh::UpdateStateEmitter(Vector4, int32_t, int32_t, float)
{
}

void GO_Mesh::ApplyLiquidForces(float)
{
}

void GO_Mesh::UpdateLiquidContact(float)
{
}

int32_t GO_Mesh::UpdateDamage(float, GO_Mesh** piece)
{
    if (piece != nullptr)
    {
        *piece = nullptr;
    }
    return 0;
}

bool GO_Mesh::IsEmbeddedIn(GameObject* other)
{
    const GO_Mesh* shape = dynamic_cast<const GO_Mesh*>(other);
    if (shape == nullptr || shape->mlinepoints.size() < 3 || shape->mPistonNumber != mPistonNumber)
    {
        return false;
    }
    // Strictly inside: a part on a shape's edge is not in it. A hinge on the
    // rim of a fixed shape then holds its other shape to the world at that
    // point, which holds it just the same; counting the rim would leave the
    // joint on the bodiless shape alone, holding nothing.
    return SignedDistanceToOutline(shape->mlinepoints, mPosition) < 0.0f;
}

void GO_Mesh::AttachCharacterToEdge(GO_Character*)
{
}
