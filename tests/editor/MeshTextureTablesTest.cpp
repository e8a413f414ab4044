// The texture tables meshes draw with, as the drawing page fills them when
// the editor pages are registered, and the stand-in files they name.

#include "editor/Editor.h"
#include "editor/EditorPage_Static.h"
#include "meshes/GO_Mesh.h"
#include "meshes/MeshTextureTables.h"
#include "core/draw/PixelRows.h"
#include "core/tables/Globals.h"

#include "core/draw/PixelRows.h"
#include "render/GLTestEnv.h"
#include "support/AssetOverlay.h"
#include "support/ScopedFileRoots.h"
#include "support/TestEnv.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The game's generated assets behind a fresh resource cache, and an editor
// whose pages are registered as start-up registers them.
class MeshTextureTables : public GLTest
{
protected:
    // The order matters: the asset path and pixel rows must be ready before the new resource
    // cache, and the cache before the pages, because registering them loads the textures.
    void SetUp() override
    {
        GLTest::SetUp();
        DiscardResourceManager();
        FileSystem::Instance()->InitAssetsPath();
        // Start-up makes the pixel rows before the resource cache: strips
        // are flipped and measured through them.
        InitPixelRows();
        gResourceManager = new ResourceManager();
        // The tables are globals that outlive a single test. Emptying them first means an entry
        // found filled later was filled by the registration on the next line.
        ClearMeshTextureTables();
        mEditor.RegisterEditorPages();
    }
    // The editor deletes its pages, the drawing page among them.
    void TearDown() override
    {
        // The tables hold plain pointers to textures, so they are emptied here rather than left
        // for whatever runs next. mEditor is still alive at this point, since a fixture's members
        // are destroyed only after TearDown.
        ClearMeshTextureTables();
        GLTest::TearDown();
    }

    // Looks in whichever cache gResourceManager points to at the time of the call. Tests compare
    // the result with table entries by pointer, which proves that an entry is the cached texture
    // itself and not a second copy of the same picture.
    Texture* Cached(const char* name) const { return gResourceManager->FindTexture(name, 0); }

    ScopedFileRoots mRoots;
    // Declared after mRoots, so it is destroyed first and the editor's pages go while the file
    // roots are still in place.
    Editor mEditor;
};

// One expectation: entries[index] must be the cached texture of file.
struct TableEntry
{
    // Only a label for the failure trace; the lookup goes through entries.
    const char* table;
    // Points at the first slot of a one-dimensional table. For a table with more dimensions it is
    // one row, so gDevicePictures[6] with index 1 means device 6, part 1.
    Texture* const* entries;
    int index;
    const char* file; // null: the entry holds no texture
};

