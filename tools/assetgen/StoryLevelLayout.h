#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

// The device level (world 2, level 0, a world of its own so that the other
// worlds keep their last levels): devices and parts in front of the
// start, each at a place the tests look for it, in the levels' own frame.
// Every piece is static, so each stays where it was placed.
struct DevicePlace
{
    int32_t uid;
    float x;
    float y;
    float halfWidth;
    float halfHeight;
};
// The crate level: a dynamic crate dropped over the ground through a
// decoration that nothing collides with (mass -1), and two shapes joined by
// a hinge part resting on the ground beside it.
constexpr int32_t kCrateLevelWorld = 2;
constexpr int32_t kCrateLevelIndex = 2;
enum CrateLevelUid : int32_t
{
    kCrate = kGroundPieces,
    kGhostDecoration,
    kLinkedLeft,
    kLinkedRight,
    kLinkedHinge,
};
constexpr float kCrateX = 40.0f;
constexpr float kCrateStartY = 14.0f;
constexpr float kCrateHalf = 1.0f;
constexpr float kCrateMass = 0.5f;
constexpr float kGhostY = 10.5f; // across the crate's fall
constexpr float kLinkedY = kGroundTop + 1.5f;
constexpr float kLinkedLeftX = 58.5f; // the two overlap by one unit around the hinge
constexpr float kLinkedRightX = 61.5f;

// The crowded level, played by the frame benchmark: rows of small fixed
// shapes and a row of crates dropped among them.
constexpr int32_t kCrowdedLevelWorld = 2;
constexpr int32_t kCrowdedLevelIndex = 1;
constexpr int32_t kCrowdedColumns = 15;
constexpr int32_t kCrowdedRows = 13;
constexpr int32_t kCrowdedCrates = 15;

// The character level: two heroes and an enemy on the ground. A tall wall
// just right of the heroes pens the enemy in the long rest of the ground,
// where it neither sees nor reaches them and has room to patrol the whole
// play without walking into a wall.
constexpr int32_t kCharacterLevelWorld = 2;
constexpr int32_t kCharacterLevelIndex = 3;
constexpr float kHeroAX = 20.0f;
constexpr float kHeroBX = 30.0f;
constexpr float kEnemyPenWallX = 34.0f;
constexpr float kEnemyX = 121.0f;
constexpr float kCharacterStartY = kGroundTop + 3.0f;
// Walls on both ends of the ground keep the characters on it.
enum CharacterLevelUid : int32_t
{
    kLeftWall = kGroundPieces,
    kRightWall,
    kCharacterPenWall,
};
constexpr float kWallHalfWidth = 0.5f;
constexpr float kWallTop = kGroundTop + 24.0f;

// The hazard level: over the ground a lift (a platform carried up and down
// by a powered piston whose lower half is fixed), a SHARP block, a hot
// molten patch and a low ceiling; two heroes start in the air, the first
// over the lift and the second over the sharp block.
constexpr int32_t kHazardLevelWorld = 2;
constexpr int32_t kHazardLevelIndex = 4;
enum HazardLevelUid : int32_t
{
    kLiftBase = kGroundPieces,
    kLiftPlatform,
    kLiftWeld,
    kLiftPiston,
    kSharpBlock,
    kMoltenPatch,
    kLowCeiling,
};
constexpr float kLiftX = 30.0f;
constexpr float kLiftBaseHalfWidth = 0.5f;
constexpr float kLiftBaseHalfHeight = 0.25f;
constexpr float kLiftBaseY = kGroundTop + kLiftBaseHalfHeight; // standing on the ground
constexpr float kLiftHalfWidth = 3.0f;
constexpr float kLiftHalfHeight = 0.5f;
// The platform starts a unit over its base, near the piston's shortest
// length (0.9), so that the piston's first stroke is outward.
constexpr float kLiftLow = 1.0f;
constexpr float kLiftY = kLiftBaseY + kLiftLow;
constexpr float kLiftPistonY = kLiftY - kLiftHalfHeight;
constexpr float kLiftMass = 0.5f;
// A shape weighs by its outline's point count: points every 0.2 give the
// platform a tenth of a unit of mass, enough not to be tossed by its rider.
constexpr float kLiftOutlineStep = 0.2f;
// The slider's stops lie just past the piston's turning lengths (0.9 and
// twice the platform's radius less 0.5), so the drive turns it round before
// a stop would; the lower stop's length scales the push out, the upper
// stop's the pull in.
constexpr float kLiftDrop = 0.2f;
constexpr float kLiftRise = 6.0f;
constexpr float kLiftPush = 42.0f;
constexpr float kLiftPull = 1.0f;
constexpr float kSharpX = 60.0f;
constexpr float kSharpHalfWidth = 2.0f;
constexpr float kSharpHalfHeight = 0.75f;
constexpr float kMoltenX = 80.0f;
constexpr float kMoltenHalfWidth = 3.0f;
constexpr float kMoltenHalfHeight = 0.3f;
constexpr float kCeilingX = 100.0f;
constexpr float kCeilingBottom = kGroundTop + 2.5f;
constexpr float kCeilingHalfWidth = 5.0f;
constexpr float kCeilingHalfHeight = 0.5f;
constexpr float kHeroDropY = kGroundTop + 9.0f;

// The ground-movement level: a flat run, then an ice patch and a rubber
// patch set into the ground with their tops a little above it, a hero at the
// start of the run and an enemy beyond the patches, penned behind a tall wall
// so that it never rolls into the hero sliding and bouncing on the patches.
constexpr int32_t kGroundMoveLevelWorld = 2;
constexpr int32_t kGroundMoveLevelIndex = 6;
enum GroundMoveUid : int32_t
{
    kIcePatch = kGroundPieces,
    kRubberPatch,
    kGroundMovePenWall,
};
constexpr float kGroundMoveHeroX = 16.0f;
constexpr float kGroundMovePenWallX = 100.0f;
constexpr float kGroundMoveEnemyX = 108.0f;
constexpr float kIcePatchLeft = 56.0f;
constexpr float kIcePatchRight = 72.0f;
constexpr float kRubberPatchLeft = 84.0f;
constexpr float kRubberPatchRight = 92.0f;
constexpr float kPatchTop = kGroundTop + 0.1f;
constexpr float kPatchBottom = kGroundTop - 1.0f;

