// The two per-world files: the available-characters file of a world index
// and the background-data file of a theme, both little-endian, both in the
// assets. A save replaces the file whole through a temporary file beside it,
// so a failed save leaves the old file as it was; a file that does not exist
// is never created, as only the developers' copy of the assets holds them.

#include "backgrounds/World.h"

#include "core/files/FileSystem.h"
#include "core/files/Log.h"
#include "core/math/Random.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>

namespace
{
constexpr int32_t kFlagBytes = kWorldLevelRows * kWorldHeroColumns * 4;
constexpr int32_t kFogBytes = 16;
constexpr int32_t kRecordBytes = static_cast<int32_t>(kBackgroundRecordBytes);

std::string CharactersFileName(int32_t index)
{
    return "UI/characters/world_" + std::to_string(index) + "_available_characters.txt.le";
}

// The background-data file's name without its ".le" (the log texts name it so).
std::string BackgroundFileStem(int32_t theme)
{
    return "UI/Background/world_" + std::to_string(theme) + "_background_data.txt";
}

std::unique_ptr<File> OpenExisting(const std::string& name)
{
    try
    {
        return std::unique_ptr<File>(FileSystem::Instance()->OpenAssetFile(name, nullptr, kFileOpenExisting));
    }
    catch (const char*)
    {
        return nullptr;
    }
}

// The file to write in place of an existing asset; null, with the failure
// logged, when there is no such file or no temporary file can be made.
std::unique_ptr<File> OpenForReplacing(const std::string& name, const std::string& failure)
{
    if (OpenExisting(name) == nullptr)
    {
        LogString(1, failure);
        return nullptr;
    }
    try
    {
        return std::unique_ptr<File>(FileSystem::Instance()->OpenAssetFile(name, nullptr, kFileOpenReplace));
    }
    catch (const char*)
    {
        LogString(1, failure);
        return nullptr;
    }
}

void ZeroRecordBytes(BackgroundRecord& record, size_t from, size_t to)
{
    std::memset(reinterpret_cast<unsigned char*>(&record) + from, 0, to - from);
}

// A fog colour read whole replaces the world's; false when the file ends
// inside it. A colour cut short, or one holding a value that is not a
// finite number, would tint every level of the world, so the world keeps
// the colour it had.
bool ReadFogColor(File& file, Vector4& fog, const std::string& name)
{
    Vector4 read{};
    if (file.Read(&read, kFogBytes) != kFogBytes)
    {
        return false;
    }
    const float components[4] = {read.x, read.y, read.z, read.w};
    for (int32_t c = 0; c < 4; ++c)
    {
        if (!std::isfinite(components[c]))
        {
            LogString(1, name + ": fog colour " + "rgba"[c] + " is " + LoggedNumber(components[c]) +
                             "; the fog colour stays as it was");
            return true;
        }
    }
    fog = read;
    return true;
}

// The float fields of a stored scenery record by name, each a run of
// floats; the others are whole numbers.
struct FloatField
{
    const char* mName;
    size_t mOffset;
    size_t mCount;
};

#define SCENERY_FLOATS(member) \
    FloatField { #member, offsetof(BackgroundRecord, member), sizeof(BackgroundRecord::member) / (sizeof(float)) }
const FloatField kSceneryFloats[] = {
    SCENERY_FLOATS(mStripOffset),     SCENERY_FLOATS(mParentOffset),    SCENERY_FLOATS(mPosition),
    SCENERY_FLOATS(mRotation),        SCENERY_FLOATS(mBasePosition),    SCENERY_FLOATS(mPivotOffset),
    SCENERY_FLOATS(mSpare),           SCENERY_FLOATS(mSize),            SCENERY_FLOATS(mRect),
    SCENERY_FLOATS(mCorners),         SCENERY_FLOATS(mEdgeMids),        SCENERY_FLOATS(mPivotEdgeMids),
    SCENERY_FLOATS(mCursorLocal),     SCENERY_FLOATS(mFrameWidth),      SCENERY_FLOATS(mFrameHeight),
    SCENERY_FLOATS(mWidth),           SCENERY_FLOATS(mHeight),          SCENERY_FLOATS(mBendSegments),
    SCENERY_FLOATS(mBendCount),       SCENERY_FLOATS(mBendToFroSpeed),  SCENERY_FLOATS(mBendMax),
    SCENERY_FLOATS(mBendToFroMin),    SCENERY_FLOATS(mBend),            SCENERY_FLOATS(mBendPhase),
    SCENERY_FLOATS(mBendSway),        SCENERY_FLOATS(mBendSwoop),       SCENERY_FLOATS(mSwayPhase),
    SCENERY_FLOATS(mBendDirection),   SCENERY_FLOATS(mRotSpeed),        SCENERY_FLOATS(mRotMax),
    SCENERY_FLOATS(mRotCentre),       SCENERY_FLOATS(mRotDirection),    SCENERY_FLOATS(mRotCurrent),
    SCENERY_FLOATS(mScaleXSpeed),     SCENERY_FLOATS(mScaleXMax),       SCENERY_FLOATS(mScaleXRest),
    SCENERY_FLOATS(mScaleXDirection), SCENERY_FLOATS(mScaleYSpeed),     SCENERY_FLOATS(mScaleYMax),
    SCENERY_FLOATS(mScaleYRest),      SCENERY_FLOATS(mScaleYDirection), SCENERY_FLOATS(mScaleCurrent),
    SCENERY_FLOATS(mScaleRatio),      SCENERY_FLOATS(mFrames),          SCENERY_FLOATS(mFrameSpeed),
    SCENERY_FLOATS(mFrameTimer),      SCENERY_FLOATS(mFrame),           SCENERY_FLOATS(mTexInd),
    SCENERY_FLOATS(mBlinkTimer),      SCENERY_FLOATS(mUVSpeed),         SCENERY_FLOATS(mUVMax),
    SCENERY_FLOATS(mUVDirection),     SCENERY_FLOATS(mUVOffset),        SCENERY_FLOATS(mLightness),
    SCENERY_FLOATS(mAlphaOff),        SCENERY_FLOATS(mAlphaSpeed),      SCENERY_FLOATS(mAlphaValue),
    SCENERY_FLOATS(mBlinkSpeed),      SCENERY_FLOATS(mBlinkTexture),    SCENERY_FLOATS(mSavedTexture),
    SCENERY_FLOATS(mBlinkProgress),   SCENERY_FLOATS(mDriftStart),      SCENERY_FLOATS(mDriftAcceleration),
    SCENERY_FLOATS(mGrowOn),          SCENERY_FLOATS(mGrowSpeed),       SCENERY_FLOATS(mGrowTarget),
    SCENERY_FLOATS(mGrowSize),        SCENERY_FLOATS(mSpawnOffset),     SCENERY_FLOATS(mSpawnInterval),
    SCENERY_FLOATS(mSpawnTexture),    SCENERY_FLOATS(mDriftVelocity),   SCENERY_FLOATS(mSpawnTimer),
    SCENERY_FLOATS(mSpareLast),
};
#undef SCENERY_FLOATS

// A value that is not a finite number would spread through the scenery's
// sums into every quad it moves; it takes 0, the value of a fresh record.
void ZeroUnfiniteFields(BackgroundRecord& record, int32_t slot, const char* name)
{
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    for (const FloatField& field : kSceneryFloats)
    {
        for (size_t i = 0; i < field.mCount; ++i)
        {
            float value = 0.0f;
            std::memcpy(&value, bytes + field.mOffset + i * sizeof(float), sizeof(float));
            if (std::isfinite(value))
            {
                continue;
            }
            LogString(1, std::string(name) + ": record " + std::to_string(slot) + " " + field.mName +
                             (field.mCount > 1 ? "[" + std::to_string(i) + "]" : std::string()) + " is " +
                             LoggedNumber(value) + "; it takes 0");
            std::memset(bytes + field.mOffset + i * sizeof(float), 0, sizeof(float));
        }
    }
}

// The first value of the record that is not a finite number, as a log text
// ("mSize[0] is nan"); empty when every value is finite.
std::string FirstUnfiniteField(const BackgroundRecord& record)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    for (const FloatField& field : kSceneryFloats)
    {
        for (size_t i = 0; i < field.mCount; ++i)
        {
            float value = 0.0f;
            std::memcpy(&value, bytes + field.mOffset + i * sizeof(float), sizeof(float));
            if (!std::isfinite(value))
            {
                return field.mName + (field.mCount > 1 ? "[" + std::to_string(i) + "]" : std::string()) + " is " +
                       LoggedNumber(value);
            }
        }
    }
    return {};
}
} // namespace

