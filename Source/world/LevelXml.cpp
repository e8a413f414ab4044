// The level XML: header values, lights, start points, available
// characters, pickups, level size and one element per saved object.

#include "world/Level.h"
#include "world/LevelPublish.h"

#include "audio/SoundManager.h"
#include "backgrounds/World.h"
#include "characters/GO_Character.h"
#include "world/Chains.h"
#include "core/files/FileSystem.h"
#include "core/tables/Globals.h"
#include "core/files/Log.h"
#include "world/EditorState.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "effects/WaterProcess.h"
#include "world/UIState.h"
#include "meshes/GO_Mesh.h"
#include "meshes/Portal.h"
#include "players/Player.h"
#include "players/Ruleset.h"
#include "players/Tournament.h"
#include "render/LightManager.h"
#include "render/TextManager.h"
#include "world/GameObject.h"
#include "world/GameStates.h"
#include "world/LevelContainer.h"
#include "world/LevelFileRead.h"
#include "world/Physics.h"
#include "world/XmlAttributes.h"

#include <tinyxml2.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <cstring>

namespace
{
using tinyxml2::XMLElement;

constexpr int32_t kStartPointSlots = 30;

// The attribute names of "Available_Characters" and the character type of each.
constexpr const char* kAvailableNames[14] = {"cherry", "kiwi",    "pineapple", "coconut", "carrot",
                                             "banana", "hotdog",  "cheddar",   "meatball", "ham",
                                             "steak",  "wedge",   "baby",      "riot"};
constexpr int32_t kAvailableTypes[14] = {2, 1, 5, 0, 3, 4, 6, 7, 8, 9, 10, 11, 13, 12};

// Far beyond any level drawn (the object and liquid grids cover 256 x 128
// units), and within what the whole-number uses of the size can hold.
constexpr float kMaxLevelSize = 4096.0f;

// A level size at or below 0 puts every start point and spawn outside the
// level; the value the level had is kept, with a line naming the value.
void ReadLevelSize(const XMLElement* element, const char* key, float& member)
{
    float value = member;
    ReadXmlFloat(element, key, value);
    if (value > 0.0f && value <= kMaxLevelSize)
    {
        member = value;
        return;
    }
    LogLevelFileRepair(1, std::string("Level_Dimensions ") + key + " " + LoggedNumber(value) + " is outside 0 to " +
                              LoggedNumber(kMaxLevelSize) + "; keeping " + LoggedNumber(member));
}

std::string Quoted(const XMLElement* element, const char* key, const char* text)
{
    return std::string(element->Name()) + " " + key + "=\"" + text + "\"";
}

// Whole numbers as the writer writes them. The leading number counts (as a
// scanf would take it); text that holds none, or a number beyond an int,
// leaves the target unchanged and is reported, as is anything left over.
void ReadInt(XMLElement* element, const char* key, int32_t& target)
{
    const char* text = element->Attribute(key);
    if (text == nullptr)
    {
        return;
    }
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
    {
        LogLevelFileRepair(1, Quoted(element, key, text) + " is not a whole number an int holds; keeping " +
                                  std::to_string(target));
        return;
    }
    while (std::isspace(static_cast<unsigned char>(*end)))
    {
        ++end;
    }
    if (*end != '\0')
    {
        LogLevelFileRepair(2, Quoted(element, key, text) + " is not a whole number; read as " +
                                  std::to_string(value));
    }
    target = static_cast<int32_t>(value);
}

XMLElement* Append(XMLElement* root, const char* name)
{
    XMLElement* element = root->GetDocument()->NewElement(name);
    root->InsertEndChild(element);
    return element;
}

// The number after the prefix when the name is exactly prefix + a decimal
// number without leading zeros; -1 otherwise.
int64_t NumberedName(const char* name, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    if (std::strncmp(name, prefix, length) != 0)
    {
        return -1;
    }
    const char* digits = name + length;
    const size_t count = std::strlen(digits);
    if (count == 0 || count > 10 || (digits[0] == '0' && count > 1))
    {
        return -1;
    }
    int64_t value = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (digits[i] < '0' || digits[i] > '9')
        {
            return -1;
        }
        value = value * 10 + (digits[i] - '0');
    }
    return value;
}

