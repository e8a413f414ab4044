// The texture tables meshes draw with, as the drawing page fills them when
// the editor pages are registered, and the stand-in files they name.

#include "editor/Editor.h"
#include "editor/EditorPage_Static.h"
#include "meshes/GO_Mesh.h"
#include "editor/MeshTextureTables.h"

#include "core/draw/PixelRows.h"
#include "render/GLTestEnv.h"
#include "support/AssetOverlay.h"
#include "support/MeshTextureTablesReset.h"
#include "support/ScopedFileRoots.h"
#include "support/TestEnv.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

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
    void SetUp() override
    {
        GLTest::SetUp();
        DiscardResourceManager();
        FileSystem::Instance()->InitAssetsPath();
        gResourceManager = new ResourceManager();
        ClearMeshTextureTables();
        mEditor.RegisterEditorPages();
    }
    void TearDown() override
    {
        delete mEditor.mStaticPage;
        ClearMeshTextureTables();
        GLTest::TearDown();
    }

    Texture* Cached(const char* name) const { return gResourceManager->FindTexture(name, 0); }

    ScopedFileRoots mRoots;
    Editor mEditor;
};

struct TableEntry
{
    const char* table;
    Texture* const* entries;
    int index;
    const char* file; // null: the entry holds no texture
};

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
};

bool IsJpg(const std::string& name)
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
}

// Mean brightness of a row of a 32-bit picture.
float RowBrightness(SDL_Surface* picture, int y)
{
    float sum = 0.0f;
    const auto* row = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch;
    for (int x = 0; x < picture->w; ++x)
    {
        sum += row[x * 4];
    }
    return sum / static_cast<float>(picture->w);
}
} // namespace

TEST_F(MeshTextureTables, RegisteringThePagesFillsTheEntriesWithTheirFiles)
{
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
    mesh.mTopTexIndex = 1;
    mesh.mTopTexMixIndex = 3;
    mesh.mTopTexEdgeIndex = 9;
    mesh.SelectTopTextures();
    EXPECT_EQ(mesh.mTopTexture, gMaterialTextures[0]);
    EXPECT_EQ(mesh.mTopNormalTexture, gMaterialNormalMaps[0]);
    EXPECT_EQ(mesh.mMixTexture, Cached("material_height_ice.png"));
    EXPECT_EQ(mesh.mEdgeTexture, Cached("edge_spikes.png"));
    ASSERT_NE(mesh.mTopTexture, nullptr);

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
            ASSERT_NE(table[material], nullptr);
            EXPECT_FALSE(isStandIn(table[material]));
        }
    }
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
    EXPECT_EQ(gHeightMapKinds[8], gHeightMapKinds[0]);
    EXPECT_EQ(gMaterialHeightMaps[kMaterialEarth], gHeightMapKinds[1]);
    EXPECT_EQ(gMaterialHeightMaps[kMaterialIce], gHeightMapKinds[2]);
    // One file loaded by many entries is one texture.
    EXPECT_EQ(gMaterialNormalMaps[35], gMaterialNormalMaps[23]);
    EXPECT_EQ(gMaterialTextures[28], gMaterialTextures[29]);
    EXPECT_EQ(gMaterialTextures[kMaterialMolten]->mPersistent, 1);
    EXPECT_EQ(gMaterialNormalMaps[kMaterialMolten]->mPersistent, 1);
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
        uint8_t* const* mask = gMaterialEdgeMasks[material];
        ASSERT_NE(mask[0], nullptr);
        int32_t protectedBytes = 0;
        for (int32_t row = 0; row < kMaterialMaskRows; ++row)
        {
            ASSERT_NE(mask[row], nullptr);
            for (int32_t column = 0; column < kMaterialMaskRows; ++column)
            {
                protectedBytes += mask[row][column] >= 0x80 ? 1 : 0;
            }
        }
        EXPECT_GT(protectedBytes, kMaterialMaskRows * kMaterialMaskRows / 20);
        EXPECT_LT(protectedBytes, kMaterialMaskRows * kMaterialMaskRows * 19 / 20);

        SDL_Surface* loaded = IMG_Load((folder + kMaterialTextureFiles[material]).c_str());
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(picture, nullptr);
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
    delete mEditor.mStaticPage;
    mEditor.mStaticPage = nullptr;
    ClearMeshTextureTables();
    DiscardResourceManager();
    AssetOverlay assets;
    assets.Remove(std::string("Textures/") + kMaterialTextureFiles[13]);
    assets.Remove("Textures/default.png");
    gResourceManager = new ResourceManager();
    mEditor.RegisterEditorPages();
    ASSERT_EQ(gMaterialTextures[13], nullptr);
    EXPECT_EQ(gMaterialEdgeMasks[13][0], nullptr);
    EXPECT_NE(gMaterialEdgeMasks[12][0], nullptr);
    EXPECT_NE(gMaterialEdgeMasks[14][511], nullptr);
}

TEST(MeshTextureFiles, EveryNamedFileIsAGeneratedPictureOfItsKind)
{
    ScopedFileRoots roots;
    FileSystem::Instance()->InitAssetsPath();
    const std::string folder = FileSystem::Instance()->GetAssetsPath() + "Textures/";
    const std::vector<std::string> files = MeshTextureFiles();
    ASSERT_GT(files.size(), 150u);
    for (const std::string& name : files)
    {
        SCOPED_TRACE(name);
        SDL_Surface* loaded = IMG_Load((folder + name).c_str());
        ASSERT_NE(loaded, nullptr) << "missing stand-in";
        if (!IsJpg(name))
        {
            EXPECT_NE(loaded->format->Amask, 0u) << "no alpha";
        }
        SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(picture, nullptr);
        const bool material = name.rfind("material_", 0) == 0 || name.rfind("MATERIAL_", 0) == 0 ||
                              name.rfind("joint_", 0) == 0;
        if (material)
        {
            EXPECT_EQ(picture->w, 512);
            EXPECT_EQ(picture->h, 512);
        }
        if (name.find("height") != std::string::npos)
        {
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
        for (const auto& [otherName, otherBytes] : seen)
        {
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
    source.SelectTopTextures();
    // Indices changed since the textures were chosen.
    source.mTopTexIndex = 2;
    source.mTopTexEdgeIndex = 9;
    ASSERT_EQ(source.mTopTexture, gMaterialTextures[0]);
    ASSERT_EQ(source.mEdgeTexture, nullptr);

    GO_Mesh copy;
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
    EXPECT_EQ(copy.mTopTexture, gMaterialTextures[1]);
    EXPECT_EQ(copy.mTopNormalTexture, gMaterialNormalMaps[1]);
    EXPECT_EQ(copy.mMixTexture, Cached("material_height_ice.png"));
    EXPECT_EQ(copy.mEdgeTexture, Cached("edge_spikes.png"));
    ASSERT_NE(copy.mTopTexture, nullptr);
    EXPECT_NE(copy.mTopTexture, source.mTopTexture);
}
