/*
 * Checks the small number, text, colour, half-float and collision-sound helpers, and the random
 * generator, mostly against tables of inputs and known results. Two globals feed the code under
 * test: gRandomState, which every draw moves on, and Globals::gElapsedTime, which both frame
 * scales read. The fixtures put these back, so a test gives the same result alone or after others.
 * The remaining tests hand everything over as arguments and need no fixture.
 */
#include "core/base/Helpers.h"
#include "core/math/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
// FloatToHalf takes its input by address; the by-value parameter lets the tables pass literals and
// temporaries.
uint16_t Half(float value)
{
    return FloatToHalf(&value);
}

// Restores the generator so that tests sharing a process do not see each other.
class RandomState : public ::testing::Test
{
protected:
    // Seed 1 is the start of the expected sequence, so the first draw after it must be 41.
    void SetUp() override { gRandomState = 1; }
    void TearDown() override { gRandomState = 1; }
};

class FrameScaleTest : public ::testing::Test
{
protected:
    void TearDown() override { Globals::gElapsedTime = 0.0f; }
};
} // namespace

TEST_F(RandomState, MatchesTheFifteenBitGenerator)
{
    // The first values of the generator the game was tuned with.
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int32_t value : expected)
    {
        EXPECT_EQ(GameRand(), value);
    }
    // Always 0..32767, and both ends of that range occur within one period.
    gRandomState = 1;
    bool sawZero = false;
    bool sawMax = false;
    // Spread evenly, 32768 values would each turn up about 61 times in two million draws, so
    // missing either end points to a narrowed range.
    for (int32_t i = 0; i < 2000000; ++i)
    {
        const int32_t v = GameRand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kGameRandMax);
        sawZero = sawZero || v == 0;
        sawMax = sawMax || v == kGameRandMax;
    }
    EXPECT_TRUE(sawZero);
    EXPECT_TRUE(sawMax);
}

TEST_F(RandomState, RangesAndInts)
{
    bool sawOne = false;
    // If one draw in 32768 gives exactly 1, this many rounds should meet it about six times. The
    // fixed seed makes the outcome the same on each run.
    for (int32_t i = 0; i < 200000; ++i)
    {
        const float r = Random01();
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
        sawOne = sawOne || r == 1.0f;

        const float f = RandomRange(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);

        // Both bounds belong to the range, unlike the modulo helpers below. Their cast to unsigned
        // makes a negative result fail as well, since -1 turns into 4294967295.
        const int32_t k = RandomInt(-3, 4);
        ASSERT_GE(k, -3);
        ASSERT_LE(k, 4);
        ASSERT_EQ(RandomInt(3, 3), 3);
        ASSERT_LT(static_cast<uint32_t>(RandomMod4()), 4u);
        ASSERT_LT(static_cast<uint32_t>(RandomMod1000()), 1000u);
    }
    EXPECT_TRUE(sawOne) << "Random01 reaches exactly 1";
    // An empty range does not divide by zero.
    EXPECT_EQ(RandomInt(5, 4), 5);

    // The draw is shared by the same formula: RandomRange(a, b) = a + Random01 (b - a).
    gRandomState = 1;
    // Reseeding before each call makes both consume the same draw: a Random01 of 0.25 must pair
    // with a range value of 12.5.
    const float r = Random01();
    gRandomState = 1;
    EXPECT_FLOAT_EQ(RandomRange(10.0f, 20.0f), 10.0f + r * 10.0f);
}

TEST_F(RandomState, PointOnSegment)
{
    // The step from a to b is (4, 3). A point at fraction t has offsets 4t and 3t, so offset x
    // times 3 and offset y times 4 both give 12t.
    const Vector4 a = VectorSet(1, 2, 0, 1);
    const Vector4 b = VectorSet(5, 5, 0, 1);
    for (int32_t i = 0; i < 1000; ++i)
    {
        const Vector4 p = RandomPointOnSegment(a, b);
        // On the line through a and b, between them.
        EXPECT_NEAR((p.x - a.x) * 3.0f, (p.y - a.y) * 4.0f, 1e-4f);
        ASSERT_GE(p.x, 1.0f - 1e-5f);
        ASSERT_LE(p.x, 5.0f + 1e-5f);
        EXPECT_EQ(p.w, 1.0f);
    }
    const Vector4 same = RandomPointOnSegment(a, a);
    EXPECT_EQ(same.x, a.x);
    EXPECT_EQ(same.y, a.y);
}

TEST(Helpers, ClampTable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float v, lo, hi, expected;
    };
    const Case cases[] = {{5, 0, 1, 1}, {-2, 0, 1, 0}, {0.5f, 0, 1, 0.5f}, {0, 0, 1, 0}, {1, 0, 1, 1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(Clamp(c.v, c.lo, c.hi), c.expected) << c.v;
        EXPECT_EQ(ClampInt(static_cast<int32_t>(c.v), static_cast<int32_t>(c.lo), static_cast<int32_t>(c.hi)),
                  static_cast<int32_t>(c.expected));
    }
    // NaN must come through as NaN and not turn into one of the bounds.
    EXPECT_TRUE(std::isnan(Clamp(nan, 0, 1)));
}

