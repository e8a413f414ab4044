// The attributes every level object stores on its element of the level XML.

#include "world/GameObject.h"

#include "core/Log.h"
#include "core/MaterialTypes.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>
#include <string>

namespace
{
void WriteFloat(tinyxml2::XMLElement* element, const char* key, float value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value));
    element->SetAttribute(key, buffer);
}

void WriteInt(tinyxml2::XMLElement* element, const char* key, int32_t value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%d", value);
    element->SetAttribute(key, buffer);
}

void WriteLinks(tinyxml2::XMLElement* element, const char* name, const ObjectLinkList& list)
{
    std::string countKey = std::string(name) + "_count";
    WriteInt(element, countKey.c_str(), static_cast<int32_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i)
    {
        char key[32];
        std::snprintf(key, sizeof(key), "%s_UID%d", name, static_cast<int>(i));
        WriteInt(element, key, list[i]->mUID);
    }
}

// Every attribute is optional: a missing one leaves the member as it was.
bool ReadNumber(tinyxml2::XMLElement* element, const char* key, double& value)
{
    const char* text = element->Attribute(key);
    if (text == nullptr)
    {
        return false;
    }
    // atof reads in the "C" locale, which the game never changes.
    value = std::atof(text);
    return true;
}

// Converts a double to int32 without undefined behaviour for values outside
// the int range (a damaged file can hold anything).
int32_t TruncateToInt(double value)
{
    if (!(value == value))
    {
        return 0;
    }
    if (value >= 2147483647.0)
    {
        return 2147483647;
    }
    if (value <= -2147483648.0)
    {
        return static_cast<int32_t>(-2147483647 - 1);
    }
    return static_cast<int32_t>(value);
}

void ReadFloat(tinyxml2::XMLElement* element, const char* key, float& member)
{
    double value;
    if (!ReadNumber(element, key, value))
    {
        return;
    }
    // An infinite or undefined pose or mass would reach the physics world,
    // which does not survive one; such a value is refused like a missing one.
    float number = static_cast<float>(value);
    if (!std::isfinite(number))
    {
        LogString(1, std::string("GameObject attribute ") + key + " is not a finite number; keeping " +
                         std::to_string(member));
        return;
    }
    member = number;
}

void ReadInt(tinyxml2::XMLElement* element, const char* key, int32_t& member)
{
    double value;
    if (ReadNumber(element, key, value))
    {
        member = TruncateToInt(value);
    }
}

// Identities, types and link entries pass through a 32-bit float on their
// way in, so only whole numbers up to 2^24 survive exactly.
bool ReadIntViaFloat(tinyxml2::XMLElement* element, const char* key, int32_t& member)
{
    double value;
    if (!ReadNumber(element, key, value))
    {
        return false;
    }
    member = TruncateToInt(static_cast<double>(static_cast<float>(value)));
    return true;
}

// Parses the index of an entry key "<name>_UID<index>"; -1 when the key is
// not one of the list's entry keys as the writer formats them.
int32_t EntryIndex(const char* key, const std::string& prefix)
{
    if (std::strncmp(key, prefix.c_str(), prefix.size()) != 0)
    {
        return -1;
    }
    const char* digits = key + prefix.size();
    if (digits[0] == '\0' || (digits[0] == '0' && digits[1] != '\0'))
    {
        return -1;
    }
    int64_t index = 0;
    for (const char* c = digits; *c != '\0'; ++c)
    {
        if (*c < '0' || *c > '9' || index > 2147483647)
        {
            return -1;
        }
        index = index * 10 + (*c - '0');
    }
    return index <= 2147483647 ? static_cast<int32_t>(index) : -1;
}

void ReadLinks(tinyxml2::XMLElement* element, const char* name, ObjectLinkList& list)
{
    std::string countKey = std::string(name) + "_count";
    int32_t count = 0;
    ReadIntViaFloat(element, countKey.c_str(), count);
    if (count <= 0)
    {
        return;
    }
    // Entries 0 .. count - 1 that are present are appended in index order to
    // what the list already holds; missing ones are skipped. Walking the
    // element's attributes instead of every index keeps a damaged count of
    // millions from costing millions of look-ups.
    std::string prefix = std::string(name) + "_UID";
    std::vector<std::pair<int32_t, int32_t>> entries;
    for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next())
    {
        int32_t index = EntryIndex(attribute->Name(), prefix);
        if (index < 0 || index >= count)
        {
            continue;
        }
        double value = std::atof(attribute->Value());
        entries.emplace_back(index, TruncateToInt(static_cast<double>(static_cast<float>(value))));
    }
    // A repeated key counts once, with its first value, as a look-up by name would give.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (i > 0 && entries[i].first == entries[i - 1].first)
        {
            continue;
        }
        list.push_back(new ObjectLink{nullptr, entries[i].second});
    }
}
} // namespace

