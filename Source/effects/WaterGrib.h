#pragma once

#include "core/math/Vector4.h"

#include <cstdint>
#include <string>
#include <vector>

class File;
struct LockedRect;

// One liquid cell as the shapes read it. The kind code carries the kind in
// its hundreds (100 water, 200 acid, 300 lava, 400 oil) and the fill share
// in the rest.
struct LiquidSample
{
    int32_t mType = 0;  // 0 water, 1 acid, 2 lava, 3 oil
    float mFill = 0.0f; // 0..1
    float mFlowX = 0.0f;
    float mFlowY = 0.0f;
    float mHeat = 0.0f; // the temperature: the magnitude of the cell's heat
};

// The liquid kind and the fill share of a kind code.
inline int32_t LiquidTypeOfCode(float code)
{
    return static_cast<int32_t>(code * 0.01f) - 1;
}
inline float LiquidFillOfCode(float code)
{
    const float hundreds = static_cast<float>(static_cast<int32_t>(code * 0.01f));
    const float fill = (code - 100.0f * hundreds) * 0.01f - 0.1f;
    return fill < 0.0f ? 0.0f : (fill > 1.0f ? 1.0f : fill);
}

// The liquid grid: 512 x 256 cells.
constexpr int32_t kWaterGribWidth = 512;
constexpr int32_t kWaterGribHeight = 256;
constexpr int32_t kFluidBlockCells = kWaterGribWidth * kWaterGribHeight; // 131,072
constexpr int32_t kFluidKindCount = 30;
// The whole liquid block of a level without liquid.
constexpr int32_t kNoLiquidBlock = -1;
// Records written to "Levels/fluiddata.xml" (the rest are never saved).
constexpr int32_t kFluidSavedCount = 22;
constexpr int32_t kFluidFieldCount = 34;

// The properties of one liquid kind, in file order.
struct FluidProperties
{
    float mFriction = 0.0f;
    float mResist = 0.0f;
    float mRelease = 0.0f;
    float mWindPush = 0.0f;
    float mLandFriction = 0.0f;
    float mLandBounce = 0.0f;
    float mGravity = 0.0f;
    float mGasRelease = 0.0f;
    float mGasReleaseAmount = 0.0f;
    float mGasLoss = 0.0f;
    float mFlowX = 0.0f;
    float mFlowY = 0.0f;
    float mFrictionMul = 0.0f;
    float mVelToCenter = 0.0f;
    float mFrcToVelX = 0.0f;
    float mFrcToVelYUp = 0.0f;
    float mFrcToVelYDown = 0.0f;
    float mResAddMin = 0.0f;
    float mResAddMax = 0.0f;
    float mResAddMul = 0.0f;
    float mDispersion = 0.0f;
    float mMinDensity = 0.0f;
    float mXProb = 0.0f;
    float mDisperseMin = 0.0f;
    float mPressureStart = 0.0f;
    float mSolidity = 0.0f;
    float mSticky = 0.0f;
    float mDensity = 0.0f;
    float mHeatBase = 0.0f;
    float mHeatMin = 0.0f;
    float mHeatMax = 0.0f;
    float mHeatTransfer = 0.0f;
    float mHeatLoss = 0.0f;
    float mDissolve = 0.0f;
};

// The liquid properties file under the assets root.
constexpr char kFluidDataFile[] = "Levels/fluiddata.xml";

// The built-in properties of a liquid kind (water, acid, lava and oil; any
// other kind is like water), as the shipped file holds them: what a load
// starts from, and what stays where the file is refused or lacks a value.
FluidProperties DefaultFluidProperties(int32_t kind);

// The attribute names of the properties file, in field order, and the fields.
extern const char* const kFluidFieldNames[kFluidFieldCount];
extern float FluidProperties::* const kFluidFields[kFluidFieldCount];

// The three arrays of a fluid block (amount, kind code, extra), shared by
// the block reader and writer.
extern float gFluidBlockBuffers[3][kFluidBlockCells];

class Camera;
class GameObject;
class Texture;

// Liquid colours of the grid, and the active-size pair (x columns, y rows).
constexpr int32_t kLiquidColorCount = 30;
// Records and colours that reach the simulation programs.
constexpr int32_t kFluidUploadCount = 16;
constexpr int32_t kLiquidColorUploadCount = 20;
constexpr int32_t kScreenCopyCount = 3;
constexpr int32_t kScreenCopyWidth = 640;
constexpr int32_t kScreenCopyHeight = 360;