TEST_F(FrameScaleTest, ScaleAndInverse)
{
    struct Case
    {
        float elapsed, scale, inverse;
    };
    // The scale is the elapsed time times 60 and has no upper limit here: 0.5 s gives 30. The
    // inverse is held between 0.2 and 3, so 1/30 becomes 0.2, and a zero time gives 3 instead of a
    // division by zero.
    const Case cases[] = {
        {1.0f / 60.0f, 1.0f, 1.0f},  {0.0f, 0.0f, 3.0f},      {0.05f, 3.0f, 1.0f / 3.0f},
        {1.0f / 12.0f, 5.0f, 0.2f},  {0.5f, 30.0f, 0.2f},     {0.001f, 0.06f, 3.0f},
        {1.0f / 120.0f, 0.5f, 2.0f},
    };
    for (const Case& c : cases)
    {
        Globals::gElapsedTime = c.elapsed;
        EXPECT_NEAR(FrameScale(), c.scale, 1e-5f) << c.elapsed;
        EXPECT_NEAR(InverseFrameScale(), c.inverse, 1e-5f) << c.elapsed;
    }
}

TEST(Helpers, Text)
{
    EXPECT_EQ(IntToString(0), "0");
    // The smallest int is written as a difference because 2147483648 does not fit an int before
    // the minus applies.
    EXPECT_EQ(IntToString(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(IntToString(1234), "1234");

    char buffer[kFormatStringCapacity];
    EXPECT_EQ(FormatString(buffer, "%s_%d_%.2f", "level", 7, 0.5), 12);
    EXPECT_STREQ(buffer, "level_7_0.50");
    // Longer output is cut inside the buffer, not written past it.
    char guarded[kFormatStringCapacity + 16];
    std::memset(guarded, 'x', sizeof(guarded));
    const std::string longText(400, 'a');
    // The result is the full length of the text, as with snprintf, so after a cut it must not be
    // used as the number of characters stored.
    EXPECT_EQ(FormatString(guarded, "%s", longText.c_str()), 400);
    EXPECT_EQ(std::strlen(guarded), kFormatStringCapacity - 1);
    EXPECT_EQ(guarded[kFormatStringCapacity], 'x');

    // Latin-1 widening keeps bytes above 127 as their own code points.
    EXPECT_EQ(ToWideString("Caf\xe9!"), u"Caf\u00e9!");
    EXPECT_EQ(ToWideString(nullptr), u"");
    EXPECT_EQ(ToWideString(std::string(5000, 'q').c_str()).size(), kWideStringCapacity - 1);

    char narrow[8];
    NarrowString(narrow, u"Gr\u00fc\u0142e");
    // The literal is split because a hex escape takes every hex digit that follows, and the e
    // would join \x42.
    EXPECT_STREQ(narrow, "Gr\xfc\x42" "e"); // U+0142 keeps its low byte 0x42
    NarrowString(narrow, u"much too long for it");
    EXPECT_STREQ(narrow, "much to");
}

TEST(Helpers, ColourAdjustments)
{
    Vector4 c = VectorSet(0.2f, 0.5f, 0.8f, 0.4f);
    // Each channel goes half the way to 1: 0.2 + 0.8 * 0.5 = 0.6. Alpha stays as it was.
    FadeColorTowards(&c, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(c.x, 0.6f);
    EXPECT_FLOAT_EQ(c.y, 0.75f);
    EXPECT_FLOAT_EQ(c.z, 0.9f);
    EXPECT_EQ(c.w, 0.4f);

    // Moving away from white: c becomes 1.3 c - 0.3.
    Vector4 d = VectorSet(1.0f, 0.5f, 0.0f, 1.0f);
    FadeColorTowards(&d, -0.3f, 1.0f);
    EXPECT_FLOAT_EQ(d.y, 0.35f);
    // Black ends below zero, so the result is not clamped and callers may receive negative
    // channels.
    EXPECT_FLOAT_EQ(d.z, -0.3f);

    Vector4 grey = VectorSet(0.3f, 0.6f, 0.9f, 0.7f);
    ScaleSaturation(&grey, 0.0f);
    // The three channels weigh the same, with no luminance weights: 1.8 * 0.3333 = 0.59994.
    const float level = (0.3f + 0.6f + 0.9f) * 0.3333f;
    EXPECT_FLOAT_EQ(grey.x, level);
    EXPECT_FLOAT_EQ(grey.y, level);
    EXPECT_FLOAT_EQ(grey.z, level);
    EXPECT_EQ(grey.w, 0.7f);

    Vector4 same = VectorSet(0.3f, 0.6f, 0.9f, 0.7f);
    ScaleSaturation(&same, 1.0f);
    EXPECT_NEAR(same.x, 0.3f, 1e-6f);
    EXPECT_NEAR(same.y, 0.6f, 1e-6f);
    EXPECT_NEAR(same.z, 0.9f, 1e-6f);
}

TEST(Helpers, HalfFloats)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    // 65504 is the largest finite half; 65520 lies midway to 65536 and becomes infinity. For 0.1 =
    // 1.6 * 2^-4 the exponent field is 11 and the mantissa 0.6 * 1024, rounded to 614, which gives
    // 0x2E66.
    const Case cases[] = {
        {1.0f, 0x3C00},      {-2.0f, 0xC000},     {0.0f, 0x0000},        {-0.0f, 0x8000},
        {65504.0f, 0x7BFF},  {65520.0f, 0x7C00},  {-1e9f, 0xFC00},       {1e-8f, 0x0000},
        {std::ldexp(1.0f, -24), 0x0001},          {std::ldexp(1.0f, -14), 0x0400},
        {std::ldexp(1.0f, -25), 0x0001}, // half of the smallest subnormal rounds away from zero
        {1.0f + std::ldexp(1.0f, -11), 0x3C01},  // a tie rounds away from zero
        {0.1f, 0x2E66},      {std::numeric_limits<float>::infinity(), 0x7C00},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Half(c.value), c.half) << c.value;
    }
    // Every finite half survives the round trip.
    for (uint32_t h = 0; h < 0x10000u; ++h)
    {
        const uint16_t half = static_cast<uint16_t>(h);
        const float f = HalfToFloat(half);
        // An exponent field of all ones means infinity or, with any mantissa bit set, NaN. These
        // skip the exact comparison, as a NaN need not keep its bits.
        if ((h & 0x7C00u) == 0x7C00u)
        {
            EXPECT_EQ(std::isnan(f), (h & 0x3FFu) != 0) << h;
            continue;
        }
        ASSERT_EQ(Half(f), half) << h;
    }
    EXPECT_EQ(HalfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(HalfToFloat(0x3C00), 1.0f);
    EXPECT_TRUE(std::isinf(HalfToFloat(0xFC00)));
    // A NaN whose kept mantissa bits are all zero stays a NaN.
    uint32_t bits = 0x7F800001u;
    float nan;
    // Only the lowest of the 23 mantissa bits is set. A half keeps the top ten, so plain
    // truncation would give 0x7C00, which is infinity.
    std::memcpy(&nan, &bits, sizeof(nan));
    EXPECT_TRUE(std::isnan(HalfToFloat(Half(nan))));
}

TEST(Helpers, CollisionSoundTable)
{
    struct Case
    {
        int32_t mode, classA, classB, variant, id;
        float volumeFactor;
    };
    // An id of -1 stands for silence: class 0 in second place, or a mode other than 0 and 1.
    const Case cases[] = {
        // mode 0 by the second class
        {0, 3, 1, 2, 173, 1.0f}, {0, 0, 2, 0, 161, 1.0f}, {0, 7, 3, 1, 167, 1.0f}, {0, 1, 4, 0, 156, 1.0f},
        {0, 2, 5, 2, 153, 1.0f}, {0, 1, 6, 1, 234, 0.1f}, {0, 1, 7, 2, 93, 1.0f},
        // mode 1 against class 7 on either side: 0.3 first
        {1, 7, 1, 0, 147, 0.3f}, {1, 7, 2, 1, 142, 0.3f}, {1, 7, 3, 2, 146, 0.3f}, {1, 7, 4, 0, 138, 0.3f},
        {1, 7, 5, 0, 134, 0.3f}, {1, 7, 6, 0, 23, 0.3f},  {1, 2, 7, 1, 94, 0.3f},
        // mode 1 otherwise
        {1, 2, 1, 1, 190, 1.0f}, {1, 1, 2, 0, 183, 1.0f}, {1, 3, 3, 2, 188, 1.0f}, {1, 4, 4, 0, 180, 1.0f},
        {1, 5, 5, 1, 177, 1.0f}, {1, 6, 6, 0, 234, 0.1f},
        // nothing plays
        {0, 3, 0, 0, -1, 1.0f},  {1, 3, 0, 0, -1, 1.0f},  {2, 3, 3, 0, -1, 1.0f}, {-1, 1, 1, 0, -1, 1.0f},
    };
    for (const Case& c : cases)
    {
        // Starting at 2 shows that the factor multiplies the caller's volume and does not replace
        // it: 2 * 0.3 = 0.6.
        float volume = 2.0f;
        EXPECT_EQ(CollisionSoundId(c.mode, c.classA, c.classB, c.variant, &volume), c.id)
            << "mode " << c.mode << " classes " << c.classA << ", " << c.classB;
        if (c.id >= 0)
        {
            EXPECT_FLOAT_EQ(volume, 2.0f * c.volumeFactor) << "id " << c.id;
        }
    }
}
