// The convex hull of a shape's collision walls: a cheap proof that two
// shapes stand apart, taken before the triangle test of the pair (which
// clears a large table of its own on every call, whatever it finds).

#include "meshes/GO_Mesh.h"

#include <algorithm>
#include <cmath>

namespace
{
// Gap (units) beyond which two hulls count as apart: far below any
// distance a contact is made at, far above the rounding of the placement.
constexpr float kApartMargin = 0.001f;
// A shape whose frame turns its depth axis by more than this off the
// plane's normal is not tested by its outline.
constexpr double kUprightTolerance = 1e-6;

float Cross(const float* o, const float* a, const float* b)
{
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// Places a shape's hull where its geometry stands now; false when it
// cannot be tested by its outline.
bool PlaceHull(GO_Mesh& mesh, uint32_t pass)
{
    if (pass != 0 && mesh.mCollisionHullPass == pass)
    {
        return mesh.mCollisionHullUpright;
    }
    mesh.mCollisionHullPass = pass;
    mesh.mCollisionHullUpright = false;
    const size_t count = mesh.mCollisionHull.size();
    if (mesh.mGeom == nullptr || count < 6 || mesh.mCollisionHullPlaced.size() != count)
    {
        return false;
    }
    const dReal* at = dGeomGetPosition(mesh.mGeom);
    const dReal* r = dGeomGetRotation(mesh.mGeom);
    if (std::fabs(r[2]) > kUprightTolerance || std::fabs(r[6]) > kUprightTolerance)
    {
        return false;
    }
    for (size_t i = 0; i < count; i += 2)
    {
        const dReal x = mesh.mCollisionHull[i];
        const dReal y = mesh.mCollisionHull[i + 1];
        mesh.mCollisionHullPlaced[i] = static_cast<float>(r[0] * x + r[1] * y + at[0]);
        mesh.mCollisionHullPlaced[i + 1] = static_cast<float>(r[4] * x + r[5] * y + at[1]);
    }
    mesh.mCollisionHullUpright = true;
    return true;
}

// Whether some edge of the first hull has the whole second hull beyond it.
// A turn of the frame keeps the hull counter-clockwise, so each edge's
// outward side is its right.
bool EdgeSeparates(const std::vector<float>& first, const std::vector<float>& second)
{
    const size_t count = first.size() / 2;
    const size_t other = second.size() / 2;
    for (size_t i = 0; i < count; ++i)
    {
        const float* a = &first[2 * i];
        const float* b = &first[2 * ((i + 1) % count)];
        const float nx = b[1] - a[1];
        const float ny = a[0] - b[0];
        const float edge = nx * a[0] + ny * a[1];
        const float gap = kApartMargin * std::sqrt(nx * nx + ny * ny);
        bool beyond = true;
        for (size_t j = 0; j < other && beyond; ++j)
        {
            beyond = nx * second[2 * j] + ny * second[2 * j + 1] - edge > gap;
        }
        if (beyond)
        {
            return true;
        }
    }
    return false;
}
} // namespace

void GO_Mesh::BuildCollisionHull()
{
    // The walls' corners: each wall pair shares its x and y.
    const size_t m = mTriVertices.size() / 6;
    std::vector<const float*> corners(m);
    for (size_t k = 0; k < m; ++k)
    {
        corners[k] = &mTriVertices[k * 6];
    }
    std::sort(corners.begin(), corners.end(), [](const float* a, const float* b) {
        return a[0] < b[0] || (a[0] == b[0] && a[1] < b[1]);
    });
    // The monotone chain: the lower run left to right, then the upper back.
    std::vector<const float*> hull(2 * m + 1);
    size_t size = 0;
    for (size_t k = 0; k < m; ++k)
    {
        while (size >= 2 && Cross(hull[size - 2], hull[size - 1], corners[k]) <= 0.0f)
        {
            --size;
        }
        hull[size++] = corners[k];
    }
    const size_t lower = size + 1;
    for (size_t k = m; k-- > 1;)
    {
        while (size >= lower && Cross(hull[size - 2], hull[size - 1], corners[k - 1]) <= 0.0f)
        {
            --size;
        }
        hull[size++] = corners[k - 1];
    }
    mCollisionHull.clear();
    mCollisionHullPass = 0;
    if (m < 3 || size < 4)
    {
        mCollisionHullPlaced.clear();
        return;
    }
    // The chain ends on its first corner again.
    for (size_t k = 0; k + 1 < size; ++k)
    {
        mCollisionHull.push_back(hull[k][0]);
        mCollisionHull.push_back(hull[k][1]);
    }
    mCollisionHullPlaced.assign(mCollisionHull.size(), 0.0f);
}

bool GO_Mesh::CollisionHullsApart(GO_Mesh& a, GO_Mesh& b, uint32_t pass)
{
    if (!PlaceHull(a, pass) || !PlaceHull(b, pass))
    {
        return false;
    }
    return EdgeSeparates(a.mCollisionHullPlaced, b.mCollisionHullPlaced) ||
           EdgeSeparates(b.mCollisionHullPlaced, a.mCollisionHullPlaced);
}
