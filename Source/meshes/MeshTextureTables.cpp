/*
 * Fills the global texture tables for meshes, indexed by material, rod, joint part or device, from
 * the file name lists kept here. LoadMeshTextureTables is the one entry that loads: height
 * profiles and top edges first, then devices, materials, edges and joints, and last the edge
 * masks, which are read from the material pictures. Each stage writes straight into the globals
 * and some read what an earlier stage left there, so the order of calls matters.
 * ClearMeshTextureTables drops the pointers again. The functions returning file lists walk the
 * same name tables without loading anything, so a name changed in a table changes both.
 */
#include "meshes/MeshTextureTables.h"

#include "core/draw/PixelRows.h"
#include "core/files/Log.h"
#include "core/math/Random.h"
#include "core/tables/Globals.h"
#include "render/ResourceManager.h"
#include "render/Texture.h"

#include <array>
#include <memory>

#include <cstring>

Texture* gZeroHeightTexture = nullptr;
// The material tables share one index, the material number, and one length, which
// ClearMeshTextureTables relies on when it clears them with a single size.
Texture* gMaterialTextures[kMaterialTypeCount] = {};
Texture* gMaterialNormalMaps[kMaterialTypeCount] = {};
Texture* gMaterialHeightMaps[kMaterialTypeCount] = {};
Texture* gMaterialEdgeTextures[kMaterialTypeCount] = {};
Texture* gMaterialDarkEdgeTextures[kMaterialTypeCount] = {};
Texture* gMaterialWeldTextures[kMaterialTypeCount] = {};
Texture* gMaterialStudTextures[kMaterialTypeCount] = {};
Texture* gRodTextures[kRodTypes][kRodTextureSlots] = {};
Texture* gJointPartTextures[kJointPartTextureCount] = {};
Texture* gDeviceShapes[kDeviceSlots][kDeviceParts] = {};
Texture* gDevicePictures[kDeviceSlots][kDeviceParts] = {};
Texture* gDeviceDiffuse[kDeviceSlots][kDeviceParts] = {};
Texture* gDeviceNormalMaps[kDeviceSlots][kDeviceParts] = {};
Texture* gDeviceOutlines[kDeviceSlots][kDeviceParts] = {};
// Strip frames have their own tables beside the still pictures above, so a device part may fill
// both. Device 1 part 0, for example, has a still picture and a set of strips.
Texture* gDeviceFramePictures[kDeviceSlots][kDeviceParts][kDeviceFrames] = {};
Texture* gDeviceFrameDiffuse[kDeviceSlots][kDeviceParts][kDeviceFrames] = {};
Texture* gDeviceFrameNormalMaps[kDeviceSlots][kDeviceParts][kDeviceFrames] = {};
Texture* gDeviceFrameOutlines[kDeviceSlots][kDeviceParts][kDeviceFrames] = {};
// LoadMeshTextureTables leaves these three alone, so filling the tables again keeps what they
// point to; ClearMeshTextureTables sets them to null.
Texture* gSpaceshipLightTexture = nullptr;
Texture* gSpaceshipHitTexture = nullptr;
Texture* gSpaceshipShieldTexture = nullptr;
const char* const kSpaceshipStripFiles[4] = {"object_spaceship_shiny.png", "object_spaceship_nm.png",
                                             "object_spaceship_outline.png", "object_spaceship_diffuse.png"};
const char* const kSpaceshipPictureFiles[4] = {"object_spaceship_shape.png", "object_spaceship_light.png",
                                               "object_spaceship_hit.png", "object_spaceship_shield.png"};
// Slot 0 is the profile shared by materials without one of their own. Slots whose file name is
// null hold that same profile rather than null.
Texture* gHeightMapKinds[kHeightMapKindCount] = {};
Texture* gTopEdgeTextures[kTopEdgeTextureCount] = {};
Texture* gWeldNothingTexture = nullptr;

const char* const kZeroHeightFile = "material_zero.png";
const char* const kWeldNothingFile = "edge_weld_nothing.png";

// The null entries at the end are allowed: LoadHeightAndEdgeKinds gives every slot the file of
// entry 0 first and then replaces just the slots from 1 on that have a name.
const char* const kHeightMapKindFiles[kHeightMapKindCount] = {
    "material_one_height.png",    "material_height_soil.png",  "material_height_soil2.png",
    "material_height_ice.png",    "material_height_ice2.png",  "material_height_bark.png",
    "material_height_blur.png",   "material_height_toponly.png", nullptr, nullptr,
};

// Entry 0 stands for no top edge and stays null in the table. Every later entry needs a name,
// because the loader passes it on without a null check.
const char* const kTopEdgeTextureFiles[kTopEdgeTextureCount] = {
    nullptr,          "edge_grass.png", "edge_chunkygrass.png", "edge_drygrass.png", "top_grassclumps.png",
    "edge_mud.png",   "edge_hay.png",   "edge_bramble.png",     "edge_bush.png",     "edge_spikes.png",
};

