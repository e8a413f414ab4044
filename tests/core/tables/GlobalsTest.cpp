// The game-wide tables: materials and their palette, colours, reciprocals,
// tuning values, and the start-up initialisation with its definition loads.

#include "characters/CharacterDef.h"
#include "core/files/FileSystem.h"
#include "game/GlobalInitialize.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "frontend/UserProgress.h"
#include "render/GX.h"
#include "render/Render.h"
#include "render/RenderMesh.h"
#include "render/ResourceManager.h"
#include "render/Texture.h"

#include "support/FreshProcess.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{
// EXPECT_FLOAT_EQ allows four units in the last place, so the tolerance scales with the value and
// an expected zero must match almost exactly. It also serves for plain four-part parameters, not
// just colours.
void ExpectColor(const Vector4& actual, const Vector4& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
}

// InitAssetsPath changes the shared FileSystem, so a test that wants another root must call
// SetPaths after this. The returned path ends in a slash, since callers append folder names to it
// directly.
std::string AssetsRoot()
{
    FileSystem::Instance()->InitAssetsPath();
    return FileSystem::Instance()->GetAssetsPath();
}
} // namespace

TEST(Globals, TextShadowIsSetBeforeTheProgramStarts)
{
    // Nothing is initialised in the lambda, so these values must come from static initialisation
    // alone. The fresh process matters because another test in the same one could already have run
    // GlobalInitialize.
    RunInFreshProcess([] {
        ExpectColor(gTextShadowOffset, {-2.5f, 2.5f, 0.4f, 1.0f});
        ExpectColor(COLOR_GOLD, {2.0f, 1.5f, 0.5f, 1.0f});
        EXPECT_FALSE(Globals::IsGloballyInitialized());
    });
}

// The rows the contact rules, meshes, heat and sound code depend on.
TEST(Materials, NamedRowsHoldTheirValues)
{
    InitMaterialTypes();
    struct Row
    {
        int32_t id;
        const char* name;
        int32_t category;
        float density, friction, bounce, burnHeat, restHeat, maxHeat, damage, sound;
    };
    // Ids 26 and 31 stand for the unlisted rows: no name and category -1, though 31 still has a
    // density, a friction and a damage threshold.
    const Row rows[] = {
        {kMaterialEarth, "EARTH", 0, 4.0f, 7.5f, 0.1f, 0.0f, 0.0f, 10.0f, 6.0f, 5.0f},
        {kMaterialIce, "ICE", 0, 2.5f, 0.005f, 0.3f, 0.0f, 0.0f, 1.5f, 4.2f, 4.0f},
        {kMaterialMolten, "MOLTEN", 0, 4.0f, 0.45f, 0.2f, 0.0f, 10.0f, 17.0f, 4.5f, 3.0f},
        {kMaterialWood, "WOOD", 2, 2.0f, 0.275f, 0.2f, 2.0f, 0.0f, 6.0f, 8.0f, 1.0f},
        {kMaterialRubber, "RUBBER", 3, 0.8f, 2.55f, 0.8f, 1.4f, 0.0f, 4.0f, 20.0f, 7.0f},
        {kMaterialGlass, "GLASS", 3, 3.0f, 0.025f, 0.2f, 0.0f, 0.0f, 17.0f, 4.5f, 4.0f},
        {kMaterialSharp, "SHARP", 1, 4.8f, 0.15f, 0.25f, 0.0f, 0.0f, 17.0f, 1.5f, 2.0f},
        {26, "", -1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f},
        {31, "", -1, 12.0f, 0.2f, 0.25f, 0.0f, 0.0f, 10.0f, 3.0f, 0.0f},
        {kMaterialTire, "TIRE", 3, 1.5f, 50.0f, 0.01f, 1.5f, 0.0f, 4.0f, 20.0f, 0.0f},
        {47, "FUNGUS", 4, 0.4f, 2.5f, 0.01f, 0.0f, 0.0f, 5.0f, 10.5f, 0.0f},
        {72, "PLANKS", 2, 2.2f, 0.3f, 0.2f, 3.0f, 0.0f, 6.0f, 8.5f, 1.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.id);
        const MaterialType& m = gMaterialTypes[row.id];
        EXPECT_STREQ(MaterialName(row.id), row.name);
        EXPECT_EQ(m.category, row.category);
        EXPECT_FLOAT_EQ(m.density, row.density);
        EXPECT_FLOAT_EQ(m.friction, row.friction);
        EXPECT_FLOAT_EQ(m.bounce, row.bounce);
        EXPECT_FLOAT_EQ(m.burnHeat, row.burnHeat);
        EXPECT_FLOAT_EQ(m.restHeat, row.restHeat);
        EXPECT_FLOAT_EQ(m.maxHeat, row.maxHeat);
        EXPECT_FLOAT_EQ(m.damageThreshold, row.damage);
        EXPECT_FLOAT_EQ(m.soundKind, row.sound);
    }
    ExpectColor(gMaterialColors[kMaterialIce], {0.3f, 0.4f, 0.7f, 0.6f});
    ExpectColor(gMaterialColors[34], {0.3f, 0.3f, 0.3f, 1.0f});
    ExpectColor(gMaterialColors[72], {0.27f, 0.22f, 0.12f, 0.65f});

    // Every record keeps its fields in range: heat is clamped by maxHeat, and
    // the sound family picks one of eight sound sets.
    for (int32_t id = 0; id < kMaterialTypeCount; ++id)
    {
        SCOPED_TRACE(id);
        EXPECT_GT(gMaterialTypes[id].maxHeat, 0.0f);
        EXPECT_GE(gMaterialTypes[id].soundKind, 0.0f);
        EXPECT_LE(gMaterialTypes[id].soundKind, 7.0f);
        // Comparing two booleans tests both directions: ids 26 to 35 have category -1 and no other
        // id does. These ten and the 63 ids in the palette make up the 73 ids, 0 to 72.
        EXPECT_EQ(gMaterialTypes[id].category == -1, id >= 26 && id <= 35);
    }
}