constexpr int32_t kDeviceLevelWorld = 2;
constexpr int32_t kDeviceLevelIndex = 0;
constexpr int32_t kDeviceLever = 2; // the uids after the two ground pieces
constexpr int32_t kLeverDevice = 6;  // the lever's device type
constexpr DevicePlace kLeverPlace = {kDeviceLever, 27.0f, kGroundTop + 1.0f, 1.0f, 1.0f};
constexpr DevicePlace kPistonLower = {kDeviceLever + 1, 34.0f, kGroundTop + 1.5f, 0.3f, 1.5f};
constexpr DevicePlace kPistonUpper = {kDeviceLever + 2, 34.0f, kGroundTop + 4.5f, 0.3f, 1.5f};
constexpr DevicePlace kRodPlace = {kDeviceLever + 3, 40.0f, kGroundTop + 2.0f, 0.25f, 2.0f};
constexpr DevicePlace kTorchPlace = {kDeviceLever + 4, 44.0f, kGroundTop + 1.0f, 0.25f, 1.0f};
constexpr DevicePlace kLampPlace = {kDeviceLever + 5, 48.0f, kGroundTop + 1.0f, 0.25f, 1.0f};
// The conveyor sinks 0.2 into the ground and its engine sits where both
// overlap: the first frame of play lets go of a joint part whose centre lies
// outside a shape it joins, and a part let go never rebinds to the conveyor
// (its sharp material takes no joints while playing), so an engine standing
// on the ground instead of in it would be dropped with the conveyor's drive.
constexpr DevicePlace kConveyorPlace = {kDeviceLever + 6, 12.0f, kGroundTop + 0.3f, 4.0f, 0.5f};
constexpr DevicePlace kEnginePlace = {kDeviceLever + 7, 12.0f, kGroundTop - 0.1f, 0.4f, 0.4f};
constexpr DevicePlace kDeviceGrassPlace = {kDeviceLever + 8, 56.0f, kGroundTop + 1.0f, 3.0f, 1.0f};
constexpr int32_t kConveyorMaterial = 25;
// Rows of decorated shapes (grass and spikes) above the devices, each with a
// rod standing on it, so that the level also measures the per-frame upkeep
// of many shapes at once; their UIDs follow the devices'.
constexpr int32_t kDecoratedRowFirstUid = kDeviceLever + 9;
constexpr int32_t kDecoratedRowShapes = 10;
constexpr float kDecoratedRowLow = 26.0f;
constexpr float kDecoratedRowHigh = 31.0f;

// The jump level (a world of its own), a course run from right to left: a
// hero on the ground beside a tall wall (to its right), then toward the
// left a rubber floor and a block whose top is a ledge within a jump's
// reach; beyond the block, in a pen between it and a tall wall at the left
// end, a meatball. The block hides the hero climbing it from the meatball,
// which never jumps and so stays in its pen until the hero drops onto it.
constexpr int32_t kJumpLevelWorld = 4;
constexpr int32_t kJumpLevelIndex = 1;
constexpr float kJumpHeroX = 96.0f;
constexpr float kLedgeLeft = 16.0f;
constexpr float kLedgeRight = 32.0f;
constexpr float kLedgeTop = 14.0f;
constexpr float kTallWallLeft = 100.0f;
constexpr float kTallWallRight = 104.0f;
constexpr float kTallWallTop = 40.0f;
constexpr float kRubberLeft = 58.0f;
constexpr float kRubberRight = 70.0f;
constexpr float kRubberTop = kGroundTop + 0.5f;
constexpr float kJumpPenWallX = kGroundLeft + 0.5f;
constexpr float kJumpEnemyX = 10.5f;
enum JumpLevelUid : int32_t
{
    kLedgeBlock = kGroundPieces,
    kTallWall,
    kRubberFloor,
    kJumpWalkway,
    kJumpPenWall,
};
// The walkway: a slab over the ground's top from the left end to under the
// wall (no wider than a front texture holds), with a point every half unit
// so that the characters' ground probes find it anywhere along its top (the
// ground's own outline has corners only).
constexpr float kWalkwayRight = 102.0f;

// The enemy level: ground from the level's left side, a hero, a steak a
// little more than its punching reach in front of the hero, and a second
// steak near the left side, too far from the hero to notice it.
constexpr int32_t kEnemyLevelWorld = 4;
constexpr int32_t kEnemyLevelIndex = 2;
constexpr float kEnemyGroundLeft = 0.0f;
constexpr float kEnemyHeroX = 60.0f;
constexpr float kNearSteakX = 68.5f;
constexpr float kFarSteakX = 9.0f;
constexpr int32_t kSteakType = 10;

// The weapons level (world 4, level 6): the traced ground, a hero, a ham
// shank to its right with its gun in reach, and a meatball to its left,
// near enough to notice the hero standing behind it and roll into it.
constexpr int32_t kWeaponLevelWorld = 4;
constexpr int32_t kWeaponLevelIndex = 6;
constexpr float kWeaponHeroX = 60.0f;
constexpr float kWeaponHamX = 72.0f;
constexpr float kWeaponMeatballX = 52.0f;
constexpr int32_t kHamShankType = 9;
constexpr int32_t kMeatballType = 8;

// The carry level (world 4, level 3): a hero on the traced ground with a
// light crate just ahead of it (to the right), a heavy block behind it (to
// the left) and a device beyond the block, each a dynamic shape dropped onto
// the ground from a little above it; a thick wall to the right stops a
// thrown crate (a light object leaves the hands fast). The crate is small enough to be lifted, the block and the
// device are held at the side; the block is lighter than the cherry's
// strength, so it can be pushed and pulled.
constexpr int32_t kCarryLevelWorld = 4;
constexpr int32_t kCarryLevelIndex = 3;
enum CarryLevelUid : int32_t
{
    kCarryCrate = kGroundPieces,
    kCarryBlock,
    kCarryDevice,
    kCarryWall,
};
constexpr float kCarryHeroX = 30.0f;
constexpr float kCarryCrateX = 31.8f;
constexpr float kCarryCrateHalf = 0.55f;
constexpr float kCarryCrateMass = 0.3f;
constexpr float kCarryBlockX = 26.5f;
constexpr float kCarryBlockHalf = 1.0f;
constexpr float kCarryBlockMass = 0.6f;
constexpr float kCarryDeviceX = 12.0f;
constexpr float kCarryDeviceHalf = 0.6f;
constexpr float kCarryDeviceMass = 0.4f;
constexpr int32_t kCarryDeviceType = 5; // a device without behaviour of its own
constexpr float kCarryDropHeight = 0.5f;
constexpr float kCarryWallLeft = 46.0f;
constexpr float kCarryWallRight = 50.0f;
constexpr float kCarryWallTop = kGroundTop + 10.0f;

