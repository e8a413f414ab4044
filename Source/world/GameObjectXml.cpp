// The attributes every level object stores on its element of the level XML.

#include "world/GameObject.h"

#include "core/files/Log.h"
#include "core/tables/MaterialTypes.h"
#include "world/LevelFileRead.h"
#include "world/XmlAttributes.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>
#include <string>

namespace
{
// Stores a list as a count and one attribute per entry: a list "mObjects" of links with UIDs 7 and
// 9 becomes mObjects_count="2", mObjects_UID0="7" and mObjects_UID1="9". The object pointers are
// not stored, and an empty list still writes its count of 0.
void WriteLinks(tinyxml2::XMLElement* element, const char* name, const ObjectLinkList& list)
{
    std::string countKey = std::string(name) + "_count";
    WriteXmlInt(element, countKey.c_str(), static_cast<int32_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i)
    {
        // The longest list name passed here has 14 characters; with "_UID", ten digits and the
        // terminator that makes 29, so 32 is enough. A much longer name would be cut off by
        // snprintf, and entries would then overwrite each other under the same key.
        char key[32];
        std::snprintf(key, sizeof(key), "%s_UID%d", name, static_cast<int>(i));
        // Each link itself must be non-null, but its mObject may be null, since only the UID kept
        // in the link is read.
        WriteXmlInt(element, key, list[i]->mUID);
    }
}

// "GO_Mesh 12", the element and the object's UID as the file gives it, for
// the lines that report what a damaged element held.
std::string Describe(const tinyxml2::XMLElement* element)
{
    // Attribute gives null when the element has no UID, and the element's name then stands alone.
    const char* uid = element->Attribute("UID");
    return std::string(element->Name()) + (uid != nullptr ? std::string(" ") + uid : std::string());
}

// The attribute as the file gives it, after the object it belongs to
// ("GO_Mesh 12: mass=\"heavy\"") or, on an element that names no object,
// after the element ("Level_Dimensions levx=\"nan\"").
std::string AttributeText(const tinyxml2::XMLElement* element, const char* key, const char* text)
{
    const char* uid = element->Attribute("UID");
    const std::string where =
        std::string(element->Name()) + (uid != nullptr ? std::string(" ") + uid + ":" : std::string());
    return where + " " + key + "=\"" + text + "\"";
}

// Reads the text as atof reads, in the "C" locale, which the game never
// changes: the leading number, 0 when there is none. What is left over is
// reported.
double ParseNumber(const tinyxml2::XMLElement* element, const char* key, const char* text, bool report)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // White space after the number is no damage, so "12 " is not reported. The cast is needed
    // because isspace is undefined for negative char values, which bytes above 127 can be.
    while (end != nullptr && std::isspace(static_cast<unsigned char>(*end)))
    {
        ++end;
    }
    // Text such as "abc" leaves end at the start and reads as 0, while "12abc" reads as 12 with
    // end on the "a"; both are reported. strtod also accepts "nan" and "inf" as numbers, so those
    // pass without a line here and the conversions further on have to deal with them.
    if (report && (end == text || (end != nullptr && *end != '\0')))
    {
        LogLevelFileRepair(2, AttributeText(element, key, text) + " is not a number; read as " +
                                  std::to_string(value));
    }
    return value;
}

// Every attribute is optional: a missing one leaves the member as it was.
bool ReadNumber(const tinyxml2::XMLElement* element, const char* key, double& value, bool report = true)
{
    const char* text = element->Attribute(key);
    if (text == nullptr)
    {
        // The value is not set on this path. Callers pass an uninitialised double, so they must
        // test the result before they use it.
        return false;
    }
    value = ParseNumber(element, key, text, report);
    return true;
}

