/*
 * Moves a level's liquid between its file block and the grid's images. A block is a width, a
 * height and three float arrays (amount, kind code, extra), or a single -1 for a level without
 * liquid. Loading reads the arrays into gFluidBlockBuffers, and WriteBlockCells then checks each
 * cell and writes it to S3 and S4; saving takes the same path backwards. The buffers are global,
 * so a load and a save must not overlap. The level's mHasLiquid is set by loading and decides what
 * saving writes.
 */
#include "effects/WaterGrib.h"

#include "core/draw/PixelRows.h"
#include "core/files/FileSystem.h"
#include "core/files/Log.h"
#include "effects/WaterProcess.h"
#include "world/UIState.h"
#include "render/Texture.h"
#include "world/Level.h"
#include "world/LevelFileRead.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

// gWaterGrib lives with the global tables.
float gFluidBlockBuffers[3][kFluidBlockCells];
float gLiquidCellCount = 0.0f;

// Entry i here names the member at entry i of kFluidFields, so the two tables must change
// together: entry 6 is mGravity in both. A missing initialiser would still compile and leave a
// null entry at the end.
const char* const kFluidFieldNames[kFluidFieldCount] = {
    "mFriction",     "mResist",       "mRelease",       "mWindPush",       "mLandFriction", "mLandBounce",
    "mGravity",      "mGasRelease",   "mGasReleaseAmount", "mGasLoss",     "mFlowX",        "mFlowY",
    "mFrictionMul",  "mVelToCenter",  "mFrcToVelX",     "mFrcToVelYUp",    "mFrcToVelYDown", "mResAddMin",
    "mResAddMax",    "mResAddMul",    "mDispersion",    "mMinDensity",     "mXProb",        "mDisperseMin",
    "mPressureStart", "mSolidity",    "mSticky",        "mDensity",        "mHeatBase",     "mHeatMin",
    "mHeatMax",      "mHeatTransfer", "mHeatLoss",      "mDissolve"};

float FluidProperties::* const kFluidFields[kFluidFieldCount] = {
    &FluidProperties::mFriction,      &FluidProperties::mResist,        &FluidProperties::mRelease,
    &FluidProperties::mWindPush,      &FluidProperties::mLandFriction,  &FluidProperties::mLandBounce,
    &FluidProperties::mGravity,       &FluidProperties::mGasRelease,    &FluidProperties::mGasReleaseAmount,
    &FluidProperties::mGasLoss,       &FluidProperties::mFlowX,         &FluidProperties::mFlowY,
    &FluidProperties::mFrictionMul,   &FluidProperties::mVelToCenter,   &FluidProperties::mFrcToVelX,
    &FluidProperties::mFrcToVelYUp,   &FluidProperties::mFrcToVelYDown, &FluidProperties::mResAddMin,
    &FluidProperties::mResAddMax,     &FluidProperties::mResAddMul,     &FluidProperties::mDispersion,
    &FluidProperties::mMinDensity,    &FluidProperties::mXProb,         &FluidProperties::mDisperseMin,
    &FluidProperties::mPressureStart, &FluidProperties::mSolidity,      &FluidProperties::mSticky,
    &FluidProperties::mDensity,       &FluidProperties::mHeatBase,      &FluidProperties::mHeatMin,
    &FluidProperties::mHeatMax,       &FluidProperties::mHeatTransfer,  &FluidProperties::mHeatLoss,
    &FluidProperties::mDissolve};

namespace
{
// The largest finite value of a half float, what the liquid images hold.
constexpr float kLargestHalfFloat = 65504.0f;

// Reads exactly count bytes; false on a short read.
bool ReadExactly(File* file, void* buffer, int32_t count)
{
    return file->Read(buffer, count) == count;
}

bool WriteExactly(File* file, const void* buffer, int32_t count, int32_t* byteCount)
{
    const int32_t put = file->Write(buffer, count);
    // The bytes that did go out are counted even on a short write; a caller that keeps no count
    // passes null.
    if (byteCount != nullptr)
    {
        *byteCount += put;
    }
    return put == count;
}

void SetLevelLiquid(int32_t value)
{
    // The loader uses 0 for a dry level, 1 for liquid and 2 once a cell of kind 2 (lava) is found.
    // Without a level the call does nothing.
    if (gLevel != nullptr)
    {
        gLevel->mHasLiquid = value;
    }
}
} // namespace

