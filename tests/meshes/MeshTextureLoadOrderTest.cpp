// The list the boot decodes ahead from: every file the mesh tables load,
// devices included, once each, the height and edge kinds first and the
// devices' files before the materials', as the tables ask for them.

#include "meshes/MeshTextureTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

TEST(MeshTextureLoadOrder, NamesEveryFileOfTheTablesOnceInTheirLoadingOrder)
{
    const std::vector<std::string> order = MeshTextureFilesInLoadOrder();
    const std::set<std::string> named(order.begin(), order.end());
    EXPECT_EQ(named.size(), order.size()) << "each file once";

    std::set<std::string> expected;
    for (const std::vector<std::string>& files : {MeshTextureFiles(), DeviceTextureFiles()})
    {
        expected.insert(files.begin(), files.end());
    }
    EXPECT_EQ(named, expected);

    const auto at = [&order](const std::string& name) {
        return std::find(order.begin(), order.end(), name) - order.begin();
    };
    EXPECT_EQ(order.front(), kZeroHeightFile);
    struct Case
    {
        const char* what;
        std::string earlier;
        std::string later;
    };
    const Case cases[] = {
        {"top edges before devices", kTopEdgeTextureFiles[1], DeviceTextureFiles().front()},
        {"devices before materials", DeviceTextureFiles().back(), kMaterialTextureFiles[kMaterialEarth]},
        {"materials before their edges", kMaterialTextureFiles[kMaterialEarth], MaterialEdgeFile(kMaterialEarth)},
    };
    for (const Case& test : cases)
    {
        EXPECT_LT(at(test.earlier), at(test.later)) << test.what;
    }
}
