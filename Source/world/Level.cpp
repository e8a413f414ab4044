/*
 * Owns the objects of a level and does the work that concerns them as a group: adding, removal,
 * draw order, joints, ray casts, blasts, score, music and terrain cuts. Removal is the delicate
 * path: objects refer to each other through link records, so RemoveGameObject undoes links, joints
 * and references before it deletes, and PurgeDeletedObjects feeds it the marked objects. Ray casts
 * and joint searches read the shared grid of outline points instead of the object list.
 * CreateJoints has to run once the objects are in the list, as it turns stored UIDs into pointers.
 * Terrain cuts wait in a queue until UpdateTerrainCuts carves them on the editor's drawing page.
 */
#include "world/Level.h"

#include "audio/SoundManager.h"
#include "backgrounds/World.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/tables/Globals.h"
#include "core/geometry/Geometry2D.h"
#include "core/base/Helpers.h"
#include "core/files/Log.h"
#include "core/math/MathUtil.h"
#include "meshes/Outline.h"
#include "world/EditorState.h"
#include "meshes/ShapeWorkbench.h"
#include "effects/LinePointGrid.h"
#include "effects/ParticleManager.h"
#include "effects/WaterProcess.h"
#include "world/UIState.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/Portal.h"
#include "players/Player.h"
#include "players/Tournament.h"
#include "render/Camera.h"
#include "render/LightManager.h"
#include "render/Texture.h"
#include "world/LevelFileRead.h"
#include "world/LineObjects.h"
#include "world/Physics.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

Level* gLevel = nullptr;
float gLevelScore = 0.0f;
int32_t gJointsDirty = 0;
int32_t gAlterRetry = 0;
int32_t gAlterCheckCentre = 0;