TEST(Materials, PaletteListsEachCategoryInIdOrder)
{
    InitMaterialTypes();
    // Running totals, not sizes: category 1 has 26 - 15 = 11 materials and category 4 has 63 - 54
    // = 9. A material added to one category moves its end and those of the later ones.
    EXPECT_EQ(std::vector<int32_t>(gMaterialCategoryEnds, gMaterialCategoryEnds + 5),
              (std::vector<int32_t>{15, 26, 37, 54, 63}));

    const std::vector<int32_t> list0(gMaterialCategoryLists[0], gMaterialCategoryLists[0] + 8);
    EXPECT_EQ(list0, (std::vector<int32_t>{0, 1, 2, 4, 5, 6, 22, 38}));
    const std::vector<int32_t> list4(gMaterialCategoryLists[4], gMaterialCategoryLists[4] + 11);
    EXPECT_EQ(list4, (std::vector<int32_t>{47, 50, 51, 52, 53, 54, 55, 56, 57, -1, -1}));

    // Each list holds exactly its category's ids and is -1 after them.
    for (int32_t c = 0; c < kMaterialCategoryListCount; ++c)
    {
        SCOPED_TRACE(c);
        // A category starts where the one before it ends, and the first starts at 0. Lists with c
        // of 5 or more have no entry in the ends, so their count is 0 and they must hold -1
        // throughout.
        const int32_t begin = c == 0 ? 0 : (c < 5 ? gMaterialCategoryEnds[c - 1] : 0);
        const int32_t count = c < 5 ? gMaterialCategoryEnds[c] - begin : 0;
        for (int32_t i = 0; i < kMaterialCategoryListLength; ++i)
        {
            const int32_t id = gMaterialCategoryLists[c][i];
            if (i < count)
            {
                ASSERT_GE(id, 0);
                EXPECT_EQ(gMaterialTypes[id].category, c);
                if (i > 0)
                {
                    // Strictly greater, so a duplicate fails as well as a wrong order.
                    EXPECT_GT(id, gMaterialCategoryLists[c][i - 1]);
                }
            }
            else
            {
                EXPECT_EQ(id, -1);
            }
        }
    }
}

TEST(Materials, IdsOutsideTheTableMapToAValidMaterial)
{
    const struct
    {
        int32_t in;
        int32_t out;
    } cases[] = {{0, 0}, {25, 25}, {72, 72}, {73, kMaterialEarth}, {-1, kMaterialEarth}, {1000000, kMaterialEarth}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(CheckedMaterialId(c.in), c.out) << c.in;
    }
    // A bad id has no name here, whereas CheckedMaterialId turns the same id into kMaterialEarth;
    // code that wants Earth's name must check the id first.
    EXPECT_STREQ(MaterialName(73), "");
    EXPECT_STREQ(MaterialName(-1), "");
}

