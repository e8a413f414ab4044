#include "core/base/Helpers.h"
#include "core/tables/CollisionSound.h"
#include "core/tables/MaterialTypes.h"
#include "core/math/Random.h"

#include <gtest/gtest.h>

namespace
{
class CollisionSound : public ::testing::Test
{
protected:
    void SetUp() override { gRandomState = 1; }
    void TearDown() override { gRandomState = 1; }
};
} // namespace

TEST_F(CollisionSound, DrawsOneVariantAndIgnoresBadMaterials)
{
    // One draw per call, whatever plays; ids outside the table are refused.
    PlayCollisionSound(0, 0, 1, 1.0f, VectorSet(0, 0, 0, 1));
    PlayCollisionSound(1, -1, kMaterialTypeCount, 1.0f, VectorSet(0, 0, 0, 1));
    EXPECT_EQ(GameRand(), 6334);
}