// Converts a double to int32 without undefined behaviour for values outside
// the int range (a damaged file can hold anything): they are clamped, and
// what is not a number is 0.
int32_t TruncateToInt(double value, bool* clamped)
{
    *clamped = true;
    // NaN is the one value that differs from itself. It has to be caught first, because both range
    // comparisons below are false for it and it would reach the cast.
    if (!(value == value))
    {
        return 0;
    }
    // Both limits are exact as doubles, so the comparison can be made before the cast; casting
    // first would already be undefined for a value such as 1e10.
    if (value >= 2147483647.0)
    {
        return 2147483647;
    }
    if (value <= -2147483648.0)
    {
        // The lowest int is built by subtraction because 2147483648 does not fit an int literal,
        // and so cannot simply be negated as one.
        return static_cast<int32_t>(-2147483647 - 1);
    }
    *clamped = false;
    // The cast cuts toward zero: 2.9 becomes 2 and -2.9 becomes -2. A lost fraction does not count
    // as clamped.
    return static_cast<int32_t>(value);
}

// The shared last step of both integer readers. It logs a line when TruncateToInt had to clamp or
// met NaN; a fraction is dropped silently, so "3.7" is read as 3 without a report.
int32_t ReportedInt(const tinyxml2::XMLElement* element, const char* key, double value)
{
    bool clamped = false;
    const int32_t result = TruncateToInt(value, &clamped);
    if (clamped)
    {
        LogLevelFileRepair(2, Describe(element) + ": " + key + " " + std::to_string(value) +
                                  " is outside the range of a whole number; read as " + std::to_string(result));
    }
    return result;
}
} // namespace

// "%f" keeps six decimals, so a value is stored to the nearest millionth and anything smaller than
// half of that comes back as 0. The largest float needs 39 digits, a sign, the point and six
// decimals, which fits the buffer.
void WriteXmlFloat(tinyxml2::XMLElement* element, const char* key, float value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value));
    // tinyxml2 copies both key and text, so the local buffers here and in the callers may go out
    // of scope. Setting a key that already exists replaces its value, so writing to the same
    // element again does not duplicate it.
    element->SetAttribute(key, buffer);
}

// Writes the full int32 range exactly. Whether a large value also survives loading depends on the
// reader used for its key: ReadObjectInt keeps it, while ReadIntViaFloat rounds it to a float.
void WriteXmlInt(tinyxml2::XMLElement* element, const char* key, int32_t value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%d", value);
    element->SetAttribute(key, buffer);
}

// The member changes only when the attribute is there and gives a finite float; otherwise it keeps
// the value it had on entry, which therefore acts as the default. With report false, both the
// parsing line and the non-finite line are left out of the log.
void ReadXmlFloat(const tinyxml2::XMLElement* element, const char* key, float& member, bool report)
{
    double value;
    if (!ReadNumber(element, key, value, report))
    {
        return;
    }
    // An infinite or undefined pose or mass would reach the physics world,
    // which does not survive one; such a value is refused like a missing one.
    float number = static_cast<float>(value);
    // The test is made on the float and not on the double, because a finite double can still be
    // too large: "1e39" parses well but becomes infinite as a float.
    if (!std::isfinite(number))
    {
        if (report)
        {
            // The second look-up cannot give null, since ReadNumber has just found this key.
            LogLevelFileRepair(1, AttributeText(element, key, element->Attribute(key)) +
                                      " is not a finite number; keeping " + std::to_string(member));
        }
        return;
    }
    member = number;
}

// Goes from double straight to int32, so 16777217 stays exact here where ReadIntViaFloat would
// give 16777216. A NaN is stored as 0, unlike in ReadXmlFloat, which keeps the old member; only a
// missing attribute leaves this member alone.
void ReadObjectInt(const tinyxml2::XMLElement* element, const char* key, int32_t& member)
{
    double value;
    if (ReadNumber(element, key, value))
    {
        member = ReportedInt(element, key, value);
    }
}

