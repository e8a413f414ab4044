#pragma once

#include "core/math/Vector4.h"

#include <cstdint>
#include <string>
#include <vector>

class File;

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

// The attribute names of the properties file, in field order, and the fields.
extern const char* const kFluidFieldNames[kFluidFieldCount];
extern float FluidProperties::* const kFluidFields[kFluidFieldCount];

// The three arrays of a fluid block (amount, kind code, extra), shared by
// the block reader and writer.
extern float gFluidBlockBuffers[3][kFluidBlockCells];

// The liquid grid. The state images S3 (sub-cell position, amount, extra)
// and S4 (velocity, kind code, heat) are kept here cell by cell; the GPU
// passes work on copies of them.
class WaterGrib
{
public:
    WaterGrib();

    // (Re)creates and clears the grid state of width x height cells.
    void ClearGrid(int32_t width, int32_t height);
    // Clears every cell before a level's liquid is loaded.
    void Reset(int32_t a, int32_t b);
    // The read-back of one tile of the grid per frame.
    void Update(float dt);
    // The liquid simulation passes, the liquid texture and the screen-space liquid pass.
    void Simulate();
    void RenderLiquidTexture();
    void Render();
    // Active size in cells from the level size: 512 x 256, halved in a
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
    // Reads "Levels/fluiddata.xml"; throws "Failed to load fluiddata".
    void LoadFluidData();
    // Writes records 0..21 to "Levels/fluiddata.xml" under the assets root.
    bool SaveFluidData();
    // Sends the properties to the simulation.
    void UploadFluidData();
    // The cell takes part in the next simulation passes.
    void MarkDirty(int32_t x, int32_t y);

    // The "_fluid.txt.le" name of the front end's selection (or of the copy slot).
    static std::string SeparateFluidName(bool copySlot);

    Vector4& S3(int32_t x, int32_t y) { return mS3[static_cast<size_t>(y) * kWaterGribWidth + x]; }
    Vector4& S4(int32_t x, int32_t y) { return mS4[static_cast<size_t>(y) * kWaterGribWidth + x]; }

    std::vector<Vector4> mS3;
    std::vector<Vector4> mS4;
    std::vector<uint8_t> mDirty;
    float mActiveWidth = static_cast<float>(kWaterGribWidth);
    float mActiveHeight = static_cast<float>(kWaterGribHeight);
    FluidProperties mFluid[kFluidKindCount];
    int32_t mDirtyCount = 0;
};

extern WaterGrib* gWaterGrib;

// The number of liquid cells, published every four frames by the grid
// update; the liquid ambience's loudness follows it.
extern float gLiquidCellCount;

// Opens the liquid grid's textures for reading by the CPU (name null: all)
// and closes them again; the level's liquid step reads between the two.
void LockWaterGribTextures(const char* name, int32_t flag);
void UnlockWaterGribTextures(int32_t flag);
