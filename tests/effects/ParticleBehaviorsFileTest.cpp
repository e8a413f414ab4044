// The behaviours file: written by the manager, read back whole, and read
// with a log line and a fallback when it is damaged.

#include "effects/ParticleManager.h"

#include "support/LogCapture.h"
#include "support/ScopedFileRoots.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace
{
// A manager over an assets root of the test's own, holding the given file.
class BehaviorsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(mAssets / "FX");
        FileSystem::Instance()->SetPaths(mAssets.Path() + "/", mAssets.Path() + "/");
    }

    std::string FilePath() const { return mAssets / kParticleBehaviorsFile; }
    void WriteFile(const std::string& text) const { WriteText(FilePath(), text); }

    ScopedFileRoots mRoots;
    TempFolder mAssets;
};

// Values of every sign and size a record holds, different per id and field,
// small enough that six decimals hold them to a millionth.
float Pattern(int id, int field)
{
    return static_cast<float>((id * 37 + field * 11) % 701) * 0.0113579f - 3.9f;
}

std::string Elements(int count, const std::string& attributes)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        text += "<emitter " + attributes + "/>\n";
    }
    return text;
}
} // namespace

TEST_F(BehaviorsFileTest, WrittenRecordsReadBackToSixDecimalsInTheFileLayout)
{
    WriteFile("<emitters/>");
    ParticleManager written;
    for (int id = 0; id < ParticleManager::kBehaviorCount; ++id)
    {
        for (int f = 0; f < ParticleBehavior::kFieldCount; ++f)
        {
            written.mBehaviors[id].Fields()[f] = Pattern(id, f);
        }
    }
    // The editor's copy: record 5 over record 7, saved with the rest.
    written.CopyBehavior(5, 7);
    ASSERT_TRUE(written.SaveBehaviors());

    ParticleManager read;
    for (int id = 0; id < ParticleManager::kBehaviorCount; ++id)
    {
        const int source = id == 7 ? 5 : id;
        for (int f = 0; f < ParticleBehavior::kFieldCount; ++f)
        {
            ASSERT_NEAR(read.mBehaviors[id].Fields()[f], Pattern(source, f), 1e-6f)
                << "id " << id << " field " << kParticleBehaviorNames[f];
        }
    }

    // The layout: no declaration, root "emitters", 200 "emitter" elements with
    // the 45 attributes in table order, each written with "%f".
    const std::string text = ReadText(FilePath());
    EXPECT_EQ(text.rfind("<emitters>", 0), 0u) << "no declaration before the root";
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* root = document.RootElement();
    ASSERT_STREQ(root->Name(), "emitters");
    int count = 0;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
    {
        ASSERT_STREQ(e->Name(), "emitter");
        int f = 0;
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a != nullptr; a = a->Next(), ++f)
        {
            ASSERT_LT(f, ParticleBehavior::kFieldCount);
            EXPECT_STREQ(a->Name(), kParticleBehaviorNames[f]);
            char expected[64];
            std::snprintf(expected, sizeof(expected), "%f", static_cast<double>(written.mBehaviors[count].Fields()[f]));
            EXPECT_STREQ(a->Value(), expected);
        }
        EXPECT_EQ(f, ParticleBehavior::kFieldCount);
        ++count;
    }
    EXPECT_EQ(count, ParticleManager::kBehaviorCount);
}

TEST_F(BehaviorsFileTest, DamagedFilesKeepDefaultsOrFailAsTheyMust)
{
    const ParticleBehavior defaults;
    struct Case
    {
        const char* what;
        std::string text;
        const char* logged; // a log line that must appear, or null
        std::function<void(const ParticleManager&)> check;
    };
    const Case cases[] = {
        {"fewer than 200 elements: the rest keep their defaults",
         "<emitters>" + Elements(3, "mStartSize=\"2.5\" mTextureWidth=\"32\"") + "</emitters>", nullptr,
         [&](const ParticleManager& m) {
             EXPECT_FLOAT_EQ(m.mBehaviors[2].mStartSize, 2.5f);
             EXPECT_FLOAT_EQ(m.mBehaviors[2].mTextureWidth, 32.0f);
             // A record the file sets gets 0 where its element is silent.
             EXPECT_FLOAT_EQ(m.mBehaviors[2].mStartColor.x, 0.0f);
             EXPECT_FLOAT_EQ(m.mBehaviors[2].mColorChange.w, 0.0f);
             for (int f = 0; f < ParticleBehavior::kFieldCount; ++f)
             {
                 EXPECT_EQ(m.mBehaviors[3].Fields()[f], defaults.Fields()[f]) << kParticleBehaviorNames[f];
                 EXPECT_EQ(m.mBehaviors[199].Fields()[f], defaults.Fields()[f]) << kParticleBehaviorNames[f];
             }
         }},
        {"comments and foreign elements use no id",
         "<anything><!-- emitter --><emitterx mStartSize=\"9\"/><other mStartSize=\"8\"/>"
         "<emitter mStartSize=\"3\"/><!-- x --><emitter mStartSize=\"4\"/></anything>",
         nullptr,
         [](const ParticleManager& m) {
             EXPECT_FLOAT_EQ(m.mBehaviors[0].mStartSize, 3.0f);
             EXPECT_FLOAT_EQ(m.mBehaviors[1].mStartSize, 4.0f);
             EXPECT_FLOAT_EQ(m.mBehaviors[2].mStartSize, 1.0f);
         }},
        {"201 elements: the last has no record", "<emitters>" + Elements(200, "mGravity=\"-1\"") +
                                                     "<emitter mGravity=\"5\"/></emitters>",
         "more than 200 emitter elements",
         [](const ParticleManager& m) { EXPECT_FLOAT_EQ(m.mBehaviors[199].mGravity, -1.0f); }},
        {"numbers that are not finite read as 0", "<emitters><emitter mStartSize=\"nan\" mScale=\"inf\"/></emitters>",
         "not a finite number",
         [](const ParticleManager& m) {
             EXPECT_EQ(m.mBehaviors[0].mStartSize, 0.0f);
             EXPECT_EQ(m.mBehaviors[0].mScale, 0.0f);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteFile(c.text);
        LogCapture log;
        auto manager = std::make_unique<ParticleManager>();
        c.check(*manager);
        if (c.logged != nullptr)
        {
            EXPECT_FALSE(log.LinesWith(c.logged).empty());
        }
    }
}

TEST_F(BehaviorsFileTest, AFileThatCannotBeReadEndsTheStartWithItsMessage)
{
    const char* const texts[] = {"not xml at all <<<", "", "<emitters><emitter></emitters>"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        WriteFile(text);
        try
        {
            ParticleManager manager;
            ADD_FAILURE() << "the load did not fail";
        }
        catch (const char* message)
        {
            EXPECT_STREQ(message, "Failed to load particle_materials");
        }
    }
    std::filesystem::remove(FilePath());
    EXPECT_THROW(ParticleManager(), const char*) << "a missing file fails the same way";
}