namespace
{
// Identities, types and link entries pass through a 32-bit float on their
// way in, so only whole numbers up to 2^24 survive exactly.
int32_t ThroughFloat(const tinyxml2::XMLElement* element, const char* key, double value)
{
    // Above 2^24 a float cannot hold each whole number: 16777217 lies between two floats and
    // becomes 16777216.
    const double rounded = static_cast<double>(static_cast<float>(value));
    const int32_t result = ReportedInt(element, key, rounded);
    // Reports only a rounding that changes the whole number. 0.1 also differs after the trip
    // through float, but both sides cut to 0, so nothing is logged; 16777217 against 16777216 is.
    // NaN and infinity are excluded because ReportedInt has already logged them.
    if (rounded != value && std::isfinite(rounded) && std::trunc(value) != static_cast<double>(result))
    {
        LogLevelFileRepair(2, Describe(element) + ": " + key + " " + std::to_string(value) +
                                  " is beyond what a float holds exactly; read as " + std::to_string(result));
    }
    return result;
}

// Returns whether the attribute was there. When it is missing, the member stays as the caller set
// it, which ReadLinks uses to get a count of 0.
bool ReadIntViaFloat(const tinyxml2::XMLElement* element, const char* key, int32_t& member)
{
    double value;
    if (!ReadNumber(element, key, value))
    {
        return false;
    }
    member = ThroughFloat(element, key, value);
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
    // Refuses a bare prefix and leading zeros: "_UID0" is an entry, "_UID07" is not. Each index
    // thus has exactly one spelling, the one "%d" produces.
    if (digits[0] == '\0' || (digits[0] == '0' && digits[1] != '\0'))
    {
        return -1;
    }
    int64_t index = 0;
    for (const char* c = digits; *c != '\0'; ++c)
    {
        // Testing the index before it is multiplied keeps it far inside int64, however many digits
        // follow.
        if (*c < '0' || *c > '9' || index > 2147483647)
        {
            return -1;
        }
        index = index * 10 + (*c - '0');
    }
    // The loop tests the index before it adds a digit, so the last digit is checked here:
    // 2147483648 passes the loop with 214748364 before its final 8 and is refused at this point.
    return index <= 2147483647 ? static_cast<int32_t>(index) : -1;
}

// Collects the matching entries in file order, sorts them by index, then appends them. With a
// count of 3 and the attributes UID2="5", UID0="7", UID0="8" and UID9="4", the list gains 7 and
// then 5. The second UID0 and UID9 are counted as dropped, and the missing UID1 leaves two taken
// out of three, so both lines at the end are logged.
void ReadLinks(tinyxml2::XMLElement* element, const char* name, ObjectLinkList& list)
{
    std::string countKey = std::string(name) + "_count";
    int32_t count = 0;
    // Without a count attribute the count stays 0, and entries that are present are then dropped
    // and reported instead of being taken.
    ReadIntViaFloat(element, countKey.c_str(), count);
    // Entries 0 .. count - 1 that are present are appended in index order to
    // what the list already holds; missing ones are skipped. Walking the
    // element's attributes instead of every index keeps a damaged count of
    // millions from costing millions of look-ups.
    std::string prefix = std::string(name) + "_UID";
    std::vector<std::pair<int32_t, int32_t>> entries;
    int32_t dropped = 0;
    for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next())
    {
        // EntryIndex tests the prefix too, but its -1 does not tell a foreign attribute from a
        // malformed entry. Skipping here keeps "x" or "mass" from being counted as dropped.
        if (std::strncmp(attribute->Name(), prefix.c_str(), prefix.size()) != 0)
        {
            continue;
        }
        int32_t index = EntryIndex(attribute->Name(), prefix);
        // A malformed key gives -1 and is dropped together with the indexes the count does not
        // cover. A negative count covers none.
        if (index < 0 || index >= count)
        {
            ++dropped;
            continue;
        }
        const double value = ParseNumber(element, attribute->Name(), attribute->Value(), true);
        entries.emplace_back(index, ThroughFloat(element, attribute->Name(), value));
    }
    // A repeated key counts once, with its first value, as a look-up by name would give.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    int32_t taken = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // After the sort, equal indexes are neighbours, so comparing with the one before finds
        // every repeat. The sort has to be stable: it leaves repeats in file order, which is what
        // makes the first value win.
        if (i > 0 && entries[i].first == entries[i - 1].first)
        {
            ++dropped;
            continue;
        }
        // The link starts with a UID and no object. Code that follows mObject has to wait until
        // the pointer is filled in, or test it for null.
        list.push_back(new ObjectLink{nullptr, entries[i].second});
        ++taken;
    }
    if (dropped > 0)
    {
        LogLevelFileRepair(1, Describe(element) + ": " + std::to_string(dropped) + " " + prefix +
                                  " entries beyond its count of " + std::to_string(count) +
                                  " or repeated are left out");
    }
    // Compared with what was really appended, so gaps in the numbering are noticed even when the
    // element holds as many entry attributes as its count says, as with repeats.
    if (taken < count)
    {
        LogLevelFileRepair(1, Describe(element) + ": " + countKey + " is " + std::to_string(count) + " but only " +
                                  std::to_string(taken) + " of its entries are there");
    }
}
} // namespace