// Lights are shared by Load and LoadLighting, which reads them a second
// time without reporting again. Returns true for a light element.
bool ReadLightElement(XMLElement* element, LightManager* lights, bool report)
{
    const char* name = element->Name();
    if (std::strcmp(name, "vertical") == 0)
    {
        ReadXmlFloat(element, "x", lights->mVerticalLighting.x, report);
        ReadXmlFloat(element, "y", lights->mVerticalLighting.y, report);
        ReadXmlFloat(element, "z", lights->mVerticalLighting.z, report);
        ReadXmlFloat(element, "w", lights->mVerticalLighting.w, report);
    }
    else if (std::strcmp(name, "ambient") == 0)
    {
        ReadXmlFloat(element, "r", lights->mAmbientColor.x, report);
        ReadXmlFloat(element, "g", lights->mAmbientColor.y, report);
        ReadXmlFloat(element, "b", lights->mAmbientColor.z, report);
    }
    else if (std::strcmp(name, "fog") == 0)
    {
        ReadXmlFloat(element, "a", lights->mFogColor.w, report);
        ReadXmlFloat(element, "r", lights->mFogColor.x, report);
        ReadXmlFloat(element, "g", lights->mFogColor.y, report);
        ReadXmlFloat(element, "b", lights->mFogColor.z, report);
    }
    else if (std::strcmp(name, "Light_1") == 0 || std::strcmp(name, "Light_2") == 0)
    {
        const bool first = name[6] == '1';
        Vector4& direction = first ? lights->mMainLightDir : lights->mMainLightDir2;
        Vector4& colour = first ? lights->mMainLightColor : lights->mMainLightColor2;
        ReadXmlFloat(element, "x", direction.x, report);
        ReadXmlFloat(element, "y", direction.y, report);
        ReadXmlFloat(element, "z", direction.z, report);
        ReadXmlFloat(element, "r", colour.x, report);
        ReadXmlFloat(element, "g", colour.y, report);
        ReadXmlFloat(element, "b", colour.z, report);
    }
    else
    {
        return false;
    }
    return true;
}

void WriteLights(XMLElement* root, const LightManager* lights)
{
    XMLElement* fog = Append(root, "fog");
    WriteXmlFloat(fog, "a", lights->mFogColor.w);
    WriteXmlFloat(fog, "r", lights->mFogColor.x);
    WriteXmlFloat(fog, "g", lights->mFogColor.y);
    WriteXmlFloat(fog, "b", lights->mFogColor.z);
    XMLElement* ambient = Append(root, "ambient");
    WriteXmlFloat(ambient, "r", lights->mAmbientColor.x);
    WriteXmlFloat(ambient, "g", lights->mAmbientColor.y);
    WriteXmlFloat(ambient, "b", lights->mAmbientColor.z);
    XMLElement* vertical = Append(root, "vertical");
    WriteXmlFloat(vertical, "x", lights->mVerticalLighting.x);
    WriteXmlFloat(vertical, "y", lights->mVerticalLighting.y);
    WriteXmlFloat(vertical, "z", lights->mVerticalLighting.z);
    WriteXmlFloat(vertical, "w", lights->mVerticalLighting.w);
    for (int32_t i = 0; i < 2; ++i)
    {
        XMLElement* light = Append(root, i == 0 ? "Light_1" : "Light_2");
        const Vector4& direction = i == 0 ? lights->mMainLightDir : lights->mMainLightDir2;
        const Vector4& colour = i == 0 ? lights->mMainLightColor : lights->mMainLightColor2;
        WriteXmlFloat(light, "x", direction.x);
        WriteXmlFloat(light, "y", direction.y);
        WriteXmlFloat(light, "z", direction.z);
        WriteXmlFloat(light, "r", colour.x);
        WriteXmlFloat(light, "g", colour.y);
        WriteXmlFloat(light, "b", colour.z);
    }
}

bool InsideLevelArea(const Vector4& position)
{
    return position.x > 0.0f && position.x < 256.0f && position.y > 0.0f && position.y < 128.0f;
}

