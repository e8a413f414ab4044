#include "meshes/GO_Mesh.h"

#include "render/RenderMesh.h"
#include "world/Level.h"

GO_Mesh* gParticleMesh = nullptr;

GO_Mesh::GO_Mesh()
{
    mObjectKind = kObjectKindMesh;
    if (gLevel != nullptr)
    {
        mFrontTextureSlot = gLevel->TakeFrontTextureSlot();
    }
}

GO_Mesh::~GO_Mesh()
{
    delete mMesh;
    mMesh = nullptr;
}

void GO_Mesh::ClearPortalReferences()
{
    // Portals keep no references to other meshes yet.
}

int32_t GO_Mesh::TakeDamage(float amount)
{
    if (mHealth <= 0.0f)
    {
        return 0;
    }
    mHealth -= amount;
    mDamageFlash = 1.0f;
    if (mHealth <= 0.0f)
    {
        ReleaseReferences(1);
        return 0;
    }
    return 1;
}
