// The pool draw through the game's own programs (slots 18 and 24): a record's
// start values and its age give the particle's place, size, turn, colour,
// atlas cell and end; free records leave no pixel.

#include "effects/ParticleManager.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleTank.h"

#include "core/tables/Globals.h"
#include "render/GX.h"
#include "render/QuadTestEnv.h"

#include "support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kId = 50;

// What was drawn: the pixels brighter than the ground, their centre, extent,
// main axis and the brightest red.
struct Drawn
{
    int count = 0;
    float x = 0.0f; // from the left
    float y = 0.0f; // from the top
    int width = 0;
    int height = 0;
    float angle = 0.0f; // of the main axis, radians, y up
    int brightest = 0;
};

Drawn Measure()
{
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    Drawn d;
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    int left = kWidth, right = -1, bottom = kHeight, top = -1;
    for (int row = 0; row < kHeight; ++row)
    {
        for (int column = 0; column < kWidth; ++column)
        {
            const uint32_t p = pixels[static_cast<size_t>(row) * kWidth + column];
            const int r = static_cast<int>(p & 0xFF);
            const int g = static_cast<int>((p >> 8) & 0xFF);
            if (std::max(r, g) <= 40)
            {
                continue;
            }
            ++d.count;
            d.brightest = std::max(d.brightest, r);
            sx += column;
            sy += row;
            sxx += static_cast<double>(column) * column;
            syy += static_cast<double>(row) * row;
            sxy += static_cast<double>(column) * row;
            left = std::min(left, column);
            right = std::max(right, column);
            bottom = std::min(bottom, row);
            top = std::max(top, row);
        }
    }
    if (d.count == 0)
    {
        return d;
    }
    const double mx = sx / d.count;
    const double my = sy / d.count;
    const double cxx = sxx / d.count - mx * mx;
    const double cyy = syy / d.count - my * my;
    const double cxy = sxy / d.count - mx * my;
    d.x = static_cast<float>(mx);
    d.y = static_cast<float>(kHeight - 1 - my);
    d.width = right - left + 1;
    d.height = top - bottom + 1;
    d.angle = static_cast<float>(0.5 * std::atan2(2.0 * cxy, cxx - cyy));
    return d;
}

// The atlas cell of a frame in the row of hard shapes: 0 glow, 1 dot, 4 bar.
ParticleBehavior Shape(int frame)
{
    ParticleBehavior b;
    b.mColorChange = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    b.mTextureWidth = 64.0f;
    b.mTextureY = 128.0f;
    b.mTextureSpeedorFrame = static_cast<float>(frame);
    b.mOutlineEffect = 2.0f;
    return b;
}

class ParticleDrawGLTest : public QuadTest
{
protected:
    void SetUp() override
    {
        QuadTest::SetUp();
        UseCamera();
        gTexParticles = gResourceManager->LoadTextureCopy("FX/particles.png", false, false, 0);
        mParticles = std::make_unique<ParticleManager>();
        ASSERT_NE(mParticles->mPoolBuffers[2], 0u);
        mParticles->Update(0.01f); // the particle clock starts above 0
    }
    void TearDown() override
    {
        mParticles.reset();
        QuadTest::TearDown();
    }

    // Spawns the behaviour at the origin, lets it age and draws pool 2 alone.
    Drawn SpawnAgeAndDraw(const ParticleBehavior& b, float age, Vector4 velocity = VectorSet(0, 0, 0, 0))
    {
        mParticles->Clear();
        mParticles->mBehaviors[kId] = b;
        EXPECT_NE(mParticles->AddParticle(kId, VectorSet(0, 0, 0, 0), velocity, 1.0f, 1.0f, 0.0f,
                                          VectorSet(1, 1, 1, 1), 1.0f, 1),
                  nullptr);
        if (age > 0.0f)
        {
            mParticles->Update(age);
        }
        return Draw();
    }

    Drawn Draw()
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        mParticles->DrawPools(2);
        return Measure();
    }

    ScopedGlobal<Texture*> mAtlas{gTexParticles, nullptr};
    std::unique_ptr<ParticleManager> mParticles;
};
} // namespace