// The material of the joint parts that join rope pieces, as the editor's
// links have it.
constexpr int32_t kLinkMaterial = 29;

// The liquid levels: a basin of water and a pool of lava on the ground,
// each between two walls. The liquid is staged in the grid's cells (half a
// unit each) from the inner face of one wall to the other, from a height
// above the ground, so the water falls into its basin when the level starts.
constexpr int32_t kWaterLevelWorld = 3;
constexpr int32_t kWaterLevelIndex = 1;
constexpr int32_t kLavaLevelWorld = 3;
constexpr int32_t kLavaLevelIndex = 2;
enum LiquidLevelUid : int32_t
{
    kBasinLeftWall = kGroundPieces,
    kBasinRightWall,
};
// The basin lies near the hero, where the camera keeps it in view: only
// shapes in view stand in the liquid's way.
constexpr float kBasinLeft = 10.0f;  // inner face of the left wall
constexpr float kBasinRight = 26.0f; // inner face of the right wall
constexpr float kBasinWallHalfWidth = 1.0f;
constexpr float kBasinWallTop = kGroundTop + 8.0f;
constexpr float kLiquidBottom = kGroundTop + 1.0f; // the liquid starts a unit above the ground
constexpr float kLiquidTop = kGroundTop + 4.0f;
constexpr float kLiquidAmount = 1.0f;
// Kind codes of the staged cells: (kind + 1) x 100.1.
constexpr float kWaterCode = 100.1f;
constexpr float kLavaCode = 300.3f;
constexpr float kLiquidHeroX = 36.0f;

// The object-grid level (world 3, level 4): the traced ground, a wooden box
// that falls from high above onto a flat stretch of it, away from the seam
// of its pieces and any other shape, and a hero well away from both; a test
// starts bursts of bouncing emitters over the open ground.
constexpr int32_t kGridLevelWorld = 3;
constexpr int32_t kGridLevelIndex = 4;
enum GridLevelUid : int32_t
{
    kFallingBox = kGroundPieces,
};
constexpr float kFallingBoxX = 40.0f;
constexpr float kFallingBoxStartY = kGroundTop + 20.0f;
constexpr float kFallingBoxHalf = 1.0f;
constexpr float kFallingBoxMass = 0.5f;
constexpr float kGridHeroX = 20.0f;
constexpr float kBurstX = 90.0f; // the bursts' centre over the open ground
} // namespace StoryLevelLayout

namespace StoryLevelLayout
{
// The rope level: a beam high over the ground holding a rope from its one
// fixed end, a rope fixed at both ends (to the beam and the ground) and a
// vine, and a block of terrain well left of the first rope, out of reach of
// its swing, so a swinging hero is never driven into it.
constexpr int32_t kRopeLevelWorld = 4;
constexpr int32_t kRopeLevelIndex = 4;
constexpr float kRopeBeamBottom = kGroundTop + 9.5f;
constexpr float kHangingRopeX = 40.0f;
constexpr float kTautRopeX = 50.0f;
constexpr float kVineX = 60.0f;
constexpr int32_t kHangingRopePieces = 8;
constexpr int32_t kTautRopePieces = 9;
constexpr int32_t kVinePieces = 8;
constexpr float kRopeStepBlockLeft = 22.0f;
constexpr float kRopeStepBlockRight = 26.5f;
constexpr float kRopeStepBlockTop = kGroundTop + 5.0f;
constexpr float kRopeHeroX = 42.0f;
constexpr int32_t kRopeLevelFirstUid = 100;
} // namespace StoryLevelLayout

namespace StoryLevelLayout
{
// The climb level (world 4, level 5): the traced ground with, left of the
// carrot, a block whose right face is a wall to climb and whose top is a
// ledge to climb onto, and beyond it a slab hanging in the air to hang
// under; right of the carrot a wall of ice. The carrot runs its first
// seconds between them without meeting any.
constexpr int32_t kClimbLevelWorld = 4;
constexpr int32_t kClimbLevelIndex = 5;
enum ClimbLevelUid : int32_t
{
    kClimbBlock = kGroundPieces,
    kClimbOverhang,
    kClimbIceWall,
};
constexpr float kClimbBlockLeft = 12.0f;
constexpr float kClimbBlockRight = 24.0f; // the wall climbed
constexpr float kClimbBlockTop = kGroundTop + 12.0f;
constexpr float kOverhangLeft = 34.0f;
constexpr float kOverhangRight = 46.0f;
constexpr float kOverhangBottom = kGroundTop + 6.5f; // a jump from under it reaches it
constexpr float kOverhangTop = kOverhangBottom + 1.0f;
constexpr float kIceWallLeft = 104.0f; // the wall met
constexpr float kIceWallRight = 110.0f;
constexpr float kIceWallTop = kGroundTop + 14.0f;
constexpr float kClimbHeroX = 72.0f; // clear of the seam of the ground's two pieces
constexpr int32_t kClimbHeroType = 3; // the carrot, the hero that clings
} // namespace StoryLevelLayout

