// The enemies' shots until their flight handlers exist: each frame a shot
// fired by a character tests the path it flew with the shared path test,
// which deals its behaviour's damage to what it crosses; the shot flies on.

#include "effects/ParticleEmitter.h"

#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "meshes/LinePoint.h"

namespace
{
bool IsEnemyShot(int32_t id)
{
    return id == 100 || id == 102 || id == 103 || id == 104 || id == 109 || id == 110;
}
} // namespace

void ParticleEmitter::TestShotPath()
{
    if (mPoint == nullptr || mOwner == nullptr || !IsEnemyShot(mId))
    {
        return;
    }
    const Vector4 direction = Vector3Normalize(mPoint->mVel);
    const float length = Vector3LengthScalar(mPosition - mPrevPosition) + 0.2f;
    CollideParticleSegment(this, mPrevPosition, direction, length, kFindAnyCharacter, mOwner, 0, nullptr);
}