namespace
{
constexpr int32_t kSeaMine = 4;
constexpr int32_t kPortalDisruptor = 7;
// Handed to ReleaseReferences at the start of a removal. The link code compares mRemoveCode with
// it to recognise an object whose removal is already under way further up the call stack.
constexpr int32_t kRemovingCode = 99;
constexpr int32_t kCascadeCode = 88;
// Stored ray hits; both segments of one grid entry may land after the last check.
constexpr int32_t kRayHitLimit = 97;
// Starting value for the nearest-point searches. It is also a ceiling: a ray hit at this distance
// or further does not beat it and counts as a miss.
constexpr float kNoDistance = 9999.9f;
// A pass of the welding never needs more rounds than this; the bound keeps a
// faulty weld from spinning the frame.
constexpr int32_t kMaxWeldRounds = 1000;

// Compares addresses only and does not look into the object, so it may be asked about a pointer
// whose object has already been deleted. Callers rely on this and ask it before they read any
// field.
bool Contains(const std::vector<GameObject*>& list, const GameObject* object)
{
    return object != nullptr && std::find(list.begin(), list.end(), object) != list.end();
}

bool LinksTo(const GameObject* from, const GameObject* to)
{
    for (const ObjectLink* link : from->mObjects)
    {
        if (link->mObject == to)
        {
            return true;
        }
    }
    return false;
}

// Deletes the link records of the list that name the object.
void DropLinksTo(ObjectLinkList& list, const GameObject* object)
{
    // The index stays where it is after an erase, because the next record has moved into that
    // place. Two neighbouring records that name the same object are therefore both dropped.
    for (size_t i = 0; i < list.size();)
    {
        if (list[i]->mObject == object)
        {
            delete list[i];
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else
        {
            ++i;
        }
    }
}

// The objects the lists name, in list order, read before any of them is
// removed (a removal changes the lists).
std::vector<GameObject*> LinkedObjects(std::initializer_list<const ObjectLinkList*> lists)
{
    std::vector<GameObject*> objects;
    for (const ObjectLinkList* list : lists)
    {
        for (const ObjectLink* link : *list)
        {
            objects.push_back(link->mObject);
        }
    }
    return objects;
}

GameObject* FindIn(const std::vector<GameObject*>& list, int32_t uid)
{
    for (GameObject* object : list)
    {
        if (object->mUID == uid)
        {
            return object;
        }
    }
    return nullptr;
}

// Null while there is no editor state, so callers have to test the result. Welding, path movers
// and terrain cuts all depend on this page, even during play.
ShapeWorkbench* DrawingPage()
{
    return gEditorState != nullptr ? gEditorState->mStaticPage : nullptr;
}

// Whether the owner of a grid point takes part in a ray cast.
bool RayAcceptsOwner(GameObject* owner, GameObject* onlyOwner, int32_t includeCharacterMeshes, int32_t includeRopes,
                     int32_t includePictures, int32_t includeMaterialOne)
{
    if (owner == nullptr || owner->mPathObject > 0)
    {
        return false;
    }
    if (owner->mPicIndex > 0 && includePictures == 0)
    {
        return false;
    }
    const GO_Mesh* mesh = AsMesh(owner);
    if (mesh != nullptr && mesh->mIsIce != 0 && includeMaterialOne == 0)
    {
        return false;
    }
    // An ordinary owner has to pass all of these at once: the wanted owner if one is given, a
    // depth above 1, static mesh type, no liquid generator, and neither a character mesh nor the
    // particle mesh. Ropes pass only when they are asked for.
    if ((onlyOwner == nullptr || onlyOwner == owner) && owner->mDepth > 1.0f && (!owner->mIsRope || includeRopes != 0) &&
        owner->mCharacterMeshMark == 0 && owner != gParticleMesh && owner->mMeshType == kMeshStatic &&
        owner->mGenerateLiquidType == 0)
    {
        return true;
    }
    // Character meshes are let in by their mark alone, so onlyOwner, depth and mesh type do not
    // hold them back. The path, picture and ice tests above still do.
    return includeCharacterMeshes > 0 && owner->mCharacterMeshMark > 0;
}

// The nearest static-shape outline point in the 3 x 3 cells around the
// position, closer than the limit; one of the shapes can be excluded.
LinePoint* NearestJointPoint(const Vector4& position, const GameObject* exclude, const GameObject* excludeRopesOf)
{
    const bool editorOpen = gEditorState != nullptr && gEditorState->mActive;
    int64_t cx = 0;
    int64_t cy = 0;
    if (!LinePointGridCell(position.x, &cx) || !LinePointGridCell(position.y, &cy))
    {
        return nullptr;
    }
    LinePoint* best = nullptr;
    float bestDistance = kNoDistance;
    for (int64_t x = cx - 1; x <= cx + 1; ++x)
    {
        for (int64_t y = cy - 1; y <= cy + 1; ++y)
        {
            if (x < 0 || x >= kLinePointGridColumns || y < 0 || y >= kLinePointGridRows)
            {
                continue;
            }
            // The cell's counter can be larger than the number of points the cell stores, so it is
            // cut to the capacity before it is used as a bound.
            const int32_t count = std::min(gLinePointGridCount[y][x], kLinePointGridCellPoints);
            for (int32_t i = 0; i < count; ++i)
            {
                LinePoint* point = gLinePointGrid[y][x][i];
                GameObject* owner = point != nullptr ? point->mOwner : nullptr;
                if (owner == nullptr || owner == exclude || owner->mMeshType != kMeshStatic ||
                    owner->mMaterialType == 25)
                {
                    continue;
                }
                // Some pairs must not be joined: a rope with a rope, and material 30 with material
                // 30. AttachFreeJoints passes the first point's owner here so that the second
                // search passes over such partners.
                if (excludeRopesOf != nullptr &&
                    ((excludeRopesOf->mIsRope && owner->mIsRope) ||
                     (excludeRopesOf->mMaterialType == 30 && owner->mMaterialType == 30)))
                {
                    continue;
                }
                // An object being dragged in the editor has to be almost touching. A point 0.5
                // away is accepted for other shapes but not for the dragged one, which needs less
                // than 0.03.
                const float limit = editorOpen && owner == gEditorState->mDragged ? 0.03f : 1.0f;
                const float distance = Distance2D(point->mWorldPos, position);
                if (distance < limit && distance < bestDistance)
                {
                    bestDistance = distance;
                    best = point;
                }
            }
        }
    }
    return best;
}
} // namespace

Level::Level()
{
    // The global managers are tested before use, so a level can also be built before they exist;
    // the play mode then counts as 0 and no character is made available.
    const int32_t playMode = gUIState != nullptr ? gUIState->mPlayMode : 0;
    mPlayMode = playMode;
    for (int32_t& available : mAvailableCharacters)
    {
        available = playMode != 0 ? 1 : 0;
    }
    if (gUIState != nullptr && gUIState->mSpaceLevel != 0)
    {
        mLives = gUIState->mSpaceLevelLives;
    }
    gLevelScore = 0.0f;
    if (gWaterProcess != nullptr)
    {
        gWaterProcess->mSteamCount = 0;
    }
    if (gCurrentWorld != nullptr)
    {
        gCurrentWorld->mLevelAward = 0;
    }
    mLightManager = new LightManager();
}

Level::~Level()
{
    mDestroying = 1;
    std::vector<GameObject*> objects;
    // The list is emptied before the first delete. Whatever walks mObjects while the objects are
    // being destroyed finds nothing, instead of pointers to objects that are already gone.
    objects.swap(mObjects);
    mDrawList.clear();
    mShapeDrawList.clear();
    for (GameObject* object : objects)
    {
        // The exit portal may also stand in the object list. Clearing the pointer here keeps the
        // delete further down from destroying it a second time.
        if (object == mExitPortal)
        {
            mExitPortal = nullptr;
        }
        if (gEditorState != nullptr)
        {
            gEditorState->ForgetObject(object);
        }
        delete object;
    }
    delete mLightManager;
    mLightManager = nullptr;

    if (gSoundManager != nullptr)
    {
        gSoundManager->StopRecordedLoops();
        gSoundManager->ClearLoopRecords();
    }
    for (Texture*& texture : mFrontTextures)
    {
        if (texture != nullptr)
        {
            // Front textures are lockable: their pixel buffers go with them.
            texture->ReleaseWithPixelBuffer();
            delete texture;
            texture = nullptr;
        }
    }
    mNextFrontTexture = 0;
    if (gParticleManager != nullptr)
    {
        gParticleManager->Clear();
    }
    if (gEditorState != nullptr)
    {
        gEditorState->ForgetObject(mExitPortal);
    }
    delete mExitPortal;
    mExitPortal = nullptr;
    for (int32_t& channel : mHazardLoopChannels)
    {
        if (channel >= 0)
        {
            if (gSoundManager != nullptr)
            {
                channel = gSoundManager->Stop(channel);
            }
            channel = -1;
        }
    }
}

// The level owns the object from here on and deletes it on removal or in its own destructor. The
// object must not be in the list already, as a second entry would lead to a second delete. Null is
// ignored.
void Level::AddGameObject(GameObject* object)
{
    if (object == nullptr)
    {
        return;
    }
    mObjects.push_back(object);
    if (object->mObjectKind == kObjectKindMesh && gWaterProcess != nullptr)
    {
        gWaterProcess->AddObject(AsMesh(object));
    }
    SortObjects(0);
}

void Level::ReleaseRopeHolders(GameObject* object)
{
    for (GO_Character* character : gCharacters)
    {
        if (character != nullptr && character->mRopeObject == object)
        {
            character->ReleaseRope(0);
        }
    }
}

// The order matters. References and links are undone while the object is still in the list and
// alive, then it leaves the list, then the remaining holders forget it, and only then is it
// deleted. With cascade set, a part can take further objects with it, so a caller must treat
// indexes, iterators and object pointers taken before the call as stale. The object is deleted
// even if it was not in the list.
void Level::RemoveGameObject(GameObject* o, bool releaseTexture, bool cascade)
{
    if (o == nullptr)
    {
        return;
    }
    o->ReleaseReferences(kRemovingCode);
    ReleaseRopeHolders(o);
    if (o->mMeshType == kMeshPart)
    {
        RemovePartLinks(o, cascade);
    }
    else
    {
        RemoveShapeLinks(o);
    }
    TakeOutOfLevel(o, releaseTexture);
    ForgetLinksTo(o);
    delete o;
    SortObjects(0);
}

void Level::RemovePartLinks(GameObject* o, bool cascade)
{
    const bool editorOpen = gEditorState != nullptr && gEditorState->mActive;
    // In play, a part with joint strength 0 takes nothing with it, while in the open editor any
    // part does. Without the cascade only the joint and the link records that point back at the
    // part are cleaned up below.
    if (cascade && (editorOpen || o->mJointStrength != 0.0f))
    {
        // The halves of a piston go with it; which objects are halves is
        // read before the dependants go, as their removal drops the
        // brother links that tell.
        std::vector<GameObject*> pistonHalves;
        for (ObjectLink* link : o->mObjects)
        {
            if (link->mObject != nullptr && !link->mObject->mPistonBrother.empty())
            {
                pistonHalves.push_back(link->mObject);
            }
        }
        // Dependants first. A removal deletes the link records that name
        // the removed object, so the lists are read before anything
        // goes, and only objects still in the level are looked at.
        for (GameObject* it : LinkedObjects({&o->mJointsLinked, &o->mPistonBrother}))
        {
            // The test for membership has to come first: an earlier round may have deleted this
            // object, and its remove code can be read only if it is still in the level.
            if (it != o && Contains(mObjects, it) && it->mRemoveCode == 0)
            {
                RemoveGameObject(it, true, true);
            }
        }
        // A weld part carries 2 and the two shapes it holds carry 1, as AttachFreeJoints sets
        // them. When the part goes, its shapes count as unwelded again.
        if (o->mWelded == 2)
        {
            for (ObjectLink* link : o->mObjects)
            {
                if (Contains(mObjects, link->mObject))
                {
                    link->mObject->mWelded = 0;
                }
            }
        }
        // Halves are tagged with the cascade code before the linked bodies are visited. The next
        // loop removes the bodies whose remove code equals it and merely unlinks the others, so an
        // ordinary body survives the loss of its joint.
        for (GameObject* it : pistonHalves)
        {
            if (Contains(mObjects, it) && it->mRemoveCode != kRemovingCode)
            {
                it->ReleaseReferences(kCascadeCode);
            }
        }
        for (GameObject* it : LinkedObjects({&o->mObjects}))
        {
            if (Contains(mObjects, it))
            {
                if (it->mRemoveCode == kCascadeCode)
                {
                    RemoveGameObject(it, true, true);
                }
                else
                {
                    o->Unlink(it, false);
                }
            }
        }
    }
    if (o->mJoint != nullptr)
    {
        // An object joined to the world through this joint keeps a copy
        // of the handle; it must not outlive the joint.
        for (GameObject* other : mObjects)
        {
            if (other != o && other->mJoint == o->mJoint)
            {
                other->mJoint = nullptr;
            }
        }
        dJointDestroy(o->mJoint);
        o->mJoint = nullptr;
    }
    for (ObjectLink* link : o->mObjects)
    {
        if (Contains(mObjects, link->mObject))
        {
            DropLinksTo(link->mObject->mObjects, o);
        }
    }
}

void Level::RemoveShapeLinks(GameObject* o)
{
    for (GameObject*& near : mNearObjects)
    {
        if (near == o)
        {
            near = nullptr;
        }
    }
    if (o->mDeviceType == kPortalDisruptor)
    {
        if (GO_Mesh* mesh = AsMesh(o))
        {
            mesh->ClearPortalReferences();
        }
    }
    // Every disruptor lets go of its wires to the object.
    for (GameObject* object : mObjects)
    {
        GO_Mesh* disruptor = object != o && object != nullptr && object->mDeviceType == kPortalDisruptor
                                 ? AsMesh(object)
                                 : nullptr;
        if (disruptor != nullptr)
        {
            disruptor->UnlinkArcsTo(0.0f, o);
        }
    }
    // Parts are found by walking the whole level for links that name this shape, not by following
    // the shape's own list; that list only tells whether the search is worth making.
    if (!o->mObjects.empty())
    {
        size_t k = 0;
        while (k < mObjects.size())
        {
            GameObject* r = mObjects[k];
            if (r == o || r->mMeshType != kMeshPart || !LinksTo(r, o))
            {
                ++k;
                continue;
            }
            // A part already being removed is only unlinked, since removing it again would delete
            // it twice. A part of type 5 also survives: once it is short of a link,
            // AttachFreeJoints can find it new partners when this shape leaves the list. Any other
            // part with strength goes together with the shape.
            if (r->mJointStrength > 0.0f || r->mRemoveCode == kRemovingCode)
            {
                if (r->mJointType == 5 || r->mRemoveCode == kRemovingCode)
                {
                    r->Unlink(o, true);
                }
                else
                {
                    RemoveGameObject(r, true, true);
                }
                // Starting over is needed because a cascade may have removed objects on either
                // side of k. It relies on the part having lost its link to the shape, or the same
                // part would be found again without end.
                k = 0; // the list has changed
            }
            else if (o->mPartOfBracket != 0)
            {
                RemoveGameObject(r, true, true);
                k = 0;
            }
            else
            {
                // A part without strength outlives the shape. It is cut loose and, if a body
                // remains, joined again to that body alone, with null as the second partner.
                r->Unlink(o, true);
                if (!r->mObjects.empty())
                {
                    r->AttachJoint(r->mObjects[0]->mObject, nullptr);
                }
                ++k;
            }
        }
    }
}

void Level::TakeOutOfLevel(GameObject* o, bool releaseTexture)
{
    // The iterator is used only at the erase further down, so nothing between here and there may
    // add objects to mObjects or take any out.
    auto found = std::find(mObjects.begin(), mObjects.end(), o);
    if (found == mObjects.end())
    {
        return;
    }
    GO_Mesh* mesh = AsMesh(o);
    if (mesh != nullptr && mesh->mLight != nullptr && mLightManager != nullptr)
    {
        mLightManager->RemoveLight(mesh->mLight);
        mesh->mLight = nullptr;
    }
    if (mesh != nullptr && gWaterProcess != nullptr)
    {
        gWaterProcess->RemoveObject(mesh);
    }
    RemoveLineObject(o->mUID);
    // The front texture is released but its Texture object stays in the slot, which
    // TakeFrontTextureSlot can then hand out again. Callers pass false when the texture has to
    // outlast the object.
    if (releaseTexture && mesh != nullptr && mesh->mFrontTextureSlot >= 0 &&
        mesh->mFrontTextureSlot < kMaxFrontTextures && mFrontTextures[mesh->mFrontTextureSlot] != nullptr)
    {
        mFrontTextures[mesh->mFrontTextureSlot]->Release();
    }
    mObjects.erase(found);
    // A ship that leaves otherwise than by its destruction (a rebuild of its
    // outline) leaves the place to the next ship's handler.
    if (mSpaceship == o)
    {
        mSpaceship = nullptr;
    }
    if (gEditorState != nullptr)
    {
        gEditorState->ForgetObject(o);
    }
    SortObjects(0);
    // Comes after the erase because AttachFreeJoints walks mObjects; the departing object must not
    // be treated as a loose part there.
    gJointsDirty = 1;
    AttachFreeJoints();
}

void Level::ForgetLinksTo(const GameObject* removed)
{
    // Clears the four link lists and the two plain pointers of one holder. The removed object is
    // only compared by address. Null holders are allowed, as empty character places and a missing
    // exit portal are passed in too.
    auto forget = [removed](GameObject* holder) {
        if (holder == nullptr || holder == removed)
        {
            return;
        }
        for (ObjectLinkList* list :
             {&holder->mObjects, &holder->mPistonBrother, &holder->mJointsLinked, &holder->mPortalBrother})
        {
            DropLinksTo(*list, removed);
        }
        if (holder->mPath == removed)
        {
            holder->mPath = nullptr;
        }
        if (holder->mGlueObject == removed)
        {
            holder->mGlueObject = nullptr;
        }
    };
    for (GameObject* object : mObjects)
    {
        forget(object);
    }
    for (GO_Character* character : gCharacters)
    {
        forget(character);
    }
    // Asked separately because the exit portal need not be in the object list. If it is, the
    // second pass finds nothing left to drop.
    forget(mExitPortal);
}

void PurgeDeletedObjects()
{
    Level* level = gLevel;
    if (level == nullptr)
    {
        return;
    }
    bool removed = true;
    // One removal can take several objects with it, so the scan starts again from the beginning
    // after each one and ends with a pass that finds nothing to remove.
    while (removed)
    {
        removed = false;
        for (size_t i = 0; i < level->mObjects.size(); ++i)
        {
            GameObject* o = level->mObjects[i];
            const GO_Mesh* mesh = AsMesh(o);
            const int32_t alter = mesh != nullptr ? mesh->mAlterResult : 0;
            const size_t points = mesh != nullptr ? mesh->mlinepoints.size() : 0;
            // An object goes when it is marked, when its alteration ended with 1, or when it ended
            // with 2 and left fewer than six outline points. With result 2, a shape of five points
            // is removed and one of six stays.
            if (!(o->mRemoveCode > 0 || alter == 1 || (alter == 2 && points < 6)))
            {
                continue;
            }
            // The shape next to a weld part has to be looked up before the removal, while the
            // part's position can still be read. It is checked against the list again afterwards,
            // because the removal may have taken it along.
            GameObject* weldTarget = nullptr;
            if (o->mWelded == 2 && o->mMeshType == kMeshPart)
            {
                LinePoint* point = FindNearestGridPoint(o->mPosition, o, nullptr, 8, 0);
                weldTarget = point != nullptr ? point->mOwner : nullptr;
            }
            // Remove code 2 keeps the front texture; every other reason for removal releases it.
            level->RemoveGameObject(o, o->mRemoveCode != 2, true);
            ShapeWorkbench* page = DrawingPage();
            if (weldTarget != nullptr && page != nullptr && Contains(level->mObjects, weldTarget))
            {
                for (int32_t round = 0; round < kMaxWeldRounds && page->WeldToTouchingMesh(weldTarget, 0) != 0;
                     ++round)
                {
                }
                page->ResolveEdgeFlags();
            }
            removed = true;
            break;
        }
    }
}

GameObject* FindObjectById(int32_t uid)
{
    return gLevel != nullptr ? FindIn(gLevel->mObjects, uid) : nullptr;
}

// Rebuilds both draw lists from mObjects; they hold plain pointers and own nothing. The draw list
// is ordered by rising height, so heights 3, 1, 2 become 1, 2, 3. A rope does not move right past
// a lower neighbour: a rope at 5 followed by an object at 1 stays as it is. The shape list keeps
// the order of mObjects.
void Level::SortObjects(int32_t)
{
    mDrawList.clear();
    mShapeDrawList.clear();
    for (GameObject* object : mObjects)
    {
        mDrawList.push_back(object);
        if (object->mDrawnShape)
        {
            mShapeDrawList.push_back(object);
        }
    }
    // Only a non-rope object that lies higher than its right neighbour moves
    // right, so every swap removes one such pair and the passes end.
    bool swapped = true;
    while (swapped)
    {
        swapped = false;
        for (size_t i = 0; i + 1 < mDrawList.size(); ++i)
        {
            GameObject* a = mDrawList[i];
            GameObject* b = mDrawList[i + 1];
            if (!a->mIsRope && a->GetPosition().y > b->GetPosition().y)
            {
                mDrawList[i] = b;
                mDrawList[i + 1] = a;
                swapped = true;
            }
        }
    }
}

// Gives each part of type 5 with fewer than two links a new pair of shapes: the outline point
// nearest to the part, then the nearest one that belongs to another owner. If either is missing,
// the part lets go of its references and stays unattached.
void Level::AttachFreeJoints()
{
    for (size_t i = 0; i < mObjects.size(); ++i)
    {
        GameObject* part = mObjects[i];
        if (part->mMeshType != kMeshPart || part->mJointType != 5 || part->mObjects.size() >= 2)
        {
            continue;
        }
        LinePoint* q1 = NearestJointPoint(part->mPosition, nullptr, nullptr);
        LinePoint* q2 = q1 != nullptr ? NearestJointPoint(part->mPosition, q1->mOwner, q1->mOwner) : nullptr;
        if (q2 == nullptr)
        {
            part->ReleaseReferences(1);
            continue;
        }
        GameObject* a = q1->mOwner;
        GameObject* b = q2->mOwner;
        if (a->mIsRope || b->mIsRope)
        {
            // The rope is moved to the other shape, not the shape to the rope. With a surface
            // point at (4, 2) and a normal of (0, 1), the rope lands at (4, 2.7) and the part
            // between them at (4, 2.2).
            GameObject* rope = a->mIsRope ? a : b;
            const LinePoint* other = a->mIsRope ? q2 : q1;
            const Vector4 at = other->mWorldPos;
            const Vector4 normal = other->mWorldNormal;
            rope->SetPosition(at.x + normal.x * 0.7f, at.y + normal.y * 0.7f, at.z + normal.z * 0.7f,
                              at.w + normal.w * 0.7f);
            part->SetPosition(at.x + normal.x * 0.2f, at.y + normal.y * 0.2f, at.z + normal.z * 0.2f,
                              at.w + normal.w * 0.2f);
        }
        part->AttachJoint(a, b);
        // These marks drive later steps: PurgeDeletedObjects welds again around a part marked 2,
        // and RemovePartLinks resets its shapes to 0. Rope joints stay unmarked, so they take no
        // part in the welding.
        if (!a->mIsRope && !b->mIsRope)
        {
            a->mWelded = 1;
            b->mWelded = 1;
            part->mWelded = 2;
        }
    }
}

// Returns a slot whose texture is not valid yet, or -1 when a full turn of the ring finds none.
// The slot counts as taken only once the caller has made its texture valid. If it is the last free
// one, the ring index comes back to it, and a second call before that would return the same slot.
int32_t Level::TakeFrontTextureSlot()
{
    auto inUse = [this](int32_t slot) { return mFrontTextures[slot] != nullptr && mFrontTextures[slot]->IsValid(); };
    int32_t slot = mNextFrontTexture;
    if (slot < 0 || slot >= kMaxFrontTextures)
    {
        slot = 0;
    }
    // The ring index names a free slot unless every slot was in use last time.
    for (int32_t tried = 0; inUse(slot); ++tried)
    {
        if (tried == kMaxFrontTextures)
        {
            Log(1, "TakeFrontTextureSlot: all 1000 front textures are in use");
            mNextFrontTexture = slot;
            return -1;
        }
        slot = (slot + 1) % kMaxFrontTextures;
    }
    if (mFrontTextures[slot] == nullptr)
    {
        mFrontTextures[slot] = new Texture();
    }
    int32_t next = (slot + 1) % kMaxFrontTextures;
    for (int32_t tried = 0; tried < kMaxFrontTextures && inUse(next); ++tried)
    {
        next = (next + 1) % kMaxFrontTextures;
    }
    mNextFrontTexture = next;
    return slot;
}

bool Level::RayCast(Vector4 start, Vector4 direction, float length, RayHit* result, int32_t frontFacesOnly,
                    GameObject* excludedOwner, GameObject* onlyOwner, int32_t includeCharacterMeshes,
                    int32_t includeRopes, int32_t includePictures, int32_t includeMaterialOne)
{
    // The reach is direction times length, so the direction need not be a unit vector: a direction
    // of length 2 with length 5 reaches 10 units. The unit vector serves only the facing test.
    const Vector4 end = start + direction * length;
    const Vector4 unit = Vector3Normalize(end - start);

    // The result is filled as a miss first, with its point at the far end of the ray. On a miss
    // the normals, the distance and the two outline points keep whatever the caller had in them.
    RayHit& r = *result;
    r.mStart = start;
    r.mDirection = direction;
    r.mPoint = end;
    r.mLength = length;
    r.mHit = false;
    r.mOwner = nullptr;

    // The ends may lie anywhere (or be no numbers at all); they are brought
    // just beyond the grid as floats, before they become cell indexes.
    if (std::isnan(start.x) || std::isnan(start.y) || std::isnan(end.x) || std::isnan(end.y))
    {
        return false;
    }
    // Grid cells are one unit wide, so a coordinate is its own cell index once truncated. Clamping
    // before the cast matters, because converting a float that does not fit an int32_t is
    // undefined; 1e12 becomes the number of cells plus 1.
    auto cell = [](float coordinate, int32_t cells) {
        return static_cast<int32_t>(std::clamp(coordinate, -2.0f, static_cast<float>(cells + 1)));
    };
    int32_t minX = cell(start.x, kLinePointGridColumns);
    int32_t maxX = cell(end.x, kLinePointGridColumns);
    int32_t minY = cell(start.y, kLinePointGridRows);
    int32_t maxY = cell(end.y, kLinePointGridRows);
    if (minX > maxX)
    {
        std::swap(minX, maxX);
    }
    if (minY > maxY)
    {
        std::swap(minY, maxY);
    }
    // Searches one more cell on each side. A value of 1 holds for this cast only and is reset
    // here, while a larger value stays in force for later casts.
    if (mRayWiden > 0)
    {
        --minX;
        ++maxX;
        --minY;
        ++maxY;
        if (mRayWiden == 1)
        {
            mRayWiden = 0;
        }
    }
    minX = std::max(minX, 0);
    maxX = std::min(maxX, kLinePointGridColumns - 1);
    minY = std::max(minY, 0);
    maxY = std::min(maxY, kLinePointGridRows - 1);
    // A ray that runs entirely beside the grid gives an empty range: with both ends at -2, minX
    // becomes 0 and maxX stays -2. An empty range in y needs no test, as its loop simply does not
    // run.
    if (minX > maxX)
    {
        return false;
    }

    // Only the best record matters: the first stored wins a tie, and the
    // count keeps the limit on stored hits.
    int32_t stored = 0;
    RayHit best;
    float bestDistance = kNoDistance;
    bool found = false;
    auto consider = [&](LinePoint* p, LinePoint* neighbour, GameObject* owner, bool toNext) {
        const Vector4 cross = SegmentIntersect2DNear(start, end, p->mWorldPos, neighbour->mWorldPos, 0.0f);
        if (cross.w != 1.0f)
        {
            return;
        }
        // A segment is dropped as facing away only if neither of its ends faces the ray, so one
        // normal turned against the ray is enough to keep it.
        if (frontFacesOnly != 0 && !(Vector3DotScalar(unit, p->mWorldNormal) < 0.0f) &&
            !(Vector3DotScalar(unit, neighbour->mWorldNormal) < 0.0f))
        {
            return;
        }
        ++stored;
        const Vector4 point = VectorSet(cross.x, cross.y, 0.0f, 1.0f);
        const float distance = Vector3LengthScalar(point - start);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            found = true;
            best.mStart = start;
            best.mPoint = point;
            best.mDistance = distance;
            best.mHit = true;
            best.mNormal = Vector3Normalize((p->mWorldNormal + neighbour->mWorldNormal) * 0.5f);
            // A point's edge normal belongs to the edge that leads to its next point. When the
            // segment runs back to the previous point, that neighbour holds the right one.
            best.mEdgeNormal = toNext ? p->mWorldEdgeNormal : neighbour->mWorldEdgeNormal;
            best.mOwner = owner;
            best.mPointA = p;
            best.mPointB = neighbour;
        }
    };

