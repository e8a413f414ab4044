// Rope chains (ends, link counts, extension), placed effects and free
// character slots.

#include "world/Chains.h"

#include "core/tables/Globals.h"
#include "editor/Editor.h"
#include "editor/EditorPage_Static.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "frontend/UI.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include "support/ScopedFileRoots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

namespace
{
constexpr float kEps = 1e-4f;

// A straight rope along +x: pieces at x = 0, 1, 2, ... joined by links
// halfway between them. A piece's first link points toward the first piece, its
// second away from it; a link's first link is the piece toward the first piece.
struct Rope
{
    explicit Rope(int pieceCount, bool closed = false)
    {
        for (int i = 0; i < pieceCount; ++i)
        {
            auto piece = std::make_unique<GameObject>();
            piece->mIsRope = true;
            piece->mRopeType = 3;
            piece->mRopeNumber = 7;
            piece->mPosition = VectorSet(static_cast<float>(i), 0.0f, 0.0f, 0.0f);
            pieces.push_back(std::move(piece));
        }
        const int linkCount = closed ? pieceCount : pieceCount - 1;
        for (int i = 0; i < linkCount; ++i)
        {
            GameObject* a = pieces[i].get();
            GameObject* b = pieces[(i + 1) % pieceCount].get();
            auto link = std::make_unique<GameObject>();
            link->mPosition = VectorSet(static_cast<float>(i) + 0.5f, 0.0f, 0.0f, 0.0f);
            link->mRopeNumber = 7;
            link->AddLink(a);
            link->AddLink(b);
            links.push_back(std::move(link));
        }
        // Each piece lists its link toward the first piece first.
        for (int i = 0; i < pieceCount; ++i)
        {
            if (i > 0 || closed)
            {
                pieces[i]->AddLink(links[(i + linkCount - 1) % linkCount].get());
            }
            if (i < linkCount)
            {
                pieces[i]->AddLink(links[i].get());
            }
        }
    }

    std::vector<std::unique_ptr<GameObject>> pieces;
    std::vector<std::unique_ptr<GameObject>> links;
};
} // namespace

TEST(ChainTest, FindChainEndWalksToEitherEnd)
{
    Rope rope(4);
    GameObject* end = nullptr;
    Vector4 direction;
    ASSERT_EQ(1, FindChainEnd(0, rope.links[1].get(), &end, &direction));
    EXPECT_EQ(rope.pieces[0].get(), end);
    EXPECT_NEAR(-1.0f, direction.x, kEps);
    ASSERT_EQ(1, FindChainEnd(1, rope.links[1].get(), &end, &direction));
    EXPECT_EQ(rope.pieces[3].get(), end);
    EXPECT_NEAR(1.0f, direction.x, kEps);

    // An object that is no rope joint is its own end, with no direction.
    ASSERT_EQ(1, FindChainEnd(0, rope.pieces[2].get(), &end, &direction));
    EXPECT_EQ(rope.pieces[2].get(), end);
    EXPECT_EQ(0.0f, direction.x);
    EXPECT_EQ(0.0f, direction.y);

    EXPECT_EQ(4, CountChainLinks(rope.links[1].get())); // the start joint counts in both walks
    EXPECT_EQ(4, CountChainLinks(rope.links[0].get()));
    EXPECT_EQ(4, CountChainLinks(rope.links[2].get()));
    EXPECT_EQ(0, CountChainLinks(rope.pieces[1].get()));
}

TEST(ChainTest, ForksAndRingsHaveNoEnd)
{
    // A piece whose second link is no rope joint: the walk toward it fails
    // and leaves the outputs alone; the other direction still ends.
    Rope forked(4);
    GameObject stray;
    GameObject* piece = forked.pieces[2].get();
    delete piece->mObjects[1];
    piece->mObjects[1] = new ObjectLink{&stray, -1};
    GameObject* end = &stray;
    Vector4 direction = VectorSet(9, 9, 9, 9);
    EXPECT_EQ(0, FindChainEnd(1, forked.links[0].get(), &end, &direction));
    EXPECT_EQ(&stray, end);
    EXPECT_EQ(9.0f, direction.x);
    EXPECT_EQ(1, FindChainEnd(0, forked.links[0].get(), &end, &direction));

    // A closed ring of links: no end either way, and counting stops.
    Rope ring(5, true);
    EXPECT_EQ(0, FindChainEnd(0, ring.links[2].get(), &end, &direction));
    EXPECT_EQ(0, FindChainEnd(1, ring.links[2].get(), &end, &direction));
    EXPECT_EQ(10, CountChainLinks(ring.links[2].get()));
}