// The header values, lights and settings of the level; false for an element
// of another name.
bool ReadSettingElement(Level& level, XMLElement* element)
{
    const char* name = element->Name();
    if (std::strcmp(name, "LevelRate") == 0)
    {
        ReadInt(element, "therate", level.mRate);
    }
    else if (std::strcmp(name, "LevelAuthor") == 0)
    {
        if (const char* author = element->Attribute("theauthor"))
        {
            level.mAuthor = author;
        }
    }
    else if (std::strcmp(name, "LevelBackground") == 0)
    {
        ReadInt(element, "thebackground", level.mBackground);
    }
    else if (std::strcmp(name, "LevelGameType") == 0)
    {
        ReadInt(element, "thegametype", level.mGameType);
    }
    else if (std::strcmp(name, "LevelNumPlayers") == 0)
    {
        ReadInt(element, "thenumplayers", level.mNumPlayers);
    }
    else if (ReadLightElement(element, level.mLightManager, true))
    {
    }
    else if (std::strcmp(name, "Available_Characters") == 0)
    {
        for (int32_t i = 0; i < 14; ++i)
        {
            ReadInt(element, kAvailableNames[i], level.mAvailableCharacters[kAvailableTypes[i]]);
        }
        bool anyFruit = false;
        for (int32_t type = 0; type <= 5; ++type)
        {
            anyFruit = anyFruit || level.mAvailableCharacters[type] != 0;
        }
        if (!anyFruit)
        {
            level.mAvailableCharacters[2] = 1;
        }
        // Definitions of available characters are loaded when their
        // characters are made, not here.
    }
    else if (std::strcmp(name, "Level_Dimensions") == 0)
    {
        ReadLevelSize(element, "levx", level.mLevX);
        ReadLevelSize(element, "levy", level.mLevY);
    }
    else if (std::strcmp(name, "Portal") == 0)
    {
        if (level.mExitPortal != nullptr)
        {
            ReadXmlFloat(element, "px", level.mExitPortal->mPosition.x);
            ReadXmlFloat(element, "py", level.mExitPortal->mPosition.y);
        }
    }
    else if (std::strcmp(name, "Start_Character") == 0)
    {
        ReadInt(element, "st1", level.mStartCharacter);
    }
    else if (std::strcmp(name, "Pickup_count") == 0)
    {
        ReadInt(element, "numpickups", level.mNumPickups);
        if (level.mNumPickups < 0)
        {
            LogLevelFileRepair(2, "Pickup_count " + std::to_string(level.mNumPickups) + " is below 0; read as 0");
            level.mNumPickups = 0;
        }
    }
    else if (std::strcmp(name, "LevelTime") == 0)
    {
        ReadXmlFloat(element, "levtime", level.mLevTime);
    }
    else if (std::strcmp(name, "SnapShotPosition") == 0)
    {
        if (gUIState != nullptr)
        {
            ReadXmlFloat(element, "x", gUIState->mSnapShotPosition.x);
            ReadXmlFloat(element, "y", gUIState->mSnapShotPosition.y);
            ReadXmlFloat(element, "z", gUIState->mSnapShotPosition.z);
            ReadXmlFloat(element, "w", gUIState->mSnapShotPosition.w);
        }
    }
    else
    {
        return false;
    }
    return true;
}

// A drawn mesh of the file, added with its physics; one that cannot be
// built is left out, and the file is told of it.
void ReadMeshElement(Level& level, XMLElement* element)
{
    auto* mesh = new GO_Mesh();
    mesh->LoadXml(element);
    if (mesh->mMesh == nullptr)
    {
        // No outline of its UID in the container, a type that has none, or
        // no render buffer set left for it.
        const std::string what = "GO_Mesh " + std::to_string(mesh->mUID);
        if (mesh->mMeshType != kMeshStatic && mesh->mMeshType != kMeshPart)
        {
            LogLevelFileRepair(1, what + ": mesh_type " + std::to_string(mesh->mMeshType) +
                                      " has no outline in a level file; left out");
        }
        else if (mesh->mlinepoints.size() >= 3)
        {
            // Refused by the buffer sets: its outline goes from the
            // container too, so that nothing of it is left or saved again.
            LogLevelFileRepair(1, what + ": no render buffer set left for it; left out");
            GO_Mesh::DiscardUnplaced(mesh);
            return;
        }
        else
        {
            LogLevelFileRepair(1, what + ": no outline of three points or more in the container; left out");
        }
        delete mesh;
        return;
    }
    // The mass decides the collision whatever the kind: the game writes a
    // static shape with mass 0, whatever painting made it weigh, so terrain
    // comes back fixed and crates come back loose.
    if (mesh->mMeshType == kMeshDynamic || mesh->mMeshType == kMeshDynamic2 || mesh->mMeshType == kMeshStatic)
    {
        mesh->CreatePhysics(0);
    }
    else if (mesh->mMeshType == kMeshPart)
    {
        mesh->CreatePhysics(GO_Mesh::kPhysicsStatic);
    }
    level.AddGameObject(mesh);
}