    // A cell's points mostly share their owner: its answer is kept for the
    // next point (nothing the cast does changes it).
    GameObject* askedOwner = nullptr;
    bool ownerAccepted = false;
    for (int32_t x = minX; x <= maxX; ++x)
    {
        for (int32_t y = minY; y <= maxY; ++y)
        {
            const int32_t count = std::min(gLinePointGridCount[y][x], kLinePointGridCellPoints);
            for (int32_t i = 0; i < count && stored < kRayHitLimit; ++i)
            {
                LinePoint* p = gLinePointGrid[y][x][i];
                if (p == nullptr)
                {
                    continue;
                }
                GameObject* owner = p->mOwner;
                if (owner != askedOwner || askedOwner == nullptr)
                {
                    askedOwner = owner;
                    ownerAccepted = RayAcceptsOwner(owner, onlyOwner, includeCharacterMeshes, includeRopes,
                                                    includePictures, includeMaterialOne);
                }
                if (!ownerAccepted || owner == excludedOwner)
                {
                    continue;
                }
                // Both neighbours are tried, so a segment is found even if only one of its ends
                // lies in the searched cells. If both do, it is met twice and also counts twice
                // towards the hit limit.
                if (p->mNext != nullptr)
                {
                    consider(p, p->mNext, owner, true);
                }
                if (p->mPrev != nullptr)
                {
                    consider(p, p->mPrev, owner, false);
                }
            }
        }
    }
    if (!found)
    {
        return false;
    }
    r.mStart = best.mStart;
    r.mPoint = best.mPoint;
    r.mNormal = best.mNormal;
    r.mEdgeNormal = best.mEdgeNormal;
    r.mDistance = best.mDistance;
    r.mHit = true;
    r.mOwner = best.mOwner;
    r.mPointA = best.mPointA;
    r.mPointB = best.mPointB;
    return true;
}

