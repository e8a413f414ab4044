// Bodies stay out of the fixed shapes' solids whatever their speed: the
// walls of a fixed shape stop only what crosses them during a step's
// collision, so a small fast body can pass one wholly in a step.

#include "world/Physics.h"

#include "meshes/GO_Mesh.h"
#include "world/GameObject.h"

#include <algorithm>
#include <cmath>

namespace
{
// What a body moves less than in a step cannot have passed a wall unseen.
constexpr float kLeastMove = 1.0e-5f;

bool BoxesOverlap(const Physics::FixedShape& shape, float minX, float maxX, float minY, float maxY)
{
    return !(shape.maxX < minX || shape.minX > maxX || shape.maxY < minY || shape.minY > maxY);
}
} // namespace

void Physics::NoteBodiesBeforeStep()
{
    mBodyStarts.clear();
    mFixedShapes.clear();
    if (mSpace == nullptr)
    {
        return;
    }
    const int count = dSpaceGetNumGeoms(mSpace);
    for (int i = 0; i < count; ++i)
    {
        const dGeomID geom = dSpaceGetGeom(mSpace, i);
        auto* object = static_cast<GameObject*>(dGeomGetData(geom));
        if (object == nullptr || object->mObjectKind != kObjectKindMesh)
        {
            continue; // characters keep to the ground by their own probes
        }
        const dBodyID body = dGeomGetBody(geom);
        if (body != nullptr)
        {
            KeepAwakeUnlessPlain(object, body);
            const dReal* p = dBodyGetPosition(body);
            mBodyStarts.push_back({body, object, static_cast<float>(p[0]), static_cast<float>(p[1])});
        }
        else if (auto* fixed = dynamic_cast<GO_Mesh*>(object))
        {
            // Fixed shapes do not move in the step: their boxes are read once.
            dReal box[6];
            dGeomGetAABB(geom, box);
            mFixedShapes.push_back({fixed, static_cast<float>(box[0]), static_cast<float>(box[1]),
                                    static_cast<float>(box[2]), static_cast<float>(box[3])});
        }
    }
}

void Physics::KeepBodiesOutOfFixedShapes()
{
    for (const BodyStart& start : mBodyStarts)
    {
        const dReal* p = dBodyGetPosition(start.body);
        const Vector4 from = VectorSet(start.x, start.y, 0.0f, 0.0f);
        const Vector4 to = VectorSet(static_cast<float>(p[0]), static_cast<float>(p[1]), 0.0f, 0.0f);
        const float dx = to.x - from.x;
        const float dy = to.y - from.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (!(length > kLeastMove) || !std::isfinite(length))
        {
            continue;
        }
        const float minX = std::min(from.x, to.x);
        const float maxX = std::max(from.x, to.x);
        const float minY = std::min(from.y, to.y);
        const float maxY = std::max(from.y, to.y);
        float first = 2.0f;
        Vector4 wall{};
        for (const FixedShape& fixed : mFixedShapes)
        {
            float fraction = 0.0f;
            Vector4 normal{};
            if (BoxesOverlap(fixed, minX, maxX, minY, maxY) &&
                fixed.mesh->PathEntersWalls(from, to, &fraction, &normal) && fraction < first &&
                BodyMeetsFixedShape(start.object, start.body, fixed.mesh))
            {
                first = fraction;
                wall = normal;
            }
        }
        if (first > 1.0f)
        {
            continue;
        }
        // Back along the way by the body's reach from its centre, so that
        // it stands clear of the wall, but never behind where it started.
        const float travel = std::max(0.0f, first * length - start.object->mRadius);
        const dReal z = p[2];
        dBodySetPosition(start.body, dReal(from.x + dx / length * travel), dReal(from.y + dy / length * travel), z);
        const dReal* v = dBodyGetLinearVel(start.body);
        const dReal into = v[0] * dReal(wall.x) + v[1] * dReal(wall.y);
        if (into < dReal(0))
        {
            dBodySetLinearVel(start.body, v[0] - into * dReal(wall.x), v[1] - into * dReal(wall.y), v[2]);
        }
    }
}