// The full start-up initialisation against the generated assets. It does its
// work once per process, so each case runs it in a fresh one.
class GlobalInitializeTest : public ::testing::Test
{
protected:
    // The user root takes the progress file the initialisation reads or writes.
    static void Initialize(const TempFolder& user)
    {
        // AssetsRoot is an argument, so it runs before SetPaths, and the user root given here is
        // the one that stays. The resource manager must exist before GlobalInitialize, whose
        // textures are loaded through it.
        FileSystem::Instance()->SetPaths(AssetsRoot(), user.Path() + "/");
        Render* render = Render::Instance();
        render->SetResolution(1280, 720);
        render->SetFullscreen(0);
        render->CreateWindow();
        gGX.InitSettings();
        gResourceManager = new ResourceManager();
        Globals::GlobalInitialize();
    }
};

TEST_F(GlobalInitializeTest, FillsTablesAndTuningValues)
{
    RunInFreshProcess([] {
        TempFolder user;
        Initialize(user);
        ASSERT_TRUE(Globals::IsGloballyInitialized());
        // The progress starts from its initial values, which a first start saves.
        EXPECT_EQ(gUserProgress.mPlayers[0].mModes[0].mWorlds[0].mLevelStatus[1], kStatusOpen);
        // High indices show that the fill reaches deep into the nested arrays and not just their
        // first entries.
        EXPECT_EQ(gUserProgress.mPlayers[2].mModes[19].mWorlds[29].mLevelStatus[19], kStatusOpen);
        EXPECT_EQ(gUserProgress.mPlayers[1].mModes[1].mModeStatus, kStatusHidden);
        EXPECT_EQ(gUserProgress.mPlayers[0].mModes[3].mBonusBase[7], 50.0f);
        EXPECT_TRUE(Exists(user / "user_progress.txt"));
        // Entry n holds 1 / n, but entry 0 holds 0, so a lookup with 0 gives 0 and not infinity.
        EXPECT_EQ(gReciprocals[0], 0.0f);
        EXPECT_EQ(gReciprocals[1], 1.0f);
        EXPECT_FLOAT_EQ(gReciprocals[999], 1.0f / 999.0f);
        EXPECT_FLOAT_EQ(gReciprocals[7] * 7.0f, 1.0f);

        EXPECT_EQ(gBackgroundTags[0], "background_sunnyhills");
        EXPECT_EQ(gBackgroundTags[11], "background_underground");
        EXPECT_EQ(gBackgroundTags[12], "");
        EXPECT_EQ(gModeTags[5], "mode_coop");
        EXPECT_EQ(gModeTags[7], "");
        EXPECT_EQ(gPlayersTags[4], "players_four");

        EXPECT_FLOAT_EQ(gGravity, 53.0f);
        EXPECT_FLOAT_EQ(gGravityScale, 1.0f);
        EXPECT_EQ(gLoadedBackgroundWorld, -1);
        EXPECT_FLOAT_EQ(Globals::gElapsedTime, 0.01f);
        EXPECT_FLOAT_EQ(gLiquidTuning7, 187.0f);
        EXPECT_FLOAT_EQ(gLiquidDissolveRate, 0.03f);
        EXPECT_FLOAT_EQ(gLiquidLightEntry, 0.1f);
        EXPECT_FLOAT_EQ(gLiquidHeavyEntry, 0.1f);
        EXPECT_FLOAT_EQ(gLiquidDensitySpeed, 2.5f);
        EXPECT_FLOAT_EQ(gLiquidFallStep, 0.03f);
        EXPECT_FLOAT_EQ(gLiquidLiftStep, 0.01f);
        ExpectColor(gCharacterShaderParams, {5.0f, 0.5f, 3.0f, 0.35f});
        EXPECT_FLOAT_EQ(gOverlayTint[0], 1.3f);
        EXPECT_FLOAT_EQ(gSunX, 1160.0f);

        ExpectColor(gCharacterColors[3], {1.1f, 0.75f, 0.2f, 1.0f});
        ExpectColor(gCharacterColors[14], {0.0f, 0.0f, 0.0f, 0.0f});
        ExpectColor(gEffectColors[1], {0.4f, 0.7f, 1.0f, 0.5f});
        ExpectColor(gElectricColors[6], {1.1f, 0.8f, 0.55f, 1.0f});
        EXPECT_EQ(std::u16string(gElectricColorNames[5]), u"blue");
        EXPECT_EQ(std::u16string(gElectricColorNames[7]), u"purple");
        // InitMaterialTypes is not called in this process, so a total of 63 shows that
        // GlobalInitialize builds the palette itself.
        EXPECT_EQ(gMaterialCategoryEnds[4], 63);
    });
}

