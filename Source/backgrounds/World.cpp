#include "backgrounds/World.h"

#include "core/files/Log.h"
#include "world/UIState.h"
#include "world/SelectionTables.h"

#include <cmath>
#include <limits>
#include <string>

World* gCurrentWorld = nullptr;

namespace
{
// The theme of a global world id, from the front end's table (the same
// table, filled alike, when there is no front end: tools and tests).
int32_t ThemeOfWorldId(int32_t index)
{
    if (index < 0 || index >= kWorldThemeCount)
    {
        LogString(2, "World::Initialize: world index " + std::to_string(index) + " has no theme; theme 0 is used");
        return 0;
    }
    if (gUIState != nullptr)
    {
        return gUIState->mWorldThemes[index];
    }
    int32_t themes[kWorldThemeCount] = {};
    FillWorldThemes(themes);
    return themes[index];
}

// The depth that orders a record: a tilted quad is ordered by its top-left corner.
float DepthKey(const BackgroundObject& object)
{
    return object.mRotation.x != 0.0f ? object.mCorners[0].z : object.mPosition.z;
}
} // namespace

World::World()
{
    for (int32_t i = 0; i < kWorldObjectCount; ++i)
    {
        mObjects[i] = &mObjectStore[i];
        mDrawList[i] = nullptr;
    }
    for (int32_t quad = 0; quad < kWorldStripIndices / 6; ++quad)
    {
        const uint16_t first = static_cast<uint16_t>(quad * 4);
        uint16_t* index = &mStripIndices[quad * 6];
        index[0] = first;
        index[1] = static_cast<uint16_t>(first + 1);
        index[2] = static_cast<uint16_t>(first + 2);
        index[3] = first;
        index[4] = static_cast<uint16_t>(first + 2);
        index[5] = static_cast<uint16_t>(first + 3);
    }
    for (auto& row : availableCharacters)
    {
        for (int32_t& flag : row)
        {
            flag = 1;
        }
    }
}

void World::Initialize(int32_t index)
{
    mWorldIndex = index;
    mTheme = index < 100 ? ThemeOfWorldId(index) : index;
    // The worlds of the game load their textures when first updated.
    if (index >= 100)
    {
        LoadBackgroundTextures(mTheme);
    }
    LoadBackgroundData(mTheme);
    // Read last, so its fog colour is the one in effect.
    LoadAvailableCharacters(index);
}

BackgroundObject* World::AllocBackgroundObject()
{
    BackgroundObject* free = nullptr;
    for (BackgroundObject* object : mObjects)
    {
        if (object->mTextureIndex < 0)
        {
            free = object;
            break;
        }
    }
    if (free == nullptr)
    {
        return nullptr;
    }
    // 200 records carry at most 200 ids, so one of 0..200 is always unused.
    // Free records keep their last id, and it counts.
    bool taken[kWorldObjectCount + 1] = {};
    for (const BackgroundObject* object : mObjects)
    {
        if (object->mId >= 0 && object->mId <= kWorldObjectCount)
        {
            taken[object->mId] = true;
        }
    }
    int32_t id = 0;
    while (taken[id])
    {
        ++id;
    }
    free->mId = id;
    free->mSlot = static_cast<int32_t>(free - &mObjectStore[0]);
    return free;
}

void World::SortBackgroundObjects()
{
    for (BackgroundObject*& entry : mDrawList)
    {
        entry = nullptr;
    }
    float previous = -99999.9f;
    int32_t count = 0;
    while (count < kWorldObjectCount)
    {
        BackgroundObject* next = nullptr;
        float nextKey = 0.0f;
        for (BackgroundObject* object : mObjects)
        {
            if (object->mTextureIndex < 0)
            {
                continue;
            }
            const float key = DepthKey(*object);
            // Strictly deeper than the last listed, and of equal keys the
            // lowest slot: the others of that depth are not listed.
            if (key > previous && (next == nullptr || key < nextKey))
            {
                next = object;
                nextKey = key;
            }
        }
        if (next == nullptr)
        {
            break;
        }
        mDrawList[count++] = next;
        previous = nextKey;
    }
}

void World::LinkBackgroundObjects()
{
    const int32_t count = mObjectCount < 0 ? 0 : (mObjectCount > kWorldObjectCount ? kWorldObjectCount : mObjectCount);
    auto find = [&](int32_t id) -> BackgroundObject* {
        if (id < 0)
        {
            return nullptr;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            if (mObjects[i]->mId == id)
            {
                return mObjects[i];
            }
        }
        return nullptr;
    };
    for (int32_t i = 0; i < count; ++i)
    {
        BackgroundObject* object = mObjects[i];
        object->mParent = find(object->mParentId);
        if (object->mParent == object)
        {
            LogString(1, "World::LinkBackgroundObjects: object " + std::to_string(object->mId) +
                             " names itself as its parent; it stands alone");
            object->mParent = nullptr;
            object->mParentId = -1;
        }
        for (int32_t c = 0; c < BackgroundRecord::kMaxChildren; ++c)
        {
            object->mChildren[c] = nullptr;
        }
    }
    // Turning a parent turns its children, and theirs: a file whose child
    // links run in a circle would turn forever, so such a link is dropped.
    for (int32_t i = 0; i < count; ++i)
    {
        BackgroundObject* object = mObjects[i];
        for (int32_t c = 0; c < BackgroundRecord::kMaxChildren; ++c)
        {
            BackgroundObject* child = find(object->mChildIds[c]);
            if (child != nullptr && (child == object || ReachesThroughChildren(child, object)))
            {
                LogString(1, "World::LinkBackgroundObjects: object " + std::to_string(object->mId) + " cannot hold " +
                                 std::to_string(child->mId) + " as a child; the link would run in a circle");
                // The id goes too, so a save does not write the circle back.
                child = nullptr;
                object->mChildIds[c] = -1;
            }
            object->mChildren[c] = child;
        }
    }
    DropCircularParents(count);
    RecountChildSlots(count);
}

