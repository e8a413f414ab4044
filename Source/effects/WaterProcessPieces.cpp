// Loose pieces: the points of the piece mesh (every emitter's point and the
// pieces handed to the water process). Dead ones are removed once per game
// update, the joint objects that tie pieces to level objects break or are
// made again, and a dying piece of ice or molten material becomes a small
// shape of its own.

#include "effects/WaterProcess.h"

#include "core/input/Controller.h"
#include "core/input/InputManager.h"
#include "core/input/PadState.h"
#include "core/tables/MaterialTypes.h"
#include "world/EditorState.h"
#include "meshes/ShapeWorkbench.h"
#include "effects/LinePointGrid.h"
#include "effects/ParticleEmitter.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
constexpr float kJointTag = 4.0f;

bool Dead(const LinePoint& point)
{
    return point.mRemoval == 10 || point.mRemoval == 9 || (point.mEmitter != nullptr && point.mEmitter->mLife <= 0.0f);
}

// Whether the editor has the object selected.
bool Selected(const GameObject* object)
{
    return object != nullptr && (object->mSelectionMark != 0 || (gEditorState != nullptr && gEditorState->mSelected == object));
}

// While the editor is open with an object selected, the player breaks a
// hinge by pushing the stick toward the selected object.
bool PulledTowardSelection(const GameObject& joint)
{
    if (gEditorState == nullptr || !gEditorState->mActive || gEditorState->mSelected == nullptr || gInputManager == nullptr)
    {
        return false;
    }
    const Controller* pad = gInputManager->GetController(0);
    if (pad == nullptr || pad->mState == nullptr)
    {
        return false;
    }
    const float sx = pad->mState->mLeftX;
    const float sy = pad->mState->mLeftY;
    const float dx = gEditorState->mSelected->mPosition.x - joint.mPosition.x;
    const float dy = gEditorState->mSelected->mPosition.y - joint.mPosition.y;
    const float stick = std::sqrt(sx * sx + sy * sy);
    const float toward = std::sqrt(dx * dx + dy * dy);
    if (!(stick > 0.0f) || !(toward > 0.0f))
    {
        return false;
    }
    const float cosine = std::clamp((sx * dx + sy * dy) / (stick * toward), -1.0f, 1.0f);
    return std::acos(cosine) <= 0.5f;
}

// Removing one object can take its dependants with it: whatever is used
// after a removal is looked up in the level again.
bool InLevel(const GameObject* object)
{
    return object != nullptr && gLevel != nullptr &&
           std::find(gLevel->mObjects.begin(), gLevel->mObjects.end(), object) != gLevel->mObjects.end();
}

bool AtRest(const GameObject& object)
{
    const Vector4& v = object.mVelocity;
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) < 0.0001f;
}

// No piece keeps naming an object that is going away.
void ForgetPieceOwner(GO_Mesh* pieces, const GameObject* gone)
{
    if (pieces == nullptr)
    {
        return;
    }
    for (LinePoint* point : pieces->mlinepoints)
    {
        if (point != nullptr && point->mOwner == gone)
        {
            point->mOwner = nullptr;
        }
    }
}
} // namespace

void WaterProcess::PruneDeadPieces()
{
    if (mPieceMesh == nullptr)
    {
        return;
    }
    std::vector<LinePoint*>& points = mPieceMesh->mlinepoints;
    bool solidified = false;
    size_t kept = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        LinePoint* point = points[i];
        if (point == nullptr)
        {
            continue;
        }
        if (!Dead(*point))
        {
            // The joint tests run on the living pieces too: heat breaks them.
            if (point->mTag == kJointTag && point->mOwner != nullptr)
            {
                UpdatePieceJoint(point, 0);
            }
            points[kept++] = point;
            continue;
        }
        if (point->mRemoval == 9 && !solidified)
        {
            solidified = true;
            SolidifyPiece(point);
        }
        RemovePiece(point);
    }
    // Shrinking keeps the reserved room: nothing is allocated.
    points.resize(kept);
}

void WaterProcess::RemovePiece(LinePoint* point)
{
    for (LinePoint*& partner : point->mPieceLinks)
    {
        if (partner != nullptr)
        {
            std::replace(std::begin(partner->mPieceLinks), std::end(partner->mPieceLinks), point,
                         static_cast<LinePoint*>(nullptr));
            partner = nullptr;
        }
    }
    if (point->mTag == kJointTag && point->mOwner != nullptr)
    {
        UpdatePieceJoint(point, 1);
    }
    ParticleEmitter* emitter = point->mEmitter;
    if (emitter != nullptr && emitter->mPoint == point)
    {
        emitter->mActive = 0;
        emitter->mPoint = nullptr;
        emitter->mLife = -1.0f;
    }
    point->mEmitter = nullptr;
    // The grid was rebuilt earlier in the frame: the point leaves its slot
    // before the pool hands it out again.
    const int32_t cx = point->mGridX;
    const int32_t cy = point->mGridY;
    const int32_t slot = point->mGridSlot;
    if (cx >= 0 && cx < kLinePointGridColumns && cy >= 0 && cy < kLinePointGridRows && slot >= 0 &&
        slot < kLinePointGridCellSlots && gLinePointGrid[cy][cx][slot] == point)
    {
        gLinePointGrid[cy][cx][slot] = nullptr;
    }
    FreeLinePoint(point);
}

