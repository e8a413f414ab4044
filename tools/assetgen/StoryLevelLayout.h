#pragma once

#include <cstddef>
#include <cstdint>

// What the generated story levels hold beyond their own scenery: the ground
// every level stands on and the decorated shapes a few of them carry. The
// level generator writes from these tables and the tests that load the
// written levels read the same tables, so a value lost between the writer
// and the loader shows.
namespace StoryLevelLayout
{
// A point of a shape's outline in the shape's own frame, counter-clockwise,
// with its edge flag (1 marks a seam where the outline touches another shape).
struct OutlinePoint
{
    float x;
    float y;
    float edge = 0.0f;
};

// A shape's front texture takes 6 + 20 texels per unit and the painting rows
// hold 2000, so no shape may be wider or higher than this.
constexpr float kMaxShapeExtent = 99.0f;

// The ground: a static slab from x 4 to 124, top at y 7, cut into pieces that
// overlap by one unit so the walkable top runs on without a gap.
constexpr float kGroundLeft = 4.0f;
constexpr float kGroundRight = 124.0f;
constexpr float kGroundBottom = 1.0f;
constexpr float kGroundTop = 7.0f;
constexpr int32_t kGroundPieces = 2;
constexpr float kGroundOverlap = 1.0f;

// The outline of every shape's stored point i of n starts the top strip at
// i / n, so each point but the first carries a non-zero value.
constexpr float StoredTopU(size_t i, size_t n)
{
    return static_cast<float>(i) / static_cast<float>(n);
}

// UIDs of the decorated shapes, the same in every level that carries them
// (the levels' own shapes number from 0 and stay below the first).
enum ShowcaseUid : int32_t
{
    kGrassMound = 20, // earth with a soil top and grass along its upward run
    kSpikeBar,        // metal with spikes on every point
    kRubberPad,       // rubber
    kSharpPad,        // the sharp material, whose rim texture steps evenly
    kRopePieceFirst,  // a rope of three pieces lying on the ground, the
    kRopePieceMid,    // first at its left end: the level straightens a
    kRopePieceLast,   // chain from the first piece it meets
    kRopeLinkFirst,   // joint parts: first - mid, mid - last
    kRopeLinkLast,
};
constexpr int32_t kShowcaseShapes = 9;

// The grass mound stands on the ground at the right end of the level; its two
// bottom points lie on the ground's top and are seams. Like every outline it
// is centred on the shape's position. Its points store a blade of this
// length, which the top strip keeps instead of choosing its own.
constexpr float kGrassMoundX = 112.0f;
constexpr float kGrassMoundY = kGroundTop + 1.75f;
constexpr OutlinePoint kGrassMoundOutline[] = {
    {-8.0f, -1.75f, 1.0f}, {8.0f, -1.75f, 1.0f}, {8.0f, 0.25f}, {4.0f, 1.75f}, {-4.0f, 1.75f}, {-8.0f, 0.25f},
};
constexpr float kGrassBladeLength = 1.1f;
// Top picture 1 (the first material, earth), soil heights, grass edge.
constexpr int32_t kGrassTopIndex = 1;
constexpr int32_t kGrassMixIndex = 1;
constexpr int32_t kGrassEdgeIndex = 1;
constexpr int32_t kSpikeEdgeIndex = 9;

// The material of the joint parts that join rope pieces, as the editor's
// links have it.
constexpr int32_t kLinkMaterial = 29;
} // namespace StoryLevelLayout