void World::DropCircularParents(int32_t count)
{
    // Following a parent that follows back would chase itself: the link
    // that closes the circle goes.
    for (int32_t i = 0; i < count; ++i)
    {
        BackgroundObject* object = mObjects[i];
        if (object->mParent != nullptr && ReachesThroughParents(object->mParent, object))
        {
            LogString(1, "World::LinkBackgroundObjects: object " + std::to_string(object->mId) +
                             " cannot follow " + std::to_string(object->mParent->mId) +
                             "; the link would run in a circle");
            object->LeaveParent();
        }
    }
}

void World::RecountChildSlots(int32_t count)
{
    // The file's next slot is not trusted: the first slot holding no child.
    for (int32_t i = 0; i < count; ++i)
    {
        BackgroundObject* object = mObjects[i];
        int32_t slot = 0;
        while (slot < BackgroundRecord::kMaxChildren && object->mChildren[slot] != nullptr)
        {
            ++slot;
        }
        object->mNextChildSlot = slot;
    }
}

bool World::ReachesThroughParents(const BackgroundObject* object, const BackgroundObject* ancestor) const
{
    // At most one step per record: a longer chain has come round already.
    for (int32_t steps = 0; object != nullptr && steps <= kWorldObjectCount; ++steps)
    {
        if (object == ancestor)
        {
            return true;
        }
        object = object->mParent;
    }
    return false;
}

bool World::Owns(const BackgroundObject* object) const
{
    return object >= &mObjectStore[0] && object < &mObjectStore[0] + kWorldObjectCount;
}

bool World::LinkBackgroundObject(BackgroundObject* child, BackgroundObject* parent)
{
    if (!Owns(child) || !Owns(parent))
    {
        Log(1, "World::LinkBackgroundObject: the objects are not this world's");
        return false;
    }
    if (child == parent)
    {
        child->Detach();
        SortBackgroundObjects();
        return true;
    }
    // A child already in this parent's slots frees its own slot by moving.
    const bool full = parent->mNextChildSlot < 0 || (parent->mNextChildSlot >= BackgroundRecord::kMaxChildren &&
                                                     child->mParent != parent);
    if (full)
    {
        return false;
    }
    // Turning and following run down the links: a parent below its own
    // child would turn and follow itself without end.
    if (ReachesThroughChildren(child, parent) || ReachesThroughParents(parent, child))
    {
        return false;
    }
    // Held by one parent at a time: the old parent lets go first.
    child->LeaveParent();
    int32_t slot = parent->mNextChildSlot;
    child->mParent = parent;
    child->mParentId = parent->mId;
    parent->mChildren[slot] = child;
    parent->mChildIds[slot] = child->mId;
    ++slot;
    while (slot < BackgroundRecord::kMaxChildren && parent->mChildren[slot] != nullptr)
    {
        ++slot;
    }
    parent->mNextChildSlot = slot;
    const float depth = UniqueBackgroundDepth(parent->mBasePosition.z);
    if (parent->mRotation.x != 0.0f)
    {
        // On a tilted parent the child rides its up axis from the pivot.
        const Vector4 zero = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        child->mStripOffset = zero;
        child->mParentOffset = zero;
        child->mPivotOffset = zero;
        child->mBasePosition = parent->mBasePosition;
        child->mBasePosition.z = depth;
        child->mPosition.z = depth;
    }
    else
    {
        child->mBasePosition.z = depth;
        child->mStripOffset = parent->HitTest(child->mBasePosition, 0);
        child->mParentOffset = parent->HitTest(child->mBasePosition, 1);
        child->mBasePosition = parent->GetOffsetPosition(child->mParentOffset);
        child->mPosition.z = depth;
    }
    SortBackgroundObjects();
    return true;
}

const Texture* World::LayerTexture(int32_t index) const
{
    if (index < 0 || index >= mTextureCount || index >= kWorldTextureCount)
    {
        return nullptr;
    }
    return mTextures[index];
}

float World::UniqueBackgroundDepth(float z) const
{
    // A depth that is no finite number matches no step.
    bool taken = std::isfinite(z);
    while (taken)
    {
        taken = false;
        for (const BackgroundObject* object : mObjects)
        {
            if (object->mPosition.z == z)
            {
                // Far out a step of 0.001 is lost in the rounding: the next
                // nearer float is taken instead, so the search always ends.
                const float nearer = z - 0.001f;
                z = nearer < z ? nearer : std::nextafter(z, -std::numeric_limits<float>::infinity());
                taken = true;
                break;
            }
        }
    }
    return z;
}

bool World::ReachesThroughChildren(const BackgroundObject* from, const BackgroundObject* target) const
{
    // The links found so far never circle, so a walk with a visited mark per slot ends.
    bool visited[kWorldObjectCount] = {};
    const BackgroundObject* stack[kWorldObjectCount];
    int32_t depth = 0;
    stack[depth++] = from;
    visited[from - &mObjectStore[0]] = true;
    while (depth > 0)
    {
        const BackgroundObject* object = stack[--depth];
        for (const BackgroundObject* child : object->mChildren)
        {
            if (child == nullptr)
            {
                continue;
            }
            if (child == target)
            {
                return true;
            }
            const ptrdiff_t slot = child - &mObjectStore[0];
            if (!visited[slot])
            {
                visited[slot] = true;
                stack[depth++] = child;
            }
        }
    }
    return false;
}
