/*
 * Walks ropes link by link to find their ends, count their joints and grow them, and looks up
 * particle emitters and free character slots. A rope alternates pieces and joints, and NextJoint
 * makes the single step from one joint over a piece to the next for both FindChainEnd and
 * CountChainLinks. ExtendChain builds on FindChainEnd and shares gChainEndSelector with the other
 * code that changes ropes. AddEffect marks the emitters it starts, and FindNearestEmitter
 * considers only marked ones.
 */
#include "world/Chains.h"

#include "core/tables/Globals.h"
#include "core/files/Log.h"
#include "core/math/MathUtil.h"
#include "world/EditorState.h"
#include "meshes/ShapeWorkbench.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "world/UIState.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <cstddef>

namespace
{
// A rope whose links close into a ring has no end; every walk stops after as
// many steps as the level has objects (and never fewer than a long rope needs).
size_t ChainWalkLimit()
{
    constexpr size_t kMinimumLimit = 1000;
    const size_t objects = gLevel != nullptr ? gLevel->mObjects.size() : 0;
    return objects > kMinimumLimit ? objects + 1 : kMinimumLimit;
}

// The piece beyond joint j on the given side, and whether the walk goes on
// from it: it has two links that are both rope joints.
bool NextJoint(const GameObject* joint, size_t side, GameObject** piece, GameObject** nextJoint)
{
    *piece = joint->LinkedObject(side);
    // A piece with fewer than two links has nothing beyond it, so the walk stops here. The piece
    // is still handed back; only the next joint is null.
    if (*piece == nullptr || (*piece)->mObjects.size() < 2)
    {
        *nextJoint = nullptr;
        return false;
    }
    GameObject* first = (*piece)->LinkedObject(0);
    GameObject* second = (*piece)->LinkedObject(1);
    if (IsRopeJoint(first) && IsRopeJoint(second))
    {
        *nextJoint = side == 0 ? first : second;
        return true;
    }
    *nextJoint = nullptr;
    return false;
}

} // namespace

int32_t gChainEndSelector = 0;

bool IsRopeJoint(const GameObject* object)
{
    if (object == nullptr || object->mObjects.size() < 2)
    {
        return false;
    }
    const GameObject* first = object->LinkedObject(0);
    const GameObject* second = object->LinkedObject(1);
    return first != nullptr && second != nullptr && first->mIsRope && second->mIsRope;
}

int32_t FindChainEnd(int32_t direction, GameObject* start, GameObject** endOut, Vector4* directionOut)
{
    if (start == nullptr)
    {
        return 0;
    }
    const size_t side = direction == 0 ? 0 : 1;
    GameObject* joint = start;
    GameObject* end = start;
    const size_t limit = ChainWalkLimit();
    // Only a piece with fewer than two links ends the walk with success. A start that is no rope
    // joint skips the loop and is its own end, which still returns 1.
    for (size_t steps = 0; IsRopeJoint(joint); ++steps)
    {
        // Catches a walk caught in a ring that never comes back to start; the test against start
        // below sees only rings that do.
        if (steps >= limit)
        {
            return 0;
        }
        end = joint->LinkedObject(side);
        if (end == nullptr)
        {
            return 0;
        }
        if (end->mObjects.size() < 2)
        {
            break;
        }
        GameObject* piece = nullptr;
        GameObject* next = nullptr;
        if (!NextJoint(joint, side, &piece, &next))
        {
            return 0; // the rope forks here
        }
        if (next == start)
        {
            return 0; // a ring of links has no end
        }
        joint = next;
    }
    if (endOut != nullptr)
    {
        *endOut = end;
    }
    if (directionOut != nullptr)
    {
        *directionOut = Vector3Normalize(end->mPosition - joint->mPosition);
    }
    return 1;
}

// Each side starts again at the object, which is why it counts twice: from the middle of three
// joints, each side counts 2 and the result is 4. A closed ring is counted once around in each
// direction.
int32_t CountChainLinks(GameObject* object)
{
    int32_t count = 0;
    const size_t limit = ChainWalkLimit();
    for (size_t side = 0; side < 2; ++side)
    {
        GameObject* joint = object;
        for (size_t steps = 0; steps < limit && IsRopeJoint(joint); ++steps)
        {
            ++count;
            GameObject* piece = nullptr;
            GameObject* next = nullptr;
            if (!NextJoint(joint, side, &piece, &next) || next == object)
            {
                break;
            }
            joint = next;
        }
    }
    return count;
}