void World::LoadAvailableCharacters(int32_t index)
{
    const std::string name = CharactersFileName(index);
    std::unique_ptr<File> file = OpenExisting(name);
    if (file == nullptr)
    {
        LogString(1, "Failed to open " + name + "\n");
        return;
    }
    int32_t values[kWorldLevelRows * kWorldHeroColumns];
    for (int32_t& value : values)
    {
        value = 1;
    }
    // A file that ends inside the flags keeps the whole values it holds;
    // the others stay 1, and the fog colour stays as it was.
    const int32_t got = file->Read(values, kFlagBytes);
    std::memcpy(availableCharacters, values, sizeof(values));
    if (got < kFlagBytes)
    {
        for (int32_t i = got / 4; i < kWorldLevelRows * kWorldHeroColumns; ++i)
        {
            availableCharacters[i / kWorldHeroColumns][i % kWorldHeroColumns] = 1;
        }
        LogString(1, "Failed to read availableCharacters from " + name + "\n");
    }
    else if (!ReadFogColor(*file, mFogColor, name))
    {
        LogString(1, "Failed to read availableCharacters mFogColor from " + name + "\n");
    }
    file.reset();
    for (auto& row : availableCharacters)
    {
        for (int32_t& flag : row)
        {
            if (flag > 3 || flag < 0)
            {
                flag = 1;
            }
        }
    }
}