namespace StoryLevelLayout
{
// The transit level (world 4, level 7): a kiwi on the traced ground with an
// earth mound ahead of it (to the right), which stops a sliding transit cloud
// and which a cherry with star power digs through.
constexpr int32_t kTransitLevelWorld = 4;
constexpr int32_t kTransitLevelIndex = 7;
enum TransitLevelUid : int32_t
{
    kDigMound = kGroundPieces,
};
constexpr float kDigMoundLeft = 50.0f;
constexpr float kDigMoundRight = 62.0f;
constexpr float kDigMoundTop = kGroundTop + 8.0f;
constexpr float kTransitHeroX = 30.0f;

// The burning level (world 3, level 6): the traced ground with a free
// wooden beam dropped onto it, away from the hero, the carrot, who stands on
// its magic and whose fire blasts set the beam alight.
constexpr int32_t kBurnLevelWorld = 3;
constexpr int32_t kBurnLevelIndex = 6;
enum BurnLevelUid : int32_t
{
    kBurningBeam = kGroundPieces,
};
constexpr float kBeamX = 40.0f;
constexpr float kBeamHalfWidth = 3.0f;
constexpr float kBeamHalfHeight = 0.4f;
constexpr float kBeamY = kGroundTop + kBeamHalfHeight + 1.0f; // it drops onto the ground
constexpr float kBeamMass = 0.5f;
constexpr float kBurnHeroX = 15.0f;
constexpr int32_t kBurnHeroType = 3; // the carrot, whose power is fire

// The swim level (world 3, level 5): from the left a pit out of the level,
// the hero's bank, a pool of water dug into the ground, a bank, a pool of
// acid and the long ground to the right. Each pool is a floor under a gap
// in the ground, its liquid staged up to the ground's top; an enemy falls
// into each pool when the level starts.
constexpr int32_t kSwimLevelWorld = 3;
constexpr int32_t kSwimLevelIndex = 5;
constexpr float kSwimPitRight = 12.0f;      // no ground left of here
constexpr float kSwimWaterLeft = 20.0f;     // the water's banks
constexpr float kSwimWaterRight = 36.0f;
constexpr float kSwimAcidLeft = 46.0f;      // the acid's banks
constexpr float kSwimAcidRight = 58.0f;
constexpr float kSwimPoolFloor = kGroundBottom + 1.0f; // the pools' floor top
constexpr float kSwimHeroX = 15.0f;
constexpr float kSwimWaterEnemyX = 30.0f;
constexpr float kSwimAcidEnemyX = 52.0f;
constexpr float kSwimEnemyDropY = kGroundTop + 4.0f;
// The water's enemy starts on the pool's floor, under the surface, so it
// drowns whatever its first moves are.
constexpr float kSwimWaterEnemyY = kSwimPoolFloor + 1.5f;
constexpr int32_t kSwimHeroType = 1;  // the kiwi: the fullest swim ability
constexpr int32_t kSwimEnemyType = 7; // an enemy that cannot swim
constexpr float kAcidCode = 200.2f;
// The exit hangs high over the pit, out of the hero's reach but a short
// float away.
constexpr float kSwimExitX = 8.0f;
constexpr float kSwimExitY = kGroundTop + 14.0f;
enum SwimLevelUid : int32_t
{
    kSwimHeroBank = 0,
    kSwimMiddleBank,
    kSwimRightGround,
    kSwimWaterFloor,
    kSwimAcidFloor,
};

// The heat level (world 3, level 7): the swim level's banks and pools with
// water in the first pool and oil in the second, and the carrot on its magic
// on the bank between them, whose fire blasts reach either pool.
constexpr int32_t kHeatLevelWorld = 3;
constexpr int32_t kHeatLevelIndex = 7;
constexpr float kHeatHeroX = (kSwimWaterRight + kSwimAcidLeft) * 0.5f;
constexpr int32_t kHeatHeroType = kBurnHeroType;
constexpr float kOilCode = 400.4f;

// The pickup level (world 4, level 8): the traced ground between end walls,
// a hero at its left and a row of pickups at its height ahead of it, so a
// run to the right takes the health, then the speed, then the level star;
// the others lie beyond, some pulsing (a period above 1), some high.
constexpr int32_t kPickupLevelWorld = 4;
constexpr int32_t kPickupLevelIndex = 8;
constexpr float kPickupHeroX = 18.0f;
constexpr float kPickupRowY = kGroundTop + 1.0f;
struct PickupPlace
{
    int32_t id; // behaviour id
    float x;
    float y;
    float time;   // the pulse clock's start ("ptime")
    float period; // the pulse period ("ptimemax")
};
constexpr PickupPlace kHealthPickup = {132, 26.0f, kPickupRowY, 0.0f, 2.0f};
constexpr PickupPlace kSpeedPickup = {135, 38.0f, kPickupRowY, 0.5f, 0.0f};
constexpr PickupPlace kLevelStarPickup = {137, 52.0f, kPickupRowY, 0.0f, 3.0f};
constexpr PickupPlace kPickupLevelPickups[] = {
    kHealthPickup,
    kSpeedPickup,
    kLevelStarPickup,
    {133, 70.0f, kPickupRowY + 2.0f, 1.0f, 2.0f},
    {134, 80.0f, kPickupRowY, 0.6f, 2.5f},
    {136, 90.0f, kPickupRowY + 3.0f, 0.0f, 2.0f},
    {138, 98.0f, kPickupRowY, 0.0f, 1.0f},
    {182, 110.0f, kPickupRowY + 1.0f, 0.0f, 0.0f},
};
// The switch level: two levers on one channel and a lamp on it, a land mine,
// a bouncy mushroom, a water generator, a balloon and a magnet under a metal
// crate, each a static device on the ground (the crate and the balloon move).
// A lever is three objects: its base, its handle (the moving part) and the
// hinge part between them, linked as the editor links them.
constexpr int32_t kSwitchLevelWorld = 2;
constexpr int32_t kSwitchLevelIndex = 5;
constexpr float kSwitchChannel = 3.0f;
constexpr int32_t kSwitchFirstUid = 2; // after the two ground pieces
constexpr int32_t kSwitchLevers = 2;
// The first lever stands left of the hero, the second beyond the mine with
// the lamp just before it: a hero cannot pass a lever, so each lies at an
// end of the hero's walk (the first, then the mushroom and the mine, then
// the second).
constexpr float kSwitchLeverX[kSwitchLevers] = {26.0f, 91.0f};
// Per lever: base, handle, hinge.
constexpr int32_t SwitchLeverUid(int32_t lever, int32_t part)
{
    return kSwitchFirstUid + lever * 3 + part;
}
constexpr float kSwitchHeroX = 36.0f;
// The mine's blast reaches ten units, but its burning debris flies in arcs
// of up to some sixty, and one piece landing on the mushroom burns it. So
// the hero meets the mushroom first, ten units on from its start, and the
// mine thirty units further: the mushroom's throw never waits on where the
// debris falls. The stretch between them leaves room for the hero's landing
// from the throw. The lamp stands beyond the blast's reach, the water
// generator and the rest well beyond the second lever.
constexpr DevicePlace kSwitchMushroom = {kSwitchFirstUid + 8, 46.0f, kGroundTop + 1.0f, 1.5f, 1.0f};
constexpr DevicePlace kSwitchMine = {kSwitchFirstUid + 7, 76.0f, kGroundTop + 0.5f, 1.0f, 0.5f};
constexpr DevicePlace kSwitchLamp = {kSwitchFirstUid + 6, 87.0f, kGroundTop + 1.0f, 0.5f, 1.0f};
constexpr DevicePlace kSwitchGenerator = {kSwitchFirstUid + 9, 104.0f, kGroundTop + 1.0f, 1.0f, 1.0f};
constexpr DevicePlace kSwitchBalloon = {kSwitchFirstUid + 10, 111.0f, kGroundTop + 3.0f, 1.0f, 1.0f};
constexpr DevicePlace kSwitchMagnet = {kSwitchFirstUid + 11, 118.0f, kGroundTop + 1.0f, 1.0f, 1.0f};
constexpr DevicePlace kSwitchCrate = {kSwitchFirstUid + 12, 118.0f, kGroundTop + 8.0f, 1.0f, 1.0f};
} // namespace StoryLevelLayout

