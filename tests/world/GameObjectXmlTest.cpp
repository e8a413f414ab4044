/*
 * Checks how GameObject turns its fields into XML attributes and back. WriteXmlAttributes fills an
 * element, ReadXmlAttributes applies one to an object, and the tests either chain the two or read
 * hand-written attribute text. Reading changes an existing object: a missing attribute mostly
 * leaves its field alone, a refused value is passed over, and link lists grow instead of being
 * replaced. Links hold only UIDs at this stage, with their object pointers still null.
 */
#include "world/GameObject.h"

#include "LinkUids.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
// Elements belong to the document, so they live only as long as the fixture and must not be
// deleted by a test.
struct XmlFixture : ::testing::Test
{
    // The element is not inserted into the tree, but the document still owns and frees it.
    tinyxml2::XMLElement* NewElement() { return document.NewElement("GO_Mesh"); }

    // An element parsed from attribute text.
    tinyxml2::XMLElement* Parse(const std::string& attributes)
    {
        // The text is pasted in unescaped, so callers supply the quotes themselves, and the
        // attributes keep the order in which they were written.
        text = "<GO_Mesh " + attributes + "/>";
        // Parsing clears the document first, so any element obtained from it earlier is gone after
        // this call.
        EXPECT_EQ(document.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
        return document.FirstChildElement();
    }

    tinyxml2::XMLDocument document;
    std::string text;
};
} // namespace