void World::SaveAvailableCharacters(int32_t index)
{
    const std::string name = CharactersFileName(index);
    std::unique_ptr<File> file = OpenForReplacing(
        name, "Failed to save Available Characters to WORLD::SaveAvailableCharacters " +
                  FileSystem::Instance()->GetAssetsPath() + name + "\n");
    if (file == nullptr)
    {
        return;
    }
    // The flags as held, without clamping.
    file->Write(availableCharacters, kFlagBytes);
    file->Write(&mFogColor, kFogBytes);
    file->Close();
}

void World::SetMenuBackdrop()
{
    // The draws come in this order, so a backdrop looks the same from the
    // same start of the random source.
    mMenuSpin = 0.0f;
    for (int32_t k = 0; k < 10; ++k)
    {
        mMenuSpinOffsets[k] = RandomRange(-4.0f, 4.0f);
        mMenuSpinValues[k] = RandomRange(-5.0f, 20.0f);
    }
    for (int32_t k = 0; k < 10; ++k)
    {
        mMenuWaves[k] = RandomRange(-1.0f, 1.0f);
        mMenuWaveFalling[k] = RandomMod1000() / 500;
    }
    for (int32_t k = 0; k < 10; ++k)
    {
        mMenuWaveSpeeds[k] = 0.5f + 0.1f * static_cast<float>(k);
    }
    for (int32_t k = 0; k < kWorldHorizonStrips; ++k)
    {
        HorizonStrip& strip = mHorizonStrips[k];
        strip.x = static_cast<float>(RandomInt(0, 3000) - 250);
        strip.width = 512.0f;
        strip.height = 512.0f;
        strip.index = k;
        strip.y = static_cast<float>(RandomInt(0, 350) - 250);
    }
}

