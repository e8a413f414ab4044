#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

class GameObject;
class ParticleEmitter;
struct LinePoint;

// Electric arcs: trees of short straight segments, every segment one emitter
// of behaviour 106. The firing object walks its tree once a frame through
// ParticleEmitter::UpdateArc; what the walk shares lives here.

constexpr int32_t kArcBehavior = 106;

// The row of gArcLimits a segment follows.
enum ArcSegmentKind : int32_t
{
    kArcMain = 0,      // main chain
    kArcBranch = 1,    // branch, and the crawl along a struck outline
    kArcSubBranch = 2, // branch of a branch
    kArcSpark = 3,
};

// How an arc is shaped, per segment kind.
struct ArcLimits
{
    int32_t maxNewDepth;    // a segment visited deeper than this in a frame returns at once
    float energyPerSegment; // lost per visit and per emitter update
    float bandWidth;        // base half-width of the band around the aim line
    float jitterAngle;      // random turn per visit, radians either way
    float minAimCos;        // least cosine between a new direction and the aim
    float segmentLength;    // length of a newly grown segment
    float lengthJitter;     // relative random change of a new segment's length
    float branchChance;     // chance of a branch per radian of bend
};

extern const ArcLimits gArcLimits[4];

// Segments visited along the chain being walked; a visit past kArcChainLimit
// returns at once, so a chain never holds more than that many segments.
extern float gArcChainIndex;
constexpr float kArcChainLimit = 70.0f;
// One brightness shared by every arc: hits and branches raise it, time
// lowers it, the drawing adds it to every segment.
extern float gArcGlow;
// The source object of the root being walked, stamped into new segments.
extern GameObject* gArcSourceObject;

// Starts the root of an arc (a main-chain segment) that the source object
// fires from the point along the unit direction; wire 1 for a disruptor's
// wire. Null without a particle manager.
ParticleEmitter* StartArcRoot(GameObject* source, Vector4 point, Vector4 dir, float length, float energy,
                              int32_t wire);
// Re-aims a root from the point along the unit direction at the length.
void AimArcRoot(ParticleEmitter* root, Vector4 point, Vector4 dir, float length);

// Each segment a hit crawls along an outline costs at least this much energy,
// so a crawl over any material ends.
constexpr float kArcLeastResistance = 1.0f;
// The energy a crawl loses per step along an outline of the material.
float ArcResistance(int32_t materialType);

// Another object's live outline point within 0.5 of the segment from..to,
// searched in the grid cells the segment spans grown by two; null when none
// or when that box leaves the grid.
LinePoint* FindArcJumpPoint(Vector4 from, Vector4 to, LinePoint* point, float tag);

// The drawn size of a segment's quad: its length along the segment and its
// width across it.
struct ArcQuadSize
{
    float length;
    float width;
};
ArcQuadSize ArcSegmentQuadSize(const ParticleEmitter& segment);
