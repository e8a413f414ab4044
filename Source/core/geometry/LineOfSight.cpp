// Kept apart from the other plane tests: it is the one that needs the
// level's ray cast.

#include "core/geometry/Geometry2D.h"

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