void ReadStartPointElement(Level& level, XMLElement* element, int64_t n)
{
    ReadXmlFloat(element, "x", level.mStartPoints[n].x);
    ReadXmlFloat(element, "y", level.mStartPoints[n].y);
    ReadInt(element, "chtype", level.mStartTypes[n]);
    if (level.mStartTypes[n] >= 0 && !InsideLevelArea(level.mStartPoints[n]))
    {
        LogLevelFileRepair(2, std::string(element->Name()) + " lies outside the level area (" +
                                  std::to_string(level.mStartPoints[n].x) + ", " +
                                  std::to_string(level.mStartPoints[n].y) + "); no character starts there");
    }
}

void ReadPickupElement(XMLElement* element, Level& level)
{
    Vector4 position = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    ReadXmlFloat(element, "x", position.x);
    ReadXmlFloat(element, "y", position.y);
    // Without a type there is nothing to place.
    int32_t type = -1;
    ReadInt(element, "ptype", type);
    float time = 0.0f;
    float timeMax = 0.0f;
    ReadXmlFloat(element, "ptime", time);
    ReadXmlFloat(element, "ptimemax", timeMax);
    if (type < 0)
    {
        LogLevelFileRepair(1, std::string(element->Name()) + " names no effect (ptype); nothing placed");
        return;
    }
    ParticleEmitter* emitter = AddEffect(type, position);
    if (emitter == nullptr)
    {
        LogLevelFileRepair(1, std::string(element->Name()) + ": effect " + std::to_string(type) +
                                  " could not be placed; left out");
        return;
    }
    emitter->mPulseTime = time;
    emitter->mPulsePeriod = timeMax;
    if (type >= 181 && type <= 185)
    {
        level.mHasSpecialPickup = 1;
        level.mSpecialPickupPosition = emitter->mPosition;
    }
}

// Start points, pickups, and what the reader does not know.
void ReadNumberedElement(Level& level, XMLElement* element)
{
    const char* name = element->Name();
    const int64_t start = NumberedName(name, "Start_Point");
    if (start >= 0)
    {
        if (start < kStartPointSlots)
        {
            ReadStartPointElement(level, element, start);
        }
        else
        {
            LogLevelFileRepair(2, std::string(name) + ": only the first 30 start points are read; ignored");
        }
        return;
    }
    const int64_t pickup = NumberedName(name, "Pickup");
    if (pickup >= 0)
    {
        if (pickup < level.mNumPickups)
        {
            ReadPickupElement(element, level);
        }
        else
        {
            LogLevelFileRepair(2, std::string(name) + " comes before Pickup_count or beyond its count of " +
                                      std::to_string(level.mNumPickups) + "; ignored");
        }
        return;
    }
    LogLevelFileRepair(2, std::string("element ") + name + " is not part of a level; ignored");
}
// The level's rate, author, background, game type and player count, each
// taken from the game as it stands before it is written.
void WriteHeader(Level& level, XMLElement* root)
{
    level.mRate = 0;
    WriteXmlInt(Append(root, "LevelRate"), "therate", level.mRate);
    level.mAuthor = gPersonaName;
    Append(root, "LevelAuthor")->SetAttribute("theauthor", level.mAuthor.c_str());
    if (gCurrentWorld != nullptr)
    {
        level.mBackground = gCurrentWorld->mTheme;
        WriteXmlInt(Append(root, "LevelBackground"), "thebackground", level.mBackground);
    }
    if (gUIState != nullptr)
    {
        level.mGameType = gUIState->mGameType;
        WriteXmlInt(Append(root, "LevelGameType"), "thegametype", level.mGameType);
        level.mNumPlayers = 1;
        if (gUIState->mGameType == 5 || gUIState->mGameType == 6)
        {
            level.mNumPlayers = level.mAvailableCharacters[0] + level.mAvailableCharacters[1] +
                                level.mAvailableCharacters[2] + level.mAvailableCharacters[3];
        }
        WriteXmlInt(Append(root, "LevelNumPlayers"), "thenumplayers", level.mNumPlayers);
    }
}

