/*
 * Carries a scenery object from a blank record through set-up, its per-update sequence and its
 * parent links. Update runs the behaviour steps first, as they settle texture, size and angle;
 * FollowParent then finds the base position, and UpdateGeometry turns all this into the corners,
 * edge middles and extents that drawing, picking and children read. Links are held on both sides,
 * as pointers and as ids, so LeaveParent and Detach clear the two together. The current world and
 * the editor's state are shared globals; without an editor state Update does nothing.
 */
#include "backgrounds/BackgroundObject.h"

#include "backgrounds/World.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "world/EditorState.h"
#include "backgrounds/BackgroundPageState.h"
#include "render/Texture.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
// Clears from first up to and including last, so both must lie in one unbroken run of floats. Init
// relies on the record's member order for this: a member moved into or out of such a run changes
// what gets reset.
void ZeroFloats(float* first, float* last)
{
    for (float* f = first; f <= last; ++f)
    {
        *f = 0.0f;
    }
}

// The texture of the current world at the index; null when there is no
// world or the index lies outside its loaded textures.
const Texture* CurrentLayer(int32_t index)
{
    return gCurrentWorld != nullptr ? gCurrentWorld->LayerTexture(index) : nullptr;
}
} // namespace

BackgroundObject::BackgroundObject()
{
    // Every behaviour starts from rest; a record nobody used carries no id
    // and no links, so the world's id search and linking never meet stale values.
    std::memset(static_cast<void*>(&Record()), 0, sizeof(BackgroundRecord));
    // After the clearing these would read 0, which could be taken for a real id or index; -1 marks
    // none. A texture index of -1 also marks the record as free, as UpdateDrift does when an
    // object leaves.
    mId = -1;
    mParentId = -1;
    for (int32_t& child : mChildIds)
    {
        child = -1;
    }
    mTextureIndex = -1;
    mSlot = -1;
}

// Only the z of the position is used; without a world it comes back unchanged.
float MakeUniqueBackgroundDepth(Vector4 position)
{
    return gCurrentWorld != nullptr ? gCurrentWorld->UniqueBackgroundDepth(position.z) : position.z;
}

// Resets a record for a new object but leaves its id and slot alone. Old links are simply
// forgotten, without telling the former parent or children, so a linked record has to be detached
// first.
void BackgroundObject::Init(int32_t textureIndex, float x, float y, float z, float w)
{
    mParentId = -1;
    mParent = nullptr;
    mNextChildSlot = 0;
    for (int32_t c = 0; c < kMaxChildren; ++c)
    {
        mChildIds[c] = -1;
        mChildren[c] = nullptr;
    }
    // The stored depth may differ from the one passed in, so callers should read it back from the
    // position.
    z = MakeUniqueBackgroundDepth(VectorSet(x, y, z, w));
    mTextureIndex = textureIndex;
    // The texture index is kept twice: this float is the wanted texture, which behaviours and the
    // editor change, and SyncTexture brings the integer into line with it.
    mTexInd = static_cast<float>(textureIndex);
    if (const Texture* texture = CurrentLayer(textureIndex))
    {
        mFrameWidth = static_cast<float>(texture->mWidth);
        mFrameHeight = static_cast<float>(texture->mHeight);
    }
    mPosition = VectorSet(x, y, z, w);
    mBasePosition = mPosition;
    mRotation = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    mSpare = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
    // World units per texture pixel: at 0.1, a picture 256 pixels wide covers 25.6 units.
    mSize = VectorSet(0.1f, 0.1f, 1.0f, 1.0f);
    mHighlight = 1;
    ZeroFloats(&mBendSegments, &mBendSwoop);
    // A random phase keeps objects set up alike from starting at the same point.
    mSwayPhase = RandomRange(-std::numbers::pi_v<float>, std::numbers::pi_v<float>);
    mBendDirection = 0.0f;
    mPivotOffset = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    ZeroFloats(&mRotSpeed, &mRotCurrent);
    ZeroFloats(&mScaleXSpeed, &mScaleYDirection);
    mScaleCurrent[0] = mScaleCurrent[1] = 1.0f;
    // Children multiply their offsets by these ratios, so the neutral value is 1, not 0.
    mScaleRatio[0] = mScaleRatio[1] = 1.0f;
    ZeroFloats(&mFrames, &mFrame);
    mBlinkFrame = 0;
    mBlinkTimer = 0.0f;
    // From the scroll to the end of the record: scroll, pulses, blink,
    // drift, grow-in and spawner all rest.
    std::memset(reinterpret_cast<unsigned char*>(&Record()) + offsetof(BackgroundRecord, mUVSpeed), 0,
                sizeof(BackgroundRecord) - offsetof(BackgroundRecord, mUVSpeed));
}

