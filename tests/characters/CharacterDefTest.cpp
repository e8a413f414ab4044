// Character definitions: the definition file reader, the power constants and
// the once-only loading of a type's definition and clips.

#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "core/tables/Globals.h"
#include "world/Level.h"

#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
// An assets root holding the definition files only.
class DefinitionFolder
{
public:
    // The definitions and the file system paths are global to the process, so building this object
    // is what isolates a test. It has no destructor of its own and does not put earlier paths
    // back, which is why the test of the shipped files calls InitAssetsPath itself.
    DefinitionFolder()
    {
        // Start from unloaded definitions whatever ran before in this process.
        for (CharacterDef& def : gCharacterDefs)
        {
            def.mDefinitionLoaded = 0;
            // A type marked damaged is refused without another read, so this mark has to be
            // cleared along with the loaded one.
            def.mDefinitionDamaged = 0;
            def.mAllAnimationsLoaded = 0;
            def.mAnimationSet.mClipSlots.clear();
        }
        std::filesystem::create_directories(mFolder / "Characters");
        FileSystem::Instance()->SetPaths(mFolder.Path() + "/", "");
    }
    // Takes the bare type name and writes the text as given, so a test can also store malformed
    // XML, an empty file, or one type's definition under another type's name.
    void Write(const std::string& name, const std::string& xml)
    {
        WriteText(mFolder / ("Characters/character_" + name + ".xml"), xml);
    }
    // Relative to the assets root, not to its Characters folder, so callers pass
    // "Characters/character_cherry.xml" in full.
    std::string Path(const std::string& name) const { return mFolder / name; }

private:
    TempFolder mFolder;
};

// The jump of 45 equals the divisor of the gravity scale, so at gravity 53 it reads as exactly 53.
// The save test searches this text for height="2", so that spelling has to stay in step with it.
const char* kCherry = R"(<?xml version="1.0" ?>
<character>
    <name string="cherry" />
    <mesh name="" />
    <attributes weight="0.7" speed="65" max_speed="14" jump="45" jump_air="22" turn="14" height="2"
                rope_mass="0.4" rope_force="40" strength="1" defense="0.8" runanimspeed="1.2"/>
</character>)";
} // namespace

TEST(CharacterDef, ReadsEveryAttributeAndScalesTheJumpByGravity)
{
    // Set before the parse because the reader multiplies the jump by gGravity / 45 as it reads it.
    gGravity = 53.0f;
    CharacterDef def;
    ASSERT_TRUE(ParseCharacterDefinition(kCherry, def));
    EXPECT_EQ(def.name, "cherry");
    EXPECT_FLOAT_EQ(def.mWeight, 0.7f);
    EXPECT_FLOAT_EQ(def.mSpeed, 65.0f);
    EXPECT_FLOAT_EQ(def.mMaxSpeed, 14.0f);
    // 45 * 53 / 45 = 53. The jump in the air is not scaled and stays at the 22 of the file.
    EXPECT_FLOAT_EQ(def.mJump, 53.0f);
    EXPECT_FLOAT_EQ(def.mJumpAir, 22.0f);
    EXPECT_FLOAT_EQ(def.mTurn, 14.0f);
    EXPECT_FLOAT_EQ(def.mHeight, 2.0f);
    EXPECT_FLOAT_EQ(def.mRopeMass, 0.4f);
    EXPECT_FLOAT_EQ(def.mRopeForce, 40.0f);
    EXPECT_FLOAT_EQ(def.mStrength, 1.0f);
    EXPECT_FLOAT_EQ(def.mDefense, 0.8f);
    EXPECT_FLOAT_EQ(def.mRunAnimSpeed, 1.2f);
}

TEST(CharacterDef, MissingAndBadAttributesKeepTheirValues)
{
    gGravity = 53.0f;
    CharacterDef def;
    // Values other than the defaults, so that an attribute left alone can be told from one reset
    // to 0. Weight and jump are absent from the text below, and speed is present but not a number.
    def.mWeight = 2.0f;
    def.mJump = 10.0f;
    def.mSpeed = 3.0f;
    ASSERT_TRUE(ParseCharacterDefinition(
        R"(<character><attributes speed="nan" turn="inf" max_speed="abc" height="4"/><extra/></character>)", def));
    EXPECT_FLOAT_EQ(def.mWeight, 2.0f);
    EXPECT_FLOAT_EQ(def.mJump, 10.0f) << "the gravity scale applies only to a jump that was read";
    EXPECT_FLOAT_EQ(def.mSpeed, 3.0f);
    // Turn and top speed were not preset, so keeping their value means staying at the default of 0
    // when the text is "inf" or "abc".
    EXPECT_EQ(def.mTurn, 0.0f);
    EXPECT_EQ(def.mMaxSpeed, 0.0f);
    EXPECT_FLOAT_EQ(def.mHeight, 4.0f);
    EXPECT_FLOAT_EQ(def.mRunAnimSpeed, 1.0f) << "a file without it plays runs at normal speed";
    EXPECT_TRUE(def.name.empty());

    // The attributes tag is never closed, which makes the whole document malformed: the parse
    // returns false, unlike a bad value, which only loses that one attribute.
    EXPECT_FALSE(ParseCharacterDefinition("<character><attributes weight=\"1\"></character>", def));
    EXPECT_FALSE(ParseCharacterDefinition("", def));
}