void WriteSnapshotAndTime(XMLElement* root, float levelTime)
{
    const Vector4 snapshot = gUIState != nullptr ? gUIState->mSnapShotPosition : VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    XMLElement* snap = Append(root, "SnapShotPosition");
    WriteXmlFloat(snap, "x", snapshot.x);
    WriteXmlFloat(snap, "y", snapshot.y);
    WriteXmlFloat(snap, "z", snapshot.z);
    WriteXmlFloat(snap, "w", snapshot.w);
    WriteXmlFloat(Append(root, "LevelTime"), "levtime", levelTime);
}

// Heroes take start points 0..3, enemies start at 4; the reader keeps 30.
void WriteStartPoints(XMLElement* root)
{
    int32_t n = 0;
    for (GO_Character* character : gCharacters)
    {
        if (character == nullptr || !InsideLevelArea(character->mPosition))
        {
            continue;
        }
        if (n < 4 && character->mType > 4)
        {
            n = 4;
        }
        if (n >= kStartPointSlots)
        {
            Log(2, "Level::Save: only 30 start points are kept; further characters are not saved");
            break;
        }
        char key[32];
        std::snprintf(key, sizeof(key), "Start_Point%d", n);
        XMLElement* point = Append(root, key);
        WriteXmlFloat(point, "x", character->mPosition.x);
        WriteXmlFloat(point, "y", character->mPosition.y);
        WriteXmlInt(point, "chtype", character->mType);
        ++n;
    }
}

void WriteCharacterChoice(const Level& level, XMLElement* root)
{
    WriteXmlInt(Append(root, "Start_Character"), "st1", level.mStartCharacter);
    XMLElement* available = Append(root, "Available_Characters");
    for (int32_t i = 0; i < 14; ++i)
    {
        WriteXmlInt(available, kAvailableNames[i], level.mAvailableCharacters[kAvailableTypes[i]]);
    }
}

// Every emitter placed as a pickup (not their sparkles), in slot order, with
// its count first.
void WritePickups(XMLElement* root)
{
    std::vector<ParticleEmitter*> pickups;
    if (gParticleManager != nullptr && gParticleManager->mEmitters != nullptr)
    {
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            ParticleEmitter& emitter = gParticleManager->mEmitters[i];
            if (emitter.mActive != 0 && emitter.IsPlacedPickup())
            {
                pickups.push_back(&emitter);
            }
        }
    }
    WriteXmlInt(Append(root, "Pickup_count"), "numpickups", static_cast<int32_t>(pickups.size()));
    for (size_t i = 0; i < pickups.size(); ++i)
    {
        char key[32];
        std::snprintf(key, sizeof(key), "Pickup%d", static_cast<int>(i));
        XMLElement* pickup = Append(root, key);
        WriteXmlFloat(pickup, "x", pickups[i]->mPosition.x);
        WriteXmlFloat(pickup, "y", pickups[i]->mPosition.y);
        WriteXmlInt(pickup, "ptype", pickups[i]->mId);
        WriteXmlFloat(pickup, "ptime", pickups[i]->mPulseTime);
        WriteXmlFloat(pickup, "ptimemax", pickups[i]->mPulsePeriod);
    }
}

void WriteSizeAndPortal(const Level& level, XMLElement* root)
{
    XMLElement* dimensions = Append(root, "Level_Dimensions");
    WriteXmlFloat(dimensions, "levx", level.mLevX);
    WriteXmlFloat(dimensions, "levy", level.mLevY);
    XMLElement* portal = Append(root, "Portal");
    WriteXmlFloat(portal, "px", level.mExitPortal != nullptr ? level.mExitPortal->mPosition.x : 0.0f);
    WriteXmlFloat(portal, "py", level.mExitPortal != nullptr ? level.mExitPortal->mPosition.y : 0.0f);
}

