// The per-frame upkeep of a drawn mesh, run from the level's object loop
// before the physics step.

#include "meshes/GO_Mesh.h"

#include "core/tables/MaterialTypes.h"

void GO_Mesh::Update(float dt)
{
    // The contact rules read the grip of the material every step, so a
    // material changed in the editor takes hold at once.
    if (mMaterialType >= 0 && mMaterialType < kMaterialTypeCount)
    {
        mContactFriction = gMaterialTypes[mMaterialType].friction;
        if (mMaterialType == kMaterialIce)
        {
            mIsIce = 1;
        }
    }

    GameObject::Update(dt);
}