// The radius around the object's position rejects distant objects before the costlier outline
// test, so a part of an outline that reached beyond mRadius would go unnoticed. A negative signed
// distance means inside; a point exactly on the outline does not count.
bool Level::IsInsideAnyObject(Vector4 point)
{
    for (size_t i = mObjects.size(); i-- > 0;)
    {
        GameObject* object = mObjects[i];
        if (object->mMeshType == kMeshPart || !(object->mRadius > Vector3LengthScalar(point - object->mPosition)))
        {
            continue;
        }
        const GO_Mesh* mesh = AsMesh(object);
        if (mesh == nullptr)
        {
            continue;
        }
        const LinePointList outline = mesh->mlinepoints;
        if (SignedDistanceToOutline(outline, point) < 0.0f)
        {
            return true;
        }
    }
    return false;
}

void Level::Explode(Vector4 centre, float radius, float strength, GO_Character* excluded)
{
    for (GO_Character* character : gCharacters)
    {
        if (character != nullptr && character != excluded)
        {
            ExplodeCharacter(character, centre, radius, strength);
        }
    }
    // Damage can mark objects for removal; the list is re-read every step.
    for (size_t i = 0; i < mObjects.size(); ++i)
    {
        // Objects with a negative device type are left out of blasts. The excluded character has
        // no counterpart here: every other object in range is hit.
        if (mObjects[i]->mDeviceType >= 0)
        {
            ExplodeObject(mObjects[i], centre, radius, strength);
        }
    }
}