// The rows hold the addresses of the tables, not the textures in them, so this array can be built
// before any table is filled; the slots are read when the test runs. Indices are the raw table
// positions, starting from 0.
const TableEntry kEntries[] = {
    {"top edge", gTopEdgeTextures, 0, nullptr},
    {"top edge", gTopEdgeTextures, 1, "edge_grass.png"},
    {"top edge", gTopEdgeTextures, 4, "top_grassclumps.png"},
    {"top edge", gTopEdgeTextures, 9, "edge_spikes.png"},
    {"height kind", gHeightMapKinds, 0, "material_one_height.png"},
    {"height kind", gHeightMapKinds, 1, "material_height_soil.png"},
    {"height kind", gHeightMapKinds, 7, "material_height_toponly.png"},
    {"height kind", gHeightMapKinds, 8, "material_one_height.png"},
    {"height kind", gHeightMapKinds, 9, "material_one_height.png"},
    {"material", gMaterialTextures, 0, "material_earth.png"},
    {"material", gMaterialTextures, 2, "material_molten_base.png"},
    {"material", gMaterialTextures, 5, "MATERIAL_crackedEARTH.png"},
    {"material", gMaterialTextures, 29, "joint_engine.png"},
    {"material", gMaterialTextures, 72, "material_planks.png"},
    {"normal map", gMaterialNormalMaps, 2, "material_molten_top_nm.png"},
    {"normal map", gMaterialNormalMaps, 21, "material_glass_nm.png"},
    {"normal map", gMaterialNormalMaps, 22, "MATERIAL_LAVAROCK_nm.png"},
    {"normal map", gMaterialNormalMaps, 23, "material_default_nm.png"},
    {"normal map", gMaterialNormalMaps, 29, "material_joint_nm.jpg"},
    {"normal map", gMaterialNormalMaps, 33, "joint_rod_main_nm.png"},
    {"normal map", gMaterialNormalMaps, 57, "material_rust_nm.png"},
    {"height map", gMaterialHeightMaps, 0, "material_height_soil.png"},
    {"height map", gMaterialHeightMaps, 1, "material_height_soil2.png"},
    {"height map", gMaterialHeightMaps, 2, "material_molten_height.png"},
    {"height map", gMaterialHeightMaps, 3, "material_one_height.png"},
    {"height map", gMaterialHeightMaps, 30, "joint_one_height.png"},
    {"height map", gMaterialHeightMaps, 72, "material_one_height.png"},
    {"edge", gMaterialEdgeTextures, 0, "edge_drawing_rough.png"},
    {"edge", gMaterialEdgeTextures, 7, "edge_drawing_smooth.png"},
    {"edge", gMaterialEdgeTextures, 59, "edge_drawing_smooth.png"},
    {"edge", gMaterialEdgeTextures, 17, "edge_drawing_rubber.png"},
    {"edge", gMaterialEdgeTextures, 25, "edge_drawing_sharp.png"},
    {"dark edge", gMaterialDarkEdgeTextures, 3, "edge_drawing_dark.png"},
    {"dark edge", gMaterialDarkEdgeTextures, 17, "edge_drawing_darkrubber.png"},
    {"weld", gMaterialWeldTextures, 0, "edge_weld_moss.png"},
    {"weld", gMaterialWeldTextures, 2, "edge_weld_cracked.png"},
    {"weld", gMaterialWeldTextures, 3, "edge_weld_metal.png"},
    {"weld", gMaterialWeldTextures, 58, "edge_weld_metal2.png"},
    {"stud", gMaterialStudTextures, 0, "edge_weld_nothing.png"},
    {"stud", gMaterialStudTextures, 8, "edge_weld_stud_round.png"},
    {"stud", gMaterialStudTextures, 59, "edge_weld_stud_rim.png"},
    {"stud", gMaterialStudTextures, 43, "edge_weld_stud_diamond.png"},
    {"rod 0", gRodTextures[0], 0, "joint_rod_main.png"},
    {"rod 0", gRodTextures[0], 5, "joint_rod_base_nm2.png"},
    {"rod 1", gRodTextures[1], 2, "joint_bamboo_base.png"},
    {"rod 1", gRodTextures[1], 3, "joint_rod_base_nm.png"},
    {"rod 2", gRodTextures[2], 1, "joint_roundhole_rod_nm.png"},
    {"rod 2", gRodTextures[2], 4, "joint_rod_base.png"},
    {"rod 3", gRodTextures[3], 0, "joint_squarehole_rod.png"},
    {"joint part", gJointPartTextures, kJointPivotGlow, "joint_pivot_glow.png"},
    {"joint part", gJointPartTextures, kJointPistonEndNormal, "joint_end_nm.png"},
    {"joint part", gJointPartTextures, kJointHingeNormal, "joint_hinge_nm2.png"},
    {"joint part", gJointPartTextures, kJointLightBaseNormal, "joint_rod_base_nm.png"},
    {"joint part", gJointPartTextures, kJointLightTopNormal, "joint_torch_top_nm.png"},
    {"device picture 6", gDevicePictures[6], 1, "object_lever_shiny.png"},
    {"device picture 16", gDevicePictures[16], 0, "object_toxicbarrel.png"},
    {"device picture 10", gDevicePictures[10], 0, nullptr},
    {"device picture 13", gDevicePictures[13], 0, nullptr},
    {"device picture 39", gDevicePictures[39], 1, nullptr},
    {"device shape 2", gDeviceShapes[2], 0, "object_nuclearbarrel_shape.png"},
    {"device shape 6", gDeviceShapes[6], 0, nullptr},
    {"device diffuse 7", gDeviceDiffuse[7], 1, "object_disruptor_top_diffuse.png"},
    {"device normal 5", gDeviceNormalMaps[5], 0, "object_clusterbomb_normal.png"},
    {"device outline 11", gDeviceOutlines[11], 0, "object_watergenerator_outline.png"},
    {"device outline 3", gDeviceOutlines[3], 0, nullptr},
};

bool IsJpg(const std::string& name)
{
    // The length check comes first because size() - 4 would wrap around for a shorter name. It
    // also rejects a bare ".jpg". The match is case-sensitive: "material_joint_nm.jpg" has 21
    // characters, so the four from position 17 are compared.
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
}

