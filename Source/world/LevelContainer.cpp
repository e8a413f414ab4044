// The level container: the outlines of a level's drawn shapes (the line
// objects), its liquid block and the text of its level XML, in one file.

#include "world/LevelContainer.h"

#include "backgrounds/World.h"
#include "core/files/FileSystem.h"
#include "core/files/Log.h"
#include "effects/WaterGrib.h"
#include "world/UIState.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/LevelPublish.h"
#include "world/GameObject.h"
#include "world/GameStates.h"
#include "world/Level.h"
#include "world/LevelFileRead.h"
#include "world/LineObjects.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

LinePointRecord gLinePointBuffer[kMaxLineObjectPoints];
std::string gLevelXmlText;
std::string gLevelXmlName;

namespace
{
constexpr char kTemplateName[] = "Levels/empty_level.txt.le";
// Outline points lie within a level of 256 x 128 units; anything far beyond
// (or not a number) would only poison the physics.
constexpr float kMaxPointCoordinate = 10000.0f;
// The most a template or a published container may hold.
constexpr int32_t kMaxTransferBytes = 10000000;

bool EditorTestLevel()
{
    return EditorTestLevelRunning();
}

bool ReadInt(File* file, int32_t* value)
{
    return file->Read(value, 4) == 4;
}

// Copies the template of a new level into the user's container.
bool CopyTemplate(const std::string& userPath)
{
    std::string bytes;
    try
    {
        bytes = FileSystem::Instance()->ReadWholeFile(kTemplateName, true);
    }
    catch (const char*)
    {
        LogString(1, std::string("Failed to read the level template ") + kTemplateName);
        return false;
    }
    if (bytes.size() > static_cast<size_t>(kMaxTransferBytes))
    {
        LogString(1, std::string("The level template is too large: ") + kTemplateName);
        return false;
    }
    gFileTransferBuffer.assign(bytes.begin(), bytes.end());
    const std::string path = FileSystem::Instance()->GetUserPath() + userPath;
    if (!WriteFileReplacing(path, gFileTransferBuffer.data(), gFileTransferBuffer.size()))
    {
        LogString(1, "Failed to copy the level template to " + path);
        return false;
    }
    return true;
}

// Opens the container to read; a user level that was never saved starts
// as a copy of the template. Null when there is nothing to read.
File* OpenContainerToRead(const LevelFileNames& names, int32_t* size)
{
    FileSystem* fs = FileSystem::Instance();
    try
    {
        if (names.mContainerInAssets)
        {
            // Shipped files are only ever read.
            return fs->OpenAssetFile(names.mContainerPath, size, kFileOpenExisting);
        }
        // Only a missing or empty container is a level never saved; one that
        // exists but cannot be opened is never replaced by the template.
        struct stat info;
        const std::string userPath = ResolveFilePath(fs->GetUserPath() + names.mContainerPath);
        if (stat(userPath.c_str(), &info) == 0 && info.st_size > 0)
        {
            return fs->OpenUserFile(names.mContainerPath, size, kFileOpenExisting);
        }
        // An empty or missing download slot holds no level (a refused
        // download leaves it so): it never becomes the template.
        if (names.mDownloaded || !CopyTemplate(names.mContainerPath))
        {
            return nullptr;
        }
        return fs->OpenUserFile(names.mContainerPath, size, kFileOpenExisting);
    }
    catch (const char*)
    {
        return nullptr;
    }
}

// Sets *why and gives false, for the reader's early returns.
bool Refuse(std::string* why, const std::string& reason)
{
    *why = reason;
    return false;
}

// The points of one line object from the staging array. False when a
// position or direction lies beyond any level (or is no number); a
// top-strip coordinate or edge value that is no finite number is read as 0
// and counted in *mended.
bool TakeLinePoints(std::vector<LinePoint*>& line, int32_t pointCount, int32_t* mended, std::string* why)
{
    line.reserve(static_cast<size_t>(pointCount));
    for (int32_t p = 0; p < pointCount; ++p)
    {
        LinePoint* point = AllocLinePoint(nullptr);
        if (point == nullptr)
        {
            return Refuse(why, "the line point pool is full");
        }
        line.push_back(point);
        const LinePointRecord& record = gLinePointBuffer[p];
        for (int32_t k = 0; k < 4; ++k)
        {
            if (!(std::fabs(record.mPos[k]) <= kMaxPointCoordinate) ||
                !(std::fabs(record.mDirection[k]) <= kMaxPointCoordinate))
            {
                return Refuse(why, "a point lies beyond any level or is no number");
            }
        }
        point->mPos = VectorSet(record.mPos[0], record.mPos[1], record.mPos[2], record.mPos[3]);
        point->mDirection =
            VectorSet(record.mDirection[0], record.mDirection[1], record.mDirection[2], record.mDirection[3]);
        point->mTopU = record.mTopU;
        point->mEdge = record.mEdge;
        if (!std::isfinite(point->mTopU) || !std::isfinite(point->mEdge))
        {
            point->mTopU = std::isfinite(point->mTopU) ? point->mTopU : 0.0f;
            point->mEdge = std::isfinite(point->mEdge) ? point->mEdge : 0.0f;
            ++*mended;
        }
    }
    return true;
}

// Reads line objects, liquid block and level text; false at the first
// count or block that the file does not hold or the tables cannot take,
// with the reason in *why.
bool ReadContainer(File* file, int32_t size, std::string* text, std::string* why)
{
    int32_t lineCount = 0;
    if (!ReadInt(file, &lineCount) || lineCount < 0 || lineCount > kMaxLineObjects ||
        static_cast<int64_t>(lineCount) * 8 > static_cast<int64_t>(size) - 4)
    {
        return Refuse(why, "its line object count is missing or out of range");
    }
    for (int32_t i = 0; i < lineCount; ++i)
    {
        int32_t owner = 0;
        if (!ReadInt(file, &owner))
        {
            return Refuse(why, "it ends within the owner ids");
        }
        gLineObjectOwnerIds.push_back(new int32_t(owner));
    }
    int32_t mended = 0;
    for (int32_t i = 0; i < lineCount; ++i)
    {
        int32_t pointCount = 0;
        if (!ReadInt(file, &pointCount) || pointCount < 0 || pointCount > kMaxLineObjectPoints)
        {
            return Refuse(why, "line object " + std::to_string(i) + " has no point count of 0 to 5000");
        }
        auto* line = new std::vector<LinePoint*>();
        gLineObjects.push_back(line);
        const int32_t bytes = pointCount * kLinePointRecordSize;
        if (file->Read(gLinePointBuffer, bytes) != bytes)
        {
            return Refuse(why, "it ends within line object " + std::to_string(i));
        }
        if (!TakeLinePoints(*line, pointCount, &mended, why))
        {
            return false;
        }
    }
    if (mended > 0)
    {
        LogLevelFileRepair(2, std::to_string(mended) +
                                  " outline points with a top-strip coordinate or edge value that is no number; read as 0");
    }
    if (gWaterGrib != nullptr && !gWaterGrib->LoadFluid(file))
    {
        return Refuse(why, "its liquid block is damaged");
    }
    int32_t textSize = 0;
    if (!ReadInt(file, &textSize) || textSize < 0 || textSize > size)
    {
        return Refuse(why, "its level text length is missing or out of range");
    }
    text->resize(static_cast<size_t>(textSize));
    if (file->Read(text->data(), textSize) != textSize)
    {
        return Refuse(why, "it ends within the level text");
    }
    return true;
}

// Whether the line object belongs to one of a character's two attached
// oval meshes, which the character makes again and which are never saved.
bool IsCharacterOval(const std::vector<LinePoint*>* line)
{
    if (line == nullptr || line->empty() || line->front() == nullptr)
    {
        return false;
    }
    const GameObject* owner = line->front()->mOwner;
    return owner != nullptr && owner->mCharacterMeshMark != 0;
}

bool WriteAll(File* file, const void* data, int32_t count, int32_t* byteCount)
{
    const int32_t put = file->Write(data, count);
    *byteCount += put;
    return put == count;
}

void PublishHandOff(const LevelFileNames& names)
{
    if (gLevel == nullptr)
    {
        return;
    }
    FileSystem* fs = FileSystem::Instance();
    gPublishFileName = "UserLevels/" + gLevel->mName + ".txt.le";
    gPublishImageName = "UserLevels/" + gLevel->mName + "_image.txt";
    try
    {
        const std::string bytes = fs->ReadWholeFile(fs->GetUserPath() + names.mContainerPath, false);
        gFileTransferBuffer.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                      bytes.size(),
                                                                      static_cast<size_t>(kMaxTransferBytes))));
    }
    catch (const char*)
    {
        gFileTransferBuffer.clear();
        LogString(1, "Failed to read the saved level for publishing " + names.mContainerPath);
    }
    // A short or missing image is published with the rest of its bytes cleared.
    gPublishImageBuffer.assign(kPublishImageSize, 0);
    try
    {
        const std::string image = fs->ReadWholeFile(fs->GetUserPath() + gPublishImageName, false);
        const size_t used = std::min(image.size(), static_cast<size_t>(kPublishImageSize));
        std::memcpy(gPublishImageBuffer.data(), image.data(), used);
        if (used < static_cast<size_t>(kPublishImageSize))
        {
            LogString(1, "The level image is shorter than a thumbnail: " + gPublishImageName);
        }
    }
    catch (const char*)
    {
        LogString(1, "The level image is missing: " + gPublishImageName);
    }
    gPublishTitle = gLevel->mTitle;
    RequestLevelPublish();
}
} // namespace