std::string WaterGrib::SeparateFluidName(bool copySlot)
{
    if (copySlot)
    {
        return "Levels/world_99_level_99_fluid.txt.le";
    }
    char name[256];
    // Without a UI state every number is 0, and as players is raised by one the name becomes
    // Levels/p1_mode_0_world_0_level_0_fluid.txt.le.
    const int32_t players = gUIState != nullptr ? gUIState->mPlayers : 0;
    const int32_t mode = gUIState != nullptr ? gUIState->mMode : 0;
    const int32_t world = gUIState != nullptr ? gUIState->mWorld : 0;
    const int32_t level = gUIState != nullptr ? gUIState->mLevel : 0;
    std::snprintf(name, sizeof(name), "Levels/p%d_mode_%d_world_%d_level_%d_fluid.txt.le", players + 1, mode, world,
                  level);
    return name;
}

bool WaterGrib::LoadFluid(File* file)
{
    // With liquid switched off nothing is read, so the caller's file still stands at the start of
    // the block although the result is true.
    if (gLiquidEnabled == 0)
    {
        return true;
    }
    // A block of the level container is reported against the container, a
    // separate liquid file against itself.
    const std::string fluidName = file == nullptr || LevelFileInRead().empty() ? SeparateFluidName(false)
                                                                                : LevelFileInRead();
    const LevelFileReading reading(fluidName);
    std::unique_ptr<File> own;
    bool ok = false;
    try
    {
        if (file == nullptr)
        {
            own.reset(FileSystem::Instance()->OpenAssetFile(fluidName, nullptr, kFileOpenExisting));
            file = own.get();
        }
        // The level counts as dry until WriteBlockCells meets a valid liquid cell, so a read that
        // fails after this point leaves it dry.
        SetLevelLiquid(0);
        int32_t width = 0;
        int32_t height = 0;
        ok = ReadExactly(file, &width, 4);
        // Any other width of zero or less is logged but still accepted as a dry level: ok stays
        // true and no height is read.
        if (ok && width <= 0 && width != kNoLiquidBlock)
        {
            LogLevelFileRepair(2, "liquid block width " + std::to_string(width) + "; read as no liquid");
        }
        if (ok && width > 0)
        {
            // Cell (x, y) of a block is grid cell (x, y): the block must fit the grid.
            ok = ReadExactly(file, &height, 4) && height > 0 && width <= kWaterGribWidth &&
                 height <= kWaterGribHeight;
            // The size limits are tested before this product, so it is at most 512 x 256 x 4 =
            // 524,288 bytes, exactly one staging array.
            const int32_t bytes = ok ? width * height * 4 : 0;
            for (int32_t a = 0; ok && a < 3; ++a)
            {
                ok = ReadExactly(file, gFluidBlockBuffers[a], bytes);
            }
            if (ok)
            {
                // The grid is touched only once all three arrays are in, so a block cut short
                // leaves the images as they were.
                const BlockCellRepairs repairs = WriteBlockCells(width, height);
                if (repairs.mBadKinds > 0)
                {
                    // A kind outside the 30 liquids has no properties: such cells stay dry.
                    LogLevelFileRepair(1, std::to_string(repairs.mBadKinds) +
                                              " liquid cells of an unknown kind left dry");
                }
                if (repairs.mNotFinite > 0)
                {
                    LogLevelFileRepair(1, std::to_string(repairs.mNotFinite) +
                                              " liquid cells whose amount or extra value is no number left dry");
                }
                if (repairs.mTooLarge > 0)
                {
                    LogLevelFileRepair(1, std::to_string(repairs.mTooLarge) + " liquid cells whose amount or extra "
                                                                               "value lies past " +
                                              std::to_string(static_cast<int32_t>(kLargestHalfFloat)) +
                                              " taken as that bound");
                }
            }
        }
    }
    catch (const char*)
    {
        // A thrown C string ends as a logged failure and a false result; an exception of another
        // type passes on to the caller.
        ok = false;
    }
    if (!ok)
    {
        LogString(1, "Failed to load in WaterGrib::LoadFluid " + fluidName);
    }
    return ok;
}