void Level::ExplodeCharacter(GO_Character* k, Vector4 centre, float radius, float strength)
{
    const float d = Vector3LengthScalar(centre - k->mCentre);
    // Only a distance strictly below the radius counts. This also keeps the divisions by the
    // radius further down from meeting zero, since no distance is below a radius of 0.
    if (!(radius > d))
    {
        return;
    }
    // Falls from radius + 1 at the centre to 1 at the rim. With radius 5, distance 2 and mass 1
    // the factor is 4 and the push 4 * 104 = 416.
    const float f = radius - d + 1.0f;
    const Vector4 dir = Vector3Normalize(k->mCentre - centre);
    Vector4 impulse = dir * (f * (k->mMass * 100.0f + 4.0f));
    impulse.w = 0.0f;
    // A character on the ground cannot be pressed into it, so a downward push is turned upwards at
    // 70 percent: -100 becomes 70.
    if (k->mOnGround && impulse.y < 0.0f)
    {
        impulse.y *= -0.7f;
    }
    k->PlaceAt(k->mPosition + VectorSet(0.0f, 0.3f, 0.0f, 0.0f), 0.0f);
    if (k->mOnGround)
    {
        impulse.y += std::fabs(impulse.x) * 0.25f;
    }
    k->AddForce(impulse.x, impulse.y, 1);
    k->SetOnGround(false);

    const float defense = k->mType >= 0 && k->mType < kCharacterDefCount ? gCharacterDefs[k->mType].mDefense : 0.0f;
    // A defense above 16.7 would make the factor negative and the blast heal.
    const float resist = std::max(0.0f, 1.0f - defense * 0.06f);
    const float reach = (radius - d) / radius;
    // The added 0.2 keeps even a hit at the rim noticeable. With radius 4, distance 2 and strength
    // 100, reach is 0.5 and the damage (0.25 + 0.2) * 100 = 45; a defense of 5 leaves 70 percent
    // of that, 31.5.
    const float damage = Clamp(reach * reach + 0.2f, 0.0f, 1.0f) * strength * resist;
    k->ApplyDamage(damage, 7, nullptr);
    // The large factor turns the offset into little more than its sign: about 0.001 to one side
    // already gives the full 1 or -1, and equal x gives 0. The direction factor then makes it
    // relative to the character.
    k->mKnockBack = Clamp((centre.x - k->mCentre.x) * 999.9f, -1.0f, 1.0f) * k->mDirectionFactor;
}