// The position is the material number, counted from 0, so a new name goes at the end: one put in
// the middle would shift the numbers after it away from the number lists in MaterialEdgeFile,
// MaterialWeldFile and MaterialStudFile. Entry 17, for example, is the rubber picture, and those
// functions test for 17 to pick the rubber edge.
const char* const kMaterialTextureFiles[kMaterialTypeCount] = {
    "material_earth.png", "material_ice.png", "material_molten_base.png", "material_metalbump1.png",
    "material_diamond.png", "MATERIAL_crackedEARTH.png", "MATERIAL_DRYLAVA.png", "material_metal.png",
    "material_metalstripes.png", "material_rustymetal.png", "material_metaldents.png", "material_wood.png",
    "material_bark.png", "material_bamboo.png", "material_hay.png", "MATERIAL_woodplanks2.png",
    "MATERIAL_woodplanks1.png", "material_rubber.png", "material_stone.png", "material_brick.png",
    "material_sandstone.png", "material_glass.png", "MATERIAL_lavarock.png", "material_plastic.png",
    "MATERIAL_IVORY.png", "MATERIAL_plate.png", "joint_fixed.png", "joint_pivot.png",
    "joint_engine.png", "joint_engine.png", "joint_hinge.png", "joint_piston_main.png",
    "joint_torch_main.png", "joint_light_main.png", "joint_rod_main.png", "material_liquid.png",
    "material_tire.png", "material_lightwood.png", "material_bush.png", "material_sandystone.png",
    "material_canyon.png", "material_arid.png", "material_plates.png", "material_metalholes.png",
    "material_blocks.png", "material_stones.png", "material_marble.png", "material_fungus.png",
    "material_soil.png", "material_snow.png", "material_rust.png", "material_paint.png",
    "material_turf.png", "material_ivy.png", "material_glunk.png", "material_grime.png",
    "material_grime2.png", "material_messtop.png", "material_girders.png", "material_corr.png",
    "material_rockledges.png", "material_rockarch.png", "material_rockgrass.png", "material_arches.png",
    "material_crystalblue.png", "material_crystaldark.png", "material_bamboobark.png", "material_columns.png",
    "material_woodtied.png", "material_metalglass.png", "material_rockskulls.png", "material_barkdry.png",
    "material_planks.png",
};

// Runs in step with kMaterialTextureFiles, entry for entry. Several materials share a map: 23, 35
// and 37 all name the default one, and 57 uses the same file as 50.
const char* const kMaterialNormalMapFiles[kMaterialTypeCount] = {
    "material_earth_nm.png", "material_ice_nm.png", "material_molten_top_nm.png", "material_cog_nm.png",
    "material_diamond_nm.png", "MATERIAL_crackedEARTH_nm.png", "MATERIAL_DRYLAVA_nm.png", "material_metal_nm.png",
    "material_metalstripes_nm.png", "material_rustymetal_nm.png", "material_metaldents_nm.png",
    "material_wood_nm.png", "material_bark_nm.png", "material_bamboo_nm.png", "material_hay_nm.png",
    "material_woodplanks2_nm.png", "material_woodplanks1_nm.png", "material_rubber_nm.png",
    "material_stone_nm.png", "material_brick_nm.png", "material_sandstone_nm.png", "material_glass_nm.png",
    "MATERIAL_LAVAROCK_nm.png", "material_default_nm.png", "material_ivory_nm.png", "material_sharp_nm.png",
    "joint_fixed_nm.png", "joint_pivot_nm.png", "joint_engine_nm.png", "material_joint_nm.jpg",
    "joint_hinge_nm.png", "joint_piston_main_nm.png", "joint_rod_main_nm.png", "joint_rod_main_nm.png",
    "joint_rod_main_nm.png", "material_default_nm.png", "material_tire_nm.png", "material_default_nm.png",
    "material_bush_nm.png", "material_sandystone_nm.png", "material_canyon_nm.png", "material_arid_nm.png",
    "material_plates_nm.png", "material_metalholes_nm.png", "material_blocks_nm.png", "material_stones_nm.png",
    "material_marble_nm.png", "material_fungus_nm.png", "material_soil_nm.png", "material_snow_nm.png",
    "material_rust_nm.png", "material_paint_nm.png", "material_turf_nm.png", "material_ivy_nm.png",
    "material_glunk_nm.png", "material_grime_nm.png", "material_grime_nm.png", "material_rust_nm.png",
    "material_girders_nm.png", "material_corr_nm.png", "material_rockledges_nm.png", "material_rockarch_nm.png",
    "material_rockgrass_nm.png", "material_arches_nm.png", "material_crystalblue_nm.png",
    "material_crystaldark_nm.png", "material_bamboobark_nm.png", "material_columns_nm.png",
    "material_woodtied_nm.png", "material_metalglass_nm.png", "material_rockskulls_nm.png",
    "material_barkdry_nm.png", "material_planks_nm.png",
};

// The slots go in pairs, a picture and then its normal map. Slots 2 and 4 of a row name the same
// base picture and differ in the map beside it, slot 3 or 5.
const char* const kRodTextureFiles[kRodTypes][kRodTextureSlots] = {
    {"joint_rod_main.png", "joint_rod_main_nm.png", "joint_rod_base.png", "joint_rod_base_nm.png",
     "joint_rod_base.png", "joint_rod_base_nm2.png"},
    {"joint_bamboo_main.png", "joint_bamboo_main_nm.png", "joint_bamboo_base.png", "joint_rod_base_nm.png",
     "joint_bamboo_base.png", "joint_rod_base_nm2.png"},
    {"joint_roundhole_rod.png", "joint_roundhole_rod_nm.png", "joint_rod_base.png", "joint_rod_base_nm.png",
     "joint_rod_base.png", "joint_rod_base_nm2.png"},
    {"joint_squarehole_rod.png", "joint_squarehole_rod_nm.png", "joint_rod_base.png", "joint_rod_base_nm.png",
     "joint_rod_base.png", "joint_rod_base_nm2.png"},
};