// Drawn shapes, parts and portals are saved, each shape with its outline
// brought up to date for the container; a character's own shapes are not.
void WriteObjects(const std::vector<GameObject*>& objects, XMLElement* root)
{
    for (GameObject* object : objects)
    {
        if (object == nullptr || object->mCharacterMeshMark != 0)
        {
            continue;
        }
        const int32_t type = object->mMeshType;
        if (type != kMeshStatic && type != kMeshPart && type != kMeshPortal)
        {
            continue;
        }
        if (type != kMeshPortal)
        {
            UpdateLineObjectFromMesh(dynamic_cast<GO_Mesh*>(object));
        }
        object->SaveXml(root);
    }
}

// A player's own level is saved under the user root; only a shipped level
// (edited by its developers) writes into the assets, its liquid properties
// and the particle behaviours with it. The container follows the XML, and only once the XML is written.
void WriteLevelFiles(tinyxml2::XMLDocument& document, bool copySlot)
{
    const LevelFileNames names = GetLevelFileNames(gCurrentLevelId, copySlot);
    FileSystem* fs = FileSystem::Instance();
    if (names.mXmlInAssets && gWaterGrib != nullptr)
    {
        gWaterGrib->SaveFluidData();
    }
    if (names.mXmlInAssets && gParticleManager != nullptr)
    {
        gParticleManager->SaveBehaviors();
    }
    const std::string xmlPath = (names.mXmlInAssets ? fs->GetAssetsPath() : fs->GetUserPath()) + names.mXmlPath;
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    if (!WriteFileReplacing(xmlPath, printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1)))
    {
        LogString(1, "Level::Save: failed to write " + xmlPath);
        return;
    }
    SaveLineObjectsOneFile(xmlPath);
}

// The current world keeps, per level, the heroes the level offers (the
// level page's portraits). Only a shipped level saved by its developers
// writes the world's file into the assets; a player's own level changes the
// row in memory only, as the assets are read-only to a player.
void CopyHeroesIntoWorld(const Level& level, bool copySlot)
{
    if (gCurrentWorld == nullptr || gUIState == nullptr || gUIState->mLevel < 0 || gUIState->mLevel >= kWorldLevelRows)
    {
        return;
    }
    for (int32_t type = 0; type < kWorldHeroColumns; ++type)
    {
        gCurrentWorld->availableCharacters[gUIState->mLevel][type] = level.mAvailableCharacters[type];
    }
    if (GetLevelFileNames(gCurrentLevelId, copySlot).mXmlInAssets)
    {
        gCurrentWorld->SaveAvailableCharacters(gCurrentWorld->mWorldIndex);
    }
}
// The level's spaceship is the first one in its file; a second ship flies
// on its own but never becomes the level's (the lives, the hero's death and
// the new life keep to the first).
void TakeFirstSpaceship(Level& level)
{
    constexpr int32_t kSpaceshipDevice = 13;
    int32_t extra = 0;
    for (GameObject* object : level.mObjects)
    {
        GO_Mesh* mesh = AsMesh(object);
        if (mesh == nullptr || mesh->mDeviceType != kSpaceshipDevice)
        {
            continue;
        }
        if (level.mSpaceship == nullptr)
        {
            level.mSpaceship = mesh;
        }
        else if (level.mSpaceship != mesh)
        {
            ++extra;
        }
    }
    if (extra > 0)
    {
        LogLevelFileRepair(2, std::to_string(extra) + " spaceships past the first, which stays the level's ship");
    }
}
} // namespace

