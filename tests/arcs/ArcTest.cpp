// Electric arcs through the game's own walk: growth inside the band, the
// chain limit, branches and the shared glow, hits on outlines and the hero
// with the crawl that follows, portals and wires, the end of an arc and the
// reuse of its emitter slots.

#include "ArcWorld.h"

#include "core/math/MathUtil.h"
#include "render/LightManager.h"

#include <algorithm>
#include <set>

namespace
{
// Exercises arcs at two levels: through the gun's firing call, and by walking or crawling single
// segments that a test spawns itself with a chosen energy and kind. Results are read from the
// emitter table by following the links between segments or by filtering on the loose kind. A full
// frame is a firing call followed by the emitters' update, and several tests look between the two,
// while cut segments and sparks are still there. Blocks must be followed by a grid rebuild before
// an arc can meet them, and a direct walk needs the shared chain index set first.
const Vector4 kRight = {1.0f, 0.0f, 0.0f, 0.0f};

// Rotates counter-clockwise by an angle in radians and drops z and w; turning (1, 0) by 0.5 gives
// about (0.88, 0.48).
Vector4 Turned(Vector4 v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return VectorSet(v.x * c - v.y * s, v.x * s + v.y * c, 0.0f, 0.0f);
}

// For unit vectors this is the cosine of the angle between them, so it compares directly with an
// aim cone's minAimCos.
float Dot2(Vector4 a, Vector4 b)
{
    return a.x * b.x + a.y * b.y;
}
} // namespace

TEST_F(ArcWorld, InTheOpenTheMainChainGrowsAtMostFourSegmentsAFrameInsideTheAimCone)
{
    // Starts at 1 for the root, so a first frame of five segments counts as a growth of four.
    size_t before = 1;
    for (int32_t frame = 0; frame < 8; ++frame)
    {
        Fire();
        ASSERT_NE(gun->mArc, nullptr);
        const std::vector<ParticleEmitter*> chain = Chain(gun->mArc);
        // The subtraction is unsigned: a chain that shrank would wrap to a huge number and fail
        // here as well.
        EXPECT_LE(chain.size() - before, 4u) << "frame " << frame;
        if (frame == 0)
        {
            EXPECT_EQ(chain.size(), 5u) << "the root and four new segments";
        }
        for (const ParticleEmitter* s : chain)
        {
            EXPECT_EQ(s->mArcKind, kArcMain);
            EXPECT_GT(Dot2(s->mArcDir, kRight), gArcLimits[kArcMain].minAimCos - 1e-6f);
        }
        before = chain.size();
    }
    // Four a frame for eight frames gives at most 1 + 32 = 33 segments, so 25 asks for three a
    // frame on average.
    EXPECT_GE(before, 25u);
    EXPECT_TRUE(Segments(1).empty()) << "nothing was struck";
}