// Mean brightness of a row of a 32-bit picture.
float RowBrightness(SDL_Surface* picture, int y)
{
    float sum = 0.0f;
    // Rows are pitch bytes apart, which may be more than four times the width, so the row start
    // must not be computed from w.
    const auto* row = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch;
    for (int x = 0; x < picture->w; ++x)
    {
        // Reads only the first byte of each four-byte texel, which is red in RGBA32. The mean,
        // from 0 to 255, therefore stands for brightness only in grey pictures, and the caller
        // must convert the surface to that format first.
        sum += row[x * 4];
    }
    return sum / static_cast<float>(picture->w);
}
} // namespace

TEST_F(MeshTextureTables, RegisteringThePagesFillsTheEntriesWithTheirFiles)
{
    // The entries expected to be null would pass even if no drawing page had been made, so its
    // existence is settled first.
    ASSERT_NE(mEditor.mStaticPage, nullptr);
    for (const TableEntry& entry : kEntries)
    {
        SCOPED_TRACE(std::string(entry.table) + " " + std::to_string(entry.index));
        if (entry.file == nullptr)
        {
            EXPECT_EQ(entry.entries[entry.index], nullptr);
            continue;
        }
        Texture* expected = Cached(entry.file);
        // Without this check a file missing from the cache and an unfilled entry would both be
        // null and compare equal.
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(entry.entries[entry.index], expected);
    }
    EXPECT_EQ(gZeroHeightTexture, Cached("material_zero.png"));
    EXPECT_EQ(gWeldNothingTexture, Cached("edge_weld_nothing.png"));
}

// A shape's top index counts materials from 1, its mix and edge indices read
// their tables directly.
TEST_F(MeshTextureTables, AShapesTopTexturesComeFromTheFilledTables)
{
    GO_Mesh mesh;
    // Top index 1 selects entry 0 of the material and normal map tables, while edge index 9
    // selects entry 9 of the top edge table, the spikes.
    mesh.mTopTexIndex = 1;
    mesh.mTopTexMixIndex = 3;
    mesh.mTopTexEdgeIndex = 9;
    mesh.SelectTopTextures();
    EXPECT_EQ(mesh.mTopTexture, gMaterialTextures[0]);
    EXPECT_EQ(mesh.mTopNormalTexture, gMaterialNormalMaps[0]);
    EXPECT_EQ(mesh.mMixTexture, Cached("material_height_ice.png"));
    EXPECT_EQ(mesh.mEdgeTexture, Cached("edge_spikes.png"));
    // The comparison with gMaterialTextures[0] above would also hold if both sides were null; this
    // rules that out.
    ASSERT_NE(mesh.mTopTexture, nullptr);

    // The same mesh is used again, so the second selection has to overwrite the first picks. Top
    // index 0 means no material and gives a null texture. The test leaves the mix index at 3, yet
    // the mix texture is expected to fall back to height kind 0.
    mesh.mTopTexIndex = 0;
    mesh.mTopTexEdgeIndex = 0;
    mesh.SelectTopTextures();
    EXPECT_EQ(mesh.mTopTexture, nullptr);
    EXPECT_EQ(mesh.mMixTexture, gHeightMapKinds[0]);
    EXPECT_EQ(mesh.mEdgeTexture, nullptr);
}

TEST_F(MeshTextureTables, EveryMaterialEntryHoldsAGeneratedPicture)
{
    Texture* const* tables[] = {gMaterialTextures,     gMaterialNormalMaps,       gMaterialHeightMaps,
                                gMaterialEdgeTextures, gMaterialDarkEdgeTextures, gMaterialWeldTextures,
                                gMaterialStudTextures};
    // A file that is missing loads the stand-in picture instead; no
    // generated texture has its size.
    const Texture* standIn = gResourceManager->GetDefaultTexture();
    ASSERT_NE(standIn, nullptr);
    const auto isStandIn = [standIn](const Texture* texture) {
        return texture->mWidth == standIn->mWidth && texture->mHeight == standIn->mHeight;
    };
    for (Texture* const* table : tables)
    {
        for (int32_t material = 0; material < kMaterialTypeCount; ++material)
        {
            SCOPED_TRACE(material);
            // Has to be an ASSERT, because isStandIn on the next line dereferences the entry.
            ASSERT_NE(table[material], nullptr);
            EXPECT_FALSE(isStandIn(table[material]));
        }
    }
    // Starts at 1 because top edge entry 0 holds no texture. The same count indexes
    // gHeightMapKinds, so that table must have at least as many entries.
    for (int32_t i = 1; i < kTopEdgeTextureCount; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FALSE(isStandIn(gTopEdgeTextures[i]));
        EXPECT_FALSE(isStandIn(gHeightMapKinds[i]));
    }
    EXPECT_FALSE(isStandIn(gZeroHeightTexture));
}

