// The behaviours file: written by the manager, read back whole, and read
// with a log line and a fallback when it is damaged; the shipped file gives
// every effect the game starts a look of what it is.

#include "game/Game.h"
#include "effects/ParticleManager.h"

#include "support/FreshProcess.h"
#include "support/GameRun.h"
#include "support/LogCapture.h"
#include "support/ScopedFileRoots.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <initializer_list>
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

TEST_F(BehaviorsFileTest, ADamagedFileKeepsTheDefaultsAndOnlyAMissingOneEndsTheStart)
{
    const char* const texts[] = {"not xml at all <<<", "", "<emitters><emitter></emitters>"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        WriteFile(text);
        LogCapture log;
        ParticleManager manager;
        const std::vector<std::string> lines = log.LinesWith("FX/particle_behaviors.xml cannot be parsed");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("1 ", 0), 0u) << lines[0];
        const ParticleBehavior fresh;
        for (int32_t id : {0, 5, ParticleManager::kBehaviorCount - 1})
        {
            for (int32_t f = 0; f < ParticleBehavior::kFieldCount; ++f)
            {
                EXPECT_EQ(manager.mBehaviors[id].Fields()[f], fresh.Fields()[f]) << id << " " << f;
            }
        }
    }
    std::filesystem::remove(FilePath());
    try
    {
        ParticleManager manager;
        ADD_FAILURE() << "a missing file let the start go on";
    }
    catch (const char* message)
    {
        EXPECT_STREQ(message, "Failed to load particle_materials: FX/particle_behaviors.xml cannot be read");
    }
}