// In the order of the JointPartTexture slots.
const char* const kJointPartTextureFiles[kJointPartTextureCount] = {
    "joint_pivot_glow.png",  "joint_fixed_glow.png",  "joint_piston_end.png",   "joint_end_nm.png",
    "joint_rod_base.png",    "joint_rod_base_nm.png", "joint_rod_base_nm2.png", "joint_hinge2.png",
    "joint_hinge_nm2.png",   "joint_torch_base.png",  "joint_torch_top.png",    "joint_torch_base_nm.png",
    "joint_torch_top_nm.png", "joint_light_base.png", "joint_light_top.png",    "joint_rod_base_nm.png",
    "joint_torch_top_nm.png",
};

// Each row gives device, part, then the shape, picture, diffuse, normal and outline files, and
// last the clear-border flag handed to the copy loader. A null name leaves that table slot null. A
// device with two parts, such as 6 or 7, has one row for each.
const DevicePictureFiles kDevicePictureFiles[kDevicePictureFileCount] = {
    {1, 0, nullptr, "object_mushroom.png", nullptr, nullptr, nullptr, true},
    {2, 0, "object_nuclearbarrel_shape.png", "object_nuclearbarrel_shiny.png", "object_nuclearbarrel_diffuse.png",
     "object_nuclearbarrel_nm.png", "object_nuclearbarrel_outline.png", true},
    {3, 0, "object_landmine_shape.png", "object_landmine.png", nullptr, nullptr, nullptr, true},
    {4, 0, "object_seamine_shape.png", "object_seamine.png", nullptr, nullptr, nullptr, true},
    {5, 0, "object_clusterbomb_shape.png", "object_clusterbomb_shiny.png", "object_clusterbomb_diffuse.png",
     "object_clusterbomb_normal.png", "object_clusterbomb_outline.png", true},
    {6, 0, nullptr, "object_lever_base_shiny.png", "object_lever_base_diffuse.png", "object_lever_base_nm.png",
     "object_lever_base_outline.png", true},
    {6, 1, nullptr, "object_lever_shiny.png", "object_lever_diffuse.png", "object_lever_nm.png",
     "object_lever_outline.png", true},
    {7, 0, "object_disruptor_base_shape.png", "object_disruptor_base.png", nullptr, nullptr, nullptr, true},
    {7, 1, "object_disruptor_top_shape.png", "object_disruptor_top_shiny.png", "object_disruptor_top_diffuse.png",
     "object_disruptor_top_nm.png", "object_disruptor_top_outline.png", true},
    {8, 0, nullptr, "object_electrogun_base.png", nullptr, nullptr, nullptr, true},
    {8, 1, "object_electrogun_shape.png", "object_electrogun_shiny.png", "object_electrogun_diffuse.png",
     "object_electrogun_nm.png", "object_electrogun_outline.png", true},
    {9, 0, nullptr, "object_lazergun_base.png", nullptr, nullptr, nullptr, true},
    {9, 1, nullptr, "object_lazergun_top.png", nullptr, nullptr, nullptr, true},
    {11, 0, nullptr, "object_watergenerator_shiny.png", "object_watergenerator_diffuse.png",
     "object_watergenerator_normal.png", "object_watergenerator_outline.png", true},
    {16, 0, nullptr, "object_toxicbarrel.png", nullptr, nullptr, nullptr, false},
};

// The order of strips differs from row to row, since StripFrames picks the table by the name's
// suffix and not by position. The rock's row is the exception where order counts: its normal strip
// must stand before its outline strip, because FinishRockStrip takes the picture from the normal
// frames when the outline arrives.
const DeviceStripFiles kDeviceStripFiles[kDeviceStripFileCount] = {
    {0, 0, {"object_rocks_shiny.png", "object_rocks_normal.png", "object_rocks_outline.png", nullptr}},
    {1, 0,
     {"object_mushrooms_shiny.png", "object_mushrooms_diffuse.png", "object_mushrooms_nm.png",
      "object_mushrooms_outline.png"}},
    {3, 0,
     {"object_landmines_shiny.png", "object_landmines_diffuse.png", "object_landmines_normal.png",
      "object_landmines_outline.png"}},
    {4, 0,
     {"object_seamines_shiny.png", "object_seamines_diffuse.png", "object_seamines_normal.png",
      "object_seamines_outline.png"}},
    {7, 0,
     {"object_disruptors_shiny.png", "object_disruptors_nm.png", "object_disruptors_outline.png",
      "object_disruptors_diffuse.png"}},
    {8, 0,
     {"object_electroguns_base_shiny.png", "object_electroguns_base_nm.png", "object_electroguns_base_outline.png",
      "object_electroguns_base_diffuse.png"}},
    {9, 0,
     {"object_lazerguns_base_shiny.png", "object_lazerguns_base_nm.png", "object_lazerguns_base_outline.png",
      "object_lazerguns_base_diffuse.png"}},
    {9, 1,
     {"object_lazerguns_top_shiny.png", "object_lazerguns_top_nm.png", "object_lazerguns_top_outline.png",
      "object_lazerguns_top_diffuse.png"}},
};