void GameObject::WriteXmlAttributes(tinyxml2::XMLElement* element)
{
    WriteInt(element, "UID", mUID);
    WriteFloat(element, "x", mPosition.x);
    WriteFloat(element, "y", mPosition.y);
    WriteFloat(element, "z", mPosition.z);
    WriteFloat(element, "start_x", mStartPosition.x);
    WriteFloat(element, "start_y", mStartPosition.y);
    WriteFloat(element, "start_z", mStartPosition.z);
    WriteFloat(element, "startrotation", mStartRotation);
    WriteFloat(element, "pitch", mAngles.z);
    WriteFloat(element, "yaw", mAngles.y);
    WriteFloat(element, "roll", mAngles.x);
    WriteFloat(element, "mass", mMass);
    WriteFloat(element, "friction", mSurfaceFriction);
    WriteFloat(element, "bounce", mSurfaceBounce);
    WriteFloat(element, "scale_x", mScale.x);
    WriteFloat(element, "scale_y", mScale.y);
    WriteFloat(element, "scale_z", mScale.z);
    WriteFloat(element, "depth", mDepth);
    WriteInt(element, "materialtype", mMaterialType);
    WriteFloat(element, "mCreationOffset_x", mCreationOffset.x);
    WriteFloat(element, "mCreationOffset_y", mCreationOffset.y);
    WriteFloat(element, "mCreationOffset_z", mCreationOffset.z);
    WriteFloat(element, "mTopLeftOffset_x", mTopLeftOffset.x);
    WriteFloat(element, "mTopLeftOffset_y", mTopLeftOffset.y);
    WriteFloat(element, "mTopLeftOffset_z", mTopLeftOffset.z);
    WriteFloat(element, "mTextureOffset_x", mTextureOffset.x);
    WriteFloat(element, "mTextureOffset_y", mTextureOffset.y);
    WriteFloat(element, "mTextureOffset_z", mTextureOffset.z);
    WriteFloat(element, "mCreationOffset2_x", mCreationOffset2.x);
    WriteFloat(element, "mCreationOffset2_y", mCreationOffset2.y);
    WriteFloat(element, "mCreationOffset2_z", mCreationOffset2.z);
    WriteFloat(element, "mTopLeftOffset2_x", mTopLeftOffset2.x);
    WriteFloat(element, "mTopLeftOffset2_y", mTopLeftOffset2.y);
    WriteFloat(element, "mTopLeftOffset2_z", mTopLeftOffset2.z);
    WriteFloat(element, "mTextureOffset2_x", mTextureOffset2.x);
    WriteFloat(element, "mTextureOffset2_y", mTextureOffset2.y);
    WriteFloat(element, "mTextureOffset2_z", mTextureOffset2.z);
    WriteFloat(element, "mJointStrength", mJointStrength);
    WriteFloat(element, "mJointMotorMax", mJointMotorMax);
    WriteFloat(element, "mJointMotorTorque", mJointMotorTorque);
    WriteFloat(element, "mJointMotorMaxVel", mJointMotorMaxVel);
    WriteFloat(element, "mJointLoStop", mJointLoStop);
    WriteFloat(element, "mJointHiStop", mJointHiStop);
    WriteFloat(element, "mJointLoStop2", mJointLoStop2);
    WriteFloat(element, "mJointHiStop2", mJointHiStop2);
    WriteFloat(element, "mJointStopERP", mJointStopERP);
    WriteFloat(element, "mJointStopCFM", mJointStopCFM);
    WriteFloat(element, "mJointBounce", mJointBounce);
    WriteFloat(element, "mJointCFM", mJointCFM);
    WriteInt(element, "mesh_type", mMeshType);
    WriteInt(element, "joint_type", mJointType);
    WriteInt(element, "anchor", mAnchor);
    WriteFloat(element, "jointoffset0_x", mJointOffset0.x);
    WriteFloat(element, "jointoffset0_y", mJointOffset0.y);
    WriteFloat(element, "jointoffset1_x", mJointOffset1.x);
    WriteFloat(element, "jointoffset1_y", mJointOffset1.y);
    WriteFloat(element, "mBracketOffsetx", mBracketOffset.x);
    WriteFloat(element, "mBracketOffsety", mBracketOffset.y);
    WriteInt(element, "mIsRope", mIsRope ? 1 : 0);
    WriteInt(element, "mRopeType", mRopeType);
    WriteFloat(element, "mRopeRadius", mRopeRadius);
    WriteInt(element, "mRopeNumber", mRopeNumber);
    WriteInt(element, "mRodType", mRodType);
    WriteFloat(element, "mPinLoose", mPinLoose);
    WriteFloat(element, "mPinRetract", mPinRetract);
    WriteFloat(element, "mEngineSpeed", mEngineSpeed);
    WriteFloat(element, "mEngineStop", mEngineStop);
    WriteFloat(element, "mEngineOnce", mEngineOnce);
    WriteFloat(element, "mElectricColor", mElectricColor);
    WriteFloat(element, "mEngineOffset", mEngineOffset);
    WriteFloat(element, "mPistonOut", mPistonOut);
    WriteFloat(element, "mPistonIn", mPistonIn);
    WriteFloat(element, "mPistonOnce", mPistonOnce);
    WriteFloat(element, "mPistonNumber", mPistonNumber);
    WriteFloat(element, "mSpringResist", mSpringResist);
    WriteFloat(element, "mSpringPush", mSpringPush);
    WriteInt(element, "mPartOfBracket", mPartOfBracket);
    // 3 is a transient editor value that is never stored.
    if (mEditorAttachable == 3)
    {
        mEditorAttachable = 0;
    }
    WriteInt(element, "mEditorAttachable", mEditorAttachable);
    WriteFloat(element, "mObjectDefence", mObjectDefence);
    WriteInt(element, "mGlueHelper", mGlueHelper);
    WriteInt(element, "mHingePart", mHingePart);
    WriteInt(element, "mWelded", mWelded);
    WriteInt(element, "mPicObject", mPicObject);
    WriteInt(element, "mPicObjectFrame", mPicObjectFrame);
    WriteInt(element, "mPathObject", mPathObject);
    WriteInt(element, "mOnPath", mOnPath);
    WriteFloat(element, "mPathSpeed", mPathSpeed);
    WriteInt(element, "mDeviceType", mDeviceType);
    WriteInt(element, "mPicIndex", mPicIndex);
    WriteFloat(element, "mLeverGoToState", mLeverGoToState);
    for (int i = 0; i < 5; ++i)
    {
        char key[32];
        std::snprintf(key, sizeof(key), "mParticleOffset_x%d", i);
        WriteFloat(element, key, mParticleOffset[i].x);
        std::snprintf(key, sizeof(key), "mParticleOffset_y%d", i);
        WriteFloat(element, key, mParticleOffset[i].y);
    }
    WriteInt(element, "mGenerateLiquidType", mGenerateLiquidType);
    WriteInt(element, "mGenerateLiquidDirectional", mGenerateLiquidDirectional);
    WriteFloat(element, "mGenerateLiquidAmount", mGenerateLiquidAmount);
    WriteFloat(element, "mGenerateLiquidSpeed", mGenerateLiquidSpeed);
    WriteFloat(element, "mGenerateLiquidWidth", mGenerateLiquidWidth);
    WriteInt(element, "mTopTexIndex", mTopTexIndex);
    WriteInt(element, "mTopTexMixIndex", mTopTexMixIndex);
    WriteInt(element, "mTopTexEdgeIndex", mTopTexEdgeIndex);
    WriteFloat(element, "mTexColorOffset_x", mTexColorOffset.x);
    WriteFloat(element, "mTexColorOffset_y", mTexColorOffset.y);
    WriteFloat(element, "mTexColorOffset_z", mTexColorOffset.z);

    WriteLinks(element, "mObjects", mObjects);
    WriteLinks(element, "mPistonBrother", mPistonBrother);
    WriteLinks(element, "mPortalBrother", mPortalBrother);
    WriteLinks(element, "mJointsLinked", mJointsLinked);
}