TEST(CharacterDef, PowerConstantsByType)
{
    const struct
    {
        int32_t type;
        float interval, aimSpeed, aimRange, drain;
    } cases[] = {
        {0, 0.2f, 18.0f, 30.0f, 3.0f}, {1, 0.01f, 60.0f, 10.0f, 8.0f}, {5, 0.2f, 7.0f, 28.0f, 40.0f},
        {6, 1.8f, 7.0f, 10.0f, 0.0f},  {9, 1.0f, 50.0f, 10.0f, 0.0f},  {13, 1.0f, 50.0f, 10.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        CharacterDef def;
        def.SetPowerConstants(c.type);
        EXPECT_FLOAT_EQ(def.mPowerInterval, c.interval);
        EXPECT_FLOAT_EQ(def.mAimSpeed, c.aimSpeed);
        EXPECT_FLOAT_EQ(def.mAimRange, c.aimRange);
        EXPECT_FLOAT_EQ(def.mPowerDrain, c.drain);
    }
    CharacterDef other;
    // 14 is a type that LoadCharacterDefinitions refuses as well; here it gets no constants and
    // the interval stays 0.
    other.SetPowerConstants(14);
    EXPECT_EQ(other.mPowerInterval, 0.0f);
}

TEST(CharacterDef, ADefinitionIsReadOnceAndBadTypesAreRefused)
{
    DefinitionFolder folder;
    folder.Write("cherry", kCherry);
    // A successful load returns the type it was given, and a refused one returns -1. With 0 as the
    // second argument the load leaves mAllAnimationsLoaded at 0.
    EXPECT_EQ(LoadCharacterDefinitions(2, 0), 2);
    EXPECT_EQ(gCharacterDefs[2].mDefinitionLoaded, 1);
    EXPECT_EQ(gCharacterDefs[2].mAllAnimationsLoaded, 0);
    // Without animation files the type still loads: one clip slot, the stand clip.
    ASSERT_EQ(gCharacterDefs[2].mAnimationSet.mClipSlots.size(), 1u);
    // The file holds no power values, so this shows that the load also sets the constants of the
    // type.
    EXPECT_FLOAT_EQ(gCharacterDefs[2].mPowerInterval, 0.2f);

    // The second load does not read the file again.
    std::filesystem::remove(folder.Path("Characters/character_cherry.xml"));
    // A missing file makes the loader throw, so getting 2 back proves that the file was not opened
    // again.
    EXPECT_EQ(LoadCharacterDefinitions(2, 0), 2);

    for (int32_t type : {-1, 14, 49, 50, 1000})
    {
        EXPECT_EQ(LoadCharacterDefinitions(type, 1), -1) << type;
    }
}

TEST(CharacterDef, AValueOutsideItsRangeTakesTheNearestBoundAndIsNamed)
{
    // At gravity 45 the scale is 45 / 45 = 1, so the jump's upper bound shows up as a plain 5000.
    gGravity = 45.0f;
    const struct
    {
        const char* attribute;
        const char* text;
        float CharacterDef::*member;
        float taken;
    } cases[] = {
        {"jump", "1e30", &CharacterDef::mJump, 5000.0f},
        {"weight", "-3", &CharacterDef::mWeight, 0.05f},
        {"height", "0", &CharacterDef::mHeight, 0.2f},
        {"speed", "-1e30", &CharacterDef::mSpeed, 0.0f},
        {"runanimspeed", "1e9", &CharacterDef::mRunAnimSpeed, 10.0f},
        {"defense", "1.5", &CharacterDef::mDefense, 1.5f}, // inside: taken as it is
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        CharacterDef def;
        LogCapture log;
        const std::string xml = std::string("<character><attributes ") + c.attribute + "=\"" + c.text + "\"/></character>";
        ASSERT_TRUE(ParseCharacterDefinition(xml, def, "Characters/character_test.xml"));
        EXPECT_FLOAT_EQ(def.*c.member, c.taken);
        EXPECT_TRUE(std::isfinite(def.*c.member));
        const std::vector<std::string> lines =
            log.LinesWith(std::string("Characters/character_test.xml: ") + c.attribute + " " + c.text);
        // The row inside its range is recognised by its taken value of 1.5 and must log nothing.
        // Another row that is taken as it is would need this condition widened.
        EXPECT_EQ(lines.size(), c.taken == 1.5f ? 0u : 1u);
    }
}

TEST(CharacterDef, AMissingFileRaisesTheLoaderErrorAndABrokenOneLeavesTheTypeOut)
{
    DefinitionFolder folder;
    folder.Write("kiwi", "<character><attributes weight=\"1\"></character>");
    // An empty file exists but has no document in it, so it counts as damaged and not as missing:
    // no throw, just -1.
    folder.Write("hotdog", "");
    std::string message;
    try
    {
        LoadCharacterDefinitions(0, 0);
    }
    catch (const char* text)
    {
        // The loader throws a plain C string, so the handler has to catch const char*. If nothing
        // is thrown, the message stays empty and the comparison below fails.
        message = text;
    }
    EXPECT_EQ(message, "Failed to load charecter") << "the coconut's file is missing";
    EXPECT_EQ(gCharacterDefs[0].mDefinitionLoaded, 0);

    for (const auto& [type, name] : {std::pair{1, "kiwi"}, std::pair{6, "hotdog"}})
    {
        SCOPED_TRACE(name);
        // A new capture for each type, opened before the first load, so that both calls below fall
        // into the same count.
        LogCapture log;
        EXPECT_EQ(LoadCharacterDefinitions(type, 0), -1);
        // The damaged mark set by the first call answers this one, even with the other second
        // argument, so no second line is logged.
        EXPECT_EQ(LoadCharacterDefinitions(type, 1), -1) << "asked again";
        const std::vector<std::string> lines =
            log.LinesWith(std::string("Characters/character_") + name + ".xml cannot be parsed");
        ASSERT_EQ(lines.size(), 1u) << "named once";
        // rfind with position 0 can match only at the start of the line, which makes this a test
        // of its prefix.
        EXPECT_EQ(lines[0].rfind("1 ", 0), 0u) << lines[0];
        EXPECT_EQ(gCharacterDefs[type].mDefinitionLoaded, 0);
        EXPECT_EQ(gCharacterDefs[type].mDefinitionDamaged, 1);
    }
}

// The twelve values a definition file holds.
constexpr float CharacterDef::* kTwelveValues[] = {
    &CharacterDef::mWeight,   &CharacterDef::mHeight,   &CharacterDef::mSpeed,        &CharacterDef::mJump,
    &CharacterDef::mJumpAir,  &CharacterDef::mTurn,     &CharacterDef::mRopeMass,     &CharacterDef::mRopeForce,
    &CharacterDef::mMaxSpeed, &CharacterDef::mStrength, &CharacterDef::mDefense,      &CharacterDef::mRunAnimSpeed,
};

TEST(CharacterDef, ASavedDefinitionLoadsBackToTheSameTwelveValues)
{
    DefinitionFolder folder;
    // A definition height other than the cherry body's 2.0.
    std::string text = kCherry;
    // 10 is the length of height="2" with its quotes. The text must be found, since replace throws
    // when find returns npos.
    text.replace(text.find("height=\"2\""), 10, "height=\"2.6\"");
    folder.Write("cherry", text);
    gGravity = 53.0f;
    ASSERT_EQ(LoadCharacterDefinitions(2, 0), 2);
    // Name and values are copied out because the same global entry is wiped and loaded again
    // further down.
    const std::string loadedName = gCharacterDefs[2].name;
    std::vector<float> loaded;
    for (auto member : kTwelveValues)
    {
        loaded.push_back(gCharacterDefs[2].*member);
    }
    {
        // The body's height differs from the definition's; the file keeps the definition's.
        GO_Character cherry(2, 0, false);
        // Differs from the definition's name, so the checks below can tell that the mesh element
        // is written from this field and the name element from the definition.
        cherry.mTypeName = "cherry_mesh";
        ASSERT_TRUE(cherry.SaveDefinition());
    }

    // The file's layout: name, mesh, then the twelve attributes in their order.
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.LoadFile(folder.Path("Characters/character_cherry.xml").c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* root = document.RootElement();
    ASSERT_STREQ(root->Name(), "character");
    const tinyxml2::XMLElement* name = root->FirstChildElement();
    ASSERT_STREQ(name->Name(), "name");
    EXPECT_STREQ(name->Attribute("string"), "cherry");
    const tinyxml2::XMLElement* mesh = name->NextSiblingElement();
    ASSERT_STREQ(mesh->Name(), "mesh");
    EXPECT_STREQ(mesh->Attribute("name"), "cherry_mesh");
    const tinyxml2::XMLElement* attributes = mesh->NextSiblingElement();
    ASSERT_STREQ(attributes->Name(), "attributes");
    const char* const order[] = {"weight", "speed", "max_speed", "jump", "jump_air", "turn", "height",
                                 "rope_mass", "rope_force", "strength", "defense", "runanimspeed"};
    const tinyxml2::XMLAttribute* attribute = attributes->FirstAttribute();
    for (const char* expected : order)
    {
        ASSERT_NE(attribute, nullptr) << expected;
        EXPECT_STREQ(attribute->Name(), expected);
        attribute = attribute->Next();
    }
    // Null after the twelfth attribute: the saved element holds no more than the expected ones.
    EXPECT_EQ(attribute, nullptr);
    // In memory the jump is 53 after loading, and saving undoes the scale: 53 * 45 / 53 = 45.
    // Written unscaled, it would come back as 53 * 53 / 45, about 62.4, and grow with each save
    // and load.
    EXPECT_STREQ(attributes->Attribute("jump"), "45.000000") << "written as the file held it";

    // Loaded again from scratch, the definition is the one it was saved from.
    CharacterDef& again = gCharacterDefs[2];
    // Wiped so that whatever is compared below can only have come from the saved file.
    again.name.clear();
    for (auto member : kTwelveValues)
    {
        again.*member = 0.0f;
    }
    // While this is 1 the load returns early, and the zeros set above would remain.
    again.mDefinitionLoaded = 0;
    ASSERT_EQ(LoadCharacterDefinitions(2, 0), 2);
    EXPECT_EQ(again.name, loadedName);
    for (size_t i = 0; i < loaded.size(); ++i)
    {
        EXPECT_FLOAT_EQ(again.*kTwelveValues[i], loaded[i]) << i;
    }
}

TEST(CharacterDef, ALoadWhileALevelExistsMarksTheTypeInTheLevel)
{
    DefinitionFolder folder;
    folder.Write("cherry", kCherry);
    // The file is chosen by the type's name in its path, so the cherry text serves for the kiwi
    // too.
    folder.Write("kiwi", kCherry);
    ASSERT_EQ(LoadCharacterDefinitions(1, 0), 1) << "no level yet";
    Level level;
    gLevel = &level;
    ASSERT_EQ(LoadCharacterDefinitions(2, 0), 2);
    ASSERT_EQ(LoadCharacterDefinitions(1, 0), 1) << "already loaded: not read again";
    // Cleared before the local level goes out of scope, which would leave the global dangling.
    gLevel = nullptr;
    for (int32_t type = 0; type < kCharacterTypeCount; ++type)
    {
        // Only type 2 was read while the level existed. Type 1 was read before it, and its second
        // load returns without marking the level.
        EXPECT_EQ(level.mLoadedTypes[type], type == 2 ? 1 : 0) << type;
    }
}

TEST(CharacterDef, EveryShippedDefinitionLoadsWithPositiveMovementValues)
{
    for (CharacterDef& def : gCharacterDefs)
    {
        // Another test may have loaded a type from its own folder; with the mark left at 1, the
        // checks would see those values and not the shipped ones.
        def.mDefinitionLoaded = 0;
    }
    FileSystem::Instance()->InitAssetsPath();
    gGravity = 53.0f; // as the start-up sets it before loading definitions
    for (int32_t type = 0; type < kCharacterTypeCount; ++type)
    {
        SCOPED_TRACE(CharacterTypeName(type));
        ASSERT_EQ(LoadCharacterDefinitions(type, 0), type);
        const CharacterDef& def = gCharacterDefs[type];
        // The name inside each shipped file has to match the type name that selects the file.
        EXPECT_EQ(def.name, CharacterTypeName(type));
        // Ground movement divides by the top speed; none of these may be 0.
        for (float value : {def.mSpeed, def.mMaxSpeed, def.mJump, def.mTurn, def.mStrength, def.mRunAnimSpeed})
        {
            EXPECT_GT(value, 0.0f);
        }
        EXPECT_GT(def.mWeight, 0.0f) << "a body needs a positive mass";
    }
}