bool WaterGrib::SaveFluid(int32_t width, int32_t height, File* file, int32_t* byteCount)
{
    const bool copySlot = gLevel != nullptr && gLevel->mSaveAsCopy != 0;
    const std::string fluidName = SeparateFluidName(copySlot);
    std::unique_ptr<File> own;
    bool ok = false;
    try
    {
        if (file == nullptr)
        {
            own.reset(FileSystem::Instance()->OpenAssetFile(fluidName, nullptr, kFileOpenReplace));
            file = own.get();
        }
        // These four bytes are the whole block; LoadFluid stops after them too.
        if (gLevel == nullptr || gLevel->mHasLiquid == 0)
        {
            ok = WriteExactly(file, &kNoLiquidBlock, 4, byteCount);
        }
        else
        {
            // The clamped size is also what goes into the header: a width of 600 is saved as 512,
            // and 0 as 1.
            width = std::clamp(width, 1, kWaterGribWidth);
            height = std::clamp(height, 1, kWaterGribHeight);
            // The cells as the passes left them. When the images cannot be
            // opened the block is still written whole, as dry cells, so the
            // container stays readable.
            // An image someone else holds open cannot be refreshed or locked.
            bool images = !mSaveStagedBlock && EnsureImages() && !mAmountTex->IsLocked() && !mKindTex->IsLocked();
            if (images)
            {
                // A lock taken with a name is read-only and does not refresh the pixel buffers, so
                // the card's contents must be fetched first or old cells would be saved.
                mAmountTex->ReadFramebuffer();
                mKindTex->ReadFramebuffer();
                LockWaterGribTextures("WaterGrib::SaveFluid", false);
                images = mAmountTex->IsLocked() && mKindTex->IsLocked();
            }
            for (int32_t y = 0; y < height && !mSaveStagedBlock; ++y)
            {
                for (int32_t x = 0; x < width; ++x)
                {
                    // Rows are packed by the block's width, not the grid's: at width 100, cell (3,
                    // 2) is entry 203. WriteBlockCells uses the same index, and a staged block
                    // must be laid out this way too.
                    const int32_t i = y * width + x;
                    const Vector4 s3 = images ? GetTexelHalf4(mAmountTex, x, y) : Vector4{};
                    const Vector4 s4 = images ? GetTexelHalf4(mKindTex, x, y) : Vector4{};
                    // Sub-cell position, velocity and heat are not saved; a load starts each
                    // liquid cell centred, still and at its kind's base heat.
                    gFluidBlockBuffers[0][i] = s3.z;
                    gFluidBlockBuffers[1][i] = s4.z;
                    gFluidBlockBuffers[2][i] = s3.w;
                }
            }
            if (images)
            {
                UnlockWaterGribTextures(false);
            }
            if (!images && !mSaveStagedBlock)
            {
                LogString(1, "WaterGrib::SaveFluid: the liquid images could not be read; the block is saved dry");
            }
            // A 256 x 128 block takes 8 + 3 x 131,072 = 393,224 bytes.
            ok = WriteExactly(file, &width, 4, byteCount) && WriteExactly(file, &height, 4, byteCount);
            for (int32_t a = 0; ok && a < 3; ++a)
            {
                ok = WriteExactly(file, gFluidBlockBuffers[a], width * height * 4, byteCount);
            }
        }
        if (own != nullptr)
        {
            // Only a file opened here is finished here; the caller's stays open. Close can still
            // fail and decides the result, while a failed write goes to Discard and the comma
            // expression yields false.
            ok = ok ? own->Close() : (own->Discard(), false);
        }
    }
    catch (const char*)
    {
        ok = false;
    }
    if (!ok)
    {
        LogString(1, "Failed to open to save " + fluidName);
    }
    return ok;
}

