// The level XML: header values, lights, start points, available
// characters, pickups, level size and one element per saved object.

#include "world/Level.h"

#include "audio/SoundManager.h"
#include "backgrounds/World.h"
#include "characters/GO_Character.h"
#include "core/Chains.h"
#include "core/FileSystem.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/StateGame.h"
#include "core/StateManager.h"
#include "editor/Editor.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "effects/WaterProcess.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/Portal.h"
#include "players/Player.h"
#include "players/Ruleset.h"
#include "players/Tournament.h"
#include "render/LightManager.h"
#include "render/TextManager.h"
#include "workshop/Workshop.h"
#include "world/GameObject.h"
#include "world/LevelContainer.h"
#include "world/Physics.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdio>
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

void WriteFloat(XMLElement* element, const char* key, float value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value));
    element->SetAttribute(key, buffer);
}

void WriteInt(XMLElement* element, const char* key, int32_t value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%d", value);
    element->SetAttribute(key, buffer);
}

// A missing, malformed or non-finite attribute leaves the target unchanged.
void ReadFloat(XMLElement* element, const char* key, float& target)
{
    float value = 0.0f;
    if (element->QueryFloatAttribute(key, &value) == tinyxml2::XML_SUCCESS && std::isfinite(value))
    {
        target = value;
    }
}