void WaterProcess::SolidifyPiece(LinePoint* piece)
{
    ShapeWorkbench* page = gEditorState != nullptr ? gEditorState->mStaticPage : nullptr;
    if (piece == nullptr || page == nullptr)
    {
        return;
    }
    const Vector4 centre = VectorSet(piece->mWorldPos.x, piece->mWorldPos.y, 0.0f, 0.0f);
    // The oval is given by its centre and a corner: radii 0.6 by 0.4.
    page->MakeOvalPath(centre, centre + VectorSet(0.6f, 0.4f, 0.0f, 0.0f));
    const int32_t material = piece->mTag == 0.0f ? kMaterialIce : piece->mTag == 2.0f ? kMaterialMolten : -1;
    const int32_t saved = page->mMaterial;
    GO_Mesh* mesh = page->CreateLineObject(page->mPath, nullptr, kMeshStatic, 4.0f, material, -1);
    page->mMaterial = saved;
    FreeLinePoints(page->mPath);
    if (mesh == nullptr)
    {
        return;
    }
    for (LinePoint* point : mesh->mlinepoints)
    {
        if (point != nullptr)
        {
            point->mHeat = piece->mHeat;
        }
    }
}

void WaterProcess::UpdatePieceJoint(LinePoint* piece, int32_t force)
{
    GameObject* joint = piece != nullptr ? piece->mOwner : nullptr;
    // Only a joint part of the running level is broken or re-made: a piece
    // whose owner is anything else (its own piece mesh) holds no joint.
    if (joint == nullptr || joint == mPieceMesh || joint->mMeshType != kMeshPart || !InLevel(joint))
    {
        return;
    }
    if (joint->mJointType == 0)
    {
        GameObject* a = joint->LinkedObject(0);
        GameObject* b = joint->LinkedObject(1);
        if (Selected(a) || Selected(b) || piece->mHeat > 0.5f || force != 0 || PulledTowardSelection(*joint))
        {
            piece->mOwner = nullptr;
            ForgetPieceOwner(mPieceMesh, joint);
            gLevel->RemoveGameObject(joint, true, true);
        }
        return;
    }
    BreakOrRejoin(piece, force);
}

void WaterProcess::BreakOrRejoin(LinePoint* piece, int32_t force)
{
    GameObject* joint = piece->mOwner;
    GameObject* a = joint->LinkedObject(0);
    GameObject* b = joint->LinkedObject(1);
    // A joint that does not hold two objects, each with two links of its
    // own, is broken.
    const bool broken = a == nullptr || b == nullptr || a->mObjects.size() < 2 || b->mObjects.size() < 2;
    float d2 = 0.0f;
    bool rejoin = false;
    GameObject* partnerA = nullptr;
    GameObject* partnerB = nullptr;
    if (!broken)
    {
        const float dx = a->mPosition.x - b->mPosition.x;
        const float dy = a->mPosition.y - b->mPosition.y;
        d2 = dx * dx + dy * dy;
        rejoin = piece->mHeat < 0.5f && AtRest(*a) && AtRest(*b) && d2 < 0.5f &&
                 FindRejoinPartners(a, b, &partnerA, &partnerB);
    }
    if (!(d2 > 2.0f || force > 0 || broken || piece->mHeat > 9.0f || rejoin))
    {
        return;
    }
    const Vector4 middle =
        broken ? joint->mPosition : VectorSet((a->mPosition.x + b->mPosition.x) * 0.5f,
                                              (a->mPosition.y + b->mPosition.y) * 0.5f, 0.0f, 0.0f);
    piece->mOwner = nullptr;
    for (GameObject* gone : {a, b})
    {
        if (InLevel(gone) && gone != partnerA && gone != partnerB)
        {
            ForgetPieceOwner(mPieceMesh, gone);
            gLevel->RemoveGameObject(gone, true, true);
        }
    }
    if (!rejoin || !InLevel(partnerA) || !InLevel(partnerB) || gEditorState == nullptr || gEditorState->mStaticPage == nullptr)
    {
        return;
    }
    // The partners are glued again with a weld link (the link builder's
    // kind 0, whose joint the level knows as type 5).
    GameObject* link = gEditorState->mStaticPage->AddLink(0, middle, nullptr, partnerA, partnerB, -1, 0, 0);
    if (link != nullptr)
    {
        link->mGlueHelper = 3;
        link->mJointStrength = 1.0f;
        piece->mOwner = link;
    }
}

bool WaterProcess::FindRejoinPartners(GameObject* a, GameObject* b, GameObject** partnerA, GameObject** partnerB)
{
    int32_t count = 0;
    auto search = [&count](GameObject* self, GameObject** partner) {
        for (size_t i = 0; i < self->mObjects.size(); ++i)
        {
            GameObject* hinge = self->LinkedObject(i);
            if (hinge == nullptr || hinge->mJointType != 0 || hinge->mMeshType != kMeshPart)
            {
                continue;
            }
            for (size_t k = 0; k < hinge->mObjects.size(); ++k)
            {
                GameObject* other = hinge->LinkedObject(k);
                if (other != nullptr && other != self)
                {
                    *partner = other;
                    ++count;
                }
            }
        }
    };
    *partnerA = nullptr;
    *partnerB = nullptr;
    if (a != nullptr)
    {
        search(a, partnerA);
    }
    if (b != nullptr)
    {
        search(b, partnerB);
    }
    return count == 2;
}