LevelFileNames GetLevelFileNames(int32_t levelId, bool copySlot)
{
    LevelFileNames names;
    char buffer[256];
    const int32_t theme = gCurrentWorld != nullptr ? gCurrentWorld->mTheme : 0;
    if (copySlot)
    {
        names.mXmlName = "world_99_level_99.xml";
        names.mContainerPath = "UserLevels/world_99_level_99_lines.txt.le";
    }
    else if (levelId > 0)
    {
        std::snprintf(buffer, sizeof(buffer), "lev%d_%d", theme, levelId - 1);
        names.mName = buffer;
    }
    else if (levelId < 0)
    {
        std::snprintf(buffer, sizeof(buffer), "userlevel%d", ~levelId);
        names.mName = buffer;
        names.mDownloaded = true;
    }
    else
    {
        const int32_t players = gUIState != nullptr ? gUIState->mPlayers : 0;
        const int32_t mode = gUIState != nullptr ? gUIState->mMode : 0;
        const int32_t world = gUIState != nullptr ? gUIState->mWorld : 0;
        const int32_t level = gUIState != nullptr ? gUIState->mLevel : 0;
        std::snprintf(buffer, sizeof(buffer), "p%d_mode_%d_world_%d_level_%d", players + 1, mode, world, level);
        names.mXmlName = std::string(buffer) + ".xml";
        names.mXmlPath = "Levels/" + names.mXmlName;
        names.mXmlInAssets = true;
        names.mContainerPath = std::string("Levels/") + buffer + "_lines.txt.le";
        names.mContainerInAssets = true;
        return names;
    }
    if (!names.mName.empty())
    {
        names.mXmlName = names.mName + ".xml";
        names.mContainerPath = "UserLevels/" + names.mName + ".txt.le";
    }
    names.mXmlPath = "UserLevels/" + names.mXmlName;
    return names;
}