TEST_F(ParticleDrawGLTest, FreeRecordsLeaveNoPixel)
{
    for (int pool = 0; pool < ParticleManager::kPoolCount; ++pool)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        mParticles->DrawPools(pool);
        EXPECT_EQ(Measure().count, 0) << "pool " << pool;
    }
    // One drawn, then freed by the level's end.
    EXPECT_GT(SpawnAgeAndDraw(Shape(1), 0.0f).count, 0);
    mParticles->Clear();
    EXPECT_EQ(Draw().count, 0);
}

TEST_F(ParticleDrawGLTest, ThePlaceFollowsVelocityAccelerationAndGravity)
{
    const struct
    {
        const char* what;
        float speed, accel, gravity;
        Vector4 at; // where the centre must be after half a second, world units
    } cases[] = {
        {"at rest", 0.0f, 0.0f, 0.0f, VectorSet(0.0f, 0.0f, 0, 0)},
        // 0.1 per tick for 30 ticks.
        {"velocity", 0.1f, 0.0f, 0.0f, VectorSet(3.0f, 0.0f, 0, 0)},
        // Half of -0.004 x 30 x 30 on y.
        {"gravity", 0.1f, 0.0f, -0.004f, VectorSet(3.0f, -1.8f, 0, 0)},
        // The speed shrinks by 5 % a tick: 0.1 x (1 - 0.95^30) / -ln 0.95.
        {"acceleration", 0.1f, -0.05f, 0.0f,
         VectorSet(0.1f * (1.0f - std::pow(0.95f, 30.0f)) / -std::log(0.95f), 0.0f, 0, 0)},
    };
    const Drawn still = SpawnAgeAndDraw(Shape(1), 0.0f);
    ASSERT_GT(still.count, 0);
    for (const auto& c : cases)
    {
        ParticleBehavior b = Shape(1);
        b.mAccelleration = c.accel;
        b.mGravity = c.gravity;
        const Drawn d = SpawnAgeAndDraw(b, 0.5f, VectorSet(c.speed, 0.0f, 0, 0));
        ASSERT_GT(d.count, 0) << c.what;
        const Vector4 expected = mCamera.WorldToScreen(VectorSet(c.at.x, c.at.y, 0.0f, 1.0f));
        EXPECT_NEAR(d.x, expected.x, 1.5f) << c.what;
        EXPECT_NEAR(d.y, expected.y, 1.5f) << c.what;
    }
}