// Device number first, then red, green, blue and alpha. The numbers have gaps, so SetDeviceTint
// searches for the device instead of using it as an index.
const DeviceTint kDeviceTintValues[kDeviceTintEntries] = {
    {0, 0.4f, 0.3f, 0.3f, 1.0f}, {1, 0.4f, 0.3f, 0.3f, 1.0f},  {2, 0.1f, 0.2f, 0.1f, 1.0f},
    {3, 0.3f, 0.3f, 0.3f, 1.0f}, {4, 0.3f, 0.3f, 0.3f, 1.0f},  {5, 0.3f, 0.2f, 0.1f, 1.0f},
    {6, 0.2f, 0.2f, 0.2f, 1.0f}, {7, 0.3f, 0.1f, 0.4f, 1.0f},  {8, 0.3f, 0.1f, 0.4f, 1.0f},
    {9, 0.2f, 0.2f, 0.2f, 1.0f}, {11, 0.1f, 0.2f, 0.5f, 1.0f}, {13, 0.2f, 0.2f, 0.2f, 1.0f},
    {16, 0.2f, 0.2f, 0.4f, 1.0f},
};

namespace
{
constexpr const char* kMoltenHeightFile = "material_molten_height.png";
constexpr const char* kJointHeightFile = "joint_one_height.png";
// Glass's normal map slot is seeded with the default map before its own.
constexpr const char* kDefaultNormalFile = "material_default_nm.png";

// The length is deduced from the array, so a number can be added to a list without keeping a count
// in step.
template <size_t N>
bool IsOneOf(int32_t material, const int32_t (&ids)[N])
{
    for (const int32_t id : ids)
    {
        if (id == material)
        {
            return true;
        }
    }
    return false;
}

// Both ends belong to the range. LoadMaterialPictures skips exactly the materials
// LoadJointMaterials loads later, since both work from the same two bounds.
bool IsJointMaterial(int32_t material)
{
    return material >= kFirstJointMaterial && material <= kLastJointMaterial;
}

// Appends a name unless it is null or already listed, so callers can pass table entries unchecked.
// The first mention fixes a file's place in the list. Names are compared letter for letter, so two
// spellings that differ in case count as two files.
void AddOnce(std::vector<std::string>& files, const char* name)
{
    if (name == nullptr)
    {
        return;
    }
    for (const std::string& known : files)
    {
        if (known == name)
        {
            return;
        }
    }
    files.emplace_back(name);
}
} // namespace

// Null means the material has no profile file of its own. Such a material keeps a shared entry of
// gHeightMapKinds, and the list builders drop the null through AddOnce.
const char* MaterialHeightMapFile(int32_t material)
{
    if (material == kMaterialMolten)
    {
        return kMoltenHeightFile;
    }
    return IsJointMaterial(material) ? kJointHeightFile : nullptr;
}

// Never returns null: any number not named here, even one out of range, gets the rough edge.
// Material 8 gives the smooth edge, 17 the rubber one and 0 the rough one.
const char* MaterialEdgeFile(int32_t material)
{
    static const int32_t smooth[] = {7, 8, 9, 10, 23, 24, 42, 59};
    if (material == 25)
    {
        return "edge_drawing_sharp.png";
    }
    if (material == 17)
    {
        return "edge_drawing_rubber.png";
    }
    return IsOneOf(material, smooth) ? "edge_drawing_smooth.png" : "edge_drawing_rough.png";
}

const char* MaterialDarkEdgeFile(int32_t material)
{
    return material == 17 ? "edge_drawing_darkrubber.png" : "edge_drawing_dark.png";
}

// The three lists have no number in common, so the order of the tests does not affect the result;
// a number added to two of them would make it count. Material 11 gives cracked, 48 moss, 7 metal2,
// and 9, which is in no list, the plain metal weld.
const char* MaterialWeldFile(int32_t material)
{
    static const int32_t cracked[] = {2, 5, 11, 16, 22, 39, 40, 41};
    static const int32_t moss[] = {0, 12, 48, 71, 72};
    static const int32_t metal2[] = {7, 8, 10, 18, 19, 20, 42, 43, 44, 58};
    if (IsOneOf(material, cracked))
    {
        return "edge_weld_cracked.png";
    }
    if (IsOneOf(material, moss))
    {
        return "edge_weld_moss.png";
    }
    return IsOneOf(material, metal2) ? "edge_weld_metal2.png" : "edge_weld_metal.png";
}

// Null means the material has no studs. LoadMaterialEdges then puts the shared gWeldNothingTexture
// in the table, so a missing stud name does not become a null slot.
const char* MaterialStudFile(int32_t material)
{
    switch (material)
    {
    case 8: return "edge_weld_stud_round.png";
    case 9:
    case 58:
    case 59: return "edge_weld_stud_rim.png";
    case 10: return "edge_weld_stud_hole.png";
    case 11: return "edge_weld_stud_nail.png";
    case 15: return "edge_weld_stud_flat.png";
    case 16: return "edge_weld_stud_phillips.png";
    case 42: return "edge_weld_stud_square.png";
    case 43: return "edge_weld_stud_diamond.png";
    default: return nullptr;
    }
}

// Tests the indices of the tables without frames; the first number past either end is already
// outside.
bool InDeviceTables(int32_t device, int32_t part)
{
    return device >= 0 && device < kDeviceSlots && part >= 0 && part < kDeviceParts;
}