TEST_F(ArcWorld, ReseatingKeepsASegmentInsideItsBandOrSnapsAMainSegmentToTheAim)
{
    Fire();
    ParticleEmitter* root = gun->mArc;
    ASSERT_NE(root, nullptr);
    const Vector4 aimFrom = VectorSet(20.0f, 60.0f, 0.0f, 0.0f);
    const Vector4 aimTo = aimFrom + kRight * 2.0f;
    struct Case
    {
        const char* what;
        int32_t kind;
        float turn;    // of the segment's direction from the aim
        float offLine; // of its start from the aim line
        float chainIndex;
        bool kept; // the jittered direction is kept every time (else never)
    };
    // The chain index widens the band by 0.2 per segment. A start 1.0 off the line gets 0.2 extra
    // at index 1 and is rejected, but 1.2 extra at index 6 and is accepted. The turns of 0.5 and
    // 1.2 radians have cosines of about 0.88 and 0.36, which must fall outside the cones of their
    // kinds.
    const Case cases[] = {
        {"main, on the line", kArcMain, 0.0f, 0.0f, 1.0f, true},
        {"main, turned out of the cone", kArcMain, 0.5f, 0.0f, 1.0f, false},
        {"main, off the line, narrow band", kArcMain, 0.0f, 1.0f, 1.0f, false},
        {"main, off the line, band widened by the chain", kArcMain, 0.0f, 1.0f, 6.0f, true},
        {"branch, turned out of its cone", kArcBranch, 1.2f, 0.0f, 1.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Vector4 start = aimFrom + VectorSet(0.0f, c.offLine, 0.0f, 0.0f);
        ParticleEmitter* s = root->SpawnArcSegment(aimFrom, aimTo, start, start + kRight, 50.0f, 0.0f, c.kind, 0);
        ASSERT_NE(s, nullptr);
        const ArcLimits& limits = gArcLimits[c.kind];
        // The direction is jittered anew on each walk, so the outcome has to hold for every trial
        // and not just for a lucky one.
        for (int32_t trial = 0; trial < 200; ++trial)
        {
            const Vector4 before = Turned(kRight, c.turn);
            // Direction and start are put back each time, since the walk changes the segment and
            // the trials would otherwise drift.
            s->mArcDir = before;
            s->mArcStart = start;
            // The walk adds one for the segment it visits, so starting one lower makes this
            // segment count as c.chainIndex.
            gArcChainIndex = c.chainIndex - 1.0f;
            s->UpdateArcSegment(aimFrom, aimTo, start, 0.0f, -1);
            // The two flags are exact comparisons. A rejected main segment that already pointed
            // along the aim is both unchanged and snapped, while an accepted jitter differs from
            // the old direction and from the aim.
            const bool kept = s->mArcDir.x != before.x || s->mArcDir.y != before.y;
            const bool snapped = s->mArcDir.x == 1.0f && s->mArcDir.y == 0.0f;
            if (c.kept)
            {
                ASSERT_TRUE(kept && !snapped);
                EXPECT_GT(Dot2(s->mArcDir, kRight), limits.minAimCos);
                EXPECT_LT(DistanceFromLine(start + s->mArcDir * s->mArcLength, aimFrom, aimTo),
                          limits.bandWidth + 0.2f * c.chainIndex);
            }
            else if (c.kind == kArcMain)
            {
                ASSERT_TRUE(snapped);
            }
            else
            {
                ASSERT_FALSE(kept) << "a branch keeps its own direction";
            }
            // Whichever way the direction was settled, the end must have been recomputed from the
            // start, direction and length.
            EXPECT_FLOAT_EQ(s->mArcEnd.x, s->mArcStart.x + s->mArcDir.x * s->mArcLength);
        }
    }
}

TEST_F(ArcWorld, AChainStopsGrowingOnceItsWalkPassesSeventySegmentsWithEnergyLeft)
{
    Fire();
    const Vector4 start = VectorSet(20.0f, 60.0f, 0.0f, 0.0f);
    ParticleEmitter* branch = gun->mArc->SpawnArcSegment(start, start + kRight, start, start + kRight, 30.0f, 0.0f,
                                                         kArcBranch, 0);
    ASSERT_NE(branch, nullptr);
    size_t before = 1;
    size_t longest = 0;
    // At five new segments a frame, growing from 1 to 71 takes 14 frames, so 30 leaves time to see
    // that the chain then stays put.
    for (int32_t frame = 0; frame < 30; ++frame)
    {
        // The walk of a branch, as its parent does it each frame.
        gArcChainIndex = 0.0f;
        branch->UpdateArcSegment(start, start + kRight, start, 100.0f, 0);
        const std::vector<ParticleEmitter*> chain = Chain(branch);
        EXPECT_LE(chain.size() - before, 5u) << "a branch grows five deep a frame";
        before = chain.size();
        longest = std::max(longest, chain.size());
        mParticles->Update(kFrame);
    }
    const std::vector<ParticleEmitter*> chain = Chain(branch);
    // The seventieth walked segment still grows one more, which is visited
    // but never walked on.
    EXPECT_EQ(chain.size(), static_cast<size_t>(kArcChainLimit) + 1);
    // The final length is also the greatest, so the chain did not overshoot the limit and get
    // trimmed back.
    EXPECT_EQ(longest, chain.size());
    // Index 69 is the seventieth segment; energy left in it shows that the count, not exhaustion,
    // stopped the growth.
    EXPECT_GT(chain[69]->mArcEnergy, 0.0f);
    EXPECT_FLOAT_EQ(chain.back()->mArcChainIndex, kArcChainLimit + 1.0f);
}

TEST_F(ArcWorld, BranchesSproutOnlyFromMainAndBranchSegmentsOneEachAndKeepTheGlowUnderItsCap)
{
    int32_t branches = 0;
    int32_t subBranches = 0;
    // Branching is left to chance, so many frames are played. A branch that lives on is counted
    // again each frame; the totals only need to be above zero.
    for (int32_t frame = 0; frame < 300; ++frame)
    {
        Fire();
        EXPECT_LE(gArcGlow, 0.3f) << "frame " << frame;
        std::vector<ParticleEmitter*> tree;
        Tree(gun->mArc, &tree);
        for (const ParticleEmitter* s : tree)
        {
            const ParticleEmitter* b = s->mArcBranch;
            if (b == nullptr)
            {
                continue;
            }
            // The kinds are ordered main, branch, sub-branch, and a child's kind is its parent's
            // plus one, so a parent must be below the last kind.
            ASSERT_LT(s->mArcKind, kArcSubBranch) << "a branch of a branch never branches";
            EXPECT_EQ(b->mArcKind, s->mArcKind + 1);
            EXPECT_EQ(b->mArcParent, s);
            EXPECT_NE(b, s->mArcNext);
            (s->mArcKind == kArcMain ? branches : subBranches) += 1;
        }
    }
    EXPECT_GT(branches, 0);
    EXPECT_GT(subBranches, 0);
}

TEST_F(ArcWorld, TheGlowFallsTenASecondAndRestartsSmallOnceBelowTheFloor)
{
    struct Case
    {
        float glow;
        float dt;
        float low;
        float high;
    };
    // The fall is 10 * dt: 0.2 - 0.1 = 0.1 and 0.05 - 0.07 = -0.02, so a slightly negative glow is
    // left as it is. From 0.0 the fall would reach -0.1, and there the glow restarts between 0 and
    // 0.1 instead.
    const Case cases[] = {
        {0.2f, 0.01f, 0.1f - 1e-6f, 0.1f + 1e-6f},
        {0.5f, 0.01f, 0.4f - 1e-6f, 0.4f + 1e-6f},
        {0.05f, 0.007f, -0.02f - 1e-6f, -0.02f + 1e-6f},
        {0.0f, 0.01f, 0.0f, 0.1f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.glow);
        // A first frame: nothing is struck and nothing has branched yet.
        gArcGlow = c.glow;
        gun->FireArc(kMuzzle, kRight, c.dt, 1.0f);
        EXPECT_GE(gArcGlow, c.low);
        EXPECT_LE(gArcGlow, c.high);
        // The fifth tint value follows the new glow, not the old one: a glow of 0.1 gives 0.07 -
        // 0.1 = -0.03.
        EXPECT_FLOAT_EQ(gun->mArcTint[4], gArcGlow * 0.7f - 0.1f);
        // Dropping the arc makes the next case start from a new root, where no branch or hit can
        // add to the glow.
        HoldFire();
        mParticles->Update(kFrame);
    }
}

TEST_F(ArcWorld, AnOutlineHitCutsTheChainStretchesItPastThePointAndCrawlsWithSparks)
{
    // The chain first grows past x = 40 in the open, so the wall put at x = 30 has to cut existing
    // segments and not merely stop new ones.
    for (int32_t frame = 0; frame < 8; ++frame)
    {
        Fire();
    }
    const std::vector<ParticleEmitter*> open = Chain(gun->mArc);
    ASSERT_GT(open.back()->mArcEnd.x, 40.0f);
    GO_Mesh* wall = Block(30.0f, 25.0f, 32.0f, 35.0f, kMaterialEarth);
    RebuildGrid();
    // Fired without the emitters' update, because that update ends the segments just cut, which
    // are inspected below.
    gun->FireArc(kMuzzle, kRight, kFrame, 1.0f);

    const std::vector<ParticleEmitter*> chain = Chain(gun->mArc);
    for (const ParticleEmitter* s : chain)
    {
        EXPECT_LT(s->mArcStart.x, 30.0f);
    }
    const ParticleEmitter* last = chain.back();
    EXPECT_GT(last->mArcEnd.x, 30.0f);
    // The segment reaches a fifth of a unit farther than one of the wall's
    // outline points, the one it struck.
    float closest = 1e9f;
    for (const LinePoint* p : wall->mlinepoints)
    {
        // The length a hit on this outline point would give: a point 0.8 from the segment's start
        // means a length of 1.0. The smallest difference over the points shows that one of them
        // was struck.
        const float reach = std::hypot(p->mWorldPos.x - last->mArcStart.x, p->mWorldPos.y - last->mArcStart.y) + 0.2f;
        closest = std::min(closest, std::fabs(reach - last->mArcLength));
    }
    EXPECT_LT(closest, 1e-3f);
    EXPECT_LT(last->mArcEnd.x, 30.0f + 0.5f) << "not far into the wall";
    // Everything past the hit was cut in the same frame.
    int32_t cut = 0;
    for (const ParticleEmitter* s : open)
    {
        // The pointers gathered before the hit can still be read, since segments are slots in the
        // emitter table; being cut unlinks them and makes their energy negative.
        if (std::find(chain.begin(), chain.end(), s) == chain.end())
        {
            ++cut;
            EXPECT_LT(s->mArcEnergy, 0.0f);
            EXPECT_EQ(s->mArcParent, nullptr);
        }
    }
    EXPECT_GT(cut, 0);
    const std::vector<ParticleEmitter*> crawl = Segments(1);
    ASSERT_FALSE(crawl.empty());
    // Each crawl segment starts where the last one ended, near the outline.
    for (const ParticleEmitter* s : crawl)
    {
        EXPECT_GE(s->mArcStart.x, 30.0f - 0.5f);
        EXPECT_LE(s->mArcStart.x, 32.0f + 0.5f);
        EXPECT_GE(s->mArcStart.y, 25.0f - 0.5f);
        EXPECT_LE(s->mArcStart.y, 35.0f + 0.5f);
    }
    EXPECT_FALSE(Segments(2).empty()) << "sparks where it struck";
    int32_t heated = 0;
    for (const LinePoint* p : wall->mlinepoints)
    {
        heated += p->mHeat > 0.0f ? 1 : 0;
    }
    EXPECT_GT(heated, 1);
    EXPECT_EQ(gun->mArcHum, 1.0f);
    EXPECT_GT(gSoundManager->CountPlayRequests(330), 0);

    mParticles->Update(kFrame);
    for (const ParticleEmitter* s : open)
    {
        if (std::find(chain.begin(), chain.end(), s) == chain.end())
        {
            EXPECT_LE(s->mActive, 0) << "a cut segment ends at its next update";
        }
    }
}

TEST_F(ArcWorld, TheCrawlLosesTheMaterialsResistancePerStepAndEndsOnEveryMaterial)
{
    Fire();
    ParticleEmitter* root = gun->mArc;
    ASSERT_NE(root, nullptr);
    struct Case
    {
        const char* what;
        int32_t material;
        float energy;
        size_t steps;
        float perStep;
    };
    constexpr int32_t kNoResistance = 26; // a part material that tells no hit strength
    // The steps are the energy divided by the loss per step: 60 / 6 = 10 for earth and 60 / 20 = 3
    // for rubber. A material without resistance still costs 1 a step, so 100 would allow 100
    // steps, but the chain limit stops it at 70.
    const Case cases[] = {
        {"earth", kMaterialEarth, 60.0f, 10, 6.0f},
        {"metal", kMaterialMetal, 60.0f, 20, 3.0f},
        {"rubber", kMaterialRubber, 60.0f, 3, 20.0f},
        {"no resistance: the least", kNoResistance, 10.0f, 10, 1.0f},
        {"no resistance: bounded by the chain limit", kNoResistance, 100.0f, 70, 1.0f},
    };
    float y = 40.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The last two cases only test the least loss if the material table really gives this
        // material no threshold.
        ASSERT_EQ(gMaterialTypes[kNoResistance].damageThreshold, 0.0f);
        GO_Mesh* block = Block(40.0f, y, 80.0f, y + 4.0f, c.material);
        // Blocks stay in the level for the later cases; ten units between blocks four high leave
        // gaps of six.
        y += 10.0f;
        RebuildGrid();
        // Crawl segments of an earlier case may still be alive, so they are remembered and left
        // out of the count.
        std::set<ParticleEmitter*> earlier;
        for (ParticleEmitter* s : Segments(1))
        {
            earlier.insert(s);
        }
        LinePoint* start = block->mlinepoints[0];
        root->RunArcAlongOutline(1, start, start->mWorldPos, c.energy, false);
        std::vector<float> energies;
        for (ParticleEmitter* s : Segments(1))
        {
            if (earlier.count(s) == 0)
            {
                energies.push_back(s->mArcEnergy);
            }
        }
        ASSERT_EQ(energies.size(), c.steps);
        // The table yields segments in slot order, not in step order; sorting from high to low
        // restores the order of the crawl.
        std::sort(energies.rbegin(), energies.rend());
        for (size_t k = 0; k < energies.size(); ++k)
        {
            // Each segment holds what is left after its own step: on earth 54, 48 and so on down
            // to 0, and in the case cut off by the chain limit the last one holds 30.
            EXPECT_FLOAT_EQ(energies[k], c.energy - c.perStep * static_cast<float>(k + 1));
        }
        int32_t heated = 0;
        for (const LinePoint* p : block->mlinepoints)
        {
            heated += p->mHeat > 0.0f ? 1 : 0;
        }
        // At least as many warm points as steps means the crawl moved on to new points instead of
        // staying at one.
        EXPECT_GE(heated, static_cast<int32_t>(c.steps));
        mParticles->Update(kFrame);
    }
}

