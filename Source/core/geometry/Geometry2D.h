#pragma once

#include "core/math/Vector4.h"

#include <cstdint>


// Plane geometry on the play plane (x right, y up; z carries depth only).
// An angle a names the direction (-sin a, cos a): the +y axis turned
// counter-clockwise by a, so 0 is straight up and pi/2 points to -x.

// (-sin a, cos a, 0, 0).
Vector4 DirectionFromAngle(float angle);
// The angle of a unit direction in [0, 2 pi).
float AngleFromUp2D(Vector4 direction);
// The signed turn from direction a to direction b in [-pi, pi], positive
// counter-clockwise.
float SignedAngleBetween(float a, float b);
// (a.y b.x - a.x b.y) / |a|: positive when b lies clockwise of a.
float SideOfDirection2D(Vector4 a, Vector4 b);
// The quadratic Bezier point at t in x, y and z; w is 0.
Vector4 QuadraticBezier(Vector4 p0, Vector4 p1, Vector4 p2, float t);
// (x, y of the point of segment a-b nearest to p, its distance, 0). Beyond
// either end the nearer end is taken (b on a tie); beside the segment the
// distance also counts p's z, as though the segment lay at z = 0.
Vector4 ClosestPointOnSegment2D(Vector4 p, Vector4 a, Vector4 b);
// Distance between two points in the plane (z and w ignored).
float Distance2D(Vector4 a, Vector4 b);
// Distance from p to the segment a-b in the plane (z and w ignored).
float SegmentPointDistance2D(Vector4 a, Vector4 b, Vector4 p);
// (x, y of the crossing, 0, 1) when segments p1-p2 and q1-q2 cross;
// (0, 0, 0, 1) when both lie on one line, overlapping or not; else zeros.
Vector4 SegmentIntersect2D(Vector4 p1, Vector4 p2, Vector4 q1, Vector4 q2);
// The crossing test of SegmentIntersect2D without its collinear case, and
// zeros at once when the squared distance p1-q1 times scale exceeds 5.
Vector4 SegmentIntersect2DNear(Vector4 p1, Vector4 p2, Vector4 q1, Vector4 q2, float scale);
// The direction d bounced off a surface of normal n, plus k times d (a
// positive k keeps some of the travel, a negative one holds it back), as a
// unit vector in the play plane (z and w 0).
Vector4 BounceDirection2D(Vector4 direction, Vector4 normal, float k);
// p turned counter-clockwise by a about c in the x-y plane; w is kept.
Vector4 RotatePointAroundZ(Vector4 p, Vector4 centre, float angle);
// p turned by a about the x axis through c.
Vector4 RotatePointAroundX(Vector4 p, Vector4 centre, float angle);
// v transformed (all four components) by the roll-pitch-yaw rotation of the angles.
Vector4 RotateVectorByAngles(Vector4 v, Vector4 angles);
// For the quad A, B, C, D (in order round it): x = distance to its long
// mid-line, y = 1 when the circle (p, r) lies within both half-extents.
Vector4 PointNearQuad(Vector4 p, float radius, Vector4 a, Vector4 b, Vector4 c, Vector4 d);
// Strict: touching circles do not overlap.
bool CirclesOverlap2D(Vector4 c1, float r1, Vector4 c2, float r2);
// rect = (min x, min y, max x, max y); strict: touching is no overlap.
bool CircleOverlapsRect(Vector4 centre, float radius, Vector4 rect);
// Against (0, 0, window width, window height).
bool CircleOverlapsScreen(Vector4 centre, float radius);
// Against the visible world rectangle of the shader pipe's active camera;
// false when there is no active camera.
bool CircleInView(Vector4 centre, float radius);
// -1 when the circle misses the rectangle (the active camera's visible
// world rectangle when rect is null); otherwise the distance from the centre
// to the nearest of the rectangle's four edges.
float DistanceToViewEdge(Vector4 centre, float radius, const Vector4* rect);
// Moves x and/or y onto the 0.05 grid anchored at the reference. The two
// rules differ on purpose: an x already on the grid moves a whole step
// toward smaller x; a y moves toward the reference, never a whole step.
void SnapToGrid(float* x, float* y, const Vector4* reference);