namespace StoryLevelLayout
{
// The first hint level (world 0, level 1): the plain ground, open around the
// spot of its jump hint (10, 15). The hero starts beyond the hint's reach and
// walks left into it.
constexpr int32_t kHintLevelWorld = 0;
constexpr int32_t kHintLevelIndex = 1;
constexpr float kHintLevelHeroX = 40.0f;
constexpr float kJumpHintX = 10.0f;
constexpr float kJumpHintY = 15.0f;
constexpr float kJumpHintRadius = 18.0f;
} // namespace StoryLevelLayout

namespace StoryLevelLayout
{
// The navigation level (world 2, level 7): the traced ground with a
// staircase of three steps, a wall and a beam from which a short rope
// hangs, every shape with a UID of its own below 10 so that each carries
// nodes; the hero stands between the wall and the rope.
constexpr int32_t kNavLevelWorld = 2;
constexpr int32_t kNavLevelIndex = 7;
enum NavLevelUid : int32_t
{
    kNavStepLow = kGroundPieces,
    kNavStepMiddle,
    kNavStepHigh,
    kNavWallBlock,
    kNavBeam,
    kNavRopeFirst, // its pieces, then its links
};
constexpr int32_t kNavRopePieces = 3;
constexpr float kNavStairsLeft = 20.0f;
constexpr float kNavStairWidth = 6.0f;
constexpr float kNavStairRise = 1.0f;
constexpr float kNavWallLeft = 50.0f;
constexpr float kNavWallRight = 52.0f;
constexpr float kNavWallTop = kGroundTop + 8.0f;
constexpr float kNavBeamX = 78.0f;
constexpr float kNavBeamBottom = kGroundTop + 12.0f;
constexpr float kNavBeamHalfWidth = 6.0f;
constexpr float kNavHeroX = 64.0f;
} // namespace StoryLevelLayout

namespace StoryLevelLayout
{
// The power level (world 4, level 9): the traced ground between end walls,
// a coconut at its left with a row of magic pickups under it, and a light
// wooden crate ahead, just inside the reach of the beam's first aim point
// (5.5 ahead of the hero and 5 up).
constexpr int32_t kPowerLevelWorld = 4;
constexpr int32_t kPowerLevelIndex = 9;
enum PowerLevelUid : int32_t
{
    kPowerCrate = kGroundPieces + 2,
};
constexpr float kPowerHeroX = 20.0f;
constexpr float kPowerCrateX = kPowerHeroX + 6.0f;
constexpr float kPowerCrateHalf = 0.6f;
constexpr float kPowerCrateMass = 0.3f;
constexpr int32_t kPowerMagicPickups = 6; // 5 magic each
constexpr float kPowerMagicLeft = kPowerHeroX - 1.5f;
constexpr float kPowerMagicStep = 0.6f;
// The same level with a kiwi (level 12) and with a carrot (level 13).
constexpr int32_t kKiwiPowerLevelIndex = 12;
constexpr int32_t kCarrotPowerLevelIndex = 13;
// The pull level (world 4, level 15): the water basin of the liquid levels
// and a coconut on a row of magic right of it.
constexpr int32_t kPullLevelIndex = 15;
constexpr float kPullHeroX = kBasinRight + 8.0f;
} // namespace StoryLevelLayout

namespace StoryLevelLayout
{
// The arc level (world 3, level 8): the traced ground between end walls, a
// metal block fixed in the air at the left from which a test fires arcs,
// an earth wall in the line of fire and the cherry behind it.
constexpr int32_t kArcLevelWorld = 3;
constexpr int32_t kArcLevelIndex = 8;
enum ArcLevelUid : int32_t
{
    kArcGun = kGroundPieces + 2,
    kArcWall,
};
constexpr float kArcGunX = 20.0f;
constexpr float kArcGunHalf = 1.0f;
constexpr float kArcGunY = kGroundTop + 4.0f;
constexpr float kArcWallLeft = 30.0f;
constexpr float kArcWallRight = 32.0f;
constexpr float kArcWallTop = kGroundTop + 9.0f;
constexpr float kArcHeroX = 40.0f;
} // namespace StoryLevelLayout

namespace StoryLevelLayout
{
// The backdrop level (world 4, level 11): the plain ground in a level wide
// enough for the camera to follow the hero to its right end, under a pale
// fog, so the world's scenery shows behind it in the fog's colour.
constexpr int32_t kBackdropLevelWorld = 4;
constexpr int32_t kBackdropLevelIndex = 11;
constexpr float kBackdropLevelHeroX = 123.0f;
constexpr float kBackdropLevelWidth = 256.0f;
constexpr float kBackdropFog[4] = {1.0f, 1.0f, 1.0f, 0.8f}; // r, g, b, a
} // namespace StoryLevelLayout