TEST_F(MeshTextureTables, SharedProfilesAreOneTextureAndMoltenStaysLoaded)
{
    // A material without a height map of its own shares the plain profile.
    EXPECT_EQ(gMaterialHeightMaps[kMaterialMetal], gHeightMapKinds[0]);
    // Two positions of the kind table name the same file. Pointer equality shows that the cache
    // hands out one texture for it instead of loading it twice.
    EXPECT_EQ(gHeightMapKinds[8], gHeightMapKinds[0]);
    EXPECT_EQ(gMaterialHeightMaps[kMaterialEarth], gHeightMapKinds[1]);
    EXPECT_EQ(gMaterialHeightMaps[kMaterialIce], gHeightMapKinds[2]);
    // One file loaded by many entries is one texture.
    EXPECT_EQ(gMaterialNormalMaps[35], gMaterialNormalMaps[23]);
    // Materials 28 and 29 are the two engine joints, which share one picture; MaterialsLookApart
    // skips 29 for the same reason.
    EXPECT_EQ(gMaterialTextures[28], gMaterialTextures[29]);
    EXPECT_EQ(gMaterialTextures[kMaterialMolten]->mPersistent, 1);
    EXPECT_EQ(gMaterialNormalMaps[kMaterialMolten]->mPersistent, 1);
    // Earth is the counterexample: it shows that the persistent flag is set for the molten
    // textures and not simply for every material.
    EXPECT_EQ(gMaterialTextures[kMaterialEarth]->mPersistent, 0);
    EXPECT_EQ(gMaterialTextures[kMaterialEarth]->mWidth, 512);
}

// Each material's edge mask is the mask channel of its picture, row for row,
// and the generated pictures hold both protected and unprotected areas.
TEST_F(MeshTextureTables, EveryMaterialPictureGivesItsEdgeMask)
{
    ScopedFileRoots roots;
    FileSystem::Instance()->InitAssetsPath();
    const std::string folder = FileSystem::Instance()->GetAssetsPath() + "Textures/";
    for (int32_t material = 0; material < kMaterialTypeCount; ++material)
    {
        SCOPED_TRACE(material);
        // A mask is an array of row pointers, so mask[row][column] is one byte. The masks are
        // square: kMaterialMaskRows bounds the columns as well.
        uint8_t* const* mask = gMaterialEdgeMasks[material];
        ASSERT_NE(mask[0], nullptr);
        int32_t protectedBytes = 0;
        for (int32_t row = 0; row < kMaterialMaskRows; ++row)
        {
            ASSERT_NE(mask[row], nullptr);
            for (int32_t column = 0; column < kMaterialMaskRows; ++column)
            {
                // A mask byte counts as protected from 0x80 upwards, the upper half of its range.
                protectedBytes += mask[row][column] >= 0x80 ? 1 : 0;
            }
        }
        // Between 5% and 95% of the mask must be protected, so a blank or completely filled
        // channel fails. With 512 rows there are 262144 bytes, and the count must lie above 13107
        // and below 249036. Multiplying by 19 before dividing keeps the precision and still fits
        // in 32 bits.
        EXPECT_GT(protectedBytes, kMaterialMaskRows * kMaterialMaskRows / 20);
        EXPECT_LT(protectedBytes, kMaterialMaskRows * kMaterialMaskRows * 19 / 20);

        SDL_Surface* loaded = IMG_Load((folder + kMaterialTextureFiles[material]).c_str());
        ASSERT_NE(loaded, nullptr);
        // The file may decode to another pixel layout. Converting to RGBA32 fixes four bytes per
        // texel in a known order, which the channel offset used below depends on.
        SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(picture, nullptr);
        // Samples every seventh row and fifth column to keep the comparison short. With 512 rows
        // the last sampled row is 511, the bottom one, so a mask that is flipped or shifted by a
        // row shows up.
        for (int32_t row = 0; row < kMaterialMaskRows; row += 7)
        {
            const auto* texels = static_cast<const uint8_t*>(picture->pixels) + row * picture->pitch;
            for (int32_t column = 0; column < kMaterialMaskRows; column += 5)
            {
                ASSERT_EQ(mask[row][column], texels[column * 4 + kMaterialEdgeMaskChannel]) << row << ", " << column;
            }
        }
        SDL_FreeSurface(picture);
    }
}