// The shader slots of the two simulation passes (vertex, pixel).
constexpr int32_t kLiquidPassAVertex = 21;
constexpr int32_t kLiquidPassAPixel = 27;
constexpr int32_t kLiquidPassBVertex = 22;
constexpr int32_t kLiquidPassBPixel = 28;

// 1: the grid is simulated by the GPU passes, the path the game ships with.
// 0 swaps in the CPU step below in the grid's update, with 8-bit obstacle
// images decoded into a CPU mirror; nothing draws or reads its results.
extern int32_t gLiquidGpuPath;

// The CPU step's grid: one record per world unit, sized once for the largest
// level the liquid grid covers. A larger level steps only inside it.
constexpr int32_t kLiquidCpuWidth = 256;
constexpr int32_t kLiquidCpuHeight = 128;
constexpr int32_t kLiquidCpuCells = kLiquidCpuWidth * kLiquidCpuHeight;

// The neighbour a parcel moves to: 1 (-1, +1), 2 (0, +1), 3 (+1, +1),
// 4 (+1, 0), 5 (+1, -1), 6 (0, -1), 7 (-1, -1), 8 (-1, 0), 9 stays; 0 none.
constexpr int32_t kLiquidDirectionCount = 10;
extern const int32_t kLiquidDirectionDx[kLiquidDirectionCount];
extern const int32_t kLiquidDirectionDy[kLiquidDirectionCount];

// One cell of the CPU step: at most one parcel of one liquid kind, and two
// outgoing slots through which it hands liquid to its neighbours.
struct CellRecord
{
    Vector4 mSlotPosition[2] = {};
    Vector4 mSlotVelocity[2] = {};
    // A negative slot amount carries only momentum.
    float mSlotAmount[2] = {};
    int32_t mSlotKind[2] = {-1, -1};
    int32_t mSlotDirection[2] = {};
    // 1 when the parcel enters a cell that holds another kind.
    int32_t mSlotFlag[2] = {};
    // World units, inside [x - 0.1, x + 1.1] x [y - 0.1, y + 1.1].
    Vector4 mPosition = {};
    float mAmount = 0.0f;
    // 0 flowing; 2 took in a parcel of another kind, the liquid it displaced
    // waiting in slot 0; 3 boxed in; 4 rising under a denser liquid.
    int32_t mState = 0;
    Vector4 mVelocity = {};
    int32_t mKind = -1;
    float mPressure = 0.0f;
    float mHeat = 0.0f;
    // The momentum-weighted velocity of the parcels received this step.
    Vector4 mInflow = {};
};

// The cells the passes shade: a rectangle that only grows, inclusive bounds.
struct LiquidDirtyRect
{
    int32_t mMinX = kWaterGribWidth;
    int32_t mMinY = kWaterGribHeight;
    int32_t mMaxX = 0;
    int32_t mMaxY = 0;

    bool Empty() const { return mMinX > mMaxX || mMinY > mMaxY; }
};

// The liquid grid. Its state lives in half-float images on the graphics
// card, texel row = cell row = world y x 2, texel column = world x x 2:
// S3 = (sub-cell x, sub-cell y, amount, extra), S4 = (velocity x, velocity y,
// kind code, heat); S0..S2 carry the parcels between the two passes. The CPU
// sees the cells only through the textures' own pixel buffers, between
// LockWaterGribTextures and UnlockWaterGribTextures.
class WaterGrib
{
public:
    WaterGrib();