void Level::ExplodeObject(GameObject* o, Vector4 centre, float radius, float strength)
{
    const float d = Vector3LengthScalar(centre - o->mPosition);
    if (!(radius > d))
    {
        return;
    }
    const float k = (radius - d + 1.0f) * 10.0f;
    const Vector4 dir = Vector3Normalize(o->mPosition - centre);
    const float reach = (radius - d) / radius;
    // Like the characters' defense: a strong object is not healed by a blast.
    float damage = reach * reach * strength * std::max(0.0f, 1.0f - o->mObjectDefence * 0.06f);
    float scale = 1.0f;
    // A mine either goes off or barely moves. With radius 4 and strength 40, a blast 1 away deals
    // 22.5, which is raised to 201; at 2 away the damage is 10 and the push shrinks to a tenth.
    if (o->mDeviceType == kSeaMine)
    {
        if (damage > 20.0f)
        {
            damage = 201.0f;
        }
        else
        {
            scale = 0.1f;
        }
    }
    if (GO_Mesh* mesh = AsMesh(o))
    {
        mesh->TakeDamage(damage);
    }
    o->AddForce(dir.x * k * scale, dir.y * k * scale + 0.1f, 0);
}

void Level::AddScore(float amount, int32_t player)
{
    if (gTournamentMode == 0)
    {
        gLevelScore += amount;
        // An amount of 50 moves the meter by 0.5. The meter stays between 0 and 2, while the score
        // itself is not limited.
        mScoreMeter = Clamp(mScoreMeter + amount / 100.0f, 0.0f, 2.0f);
    }
    else if (player > -4)
    {
        AddPlayerScore(0.3f * amount, player);
    }
}

// A player number from 0 up credits that player, with numbers above 3 counted as 3. A negative
// number credits everyone except one: -1 leaves out player 0 and -2 leaves out player 1.
void Level::AddPlayerScore(float amount, int32_t player)
{
    auto credit = [&](int32_t p) {
        gRoundScores[p] += amount;
        mPlayerScoreMeters[p] = Clamp(mPlayerScoreMeters[p] + amount / 100.0f, 0.0f, 2.0f);
    };
    if (player >= 0)
    {
        credit(ClampInt(player, 0, 3));
        return;
    }
    for (int32_t i = 0; i < 4; ++i)
    {
        if (i != -player - 1)
        {
            credit(i);
        }
    }
}