TEST_F(ParticleDrawGLTest, SizeGrowsPerSecondAndColourChangesPerTick)
{
    const Drawn start = SpawnAgeAndDraw(Shape(1), 0.0f);
    ParticleBehavior growing = Shape(1);
    growing.mScale = 1.0f; // size 1 becomes 2 in a second
    const Drawn grown = SpawnAgeAndDraw(growing, 1.0f);
    ASSERT_GT(start.width, 4);
    EXPECT_NEAR(static_cast<float>(grown.width) / start.width, 2.0f, 0.15f);

    // Red fades by 0.01 a tick, stored negated: 0.7 after 30 ticks.
    ParticleBehavior fading = Shape(1);
    fading.mColorChange = VectorSet(0.01f, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(SpawnAgeAndDraw(fading, 0.0f).brightest, 255, 6);
    EXPECT_NEAR(SpawnAgeAndDraw(fading, 0.5f).brightest, 0.7f * 255.0f, 6.0f);
}

TEST_F(ParticleDrawGLTest, TheTurnSlowsWithItsDamping)
{
    ParticleBehavior bar = Shape(4); // a bar along x
    const Drawn flat = SpawnAgeAndDraw(bar, 0.0f);
    ASSERT_GT(flat.count, 0);
    EXPECT_NEAR(flat.angle, 0.0f, 0.05f);
    EXPECT_GT(flat.width, 2 * flat.height);

    const struct
    {
        float slow;
        float angle; // after half a second at pi/2 per second
    } cases[] = {
        {0.0f, 3.14159265f / 4.0f},
        // The speed decays as exp(-2 t): pi/2 x (1 - e^-1) / 2 turned.
        {2.0f, 3.14159265f / 2.0f * (1.0f - std::exp(-1.0f)) / 2.0f},
    };
    for (const auto& c : cases)
    {
        bar.mRotationSpeed = 3.14159265f / 2.0f;
        bar.mRotationSlow = c.slow;
        const Drawn turned = SpawnAgeAndDraw(bar, 0.5f);
        ASSERT_GT(turned.count, 0);
        // The picture's rows run down the screen, so a turn shows mirrored.
        EXPECT_NEAR(std::fabs(turned.angle), c.angle, 0.06f) << "damping " << c.slow;
    }
}

TEST_F(ParticleDrawGLTest, TheCellIsNamedInThousandthsOfTheAtlasAndFramesRunOut)
{
    // The strip at the top of the atlas is clear: a cell there draws nothing.
    ParticleBehavior strip = Shape(1);
    strip.mTextureY = 0.0f;
    EXPECT_EQ(SpawnAgeAndDraw(strip, 0.0f).count, 0);
    // The dot (frame 1) is smaller than the glow (frame 0) of the same row.
    const Drawn glow = SpawnAgeAndDraw(Shape(0), 0.0f);
    const Drawn dot = SpawnAgeAndDraw(Shape(1), 0.0f);
    EXPECT_GT(glow.count, 0);
    EXPECT_GT(dot.count, 0);
    EXPECT_NE(glow.count, dot.count);

    // Four frames at speed 2 last 1.6 s (lifetime 16): drawn at 1.5 s, gone
    // at 1.7 s though the sweep has not reached the record yet.
    ParticleBehavior animated = Shape(0);
    animated.mTextureCount = 4.0f;
    animated.mTextureSpeedorFrame = 2.0f;
    EXPECT_GT(SpawnAgeAndDraw(animated, 1.5f).count, 0);
    mParticles->Update(0.2f);
    ASSERT_GT(mParticles->mPools[2][0].mBirth, 0.0f) << "the record is still in use";
    EXPECT_EQ(Draw().count, 0);
}

// A tank draws with its first four units clamped; the frame's other passes
// sample with them repeating, and unit 3 is put back by none of them before
// the next frame's liquid simulation and character pictures. Left clamped,
// those passes would sample differently (and the driver build new shader
// variants mid-level) whenever a tank had been drawn the frame before.
TEST_F(ParticleDrawGLTest, ATankDrawLeavesItsUnitsRepeatingAsTheOtherPassesHaveThem)
{
    ParticleEmitter emitter;
    emitter.mSize = 0.01f;
    emitter.mColor = VectorSet(1, 1, 1, 1);
    for (const int type : {0, 1, 6}) // point sprites, refracting quads, drops
    {
        ParticleTank* tank = mParticles->AddTank(type, "FX\\toon_spark.png");
        ASSERT_NE(tank, nullptr);
        if (type == 0)
        {
            tank->AddSprite(&emitter);
        }
        else
        {
            tank->AddQuad(VectorSet(0, 0, 0, 1), VectorSet(1, 0, 0, 0), VectorSet(0, 1, 0, 0), 1.0f, 1.0f, 1.0f,
                          VectorSet(1, 1, 1, 1), nullptr, nullptr, 0.0f, 1.0f, 0.0f, 1.0f, 0, 0.0f, 0.0f);
        }
        ASSERT_EQ(tank->mCount, 1) << "type " << type;
        tank->Draw();
        for (uint32_t unit = 0; unit < 4; ++unit)
        {
            for (const GLenum axis : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
            {
                GLint wrap = 0;
                glGetSamplerParameteriv(gGX.GetSampler(unit), axis, &wrap);
                EXPECT_EQ(wrap, GL_REPEAT) << "type " << type << ", unit " << unit;
            }
        }
    }
}