    // Zeroes every image (the arguments are always the grid's own 512 x 256).
    void ClearGrid(int32_t width, int32_t height);
    // Clears the grid before a level's liquid is loaded; the flag asks for the
    // CPU step's records too, which the GPU path does not keep.
    void Reset(int32_t flag);
    // A new level's start for the frame-to-frame state a new grid has: the
    // read-back step and its event counts, the image flips, the passes'
    // pulse, the last camera positions and the liquid statistics. The
    // particle scans, the passes and the ambience's random draws follow
    // from them, so a level played again runs as it did the first time.
    void ResetFrameState();
    // The per-frame upkeep: the active size, and while the level holds
    // liquid the read-back counter, the obstacle flip, the statistics and
    // the scans of one quadrant of S4 (dt is not used).
    void Update(float dt);
    // One scan of the quadrant of step tile (0..7): with markDirty the whole
    // grid's quadrant grows the dirty rectangle, else the quadrant of player
    // 0's widened view sums the statistics and spawns liquid particles.
    void ReadBackQuadrant(int32_t tile, int32_t markDirty);
    // One simulation step of the passes, then the screen-space liquid image,
    // then the composite over the scene copy.
    void Simulate();
    void RenderLiquidTexture();
    void Render();
    // Active size from the level size: 512 x 256 cells, halved in a
    // direction where the level is at most 128 wide or 64 high.
    void UpdateActiveSize(float levelWidth, float levelHeight);

    // Reads a fluid block from the file at its position; without a file it
    // reads the level's separate "_fluid.txt.le" file. False (logged) when
    // the block is damaged or short; the grid then keeps what it held.
    bool LoadFluid(File* file);
    // Writes a block of columns 0..width-1 and rows 0..height-1 (-1 alone
    // without liquid), adding the bytes written to *byteCount. Without a
    // file it writes the level's separate liquid file. False (logged) on failure.
    bool SaveFluid(int32_t width, int32_t height, File* file, int32_t* byteCount);
    // Reads "Levels/fluiddata.xml" over the built-in records: a value that
    // is no finite number or lies outside its range keeps its built-in value
    // (logged with the file, record, field and value), a file without a
    // usable value keeps them all (one line). A file that cannot be read or
    // parsed leaves the built-in records too and throws "Failed to load fluiddata".
    void LoadFluidData();
    // Every record to its built-in values.
    void SetFluidDataBuiltIn();
    // The seven values every load sets on all records, whatever the file says.
    void ForceFluidValues();
    // Writes records 0..21 to "Levels/fluiddata.xml" under the assets root.
    bool SaveFluidData();
    // Sends records 0..15 and colours 0..19 to the two pass programs.
    void UploadFluidData();
    // Grows the dirty rectangle to hold the cells within 8 of (x, y).
    void MarkDirty(int32_t x, int32_t y);

    // The brushes. AddFluid (world position) locks its own rectangle and
    // EraseFluid (world position) goes through the clearing images; Splash,
    // Evaporate and AddHeat (cells) work inside the world update's lock of
    // S3 and S4 and do nothing outside it. Liquid never reaches column 511 or
    // row 255 through them, except that EraseFluid clears there too.
    // AddFluid writes only the cells of its square that the obstacle images
    // leave open (liquid in a solid cell would stay there unseen, yet count
    // in the totals and the sounds) and that hold no liquid of another kind
    // (a cell has one kind: ours written there would turn theirs into ours):
    // true when some cell took the amount, false when it added nothing
    // (amount 0, no open cell of its own kind or dry, no images or no lock).
    bool AddFluid(int32_t type, Vector4 velocity, Vector4 position, int32_t radius, float amount);
    // AddFluid calls by liquid kind since the grid was made, whether or not
    // liquid is switched on: what the game asked of the grid.
    int32_t mFluidRequests[kFluidKindCount] = {};
    // Liquid where a shape has just given way (melting ice): the obstacle
    // images still show the old outline until both of the first pair have
    // been drawn again, so the liquid waits two updates and is then added
    // as AddFluid adds it. A full queue adds at once.
    void AddFluidWhereShapeGaveWay(int32_t type, Vector4 velocity, Vector4 position, int32_t radius, float amount);
    static constexpr int32_t kWaitingFluidCapacity = 512;
    static constexpr int32_t kWaitingFluidRiseCells = 6;
    struct WaitingFluid
    {
        int32_t type;
        Vector4 velocity;
        Vector4 position;
        int32_t radius;
        float amount;
        int32_t updates; // grid updates still to wait
    };
    WaitingFluid mWaitingFluid[kWaitingFluidCapacity] = {};
    int32_t mWaitingFluidCount = 0;
    void EraseFluid(Vector4 position, int32_t radius);
    // True when a cell of the box held liquid, whether or not it was stirred.
    bool Splash(int32_t cellX, int32_t cellY, float chance, int32_t size, Vector4 velocity, float spreadAdd,
                float spreadMul);
    void Evaporate(int32_t cellX, int32_t cellY, float amount, int32_t size);
    void AddHeat(int32_t cellX, int32_t cellY, float heat, int32_t size);
    // The one test of "this cell holds liquid" for every reader of the
    // locked S4: its kind code is non-zero exactly in liquid cells, while
    // its velocity is zero in still liquid. False outside the grid or the lock.
    bool CellHoldsLiquid(int32_t x, int32_t y) const;
    // What a liquid cell of the locked S4 holds, for the shapes and characters
    // that read it: false (and the sample untouched) where CellHoldsLiquid says dry.
    bool SampleCell(int32_t x, int32_t y, LiquidSample* sample) const;
    // Above this heat an outline point in water boils the water it touches.
    float mBoilingHeat = 1.0f;