std::string LevelXmlPath(const std::string& fileName, int32_t levelId)
{
    const bool fromAssets = levelId == 0 && !EditorTestLevel();
    return (fromAssets ? "Levels/" : "UserLevels/") + fileName;
}

bool ParseLevelXml(tinyxml2::XMLDocument& document, const std::string& fileName, int32_t levelId)
{
    if (!gLevelXmlName.empty() && gLevelXmlName == fileName)
    {
        return document.Parse(gLevelXmlText.data(), gLevelXmlText.size()) == tinyxml2::XML_SUCCESS &&
               document.RootElement() != nullptr;
    }
    FileSystem* fs = FileSystem::Instance();
    const bool fromAssets = levelId == 0 && !EditorTestLevel();
    const std::string path = (fromAssets ? fs->GetAssetsPath() : fs->GetUserPath()) + LevelXmlPath(fileName, levelId);
    std::string text;
    try
    {
        text = fs->ReadWholeFile(path, false);
    }
    catch (const char*)
    {
        return false;
    }
    return document.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS && document.RootElement() != nullptr;
}

bool LoadLineObjectsOneFile(const std::string& fileName, int32_t levelId)
{
    ClearLineObjects();
    gLevelXmlText.clear();
    gLevelXmlName.clear();

    const bool copySlot = EditorTestLevel();
    const LevelFileNames names = GetLevelFileNames(levelId, copySlot);
    int32_t size = 0;
    std::unique_ptr<File> file(OpenContainerToRead(names, &size));
    std::string text;
    std::string why = "it cannot be opened";
    bool ok = false;
    if (file != nullptr)
    {
        // The liquid block and the line points report what they mend against this file.
        const LevelFileReading reading(names.mContainerPath);
        try
        {
            ok = ReadContainer(file.get(), size, &text, &why);
        }
        catch (const char* error)
        {
            why = error;
            ok = false;
        }
        file->Close();
    }
    if (!ok)
    {
        LogString(1, "Failed to load in LoadLineObjectsOneFile() " + names.mContainerPath + ": " + why);
        // Nothing of a damaged container stays: no outlines and no liquid.
        ClearLineObjects();
        if (gWaterGrib != nullptr)
        {
            gWaterGrib->Reset(1);
            if (names.mContainerInAssets)
            {
                // A story level may keep its liquid in a file of its own.
                gWaterGrib->LoadFluid(nullptr);
            }
        }
        return false;
    }

    gLevelXmlText = text;
    gLevelXmlName = fileName;
    if (!names.mXmlInAssets)
    {
        // The player's own and downloaded levels keep their XML beside the
        // container; shipped levels are read from the text in memory.
        const std::string path = FileSystem::Instance()->GetUserPath() + "UserLevels/" + fileName;
        if (!WriteFileReplacing(path, text.data(), text.size()))
        {
            LogString(1, "Failed to write " + path);
        }
    }
    return true;
}