TEST_F(GlobalInitializeTest, LoadsTheStartUpCharactersOnly)
{
    RunInFreshProcess([] {
        TempFolder user;
        Initialize(user);
        for (int32_t type = 0; type < kCharacterTypeCount; ++type)
        {
            SCOPED_TRACE(type);
            const CharacterDef& def = gCharacterDefs[type];
            // Types 4, 5 and 13 are left out at start-up, and both flags must still be 0 for them.
            // A change to the start-up set has to be made here too.
            const bool startUp = type != 4 && type != 5 && type != 13;
            EXPECT_EQ(def.mDefinitionLoaded, startUp ? 1 : 0);
            EXPECT_EQ(def.mAllAnimationsLoaded, startUp ? 1 : 0);
            if (!startUp)
            {
                continue;
            }
            EXPECT_EQ(def.name, CharacterTypeName(type));
            EXPECT_GT(def.mWeight, 0.0f);
            EXPECT_GT(def.mMaxSpeed, 0.0f);
            EXPECT_GT(def.mJump, 0.0f);
            // Fatal, since the next check reads slot 0. The mesh check below is fatal for the same
            // reason, as the pointer is then followed.
            ASSERT_EQ(def.mAnimationSet.mClipSlots.size(), 100u);
            EXPECT_EQ(def.mAnimationSet.mClipSlots[0], 0);
            ASSERT_NE(def.mAnimationSet.mMesh, nullptr);
            EXPECT_GT(def.mAnimationSet.mMesh->mVertexCount, 0);
            EXPECT_GT(def.mAnimationSet.mClipDurations[0], 0.0f);
        }
    });
}

TEST_F(GlobalInitializeTest, LoadsTheSharedTexturesAndLeavesEmptyRopeCellsNull)
{
    RunInFreshProcess([] {
        TempFolder user;
        Initialize(user);
        // A file missing or in the wrong folder would give the default texture.
        Texture* fallback = gResourceManager->GetDefaultTexture();
        for (const SharedTextureFile& file : gSharedTextureFiles)
        {
            // target is the address of a global texture pointer, so *file.target reads what the
            // initialisation stored there. The null check is fatal because IsValid is called
            // through that pointer.
            ASSERT_NE(*file.target, nullptr) << file.name;
            EXPECT_NE(*file.target, fallback) << file.name;
            EXPECT_TRUE((*file.target)->IsValid()) << file.name;
        }
        // The particle sheets are lockable copies that replace the cache entry.
        EXPECT_EQ(gResourceManager->FindTexture("FX/particles.png", 0), gTexParticles);
        EXPECT_EQ(gTexParticles->mWidth, 1024);
        for (int32_t type = 0; type < kRopeTypeCount; ++type)
        {
            EXPECT_NE(gRopeTextures[type], nullptr);
            EXPECT_NE(gRopeTextures[type], fallback);
            EXPECT_NE(gRopeNormalTextures[type], nullptr);
            // Comparing two booleans demands null for type 4 and a texture for the other types, so
            // an unwanted texture fails as well as a lost one.
            EXPECT_EQ(gRopeStartTextures[type] == nullptr, type == 4);
            EXPECT_EQ(gRopeEndNormalTextures[type] == nullptr, type == 4);
        }
        // A file named in two tables shares one cache entry.
        EXPECT_EQ(gRopeNormalTextures[0], gRopeEndNormalTextures[0]);
        EXPECT_EQ(gRopeNormalTextures[1], gRopeStartNormalTextures[1]);
        // The arrays are longer than the number of rope types, and the cells past it must stay
        // null.
        for (int32_t i = kRopeTypeCount; i < kRopeTextureCount; ++i)
        {
            EXPECT_EQ(gRopeTextures[i], nullptr);
            EXPECT_EQ(gRopeEndNormalTextures[i], nullptr);
        }
    });
}

