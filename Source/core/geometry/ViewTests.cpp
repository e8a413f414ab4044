// The geometry tests that ask the window or the active camera.

#include "core/geometry/Geometry2D.h"

#include "core/math/MathUtil.h"
#include "render/Camera.h"
#include "render/Render.h"
#include "render/ShaderPipe.h"

#include <algorithm>

namespace
{
// The visible world rectangle of the shader pipe's active camera.
bool ActiveViewRect(Vector4* rect)
{
    // A missing pipe and a missing camera are treated alike, and the caller's rectangle is then
    // left unset, so it may be read only after true.
    const Camera* camera = gShaderPipe != nullptr ? gShaderPipe->GetCamera() : nullptr;
    if (camera == nullptr)
    {
        return false;
    }
    *rect = camera->mViewRect;
    return true;
}
} // namespace

bool CircleOverlapsScreen(Vector4 centre, float radius)
{
    const Render* render = Render::Instance();
    // The rectangle is in window units, so the centre and radius must be too, not in world units
    // as for CircleInView.
    return CircleOverlapsRect(centre, radius, VectorSet(0.0f, 0.0f, render->GetWidth(), render->GetHeight()));
}

bool CircleInView(Vector4 centre, float radius)
{
    Vector4 rect;
    return ActiveViewRect(&rect) && CircleOverlapsRect(centre, radius, rect);
}

float DistanceToViewEdge(Vector4 centre, float radius, const Vector4* rect)
{
    Vector4 bounds;
    if (rect != nullptr)
    {
        bounds = *rect;
    }
    else if (!ActiveViewRect(&bounds))
    {
        return -1.0f;
    }
    // This test must come first, because the edge distances below have no sign and can't tell a
    // far miss from a centre well inside. In a rectangle (0, 0, 10, 6) the centre (3, 2) is 2, 7,
    // 4 and 3 from the edges, so the answer is 2.
    if (!CircleOverlapsRect(centre, radius, bounds))
    {
        return -1.0f;
    }
    const Vector4 bottomLeft = VectorSet(bounds.x, bounds.y, 0.0f, 0.0f);
    const Vector4 bottomRight = VectorSet(bounds.z, bounds.y, 0.0f, 0.0f);
    const Vector4 topRight = VectorSet(bounds.z, bounds.w, 0.0f, 0.0f);
    const Vector4 topLeft = VectorSet(bounds.x, bounds.w, 0.0f, 0.0f);
    return std::min({SegmentPointDistance2D(bottomLeft, bottomRight, centre),
                     SegmentPointDistance2D(bottomRight, topRight, centre),
                     SegmentPointDistance2D(topRight, topLeft, centre),
                     SegmentPointDistance2D(topLeft, bottomLeft, centre)});
}