TEST_F(ArcWorld, TheFiringObjectsOwnOutlineIsNeverStruck)
{
    // Stands well above the line of fire and serves only as a different owner: both cases fire
    // from the gun's muzzle back through the gun's block.
    GO_Mesh* other = Block(8.0f, 69.0f, 10.0f, 71.0f, kMaterialMetal);
    RebuildGrid();
    struct Case
    {
        const char* what;
        bool fromGun; // the gun fires back through itself, else another object fires at it
        bool struck;
    };
    const Case cases[] = {{"its own outline", true, false}, {"another object's outline", false, true}};
    const Vector4 left = VectorSet(-1.0f, 0.0f, 0.0f, 0.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GO_Mesh* shooter = c.fromGun ? gun : other;
        shooter->FireArc(kMuzzle, left, kFrame, 1.0f);
        const size_t length = Chain(shooter->mArc).size();
        EXPECT_EQ(!Segments(1).empty(), c.struck);
        // An unhindered first frame gives the root and four more, so fewer than five segments
        // means the arc was stopped.
        EXPECT_EQ(length < 5u, c.struck);
        // The fixture's HoldFire handles only the gun, while the shooter here may be the other
        // block, so the steps are written out.
        shooter->mArcActive = 0;
        shooter->mArc->UpdateArc(kFrame);
        for (int32_t i = 0; i < 10; ++i)
        {
            mParticles->Update(kFrame);
        }
    }
}