// A material left without a picture (its file and the stand-in for missing
// files both gone from the install) has no edge mask; the others keep theirs.
TEST_F(MeshTextureTables, AMaterialWithoutItsPictureHasNoEdgeMask)
{
    // The tables are emptied before the cache that owns their textures is discarded, so they do
    // not keep pointers into it.
    ClearMeshTextureTables();
    DiscardResourceManager();
    AssetOverlay assets;
    assets.Remove(std::string("Textures/") + kMaterialTextureFiles[13]);
    assets.Remove("Textures/default.png");
    // A new cache is needed because the previous one had already loaded the picture during SetUp.
    // It is made after the removals so that its loads see the reduced set of files.
    gResourceManager = new ResourceManager();
    // Registering again replaces the pages; the new drawing page fills the tables.
    mEditor.RegisterEditorPages();
    // Settles the premise first: a null mask means something here only if the picture really is
    // absent.
    ASSERT_EQ(gMaterialTextures[13], nullptr);
    EXPECT_EQ(gMaterialEdgeMasks[13][0], nullptr);
    // The neighbours on both sides are checked, one by its first row and the other by row 511, to
    // show that the gap does not shift or cut short the other masks.
    EXPECT_NE(gMaterialEdgeMasks[12][0], nullptr);
    EXPECT_NE(gMaterialEdgeMasks[14][511], nullptr);
}

TEST(MeshTextureFiles, EveryNamedFileIsAGeneratedPictureOfItsKind)
{
    ScopedFileRoots roots;
    FileSystem::Instance()->InitAssetsPath();
    const std::string folder = FileSystem::Instance()->GetAssetsPath() + "Textures/";
    const std::vector<std::string> files = MeshTextureFiles();
    // An empty or shortened list would let the loop below pass without checking much.
    ASSERT_GT(files.size(), 150u);
    for (const std::string& name : files)
    {
        SCOPED_TRACE(name);
        SDL_Surface* loaded = IMG_Load((folder + name).c_str());
        ASSERT_NE(loaded, nullptr) << "missing stand-in";
        if (!IsJpg(name))
        {
            // Has to look at the surface as loaded, since the conversion to RGBA32 below gives
            // every picture an alpha channel. JPEG files are excused because the format stores no
            // alpha.
            EXPECT_NE(loaded->format->Amask, 0u) << "no alpha";
        }
        SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(picture, nullptr);
        // rfind with position 0 tests for a prefix. Both spellings occur among the file names, as
        // in MATERIAL_crackedEARTH.png, and joint pictures follow the same 512 x 512 rule.
        const bool material = name.rfind("material_", 0) == 0 || name.rfind("MATERIAL_", 0) == 0 ||
                              name.rfind("joint_", 0) == 0;
        if (material)
        {
            EXPECT_EQ(picture->w, 512);
            EXPECT_EQ(picture->h, 512);
        }
        if (name.find("height") != std::string::npos)
        {
            // A height profile has to be bright in its top row and dark in row 511. Means of 230
            // and 20 pass, while 120 and 30 differ by only 90 and fail. The name decides who is
            // tested, so material_zero.png is not held to this.
            EXPECT_GT(RowBrightness(picture, 0), RowBrightness(picture, 511) + 100.0f) << "no profile";
        }
        SDL_FreeSurface(picture);
    }
}

TEST(MeshTextureFiles, MaterialsLookApart)
{
    ScopedFileRoots roots;
    FileSystem::Instance()->InitAssetsPath();
    const std::string folder = FileSystem::Instance()->GetAssetsPath() + "Textures/";
    std::vector<std::pair<std::string, std::string>> seen; // name, bytes
    for (int32_t material = 0; material < kMaterialTypeCount; ++material)
    {
        if (material == 29)
        {
            continue; // the second engine joint shares the first one's picture
        }
        const std::string name = kMaterialTextureFiles[material];
        const std::string bytes = ReadText(folder + name);
        ASSERT_FALSE(bytes.empty()) << name;
        // Each picture is compared with those before it, so every pair is checked once. The
        // comparison is of raw file bytes, not of decoded pixels.
        for (const auto& [otherName, otherBytes] : seen)
        {
            // Written as a boolean test so that a failure prints the two names instead of the
            // contents of both files.
            EXPECT_FALSE(bytes == otherBytes) << name << " looks like " << otherName;
        }
        seen.emplace_back(name, bytes);
    }
}