// True only while something is dragged in the background editor. The size and rotation steps then
// take the current size and angle as their new starting point, so a pulse or swing goes on from
// where the drag left the object.
bool BackgroundObject::AnimationSuspended() const
{
    return EditorOpen() && gEditorState->mBackgroundEditing != 0 && gBackgroundPageState != nullptr &&
           gBackgroundPageState->IsDragging();
}

// The order of the steps matters. The blink may ask for another texture, SyncTexture makes it
// current, and frame play then works on it; a texture that frame play asks for waits until the
// next update.
void BackgroundObject::Update(float dt)
{
    if (gEditorState == nullptr)
    {
        return;
    }
    const bool editorOpen = gEditorState->mActive;
    if (editorOpen)
    {
        // Recounted only with the editor open, where links can change by hand; Draw uses it to
        // decide whether a strip is shown flat.
        mHasChildren = 0;
        for (const BackgroundObject* child : mChildren)
        {
            mHasChildren |= child != nullptr ? 1 : 0;
        }
    }
    UpdateSpawner(dt);
    UpdateBlink(dt);
    UpdateAlphaPulse();
    UpdateScroll();
    SyncTexture();
    UpdateFrames();
    // Axis 0 must come first: each call clears the pivot's scale in mPivotOffset.w and only axis 1
    // fills it in, so the reverse order would wipe it out.
    UpdateScale(0);
    UpdateScale(1);
    UpdateRotation();
    if (mParent != nullptr)
    {
        // A child has no tilt of its own; FollowParent only moves it along the parent's tilted
        // face.
        mRotation.x = 0.0f;
    }
    const bool held = editorOpen && gBackgroundPageState != nullptr && gBackgroundPageState->IsHolding(this);
    // Must precede the geometry, which is built around the base position found here.
    FollowParent(held);
    UpdateGeometry();
    UpdateBend(dt);
    // Last, because it may detach the object and free its record. The result is not used here; a
    // freed record shows by its texture index of -1. The movement itself reaches the corners at
    // the next update.
    UpdateDrift(dt);
}

// Places a child by one of three rules: along the parent's bent strip, at a turned offset from a
// flat parent, or up the face of a tilted one. It reads the parent's corners and ratios as they
// stand, so a child updated before its parent follows one update behind.
void BackgroundObject::FollowParent(bool held)
{
    const BackgroundObject* parent = mParent;
    if (parent == nullptr)
    {
        return;
    }
    const bool parentTilted = parent->mRotation.x != 0.0f;
    if (!held)
    {
        // While the editor links or drags, children stay off the strip so
        // they can be placed on the quad itself.
        const BackgroundPageState* page = gBackgroundPageState;
        const bool editing = EditorOpen() && page != nullptr && (page->mLinkSource != nullptr || page->IsDragging());
        if (parent->mBendSegments != 0.0f && !editing)
        {
            // The query carries the strip position in x and y and brings the world position back
            // in z and w. Height counts from the parent's lower edge, hence the added half: offset
            // 3 on a parent 10 high asks for 8.
            Vector4 query = VectorSet(parent->mScaleRatio[0] * mStripOffset.x,
                                      parent->mScaleRatio[1] * mStripOffset.y + parent->mHeight * 0.5f, 0.0f, 0.0f);
            // Beyond the strip's end the child stays where it was.
            if (parent->LayOutStrip(parent->mCorners[0], parent->mCorners[1], parent->mCorners[2],
                                    parent->mCorners[3], nullptr, &query))
            {
                mBasePosition.x = query.z;
                mBasePosition.y = query.w;
            }
        }
        else if (!parentTilted)
        {
            // The offset grows with the parent's size pulse: an offset of 4 at ratio 1.5 becomes
            // 6, so the child keeps its place on the picture.
            mBasePosition = parent->GetOffsetPosition(VectorSet(parent->mScaleRatio[0] * mParentOffset.x,
                                                                parent->mScaleRatio[1] * mParentOffset.y,
                                                                mParentOffset.z, mParentOffset.w));
        }
    }
    // Applies to a held child as well, and replaces any position found on the strip above.
    if (parentTilted)
    {
        // Up the tilted parent's face: its up axis leans into the depth.
        mBasePosition = parent->mBasePosition;
        const Vector4 up = RotateVectorByAngles(VectorSet(0.0f, 1.0f, 0.0f, 1.0f), parent->mRotation);
        mBasePosition.x += mParentOffset.x;
        // At a tilt of 60 degrees an offset of 10 adds 5 to y, and the depth changes by about
        // 8.66.
        mBasePosition.y += mParentOffset.y * up.y;
        mBasePosition.z += mParentOffset.y * up.z;
    }
}

