#pragma once

#include "core/math/Vector4.h"

#include <cstdint>
#include <vector>

class GameObject;
struct LinePoint;

// Operations on outlines: rings of pooled LinePoint records held in a list
// in ring order. Operations that change the list take it by reference; the
// others only read the list (they may still change the points).
using LinePointList = std::vector<LinePoint*>;

// Links entry i to i + 1 and back, the last entry to the first; returns the
// number of points. One point is linked to itself; an empty list is left alone.
int32_t LinkLinePointRing(const LinePointList& points);

// Links the ring, sets every point's point normal and edge normal (outward
// for either running direction) and returns the winding sum: about +2 pi for
// a counter-clockwise ring, -2 pi for a clockwise one.
float ComputeOutlineNormals(const LinePointList& points);

// Moves every point along its point normal by the distance (all four
// components); the FreePoints variant only the points whose direction
// vector (mDirection) has w exactly -1.
void OffsetOutline(LinePointList& points, float distance);
void OffsetOutlineFreePoints(LinePointList& points, float distance);

// Replaces a ring of more than 10 points by new pool points spaced step
// apart along it, starting at the old point 0; the closing edge back to
// point 0 adds none. A step of 0 or less, or a pool that runs dry while the
// old ring is copied, leaves the list as it was.
void ResampleOutline(LinePointList& points, float step);

// Puts a point every 0.5 along each edge longer than 0.75, the closing edge
// from the last point back to the first included, as the drawing tools
// space their points. The new points are not linked; returns how many were
// added (fewer than needed when the pool runs dry).
int32_t SubdivideLongEdges(LinePointList& points);

// Drops kind-5 points (mode 10 stops there), crowded points, spikes (modes
// 0 and 2) and subdivides edges longer than 0.75. A spacing of exactly 0.3
// and a limit of exactly -0.4 stand for the defaults. Removed points leave
// their triangle in the spare-triangle list.
void SimplifyOutline(LinePointList& points, int32_t mode, float spacing, float reversalLimit);

// Repeatedly removes the first point whose turn exceeds 2.5 radians, while
// at least 3 points remain. Returns 1.
int32_t ClipSharpCorners(LinePointList& points);

// Appends to the destination a new pool point per source point, a whole
// copy of its record (links still name the source ring). Returns the number
// copied, fewer than the source when the pool runs dry.
int32_t CopyLinePoints(const LinePointList& source, LinePointList& destination);

// Turns the first count points (at most all of them) by the angle about the
// centre; a centre at x = y = 0 stands for the middle of the list's bounding
// box. Returns 1.
int32_t RotatePointList(int32_t count, const LinePointList& points, Vector4 centre, float angle);

// The middle of the points' bounding box, snapped onto the 0.05 grid of the
// reference point when one is given.
void BoundingBoxCentre(const LinePointList& points, Vector4* out, const Vector4* reference);
// (x of the leftmost point, y of the topmost point, 0, 0); with a reference
// those two points themselves are first snapped onto its grid.
void GetGridTopLeft(Vector4* out, const LinePointList& points, const Vector4* reference);

Vector4 AveragePoints(const LinePointList& points);
Vector4 AveragePoints2D(const LinePointList& points);
// Largest 2-D distance of a point from the 2-D average; the average goes to
// centreOut when given.
float MaxRadiusFromCentre(const LinePointList& points, Vector4* centreOut = nullptr);
// The larger of the bounding box's width and height; -19999.8 when empty.
float PointsMaxExtent(const LinePointList& points);

// Signed 2-D distance from the point to the ring, negative inside; 1 for an
// empty list. Path: outline positions and normals; Outline: world ones.
float SignedDistanceToPath(const LinePointList& points, Vector4 point);
float SignedDistanceToOutline(const LinePointList& points, Vector4 point);

// Nearest outline point of the level's meshes in the cells within reach of
// the point (at most 2 reach + 1 away, 2-D), or null. Owners of mesh type 1
// qualify, and also those of mesh type 5 (helper shapes such as a character's
// own discs) when includeMeshType5 is set; callers use the flag for their own
// ends. Near or beyond the grid's border the search goes over the level's
// objects instead.
LinePoint* FindNearestGridPoint(Vector4 point, GameObject* skip, GameObject* only, int32_t reach,
                                int32_t includeMeshType5);
// The fallback of FindNearestGridPoint: every static mesh of the level whose
// sphere (radius + reach) holds the point.
LinePoint* FindNearestPointSlow(Vector4 point, GameObject* skip, GameObject* only, int32_t reach);
// Nearest point of another static mesh in the 3 x 3 cells around the point.
// Mode -1 skips weld-marked owners; mode 0 skips owners linked to the point's own.
LinePoint* FindNearestGridPointAround(const LinePoint* point, GameObject* skip, GameObject* only, int32_t mode);