// A shape made to look like another takes its settings and chooses its
// decoration textures again from them, not keeping the other's stale picks.
TEST_F(MeshTextureTables, CopyingAppearanceTakesTheSettingsAndChoosesTheTexturesAgain)
{
    GO_Mesh source;
    source.mMaterialType = 7;
    source.mDeviceType = 3;
    source.mWelded = 2;
    source.mDepth = 0.5f;
    source.mTexColorOffset = VectorSet(0.1f, 0.2f, 0.3f, 0.4f);
    source.mTopTexIndex = 1;
    source.mTopTexMixIndex = 3;
    source.mTopTexEdgeIndex = 0;
    // Chooses the source's textures for top index 1 and no edge. The indices are then changed
    // without choosing again, which leaves the source with textures that no longer match its
    // settings.
    source.SelectTopTextures();
    // Indices changed since the textures were chosen.
    source.mTopTexIndex = 2;
    source.mTopTexEdgeIndex = 9;
    // Confirms that the source really is stale; otherwise copying its pointers and choosing afresh
    // could not be told apart.
    ASSERT_EQ(source.mTopTexture, gMaterialTextures[0]);
    ASSERT_EQ(source.mEdgeTexture, nullptr);

    GO_Mesh copy;
    // Differs from both the source's 0.5 and the expected 4.0, so a depth left untouched and a
    // depth copied over would each be noticed.
    copy.mDepth = 1.2f;
    copy.CopyAppearance(&source);

    EXPECT_EQ(copy.mMaterialType, 7);
    EXPECT_EQ(copy.mDeviceType, 3);
    EXPECT_EQ(copy.mWelded, 2);
    EXPECT_FLOAT_EQ(copy.mDepth, 4.0f) << "the default depth, not the source's";
    EXPECT_EQ(copy.mTopTexIndex, 2);
    EXPECT_EQ(copy.mTopTexMixIndex, 3);
    EXPECT_EQ(copy.mTopTexEdgeIndex, 9);
    EXPECT_FLOAT_EQ(copy.mTexColorOffset.x, 0.1f);
    EXPECT_FLOAT_EQ(copy.mTexColorOffset.y, 0.2f);
    EXPECT_FLOAT_EQ(copy.mTexColorOffset.z, 0.3f);
    EXPECT_FLOAT_EQ(copy.mTexColorOffset.w, 0.4f);
    // The copied top index 2 selects entry 1, whereas the source still holds entry 0. Copying the
    // pointer would fail here.
    EXPECT_EQ(copy.mTopTexture, gMaterialTextures[1]);
    EXPECT_EQ(copy.mTopNormalTexture, gMaterialNormalMaps[1]);
    EXPECT_EQ(copy.mMixTexture, Cached("material_height_ice.png"));
    EXPECT_EQ(copy.mEdgeTexture, Cached("edge_spikes.png"));
    ASSERT_NE(copy.mTopTexture, nullptr);
    EXPECT_NE(copy.mTopTexture, source.mTopTexture);
}