TEST_F(ArcWorld, TheHeroIsStruckOnlyByASegmentCarryingMoreThanFive)
{
    Fire();
    ParticleEmitter* root = gun->mArc;
    hero->PlaceCentreAt(VectorSet(70.0f, 30.0f, 0.0f, 1.0f));
    // The previous centre moves along, so the hero does not appear to have swept here from its
    // starting place within one frame.
    hero->mPrevCentre = hero->mCentre;
    struct Case
    {
        float energy;
        bool struck;
    };
    // The 5.2 case must miss although the segment is spawned with more than five, so the energy it
    // starts with does not settle the matter alone.
    const Case cases[] = {{50.0f, true}, {5.2f, false}, {4.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.energy);
        const Vector4 start = VectorSet(69.3f, 30.0f, 0.0f, 0.0f);
        ParticleEmitter* s = root->SpawnArcSegment(start, start + kRight, start, start + kRight, c.energy, 0.0f,
                                                   kArcBranch, 0);
        ASSERT_NE(s, nullptr);
        // Counted beforehand, so sparks left by an earlier case are not taken for new ones.
        const size_t sparks = Segments(2).size();
        gArcChainIndex = 0.0f;
        s->UpdateArcSegment(start, start + kRight, start, 0.0f, 0);
        // A hit ends the chain at this segment; without one the walk grows a continuation, even
        // with an energy of only 4.
        EXPECT_EQ(s->mArcNext == nullptr, c.struck);
        EXPECT_EQ(Segments(2).size() > sparks, c.struck);
        // The segment was spawned by hand, so the test itself unlinks it and lets the updates
        // clear it before the next case.
        s->UnlinkArc();
        for (int32_t i = 0; i < 30; ++i)
        {
            mParticles->Update(kFrame);
        }
    }
}