    // The "_fluid.txt.le" name of the front end's selection (or of the copy slot).
    static std::string SeparateFluidName(bool copySlot);

    // What the grid holds now, read back from the card: per liquid kind (the
    // first four) the sum of its cells' amounts and the number of its cells.
    // False, with every total 0, without the images. It reads the whole grid
    // and allocates its copy: a check, never part of the frame.
    bool LiquidTotals(double amounts[4], int32_t cells[4]) const;

    // The CPU step (only while gLiquidGpuPath is 0): one step over the
    // level's cells, emitting every parcel, then gathering and updating.
    void StepCpu();
    // The flow rule for one flowing cell: the record with the outgoing slot
    // filled. It calls itself once, recursed, for a parcel an obstacle sends back.
    CellRecord FlowCell(int32_t x, int32_t y, int32_t slot, int32_t recursed, float scale);
    // Hands the liquid a cell in state 2 displaced to up to two neighbours.
    CellRecord SpreadCell(int32_t x, int32_t y);
    // One incoming parcel of the sender's slot merged into the gathering cell.
    CellRecord MergeParcel(CellRecord cell, const CellRecord& sender, int32_t x, int32_t y, int32_t senderX,
                           int32_t senderY, int32_t slot);
    // Heat transfer, acid dissolving and the fast oil-to-oil heat from one
    // neighbour; before is the cell as it stood before the gather.
    CellRecord ExchangeHeat(CellRecord cell, const CellRecord& neighbour, const CellRecord& before);
    // The step's records, made by the first Reset, decode or step on the CPU
    // path; (x, y) must lie inside the records.
    CellRecord& CpuCell(int32_t x, int32_t y) { return mCells[y * kLiquidCpuWidth + x]; }
    const CellRecord& CpuCell(int32_t x, int32_t y) const { return mCells[y * kLiquidCpuWidth + x]; }
    // The columns and rows the step covers: the level's size, clamped to the records.
    int32_t CpuStepWidth() const;
    int32_t CpuStepHeight() const;
    // Empties every record (kind -1, amount 0, state 0, at its centre, still).
    void EmptyCpuCells();
    // The obstacle entry of a record's unit cell in the mirror: the most
    // solid of the four half-unit cells it covers, with their coordinates.
    Vector4 CpuObstacle(int32_t x, int32_t y, int32_t* mirrorX, int32_t* mirrorY) const;

    // The 8-bit obstacle images into mObstacleMirror, rows as the image is
    // seen from the top; FlipObstacleMirror then puts cell row y at mirror
    // row y. The texels are 0xAARRGGBB words: alpha 0 free, 30..90 the 0.5
    // border with its normal, 1..29 and above 90 solid. The tiled form holds
    // the image in 32-texel-wide tiles of every row, whose 8-row bands
    // alternate their texels' order (left to right, then right to left).
    void DecodeObstacle(const LockedRect& locked, int32_t width, int32_t height);
    void DecodeObstacleTiled(const LockedRect& locked, int32_t width, int32_t height);
    void FlipObstacleMirror();
    // The obstacle normal at mirror cell (x, y), smoothed over its neighbours.
    Vector4 SmoothedObstacleNormal(int32_t x, int32_t y) const;
    // Per mirror cell (normal x, normal y, flag, 0): 512 x 256, row y = cell row y.
    std::vector<Vector4> mObstacleMirror;
    std::vector<Vector4> mObstacleMirrorCopy;
    // What the step found: the amount per liquid kind after each cell's
    // update, and the sum of amount x velocity. Nothing else reads them.
    float mKindTotals[kFluidKindCount] = {};
    Vector4 mMomentumTotal = {};