// Each key here must be spelled as in ReadXmlAttributes. The reader takes a missing key as normal
// and logs nothing, so a member renamed on one side only would silently return to its default
// after loading.
void GameObject::WriteXmlAttributes(tinyxml2::XMLElement* element)
{
    WriteXmlInt(element, "UID", mUID);
    WriteXmlFloat(element, "x", mPosition.x);
    WriteXmlFloat(element, "y", mPosition.y);
    WriteXmlFloat(element, "z", mPosition.z);
    // AdvanceCountersAndPose overwrites the start position on every update, so for an updated
    // object this is where it stood before its latest step, not where it was first placed.
    WriteXmlFloat(element, "start_x", mStartPosition.x);
    WriteXmlFloat(element, "start_y", mStartPosition.y);
    WriteXmlFloat(element, "start_z", mStartPosition.z);
    WriteXmlFloat(element, "startrotation", mStartRotation);
    // The names cross over: "pitch" is the turn about z and "roll" the one about x, though the
    // rotation matrix is built with x as its pitch. ReadXmlAttributes uses the same pairs, so both
    // must change together.
    WriteXmlFloat(element, "pitch", mAngles.z);
    WriteXmlFloat(element, "yaw", mAngles.y);
    WriteXmlFloat(element, "roll", mAngles.x);
    WriteXmlFloat(element, "mass", mMass);
    WriteXmlFloat(element, "friction", mSurfaceFriction);
    WriteXmlFloat(element, "bounce", mSurfaceBounce);
    WriteXmlFloat(element, "scale_x", mScale.x);
    WriteXmlFloat(element, "scale_y", mScale.y);
    WriteXmlFloat(element, "scale_z", mScale.z);
    WriteXmlFloat(element, "depth", mDepth);
    WriteXmlInt(element, "materialtype", mMaterialType);
    WriteXmlFloat(element, "mCreationOffset_x", mCreationOffset.x);
    WriteXmlFloat(element, "mCreationOffset_y", mCreationOffset.y);
    WriteXmlFloat(element, "mCreationOffset_z", mCreationOffset.z);
    WriteXmlFloat(element, "mTopLeftOffset_x", mTopLeftOffset.x);
    WriteXmlFloat(element, "mTopLeftOffset_y", mTopLeftOffset.y);
    WriteXmlFloat(element, "mTopLeftOffset_z", mTopLeftOffset.z);
    WriteXmlFloat(element, "mTextureOffset_x", mTextureOffset.x);
    WriteXmlFloat(element, "mTextureOffset_y", mTextureOffset.y);
    WriteXmlFloat(element, "mTextureOffset_z", mTextureOffset.z);
    WriteXmlFloat(element, "mCreationOffset2_x", mCreationOffset2.x);
    WriteXmlFloat(element, "mCreationOffset2_y", mCreationOffset2.y);
    WriteXmlFloat(element, "mCreationOffset2_z", mCreationOffset2.z);
    WriteXmlFloat(element, "mTopLeftOffset2_x", mTopLeftOffset2.x);
    WriteXmlFloat(element, "mTopLeftOffset2_y", mTopLeftOffset2.y);
    WriteXmlFloat(element, "mTopLeftOffset2_z", mTopLeftOffset2.z);
    WriteXmlFloat(element, "mTextureOffset2_x", mTextureOffset2.x);
    WriteXmlFloat(element, "mTextureOffset2_y", mTextureOffset2.y);
    WriteXmlFloat(element, "mTextureOffset2_z", mTextureOffset2.z);
    WriteXmlFloat(element, "mJointStrength", mJointStrength);
    WriteXmlFloat(element, "mJointMotorMax", mJointMotorMax);
    WriteXmlFloat(element, "mJointMotorTorque", mJointMotorTorque);
    WriteXmlFloat(element, "mJointMotorMaxVel", mJointMotorMaxVel);
    WriteXmlFloat(element, "mJointLoStop", mJointLoStop);
    WriteXmlFloat(element, "mJointHiStop", mJointHiStop);
    WriteXmlFloat(element, "mJointLoStop2", mJointLoStop2);
    WriteXmlFloat(element, "mJointHiStop2", mJointHiStop2);
    WriteXmlFloat(element, "mJointStopERP", mJointStopERP);
    WriteXmlFloat(element, "mJointStopCFM", mJointStopCFM);
    WriteXmlFloat(element, "mJointBounce", mJointBounce);
    WriteXmlFloat(element, "mJointCFM", mJointCFM);
    WriteXmlInt(element, "mesh_type", mMeshType);
    WriteXmlInt(element, "joint_type", mJointType);
    WriteXmlInt(element, "anchor", mAnchor);
    // Of the joint and bracket offsets only x and y are stored.
    WriteXmlFloat(element, "jointoffset0_x", mJointOffset0.x);
    WriteXmlFloat(element, "jointoffset0_y", mJointOffset0.y);
    WriteXmlFloat(element, "jointoffset1_x", mJointOffset1.x);
    WriteXmlFloat(element, "jointoffset1_y", mJointOffset1.y);
    WriteXmlFloat(element, "mBracketOffsetx", mBracketOffset.x);
    WriteXmlFloat(element, "mBracketOffsety", mBracketOffset.y);
    WriteXmlInt(element, "mIsRope", mIsRope ? 1 : 0);
    WriteXmlInt(element, "mRopeType", mRopeType);
    WriteXmlFloat(element, "mRopeRadius", mRopeRadius);
    WriteXmlInt(element, "mRopeNumber", mRopeNumber);
    WriteXmlInt(element, "mRodType", mRodType);
    WriteXmlFloat(element, "mPinLoose", mPinLoose);
    WriteXmlFloat(element, "mPinRetract", mPinRetract);
    WriteXmlFloat(element, "mEngineSpeed", mEngineSpeed);
    WriteXmlFloat(element, "mEngineStop", mEngineStop);
    WriteXmlFloat(element, "mEngineOnce", mEngineOnce);
    WriteXmlFloat(element, "mElectricColor", mElectricColor);
    WriteXmlFloat(element, "mEngineOffset", mEngineOffset);
    WriteXmlFloat(element, "mPistonOut", mPistonOut);
    WriteXmlFloat(element, "mPistonIn", mPistonIn);
    WriteXmlFloat(element, "mPistonOnce", mPistonOnce);
    WriteXmlFloat(element, "mPistonNumber", mPistonNumber);
    WriteXmlFloat(element, "mSpringResist", mSpringResist);
    WriteXmlFloat(element, "mSpringPush", mSpringPush);
    WriteXmlInt(element, "mPartOfBracket", mPartOfBracket);
    // 3 is a transient editor value that is never stored.
    if (mEditorAttachable == 3)
    {
        // The reset is made on the live object, so saving a level also ends this state in the
        // running editor. It is the one member this method changes.
        mEditorAttachable = 0;
    }
    WriteXmlInt(element, "mEditorAttachable", mEditorAttachable);
    WriteXmlFloat(element, "mObjectDefence", mObjectDefence);
    WriteXmlInt(element, "mGlueHelper", mGlueHelper);
    WriteXmlInt(element, "mHingePart", mHingePart);
    WriteXmlInt(element, "mWelded", mWelded);
    WriteXmlInt(element, "mPicObject", mPicObject);
    WriteXmlInt(element, "mPicObjectFrame", mPicObjectFrame);
    WriteXmlInt(element, "mPathObject", mPathObject);
    WriteXmlInt(element, "mOnPath", mOnPath);
    WriteXmlFloat(element, "mPathSpeed", mPathSpeed);
    WriteXmlInt(element, "mDeviceType", mDeviceType);
    WriteXmlInt(element, "mPicIndex", mPicIndex);
    WriteXmlFloat(element, "mLeverGoToState", mLeverGoToState);
    // The slot number follows the axis, so the keys run mParticleOffset_x0, mParticleOffset_y0,
    // mParticleOffset_x1 and so on up to slot 4. The reader builds them in the same way.
    for (int i = 0; i < 5; ++i)
    {
        char key[32];
        std::snprintf(key, sizeof(key), "mParticleOffset_x%d", i);
        WriteXmlFloat(element, key, mParticleOffset[i].x);
        std::snprintf(key, sizeof(key), "mParticleOffset_y%d", i);
        WriteXmlFloat(element, key, mParticleOffset[i].y);
    }
    WriteXmlInt(element, "mGenerateLiquidType", mGenerateLiquidType);
    WriteXmlInt(element, "mGenerateLiquidDirectional", mGenerateLiquidDirectional);
    WriteXmlFloat(element, "mGenerateLiquidAmount", mGenerateLiquidAmount);
    WriteXmlFloat(element, "mGenerateLiquidSpeed", mGenerateLiquidSpeed);
    WriteXmlFloat(element, "mGenerateLiquidWidth", mGenerateLiquidWidth);
    WriteXmlInt(element, "mTopTexIndex", mTopTexIndex);
    WriteXmlInt(element, "mTopTexMixIndex", mTopTexMixIndex);
    WriteXmlInt(element, "mTopTexEdgeIndex", mTopTexEdgeIndex);
    WriteXmlFloat(element, "mTexColorOffset_x", mTexColorOffset.x);
    WriteXmlFloat(element, "mTexColorOffset_y", mTexColorOffset.y);
    WriteXmlFloat(element, "mTexColorOffset_z", mTexColorOffset.z);

    // Order matters in this list: JointPoint uses mJointOffset0 with link 0 and mJointOffset1 with
    // link 1. Numbering the entries keeps that order through a save.
    WriteLinks(element, "mObjects", mObjects);
    WriteLinks(element, "mPistonBrother", mPistonBrother);
    WriteLinks(element, "mPortalBrother", mPortalBrother);
    WriteLinks(element, "mJointsLinked", mJointsLinked);
}