TEST_F(XmlFixture, EveryAttributeSurvivesAWriteAndARead)
{
    // A new attribute needs a value here that differs from the constructor's default and from its
    // neighbours; otherwise a lost or swapped attribute would pass unseen.
    GameObject source;
    source.mUID = 1234;
    source.mPosition = VectorSet(1.5f, -2.25f, 0.125f, 0.0f);
    source.mStartPosition = VectorSet(3.0f, 4.0f, 5.0f, 0.0f);
    source.mStartRotation = 0.75f;
    source.mAngles = VectorSet(0.1f, 0.2f, 0.3f, 0.0f);
    source.mMass = 7.5f;
    source.mSurfaceFriction = 0.4f;
    source.mSurfaceBounce = 0.6f;
    source.mScale = VectorSet(2.0f, 3.0f, 4.0f, 1.0f);
    source.mDepth = 0.9f;
    source.mMaterialType = 25;
    source.mCreationOffset = VectorSet(1.0f, 2.0f, 3.0f, 0.0f);
    source.mTopLeftOffset2 = VectorSet(-1.0f, -2.0f, -3.0f, 0.0f);
    source.mTextureOffset2 = VectorSet(0.5f, 0.25f, 0.125f, 0.0f);
    source.mJointStrength = 2.0f;
    source.mJointHiStop2 = 1.25f;
    source.mJointCFM = 0.001f;
    source.mMeshType = 3;
    source.mJointType = 1;
    source.mAnchor = 1;
    source.mJointOffset0 = VectorSet(0.5f, -0.5f, 0.0f, 0.0f);
    source.mJointOffset1 = VectorSet(-0.75f, 0.75f, 0.0f, 0.0f);
    source.mBracketOffset = VectorSet(1.0f, -1.0f, 0.0f, 0.0f);
    source.mIsRope = true;
    source.mRopeType = 3;
    source.mRopeRadius = 0.3f;
    source.mRopeNumber = 12;
    source.mRodType = 2;
    source.mEngineOffset = -1.5f;
    source.mElectricColor = 4.0f;
    source.mPistonNumber = 6.0f;
    source.mSpringPush = 2.5f;
    source.mPartOfBracket = 1;
    // Must not be 3, which writing resets to 0, so it would not survive the trip.
    source.mEditorAttachable = 2;
    source.mObjectDefence = 16.0f;
    source.mGlueHelper = 1;
    source.mHingePart = 1;
    source.mWelded = 10;
    source.mPicObject = 4;
    source.mPicObjectFrame = 7;
    source.mPathObject = 1;
    // Must not be 1, which reading turns into 2.
    source.mOnPath = 2;
    source.mPathSpeed = 5.0f;
    source.mDeviceType = 6;
    source.mPicIndex = 1;
    source.mLeverGoToState = -1.0f;
    source.mParticleOffset[3] = VectorSet(0.25f, -0.25f, 0.0f, 0.0f);
    source.mGenerateLiquidType = 2;
    source.mGenerateLiquidDirectional = 0;
    source.mGenerateLiquidWidth = 8.0f;
    source.mTopTexMixIndex = 3;
    source.mTopTexEdgeIndex = 2;
    source.mTexColorOffset = VectorSet(0.1f, 0.2f, 0.3f, 0.0f);
    // The object pointer is null, so the UID that gets written has to come from the number stored
    // in the link itself.
    source.mObjects.push_back(new ObjectLink{nullptr, 11});
    source.mObjects.push_back(new ObjectLink{nullptr, 12});
    source.mPistonBrother.push_back(new ObjectLink{nullptr, 21});
    source.mJointsLinked.push_back(new ObjectLink{nullptr, 41});

    tinyxml2::XMLElement* element = NewElement();
    source.WriteXmlAttributes(element);
    // Floats are written with six decimals and integers with none. Level files depend on these
    // exact forms, so the text is compared and not just the value.
    EXPECT_STREQ(element->Attribute("depth"), "0.900000");
    EXPECT_STREQ(element->Attribute("mesh_type"), "3");
    // The identity comes first in a newly filled element.
    EXPECT_STREQ(element->FirstAttribute()->Name(), "UID");
    // An empty list still writes its count, but no numbered entries.
    EXPECT_STREQ(element->Attribute("mPortalBrother_count"), "0");
    EXPECT_EQ(element->Attribute("mPortalBrother_UID0"), nullptr);
    EXPECT_STREQ(element->Attribute("mObjects_UID1"), "12");

    // Starts from defaults, so whatever matches the source below has come through the element.
    GameObject copy;
    copy.ReadXmlAttributes(element);

    EXPECT_EQ(copy.mUID, 1234);
    EXPECT_FLOAT_EQ(copy.mPosition.y, -2.25f);
    EXPECT_FLOAT_EQ(copy.mPosition.z, 0.125f);
    EXPECT_FLOAT_EQ(copy.mStartPosition.z, 5.0f);
    EXPECT_FLOAT_EQ(copy.mStartRotation, 0.75f);
    EXPECT_FLOAT_EQ(copy.mAngles.x, 0.1f);
    EXPECT_FLOAT_EQ(copy.mAngles.y, 0.2f);
    EXPECT_FLOAT_EQ(copy.mAngles.z, 0.3f);
    EXPECT_FLOAT_EQ(copy.mMass, 7.5f);
    EXPECT_FLOAT_EQ(copy.mSurfaceFriction, 0.4f);
    EXPECT_FLOAT_EQ(copy.mSurfaceBounce, 0.6f);
    EXPECT_FLOAT_EQ(copy.mScale.z, 4.0f);
    EXPECT_FLOAT_EQ(copy.mDepth, 0.9f);
    EXPECT_EQ(copy.mMaterialType, 25);
    EXPECT_FLOAT_EQ(copy.mCreationOffset.z, 3.0f);
    EXPECT_FLOAT_EQ(copy.mTopLeftOffset2.y, -2.0f);
    EXPECT_FLOAT_EQ(copy.mTextureOffset2.z, 0.125f);
    EXPECT_FLOAT_EQ(copy.mJointStrength, 2.0f);
    EXPECT_FLOAT_EQ(copy.mJointHiStop2, 1.25f);
    // Six decimals are enough for the values used here: 0.001 is written as 0.001000 and reads
    // back as the same float. A value such as 0.0000004 would be lost.
    EXPECT_FLOAT_EQ(copy.mJointCFM, 0.001f);
    EXPECT_EQ(copy.mMeshType, 3);
    EXPECT_EQ(copy.mJointType, 1);
    EXPECT_EQ(copy.mAnchor, 1);
    EXPECT_FLOAT_EQ(copy.mJointOffset0.y, -0.5f);
    EXPECT_FLOAT_EQ(copy.mJointOffset1.x, -0.75f);
    EXPECT_FLOAT_EQ(copy.mBracketOffset.y, -1.0f);
    EXPECT_TRUE(copy.mIsRope);
    EXPECT_EQ(copy.mRopeType, 3);
    EXPECT_FLOAT_EQ(copy.mRopeRadius, 0.3f);
    EXPECT_EQ(copy.mRopeNumber, 12);
    EXPECT_EQ(copy.mRodType, 2);
    EXPECT_FLOAT_EQ(copy.mEngineOffset, -1.5f);
    EXPECT_FLOAT_EQ(copy.mElectricColor, 4.0f);
    EXPECT_FLOAT_EQ(copy.mPistonNumber, 6.0f);
    EXPECT_FLOAT_EQ(copy.mSpringPush, 2.5f);
    EXPECT_EQ(copy.mPartOfBracket, 1);
    EXPECT_EQ(copy.mEditorAttachable, 2);
    EXPECT_FLOAT_EQ(copy.mObjectDefence, 16.0f);
    EXPECT_EQ(copy.mGlueHelper, 1);
    EXPECT_EQ(copy.mHingePart, 1);
    EXPECT_EQ(copy.mWelded, 10);
    EXPECT_EQ(copy.mPicObject, 4);
    EXPECT_EQ(copy.mPicObjectFrame, 7);
    EXPECT_EQ(copy.mPathObject, 1);
    EXPECT_EQ(copy.mOnPath, 2);
    EXPECT_FLOAT_EQ(copy.mPathSpeed, 5.0f);
    EXPECT_EQ(copy.mDeviceType, 6);
    EXPECT_EQ(copy.mPicIndex, 1);
    EXPECT_FLOAT_EQ(copy.mLeverGoToState, -1.0f);
    EXPECT_FLOAT_EQ(copy.mParticleOffset[3].x, 0.25f);
    EXPECT_FLOAT_EQ(copy.mParticleOffset[3].y, -0.25f);
    EXPECT_EQ(copy.mGenerateLiquidType, 2);
    EXPECT_EQ(copy.mGenerateLiquidDirectional, 0);
    EXPECT_FLOAT_EQ(copy.mGenerateLiquidWidth, 8.0f);
    EXPECT_EQ(copy.mTopTexMixIndex, 3);
    EXPECT_EQ(copy.mTopTexEdgeIndex, 2);
    EXPECT_FLOAT_EQ(copy.mTexColorOffset.z, 0.3f);
    EXPECT_EQ(Uids(copy.mObjects), (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(Uids(copy.mPistonBrother), (std::vector<int32_t>{21}));
    EXPECT_TRUE(copy.mPortalBrother.empty());
    EXPECT_EQ(Uids(copy.mJointsLinked), (std::vector<int32_t>{41}));
    for (const ObjectLink* link : copy.mObjects)
    {
        EXPECT_EQ(link->mObject, nullptr) << "links wait for the level to resolve them";
    }
}

TEST_F(XmlFixture, AnElementWithoutAttributesChangesNothing)
{
    GameObject object;
    // Set away from the default on purpose of the check: a reader that reset missing fields would
    // pass with a default mass, but not with 3.
    object.mMass = 3.0f;
    // Shows that reading does not empty a list before adding to it.
    object.mObjects.push_back(new ObjectLink{nullptr, 9});
    object.ReadXmlAttributes(NewElement());
    // Supplies the defaults, so this test need not repeat their numbers and keeps working when
    // they change.
    GameObject fresh;
    EXPECT_EQ(object.mUID, fresh.mUID);
    EXPECT_FLOAT_EQ(object.mMass, 3.0f);
    EXPECT_FLOAT_EQ(object.mSurfaceFriction, fresh.mSurfaceFriction);
    EXPECT_FLOAT_EQ(object.mJointLoStop2, fresh.mJointLoStop2);
    EXPECT_EQ(object.mRopeType, fresh.mRopeType);
    EXPECT_EQ(object.mPicObject, fresh.mPicObject);
    EXPECT_EQ(object.mMaterialType, fresh.mMaterialType);
    EXPECT_EQ(Uids(object.mObjects), (std::vector<int32_t>{9}));
}

TEST_F(XmlFixture, NumbersReadTheWayTheGameAlwaysReadThem)
{
    struct Case
    {
        const char* attributes;
        // A pointer to member lets each row pick the field it is about, so one loop serves them
        // all.
        int32_t GameObject::*member;
        // What the field holds before the read; it shows through where a value is refused or
        // missing.
        int32_t start;
        int32_t expected;
    };
    // 16777217 is 2^24 + 1, the first whole number a 32-bit float cannot hold, so it rounds to
    // 16777216 on the float path, while mPicObject keeps it exactly. Fractions are cut towards
    // zero: 1.9 gives 1 and -1.5 gives -1. Text that is no number gives 0 and does not keep the
    // old 5. For materials, 1e30 fits no 32-bit integer, and converting it would be undefined in
    // C++, so the range has to be tested before the conversion.
    const Case cases[] = {
        // Identities and types pass through a 32-bit float.
        {"UID=\"16777217\"", &GameObject::mUID, -1, 16777216},
        {"mPicObject=\"16777217\"", &GameObject::mPicObject, -1, 16777217},
        {"joint_type=\"1.9\"", &GameObject::mJointType, 0, 1},
        {"mRopeType=\"-1.5\"", &GameObject::mRopeType, 5, -1},
        {"mDeviceType=\"junk\"", &GameObject::mDeviceType, 5, 0},
        {"materialtype=\"12.9\"", &GameObject::mMaterialType, 11, 12},
        // A material outside the tables is refused; the object keeps its own.
        {"materialtype=\"-1.5\"", &GameObject::mMaterialType, 11, 11},
        {"materialtype=\"73\"", &GameObject::mMaterialType, 4, 4},
        {"materialtype=\"1e30\"", &GameObject::mMaterialType, 4, 4},
        // A path mover marked 1 becomes 2, read or kept.
        {"mOnPath=\"1\"", &GameObject::mOnPath, 0, 2},
        {"mOnPath=\"2\"", &GameObject::mOnPath, 0, 2},
        {"", &GameObject::mOnPath, 1, 2},
        {"mOnPath=\"0\"", &GameObject::mOnPath, 1, 0},
    };
    for (const Case& c : cases)
    {
        GameObject object;
        // The dot binds tighter than .*, so this reads as object.*(c.member).
        object.*c.member = c.start;
        object.ReadXmlAttributes(Parse(c.attributes));
        EXPECT_EQ(object.*c.member, c.expected) << c.attributes;
    }
}

TEST_F(XmlFixture, LinkListsAppendPresentEntriesOnly)
{
    struct Case
    {
        const char* attributes;
        std::vector<int32_t> expected;
    };
    // The count sets the range of indices and the names decide which of them exist. With a count
    // of 3 and no UID1, the result is 5 and 7; with no count, or a negative one, nothing is read;
    // an index at or past the count is ignored. Order follows the index, not the place in the
    // text, so UID1 before UID0 still gives 5, 6. UID01 is not another spelling of UID1, and UIDs
    // pass through a float here too.
    const Case cases[] = {
        {"mObjects_count=\"3\" mObjects_UID0=\"5\" mObjects_UID2=\"7\"", {5, 7}},
        {"mObjects_UID0=\"5\"", {}},
        {"mObjects_count=\"1\" mObjects_UID0=\"5\" mObjects_UID1=\"6\"", {5}},
        {"mObjects_count=\"2\" mObjects_UID1=\"6\" mObjects_UID0=\"5\"", {5, 6}},
        {"mObjects_count=\"2\" mObjects_UID01=\"6\" mObjects_UID0=\"16777217\"", {16777216}},
        {"mObjects_count=\"-4\" mObjects_UID0=\"5\"", {}},
    };
    for (const Case& c : cases)
    {
        GameObject object;
        object.ReadXmlAttributes(Parse(c.attributes));
        EXPECT_EQ(Uids(object.mObjects), c.expected) << c.attributes;
    }
}

TEST_F(XmlFixture, ReadingTwiceDoublesTheLinks)
{
    tinyxml2::XMLElement* element =
        Parse("mObjects_count=\"1\" mObjects_UID0=\"5\" mJointsLinked_count=\"1\" mJointsLinked_UID0=\"8\"");
    GameObject object;
    object.ReadXmlAttributes(element);
    // Reading is not repeatable for lists: the second call appends 5 and 8 again. Code that
    // reloads an object must start from empty lists if it wants no duplicates.
    object.ReadXmlAttributes(element);
    EXPECT_EQ(Uids(object.mObjects), (std::vector<int32_t>{5, 5}));
    EXPECT_EQ(Uids(object.mJointsLinked), (std::vector<int32_t>{8, 8}));
}

TEST_F(XmlFixture, AHugeLinkCountInADamagedFileIsReadQuickly)
{
    // Looking up every index by name would mean over sixteen million searches for one real entry.
    // Work has to follow the attributes present, not the count claimed. The single entry sits at
    // the last index the count allows, so it must still be found.
    tinyxml2::XMLElement* element = Parse("mObjects_count=\"16777216\" mObjects_UID16777215=\"3\"");
    GameObject object;
    // The steady clock cannot jump when the system time is changed, so the measured span is real.
    auto start = std::chrono::steady_clock::now();
    object.ReadXmlAttributes(element);
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(Uids(object.mObjects), (std::vector<int32_t>{3}));
    EXPECT_LT(seconds, 1.0);
}

TEST_F(XmlFixture, SavingHasItsOwnRules)
{
    GameObject object;
    object.mEditorAttachable = 3;
    // Only x and y survive saving. The copy below starts with 9 in all four parts and ends with 1
    // in x but 0 in z and w, so reading an offset also clears the parts that are not stored.
    object.mBracketOffset = VectorSet(1.0f, 2.0f, 3.0f, 4.0f);
    // Less than half of the last written decimal, so it is saved as 0.000000 and comes back as
    // exactly zero.
    object.mPosition.x = 0.0000004f;
    object.mPosition.y = 1.2f;
    tinyxml2::XMLElement* element = NewElement();
    object.WriteXmlAttributes(element);

    // Saving is therefore not a pure read: the object itself is different afterwards.
    EXPECT_EQ(object.mEditorAttachable, 0) << "3 is cleared in the object itself";
    EXPECT_STREQ(element->Attribute("mEditorAttachable"), "0");
    EXPECT_STREQ(element->Attribute("x"), "0.000000");
    EXPECT_STREQ(element->Attribute("y"), "1.200000");

    GameObject copy;
    copy.mBracketOffset = VectorSet(9.0f, 9.0f, 9.0f, 9.0f);
    copy.ReadXmlAttributes(element);
    EXPECT_FLOAT_EQ(copy.mPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(copy.mBracketOffset.x, 1.0f);
    EXPECT_FLOAT_EQ(copy.mBracketOffset.z, 0.0f);
    EXPECT_FLOAT_EQ(copy.mBracketOffset.w, 0.0f);

    // Setting an existing attribute keeps its place and takes the new value.
    tinyxml2::XMLElement* character = NewElement();
    // Type and mass exist before the write, so mass must stay second with its new value, and the
    // UID does not move to the front as it does in an empty element.
    character->SetAttribute("Type", "coconut");
    character->SetAttribute("mass", "1.000000");
    object.mMass = 2.5f;
    object.WriteXmlAttributes(character);
    EXPECT_STREQ(character->FirstAttribute()->Next()->Name(), "mass");
    EXPECT_STREQ(character->Attribute("mass"), "2.500000");
}

TEST_F(XmlFixture, NumbersThatAreNotFiniteAreRefused)
{
    GameObject object;
    object.mPosition.x = 4.0f;
    object.mMass = 2.0f;
    // 1e999 is too large even for a double, while -1e39 fits a double but not a float, whose limit
    // is about 3.4e38. Testing only the double would let the mass become infinite.
    object.ReadXmlAttributes(Parse("x=\"1e999\" y=\"nan\" mass=\"-1e39\" depth=\"0.5\""));
    // Each refused value leaves what the object held before: 4 for x and 2 for the mass.
    EXPECT_FLOAT_EQ(object.mPosition.x, 4.0f);
    EXPECT_FLOAT_EQ(object.mPosition.y, 0.0f);
    EXPECT_FLOAT_EQ(object.mMass, 2.0f);
    // A refused attribute does not stop the reading; the depth after it still arrives.
    EXPECT_FLOAT_EQ(object.mDepth, 0.5f);
}