void ReadInt(XMLElement* element, const char* key, int32_t& target)
{
    int value = 0;
    if (element->QueryIntAttribute(key, &value) == tinyxml2::XML_SUCCESS)
    {
        target = value;
    }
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

// Lights are shared by Load and LoadLighting. Returns true for a light element.
bool ReadLightElement(XMLElement* element, LightManager* lights)
{
    const char* name = element->Name();
    if (std::strcmp(name, "vertical") == 0)
    {
        ReadFloat(element, "x", lights->mVerticalLighting.x);
        ReadFloat(element, "y", lights->mVerticalLighting.y);
        ReadFloat(element, "z", lights->mVerticalLighting.z);
        ReadFloat(element, "w", lights->mVerticalLighting.w);
    }
    else if (std::strcmp(name, "ambient") == 0)
    {
        ReadFloat(element, "r", lights->mAmbientColor.x);
        ReadFloat(element, "g", lights->mAmbientColor.y);
        ReadFloat(element, "b", lights->mAmbientColor.z);
    }
    else if (std::strcmp(name, "fog") == 0)
    {
        ReadFloat(element, "a", lights->mFogColor.w);
        ReadFloat(element, "r", lights->mFogColor.x);
        ReadFloat(element, "g", lights->mFogColor.y);
        ReadFloat(element, "b", lights->mFogColor.z);
    }
    else if (std::strcmp(name, "Light_1") == 0 || std::strcmp(name, "Light_2") == 0)
    {
        const bool first = name[6] == '1';
        Vector4& direction = first ? lights->mMainLightDir : lights->mMainLightDir2;
        Vector4& colour = first ? lights->mMainLightColor : lights->mMainLightColor2;
        ReadFloat(element, "x", direction.x);
        ReadFloat(element, "y", direction.y);
        ReadFloat(element, "z", direction.z);
        ReadFloat(element, "r", colour.x);
        ReadFloat(element, "g", colour.y);
        ReadFloat(element, "b", colour.z);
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
    WriteFloat(fog, "a", lights->mFogColor.w);
    WriteFloat(fog, "r", lights->mFogColor.x);
    WriteFloat(fog, "g", lights->mFogColor.y);
    WriteFloat(fog, "b", lights->mFogColor.z);
    XMLElement* ambient = Append(root, "ambient");
    WriteFloat(ambient, "r", lights->mAmbientColor.x);
    WriteFloat(ambient, "g", lights->mAmbientColor.y);
    WriteFloat(ambient, "b", lights->mAmbientColor.z);
    XMLElement* vertical = Append(root, "vertical");
    WriteFloat(vertical, "x", lights->mVerticalLighting.x);
    WriteFloat(vertical, "y", lights->mVerticalLighting.y);
    WriteFloat(vertical, "z", lights->mVerticalLighting.z);
    WriteFloat(vertical, "w", lights->mVerticalLighting.w);
    for (int32_t i = 0; i < 2; ++i)
    {
        XMLElement* light = Append(root, i == 0 ? "Light_1" : "Light_2");
        const Vector4& direction = i == 0 ? lights->mMainLightDir : lights->mMainLightDir2;
        const Vector4& colour = i == 0 ? lights->mMainLightColor : lights->mMainLightColor2;
        WriteFloat(light, "x", direction.x);
        WriteFloat(light, "y", direction.y);
        WriteFloat(light, "z", direction.z);
        WriteFloat(light, "r", colour.x);
        WriteFloat(light, "g", colour.y);
        WriteFloat(light, "b", colour.z);
    }
}

bool InsideLevelArea(const Vector4& position)
{
    return position.x > 0.0f && position.x < 256.0f && position.y > 0.0f && position.y < 128.0f;
}
} // namespace

void Level::Load(const std::string& fileName, int32_t levelId)
{
    mRate = -1;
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
    if (gEditor != nullptr)
    {
        gEditor->mSelected = nullptr;
        gEditor->mSelectedJoint = nullptr;
    }
    // Bodies made while the file is read take their masses at once.
    gPhysicsSettleFrames = 10;

    tinyxml2::XMLDocument document;
    if (!ParseLevelXml(document, fileName, levelId))
    {
        throw "Failed to load level";
    }

    for (XMLElement* element = document.RootElement()->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement())
    {
        const char* name = element->Name();
        if (std::strcmp(name, "LevelRate") == 0)
        {
            ReadInt(element, "therate", mRate);
        }
        else if (std::strcmp(name, "LevelAuthor") == 0)
        {
            if (const char* author = element->Attribute("theauthor"))
            {
                mAuthor = author;
            }
        }
        else if (std::strcmp(name, "LevelBackground") == 0)
        {
            ReadInt(element, "thebackground", mBackground);
        }
        else if (std::strcmp(name, "LevelGameType") == 0)
        {
            ReadInt(element, "thegametype", mGameType);
        }
        else if (std::strcmp(name, "LevelNumPlayers") == 0)
        {
            ReadInt(element, "thenumplayers", mNumPlayers);
        }
        else if (std::strcmp(name, "FlipPortal") == 0)
        {
            auto* portal = new Portal();
            portal->LoadXml(element);
            AddGameObject(portal);
        }
        else if (std::strcmp(name, "GO_Mesh") == 0)
        {
            auto* mesh = new GO_Mesh();
            mesh->LoadXml(element);
            if (mesh->mMesh == nullptr)
            {
                // No outline of its UID in the container, or a type that has none.
                delete mesh;
                continue;
            }
            if (mesh->mMeshType == kMeshDynamic || mesh->mMeshType == kMeshDynamic2)
            {
                mesh->CreatePhysics(0);
            }
            else if (mesh->mMeshType == kMeshStatic || mesh->mMeshType == kMeshPart)
            {
                mesh->CreatePhysics(-1);
            }
            AddGameObject(mesh);
        }
        else if (ReadLightElement(element, mLightManager))
        {
        }
        else if (std::strcmp(name, "Available_Characters") == 0)
        {
            for (int32_t i = 0; i < 14; ++i)
            {
                ReadInt(element, kAvailableNames[i], mAvailableCharacters[kAvailableTypes[i]]);
            }
            bool anyFruit = false;
            for (int32_t type = 0; type <= 5; ++type)
            {
                anyFruit = anyFruit || mAvailableCharacters[type] != 0;
            }
            if (!anyFruit)
            {
                mAvailableCharacters[2] = 1;
            }
            // Definitions of available characters are loaded when their
            // characters are made, not here.
        }
        else if (std::strcmp(name, "Level_Dimensions") == 0)
        {
            ReadFloat(element, "levx", mLevX);
            ReadFloat(element, "levy", mLevY);
        }
        else if (std::strcmp(name, "Portal") == 0)
        {
            if (mExitPortal != nullptr)
            {
                ReadFloat(element, "px", mExitPortal->mPosition.x);
                ReadFloat(element, "py", mExitPortal->mPosition.y);
            }
        }
        else if (std::strcmp(name, "Start_Character") == 0)
        {
            ReadInt(element, "st1", mStartCharacter);
        }
        else if (std::strcmp(name, "Pickup_count") == 0)
        {
            ReadInt(element, "numpickups", mNumPickups);
        }
        else if (std::strcmp(name, "LevelTime") == 0)
        {
            ReadFloat(element, "levtime", mLevTime);
        }
        else if (std::strcmp(name, "SnapShotPosition") == 0)
        {
            if (gUI != nullptr)
            {
                ReadFloat(element, "x", gUI->mSnapShotPosition.x);
                ReadFloat(element, "y", gUI->mSnapShotPosition.y);
                ReadFloat(element, "z", gUI->mSnapShotPosition.z);
                ReadFloat(element, "w", gUI->mSnapShotPosition.w);
            }
        }
        else
        {
            const int64_t start = NumberedName(name, "Start_Point");
            if (start >= 0 && start < kStartPointSlots)
            {
                ReadFloat(element, "x", mStartPoints[start].x);
                ReadFloat(element, "y", mStartPoints[start].y);
                ReadInt(element, "chtype", mStartTypes[start]);
            }
            const int64_t pickup = NumberedName(name, "Pickup");
            if (pickup >= 0 && pickup < mNumPickups)
            {
                Vector4 position = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
                ReadFloat(element, "x", position.x);
                ReadFloat(element, "y", position.y);
                // Without a type there is nothing to place.
                int32_t type = -1;
                ReadInt(element, "ptype", type);
                float time = 0.0f;
                float timeMax = 0.0f;
                ReadFloat(element, "ptime", time);
                ReadFloat(element, "ptimemax", timeMax);
                ParticleEmitter* emitter = type >= 0 ? AddEffect(type, position) : nullptr;
                if (emitter != nullptr)
                {
                    emitter->mPickupTime = time;
                    emitter->mPickupTimeMax = timeMax;
                    if (type >= 181 && type <= 185)
                    {
                        mHasSpecialPickup = 1;
                        mSpecialPickupPosition = emitter->mPosition;
                    }
                }
            }
        }
    }
    document.Clear();

    CreateJoints(true);
    SortObjects(0);
    gJointsDirty = 1;
    if (gWaterProcess != nullptr)
    {
        gWaterProcess->Update(0.0f, 0);
        gWaterProcess->RunGridJob();
    }
    RebindJointParts(0);
    AttachFreeJoints();
    mRebindCountdown = 4;
    if (gStateGame != nullptr && gStateGame->mPhysics != nullptr)
    {
        gStateGame->mPhysics->Step(0.01f);
    }
    for (Player* player : gPlayers)
    {
        if (player != nullptr)
        {
            player->mHealth = 100.0f;
            player->mSecondHealth = gTournamentMode > 0 ? 100.0f : 0.0f;
        }
    }
    if (gSoundManager != nullptr)
    {
        for (int32_t id = 0; id < SoundManager::kSoundIdCount; ++id)
        {
            if (gSoundManager->mLoopOn[id] != 0)
            {
                gSoundManager->Stop(gSoundManager->mLoopChannels[id]);
            }
            gSoundManager->mLoopOn[id] = 0;
            gSoundManager->mLoopChannels[id] = 0;
        }
    }
    if (gUI != nullptr)
    {
        for (int32_t& music : gUI->mMenuMusic)
        {
            music = -1;
        }
    }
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
        if (ReadLightElement(element, mLightManager) && std::strcmp(element->Name(), "fog") == 0)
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

    mRate = 0;
    WriteInt(Append(root, "LevelRate"), "therate", mRate);
    mAuthor = gPersonaName;
    Append(root, "LevelAuthor")->SetAttribute("theauthor", mAuthor.c_str());
    if (gCurrentWorld != nullptr)
    {
        mBackground = gCurrentWorld->mTheme;
        WriteInt(Append(root, "LevelBackground"), "thebackground", mBackground);
    }
    if (gUI != nullptr)
    {
        mGameType = gUI->mGameType;
        WriteInt(Append(root, "LevelGameType"), "thegametype", mGameType);
        mNumPlayers = 1;
        if (gUI->mGameType == 5 || gUI->mGameType == 6)
        {
            mNumPlayers = mAvailableCharacters[0] + mAvailableCharacters[1] + mAvailableCharacters[2] +
                          mAvailableCharacters[3];
        }
        WriteInt(Append(root, "LevelNumPlayers"), "thenumplayers", mNumPlayers);
    }
    WriteLights(root, mLightManager);
    const Vector4 snapshot = gUI != nullptr ? gUI->mSnapShotPosition : VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    XMLElement* snap = Append(root, "SnapShotPosition");
    WriteFloat(snap, "x", snapshot.x);
    WriteFloat(snap, "y", snapshot.y);
    WriteFloat(snap, "z", snapshot.z);
    WriteFloat(snap, "w", snapshot.w);
    WriteFloat(Append(root, "LevelTime"), "levtime", mLevTime);

    // Heroes take start points 0..3, enemies start at 4; the reader keeps 30.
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
        WriteFloat(point, "x", character->mPosition.x);
        WriteFloat(point, "y", character->mPosition.y);
        WriteInt(point, "chtype", character->mType);
        ++n;
    }
    WriteInt(Append(root, "Start_Character"), "st1", mStartCharacter);
    XMLElement* available = Append(root, "Available_Characters");
    for (int32_t i = 0; i < 14; ++i)
    {
        WriteInt(available, kAvailableNames[i], mAvailableCharacters[kAvailableTypes[i]]);
    }

    std::vector<ParticleEmitter*> pickups;
    if (gParticleManager != nullptr && gParticleManager->mEmitters != nullptr)
    {
        for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
        {
            ParticleEmitter& emitter = gParticleManager->mEmitters[i];
            if (emitter.mInUse != 0 && emitter.mPlaced != 0)
            {
                pickups.push_back(&emitter);
            }
        }
    }
    WriteInt(Append(root, "Pickup_count"), "numpickups", static_cast<int32_t>(pickups.size()));
    for (size_t i = 0; i < pickups.size(); ++i)
    {
        char key[32];
        std::snprintf(key, sizeof(key), "Pickup%d", static_cast<int>(i));
        XMLElement* pickup = Append(root, key);
        WriteFloat(pickup, "x", pickups[i]->mPosition.x);
        WriteFloat(pickup, "y", pickups[i]->mPosition.y);
        WriteInt(pickup, "ptype", pickups[i]->mBehaviorId);
        WriteFloat(pickup, "ptime", pickups[i]->mPickupTime);
        WriteFloat(pickup, "ptimemax", pickups[i]->mPickupTimeMax);
    }
    XMLElement* dimensions = Append(root, "Level_Dimensions");
    WriteFloat(dimensions, "levx", mLevX);
    WriteFloat(dimensions, "levy", mLevY);
    XMLElement* portal = Append(root, "Portal");
    WriteFloat(portal, "px", mExitPortal != nullptr ? mExitPortal->mPosition.x : 0.0f);
    WriteFloat(portal, "py", mExitPortal != nullptr ? mExitPortal->mPosition.y : 0.0f);

    for (GameObject* object : mObjects)
    {
        if (object == nullptr || object->mAttachedShapeKind != 0)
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

    // A player's own level is saved under the user root; only a shipped
    // level (edited by its developers) writes into the assets.
    const LevelFileNames names = GetLevelFileNames(gCurrentLevelId, mSaveAsCopy != 0);
    FileSystem* fs = FileSystem::Instance();
    if (names.mXmlInAssets && gWaterGrib != nullptr)
    {
        gWaterGrib->SaveFluidData();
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