TEST_F(GlobalInitializeTest, LeavesEveryMeshBufferSetFree)
{
    RunInFreshProcess([] {
        TempFolder user;
        Initialize(user);
        // A free count equal to the capacity means that no set is still held after start-up.
        EXPECT_EQ(gSmallMeshBufferPool.FreeCount(), MAX_SMALLOBJECTBUFFERS);
        EXPECT_EQ(gMeshBufferPool.FreeCount(), MAX_OBJECTS);
        EXPECT_EQ(gSmallMeshBufferPool.mCursor, 0);
        // The small sets exist from start-up on, each with its CPU copies.
        EXPECT_NE(gSmallMeshBufferPool.mSets[0].mShadows[kMeshMainVertices], nullptr);
        EXPECT_NE(gSmallMeshBufferPool.mSets[MAX_SMALLOBJECTBUFFERS - 1].mShadows[kMeshMainVertices], nullptr);
    });
}

TEST_F(GlobalInitializeTest, RunsOncePerProcess)
{
    RunInFreshProcess([] {
        TempFolder user;
        Initialize(user);
        // Entering the game state again without a level calls it again; nothing
        // is reset or loaded a second time.
        gGravity = 40.0f;
        Texture* shadow = gTexShadowTop;
        Globals::GlobalInitialize();
        EXPECT_FLOAT_EQ(gGravity, 40.0f);
        EXPECT_EQ(gTexShadowTop, shadow);
        EXPECT_EQ(gCharacterDefs[0].mAnimationSet.mClipSlots.size(), 100u);
        gGravity = 53.0f;
    });
}

// Every file the initialisation reads is written by the asset generator.
TEST(GeneratedAssets, EverySharedFileExists)
{
    const std::string root = AssetsRoot();
    for (const SharedTextureFile& file : gSharedTextureFiles)
    {
        const std::string folder = file.kind == kSharedTextureUI ? "UI/" : "Textures/";
        EXPECT_TRUE(Exists(root + folder + file.name)) << file.name;
    }
    for (const auto& table : gRopeTextureNames)
    {
        for (const char* name : table)
        {
            // A null name marks a cell without a texture, so there is no file to look for.
            if (name != nullptr)
            {
                EXPECT_TRUE(Exists(root + "Textures/" + name)) << name;
            }
        }
    }
    // Runs over every character type, including 4, 5 and 13, which the start-up does not load.
    for (int32_t type = 0; type < kCharacterTypeCount; ++type)
    {
        const std::string name = CharacterTypeName(type);
        EXPECT_TRUE(Exists(root + "Characters/character_" + name + ".xml")) << name;
        EXPECT_TRUE(Exists(root + "Animations/" + name + "/" + name + "_mesh.bai")) << name;
    }
}

// A missing definition file stops the start-up with the loader's message.
TEST(GlobalInitializeFailure, AMissingDefinitionRaisesTheLoaderError)
{
    RunInFreshProcess([] {
        TempFolder assets;
        const std::string real = AssetsRoot();
        // Only the files directly in Characters are copied, since copy does not descend into
        // subfolders by default. Textures and animations are absent from this root too, so the
        // test relies on the carrot's definition being reached before them.
        std::filesystem::copy(real + "Characters", assets / "Characters");
        std::filesystem::remove(assets / "Characters/character_carrot.xml");
        FileSystem::Instance()->SetPaths(assets.Path() + "/", "");

        std::string message;
        try
        {
            // Called without Initialize, so there is no window and no gResourceManager; the
            // definition load must fail before they are needed.
            Globals::GlobalInitialize();
        }
        catch (const char* text)
        {
            // The loader throws a plain const char*, which a std::exception handler would not
            // catch. If nothing is thrown, message stays empty and the check below fails.
            message = text;
        }
        EXPECT_EQ(message, "Failed to load charecter");
        EXPECT_FALSE(Globals::IsGloballyInitialized());
        // The heroes before the carrot loaded; the carrot did not.
        EXPECT_EQ(gCharacterDefs[2].mDefinitionLoaded, 1);
        // Definitions load in ascending type order, so with the carrot as type 3 the types before
        // it keep their loaded flag even though the start-up as a whole failed.
        EXPECT_EQ(gCharacterDefs[3].mDefinitionLoaded, 0);
    });
}