namespace
{
class ExtendChainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gEditor = &editor;
        editor.mStaticPage = &page;
        page.mMaterial = 42;
    }
    void TearDown() override
    {
        gEditor = savedEditor;
        gLevel = savedLevel;
    }

    EditorPage_Static page;
    Editor editor;
    Editor* savedEditor = gEditor;
    Level* savedLevel = gLevel;
};
} // namespace

TEST_F(ExtendChainTest, SuccessiveCallsLengthenOppositeEnds)
{
    auto level = std::make_unique<Level>();
    gLevel = level.get();
    Rope rope(3);
    std::vector<float> newPieceX;
    for (int call = 0; call < 2; ++call)
    {
        const size_t before = level->mObjects.size();
        ExtendChain(rope.links[0].get());
        ASSERT_EQ(before + 2, level->mObjects.size());
        GameObject* piece = nullptr;
        GameObject* link = nullptr;
        for (size_t i = before; i < level->mObjects.size(); ++i)
        {
            (level->mObjects[i]->mIsRope ? piece : link) = level->mObjects[i];
        }
        ASSERT_NE(nullptr, piece);
        ASSERT_NE(nullptr, link);
        // The piece lies 0.96 beyond the end piece, the link halfway to it.
        EXPECT_NEAR(0.0f, piece->mPosition.y, kEps);
        const float endX = piece->mPosition.x > 1.0f ? 2.0f : 0.0f;
        EXPECT_NEAR(0.96f, std::abs(piece->mPosition.x - endX), kEps);
        EXPECT_NEAR((piece->mPosition.x + endX) * 0.5f, link->mPosition.x, kEps);
        EXPECT_EQ(3, piece->mRopeType);
        EXPECT_EQ(1, piece->mEditorAttachable);
        EXPECT_EQ(7, piece->mRopeNumber);
        EXPECT_EQ(7, link->mRopeNumber);
        EXPECT_EQ(7, piece->mMaterialType); // made of the chain's material
        newPieceX.push_back(piece->mPosition.x);
    }
    EXPECT_EQ(42, page.mMaterial); // the page's own material is back
    ASSERT_EQ(2u, newPieceX.size());
    // One call lengthened the far end (x 2.96), the other the near end (x -0.96).
    EXPECT_NEAR(2.96f + -0.96f, newPieceX[0] + newPieceX[1], kEps);
    EXPECT_NEAR(3.92f, std::abs(newPieceX[0] - newPieceX[1]), kEps);
}

TEST_F(ExtendChainTest, OneMissingEndExtendsTheOther)
{
    auto level = std::make_unique<Level>();
    gLevel = level.get();
    Rope rope(4);
    GameObject stray;
    delete rope.pieces[2]->mObjects[1];
    rope.pieces[2]->mObjects[1] = new ObjectLink{&stray, -1};
    for (int call = 0; call < 2; ++call)
    {
        const size_t before = level->mObjects.size();
        ExtendChain(rope.links[0].get());
        ASSERT_EQ(before + 2, level->mObjects.size()) << call;
        for (size_t i = before; i < level->mObjects.size(); ++i)
        {
            if (level->mObjects[i]->mIsRope)
            {
                EXPECT_NEAR(-0.96f, level->mObjects[i]->mPosition.x, kEps) << call;
            }
            else
            {
                EXPECT_NEAR(-0.48f, level->mObjects[i]->mPosition.x, kEps) << call;
            }
        }
    }
}