// Frames of a strip are cut in loading order into the table their suffix
// names; the picture strips record each frame's opaque bounds and full size.
TEST_F(MeshTextureTables, DeviceStripsAreCutIntoTheirFrameTables)
{
    struct StripCase
    {
        int device;
        int part;
        // Points to a whole table indexed by device, part and frame, which lets one loop check the
        // picture, diffuse, normal and outline tables.
        Texture* (*frames)[kDeviceParts][kDeviceFrames];
        // How many leading frames are filled; 0 means that the part has no strip in that table.
        int count;
    };
    const StripCase cases[] = {
        {3, 0, gDeviceFramePictures, 8},   {3, 0, gDeviceFrameDiffuse, 8}, {3, 0, gDeviceFrameNormalMaps, 8},
        {3, 0, gDeviceFrameOutlines, 8},   {9, 1, gDeviceFramePictures, 8}, {7, 0, gDeviceFrameNormalMaps, 8},
        {0, 0, gDeviceFramePictures, 16},  {6, 0, gDeviceFramePictures, 0}, {9, 0, gDeviceFramePictures, 8},
        {16, 0, gDeviceFramePictures, 0},
    };
    for (const StripCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.device) + "/" + std::to_string(c.part));
        for (int frame = 0; frame < kDeviceFrames; ++frame)
        {
            Texture* texture = c.frames[c.device][c.part][frame];
            // The loop runs over the full frame range, so the slots after the strip's last frame
            // are also checked to be null. For device 3 that is every slot from 8 on.
            if (frame >= c.count)
            {
                EXPECT_EQ(texture, nullptr) << frame;
                continue;
            }
            ASSERT_NE(texture, nullptr) << frame;
            EXPECT_EQ(texture->mWidth, 64);
            EXPECT_EQ(texture->mHeight, 64);
        }
    }
    // The land mine's frames differ: each has its own opaque rectangle,
    // inside a clear border, and the full 64 x 64 frame size.
    for (int frame = 0; frame < 8; ++frame)
    {
        SCOPED_TRACE(frame);
        // The bounds and sizes lie in flat arrays ordered by device, then part, then frame. With
        // two parts of 64 frames, device 3 part 0 starts at (3 * 2 + 0) * 64 = 384.
        const int slot = (3 * kDeviceParts + 0) * kDeviceFrames + frame;
        const Vector4& bounds = gPictureFrameBounds[slot];
        EXPECT_EQ(bounds.x, 3.0f + frame % 8);
        EXPECT_EQ(bounds.z, 40.0f + frame % 20);
        EXPECT_GT(bounds.y, 0.0f);
        EXPECT_LT(bounds.w, 63.0f);
        // Checks only the vertical span, because flipping a picture moves both y and w but keeps
        // their difference. Frame 6 gives 44 + 6 - (4 + 1) = 45, with x at 9 and z at 46.
        EXPECT_EQ(bounds.w - bounds.y, 44.0f + frame % 16 - (4 + frame % 5));
        EXPECT_EQ(gPictureFrameFullSizes[slot][0], 64.0f);
        EXPECT_EQ(gPictureFrameFullSizes[slot][1], 64.0f);
    }
    EXPECT_NE(gDeviceFramePictures[3][0][0], gDeviceFramePictures[3][0][1]);
}

TEST_F(MeshTextureTables, TheRockDrawsWithItsNormalFrames)
{
    for (int frame = 0; frame < kDeviceFrames; ++frame)
    {
        SCOPED_TRACE(frame);
        // The two tables must agree over the whole range, including slots where both are null.
        EXPECT_EQ(gDeviceFrameDiffuse[0][0][frame], gDeviceFrameNormalMaps[0][0][frame]);
    }
    // Unused frame slots are null, so a null picture could otherwise match one of them in the
    // search below.
    ASSERT_NE(gDevicePictures[0][0], nullptr);
    bool found = false;
    for (int frame = 0; frame < kRockPictureFrames; ++frame)
    {
        // Any one of the leading frames is accepted; the test does not depend on which was picked.
        found = found || gDevicePictures[0][0] == gDeviceFrameNormalMaps[0][0][frame];
    }
    EXPECT_TRUE(found) << "the rock's picture is one of its first 16 normal frames";
}

TEST_F(MeshTextureTables, DeviceTintsAreSetForTheirTypes)
{
    struct TintCase
    {
        int device;
        Vector4 tint;
    };
    const TintCase cases[] = {
        {0, VectorSet(0.4f, 0.3f, 0.3f, 1.0f)},  {2, VectorSet(0.1f, 0.2f, 0.1f, 1.0f)},
        {5, VectorSet(0.3f, 0.2f, 0.1f, 1.0f)},  {7, VectorSet(0.3f, 0.1f, 0.4f, 1.0f)},
        {11, VectorSet(0.1f, 0.2f, 0.5f, 1.0f)}, {13, VectorSet(0.2f, 0.2f, 0.2f, 1.0f)},
        {16, VectorSet(0.2f, 0.2f, 0.4f, 1.0f)}, {10, VectorSet(0.0f, 0.0f, 0.0f, 0.0f)},
        {12, VectorSet(0.0f, 0.0f, 0.0f, 0.0f)},
    };
    for (const TintCase& c : cases)
    {
        SCOPED_TRACE(c.device);
        EXPECT_FLOAT_EQ(gDeviceTints[c.device].x, c.tint.x);
        EXPECT_FLOAT_EQ(gDeviceTints[c.device].y, c.tint.y);
        EXPECT_FLOAT_EQ(gDeviceTints[c.device].z, c.tint.z);
        EXPECT_FLOAT_EQ(gDeviceTints[c.device].w, c.tint.w);
    }
}