namespace
{
// How long a record's particle shows at most, in seconds, with the caller's
// fade factor 1 (a pool particle by the manager's lifetime rule, an emitter
// by its fade, shrinking or last frame); a large number when nothing ends it.
float SecondsShown(const ParticleBehavior& b, bool emitter)
{
    constexpr float kForever = 1.0e6f;
    if (b.mTextureCount > 1.0f)
    {
        return (emitter ? 1.0f : 0.8f) * b.mTextureCount / std::max(b.mTextureSpeedorFrame, 1.0e-6f);
    }
    if (b.mColorChange.w > 0.0f)
    {
        return emitter ? b.mStartColor.w / (b.mColorChange.w * 60.0f) : 0.02f / b.mColorChange.w;
    }
    if (b.mScale < 0.0f)
    {
        return b.mStartSize / -b.mScale;
    }
    return kForever;
}

bool Rises(const ParticleBehavior& b)
{
    return b.mVelocityRandom.y + std::max(b.mGravity, 0.0f) > 0.0f && b.mGravity >= 0.0f;
}

bool Falls(const ParticleBehavior& b) { return b.mGravity < 0.0f; }

bool Warm(const Vector4& c) { return c.x >= 0.9f && c.x >= c.y && c.y >= c.z && c.z <= 0.75f; }

bool Neutral(const Vector4& c) { return std::fabs(c.x - c.y) < 0.08f && std::fabs(c.y - c.z) < 0.08f; }

constexpr float kFlameRow = 256.0f; // the atlas row of the flame's pictures

bool ShowsCell(const ParticleBehavior& b, float row)
{
    return b.mTextureY == row && b.mTextureWidth == 64.0f;
}

// What makes each kind of effect what it is.
enum Kind
{
    kSmokeKind,     // rises, grows, thins out, grey
    kDustKind,      // spreads, fades, sinks, pale and warm so a material's tint shows
    kGasKind,       // green
    kFireKind,      // animated, warm
    kHotKind,       // warm and short
    kSparkKind,     // small, short and bright
    kFlashKind,     // large, bright and over in a moment
    kElectricKind,  // cold
    kMagicKind,     // magenta: red and blue over green
    kDropKind,      // falls; drop picture
    kWaterKind,     // falls or slides, blue
    kPieceKind,     // falls and tumbles
    kBubbleKind,    // rises, hot
    kTrailKind,     // a pickup's trail: short-lived
    kTintedKind,    // white, so the colour its caller gives shows true
    kPortalKind,    // violet-blue
    kShotKind,      // ends by its own fade
    kPickupKind,    // stays until it is collected
};

struct SpawnedKind
{
    const char* meaning;
    Kind kind;
    std::initializer_list<int> ids;
};

// The ids the game starts (outside the liquids' own), by what starts them.
const SpawnedKind kSpawned[] = {
    {"smoke puff", kSmokeKind, {11, 45}},
    {"explosion smoke", kSmokeKind, {16}},
    {"dust", kDustKind, {23, 24, 57, 64, 74, 131}},
    {"cheese gas", kGasKind, {158}},
    {"blast smoke streak", kShotKind, {143}},
    {"flame", kFireKind, {12, 21, 22, 109, 116, 144, 146, 176}},
    {"explosion fireball", kFireKind, {15}},
    {"fire trail", kFireKind, {5, 19, 110}},
    {"white-hot trail core", kHotKind, {6, 20}},
    {"ember", kHotKind, {75, 145, 147}},
    {"burning bits of explosions and burning meshes", kHotKind, {18, 117}},
    {"metal sparks", kSparkKind, {39, 71, 140, 187}},
    {"big sparks", kSparkKind, {40}},
    {"sparkle", kSparkKind, {55, 171}},
    {"flash", kFlashKind, {38, 56, 172, 173}},
    {"hit star", kFlashKind, {170}},
    {"blast ring", kFlashKind, {115}},
    {"bullet tracer", kFlashKind, {107}},
    {"electric arc", kElectricKind, {7, 8, 9, 10, 124}},
    {"path spark, in its channel's colour", kTintedKind, {67, 68}},
    {"gun bolt glow", kElectricKind, {36}},
    {"gun bolt", kElectricKind, {121, 188}},
    {"magic glow", kMagicKind, {43, 125, 128, 129}},
    {"magic ring", kMagicKind, {126, 130}},
    {"magic sparkle", kMagicKind, {41, 42, 127}},
    {"juice", kDropKind, {108}},
    {"water drops", kWaterKind, {69, 141, 142}},
    {"pieces of things", kPieceKind, {105, 123}},
    {"dirt", kPieceKind, {63, 148, 149, 174, 175}},
    {"pebbles", kPieceKind, {58}},
    {"molten bubbles", kBubbleKind, {65, 66}},
    {"health trail", kTrailKind, {44}},
    {"speed trail", kTrailKind, {47}},
    {"star power trail", kTrailKind, {48}},
    {"level star trail", kTrailKind, {49}},
    {"invincibility trail", kTrailKind, {50}},
    {"token glitter", kTrailKind, {79, 80, 81, 82, 83}},
    {"tinted light", kTintedKind, {14, 70, 139, 150, 151, 152, 153, 154, 155, 156, 157}},
    {"charge glow", kHotKind, {13}},
    {"trail puff", kTintedKind, {61}},
    {"portal glow", kPortalKind, {111, 112, 114}},
    {"portal burst", kPortalKind, {162}},
    {"portal spark", kPortalKind, {163}},
    {"missile", kShotKind, {100}},
    {"homing rocket", kShotKind, {101}},
    {"bullet", kShotKind, {102}},
    {"cheese wedge", kShotKind, {103}},
    {"gas bomb", kShotKind, {104}},
    {"gas canister", kShotKind, {159}},
    {"gas blast", kShotKind, {160}},
    {"spark shot", kShotKind, {186}},
    {"pickup", kPickupKind, {132, 133, 134, 135, 136, 137, 138, 181, 182, 183, 184, 185}},
};

void ExpectKind(Kind kind, const ParticleBehavior& b, bool emitter)
{
    const Vector4& c = b.mStartColor;
    const float shown = SecondsShown(b, emitter);
    if (kind == kPickupKind)
    {
        EXPECT_EQ(b.mColorChange.w, 0.0f) << "a pickup never fades";
        EXPECT_LT(b.mCollideable, 0.0f) << "a pickup is touchable at once";
        return;
    }
    EXPECT_LE(shown, 10.0f) << "ends in bounded time";
    switch (kind)
    {
    case kSmokeKind:
        EXPECT_TRUE(Rises(b));
        EXPECT_GT(b.mScale, 0.0f) << "grows";
        EXPECT_GT(b.mColorChange.w, 0.0f) << "thins out";
        EXPECT_TRUE(Neutral(c) && c.x <= 0.7f) << "grey";
        break;
    case kDustKind:
        EXPECT_GT(b.mScale, 0.0f) << "spreads";
        EXPECT_GT(b.mColorChange.w, 0.0f) << "fades";
        EXPECT_TRUE(Falls(b)) << "settles";
        EXPECT_TRUE(c.x >= c.y && c.y >= c.z && c.z >= 0.6f) << "pale and warm";
        break;
    case kGasKind:
        EXPECT_TRUE(c.y > c.x + 0.2f && c.y > c.z + 0.2f) << "green";
        break;
    case kFireKind:
        // A flame that draws a random picture (as play needs of some) takes
        // one of the flame row's still pictures instead of running through
        // them.
        EXPECT_TRUE(b.mTextureCount > 1.0f || (b.mRandomFrame > 0.0f && ShowsCell(b, kFlameRow)))
            << "animated, or a random flame picture";
        EXPECT_TRUE(Warm(c));
        break;
    case kHotKind:
        EXPECT_TRUE(Warm(c));
        EXPECT_LE(shown, 2.5f);
        break;
    case kSparkKind:
        EXPECT_LE(b.mStartSize + b.mStartSizeRandom, 0.4f) << "small";
        EXPECT_LE(shown, 1.5f) << "short";
        EXPECT_GE(std::max({c.x, c.y, c.z}), 0.9f) << "bright";
        break;
    case kFlashKind:
        EXPECT_GE(b.mStartSize, 0.4f);
        EXPECT_LE(shown, 0.7f) << "over in a moment";
        EXPECT_GE(std::min(c.x, c.y), 0.8f) << "bright";
        break;
    case kElectricKind:
        EXPECT_TRUE(c.z >= 0.95f && c.z > c.x) << "cold";
        break;
    case kMagicKind:
        EXPECT_TRUE(c.x > c.y + 0.2f && c.z > c.y + 0.2f) << "magenta";
        break;
    case kDropKind:
        EXPECT_TRUE(Falls(b));
        EXPECT_TRUE(ShowsCell(b, 384.0f)) << "a drop";
        EXPECT_TRUE(Neutral(c) && c.x >= 0.95f) << "white, for its character's juice colour";
        break;
    case kWaterKind:
        EXPECT_TRUE(c.z > c.x + 0.2f) << "blue";
        break;
    case kPieceKind:
        EXPECT_TRUE(Falls(b));
        EXPECT_GT(b.mRotationSpeedRandom, 0.0f) << "tumbles";
        break;
    case kBubbleKind:
        EXPECT_TRUE(Rises(b));
        EXPECT_TRUE(Warm(c));
        break;
    case kTrailKind:
        EXPECT_LE(shown, 1.5f);
        break;
    case kTintedKind:
        EXPECT_TRUE(Neutral(c) && c.x >= 0.95f);
        break;
    case kPortalKind:
        EXPECT_TRUE(c.z >= 0.95f && c.z > c.y + 0.2f) << "violet-blue";
        break;
    default:
        break;
    }
}

// What a player tells two effects apart by: colour, picture and whether it
// rises or falls.
bool LookAlike(const ParticleBehavior& a, const ParticleBehavior& b)
{
    const auto near = [](float x, float y) { return std::fabs(x - y) < 0.1f; };
    return near(a.mStartColor.x, b.mStartColor.x) && near(a.mStartColor.y, b.mStartColor.y) &&
           near(a.mStartColor.z, b.mStartColor.z) && a.mTextureY == b.mTextureY &&
           a.mTextureCount == b.mTextureCount && a.mTextureSpeedorFrame == b.mTextureSpeedorFrame &&
           Rises(a) == Rises(b) && Falls(a) == Falls(b);
}

template <typename Body>
void WithShippedBehaviors(const Body& body)
{
    RunInFreshProcess([&] {
        ScopedUserRoot user;
        BootToFrontEnd();
        ASSERT_NE(gParticleManager, nullptr);
        body(gParticleManager->mBehaviors);
        GameShutdown();
    });
}
} // namespace