void World::FreeAllRecords()
{
    for (BackgroundObject* object : mObjects)
    {
        object->mTextureIndex = -1;
        object->mParentId = -1;
        object->mParent = nullptr;
        for (int32_t c = 0; c < BackgroundRecord::kMaxChildren; ++c)
        {
            object->mChildIds[c] = -1;
            object->mChildren[c] = nullptr;
        }
    }
}

void World::ResetLoadedRecord(BackgroundObject& object, int32_t slot, int32_t theme, const char* name)
{
    // The link places of the file mean nothing: the links come from the ids.
    object.mParentPlace = 0;
    for (uint32_t& place : object.mChildPlaces)
    {
        place = 0;
    }
    object.mParent = nullptr;
    for (BackgroundObject*& child : object.mChildren)
    {
        child = nullptr;
    }
    if (object.mTextureIndex >= kWorldTextureCount)
    {
        LogString(1, std::string("World::LoadBackgroundData: record ") + std::to_string(slot) + " of " + name +
                         " names texture " + std::to_string(object.mTextureIndex) + "; it is left free");
        object.mTextureIndex = -1;
    }
    if (object.mNextChildSlot < 0 || object.mNextChildSlot > BackgroundRecord::kMaxChildren)
    {
        LogString(1, std::string("World::LoadBackgroundData: record ") + std::to_string(slot) + " of " + name +
                         " has child slot " + std::to_string(object.mNextChildSlot) + "; its first free slot is taken");
        object.mNextChildSlot = 0;
    }
    object.mSwayPhase = RandomRange(-std::numbers::pi_v<float>, std::numbers::pi_v<float>);
    object.mSlot = slot;
    object.mTexInd = static_cast<float>(object.mTextureIndex);
    BackgroundRecord& record = object.Record();
    if (theme >= 100)
    {
        // The menu scenes keep no scroll, pulse, blink or spawner.
        ZeroRecordBytes(record, offsetof(BackgroundRecord, mUVSpeed), offsetof(BackgroundRecord, mDriftStart));
        ZeroRecordBytes(record, offsetof(BackgroundRecord, mSpawnOffset), offsetof(BackgroundRecord, mDriftVelocity));
    }
    object.mBlinkFrame = 0;
    object.mBlinkTimer = 0.0f;
    ZeroRecordBytes(record, offsetof(BackgroundRecord, mDriftStart), offsetof(BackgroundRecord, mSpawnOffset));
    ZeroRecordBytes(record, offsetof(BackgroundRecord, mDriftVelocity), sizeof(BackgroundRecord));
}

int32_t World::ReadRecords(File& file, int32_t count, int32_t theme, const char* name)
{
    for (int32_t i = 0; i < count; ++i)
    {
        BackgroundRecord record;
        if (file.Read(&record, kRecordBytes) != kRecordBytes)
        {
            // The records read so far are kept; this slot stays free.
            LogString(1, std::string("Failed to read WorldBackgound object ") + std::to_string(i) + " from " + name +
                             "\n");
            return i;
        }
        ZeroUnfiniteFields(record, i, name);
        BackgroundObject& object = *mObjects[i];
        object.Record() = record;
        ResetLoadedRecord(object, i, theme, name);
    }
    return count;
}

void World::LoadBackgroundData(int32_t theme)
{
    if (theme < 0)
    {
        SetMenuBackdrop();
    }
    FreeAllRecords();
    const std::string stem = BackgroundFileStem(theme);
    const std::string name = stem + ".le";
    std::unique_ptr<File> file = OpenExisting(name);
    if (file == nullptr)
    {
        LogString(1, "Could NOT open file: " + stem + "\n");
        KeepSceneryStart();
        return;
    }
    int32_t count = 0;
    if (file->Read(&count, 4) != 4)
    {
        LogString(1, "Failed to read WorldBackgound object count from " + name + "\n");
        mObjectCount = 0;
    }
    else
    {
        int32_t wanted = count;
        if (count < 0 || count > kWorldObjectCount)
        {
            // The records that fit are read; where the fog colour lies is
            // not to be trusted, so it stays as it was.
            LogString(1, "World::LoadBackgroundData: " + name + " counts " + std::to_string(count) +
                             " records; at most 200 are read\n");
            wanted = count < 0 ? 0 : kWorldObjectCount;
        }
        mObjectCount = ReadRecords(*file, wanted, theme, name.c_str());
        if (mObjectCount == count && !ReadFogColor(*file, mFogColor, name))
        {
            Log(1, "Failed to read WorldBackgound object fog");
        }
    }
    file.reset();
    KeepSceneryStart();
    SortBackgroundObjects();
    LinkBackgroundObjects();
}