TEST_F(ExtendChainTest, RefusedPiecesLeaveTheRopeAlone)
{
    // Without a running level nothing can be placed; the rope and the page
    // stay as they were.
    gLevel = nullptr;
    Rope rope(3);
    ExtendChain(rope.links[0].get());
    EXPECT_EQ(42, page.mMaterial);
    EXPECT_EQ(1u, rope.pieces[0]->mObjects.size());
    EXPECT_EQ(1u, rope.pieces[2]->mObjects.size());

    gEditor = nullptr;
    ExtendChain(rope.links[0].get());
}

TEST(PlacedEffectTest, OnlyPlacedEmittersAreFound)
{
    ScopedShippedAssets shipped;
    ParticleManager manager;
    ParticleManager* savedManager = gParticleManager;
    UI* savedUI = gUI;
    gParticleManager = &manager;
    UI ui;
    ui.mMode = 2;
    ui.mModeColors[2] = VectorSet(0.1f, 0.2f, 0.3f, 1.0f);
    gUI = &ui;

    EXPECT_EQ(nullptr, FindNearestEmitter(VectorSet(0, 0, 0, 0)));
    ParticleEmitter* far = AddEffect(120, VectorSet(10.0f, 0.0f, 0.0f, 0.0f));
    ParticleEmitter* excluded = AddEffect(171, VectorSet(1.0f, 0.0f, 0.0f, 0.0f));
    ParticleEmitter* loose = manager.AddEmitter(130, VectorSet(0.5f, 0.0f, 0.0f, 0.0f), {}, 1.0f, 1.0f, 0.0f, {});
    ParticleEmitter* tinted = AddEffect(137, VectorSet(-20.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_NE(nullptr, far);
    ASSERT_NE(nullptr, excluded);
    ASSERT_NE(nullptr, loose);
    ASSERT_NE(nullptr, tinted);
    EXPECT_EQ(1, far->mPickup);
    EXPECT_EQ(0, loose->mPickup);
    EXPECT_EQ(manager.mBehaviors[120].mStartColor.x, far->mColor.x) << "placed white";
    EXPECT_EQ(manager.mBehaviors[137].mStartColor.y * 0.2f, tinted->mColor.y) << "in the player's colour";

    EXPECT_EQ(far, FindNearestEmitter(VectorSet(0, 0, 0, 0)));
    EXPECT_EQ(tinted, FindNearestEmitter(VectorSet(-12.0f, 0, 0, 0)));
    far->mActive = 0;
    EXPECT_EQ(tinted, FindNearestEmitter(VectorSet(0, 0, 0, 0)));

    // A full manager restarts a busy slot: the effect is always placed.
    for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        manager.mEmitters[i].mActive = 1;
    }
    ParticleEmitter* restarted = AddEffect(120, VectorSet(0, 0, 0, 0));
    ASSERT_NE(nullptr, restarted);
    EXPECT_EQ(1, restarted->mPickup);
    EXPECT_EQ(120, restarted->mId);

    gParticleManager = savedManager;
    gUI = savedUI;
}

TEST(CharacterSlotTest, FreeSlotsByRange)
{
    GO_Character* saved[kMaxCharacters];
    std::copy(std::begin(gCharacters), std::end(gCharacters), saved);
    auto* marker = reinterpret_cast<GO_Character*>(&saved); // never dereferenced

    std::fill(std::begin(gCharacters), std::end(gCharacters), nullptr);
    EXPECT_EQ(4, FindFreeCharacterSlot());
    EXPECT_EQ(0, FindFreePlayerCharacterSlot());

    gCharacters[0] = marker;
    gCharacters[4] = marker;
    gCharacters[5] = marker;
    EXPECT_EQ(6, FindFreeCharacterSlot());
    EXPECT_EQ(1, FindFreePlayerCharacterSlot());

    // Slots 0..3 are never handed out as others' slots, and full ranges give -1.
    std::fill(std::begin(gCharacters) + 4, std::end(gCharacters), marker);
    gCharacters[1] = nullptr;
    EXPECT_EQ(-1, FindFreeCharacterSlot());
    std::fill(std::begin(gCharacters), std::begin(gCharacters) + 4, marker);
    EXPECT_EQ(-1, FindFreePlayerCharacterSlot());
    gCharacters[29] = nullptr;
    EXPECT_EQ(29, FindFreeCharacterSlot());

    std::copy(std::begin(saved), std::end(saved), gCharacters);
}
