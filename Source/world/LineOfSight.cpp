// The one plane test that needs the level's ray cast: it lives with the
// level, not with the plain geometry.

#include "world/LineOfSight.h"

#include "core/math/MathUtil.h"
#include "world/Level.h"

int32_t HasLineOfSight(Vector4 from, Vector4 to)
{
    if (gLevel == nullptr)
    {
        return 1;
    }
    RayHit hit;
    const bool blocked = gLevel->RayCast(from, Vector3Normalize(to - from), Vector3LengthScalar(from - to), &hit, 1,
                                         nullptr, nullptr, 0, 0, 1, 1);
    return blocked ? 0 : 1;
}