TEST_F(ArcWorld, TheExitPortalAbsorbsTheArcWithSparksOnAboutAThirdOfTheFrames)
{
    delete gLevel->mExitPortal;
    gLevel->mExitPortal = new Portal();
    gLevel->mExitPortal->mPosition = VectorSet(30.0f, 30.0f, 0.0f, 0.0f);
    int32_t frames = 0;
    int32_t sparkFrames = 0;
    for (int32_t frame = 0; frame < 400; ++frame)
    {
        gun->FireArc(kMuzzle, kRight, kFrame, 1.0f);
        for (const ParticleEmitter* s : Chain(gun->mArc))
        {
            ASSERT_LT(s->mArcStart.x, 30.0f);
        }
        // The portal's sparks are spent within the frame they are thrown.
        const std::vector<ParticleEmitter*> sparks = Segments(2);
        // The first ten frames are skipped while the chain grows from the muzzle at x = 11 to the
        // portal at x = 30.
        if (frame >= 10)
        {
            ++frames;
            sparkFrames += sparks.empty() ? 0 : 1;
        }
        mParticles->Update(kFrame);
        EXPECT_TRUE(Segments(2).empty());
    }
    const float share = static_cast<float>(sparkFrames) / static_cast<float>(frames);
    // With 390 frames counted, the two bounds admit 86 to 148 frames with sparks, wide enough for
    // chance around a third.
    EXPECT_GT(share, 0.22f);
    EXPECT_LT(share, 0.38f);
}

