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

    // A new or rebuilt mesh keeps its vertices rewritten for a few frames
    // only; afterwards the strips change only while something acts on them.
    if (mFreshFrames >= 1)
    {
        --mFreshFrames;
    }
    if (mRefreshFrames >= 1)
    {
        --mRefreshFrames;
    }
    // Only drawn shapes keep heat.
    if (mMeshType != kMeshStatic)
    {
        mHeatState = 0;
    }

    GameObject::Update(dt);
}