void World::KeepSceneryStart()
{
    mSceneryStart.resize(kWorldObjectCount);
    for (int32_t i = 0; i < kWorldObjectCount; ++i)
    {
        mSceneryStart[i] = mObjects[i]->Record();
        // A spawner's drifting copy is no part of the scenery's start.
        if (mSceneryStart[i].mDriftStart[0] != 0.0f || mSceneryStart[i].mDriftStart[1] != 0.0f)
        {
            mSceneryStart[i].mTextureIndex = -1;
        }
    }
    mSceneryStartCount = mObjectCount;
}

void World::RestartScenery()
{
    if (mSceneryStart.size() != static_cast<size_t>(kWorldObjectCount))
    {
        return;
    }
    for (int32_t i = 0; i < kWorldObjectCount; ++i)
    {
        BackgroundObject& object = *mObjects[i];
        object.Record() = mSceneryStart[i];
        object.mParent = nullptr;
        for (BackgroundObject*& child : object.mChildren)
        {
            child = nullptr;
        }
    }
    mObjectCount = mSceneryStartCount;
    SortBackgroundObjects();
    LinkBackgroundObjects();
}

bool World::SaveBackgroundData(int32_t theme)
{
    const std::string stem = BackgroundFileStem(theme);
    // Free records and the spawners' drifting copies are left out.
    auto saved = [](const BackgroundObject* object) {
        return object->mTextureIndex >= 0 && object->mDriftStart[0] == 0.0f && object->mDriftStart[1] == 0.0f;
    };
    // The reader would refuse a value that is not a finite number: such a
    // file is never written, and the old one stays.
    for (const BackgroundObject* object : mObjects)
    {
        if (const std::string bad = saved(object) ? FirstUnfiniteField(object->Record()) : std::string(); !bad.empty())
        {
            LogString(1, "World::SaveBackgroundData " + stem + ".le: record " + std::to_string(object->mSlot) + " " +
                             bad + "; nothing written");
            return false;
        }
    }
    for (int32_t c = 0; c < 4; ++c)
    {
        const float component = (&mFogColor.x)[c];
        if (!std::isfinite(component))
        {
            LogString(1, "World::SaveBackgroundData " + stem + ".le: fog colour " + "rgba"[c] + " is " +
                             LoggedNumber(component) + "; nothing written");
            return false;
        }
    }
    std::unique_ptr<File> file = OpenForReplacing(
        stem + ".le", "Failed to open World::SaveBackgroundData " + FileSystem::Instance()->GetAssetsPath() + stem + "\n");
    if (file == nullptr)
    {
        return false;
    }
    mObjectCount = 0;
    for (const BackgroundObject* object : mObjects)
    {
        mObjectCount += saved(object) ? 1 : 0;
    }
    file->Write(&mObjectCount, 4);
    for (const BackgroundObject* object : mObjects)
    {
        if (!saved(object))
        {
            continue;
        }
        BackgroundRecord record = object->Record();
        record.mParentPlace = 0;
        for (uint32_t& place : record.mChildPlaces)
        {
            place = 0;
        }
        file->Write(&record, kRecordBytes);
    }
    file->Write(&mFogColor, kFogBytes);
    if (!file->Close())
    {
        LogString(1, "Failed to write World::SaveBackgroundData " + FileSystem::Instance()->GetAssetsPath() + stem +
                         ".le; the old file stays\n");
        return false;
    }
    KeepSceneryStart();
    return true;
}