// The liquid-forces level (world 2, level 8): three pools on the ground,
// each between two walls: water with a wooden crate and a stone block
// dropped into it, acid with an earth block standing in it, and lava. The
// staged kind codes carry a fill share of 0.8 (the digits below the kind's
// hundreds), so the shapes feel how full the cells around them are.
namespace StoryLevelLayout
{
constexpr int32_t kFloatLevelWorld = 2;
constexpr int32_t kFloatLevelIndex = 8;
constexpr int32_t kFloatPools = 3;
constexpr float kFloatPoolLeft[kFloatPools] = {8.0f, 26.0f, 38.0f}; // inner faces of the walls
constexpr float kFloatPoolRight[kFloatPools] = {22.0f, 34.0f, 44.0f};
constexpr float kFloatPoolCode[kFloatPools] = {190.0f, 290.0f, 390.0f};
constexpr float kFloatWallHalfWidth = 0.5f;
constexpr float kFloatWallTop = kGroundTop + 7.0f;
constexpr float kFloatLiquidTop = kGroundTop + 4.0f; // the surface of every pool
enum FloatLevelUid : int32_t
{
    kFloatFirstWall = kGroundPieces, // two walls per pool
    kFloatCrate = kGroundPieces + 2 * kFloatPools,
    kFloatStone,
    kFloatEarth,
    kFloatLavaPlank,
};
constexpr float kFloatCrateX = 12.0f;
constexpr float kFloatStoneX = 18.0f;
constexpr float kFloatBoxHalf = 0.8f;
constexpr float kFloatBoxMass = 0.5f;
constexpr float kFloatDropY = kFloatLiquidTop + 2.0f;
constexpr float kFloatEarthX = 30.0f;
constexpr float kFloatEarthHalf = 1.0f;
constexpr float kFloatHeroX = 50.0f;
// A wooden plank dropped into the lava pool, where it floats and catches fire.
constexpr float kFloatPlankX = 41.0f;
constexpr float kFloatPlankHalfWidth = 1.5f;
constexpr float kFloatPlankHalfHeight = 0.4f;

// The path level (world 2, level 9): a closed path (a bodiless drawn shape
// marked as a path) on channel 4, a hinge rider on its bottom edge towing a
// platform it sits in, and a lever on the channel, on at the start.
constexpr int32_t kPathLevelWorld = 2;
constexpr int32_t kPathLevelIndex = 9;
constexpr float kPathChannel = 4.0f;
constexpr float kPathLeft = 20.0f;
constexpr float kPathRight = 26.0f;
constexpr float kPathBottom = kGroundTop + 6.0f;
constexpr float kPathTop = kGroundTop + 10.0f;
constexpr float kPathSpeed = 6.0f;
constexpr float kPathRiderX = 23.0f;
constexpr float kPathRiderHalf = 0.3f;
constexpr float kPathRiderMass = 0.2f;
// The rider sits in the platform just under its top edge (a joint part
// lets go of what it does not sit in), the platform's centre this far below.
constexpr float kPathPlatformDrop = 0.25f;
constexpr float kPathPlatformHalfWidth = 1.5f;
constexpr float kPathPlatformHalfHeight = 0.5f;
constexpr float kPathPlatformMass = 0.5f;
constexpr float kPathLeverX = 40.0f;
constexpr float kPathHeroX = 44.0f;
enum PathLevelUid : int32_t
{
    kPathShape = kGroundPieces,
    kPathRider,
    kPathPlatform,
    kPathLeverBase,
    kPathLeverHandle,
    kPathLeverHinge,
};
} // namespace StoryLevelLayout

namespace StoryLevelLayout
{
// Every level a menu button can launch: the levels of a world of a mode for a
// player setting (0 one player, 1 two), first to last, and the global world
// id whose page lists them. Slots the levels above fill keep those; the rest
// get a plain level (ground, the world's heroes, the exit) and every one but
// the Epilogue's a thumbnail beside it.
struct MenuLevelRange
{
    int32_t players;
    int32_t mode;
    int32_t world;
    int32_t first;
    int32_t last;
    int32_t worldId;
    bool thumbnails;
};
constexpr MenuLevelRange kMenuLevelRanges[] = {
    // Adventure, then the Epilogue story's one level.
    {0, 0, 0, 1, 3, 0, true},
    {0, 0, 1, 1, 5, 1, true},
    {0, 0, 2, 1, 7, 2, true},
    {0, 0, 3, 1, 6, 3, true},
    {0, 0, 4, 1, 7, 4, true},
    {0, 0, 5, 1, 7, 5, true},
    {0, 0, 6, 1, 7, 6, true},
    {0, 0, 7, 1, 7, 7, true},
    {0, 0, 8, 1, 10, 8, true},
    {0, 0, 9, 1, 4, 9, true},
    {0, 0, 10, 1, 4, 10, true},
    {0, 0, 11, 1, 8, 11, true},
    {0, 0, 12, 1, 1, 12, false},
    // Bonus.
    {0, 4, 0, 0, 3, 13, true},
    {0, 4, 1, 0, 7, 14, true},
    {0, 4, 2, 0, 9, 15, true},
    {0, 4, 3, 0, 7, 16, true},
    {0, 4, 4, 0, 0, 17, true},
    // Co-Op.
    {1, 0, 0, 0, 5, 18, true},
    {1, 0, 1, 0, 2, 19, true},
    {1, 0, 2, 0, 1, 20, true},
};
constexpr int32_t kMenuLevelCount = 118;
constexpr int32_t kMenuLevelThumbnailCount = 117;
// A thumbnail file: four 256 x 256 planes, r, g, b, a.
constexpr int32_t kThumbnailBytes = 4 * 256 * 256;
// The stem of a menu level's files: "Levels/p1_mode_0_world_2_level_3".
inline std::string MenuLevelStem(int32_t players, int32_t mode, int32_t world, int32_t level)
{
    return "Levels/p" + std::to_string(players + 1) + "_mode_" + std::to_string(mode) + "_world_" +
           std::to_string(world) + "_level_" + std::to_string(level);
}
} // namespace StoryLevelLayout