    // Makes the images when a GL context is current and they are not made
    // yet for it; the file writers work without them. True when they exist.
    bool EnsureImages();
    // The images exist in the current GL context.
    bool HasImages() const;

    Texture* mObstacleTex[4] = {};
    Texture* mObstacleZeroTex = nullptr;
    Texture* mStateTex[5] = {};
    Texture* mClearTex[5] = {};
    Texture* mAmountTex = nullptr; // S3
    Texture* mKindTex = nullptr;   // S4
    Texture* mScreenTex[kScreenCopyCount] = {};
    Texture* mScreenClearTex[kScreenCopyCount] = {};

    Camera* mCamera = nullptr;
    Vector4 mLiquidColors[kLiquidColorCount] = {};
    float mCellSize = 0.5f;
    int32_t mObstacleCur = 0;
    int32_t mObstaclePrev = 1;
    int32_t mScreenCur = 0;
    Vector4 mPrevCameraPos = {};
    Vector4 mPrevCameraPos2 = {};
    FluidProperties mFluid[kFluidKindCount];
    float mPulse = 0.0f;
    Vector4 mActiveUnits = VectorSet(256.0f, 128.0f, 0.0f, 0.0f);
    Vector4 mActiveCells = VectorSet(512.0f, 256.0f, 0.0f, 0.0f);
    LiquidDirtyRect mDirty;
    // Filters the whole of the simulation target between the passes, as the
    // passes did before the filter kept to the dirty rectangle that is
    // copied back: the grid comes out the same either way.
    bool mFilterWholeTargets = false;
    // The block writer takes the staging arrays as they stand instead of the
    // images: the asset generator, which has no GL context, stages its
    // levels' liquid there.
    bool mSaveStagedBlock = false;
    // The read-back: the step counter (0..7) and per step the cells its
    // particle scans counted below their kind's heat threshold.
    int32_t mReadBackTile = 0;
    int32_t mTileEvents[8] = {};
    // The GL context the images belong to: a later window (a second start in
    // one process) has its own names, so the images are made again there.
    void* mImageContext = nullptr;

private:
    // The records, two grids: the gather reads the one the emit filled and
    // writes the other, so every parcel sent is found where it was sent from.
    std::vector<CellRecord> mCellGrids[2];
    CellRecord* mCells = nullptr;
    CellRecord* mCellsNext = nullptr;
    // One log line per level whose size the records cannot hold.
    bool mCpuSizeLogged = false;
    // The steps of the CPU step.
    void EmitCpuCells(int32_t width, int32_t height);
    CellRecord GatherCpuCell(int32_t x, int32_t y, bool* emptied);
    void UpdateGatheredCell(CellRecord& cell, const CellRecord& before, int32_t x, int32_t y);
    void ApplyHeatLimits(CellRecord& cell) const;
    void RespondToObstacle(CellRecord& cell, int32_t x, int32_t y) const;
    void KeepPositionInCell(CellRecord& cell, bool lifted, int32_t x, int32_t y) const;
    void AddToTotals(CellRecord& cell);
    void SettleCellState(CellRecord& cell, int32_t x, int32_t y) const;
    bool CellIsLifted(const CellRecord& cell, int32_t x, int32_t y) const;
    // The steps of the flow rule.
    // Into an empty cell or one of its own kind: the amount moved (a
    // deflected parcel hands on its liquid with only its momentum).
    float FlowIntoSameKind(CellRecord& cell, int32_t slot, Vector4 d, float speed, float share, float step,
                           int32_t code, const CellRecord& target) const;
    // Into another kind: true when the parcel stays out, else it sinks in.
    bool FlowIntoOtherKind(CellRecord& cell, int32_t x, int32_t y, int32_t slot, Vector4 d, float speed,
                           int32_t code, float step, const CellRecord& target, float* moved) const;
    // The steps of the spread rule.
    int32_t SpreadCandidates(const CellRecord& cell, int32_t x, int32_t y, int32_t codes[8]) const;
    void SpreadNowhere(CellRecord& cell, int32_t x, int32_t y, int32_t kind, float amount) const;
    // Makes the records and the mirrors on first use, so the GPU path never
    // holds them; a running level only reuses them.
    void EnsureCpuStorage();
    // One cell of a loaded liquid block (half a unit) poured into the record
    // of its unit cell, a quarter of its amount: four full cells fill one record.
    void PourBlockCellIntoRecords(int32_t cellX, int32_t cellY, int32_t kind, float amount);
    // Decodes one texel word into the mirror entry at (x, y).
    void DecodeObstacleTexel(uint32_t word, int32_t x, int32_t y);
    // Locks an obstacle image (its card contents first) and decodes it.
    void DecodeObstacleImage(Texture* image, bool tiled);
    // The properties of a kind, a zero record for a kind outside the table.
    const FluidProperties& Fluid(int32_t kind) const;
    // The steps of a particle scan and its spawns.
    void ScanCellsForParticles(const uint16_t* texels, int32_t pitchTexels, int32_t x0, int32_t x1, int32_t y0,
                               int32_t y1, int32_t tile, bool regular);
    void ScanRectangle(int32_t markDirty, int32_t* x0, int32_t* x1, int32_t* y0, int32_t* y1) const;
    void ZeroHalfTexture(Texture* texture);
    // Reads which cells of the rectangle are open in both images of the
    // first obstacle pair (the latest and the one before it, whichever is
    // being drawn) into mOpenCells, row by row; the number of open cells.
    int32_t ReadOpenCells(int32_t x0, int32_t y0, int32_t width, int32_t height);
    // Adds the waiting liquid whose wait is over.
    void AddWaitingFluid();
    // The cells a brush of the radius at the position covers, grown by the
    // rows above it, clamped to the cells the brushes may write.
    struct BrushSquare
    {
        int32_t x0 = 0;
        int32_t y0 = 0;
        int32_t width = 0;
        int32_t height = 0;
    };
    BrushSquare SquareAt(Vector4 position, int32_t radius, int32_t rows) const;
    // The fewest cells a waiting drop must rise before its square holds an
    // open cell; kWaitingFluidRiseCells + 1 when none within the rise does,
    // 0 when there are no images to read.
    int32_t FirstRiseWithOpenCell(Vector4 position, int32_t radius);
    // The brush's read-back of the obstacle images and its answer per cell,
    // kept so that brushes of a running level allocate nothing.
    std::vector<uint8_t> mObstacleTexels;
    std::vector<uint8_t> mOpenCells;
    // What a block's cells needed mending: cells of an unknown kind and
    // cells whose amount or extra value is no number (both left dry), and
    // values past what the half-float images hold (taken as that bound).
    struct BlockCellRepairs
    {
        int32_t mBadKinds = 0;
        int32_t mNotFinite = 0;
        int32_t mTooLarge = 0;
    };
    // The staged block into S3 and S4 under a writing lock, counting the cells mended.
    BlockCellRepairs WriteBlockCells(int32_t width, int32_t height);
    void RenderObstacles();
    void DrawObstacleMesh(GameObject* object, int32_t pass);
    // Whether a shape reaches into the dirty rectangle, whose cells the passes move.
    bool MeetsDirtyRect(const GameObject& object) const;
    void RunPasses(float x0, float y0, float w, float h, int32_t iterations);
    void RunPassA(int32_t iteration);
    void RunPassB(int32_t iteration);
    void FilterImages(const int32_t* images, int32_t count);
    void DepthPrepass();
    void BindSimulationTargets();
    void BeginCulledPass();
    void EndCulledPass();
    void CopyTargetsInto(int32_t firstImage);
    void UploadPassConstants(int32_t vertexSlot, int32_t pixelSlot, bool passA);
};

extern WaterGrib* gWaterGrib;

// The liquid statistics, published every four frames by the grid update
// from the sums of its particle scans: the motion (vx^2 + vy^2) of water and
// oil, that of lava, and the number of liquid cells. The liquid ambience
// follows them.
extern float gWaterMotion;
extern float gLavaMotion;
extern float gLiquidCellCount;
extern float gWaterMotionSum;
extern float gLavaMotionSum;
extern float gLiquidCellCountSum;

// With all, locks (write, whole image) or unlocks the five clearing images;
// otherwise S3 and S4: read-only when a name is given, else for writing after
// a refresh of their pixel buffers from the card.
void LockWaterGribTextures(const char* name, bool all);
void UnlockWaterGribTextures(bool all);
