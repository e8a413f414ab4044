// An object firing its electric arc: the root segment it holds in mArc.

#include "world/GameObject.h"

#include "core/math/MathUtil.h"
#include "effects/ParticleArc.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"

void GameObject::FireArc(Vector4 point, Vector4 aim, float dt, float energy)
{
    if (gParticleManager == nullptr || gParticleManager->mEmitters == nullptr)
    {
        return;
    }
    ParticleEmitter* root = mArcActive != 0 ? mArc : nullptr;
    if (root == nullptr)
    {
        // The first frame of firing (or the root's slot was taken): a new root.
        root = gParticleManager->AddEmitter(kArcBehavior, point, aim, 1.0f, 1.0f, 0.0f,
                                            VectorSet(1.0f, 1.0f, 1.0f, 1.0f));
        root->mArcKind = kArcMain;
        root->mArcWire = 0;
        root->mArcEnergy = energy;
        root->mArcParent = nullptr;
        root->mArcNext = nullptr;
        root->mArcBranch = nullptr;
        root->mSource = this;
        mArc = root;
        mArcActive = 1;
    }
    root->mArcAimDir = aim;
    root->mArcDir = aim;
    root->mArcSourcePoint = point;
    root->mArcStart = point;
    root->mArcLength = 2.0f;
    root->mArcEnd = point + aim * 2.0f;
    root->UpdateArc(dt);
    const float glow = gArcGlow;
    mArcTint[0] = glow * 0.01f - 0.1f;
    mArcTint[1] = glow * 0.01f;
    mArcTint[2] = glow * 0.2f - 0.1f;
    mArcTint[3] = glow * 0.5f - 0.1f;
    mArcTint[4] = glow * 0.7f - 0.1f;
}