// Works in three steps: links are resolved from UIDs to pointers, ODE joints are made for the
// parts, and path movers are replaced. The links of all objects in question come first because the
// joints read their bodies through them. With all unset, the first two steps touch only objects
// with cluster mark 2; path movers are looked for in the whole level.
void Level::CreateJoints(bool all)
{
    for (GameObject* object : mObjects)
    {
        if (!all && object->mClusterMark != 2)
        {
            continue;
        }
        for (ObjectLinkList* list :
             {&object->mObjects, &object->mPistonBrother, &object->mPortalBrother, &object->mJointsLinked})
        {
            for (ObjectLink* link : *list)
            {
                link->mObject = FindIn(mObjects, link->mUID);
                if (link->mObject == nullptr)
                {
                    // The joint of such a link holds on to the world instead.
                    LogLevelFileRepair(1, "object " + std::to_string(object->mUID) + " links to UID " +
                                              std::to_string(link->mUID) + ", which names no object");
                }
            }
        }
    }

    const dWorldID world = PhysicsWorld();
    for (GameObject* part : mObjects)
    {
        if (part->mMeshType != kMeshPart || (!all && part->mClusterMark != 2))
        {
            continue;
        }
        const int32_t type = part->mJointType;
        if (type != 0 && type != 1 && type != 4 && type != 5)
        {
            LogLevelFileRepair(2, "part " + std::to_string(part->mUID) + ": joint_type " + std::to_string(type) +
                                      " makes no joint");
            continue;
        }
        if (world == nullptr)
        {
            Log(1, "CreateJoints: no physics world for the joints");
            break;
        }
        if (part->mJoint != nullptr)
        {
            dJointDestroy(part->mJoint);
            part->mJoint = nullptr;
        }
        // Type 1 slides, and the other accepted types begin as hinges; SetupWeldJoint then deals
        // with types 4 and 5.
        dJointID joint = type == 1 ? dJointCreateSlider(world, nullptr) : dJointCreateHinge(world, nullptr);
        GameObject* first = part->mObjects.size() > 0 ? part->mObjects[0]->mObject : nullptr;
        GameObject* second = part->mObjects.size() > 1 ? part->mObjects[1]->mObject : nullptr;
        dBodyID bodyA = first != nullptr ? first->mBody : nullptr;
        dBodyID bodyB = second != nullptr ? second->mBody : nullptr;
        if (part->mObjects.size() > 1 && part->mJointStrength == 0.0f && first != nullptr && first->mDepth < 1.0f)
        {
            std::swap(bodyA, bodyB);
        }
        // ODE wants a joint attached before its anchor and axis are set, as it stores them
        // relative to the bodies; the setup below must therefore not move above this line.
        dJointAttach(joint, bodyA, bodyB);
        if (type == 0)
        {
            dJointSetHingeAnchor(joint, dReal(part->mPosition.x), dReal(part->mPosition.y), dReal(part->mPosition.z));
            part->SetupHingeJoint(joint);
        }
        else if (type == 4 || type == 5)
        {
            part->SetupWeldJoint(joint);
        }
        else
        {
            Vector4 axis = VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
            if (first != nullptr && second != nullptr)
            {
                const Vector4 along = Vector3Normalize(first->mPosition - second->mPosition);
                // Two objects at one place give no direction; ODE needs one.
                if (along.x != 0.0f || along.y != 0.0f)
                {
                    axis = along;
                }
            }
            // The depth part of the axis is dropped so that the slider moves within the plane of
            // the level.
            dJointSetSliderAxis(joint, dReal(axis.x), dReal(axis.y), dReal(0));
        }
        part->mJoint = joint;
        // With a body on one side and the world on the other, the first object gets a copy of the
        // joint handle. RemovePartLinks clears such copies before it destroys the joint.
        if (dJointGetBody(joint, 1) == nullptr && dJointGetBody(joint, 0) != nullptr && first != nullptr)
        {
            first->mJoint = joint;
        }
        part->SetMass(0.0f);
    }

    // Path movers become joint objects that the drawing page builds.
    for (;;)
    {
        GameObject* old = nullptr;
        for (GameObject* object : mObjects)
        {
            if (object->mMeshType == kMeshPart && object->mOnPath != 0 && object->mConverted == 0)
            {
                old = object;
                break;
            }
        }
        if (old == nullptr)
        {
            break;
        }
        ShapeWorkbench* page = DrawingPage();
        GameObject* first = old->mObjects.size() > 0 ? old->mObjects[0]->mObject : nullptr;
        GameObject* second = old->mObjects.size() > 1 ? old->mObjects[1]->mObject : nullptr;
        GameObject* fresh = page != nullptr ? page->CreateJointObject(1, old->mPosition.x, old->mPosition.y,
                                                                      old->mPosition.z, old->mPosition.w, first,
                                                                      second)
                                            : nullptr;
        if (fresh == nullptr)
        {
            // Without a new joint object the old one would be found again for ever.
            Log(1, "CreateJoints: a path mover could not be converted");
            break;
        }
        fresh->mOnPath = old->mOnPath;
        fresh->mPath = old->mPath;
        fresh->mPathSpeed = old->mPathSpeed;
        // Removed without the cascade, so the bodies that the new joint object has just been given
        // stay in the level. Path, speed and path mark have to be copied before this, as the old
        // part is deleted here.
        RemoveGameObject(old, true, false);
        // Marks the replacement as done. It carries the path mark too, so without this the next
        // search could pick it and convert it over and over.
        fresh->mConverted = 1;
        fresh->mPartType = 0;
    }
}

void Level::RebuildFlaggedMeshes()
{
    for (GameObject* object : mObjects)
    {
        GO_Mesh* mesh = AsMesh(object);
        if (mesh != nullptr && mesh->mRebuildState == 2)
        {
            // Runs inside a loop over mObjects, so finishing a build must not add objects to the
            // level or remove any.
            mesh->FinishBuild(true);
        }
    }
}

// The answer is kept: once liquid has been found the scan is not repeated. Material 1 or 35 on any
// object is enough, and so is character 1 being available, even in a level without such material.
void Level::DetectLiquid()
{
    if (mHasLiquid > 0 || gLiquidEnabled == 0)
    {
        return;
    }
    for (GameObject* object : mObjects)
    {
        if (object->mMaterialType == 1 || object->mMaterialType == 35)
        {
            mHasLiquid = 1;
            return;
        }
    }
    if (mAvailableCharacters[1] != 0)
    {
        mHasLiquid = 1;
    }
}

// Gives the track for a theme from 0 to 11, for example 996 for theme 2. Any other theme gives -1,
// on which UpdateMusic plays nothing.
int32_t Level::MusicForTheme(int32_t theme)
{
    static const int32_t kTracks[12] = {990, 992, 996, 994, 1001, 991, 993, 995, 997, 998, 999, 1000};
    return theme >= 0 && theme < 12 ? kTracks[theme] : -1;
}