// Builds the quad from base position, size, pivot and rotation. The base position is the pivot
// point, so the centre is found by stepping back along the turned pivot offset, and a rotation
// swings the picture about that point.
void BackgroundObject::UpdateGeometry()
{
    if (mFrames > 0.0001f)
    {
        if (const Texture* texture = CurrentLayer(mTextureIndex))
        {
            // Frames share the picture's width only: 256 pixels with 4 frames give 64 each, and
            // the height stays whole.
            mFrameWidth = static_cast<float>(texture->mWidth) / mFrames;
        }
    }
    const float hw = mFrameWidth * 0.5f;
    const float hh = mFrameHeight * 0.5f;
    const Vector4 origin = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    const Vector4 p = mPivotOffset;
    // The y pulse scales the pivot's height so the pivot point stays put.
    const float py = p.w != 0.0f ? p.y * p.w : p.y;
    mPosition = mBasePosition + RotatePointAroundZ(VectorSet(-p.x, -py, -p.z, -p.w), origin, mRotation.z);

    const float x0 = mPosition.x - mSize.x * hw;
    const float x1 = mPosition.x + mSize.x * hw;
    const float y0 = mPosition.y - mSize.y * hh;
    const float y1 = mPosition.y + mSize.y * hh;
    // The box before any turn: left, lower y, right, upper y. Once the object is rotated it no
    // longer encloses the corners.
    mRect[0] = x0;
    mRect[1] = y0;
    mRect[2] = x1;
    mRect[3] = y1;
    // Top left, top right, bottom right, bottom left. Drawing, the outline and the edge middles
    // below all depend on this order.
    const float corners[4][2] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    for (int32_t i = 0; i < 4; ++i)
    {
        Vector4 corner;
        // A tilt about x takes precedence, and the corners then ignore the z rotation.
        if (mRotation.x != 0.0f)
        {
            corner = RotatePointAroundX(VectorSet(corners[i][0], corners[i][1], mPosition.z, 0.0f), mPosition,
                                        mRotation.x);
        }
        else if (mRotation.z != 0.0f)
        {
            corner = RotatePointAroundZ(VectorSet(corners[i][0], corners[i][1], 0.0f, 0.0f), mPosition, mRotation.z);
            // The turn was done with a depth of 0, so the object's own depth is put back.
            corner.z = mPosition.z;
        }
        else
        {
            corner = VectorSet(corners[i][0], corners[i][1], mPosition.z, 0.0f);
        }
        corner.w = 0.0f;
        mCorners[i] = corner;
    }
    const Vector4& topLeft = mCorners[0];
    const Vector4& topRight = mCorners[1];
    const Vector4& bottomRight = mCorners[2];
    const Vector4& bottomLeft = mCorners[3];
    // Stored as bottom, top, left, right; HitTest picks them by these positions to rebuild the two
    // midlines.
    mEdgeMids[0] = (bottomLeft + bottomRight) * 0.5f;
    mEdgeMids[1] = (topLeft + topRight) * 0.5f;
    mEdgeMids[2] = (bottomLeft + topLeft) * 0.5f;
    mEdgeMids[3] = (topRight + bottomRight) * 0.5f;
    const Vector4 q = RotatePointAroundZ(mPivotOffset, origin, mRotation.z);
    for (int32_t i = 0; i < 4; ++i)
    {
        // The same midlines moved by the turned pivot offset, for measuring from the pivot instead
        // of the centre.
        mPivotEdgeMids[i] = mEdgeMids[i] + q;
    }
    // Extents of the unturned box, which the drift test and strip children use.
    mWidth = x1 - x0;
    mHeight = y1 - y0;
    if (EditorOpen() && gBackgroundPageState != nullptr)
    {
        const Vector4& cursor = gBackgroundPageState->mCursorPoint;
        // Keeps the cursor's place relative to this quad up to date while the editor is open.
        mCursorLocal = HitTest(VectorSet(cursor.x, cursor.y, 0.0f, 0.0f), 0);
    }
}