void GameObject::ReadXmlAttributes(tinyxml2::XMLElement* element)
{
    ReadIntViaFloat(element, "UID", mUID);
    ReadFloat(element, "x", mPosition.x);
    ReadFloat(element, "y", mPosition.y);
    ReadFloat(element, "z", mPosition.z);
    ReadFloat(element, "pitch", mAngles.z);
    ReadFloat(element, "yaw", mAngles.y);
    ReadFloat(element, "roll", mAngles.x);
    ReadFloat(element, "mass", mMass);
    ReadFloat(element, "friction", mSurfaceFriction);
    ReadFloat(element, "bounce", mSurfaceBounce);
    ReadFloat(element, "start_x", mStartPosition.x);
    ReadFloat(element, "start_y", mStartPosition.y);
    ReadFloat(element, "start_z", mStartPosition.z);
    ReadFloat(element, "startrotation", mStartRotation);
    ReadFloat(element, "scale_x", mScale.x);
    ReadFloat(element, "scale_y", mScale.y);
    ReadFloat(element, "scale_z", mScale.z);
    ReadFloat(element, "depth", mDepth);

    // The material indexes the material tables: an id outside them is refused
    // and the object keeps the material it had.
    int32_t material = mMaterialType;
    ReadInt(element, "materialtype", material);
    if (material >= 0 && material < kMaterialTypeCount)
    {
        mMaterialType = material;
    }
    else
    {
        LogString(1, "GameObject " + std::to_string(mUID) + ": materialtype " + std::to_string(material) +
                         " is outside the material table; keeping " + std::to_string(mMaterialType));
    }

    ReadFloat(element, "mCreationOffset_x", mCreationOffset.x);
    ReadFloat(element, "mCreationOffset_y", mCreationOffset.y);
    ReadFloat(element, "mCreationOffset_z", mCreationOffset.z);
    ReadFloat(element, "mTopLeftOffset_x", mTopLeftOffset.x);
    ReadFloat(element, "mTopLeftOffset_y", mTopLeftOffset.y);
    ReadFloat(element, "mTopLeftOffset_z", mTopLeftOffset.z);
    ReadFloat(element, "mTextureOffset_x", mTextureOffset.x);
    ReadFloat(element, "mTextureOffset_y", mTextureOffset.y);
    ReadFloat(element, "mTextureOffset_z", mTextureOffset.z);
    ReadFloat(element, "mCreationOffset2_x", mCreationOffset2.x);
    ReadFloat(element, "mCreationOffset2_y", mCreationOffset2.y);
    ReadFloat(element, "mCreationOffset2_z", mCreationOffset2.z);
    ReadFloat(element, "mTopLeftOffset2_x", mTopLeftOffset2.x);
    ReadFloat(element, "mTopLeftOffset2_y", mTopLeftOffset2.y);
    ReadFloat(element, "mTopLeftOffset2_z", mTopLeftOffset2.z);
    ReadFloat(element, "mTextureOffset2_x", mTextureOffset2.x);
    ReadFloat(element, "mTextureOffset2_y", mTextureOffset2.y);
    ReadFloat(element, "mTextureOffset2_z", mTextureOffset2.z);
    ReadFloat(element, "mJointStrength", mJointStrength);
    ReadFloat(element, "mJointMotorMax", mJointMotorMax);
    ReadFloat(element, "mJointMotorTorque", mJointMotorTorque);
    ReadFloat(element, "mJointMotorMaxVel", mJointMotorMaxVel);
    ReadFloat(element, "mJointLoStop", mJointLoStop);
    ReadFloat(element, "mJointHiStop", mJointHiStop);
    ReadFloat(element, "mJointLoStop2", mJointLoStop2);
    ReadFloat(element, "mJointHiStop2", mJointHiStop2);
    ReadFloat(element, "mJointStopERP", mJointStopERP);
    ReadFloat(element, "mJointStopCFM", mJointStopCFM);
    ReadFloat(element, "mJointBounce", mJointBounce);
    ReadFloat(element, "mJointCFM", mJointCFM);
    ReadIntViaFloat(element, "mesh_type", mMeshType);
    ReadIntViaFloat(element, "joint_type", mJointType);
    ReadIntViaFloat(element, "anchor", mAnchor);
    ReadFloat(element, "jointoffset0_x", mJointOffset0.x);
    ReadFloat(element, "jointoffset0_y", mJointOffset0.y);
    ReadFloat(element, "jointoffset1_x", mJointOffset1.x);
    ReadFloat(element, "jointoffset1_y", mJointOffset1.y);
    ReadFloat(element, "mBracketOffsetx", mBracketOffset.x);
    ReadFloat(element, "mBracketOffsety", mBracketOffset.y);
    mBracketOffset.z = 0.0f;
    mBracketOffset.w = 0.0f;
    double value;
    if (ReadNumber(element, "mIsRope", value))
    {
        mIsRope = value != 0.0;
    }
    ReadInt(element, "mRopeType", mRopeType);
    ReadFloat(element, "mRopeRadius", mRopeRadius);
    ReadInt(element, "mRopeNumber", mRopeNumber);
    ReadIntViaFloat(element, "mRodType", mRodType);
    ReadFloat(element, "mPinLoose", mPinLoose);
    ReadFloat(element, "mPinRetract", mPinRetract);
    ReadFloat(element, "mEngineSpeed", mEngineSpeed);
    ReadFloat(element, "mEngineStop", mEngineStop);
    ReadFloat(element, "mEngineOnce", mEngineOnce);
    ReadFloat(element, "mElectricColor", mElectricColor);
    ReadFloat(element, "mEngineOffset", mEngineOffset);
    ReadFloat(element, "mPistonOut", mPistonOut);
    ReadFloat(element, "mPistonIn", mPistonIn);
    ReadFloat(element, "mPistonOnce", mPistonOnce);
    ReadFloat(element, "mPistonNumber", mPistonNumber);
    ReadFloat(element, "mSpringResist", mSpringResist);
    ReadFloat(element, "mSpringPush", mSpringPush);
    ReadInt(element, "mPartOfBracket", mPartOfBracket);
    ReadInt(element, "mEditorAttachable", mEditorAttachable);
    ReadFloat(element, "mObjectDefence", mObjectDefence);
    ReadInt(element, "mGlueHelper", mGlueHelper);
    ReadInt(element, "mHingePart", mHingePart);
    ReadInt(element, "mWelded", mWelded);
    ReadInt(element, "mPicObject", mPicObject);
    ReadInt(element, "mPicObjectFrame", mPicObjectFrame);
    ReadInt(element, "mPathObject", mPathObject);
    ReadInt(element, "mOnPath", mOnPath);
    if (mOnPath == 1)
    {
        mOnPath = 2;
    }
    ReadFloat(element, "mPathSpeed", mPathSpeed);
    ReadInt(element, "mDeviceType", mDeviceType);
    ReadInt(element, "mPicIndex", mPicIndex);
    ReadFloat(element, "mLeverGoToState", mLeverGoToState);
    for (int i = 0; i < 5; ++i)
    {
        mParticleOffset[i] = Vector4{};
    }
    for (int i = 0; i < 5; ++i)
    {
        char key[32];
        std::snprintf(key, sizeof(key), "mParticleOffset_x%d", i);
        ReadFloat(element, key, mParticleOffset[i].x);
        std::snprintf(key, sizeof(key), "mParticleOffset_y%d", i);
        ReadFloat(element, key, mParticleOffset[i].y);
    }
    ReadInt(element, "mGenerateLiquidType", mGenerateLiquidType);
    ReadInt(element, "mGenerateLiquidDirectional", mGenerateLiquidDirectional);
    ReadFloat(element, "mGenerateLiquidAmount", mGenerateLiquidAmount);
    ReadFloat(element, "mGenerateLiquidSpeed", mGenerateLiquidSpeed);
    ReadFloat(element, "mGenerateLiquidWidth", mGenerateLiquidWidth);
    ReadInt(element, "mTopTexIndex", mTopTexIndex);
    ReadInt(element, "mTopTexMixIndex", mTopTexMixIndex);
    ReadInt(element, "mTopTexEdgeIndex", mTopTexEdgeIndex);
    ReadFloat(element, "mTexColorOffset_x", mTexColorOffset.x);
    ReadFloat(element, "mTexColorOffset_y", mTexColorOffset.y);
    ReadFloat(element, "mTexColorOffset_z", mTexColorOffset.z);

    ReadLinks(element, "mObjects", mObjects);
    ReadLinks(element, "mPistonBrother", mPistonBrother);
    ReadLinks(element, "mPortalBrother", mPortalBrother);
    ReadLinks(element, "mJointsLinked", mJointsLinked);
}