// Expects a rope joint: any other object is its own end with a zero direction, which would put the
// new piece right on top of it.
void ExtendChain(GameObject* rope)
{
    if (rope == nullptr)
    {
        return;
    }
    ShapeWorkbench* page = gEditorState != nullptr ? gEditorState->mStaticPage : nullptr;
    if (page == nullptr)
    {
        Log(1, "ExtendChain: no drawing page");
        return;
    }

    gChainEndSelector = (gChainEndSelector + 1) % 2;
    GameObject* end = nullptr;
    Vector4 direction;
    if (FindChainEnd(gChainEndSelector, rope, &end, &direction) == 0)
    {
        // The end whose turn it is cannot be reached, so the other one is tried. If that fails
        // too, the second flip has already put the selector back to its value before the call.
        gChainEndSelector = (gChainEndSelector + 1) % 2;
        if (FindChainEnd(gChainEndSelector, rope, &end, &direction) == 0)
        {
            return;
        }
    }

    // The link sits halfway between the old end and the new piece: with the end at x = 2 and the
    // rope running along +x, the link goes to 2.48 and the piece to 2.96.
    const Vector4 piecePosition = end->mPosition + direction * 0.96f;
    const Vector4 linkPosition = end->mPosition + direction * 0.48f;
    // The page's material is borrowed for the new parts and must be restored below, also when the
    // piece is refused.
    const int32_t savedMaterial = page->mMaterial;
    page->mMaterial = ShapeWorkbench::GetRopeMaterial(end->mRopeType);

    GameObject* piece = page->AddObject(1, piecePosition, &direction, nullptr, nullptr, end->mRopeType);
    // A refused piece leaves the rope as it was: no link to nothing.
    if (piece != nullptr)
    {
        piece->mEditorAttachable = 1;
        piece->mRopeNumber = rope->mRopeNumber;
        // The order follows the side being grown: at side 1 the old end comes first and the new
        // piece second, at side 0 the reverse, to suit walks that choose their way by link index.
        GameObject* first = gChainEndSelector == 1 ? end : piece;
        GameObject* second = gChainEndSelector == 1 ? piece : end;
        GameObject* link = page->AddLink(1, linkPosition, &direction, first, second, end->mRopeType, 0,
                                         gChainEndSelector != 1 ? 1 : 0);
        if (link != nullptr)
        {
            link->mRopeNumber = rope->mRopeNumber;
        }
    }
    page->mMaterial = savedMaterial;
}

ParticleEmitter* AddEffect(int32_t behaviorId, Vector4 position)
{
    if (gParticleManager == nullptr)
    {
        return nullptr;
    }
    Vector4 color = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
    // Behaviour 137 takes the current player's colour; the others, or 137 without a UI state,
    // start white.
    if (behaviorId == 137 && gUIState != nullptr)
    {
        color = gUIState->CurrentPlayerColor();
    }
    ParticleEmitter* emitter =
        gParticleManager->AddEmitter(behaviorId, position, VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 1.0f, 0.0f, color);
    emitter->mPickup = 1;
    return emitter;
}

ParticleEmitter* FindNearestEmitter(Vector4 position)
{
    if (gParticleManager == nullptr || gParticleManager->mEmitters == nullptr)
    {
        return nullptr;
    }
    // Also the search radius: an emitter at this distance or beyond is not found. Of two equally
    // near, the one with the lower index wins, as only a smaller distance replaces it.
    float best = 9999.9f;
    ParticleEmitter* result = nullptr;
    for (int32_t i = 0; i < ParticleManager::kMaxEmitters; ++i)
    {
        ParticleEmitter* emitter = &gParticleManager->mEmitters[i];
        if (emitter->mActive == 0 || emitter->mPickup == 0 || emitter->mId == 171)
        {
            continue;
        }
        const float d = Vector3LengthScalar(position - emitter->mPosition);
        if (d < best)
        {
            best = d;
            result = emitter;
        }
    }
    return result;
}

// Nothing is reserved: until the caller fills the slot in gCharacters, another call returns the
// same one.
int32_t FindFreeCharacterSlot()
{
    for (int32_t slot = 4; slot < kMaxCharacters; ++slot)
    {
        if (gCharacters[slot] == nullptr)
        {
            return slot;
        }
    }
    return -1;
}

int32_t FindFreePlayerCharacterSlot()
{
    for (int32_t slot = 0; slot < 4; ++slot)
    {
        if (gCharacters[slot] == nullptr)
        {
            return slot;
        }
    }
    return -1;
}