// Gives the point in the quad's own axes, as distances from its two midlines, with the depth
// difference in z. For an untilted quad, x grows to the right and y upwards: with the centre at
// (10, 20), the point (13, 18) gives 3 and -2. A non-zero fromPivot measures from the midlines
// through the pivot.
Vector4 BackgroundObject::HitTest(Vector4 point, int32_t fromPivot) const
{
    const Vector4* mids = fromPivot != 0 ? mPivotEdgeMids : mEdgeMids;
    auto flat = [](Vector4 v) {
        v.z = 0.0f;
        return v;
    };
    const Vector4 bottom = flat(mids[0]);
    const Vector4 top = flat(mids[1]);
    const Vector4 left = flat(mids[2]);
    const Vector4 right = flat(mids[3]);
    // Kept aside because the midline work is done flat, at depth 0.
    const float depth = point.z;
    const Vector4 p = VectorSet(point.x, point.y, 0.0f, 0.0f);
    float a = Vector2LinePointDistance(bottom, top, p).x;
    float b = Vector2LinePointDistance(left, right, p).x;
    // Which side of each midline: planes standing on the midlines, their
    // normals towards the right edge and towards the bottom edge.
    const Vector4 lift = VectorSet(0.0f, 0.0f, 1.0f, 0.0f);
    const Vector4 acrossPlane = PlaneFromPoints(bottom, top, (bottom + top) * 0.5f + lift);
    const Vector4 upPlane = PlaneFromPoints(left, right, (left + right) * 0.5f + lift);
    // The distances carry no side, so the planes supply it: left of the upright midline turns a
    // negative, and below the level one turns b negative.
    if (PlaneDotCoord(acrossPlane, p).x < 0.0f)
    {
        a = -a;
    }
    if (PlaneDotCoord(upPlane, p).x > 0.0f)
    {
        b = -b;
    }
    if (mRotation.x != 0.0f)
    {
        // A tilted quad is foreshortened in y. On the midline (or edge-on)
        // there is nothing to stretch, and b stays as it is.
        const Vector4 t = RotatePointAroundX(VectorSet(a, b, 0.0f, 0.0f), VectorSet(0.0f, 0.0f, 0.0f, 0.0f),
                                             mRotation.x);
        if (t.y != 0.0f)
        {
            b = b * (b / std::fabs(t.y) + 0.001f);
        }
    }
    return VectorSet(a, b, depth - mBasePosition.z, 0.0f);
}

// The offset turns with the object about its base position, so a child's place stays fixed on a
// rotated parent.
Vector4 BackgroundObject::GetOffsetPosition(Vector4 offset) const
{
    return RotatePointAroundZ(mBasePosition + offset, mBasePosition, mRotation.z);
}

// Passes the same change down the whole subtree, so children turn along with their parent. It
// alters angles only; a child's position follows when its own FollowParent runs.
void BackgroundObject::AddRotation(float delta)
{
    // Links never run in a circle (the world refuses and drops such links),
    // so this ends.
    mRotation.z += delta;
    for (BackgroundObject* child : mChildren)
    {
        if (child != nullptr)
        {
            child->AddRotation(delta);
        }
    }
}

// Clears both ends of the link to the parent, while the object's own children stay attached. All
// slots are searched, so an object listed twice is removed from both.
void BackgroundObject::LeaveParent()
{
    if (mParent != nullptr)
    {
        for (int32_t slot = 0; slot < kMaxChildren; ++slot)
        {
            if (mParent->mChildren[slot] == this)
            {
                mParent->mChildren[slot] = nullptr;
                mParent->mChildIds[slot] = -1;
                // The freed slot is taken next, unless one before it is free too.
                if (slot < mParent->mNextChildSlot)
                {
                    // The next-slot mark only ever moves down here: with it at 3, freeing slot 1
                    // sets it to 1, while freeing slot 5 leaves it at 3.
                    mParent->mNextChildSlot = slot;
                }
            }
        }
    }
    mParent = nullptr;
    mParentId = -1;
}