// Meant to run once on a newly made object, whose members supply the defaults for missing
// attributes. A second call would append the links again, because ReadLinks does not clear the
// lists.
void GameObject::ReadXmlAttributes(tinyxml2::XMLElement* element)
{
    // The UID and the link entries take the same route through float, so a rounded UID still
    // matches the links to it. Above 2^24, however, two neighbouring UIDs can become the same one.
    ReadIntViaFloat(element, "UID", mUID);
    ReadXmlFloat(element, "x", mPosition.x);
    ReadXmlFloat(element, "y", mPosition.y);
    ReadXmlFloat(element, "z", mPosition.z);
    ReadXmlFloat(element, "pitch", mAngles.z);
    ReadXmlFloat(element, "yaw", mAngles.y);
    ReadXmlFloat(element, "roll", mAngles.x);
    ReadXmlFloat(element, "mass", mMass);
    ReadXmlFloat(element, "friction", mSurfaceFriction);
    ReadXmlFloat(element, "bounce", mSurfaceBounce);
    ReadXmlFloat(element, "start_x", mStartPosition.x);
    ReadXmlFloat(element, "start_y", mStartPosition.y);
    ReadXmlFloat(element, "start_z", mStartPosition.z);
    ReadXmlFloat(element, "startrotation", mStartRotation);
    ReadXmlFloat(element, "scale_x", mScale.x);
    ReadXmlFloat(element, "scale_y", mScale.y);
    ReadXmlFloat(element, "scale_z", mScale.z);
    ReadXmlFloat(element, "depth", mDepth);

    // The material indexes the material tables: an id outside them is refused
    // and the object keeps the material it had.
    int32_t material = mMaterialType;
    // Read into a copy that starts as the current material, so a missing attribute leaves it
    // unchanged and a refused id never reaches the member. Text that is not a number reads as 0
    // and so selects material 0.
    ReadObjectInt(element, "materialtype", material);
    if (material >= 0 && material < kMaterialTypeCount)
    {
        mMaterialType = material;
    }
    else
    {
        LogLevelFileRepair(1, Describe(element) + ": materialtype " + std::to_string(material) +
                                  " is outside the material table; keeping " + std::to_string(mMaterialType));
    }

    ReadXmlFloat(element, "mCreationOffset_x", mCreationOffset.x);
    ReadXmlFloat(element, "mCreationOffset_y", mCreationOffset.y);
    ReadXmlFloat(element, "mCreationOffset_z", mCreationOffset.z);
    ReadXmlFloat(element, "mTopLeftOffset_x", mTopLeftOffset.x);
    ReadXmlFloat(element, "mTopLeftOffset_y", mTopLeftOffset.y);
    ReadXmlFloat(element, "mTopLeftOffset_z", mTopLeftOffset.z);
    ReadXmlFloat(element, "mTextureOffset_x", mTextureOffset.x);
    ReadXmlFloat(element, "mTextureOffset_y", mTextureOffset.y);
    ReadXmlFloat(element, "mTextureOffset_z", mTextureOffset.z);
    ReadXmlFloat(element, "mCreationOffset2_x", mCreationOffset2.x);
    ReadXmlFloat(element, "mCreationOffset2_y", mCreationOffset2.y);
    ReadXmlFloat(element, "mCreationOffset2_z", mCreationOffset2.z);
    ReadXmlFloat(element, "mTopLeftOffset2_x", mTopLeftOffset2.x);
    ReadXmlFloat(element, "mTopLeftOffset2_y", mTopLeftOffset2.y);
    ReadXmlFloat(element, "mTopLeftOffset2_z", mTopLeftOffset2.z);
    ReadXmlFloat(element, "mTextureOffset2_x", mTextureOffset2.x);
    ReadXmlFloat(element, "mTextureOffset2_y", mTextureOffset2.y);
    ReadXmlFloat(element, "mTextureOffset2_z", mTextureOffset2.z);
    ReadXmlFloat(element, "mJointStrength", mJointStrength);
    ReadXmlFloat(element, "mJointMotorMax", mJointMotorMax);
    ReadXmlFloat(element, "mJointMotorTorque", mJointMotorTorque);
    ReadXmlFloat(element, "mJointMotorMaxVel", mJointMotorMaxVel);
    ReadXmlFloat(element, "mJointLoStop", mJointLoStop);
    ReadXmlFloat(element, "mJointHiStop", mJointHiStop);
    ReadXmlFloat(element, "mJointLoStop2", mJointLoStop2);
    ReadXmlFloat(element, "mJointHiStop2", mJointHiStop2);
    ReadXmlFloat(element, "mJointStopERP", mJointStopERP);
    ReadXmlFloat(element, "mJointStopCFM", mJointStopCFM);
    ReadXmlFloat(element, "mJointBounce", mJointBounce);
    ReadXmlFloat(element, "mJointCFM", mJointCFM);
    ReadIntViaFloat(element, "mesh_type", mMeshType);
    ReadIntViaFloat(element, "joint_type", mJointType);
    ReadIntViaFloat(element, "anchor", mAnchor);
    ReadXmlFloat(element, "jointoffset0_x", mJointOffset0.x);
    ReadXmlFloat(element, "jointoffset0_y", mJointOffset0.y);
    ReadXmlFloat(element, "jointoffset1_x", mJointOffset1.x);
    ReadXmlFloat(element, "jointoffset1_y", mJointOffset1.y);
    ReadXmlFloat(element, "mBracketOffsetx", mBracketOffset.x);
    ReadXmlFloat(element, "mBracketOffsety", mBracketOffset.y);
    // MoveHeld turns the whole vector and adds it to the bracket's position, so z and w, which the
    // file does not hold, are cleared here and no old value gets into the held object's place.
    mBracketOffset.z = 0.0f;
    mBracketOffset.w = 0.0f;
    double value;
    if (ReadNumber(element, "mIsRope", value))
    {
        // The flag is read as a number, so any value other than 0 sets it, even 0.5. The word
        // "true" parses as 0 and clears it, with a line in the log.
        mIsRope = value != 0.0;
    }
    ReadObjectInt(element, "mRopeType", mRopeType);
    ReadXmlFloat(element, "mRopeRadius", mRopeRadius);
    ReadObjectInt(element, "mRopeNumber", mRopeNumber);
    ReadIntViaFloat(element, "mRodType", mRodType);
    ReadXmlFloat(element, "mPinLoose", mPinLoose);
    ReadXmlFloat(element, "mPinRetract", mPinRetract);
    ReadXmlFloat(element, "mEngineSpeed", mEngineSpeed);
    ReadXmlFloat(element, "mEngineStop", mEngineStop);
    ReadXmlFloat(element, "mEngineOnce", mEngineOnce);
    ReadXmlFloat(element, "mElectricColor", mElectricColor);
    ReadXmlFloat(element, "mEngineOffset", mEngineOffset);
    ReadXmlFloat(element, "mPistonOut", mPistonOut);
    ReadXmlFloat(element, "mPistonIn", mPistonIn);
    ReadXmlFloat(element, "mPistonOnce", mPistonOnce);
    ReadXmlFloat(element, "mPistonNumber", mPistonNumber);
    ReadXmlFloat(element, "mSpringResist", mSpringResist);
    ReadXmlFloat(element, "mSpringPush", mSpringPush);
    ReadObjectInt(element, "mPartOfBracket", mPartOfBracket);
    ReadObjectInt(element, "mEditorAttachable", mEditorAttachable);
    ReadXmlFloat(element, "mObjectDefence", mObjectDefence);
    ReadObjectInt(element, "mGlueHelper", mGlueHelper);
    ReadObjectInt(element, "mHingePart", mHingePart);
    ReadObjectInt(element, "mWelded", mWelded);
    ReadObjectInt(element, "mPicObject", mPicObject);
    ReadObjectInt(element, "mPicObjectFrame", mPicObjectFrame);
    ReadObjectInt(element, "mPathObject", mPathObject);
    ReadObjectInt(element, "mOnPath", mOnPath);
    if (mOnPath == 1)
    {
        // A stored 1 is loaded as 2, so an object saved with 1 does not come back with the same
        // value; other values pass unchanged. The update code shown here tests only for non-zero
        // and treats both alike.
        mOnPath = 2;
    }
    ReadXmlFloat(element, "mPathSpeed", mPathSpeed);
    ReadObjectInt(element, "mDeviceType", mDeviceType);
    ReadObjectInt(element, "mPicIndex", mPicIndex);
    ReadXmlFloat(element, "mLeverGoToState", mLeverGoToState);
    for (int i = 0; i < 5; ++i)
    {
        // An exception to the rule that missing attributes keep the old value: a particle offset
        // absent from the file becomes zero. This also clears z and w, which are not stored.
        mParticleOffset[i] = Vector4{};
    }
    for (int i = 0; i < 5; ++i)
    {
        char key[32];
        std::snprintf(key, sizeof(key), "mParticleOffset_x%d", i);
        ReadXmlFloat(element, key, mParticleOffset[i].x);
        std::snprintf(key, sizeof(key), "mParticleOffset_y%d", i);
        ReadXmlFloat(element, key, mParticleOffset[i].y);
    }
    ReadObjectInt(element, "mGenerateLiquidType", mGenerateLiquidType);
    ReadObjectInt(element, "mGenerateLiquidDirectional", mGenerateLiquidDirectional);
    ReadXmlFloat(element, "mGenerateLiquidAmount", mGenerateLiquidAmount);
    ReadXmlFloat(element, "mGenerateLiquidSpeed", mGenerateLiquidSpeed);
    ReadXmlFloat(element, "mGenerateLiquidWidth", mGenerateLiquidWidth);
    ReadObjectInt(element, "mTopTexIndex", mTopTexIndex);
    ReadObjectInt(element, "mTopTexMixIndex", mTopTexMixIndex);
    ReadObjectInt(element, "mTopTexEdgeIndex", mTopTexEdgeIndex);
    ReadXmlFloat(element, "mTexColorOffset_x", mTexColorOffset.x);
    ReadXmlFloat(element, "mTexColorOffset_y", mTexColorOffset.y);
    ReadXmlFloat(element, "mTexColorOffset_z", mTexColorOffset.z);

    // A missing entry closes up the list: if mObjects_UID0 is absent, the link stored as UID1
    // becomes link 0 and JointPoint then pairs it with mJointOffset0.
    ReadLinks(element, "mObjects", mObjects);
    ReadLinks(element, "mPistonBrother", mPistonBrother);
    ReadLinks(element, "mPortalBrother", mPortalBrother);
    ReadLinks(element, "mJointsLinked", mJointsLinked);
}