namespace StoryLevelLayout
{
// The turret level (world 5, level 8): a lever, an electro gun, a laser gun
// and a portal disruptor between a pair of portals, the turrets on the
// lever's channel, which is on at the start; the cherry stands between the
// guns, in their sweep, under the lever: its base floats over the cherry's
// head, within the reach of the use key and out of the guns' lines.
constexpr int32_t kTurretLevelWorld = 5;
constexpr int32_t kTurretLevelIndex = 8;
constexpr float kTurretChannel = 4.0f;
constexpr int32_t kTurretLever = kGroundPieces + 2; // its base, handle and hinge follow
constexpr float kTurretLeverX = 28.0f;
constexpr float kTurretLeverLift = 3.5f;
// Per turret: base, top, hinge.
constexpr int32_t kTurretFirstUid = kTurretLever + 3;
enum TurretKind : int32_t
{
    kTurretElectro = 0,
    kTurretLaser = 1,
    kTurretDisruptor = 2,
};
constexpr int32_t TurretUid(int32_t turret, int32_t part)
{
    return kTurretFirstUid + turret * 3 + part;
}
constexpr int32_t kTurretDeviceType[3] = {8, 9, 7};
// The hero stands between the guns, so neither is in the other's line.
constexpr float kTurretX[3] = {38.0f, 20.0f, 72.0f};
// The top stands just above its base and turns about its own centre, where
// its hinge is (so its weight never turns it), and from where the guns look
// for the heroes, clear of the base's outline.
constexpr float kTurretBaseHalfWidth = 0.5f;
constexpr float kTurretBaseHalfHeight = 0.5f;
constexpr float kTurretTopHalfWidth = 0.3f;
constexpr float kTurretTopHalfHeight = 0.4f;
constexpr float kTurretTopY = kGroundTop + 2.0f * kTurretBaseHalfHeight + kTurretTopHalfHeight + 0.05f;
constexpr float kTurretTopMass = 0.3f;
constexpr int32_t kTurretPortals[2] = {TurretUid(3, 0), TurretUid(3, 1)};
constexpr float kTurretPortalX[2] = {64.0f, 80.0f};
constexpr float kTurretPortalY = kGroundTop + 3.0f;
constexpr float kTurretExitX = 112.0f; // far beyond the disruptor's reach
constexpr float kTurretHeroX = 28.0f;
} // namespace StoryLevelLayout

// The space level (Adventure world 11, level 2), launched from the menus
// with the space rules: a platform in a level twice the usual size, the
// cherry on it straight below the point the ship keeps near, and the ship
// above to its right. The ship chases the hero until it is 25 units from
// that point, where it hangs about ten units over the hero's head, out of
// reach of a crush, and attacks from there; the camera stands back far
// enough to show both.
namespace StoryLevelLayout
{
constexpr int32_t kSpaceLevelWorld = 11;
constexpr int32_t kSpaceLevelIndex = 2;
constexpr float kSpaceLevelWidth = 256.0f;
constexpr float kSpaceLevelHeight = 150.0f;
constexpr float kSpaceCameraX = 128.0f;
constexpr float kSpaceCameraY = 45.0f;
constexpr float kSpaceCameraZ = -90.0f;
constexpr int32_t kSpacePlatform = 0;
constexpr int32_t kSpaceship = 1;
constexpr float kSpacePlatformLeft = 100.0f;
constexpr float kSpacePlatformRight = 156.0f;
constexpr float kSpacePlatformBottom = 36.0f;
constexpr float kSpacePlatformTop = 40.0f;
constexpr int32_t kSpaceHeroType = 2;
constexpr float kSpaceHeroX = 128.0f;
constexpr float kSpaceshipX = 140.0f;
constexpr float kSpaceshipY = 70.0f;
constexpr int32_t kSpaceshipDeviceType = 13;
constexpr float kSpaceshipMass = 1.0f;
// The hull about the ship's centre: a saucer 20 wide with its cockpit dome
// rising above 7, where the shield leaves the ship open.
constexpr OutlinePoint kSpaceshipHull[] = {
    {-10.0f, 0.0f}, {-6.0f, -2.5f}, {6.0f, -2.5f}, {10.0f, 0.0f},  {7.0f, 3.0f},    {3.5f, 4.0f},
    {2.5f, 7.5f},   {0.0f, 8.5f},   {-2.5f, 7.5f}, {-3.5f, 4.0f}, {-7.0f, 3.0f},
};
constexpr float kSpaceExitX = 240.0f;
constexpr float kSpaceExitY = 140.0f;
} // namespace StoryLevelLayout

// The portal levels.
namespace StoryLevelLayout
{
// The pair level: a portal lying on its back over the ground takes what
// falls into it (the hero, a small crate, a water column; a large crate only
// flashes it) and its brother, standing beyond a wall high enough that
// nothing it puts out (moving +x) falls back into it.
constexpr int32_t kPortalLevelWorld = 6;
constexpr int32_t kPortalLevelIndex = 0;
enum PortalLevelUid : int32_t
{
    kPortalIn = 40, // number 0, facing up
    kPortalOut,     // number 1, facing +x
    kPortalWall,
    kPortalSmallCrate,
    kPortalLargeCrate,
};
constexpr float kPortalInX = 30.0f;
constexpr float kPortalInY = 12.5f;
constexpr float kPortalOutX = 70.0f;
constexpr float kPortalOutY = 20.0f;
// The wall between the two: beyond it only the portal leads.
constexpr float kPortalWallX = 62.0f;
constexpr float kPortalHeroX = 27.5f;
constexpr float kPortalHeroY = 22.0f;
constexpr float kPortalSmallCrateX = 33.0f;
constexpr float kPortalSmallCrateY = 26.0f;
constexpr float kPortalSmallCrateRadius = 1.0f;
constexpr float kPortalLargeCrateX = 32.0f;
constexpr float kPortalLargeCrateY = 40.0f;
constexpr float kPortalLargeCrateRadius = 3.2f;
constexpr float kPortalCrateMass = 0.5f;
// The water column over the lying portal, in world units.
constexpr float kPortalWaterLeft = 28.5f;
constexpr float kPortalWaterRight = 31.0f;
constexpr float kPortalWaterBottom = 14.0f;
constexpr float kPortalWaterTop = 17.0f;
constexpr float kPortalWaterCode = 190.0f;
// The exit portal of a level that is not about its exit: high over the
// level's right end, out of every hero's reach, so that no test walk ends
// the level by the way.
constexpr float kOutOfReachExitX = 118.0f;
constexpr float kOutOfReachExitY = 60.0f;

// The exit levels: the players start high over the exit portal and fall to
// the ground beside it, for one player and for two.
constexpr int32_t kExitLevelWorld = 6;
constexpr int32_t kExitLevelIndex = 8;
constexpr int32_t kTwoPlayerExitLevelWorld = 3;
constexpr int32_t kTwoPlayerExitLevelIndex = 0;
constexpr float kExitLevelExitX = 60.0f;
constexpr float kExitLevelExitY = 9.5f;
constexpr float kExitLevelStartY = 20.0f;
constexpr float kExitLevelStartOffsets[2] = {-3.0f, 3.0f};
// The missile level: a cheddar chunk on open ground, which turns to its left
// when it wakes, fires at the cherry there; its missiles strike the ground
// before the hero, the hero, or the earth wall behind it.
constexpr int32_t kMissileLevelWorld = 3;
constexpr int32_t kMissileLevelIndex = 0;
constexpr int32_t kCheddarType = 7;
constexpr float kMissileCheddarX = 48.0f;
constexpr float kMissileHeroX = 32.0f;
constexpr int32_t kMissileWall = kGroundPieces;
constexpr float kMissileWallLeft = 24.0f;
constexpr float kMissileWallRight = 27.0f;
constexpr float kMissileWallTop = kGroundTop + 12.0f;

// The gas level: a gorgonzola far to the right of the carrot lobs its bombs,
// which land, bounce and come to rest well short of the hero; left of the
// carrot a ramp rises gently, for the carrot's blasts to graze.
constexpr int32_t kGasLevelWorld = 5;
constexpr int32_t kGasLevelIndex = 0;
constexpr int32_t kGorgonzolaType = 12;
constexpr int32_t kCarrotType = 3;
constexpr float kGasHeroX = 34.0f;
constexpr float kGasGorgonzolaX = 66.0f;
constexpr int32_t kGasRamp = kGroundPieces;
constexpr float kGasRampLeft = 12.0f;
constexpr float kGasRampRight = 28.0f;
// The ramp's top rises 0.27 per unit toward the left (15 degrees).
constexpr float kGasRampRise = 0.27f * (kGasRampRight - kGasRampLeft);
} // namespace StoryLevelLayout