void Level::Load(const std::string& fileName, int32_t levelId)
{
    mRate = -1;
    // Every level end starts again from the rate prompt.
    if (gUIState != nullptr)
    {
        gUIState->RestartLevelEnd();
    }
    if (gRuleset != nullptr)
    {
        gRuleset->mPauseState = 0;
    }
    mCrystalFlash = 0.0f;
    if (gTextManager != nullptr)
    {
        gTextManager->ClearFloatingTexts();
    }
    gLevel = this;
    mFadeOutTimer = 0.0f;
    if (gEditorState != nullptr)
    {
        gEditorState->mSelected = nullptr;
        gEditorState->mSelectedJoint = nullptr;
    }
    // Bodies made while the file is read take their masses at once.
    gPhysicsSettleFrames = 10;

    tinyxml2::XMLDocument document;
    if (!ParseLevelXml(document, fileName, levelId))
    {
        throw "Failed to load level";
    }
    // What the objects and their links lose is reported against this file.
    const LevelFileReading reading(LevelXmlPath(fileName, levelId));
    // A document of another kind read as a level would load as an empty one.
    if (std::strcmp(document.RootElement()->Name(), "Level") != 0)
    {
        LogLevelFileRepair(1, std::string("the root element is <") + document.RootElement()->Name() +
                                  ">, not <Level>; the level is not loaded");
        throw "Failed to load level";
    }
    GO_Mesh::sLongEdgePointsAdded = 0;
    GO_Mesh::sLongEdgeShapes = 0;

    for (XMLElement* element = document.RootElement()->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement())
    {
        const char* name = element->Name();
        if (std::strcmp(name, "FlipPortal") == 0)
        {
            auto* portal = new Portal();
            portal->LoadXml(element);
            AddGameObject(portal);
        }
        else if (std::strcmp(name, "GO_Mesh") == 0)
        {
            ReadMeshElement(*this, element);
        }
        else if (!ReadSettingElement(*this, element))
        {
            ReadNumberedElement(*this, element);
        }
    }
    document.Clear();
    if (GO_Mesh::sLongEdgePointsAdded > 0)
    {
        // Said once per level: a file made by hand or by another tool may
        // have long straight edges, which the ground probes would miss.
        LogLevelFileRepair(2, std::to_string(GO_Mesh::sLongEdgePointsAdded) + " outline points added along the long edges of " +
                                  std::to_string(GO_Mesh::sLongEdgeShapes) +
                                  " shapes, so that characters find the ground there");
        GO_Mesh::sLongEdgePointsAdded = 0;
        GO_Mesh::sLongEdgeShapes = 0;
    }
    TakeFirstSpaceship(*this);

    CreateJoints(true);
    SortObjects(0);
    gJointsDirty = 1;
    if (gWaterProcess != nullptr)
    {
        gWaterProcess->Update();
        gWaterProcess->RunGridJob();
    }
    RebindJointParts(0);
    AttachFreeJoints();
    mRebindCountdown = 4;
    if (Physics* physics = GameStatePhysics(); physics != nullptr)
    {
        physics->Step(0.01f);
    }
    for (Player* player : gPlayers)
    {
        if (player != nullptr)
        {
            player->mHeroHealth = 100.0f;
            player->mSecondHealth = gTournamentMode > 0 ? 100.0f : 0.0f;
        }
    }
    if (gSoundManager != nullptr)
    {
        gSoundManager->ClearLoopRecords();
    }
    // A level plays its own music: the menus' music and story music end.
    for (int32_t* music : {&gMenuMusicChannel, &gStoryMusicChannel})
    {
        if (*music >= 0 && gSoundManager != nullptr)
        {
            gSoundManager->StopMusic(*music);
        }
        *music = -1;
    }
    RebuildFlaggedMeshes();
    DetectLiquid();
    mTimeLeft = gTournamentMode > 0 ? 5.0f : mLevTime;
    mUpdatedOnce = 0;
    gPhysicsSettleFrames = 10;
    if (gPlayers[0] != nullptr)
    {
        gPlayers[0]->ResetForLevel();
    }
}

void Level::LoadLighting(const std::string& fileName, int32_t levelId)
{
    tinyxml2::XMLDocument document;
    if (!ParseLevelXml(document, fileName, levelId))
    {
        throw "Failed to load filesystem";
    }
    bool hasFog = false;
    for (XMLElement* element = document.RootElement()->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement())
    {
        if (ReadLightElement(element, mLightManager, false) && std::strcmp(element->Name(), "fog") == 0)
        {
            hasFog = true;
        }
    }
    if (!hasFog)
    {
        mLightManager->mFogColor = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

void Level::Save()
{
    tinyxml2::XMLDocument document;
    XMLElement* root = document.NewElement("Level");
    document.InsertEndChild(root);

    WriteHeader(*this, root);
    WriteLights(root, mLightManager);
    WriteSnapshotAndTime(root, mLevTime);
    WriteStartPoints(root);
    WriteCharacterChoice(*this, root);
    WritePickups(root);
    WriteSizeAndPortal(*this, root);
    WriteObjects(mObjects, root);
    WriteLevelFiles(document, mSaveAsCopy != 0);
    CopyHeroesIntoWorld(*this, mSaveAsCopy != 0);
}
