// Character definitions: the definition file reader, the power constants and
// the once-only loading of a type's definition and clips.

#include "characters/CharacterDef.h"
#include "core/files/FileSystem.h"
#include "core/tables/Globals.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace
{
// An assets root holding the definition files only.
class DefinitionFolder
{
public:
    DefinitionFolder()
    {
        // Start from unloaded definitions whatever ran before in this process.
        for (CharacterDef& def : gCharacterDefs)
        {
            def.mDefinitionLoaded = 0;
            def.mAllAnimationsLoaded = 0;
            def.mAnimationSet.mClipSlots.clear();
        }
        std::filesystem::create_directories(mFolder / "Characters");
        FileSystem::Instance()->SetPaths(mFolder.Path() + "/", "");
    }
    void Write(const std::string& name, const std::string& xml)
    {
        WriteText(mFolder / ("Characters/character_" + name + ".xml"), xml);
    }
    std::string Path(const std::string& name) const { return mFolder / name; }

private:
    TempFolder mFolder;
};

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
    gGravity = 53.0f;
    CharacterDef def;
    ASSERT_TRUE(ParseCharacterDefinition(kCherry, def));
    EXPECT_EQ(def.name, "cherry");
    EXPECT_FLOAT_EQ(def.mWeight, 0.7f);
    EXPECT_FLOAT_EQ(def.mSpeed, 65.0f);
    EXPECT_FLOAT_EQ(def.mMaxSpeed, 14.0f);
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
    def.mWeight = 2.0f;
    def.mJump = 10.0f;
    def.mSpeed = 3.0f;
    ASSERT_TRUE(ParseCharacterDefinition(
        R"(<character><attributes speed="nan" turn="inf" max_speed="abc" height="4"/><extra/></character>)", def));
    EXPECT_FLOAT_EQ(def.mWeight, 2.0f);
    EXPECT_FLOAT_EQ(def.mJump, 10.0f) << "the gravity scale applies only to a jump that was read";
    EXPECT_FLOAT_EQ(def.mSpeed, 3.0f);
    EXPECT_EQ(def.mTurn, 0.0f);
    EXPECT_EQ(def.mMaxSpeed, 0.0f);
    EXPECT_FLOAT_EQ(def.mHeight, 4.0f);
    EXPECT_FLOAT_EQ(def.mRunAnimSpeed, 1.0f) << "a file without it plays runs at normal speed";
    EXPECT_TRUE(def.name.empty());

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
    other.SetPowerConstants(14);
    EXPECT_EQ(other.mPowerInterval, 0.0f);
}

TEST(CharacterDef, ADefinitionIsReadOnceAndBadTypesAreRefused)
{
    DefinitionFolder folder;
    folder.Write("cherry", kCherry);
    EXPECT_EQ(LoadCharacterDefinitions(2, 0), 2);
    EXPECT_EQ(gCharacterDefs[2].mDefinitionLoaded, 1);
    EXPECT_EQ(gCharacterDefs[2].mAllAnimationsLoaded, 0);
    // Without animation files the type still loads: one clip slot, the stand clip.
    ASSERT_EQ(gCharacterDefs[2].mAnimationSet.mClipSlots.size(), 1u);
    EXPECT_FLOAT_EQ(gCharacterDefs[2].mPowerInterval, 0.2f);

    // The second load does not read the file again.
    std::filesystem::remove(folder.Path("Characters/character_cherry.xml"));
    EXPECT_EQ(LoadCharacterDefinitions(2, 0), 2);

    for (int32_t type : {-1, 14, 49, 50, 1000})
    {
        EXPECT_EQ(LoadCharacterDefinitions(type, 1), -1) << type;
    }
}

TEST(CharacterDef, AMissingOrBrokenFileRaisesTheLoaderError)
{
    DefinitionFolder folder;
    folder.Write("kiwi", "<character><attributes weight=\"1\"></character>");
    for (int32_t type : {0, 1})
    {
        std::string message;
        try
        {
            LoadCharacterDefinitions(type, 0);
        }
        catch (const char* text)
        {
            message = text;
        }
        EXPECT_EQ(message, "Failed to load charecter") << type;
        EXPECT_EQ(gCharacterDefs[type].mDefinitionLoaded, 0);
    }
}