namespace StoryLevelLayout
{
// The busy level, played by the frame benchmark where the game is heavy:
// a hero pen on the left (a slope, ropes from a beam, a wading basin of
// water under oil with a path whose rider tows a platform through it), a
// field of dynamic shapes of mixed sizes and materials dropped into a basin
// of water over hinged pairs and a piston lift in the middle, lava in a cup
// held up in the air, and an enemy pen on the right, out of the heroes'
// reach. The small level holds a few of each, for two-run comparisons.
constexpr int32_t kBusyLevelWorld = 5;
constexpr int32_t kBusyLevelIndex = 9;
constexpr int32_t kSmallBusyLevelWorld = 4;
constexpr int32_t kSmallBusyLevelIndex = 14;
// Wider than the other levels, so the liquid grid runs its full width.
constexpr float kBusyLevelWidth = 192.0f;
constexpr float kBusyGroundRight = kBusyLevelWidth - 4.0f;
// The hero pen: from the level's left wall to the pen wall.
constexpr float kBusyPenWallX = 60.0f;
constexpr float kBusySlopeLeft = 6.0f;
constexpr float kBusySlopeRight = 20.0f;
constexpr float kBusySlopeRise = 4.0f;
constexpr float kBusyRopeBeamX = 14.0f;
constexpr float kBusyRopeBeamBottom = kGroundTop + 16.0f;
constexpr int32_t kBusyRopePieces = 8;
constexpr float kBusyHeroX = 24.0f;
constexpr float kBusyHeroSpacing = 2.5f;
// The wading basin: a low lip the heroes jump over, then water and oil up
// to the lip's top against the pen wall.
constexpr float kBusyLipLeft = 33.0f;
constexpr float kBusyLipRight = 34.0f;
constexpr float kBusyWaterTop = kGroundTop + 1.5f;
constexpr float kBusyOilTop = kGroundTop + 2.0f;
constexpr float kBusyLipTop = kGroundTop + 2.5f;
// The path over the basin: its lowest edge lies in the water, so the
// platform its rider tows drags through the liquid on every round.
constexpr float kBusyPathLeft = 40.0f;
constexpr float kBusyPathRight = 54.0f;
constexpr float kBusyPathBottom = kGroundTop + 3.0f;
constexpr float kBusyPathTop = kGroundTop + 11.0f;
constexpr float kBusyPathChannel = 4.0f;
constexpr float kBusyPathStep = 0.75f;
constexpr float kBusyLeverX = 30.0f;
// The shape field between the pen wall and the lava pit: a basin of water
// the shapes drop into.
constexpr float kBusyFieldLeft = 63.0f;
constexpr float kBusyFieldRight = 91.0f;
constexpr float kBusyFieldBottom = kGroundTop + 6.0f;
constexpr float kBusyFieldRowStep = 2.2f;
constexpr int32_t kBusyFieldColumns = 12;
constexpr int32_t kBusyFieldRows = 18;
constexpr int32_t kBusyHingedPairs = 3;
constexpr float kBusyLiftX = 66.0f; // by the pen wall, so what it throws falls back into the field
constexpr float kBusyFieldWaterTop = kGroundTop + 6.0f;
// The lava in a metal cup held up in the air, touching nothing else: the
// heat it passes to its cup goes no further, so no ground gets hot.
constexpr float kBusyPitLeft = 96.0f;
constexpr float kBusyPitRight = 100.0f;
constexpr float kBusyPitBottom = kGroundTop + 13.0f;
constexpr float kBusyPitWallTop = kBusyPitBottom + 4.0f;
constexpr float kBusyLavaTop = kBusyPitBottom + 1.5f;
// The enemy pen, behind a tall wall: a row of cells, one enemy patrolling
// in each, so that no enemy's blows or rolls reach another.
constexpr float kBusyEnemyWallX = 103.0f;
constexpr float kBusyEnemyLeft = 106.0f;
constexpr float kBusyEnemySpacing = 9.0f;
constexpr float kBusyEnemyCellTop = kGroundTop + 10.0f;
constexpr int32_t kBusyEnemyTypes[2] = {8, 10}; // the meatball and the steak fight hand to hand
constexpr int32_t kBusyHeroes = 4;
constexpr int32_t kBusyEnemies = 8;
// The exit hangs high over the enemy pen, where no hero comes.
constexpr float kBusyExitX = 150.0f;
constexpr float kBusyExitY = kGroundTop + 40.0f;
// The small level: the same pieces, fewer of each.
constexpr int32_t kSmallBusyFieldColumns = 4;
constexpr int32_t kSmallBusyFieldRows = 3;
constexpr int32_t kSmallBusyHeroes = 2;
constexpr int32_t kSmallBusyEnemies = 2;
} // namespace StoryLevelLayout