// The shipped records of every id the game starts show what the id is.
TEST(ShippedParticleBehaviors, EverySpawnedIdShowsWhatItIs)
{
    WithShippedBehaviors([](const ParticleBehavior* records) {
        for (const SpawnedKind& s : kSpawned)
        {
            for (int id : s.ids)
            {
                SCOPED_TRACE(std::string(s.meaning) + " " + std::to_string(id));
                ExpectKind(s.kind, records[id], id >= 100);
            }
        }
        // The arc sparks scattered where an arc strikes are started with no
        // fade: only their frames end them.
        for (int id : {7, 8, 9, 10})
        {
            EXPECT_GT(records[id].mTextureCount, 1.0f) << id;
        }
    });
}

// Two effects that are different things never look the same.
TEST(ShippedParticleBehaviors, EffectsOfDifferentMeaningLookDifferent)
{
    WithShippedBehaviors([](const ParticleBehavior* records) {
        for (const SpawnedKind& a : kSpawned)
        {
            for (const SpawnedKind& b : kSpawned)
            {
                if (&a == &b || a.kind == kPickupKind || b.kind == kPickupKind)
                {
                    continue;
                }
                for (int i : a.ids)
                {
                    for (int j : b.ids)
                    {
                        EXPECT_FALSE(LookAlike(records[i], records[j]))
                            << a.meaning << " " << i << " looks like " << b.meaning << " " << j;
                    }
                }
            }
        }
    });
}
