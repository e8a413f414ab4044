// Replays the per-world readers' fuzz corpus (seeds and every crash found):
// whatever the bytes, the world keeps flags of 0..3, at most 200 records, a
// draw list of used records in depth order, links that stay inside the
// world and never run in a circle, a record to hand out, and a fog colour
// and record values that are all numbers.

#include "../fuzz/WorldFilesHarness.h"

#include "support/FuzzCorpus.h"
#include "support/ScopedFileRoots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
bool InWorld(const World& world, const BackgroundObject* object)
{
    return object == nullptr || std::find(std::begin(world.mObjects), std::end(world.mObjects), object) !=
                                    std::end(world.mObjects);
}
// How many objects hang below the object through its child links, counted
// with a bound: a circle of links would run past it.
int32_t Descendants(const BackgroundObject* object, int32_t bound)
{
    int32_t count = 0;
    for (const BackgroundObject* child : object->mChildren)
    {
        if (child != nullptr && count <= bound)
        {
            count += 1 + Descendants(child, bound - count - 1);
        }
    }
    return count;
}
} // namespace

TEST(WorldFilesCorpus, EveryCaseLeavesAUsableWorld)
{
    ScopedFileRoots roots;
    const int cases =
        ReplayFuzzCorpus(std::string(kFuzzCorpusFolder) + "/world_files", [](const uint8_t* data, size_t size) {
            RunWorldFilesInput(data, size);
            World& world = WorldFilesWorld();
            for (const auto& row : world.availableCharacters)
            {
                for (const int32_t flag : row)
                {
                    EXPECT_GE(flag, 0);
                    EXPECT_LE(flag, 3);
                }
            }
            EXPECT_GE(world.mObjectCount, 0);
            EXPECT_LE(world.mObjectCount, kWorldObjectCount);
            float previous = -1.0e9f;
            for (const BackgroundObject* entry : world.mDrawList)
            {
                if (entry == nullptr)
                {
                    break;
                }
                EXPECT_GE(entry->mTextureIndex, 0);
                EXPECT_LT(entry->mTextureIndex, kWorldTextureCount);
                EXPECT_GE(entry->mNextChildSlot, 0);
                EXPECT_LE(entry->mNextChildSlot, BackgroundRecord::kMaxChildren);
                EXPECT_GT(entry->mPosition.z, previous);
                previous = entry->mPosition.z;
                for (const Vector4& v : {entry->mBasePosition, entry->mSize, entry->mRotation, entry->mPivotOffset})
                {
                    EXPECT_TRUE(std::isfinite(v.x + v.y + v.z + v.w)) << "record " << entry->mSlot;
                }
                EXPECT_TRUE(std::isfinite(entry->mRotSpeed + entry->mBendMax + entry->mScaleXMax + entry->mUVSpeed));
            }
            for (const BackgroundObject* object : world.mObjects)
            {
                EXPECT_TRUE(InWorld(world, object->mParent));
                EXPECT_LE(Descendants(object, kWorldObjectCount), kWorldObjectCount) << "child links in a circle";
                for (const BackgroundObject* child : object->mChildren)
                {
                    EXPECT_TRUE(InWorld(world, child));
                }
            }
            const Vector4& fog = world.mFogColor;
            EXPECT_TRUE(std::isfinite(fog.x + fog.y + fog.z + fog.w));
            BackgroundObject* fresh = world.AllocBackgroundObject();
            ASSERT_NE(fresh, nullptr);
            EXPECT_LT(fresh->mTextureIndex, 0);
        });
    EXPECT_GE(cases, 5);
}