TEST_F(ArcWorld, APairedPortalCarriesTheArcOutOfItsBrotherAndOneWithoutABrotherOrOfTheExitTypeLetsItPass)
{
    struct Case
    {
        const char* what;
        bool brother;
        int32_t entryType; // 1 paired, 0 the exit portal's type
        bool carried;
    };
    const Case cases[] = {
        {"with its brother", true, 1, true},
        {"without a brother", false, 1, false},
        {"of the exit portal's type", true, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Portal* entry = AddPortal(VectorSet(30.0f, 30.0f, 0.0f, 0.0f), 0);
        // Replaces the paired type that AddPortal set, so the last case has a brother and differs
        // only in its type.
        entry->mPortalType = c.entryType;
        Portal* exit = AddPortal(VectorSet(60.0f, 60.0f, 0.0f, 0.0f), 1);
        if (c.brother)
        {
            // Each portal is entered in the other's brother link, so the pair is joined both ways;
            // without this both links stay empty.
            exit->AddToLinkList(entry->mPortalBrother);
            entry->AddToLinkList(exit->mPortalBrother);
        }
        for (int32_t frame = 0; frame < 8; ++frame)
        {
            Fire();
        }
        const std::vector<ParticleEmitter*> chain = Chain(gun->mArc);
        // Finds the segment that spans the entry's x of 30; the one after it shows where the arc
        // went on.
        auto crossing = std::find_if(chain.begin(), chain.end(), [](const ParticleEmitter* s) {
            return s->mArcStart.x < 30.0f && s->mArcEnd.x >= 30.0f;
        });
        ASSERT_NE(crossing, chain.end());
        ASSERT_NE(crossing + 1, chain.end());
        const ParticleEmitter* next = *(crossing + 1);
        if (c.carried)
        {
            // The arc comes out 0.2 in front of the brother, which stands at x = 60 and faces
            // right.
            EXPECT_NEAR(next->mArcStart.x, 60.2f, 1e-3f);
            EXPECT_NEAR(next->mArcStart.y, 60.0f, 1e-3f);
            EXPECT_GT(next->mArcDir.x, 0.9f) << "out of the brother's front";
            EXPECT_NEAR(chain.back()->mArcStart.y, 60.0f, 3.0f);
        }
        else
        {
            EXPECT_NEAR(next->mArcStart.y, 30.0f, 1.0f);
            EXPECT_GT(chain.back()->mArcStart.x, 40.0f);
        }
        HoldFire();
        for (int32_t i = 0; i < 10; ++i)
        {
            mParticles->Update(kFrame);
        }
        // The portals must go before the next case places its own at the same spots, or the old
        // pair would still act on the arc.
        gLevel->RemoveGameObject(entry, false, true);
        gLevel->RemoveGameObject(exit, false, true);
    }
}

TEST_F(ArcWorld, AWireIsCaughtByAnyPortalNearItNeverCrawlsAndDrawsThin)
{
    GO_Mesh* disruptor = Block(8.0f, 49.0f, 10.0f, 51.0f, kMaterialMetal);
    disruptor->mDeviceType = 7;
    // Stands right across the wire's path, where an ordinary arc would strike and crawl.
    Block(24.0f, 45.0f, 26.0f, 55.0f, kMaterialEarth);
    RebuildGrid();
    // Has no brother: an ordinary arc passes such a portal, while the wire has to end at it.
    Portal* far = AddPortal(VectorSet(40.0f, 50.0f, 0.0f, 0.0f), 1);
    disruptor->mParticleOffset[0] = VectorSet(2.0f, 0.0f, 0.0f, 0.0f);
    ParticleEmitter* wire = disruptor->LinkArcTo(kFrame, far);
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(disruptor->mArcs[0], wire);
    for (int32_t frame = 0; frame < 20; ++frame)
    {
        disruptor->UpdateArcs(kFrame);
        mParticles->Update(kFrame);
        EXPECT_TRUE(Segments(1).empty()) << "frame " << frame;
    }
    const std::vector<ParticleEmitter*> chain = Chain(disruptor->mArcs[0]);
    // Beyond the block, whose far side is at x = 26, and within three units of the portal at x =
    // 40.
    EXPECT_GT(chain.back()->mArcStart.x, 37.0f) << "through the block";
    for (const ParticleEmitter* s : chain)
    {
        EXPECT_EQ(s->mArcWire, 1);
        EXPECT_LT(Vector3LengthScalar(s->mArcStart - wire->mArcStart), 40.0f - 12.0f + 3.0f);
        EXPECT_LE(ArcSegmentQuadSize(*s).width, 0.2f);
    }
    EXPECT_EQ(disruptor->mArcHum, 0.0f) << "a disruptor does not hum";

    gLevel->RemoveGameObject(far, false, true);
    EXPECT_EQ(disruptor->mArcs[0], nullptr) << "the wire goes with its far object";
    // The slot can still be read after the removal; the negative energy marks the segment to end
    // at its next update.
    EXPECT_LT(wire->mArcEnergy, 0.0f);
}

TEST_F(ArcWorld, WhenFiringStopsTheWholeTreeIsUnlinkedAndEndsAtItsNextUpdate)
{
    for (int32_t frame = 0; frame < 60; ++frame)
    {
        Fire();
    }
    std::vector<ParticleEmitter*> tree;
    // The tree is gathered before firing stops, because unlinking clears the very links that lead
    // to its segments.
    Tree(gun->mArc, &tree);
    ASSERT_GT(tree.size(), 10u);
    HoldFire();
    EXPECT_EQ(gun->mArc, nullptr);
    for (const ParticleEmitter* s : tree)
    {
        EXPECT_LT(s->mArcEnergy, 0.0f);
        EXPECT_EQ(s->mArcParent, nullptr);
        EXPECT_EQ(s->mArcNext, nullptr);
        EXPECT_EQ(s->mArcBranch, nullptr);
    }
    mParticles->Update(kFrame);
    for (const ParticleEmitter* s : tree)
    {
        EXPECT_LE(s->mActive, 0);
    }
    EXPECT_TRUE(Segments(0).empty());
}

TEST_F(ArcWorld, ASlotTakenFromALiveSegmentLeavesNoLinkToIt)
{
    // Every slot taken: from now on each new segment takes a busy slot,
    // among them the arc's own segments, even ones the walk is inside.
    for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        mParticles->AddEmitter(150, VectorSet(50.0f, 90.0f, 0.0f, 0.0f), Vector4{}, 1.0f, 1.0f, 0.0f,
                               VectorSet(1.0f, 1.0f, 1.0f, 1.0f));
    }
    // Checks the links from both ends: a child must be a live arc segment that names this one as
    // its parent, and a parent must hold this one as its continuation or branch. The gun may have
    // no root, but if it has one, the slot must still be an arc that belongs to the gun.
    auto linksHold = [this]() {
        for (const ParticleEmitter* s : Segments(0))
        {
            for (const ParticleEmitter* child : {s->mArcNext, s->mArcBranch})
            {
                if (child != nullptr &&
                    (child->mActive <= 0 || child->mId != kArcBehavior || child->mArcParent != s))
                {
                    return false;
                }
            }
            const ParticleEmitter* parent = s->mArcParent;
            if (parent != nullptr && parent->mArcNext != s && parent->mArcBranch != s)
            {
                return false;
            }
        }
        return gun->mArc == nullptr || (gun->mArc->mId == kArcBehavior && gun->mArc->mSource == gun);
    };
    int32_t restarts = 0;
    for (int32_t frame = 0; frame < 40; ++frame)
    {
        const ParticleEmitter* root = gun->mArc;
        gun->FireArc(kMuzzle, kRight, kFrame, 1.0f);
        // Checked after the firing call and again after the update, since either pass could leave
        // a link to a slot that now holds something else.
        ASSERT_TRUE(linksHold()) << "frame " << frame;
        // Counts frames in which the root was lost or replaced, the first frame included, as it
        // starts with no root.
        restarts += gun->mArc == nullptr || gun->mArc != root ? 1 : 0;
        mParticles->Update(kFrame);
        ASSERT_TRUE(linksHold()) << "frame " << frame << " after the emitters' pass";
    }
    EXPECT_GT(restarts, 0) << "the root's own slot was taken and firing started a new one";
    EXPECT_LE(Segments(0).size(), 3u) << "the arc lives in the few slots the full table hands out";
}