// The frame tables extend the same device and part ranges by one more index, so the shorter test
// is reused.
bool InDeviceFrameTables(int32_t device, int32_t part, int32_t frame)
{
    return InDeviceTables(device, part) && frame >= 0 && frame < kDeviceFrames;
}

// Tells whether a name is one of the strips, which are cut into frames, by comparing it exactly
// with every group's names.
bool IsDeviceStripFile(const std::string& name)
{
    for (const DeviceStripFiles& group : kDeviceStripFiles)
    {
        for (const char* strip : group.mStrips)
        {
            // The rock's group has a null in its last place, and comparing a std::string with a
            // null pointer is undefined, so the null test has to come first.
            if (strip != nullptr && name == strip)
            {
                return true;
            }
        }
    }
    return false;
}

// Lists the strips of all groups and then the still pictures, each file once. Unlike
// MeshTextureFilesInLoadOrder it goes by table order and takes in every device, whether or not
// kDeviceLoadOrder names it.
std::vector<std::string> DeviceTextureFiles()
{
    std::vector<std::string> files;
    for (const DeviceStripFiles& group : kDeviceStripFiles)
    {
        for (const char* strip : group.mStrips)
        {
            AddOnce(files, strip);
        }
    }
    for (const DevicePictureFiles& part : kDevicePictureFiles)
    {
        for (const char* name : {part.mShape, part.mPicture, part.mDiffuse, part.mNormal, part.mOutline})
        {
            AddOnce(files, name);
        }
    }
    return files;
}

namespace
{
// The files the tables load first: the neutral height, the height profiles
// and the top edges.
std::vector<std::string> HeightAndEdgeKindFiles()
{
    std::vector<std::string> files;
    AddOnce(files, kZeroHeightFile);
    for (const char* name : kHeightMapKindFiles)
    {
        AddOnce(files, name);
    }
    for (const char* name : kTopEdgeTextureFiles)
    {
        AddOnce(files, name);
    }
    return files;
}
} // namespace

// Puts the device files between the height and top edge files and the rest, as
// LoadMeshTextureTables does. Devices follow kDeviceLoadOrder, strips before stills within each.
// From the materials on, the order is that of MeshTextureFiles.
std::vector<std::string> MeshTextureFilesInLoadOrder()
{
    std::vector<std::string> files = HeightAndEdgeKindFiles();
    for (const int32_t device : kDeviceLoadOrder)
    {
        for (const DeviceStripFiles& group : kDeviceStripFiles)
        {
            for (const char* strip : group.mStrips)
            {
                if (group.mDevice == device)
                {
                    AddOnce(files, strip);
                }
            }
        }
        for (const DevicePictureFiles& part : kDevicePictureFiles)
        {
            for (const char* name : {part.mShape, part.mPicture, part.mDiffuse, part.mNormal, part.mOutline})
            {
                if (part.mDevice == device)
                {
                    AddOnce(files, name);
                }
            }
        }
    }
    // MeshTextureFiles begins with the height and top edge files again; AddOnce drops these
    // repeats, so just the files not yet listed are added.
    for (const std::string& name : MeshTextureFiles())
    {
        AddOnce(files, name.c_str());
    }
    return files;
}

// Lists everything but the device files, which come from DeviceTextureFiles. Shared files, such as
// the weld and edge pictures used by many materials, appear once.
std::vector<std::string> MeshTextureFiles()
{
    std::vector<std::string> files = HeightAndEdgeKindFiles();
    AddOnce(files, kDefaultNormalFile);
    for (int32_t material = 0; material < kMaterialTypeCount; ++material)
    {
        AddOnce(files, kMaterialTextureFiles[material]);
        AddOnce(files, kMaterialNormalMapFiles[material]);
        AddOnce(files, MaterialHeightMapFile(material));
    }
    AddOnce(files, kWeldNothingFile);
    // A second pass over the materials, so that all their pictures and maps come before the first
    // edge file, as in the loading itself.
    for (int32_t material = 0; material < kMaterialTypeCount; ++material)
    {
        AddOnce(files, MaterialEdgeFile(material));
        AddOnce(files, MaterialDarkEdgeFile(material));
        AddOnce(files, MaterialWeldFile(material));
        AddOnce(files, MaterialStudFile(material));
    }
    for (const auto& rod : kRodTextureFiles)
    {
        for (const char* name : rod)
        {
            AddOnce(files, name);
        }
    }
    for (const char* name : kJointPartTextureFiles)
    {
        AddOnce(files, name);
    }
    return files;
}

