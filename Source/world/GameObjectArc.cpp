// An object firing its electric arc: the root segment it holds in mArc.

#include "world/GameObject.h"

#include "core/math/MathUtil.h"
#include "effects/ParticleArc.h"
#include "effects/ParticleEmitter.h"

void GameObject::FireArc(Vector4 point, Vector4 aim, float dt, float energy)
{
    ParticleEmitter* root = mArcActive != 0 ? mArc : nullptr;
    if (root == nullptr)
    {
        // The first frame of firing (or the root's slot was taken): a new root.
        root = StartArcRoot(this, point, aim, 2.0f, energy, 0);
        if (root == nullptr)
        {
            return;
        }
        mArc = root;
        mArcActive = 1;
    }
    AimArcRoot(root, point, aim, 2.0f);
    root->UpdateArc(dt);
    const float glow = gArcGlow;
    mArcTint[0] = glow * 0.01f - 0.1f;
    mArcTint[1] = glow * 0.01f;
    mArcTint[2] = glow * 0.2f - 0.1f;
    mArcTint[3] = glow * 0.5f - 0.1f;
    mArcTint[4] = glow * 0.7f - 0.1f;
}