int32_t SaveLineObjectsOneFile(const std::string& xmlPath)
{
    const bool copySlot = gLevel != nullptr && gLevel->mSaveAsCopy != 0;
    const LevelFileNames names = GetLevelFileNames(gCurrentLevelId, copySlot);
    FileSystem* fs = FileSystem::Instance();

    // One selection serves the count, the owner ids and the point lists, so
    // the three always describe the same line objects.
    std::vector<size_t> selected;
    bool ok = true;
    const size_t lineCount = std::min(gLineObjects.size(), gLineObjectOwnerIds.size());
    for (size_t i = 0; i < lineCount; ++i)
    {
        if (IsCharacterOval(gLineObjects[i]))
        {
            continue;
        }
        if (gLineObjects[i] == nullptr || gLineObjectOwnerIds[i] == nullptr ||
            gLineObjects[i]->size() > static_cast<size_t>(kMaxLineObjectPoints))
        {
            LogString(1, "SaveLineObjectsOneFile: a line object holds more than 5000 points");
            ok = false;
            break;
        }
        selected.push_back(i);
    }
    if (selected.size() > static_cast<size_t>(kMaxLineObjects))
    {
        LogString(1, "SaveLineObjectsOneFile: a level holds at most 500 line objects");
        ok = false;
    }

    std::string text;
    if (ok)
    {
        try
        {
            text = fs->ReadWholeFile(xmlPath, false);
        }
        catch (const char*)
        {
            LogString(1, "SaveLineObjectsOneFile: cannot read the level XML " + xmlPath);
            ok = false;
        }
    }

    std::unique_ptr<File> file;
    if (ok)
    {
        try
        {
            file.reset(names.mContainerInAssets ? fs->OpenAssetFile(names.mContainerPath, nullptr, kFileOpenReplace)
                                                : fs->OpenUserFile(names.mContainerPath, nullptr, kFileOpenReplace));
        }
        catch (const char*)
        {
            LogString(1, "Failed to Open Save for SaveLineObjectsOneFile " + names.mContainerPath);
            ok = false;
        }
    }

    int32_t byteCount = 0;
    if (ok)
    {
        const int32_t count = static_cast<int32_t>(selected.size());
        ok = WriteAll(file.get(), &count, 4, &byteCount);
        for (size_t k = 0; ok && k < selected.size(); ++k)
        {
            ok = WriteAll(file.get(), gLineObjectOwnerIds[selected[k]], 4, &byteCount);
        }
        for (size_t k = 0; ok && k < selected.size(); ++k)
        {
            const std::vector<LinePoint*>& line = *gLineObjects[selected[k]];
            const int32_t pointCount = static_cast<int32_t>(line.size());
            ok = WriteAll(file.get(), &pointCount, 4, &byteCount);
            std::memset(gLinePointBuffer, 0, sizeof(LinePointRecord) * line.size());
            for (int32_t p = 0; p < pointCount; ++p)
            {
                const LinePoint* point = line[static_cast<size_t>(p)];
                if (point == nullptr)
                {
                    continue;
                }
                LinePointRecord& record = gLinePointBuffer[p];
                const float pos[4] = {point->mPos.x, point->mPos.y, point->mPos.z, point->mPos.w};
                const float dir[4] = {point->mDirection.x, point->mDirection.y, point->mDirection.z, point->mDirection.w};
                std::memcpy(record.mPos, pos, sizeof(pos));
                std::memcpy(record.mDirection, dir, sizeof(dir));
                record.mTopU = point->mTopU;
                record.mEdge = point->mEdge;
            }
            ok = ok && WriteAll(file.get(), gLinePointBuffer, pointCount * kLinePointRecordSize, &byteCount);
        }
        if (ok && gWaterGrib != nullptr)
        {
            if (gLevel != nullptr)
            {
                gWaterGrib->UpdateActiveSize(gLevel->mLevX, gLevel->mLevY);
            }
            ok = gWaterGrib->SaveFluid(static_cast<int32_t>(gWaterGrib->mActiveCells.x),
                                       static_cast<int32_t>(gWaterGrib->mActiveCells.y), file.get(), &byteCount);
        }
        else if (ok)
        {
            ok = WriteAll(file.get(), &kNoLiquidBlock, 4, &byteCount);
        }
        const int32_t textSize = static_cast<int32_t>(text.size());
        ok = ok && WriteAll(file.get(), &textSize, 4, &byteCount) &&
             WriteAll(file.get(), text.data(), textSize, &byteCount);
        if (ok)
        {
            ok = file->Close();
        }
        else
        {
            file->Discard();
            LogString(1, "Failed to write " + names.mContainerPath + "; the old file is kept");
        }
    }
    if (gLevel != nullptr)
    {
        gLevel->mContainerSize = ok ? byteCount : 0;
    }

    if (gCurrentLevelId != 0 && !names.mContainerInAssets && gLevel != nullptr && gLevel->mPublishRequest != 0)
    {
        PublishHandOff(names);
    }
    return ok ? 1 : 0;
}

void UpdateLineObjectFromMesh(GO_Mesh* mesh)
{
    if (mesh == nullptr)
    {
        return;
    }
    const size_t lineCount = std::min(gLineObjects.size(), gLineObjectOwnerIds.size());
    for (size_t i = 0; i < lineCount; ++i)
    {
        if (gLineObjectOwnerIds[i] == nullptr || *gLineObjectOwnerIds[i] != mesh->mUID || gLineObjects[i] == nullptr)
        {
            continue;
        }
        std::vector<LinePoint*>& line = *gLineObjects[i];
        const size_t common = std::min(line.size(), mesh->mlinepoints.size());
        for (size_t p = 0; p < common; ++p)
        {
            if (line[p] == nullptr || mesh->mlinepoints[p] == nullptr)
            {
                continue;
            }
            // The record is copied whole, but the stored point stays its own pool slot.
            const int32_t slot = line[p]->mPoolIndex;
            const int32_t freeFlag = line[p]->mFree;
            *line[p] = *mesh->mlinepoints[p];
            line[p]->mPoolIndex = slot;
            line[p]->mFree = freeFlag;
        }
    }
}