namespace
{
// Uses gResourceManager without a test, as the other loading helpers do; LoadMeshTextureTables
// checks it once before calling any of them.
Texture* Load(const char* name, bool persistent = false)
{
    return gResourceManager->LoadTexture(name, persistent, 0);
}

// Height profiles are read back by the front-texture masking, so they are
// lockable copies, kept the right way up.
Texture* LoadHeight(const char* name)
{
    return gResourceManager->LoadTextureCopy(name, false, false, 0);
}

// Has to run before ClearMaterialTables, which hands profile 0 to every material, and before
// LoadMaterialPictures, which takes profiles 1 and 2.
void LoadHeightAndEdgeKinds()
{
    gZeroHeightTexture = Load(kZeroHeightFile);
    // Every slot starts with the file of entry 0, so a kind without a file still has a valid
    // profile to read.
    for (Texture*& kind : gHeightMapKinds)
    {
        kind = LoadHeight(kHeightMapKindFiles[0]);
    }
    gTopEdgeTextures[0] = nullptr;
    // Slot 0 already holds its own file from the loop above, so this starts at 1.
    for (int32_t i = 1; i < kHeightMapKindCount; ++i)
    {
        if (kHeightMapKindFiles[i] != nullptr)
        {
            gHeightMapKinds[i] = LoadHeight(kHeightMapKindFiles[i]);
        }
    }
    for (int32_t i = 1; i < kTopEdgeTextureCount; ++i)
    {
        gTopEdgeTextures[i] = Load(kTopEdgeTextureFiles[i]);
    }
}

// Resets the materials before the pictures are loaded, and would wipe them if called later. The
// height slots get the shared profile instead of null. The dark edges are not reset here;
// LoadMaterialEdges overwrites that table for every material.
void ClearMaterialTables()
{
    for (int32_t material = 0; material < kMaterialTypeCount; ++material)
    {
        gMaterialStudTextures[material] = nullptr;
        gMaterialWeldTextures[material] = nullptr;
        gMaterialEdgeTextures[material] = nullptr;
        gMaterialNormalMaps[material] = nullptr;
        gMaterialTextures[material] = nullptr;
        gMaterialHeightMaps[material] = gHeightMapKinds[0];
    }
}

// Materials and their normal maps; the joint parts come last, with their
// own height profile.
void LoadMaterialPictures()
{
    // Molten is the one material loaded with the persistent flag, which is why it is handled apart
    // and the loop below skips it: a second load there would go without the flag.
    gMaterialTextures[kMaterialMolten] = Load(kMaterialTextureFiles[kMaterialMolten], true);
    gMaterialNormalMaps[kMaterialMolten] = Load(kMaterialNormalMapFiles[kMaterialMolten], true);
    gMaterialHeightMaps[kMaterialMolten] = LoadHeight(MaterialHeightMapFile(kMaterialMolten));
    for (int32_t material = 0; material < kMaterialTypeCount; ++material)
    {
        if (material == kMaterialMolten || IsJointMaterial(material))
        {
            continue;
        }
        if (material == kMaterialGlass)
        {
            gMaterialNormalMaps[material] = Load(kDefaultNormalFile);
        }
        gMaterialTextures[material] = Load(kMaterialTextureFiles[material]);
        gMaterialNormalMaps[material] = Load(kMaterialNormalMapFiles[material]);
    }
    // These two replace the shared profile 0 from ClearMaterialTables with another loaded kind.
    // The remaining materials outside molten and the joints keep profile 0.
    gMaterialHeightMaps[kMaterialEarth] = gHeightMapKinds[1];
    gMaterialHeightMaps[kMaterialIce] = gHeightMapKinds[2];
}

void LoadMaterialEdges()
{
    // Loaded ahead of the loop because the loop stores this pointer for each material without
    // studs.
    gWeldNothingTexture = Load(kWeldNothingFile);
    for (int32_t material = 0; material < kMaterialTypeCount; ++material)
    {
        gMaterialDarkEdgeTextures[material] = Load(MaterialDarkEdgeFile(material));
        gMaterialEdgeTextures[material] = Load(MaterialEdgeFile(material));
        gMaterialWeldTextures[material] = Load(MaterialWeldFile(material));
        const char* stud = MaterialStudFile(material);
        gMaterialStudTextures[material] = stud != nullptr ? Load(stud) : gWeldNothingTexture;
    }
}

// The masks' bytes, made once for the run and refilled in place when the
// tables are filled again; the row pointers point into them.
std::array<std::unique_ptr<uint8_t[]>, kMaterialMaskTypes> gEdgeMaskBytes;

// Drops the row pointers and keeps the bytes in gEdgeMaskBytes. A null row 0 is how
// LoadMaterialEdgeMasks recognises a material without a mask.
void ClearMaterialEdgeMask(int32_t material)
{
    for (uint8_t*& row : gMaterialEdgeMasks[material])
    {
        row = nullptr;
    }
}

// One material's mask from the chosen channel of its picture, the picture
// repeated when it is not 512 x 512. A material without a picture has no mask.
void LoadMaterialEdgeMask(int32_t material, std::vector<uint8_t>& texels)
{
    // Cleared first, so that a failed read below leaves no rows from an earlier filling in place.
    ClearMaterialEdgeMask(material);
    const Texture* picture = gMaterialTextures[material];
    if (picture == nullptr || !picture->ReadPixelsRGBA8(texels))
    {
        return;
    }
    constexpr int32_t kSize = kMaterialMaskRows;
    // One byte per cell, 512 x 512 = 262,144 bytes. A block that exists is written over, so its
    // address stays the same from one filling to the next.
    if (!gEdgeMaskBytes[material])
    {
        gEdgeMaskBytes[material] = std::make_unique<uint8_t[]>(static_cast<size_t>(kSize) * kSize);
    }
    uint8_t* bytes = gEdgeMaskBytes[material].get();
    const int32_t w = picture->mWidth;
    const int32_t h = picture->mHeight;
    for (int32_t row = 0; row < kSize; ++row)
    {
        // The remainder repeats the picture and four bytes make a texel. With a 256 x 256 picture,
        // row 300 reads row 44, which starts at byte 44 * 256 * 4 = 45,056. Width and height must
        // not be zero, as both are divisors here.
        const uint8_t* source = texels.data() + static_cast<size_t>(row % h) * static_cast<size_t>(w) * 4;
        uint8_t* target = bytes + static_cast<size_t>(row) * kSize;
        for (int32_t column = 0; column < kSize; ++column)
        {
            // Columns wrap like the rows: at a width of 256, column 300 reads texel 44, so byte
            // 176 plus the channel's offset.
            target[column] = source[(column % w) * 4 + kMaterialEdgeMaskChannel];
        }
        gMaterialEdgeMasks[material][row] = target;
    }
}

// Reads the finished pictures in gMaterialTextures, so it has to follow both LoadMaterialPictures
// and LoadJointMaterials; a material not loaded by then gets no mask. One texel buffer is passed
// along for all of them.
void LoadMaterialEdgeMasks()
{
    std::vector<uint8_t> texels;
    int32_t missing = 0;
    // Pictures and masks are tables with separate lengths, so the loop stops at the shorter one.
    for (int32_t material = 0; material < kMaterialTypeCount && material < kMaterialMaskTypes; ++material)
    {
        LoadMaterialEdgeMask(material, texels);
        // Testing row 0 is enough, because LoadMaterialEdgeMask sets all rows or none.
        missing += gMaterialEdgeMasks[material][0] == nullptr ? 1 : 0;
    }
    if (missing > 0)
    {
        LogString(2, "MeshTextureTables: " + std::to_string(missing) + " materials have no edge mask");
    }
}

void ClearDeviceTables()
{
    // In this loop each table is a pointer to its first row, so sizeof(table) would give the size
    // of a pointer. The size is taken from one real array, which works because all five have the
    // same dimensions.
    for (auto* table : {gDeviceShapes, gDevicePictures, gDeviceDiffuse, gDeviceNormalMaps, gDeviceOutlines})
    {
        std::memset(table, 0, sizeof(gDevicePictures));
    }
    for (auto* table : {gDeviceFramePictures, gDeviceFrameDiffuse, gDeviceFrameNormalMaps, gDeviceFrameOutlines})
    {
        std::memset(table, 0, sizeof(gDeviceFramePictures));
    }
}

// The length test keeps the start of the comparison inside the name. For "object_rocks_normal.png"
// and "_normal.png" the lengths are 23 and 11, so the comparison starts at character 12.
bool EndsWith(const char* name, const char* tail)
{
    const size_t n = std::strlen(name);
    const size_t t = std::strlen(tail);
    return n >= t && std::strcmp(name + n - t, tail) == 0;
}

// The frame table a strip goes to, by its name's suffix.
Texture** StripFrames(const DeviceStripFiles& group, const char* strip)
{
    const int32_t d = group.mDevice;
    const int32_t p = group.mPart;
    if (EndsWith(strip, "_shiny.png"))
    {
        return gDeviceFramePictures[d][p];
    }
    if (EndsWith(strip, "_diffuse.png"))
    {
        return gDeviceFrameDiffuse[d][p];
    }
    if (EndsWith(strip, "_outline.png"))
    {
        return gDeviceFrameOutlines[d][p];
    }
    // Whatever is left goes to the normal maps, which covers both endings in use, "_nm.png" and
    // "_normal.png". A strip with a new kind of suffix would land here too.
    return gDeviceFrameNormalMaps[d][p];
}

// The rock has no diffuse strip: its normal frames stand in, and its
// picture is one of them, a different one from run to run.
void FinishRockStrip(const DeviceStripFiles& group, const char* strip)
{
    const int32_t d = group.mDevice;
    const int32_t p = group.mPart;
    // Called after each rock strip and acts on two of them: the normal strip fills the diffuse
    // frames, and the outline strip, which comes last, sets the picture. By then the normal frames
    // to choose from are loaded.
    if (EndsWith(strip, "_normal.png"))
    {
        for (int32_t frame = 0; frame < kDeviceFrames; ++frame)
        {
            if (gDeviceFrameNormalMaps[d][p][frame] != nullptr)
            {
                gDeviceFrameDiffuse[d][p][frame] = gDeviceFrameNormalMaps[d][p][frame];
            }
        }
    }
    else if (EndsWith(strip, "_outline.png"))
    {
        // The index must stay below kDeviceFrames, so kRockPictureFrames may not exceed it. The
        // choice lasts because kDevicePictureFiles has no row for device 0 that would overwrite
        // it.
        gDevicePictures[d][p] = gDeviceFrameNormalMaps[d][p][RandomInt(0, kRockPictureFrames - 1)];
    }
}

// Loads every strip group of one device; a device may have several, as 9 has for its two parts, or
// none, in which case nothing happens.
void LoadDeviceStrips(int32_t device)
{
    for (const DeviceStripFiles& group : kDeviceStripFiles)
    {
        if (group.mDevice != device)
        {
            continue;
        }
        for (const char* strip : group.mStrips)
        {
            if (strip == nullptr)
            {
                continue;
            }
            // Only the picture strip records where each frame's picture lies.
            const bool picture = EndsWith(strip, "_shiny.png");
            // StripFrames hands over the first frame slot of the right table, and the loader fills
            // the frames from there. Passing -1 as the device marks a strip whose frame positions
            // are not to be recorded.
            gResourceManager->LoadTextureFrames(strip, true, false, StripFrames(group, strip),
                                                picture ? group.mDevice : -1, group.mPart);
            if (device == 0)
            {
                FinishRockStrip(group, strip);
            }
        }
    }
}

// Fills the still pictures of each part the device has in the table. Parts without a row keep the
// null from ClearDeviceTables, or, for the rock, the picture chosen from its strip.
void LoadDevicePictures(int32_t device)
{
    for (const DevicePictureFiles& part : kDevicePictureFiles)
    {
        if (part.mDevice != device)
        {
            continue;
        }
        // A null file name gives a null texture, so each column of the row can be assigned without
        // its own test.
        const auto copy = [&part](const char* name) -> Texture* {
            return name != nullptr ? gResourceManager->LoadTextureCopy(name, true, part.mClearBorder, 0) : nullptr;
        };
        const int32_t d = part.mDevice;
        const int32_t p = part.mPart;
        gDeviceShapes[d][p] = copy(part.mShape);
        gDevicePictures[d][p] = copy(part.mPicture);
        gDeviceDiffuse[d][p] = copy(part.mDiffuse);
        gDeviceNormalMaps[d][p] = copy(part.mNormal);
        gDeviceOutlines[d][p] = copy(part.mOutline);
    }
}

void SetDeviceTint(int32_t device)
{
    for (const DeviceTint& tint : kDeviceTintValues)
    {
        // The upper bound guards the write to gDeviceTints, whose length is separate from the
        // list's. A device without an entry keeps the tint it had.
        if (tint.mDevice == device && device < kDeviceTintCount)
        {
            gDeviceTints[device] = VectorSet(tint.mR, tint.mG, tint.mB, tint.mA);
        }
    }
}

void LoadDevices()
{
    constexpr int32_t kMushroom = 1;
    constexpr int32_t kSpaceship = 13;
    // Strips go before stills for each device, the same order MeshTextureFilesInLoadOrder lists
    // them in.
    for (const int32_t device : kDeviceLoadOrder)
    {
        LoadDeviceStrips(device);
        LoadDevicePictures(device);
        SetDeviceTint(device);
        if (device == kMushroom)
        {
            // Device 13 has no row in the strip or still picture tables, just a tint, so its tint
            // is set along with that of device 1.
            SetDeviceTint(kSpaceship);
        }
    }
}

// Every name in the rod and joint part lists is passed on without a null check, so neither list
// may have gaps.
void LoadJointParts()
{
    for (int32_t rod = 0; rod < kRodTypes; ++rod)
    {
        for (int32_t slot = 0; slot < kRodTextureSlots; ++slot)
        {
            gRodTextures[rod][slot] = Load(kRodTextureFiles[rod][slot]);
        }
    }
    for (int32_t slot = 0; slot < kJointPartTextureCount; ++slot)
    {
        gJointPartTextures[slot] = Load(kJointPartTextureFiles[slot]);
    }
}

// Fills in the materials LoadMaterialPictures skipped and replaces their shared height profile
// with the joint one. For this range MaterialHeightMapFile does not return null.
void LoadJointMaterials()
{
    for (int32_t material = kFirstJointMaterial; material <= kLastJointMaterial; ++material)
    {
        gMaterialTextures[material] = Load(kMaterialTextureFiles[material]);
        gMaterialNormalMaps[material] = Load(kMaterialNormalMapFiles[material]);
        gMaterialHeightMaps[material] = Load(MaterialHeightMapFile(material));
    }
}
} // namespace