void Level::UpdateMusic()
{
    if (gCurrentWorld == nullptr || gMusicEnabled == 0 || gMusicChannel >= 0 || gSoundManager == nullptr)
    {
        return;
    }
    const int32_t intro = gUIState != nullptr ? gUIState->mLevelIntro : 0;
    // The start waits for the clock to pass 2 plus half the intro value; an intro of 3 holds the
    // music back until 3.5. A channel of 0 or more stops further starts, so a failed start that
    // leaves it negative is tried again on the next call.
    if (!(mClock > static_cast<float>(intro) * 0.5f + 2.0f))
    {
        return;
    }
    const int32_t track = MusicForTheme(gCurrentWorld->mTheme);
    if (track < 0)
    {
        return;
    }
    gMusicChannel = gSoundManager->PlayMusic(track, 0.5f);
}

// Queues a cut and returns its place, or -1 when the queue is full. An end with w of 0 asks for a
// round hole at the centre; any other end asks for a trench along the line from centre to end.
int32_t Level::AddTerrainCut(Vector4 centre, Vector4 end, float radius, int32_t alterId, int32_t alterOption,
                             float pointDamage)
{
    if (mTerrainCutCount < 0 || mTerrainCutCount >= kMaxTerrainCuts)
    {
        Log(1, "AddTerrainCut: the queue of 50 terrain cuts is full");
        return -1;
    }
    TerrainCut& cut = mTerrainCuts[mTerrainCutCount];
    cut.mCentre = centre;
    cut.mEnd = end;
    cut.mRadius = radius;
    cut.mAlterId = alterId;
    cut.mAlterOption = alterOption;
    cut.mPointDamage = pointDamage;
    return mTerrainCutCount++;
}

void Level::UpdateTerrainCuts()
{
    if (mTerrainCutCountdown > 0)
    {
        --mTerrainCutCountdown;
    }
    if (mTerrainCutCount <= 0)
    {
        return;
    }
    // One cut is done per call, the latest one first. It is copied and taken off the queue before
    // anything can fail, so a cut that cannot be made is dropped and not tried again.
    const TerrainCut cut = mTerrainCuts[--mTerrainCutCount];
    // An exact comparison of floats, so a burrowing cut is recognised only if it was queued with
    // this very constant as its radius. Such cuts do not shake the camera.
    const bool burrow = cut.mRadius == kBurrowCutRadius;
    if (!burrow && gPlayers[0] != nullptr && gPlayers[0]->mCamera != nullptr)
    {
        gPlayers[0]->mCamera->mShakeStrength = Clamp(cut.mRadius * 0.1f, 0.0f, 0.3f);
    }
    ShapeWorkbench* page = DrawingPage();
    if (page == nullptr)
    {
        return;
    }

    if (cut.mEnd.w == 0.0f)
    {
        const float reach = 1.45f * cut.mRadius;
        page->MakeOvalPath(cut.mCentre, cut.mCentre + VectorSet(reach, reach, 0.0f, 0.0f));
    }
    else
    {
        // Places along the trench as multiples of its length, measured from the centre. With a
        // length of 2 it runs from 3.4 behind the centre to 6 ahead of it, and its width narrows
        // from 1.09 to 1 times the radius.
        static const float kSteps[7] = {-1.7f, -1.0f, 0.0f, 1.0f, 2.0f, 2.7f, 3.0f};
        static const float kWidths[7] = {1.09f, 1.08f, 1.06f, 1.04f, 1.02f, 1.01f, 1.0f};
        const Vector4 dir = Vector3Normalize(cut.mEnd - cut.mCentre);
        const float length = Vector3LengthScalar(cut.mEnd - cut.mCentre);
        FreeLinePoints(page->mPath);
        for (int32_t i = 0; i < 7; ++i)
        {
            LinePoint* point = AllocLinePoint(nullptr);
            if (point == nullptr)
            {
                FreeLinePoints(page->mPath);
                return;
            }
            point->mPos = cut.mCentre + dir * (length * kSteps[i]);
            point->mLineWidth = cut.mRadius * kWidths[i];
            page->mPath.push_back(point);
        }
        page->MakeLineOutline(1, 0.4f);
        // The centre line is freed before the swap. Afterwards mPath holds the finished outline,
        // which is the shape that ApplyAlter cuts with, just as in the round case.
        FreeLinePoints(page->mPath);
        page->mPath.swap(page->mOutlinePath);
    }
    for (LinePoint* point : page->mPath)
    {
        point->mPointDamage = cut.mPointDamage;
    }

    // These globals are set for the ApplyAlter call and reset at the end of the function. Every
    // early return lies above this line; one added below it would have to reset them as well.
    gAlterRetry = 1;
    gAlterCheckCentre = cut.mAlterOption;
    const int32_t altered = page->ApplyAlter(nullptr, 1, 0, cut.mAlterId, 0, 999.9f, nullptr, nullptr, nullptr);
    if (altered != 0 && burrow)
    {
        GO_Character* character = nullptr;
        // The second player's character is taken if it is burrowing at the moment; otherwise the
        // cut is credited to the first player's.
        if (gPlayers[1] != nullptr && gPlayers[1]->mCharacter != nullptr &&
            gPlayers[1]->mCharacter->mBurrowTimer > 0.0f)
        {
            character = gPlayers[1]->mCharacter;
        }
        else if (gPlayers[0] != nullptr)
        {
            character = gPlayers[0]->mCharacter;
        }
        if (character != nullptr)
        {
            character->mTerrainCutTimer = 0.3f;
            // Each successful burrowing cut slows the character to 85 percent, so a speed of 10
            // becomes 8.5. The terrain speed factor shrinks by the same share with every cut.
            const Vector4 velocity = character->mVelocity * 0.85f;
            character->mTerrainSpeedFactor *= 0.85f;
            character->SetVelocity(velocity.x, velocity.y, velocity.z, velocity.w);
            LinePoint* point = FindNearestGridPoint(character->mCentre, nullptr, nullptr, 3, 0);
            GameObject* owner = point != nullptr ? point->mOwner : nullptr;
            if (owner != nullptr && owner->mMaterialType == 2 && point->mPointDamage > 5.0f)
            {
                // Only the point damage above 5 hurts, in proportion to the frame time: a point
                // damage of 9 in a frame of 0.02 gives 4 * 0.02 * 2 = 0.16.
                character->ApplyDamage((point->mPointDamage - 5.0f) * Globals::gElapsedTime * 2.0f, 2, owner);
            }
        }
    }
    gAlterRetry = 0;
    gAlterCheckCentre = 0;
    FreeLinePoints(page->mPath);
}
