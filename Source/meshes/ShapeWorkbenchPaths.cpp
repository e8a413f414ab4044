#include "core/files/Log.h"
#include "core/math/MathUtil.h"
#include "meshes/Outline.h"
#include "meshes/ShapeWorkbench.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"
#include "world/Physics.h"

#include <algorithm>
#include <cmath>

namespace
{
Vector4 Right2D(const Vector4& d)
{
    return VectorSet(d.y, -d.x, 0.0f, 0.0f);
}

Vector4 Left2D(const Vector4& d)
{
    return VectorSet(-d.y, d.x, 0.0f, 0.0f);
}

Vector4 Normalize2D(const Vector4& v)
{
    return Vector3Normalize(VectorSet(v.x, v.y, v.z, 0.0f));
}

// Appends a pool point at the position; false when the pool is exhausted.
bool AppendPoint(std::vector<LinePoint*>& path, const Vector4& position)
{
    LinePoint* point = AllocLinePoint(nullptr);
    if (point == nullptr)
    {
        return false;
    }
    point->mPos = position;
    path.push_back(point);
    return true;
}

// The offset of a path point sideways by the width; z and w stay the point's.
Vector4 Offset(const LinePoint* point, const Vector4& side, float width)
{
    return VectorSet(point->mPos.x + side.x * width, point->mPos.y + side.y * width, point->mPos.z, point->mPos.w);
}
} // namespace

void ShapeWorkbench::MakeOvalPath(Vector4 centre, Vector4 corner)
{
    FreeLinePoints(mPath);
    const float dx = std::fabs(centre.x - corner.x);
    const float dy = std::fabs(centre.y - corner.y);
    const float big = std::max(dx, dy);
    const float small = std::min(dx, dy);
    int32_t count = static_cast<int32_t>((6.2831855f * big + small * small) / 0.9f);
    if (count < 10)
    {
        count = 10;
    }
    const float step = (360.0f / static_cast<float>(count)) * 0.017453292f;
    for (int32_t i = 0; i < count; ++i)
    {
        // (0, dy) turned counter-clockwise and stretched to dx sideways; no
        // division, so a flat ellipse (dy 0) stays finite.
        const float angle = static_cast<float>(i) * step;
        const Vector4 position = VectorSet(centre.x - dx * std::sin(angle), centre.y + dy * std::cos(angle), 0.0f, 0.0f);
        if (!AppendPoint(mPath, position))
        {
            break;
        }
    }
    LinkLinePointRing(mPath);
    ResampleOutline(mPath, 0.65f);
}

void ShapeWorkbench::ClosePath()
{
    if (mPath.empty())
    {
        return;
    }
    constexpr float kSpacing = 0.7f;
    const Vector4 first = mPath.front()->mPos;
    const Vector4 last = mPath.back()->mPos;
    const Vector4 gap = first - last;
    const float length = std::sqrt(gap.x * gap.x + gap.y * gap.y + gap.z * gap.z + gap.w * gap.w);
    if (!(length > kSpacing))
    {
        return;
    }
    const Vector4 direction = gap * (1.0f / length);
    for (int32_t k = 1; static_cast<float>(k) * kSpacing < length; ++k)
    {
        if (!AppendPoint(mPath, last + direction * (kSpacing * static_cast<float>(k))))
        {
            break;
        }
    }
}

void ShapeWorkbench::MakeLineOutline(int32_t, float scale)
{
    FreeLinePoints(mOutlinePath);
    const size_t n = mPath.size();
    if (n == 0)
    {
        return;
    }
    if (n <= 4)
    {
        const Vector4 p = mPath[0]->mPos;
        AppendPoint(mOutlinePath, VectorSet(p.x + mLineWidth, p.y, p.z, p.w));
        AppendPoint(mOutlinePath, VectorSet(p.x - mLineWidth, p.y, p.z, p.w));
        LinkLinePointRing(mOutlinePath);
        return;
    }
    auto width = [&](size_t i) { return mPath[i]->mLineWidth * scale; };
    auto bend = [&](size_t i) {
        return Normalize2D(Normalize2D(mPath[i]->mPos - mPath[i - 1]->mPos) +
                           Normalize2D(mPath[i + 1]->mPos - mPath[i]->mPos));
    };
    const Vector4 d0 = Normalize2D(mPath[1]->mPos - mPath[0]->mPos);
    const Vector4 e = Normalize2D(mPath[n - 2]->mPos - mPath[n - 3]->mPos);

    // Out along one side, back along the other; the last path point (the
    // one under the cursor) takes no part.
    AppendPoint(mOutlinePath, Offset(mPath[0], Right2D(d0), width(0)));
    for (size_t i = 1; i + 3 <= n; ++i)
    {
        AppendPoint(mOutlinePath, Offset(mPath[i], Right2D(bend(i)), width(i)));
    }
    AppendPoint(mOutlinePath, Offset(mPath[n - 2], Right2D(e), width(n - 4)));
    AppendPoint(mOutlinePath, Offset(mPath[n - 2], Left2D(e), width(n - 4)));
    for (size_t i = n - 3; i >= 1; --i)
    {
        AppendPoint(mOutlinePath, Offset(mPath[i], Left2D(bend(i)), width(i)));
    }
    AppendPoint(mOutlinePath, Offset(mPath[0], Left2D(d0), width(0)));
    LinkLinePointRing(mOutlinePath);
}