// Sets the pointers to null without releasing a texture here. The mask bytes are kept as well,
// ready to be refilled by the next load, and the device tints stay as they are.
void ClearMeshTextureTables()
{
    gZeroHeightTexture = nullptr;
    gWeldNothingTexture = nullptr;
    std::memset(gHeightMapKinds, 0, sizeof(gHeightMapKinds));
    std::memset(gTopEdgeTextures, 0, sizeof(gTopEdgeTextures));
    for (auto* table : {gMaterialTextures, gMaterialNormalMaps, gMaterialHeightMaps, gMaterialEdgeTextures,
                        gMaterialDarkEdgeTextures, gMaterialWeldTextures, gMaterialStudTextures})
    {
        // As with the device tables, the size comes from a real array, since the loop variable is
        // a plain pointer; all seven tables hold kMaterialTypeCount entries.
        std::memset(table, 0, sizeof(gMaterialTextures));
    }
    std::memset(gRodTextures, 0, sizeof(gRodTextures));
    std::memset(gJointPartTextures, 0, sizeof(gJointPartTextures));
    ClearDeviceTables();
    gSpaceshipLightTexture = nullptr;
    gSpaceshipHitTexture = nullptr;
    gSpaceshipShieldTexture = nullptr;
    for (int32_t material = 0; material < kMaterialMaskTypes; ++material)
    {
        ClearMaterialEdgeMask(material);
    }
}

void LoadMeshTextureTables()
{
    // Without a resource manager nothing is touched: the tables keep their contents, and the
    // helpers below never meet a null manager.
    if (gResourceManager == nullptr)
    {
        return;
    }
    LoadHeightAndEdgeKinds();
    // Sits between the height kinds, whose profile 0 it hands out, and the loaders that fill the
    // tables it empties.
    ClearMaterialTables();
    ClearDeviceTables();
    LoadDevices();
    LoadMaterialPictures();
    LoadMaterialEdges();
    LoadJointParts();
    LoadJointMaterials();
    // Comes last because it reads the pixels of the loaded pictures, including those of the joints
    // from the step before.
    LoadMaterialEdgeMasks();
}