// Every cell of the block is written, dry ones as zeros, so old liquid inside it is replaced while
// cells outside stay. Without images the cells are still checked and counted, and the level flag
// and dirty rectangle still set.
WaterGrib::BlockCellRepairs WaterGrib::WriteBlockCells(int32_t width, int32_t height)
{
    BlockCellRepairs repairs;
    const bool images = EnsureImages();
    if (images)
    {
        LockWaterGribTextures(nullptr, false);
    }
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            const int32_t i = y * width + x;
            float amount = gFluidBlockBuffers[0][i];
            const float code = gFluidBlockBuffers[1][i];
            float extra = gFluidBlockBuffers[2][i];
            // Code 250 gives floor(2.5) - 1 = 1, acid; 99 gives -1 and 3100 gives 30, both
            // refused. Staying in double until the range is checked keeps a huge or NaN code from
            // reaching the integer cast below, where it would be undefined.
            const double kindValue = std::floor(static_cast<double>(code) * 0.01) - 1.0;
            const bool kindOk = kindValue >= 0.0 && kindValue < kFluidKindCount;
            // An amount or extra value that is no finite number has nothing to stand for.
            const bool finite = std::isfinite(amount) && std::isfinite(extra);
            // Each cell is counted under one heading at most. A finite amount of zero or less is
            // simply dry, so its kind code is not checked or counted.
            if (!finite)
            {
                ++repairs.mNotFinite;
            }
            else if (amount > 0.0f && !kindOk)
            {
                ++repairs.mBadKinds;
            }
            else if (amount > 0.0f && (amount > kLargestHalfFloat || std::fabs(extra) > kLargestHalfFloat))
            {
                // The images hold half floats: a larger value would turn
                // into infinity there and spread through the passes.
                ++repairs.mTooLarge;
                // The amount is known to be positive here, so only its upper side needs a bound;
                // extra may have either sign, and -70000 becomes -65504.
                amount = std::min(amount, kLargestHalfFloat);
                extra = std::clamp(extra, -kLargestHalfFloat, kLargestHalfFloat);
            }
            Vector4 s3{};
            Vector4 s4{};
            if (finite && amount > 0.0f && kindOk)
            {
                const int32_t kind = static_cast<int32_t>(kindValue);
                // The passes shade only the dirty rectangle, so liquid left outside it would not
                // move.
                MarkDirty(x, y);
                // Raising the flag only from 0 keeps a 2 set by an earlier lava cell when water
                // follows it.
                if (gLevel != nullptr && gLevel->mHasLiquid == 0)
                {
                    gLevel->mHasLiquid = 1;
                }
                if (kind == 2)
                {
                    SetLevelLiquid(2);
                }
                s3 = VectorSet(0.5f, 0.5f, amount, extra);
                // The code is stored whole, as its part below the hundreds carries the fill share.
                // The heat comes from mFluid, so the liquid properties must be loaded before the
                // block.
                s4 = VectorSet(0.0f, 0.0f, code, mFluid[kind].mHeatBase);
                if (gLiquidGpuPath == 0)
                {
                    // The CPU step reads its own records rather than the images, so the cell is
                    // added there as well, with its amount already bounded.
                    PourBlockCellIntoRecords(x, y, kind, amount);
                }
            }
            if (images)
            {
                SetTexelHalf4(mAmountTex, x, y, s3);
                SetTexelHalf4(mKindTex, x, y, s4);
            }
        }
    }
    if (images)
    {
        UnlockWaterGribTextures(false);
    }
    return repairs;
}