// Cuts the object out of the link tree on both sides. Children become independent and keep their
// present positions. Needed before a record is given up, or relatives would go on pointing at
// whatever object takes it next.
void BackgroundObject::Detach()
{
    LeaveParent();
    for (int32_t slot = 0; slot < kMaxChildren; ++slot)
    {
        BackgroundObject* child = mChildren[slot];
        // A child already linked to another parent keeps that link; only this object's slot is
        // emptied.
        if (child != nullptr && child->mParent == this)
        {
            child->mParent = nullptr;
            child->mParentId = -1;
        }
        mChildren[slot] = nullptr;
        mChildIds[slot] = -1;
    }
    mNextChildSlot = 0;
}

// Copies the behaviour settings together with their running state, so timers and phases continue
// from the source's point. Identity, links, texture, position, rotation and pivot offset stay the
// object's own. Members are copied one by one, so a behaviour field added to the record has to be
// added here too.
void BackgroundObject::CopyAnimationFrom(const BackgroundRecord& source)
{
    mSize = source.mSize;
    mBendSegments = source.mBendSegments;
    mBendCount = source.mBendCount;
    mBendToFroSpeed = source.mBendToFroSpeed;
    mBendMax = source.mBendMax;
    mBendToFroMin = source.mBendToFroMin;
    mBend = source.mBend;
    mBendPhase = source.mBendPhase;
    mBendSway = source.mBendSway;
    mBendSwoop = source.mBendSwoop;
    mSwayPhase = source.mSwayPhase;
    mBendDirection = source.mBendDirection;
    mRotSpeed = source.mRotSpeed;
    mRotMax = source.mRotMax;
    // For a swinging source the centre comes along although the rotation does not, so the next
    // UpdateRotation turns this object, and its children with it, onto the source's swing.
    mRotCentre = source.mRotCentre;
    mRotDirection = source.mRotDirection;
    mRotCurrent = source.mRotCurrent;
    mScaleXSpeed = source.mScaleXSpeed;
    mScaleXMax = source.mScaleXMax;
    mScaleXRest = source.mScaleXRest;
    mScaleXDirection = source.mScaleXDirection;
    mScaleYSpeed = source.mScaleYSpeed;
    mScaleYMax = source.mScaleYMax;
    mScaleYRest = source.mScaleYRest;
    mScaleYDirection = source.mScaleYDirection;
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        // The pulse's current value and ratio go with the rest size and direction above; copying
        // only some of them would make the size jump.
        mScaleCurrent[axis] = source.mScaleCurrent[axis];
        mScaleRatio[axis] = source.mScaleRatio[axis];
        mDriftStart[axis] = source.mDriftStart[axis];
        mDriftAcceleration[axis] = source.mDriftAcceleration[axis];
        mSpawnOffset[axis] = source.mSpawnOffset[axis];
        mDriftVelocity[axis] = source.mDriftVelocity[axis];
    }
    mFrames = source.mFrames;
    mFrameSpeed = source.mFrameSpeed;
    mFrameTimer = source.mFrameTimer;
    mFrame = source.mFrame;
    mBlinkFrame = source.mBlinkFrame;
    mBlinkTimer = source.mBlinkTimer;
    mUVSpeed = source.mUVSpeed;
    mUVMax = source.mUVMax;
    mUVDirection = source.mUVDirection;
    mUVOffset = source.mUVOffset;
    mLightness = source.mLightness;
    mAlphaOff = source.mAlphaOff;
    mAlphaSpeed = source.mAlphaSpeed;
    mAlphaValue = source.mAlphaValue;
    mBlinkSpeed = source.mBlinkSpeed;
    mBlinkTexture = source.mBlinkTexture;
    mSavedTexture = source.mSavedTexture;
    mBlinkProgress = source.mBlinkProgress;
    mGrowOn = source.mGrowOn;
    mGrowSpeed = source.mGrowSpeed;
    mGrowTarget = source.mGrowTarget;
    mGrowSize = source.mGrowSize;
    mSpawnInterval = source.mSpawnInterval;
    mSpawnTexture = source.mSpawnTexture;
    // With the timer copied as well, a copied spawner releases its next puff after the same
    // remaining time as the source.
    mSpawnTimer = source.mSpawnTimer;
    mSpareLast = source.mSpareLast;
}