// Every device part of the table holds the copy the cache keeps of its
// file, 16 to 256 pixels wide.
TEST_F(MeshTextureTables, DevicePicturesAreTheCachedCopiesOfTheirFiles)
{
    for (const DevicePictureFiles& part : kDevicePictureFiles)
    {
        SCOPED_TRACE(part.mPicture);
        Texture* picture = gDevicePictures[part.mDevice][part.mPart];
        // Needed before the width checks, and it keeps a null entry from matching a failed cache
        // lookup.
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture, Cached(part.mPicture));
        EXPECT_GE(picture->mWidth, 16);
        EXPECT_LE(picture->mWidth, 256);
    }
}

TEST(MeshTextureFiles, DeviceFilesAreStripsOfFramesOrPicturesOfEveryWidth)
{
    ScopedFileRoots roots;
    FileSystem::Instance()->InitAssetsPath();
    const std::string folder = FileSystem::Instance()->GetAssetsPath() + "Textures/";
    const std::vector<std::string> files = DeviceTextureFiles();
    ASSERT_GT(files.size(), 60u);
    std::vector<int> widths;
    for (const std::string& name : files)
    {
        SCOPED_TRACE(name);
        SDL_Surface* loaded = IMG_Load((folder + name).c_str());
        ASSERT_NE(loaded, nullptr) << "missing stand-in";
        SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(picture, nullptr);
        const auto alpha = [picture](int x, int y) {
            // Byte 3 of an RGBA32 texel is alpha. The lambda reads the surface directly, so it may
            // be used only until the surface is freed at the end of the loop body.
            return static_cast<const uint8_t*>(picture->pixels)[y * picture->pitch + x * 4 + 3];
        };
        const int size = picture->h;
        if (IsDeviceStripFile(name))
        {
            // Frames are squares as high as the strip, so the width must be a multiple of the
            // height: 512 x 64 holds 8 frames. The frame count below relies on this division being
            // exact.
            ASSERT_EQ(picture->w % size, 0) << "square frames";
            const int frames = picture->w / size;
            EXPECT_GE(frames, 2);
            EXPECT_LE(frames, kDeviceFrames);
            for (int f = 0; f < frames; ++f)
            {
                // Probes two opposite corners and the middle of each frame. For 64-pixel frames,
                // frame 1 is read at x = 64, 127 and 96.
                EXPECT_EQ(alpha(f * size, 0), 0) << "clear border, frame " << f;
                EXPECT_EQ(alpha(f * size + size - 1, size - 1), 0) << "clear border, frame " << f;
                EXPECT_EQ(alpha(f * size + size / 2, size / 2), 255) << "opaque middle, frame " << f;
            }
        }
        else
        {
            EXPECT_EQ(picture->w, size);
            EXPECT_EQ(alpha(0, 0), 0);
            EXPECT_EQ(alpha(size / 2, size / 2), 255);
            widths.push_back(picture->w);
        }
        SDL_FreeSurface(picture);
    }
    for (const int width : {16, 32, 64, 128, 256})
    {
        // Each of these widths has to occur at least once among the single pictures, so that every
        // size is represented; other widths are not ruled out here.
        EXPECT_NE(std::find(widths.begin(), widths.end(), width), widths.end()) << width;
    }
}

// Device indices come from level files: only those naming table entries
// count, a negative type (a shape that is no device) among the rest.
TEST(MeshTextureFiles, OnlyIndicesInsideTheDeviceTablesCount)
{
    struct Case
    {
        int device;
        int part;
        int frame;
        // The two results are separate because a valid device and part can come with a frame out
        // of range: {3, 0, 64} is inside the device tables but outside the frame tables.
        bool inTables;
        bool inFrames;
    };
    const Case cases[] = {
        {0, 0, 0, true, true},     {39, 1, 63, true, true},    {-1, 0, 0, false, false},
        {40, 0, 0, false, false},  {3, 2, 0, false, false},    {3, -1, 0, false, false},
        {3, 0, 64, true, false},   {3, 1, -1, true, false},    {1000000, 0, 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.device << " " << c.part << " " << c.frame);
        EXPECT_EQ(InDeviceTables(c.device, c.part), c.inTables);
        EXPECT_EQ(InDeviceFrameTables(c.device, c.part, c.frame), c.inFrames);
    }
}