int32_t ShapeWorkbench::ApplyAlter(GameObject*, int32_t, int32_t, int32_t materialFilter, int32_t, float,
                                      GameObject**, GameObject**, GameObject**)
{
    // The shape alteration comes with the drawing editor; until then the
    // request is only recorded and nothing is cut.
    ++mAlterCount;
    mAlterPathSize = static_cast<int32_t>(mPath.size());
    mAlterFilter = materialFilter;
    mAlterOption = gTerrainCutOption;
    mAlterPathHeat = mPath.empty() ? 0.0f : mPath[0]->mHeat;
    mAlterPathDamage = mPath.empty() ? 0.0f : mPath[0]->mPointDamage;
    return 0;
}

GameObject* ShapeWorkbench::CreateJointObject(int32_t kind, float x, float y, float z, float w, GameObject* first,
                                                 GameObject* second)
{
    if (gLevel == nullptr)
    {
        Log(1, "CreateJointObject: no level to place the joint in");
        return nullptr;
    }
    static const int32_t kMaterials[4] = {26, 27, 28, 27};
    static const int32_t kJointTypes[4] = {4, 0, 0, 1};
    const int32_t k = kind >= 0 && kind < 4 ? kind : 1;
    auto* joint = new GO_Mesh();
    joint->mMaterialType = kMaterials[k];
    joint->mJointType = kJointTypes[k];
    joint->mMeshType = kMeshPart;
    if (k == 2)
    {
        // An engine is a pin with a motor.
        joint->mJointMotorTorque = 10.0f;
        joint->mJointMotorMax = 100.0f;
        joint->mJointMotorMaxVel = 1.0f;
    }
    joint->SetPosition(x, y, z, w);
    joint->mStartPosition = joint->mPosition;
    if (first != nullptr && first->mBody != nullptr)
    {
        joint->LinkMutual(first);
    }
    if (second != nullptr && second->mBody != nullptr)
    {
        joint->LinkMutual(second);
    }
    // The kind's joint between the two bodies (a missing one is the world):
    // pins and engines turn about z, a hard joint holds, a slider slides.
    if (const dWorldID world = PhysicsWorld(); world != nullptr)
    {
        const dJointID ode = k == 3 ? dJointCreateSlider(world, nullptr) : dJointCreateHinge(world, nullptr);
        dJointAttach(ode, first != nullptr ? first->mBody : nullptr, second != nullptr ? second->mBody : nullptr);
        if (k == 3)
        {
            dJointSetSliderAxis(ode, dReal(0), dReal(1), dReal(0));
        }
        else if (k == 0)
        {
            dJointSetHingeAnchor(ode, dReal(x), dReal(y), dReal(z));
            dJointSetHingeAxis(ode, dReal(0), dReal(1), dReal(0));
            joint->SetupWeldJoint(ode);
        }
        else
        {
            if (k == 2)
            {
                dJointSetHingeParam(ode, dParamVel, dReal(10));
                dJointSetHingeParam(ode, dParamFMax, dReal(joint->mJointMotorMax));
            }
            joint->SetupHingeJoint(ode);
        }
        joint->mJoint = ode;
    }
    gLevel->AddGameObject(joint);
    return joint;
}

int32_t ShapeWorkbench::WeldToTouchingMesh(GameObject*, int32_t)
{
    // Welding comes with the drawing editor; nothing is welded yet.
    return 0;
}

void ShapeWorkbench::ResolveEdgeFlags()
{
}
