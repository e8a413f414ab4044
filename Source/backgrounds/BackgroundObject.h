#pragma once

#include "core/math/Vector4.h"

#include <bit>
#include <cstddef>
#include <cstdint>

// The record of one placed scenery picture. Its 812 bytes are also the
// layout of a record in a world's background-data file, so every field sits
// at a fixed offset (checked below) and the bytes are stored as they are
// held, little-endian. Fields marked runtime are recomputed every frame or
// reset by the loader; they are stored all the same.
//
// The file keeps 4-byte places for the links to the parent and the children.
// A 64-bit pointer does not fit there, so the links live beside the record
// in BackgroundObject; the places are written as zero and ignored on read.
struct BackgroundRecord
{
    static constexpr int32_t kMaxChildren = 20;

    int32_t mId;                         // unique within the world; -1 before first use
    int32_t mParentId;                   // -1 = none
    uint32_t mParentPlace;               // the parent link's place in the file: always 0
    Vector4 mStripOffset;                // position from the parent quad's centre, in its frame
    Vector4 mParentOffset;               // position from the parent's pivot, in its frame
    int32_t mNextChildSlot;              // next free child slot, 0..20
    int32_t mChildIds[kMaxChildren];     // -1 = empty slot
    uint32_t mChildPlaces[kMaxChildren]; // the child links' places in the file: always 0
    int32_t mHasChildren;
    int32_t mTextureIndex; // index into the world's layer textures; -1 = free record
    Vector4 mPosition;     // runtime: the quad's centre
    Vector4 mRotation;     // x tilt, z roll in the view plane
    Vector4 mBasePosition; // the pivot; z = depth
    Vector4 mPivotOffset;  // pivot from the quad centre; w = runtime y factor
    Vector4 mSpare;
    Vector4 mSize; // world units per texel in x and y
    float mRect[4];
    Vector4 mCorners[4];
    Vector4 mEdgeMids[4];
    Vector4 mPivotEdgeMids[4];
    Vector4 mCursorLocal;
    float mFrameWidth; // texels across one frame
    float mFrameHeight;
    float mWidth;
    float mHeight;
    int32_t mHighlight;
    float mBendSegments;
    float mBendCount;
    float mBendToFroSpeed;
    float mBendMax;
    float mBendToFroMin;
    float mBend;
    float mBendPhase;
    float mBendSway;
    float mBendSwoop;
    float mSwayPhase;
    float mBendDirection;
    float mRotSpeed;
    float mRotMax;
    float mRotCentre;
    float mRotDirection;
    float mRotCurrent;
    float mScaleXSpeed;
    float mScaleXMax;
    float mScaleXRest;
    float mScaleXDirection;
    float mScaleYSpeed;
    float mScaleYMax;
    float mScaleYRest;
    float mScaleYDirection;
    float mScaleCurrent[2];
    float mScaleRatio[2];
    float mFrames;
    float mFrameSpeed;
    float mFrameTimer;
    float mFrame;
    int32_t mSlot; // runtime: the record's index in the world's table; -1 before use
    float mTexInd; // the texture index as a float
    int32_t mBlinkFrame;
    float mBlinkTimer;
    float mUVSpeed;
    float mUVMax;
    float mUVDirection;
    float mUVOffset;
    float mLightness;
    float mAlphaOff;
    float mAlphaSpeed;
    float mAlphaValue;
    float mBlinkSpeed;
    float mBlinkTexture;
    float mSavedTexture;
    float mBlinkProgress;
    float mDriftStart[2]; // not (0, 0) marks a drifting copy, which is never saved
    float mDriftAcceleration[2];
    float mGrowOn;
    float mGrowSpeed;
    float mGrowTarget;
    float mGrowSize;
    float mSpawnOffset[2];
    float mSpawnInterval;
    float mSpawnTexture;
    float mDriftVelocity[2];
    float mSpawnTimer;
    float mSpareLast;
};

constexpr size_t kBackgroundRecordBytes = 812;

// The file layout, held by the compiler.
static_assert(std::endian::native == std::endian::little, "records are stored as held: little-endian");
static_assert(sizeof(Vector4) == 16 && alignof(Vector4) == 4);
static_assert(sizeof(BackgroundRecord) == kBackgroundRecordBytes);
static_assert(offsetof(BackgroundRecord, mParentPlace) == 8);
static_assert(offsetof(BackgroundRecord, mStripOffset) == 12);
static_assert(offsetof(BackgroundRecord, mParentOffset) == 28);
static_assert(offsetof(BackgroundRecord, mNextChildSlot) == 44);
static_assert(offsetof(BackgroundRecord, mChildIds) == 48);
static_assert(offsetof(BackgroundRecord, mChildPlaces) == 128);
static_assert(offsetof(BackgroundRecord, mHasChildren) == 208);
static_assert(offsetof(BackgroundRecord, mTextureIndex) == 212);
static_assert(offsetof(BackgroundRecord, mPosition) == 216);
static_assert(offsetof(BackgroundRecord, mBasePosition) == 248);
static_assert(offsetof(BackgroundRecord, mSize) == 296);
static_assert(offsetof(BackgroundRecord, mCorners) == 328);
static_assert(offsetof(BackgroundRecord, mCursorLocal) == 520);
static_assert(offsetof(BackgroundRecord, mFrameWidth) == 536);
static_assert(offsetof(BackgroundRecord, mHighlight) == 552);
static_assert(offsetof(BackgroundRecord, mBendSegments) == 556);
static_assert(offsetof(BackgroundRecord, mSwayPhase) == 592);
static_assert(offsetof(BackgroundRecord, mRotSpeed) == 600);
static_assert(offsetof(BackgroundRecord, mScaleXSpeed) == 620);
static_assert(offsetof(BackgroundRecord, mScaleCurrent) == 652);
static_assert(offsetof(BackgroundRecord, mFrames) == 668);
static_assert(offsetof(BackgroundRecord, mSlot) == 684);
static_assert(offsetof(BackgroundRecord, mTexInd) == 688);
static_assert(offsetof(BackgroundRecord, mBlinkFrame) == 692);
static_assert(offsetof(BackgroundRecord, mUVSpeed) == 700);
static_assert(offsetof(BackgroundRecord, mLightness) == 716);
static_assert(offsetof(BackgroundRecord, mBlinkProgress) == 744);
static_assert(offsetof(BackgroundRecord, mDriftStart) == 748);
static_assert(offsetof(BackgroundRecord, mGrowSize) == 776);
static_assert(offsetof(BackgroundRecord, mSpawnOffset) == 780);
static_assert(offsetof(BackgroundRecord, mSpawnTexture) == 792);
static_assert(offsetof(BackgroundRecord, mDriftVelocity) == 796);
static_assert(offsetof(BackgroundRecord, mSpareLast) == 808);

// The float fields that the menu scene's blend moves between two worlds:
// the two offsets, mPosition through mHeight and mBendSegments through
// mFrame, 124 floats in three runs of the record.
struct BackgroundFloatRun
{
    size_t mOffset;
    size_t mCount;
};
inline constexpr BackgroundFloatRun kBackgroundBlendRuns[3] = {
    {offsetof(BackgroundRecord, mStripOffset), 8},
    {offsetof(BackgroundRecord, mPosition), (offsetof(BackgroundRecord, mHighlight) - offsetof(BackgroundRecord, mPosition)) / 4},
    {offsetof(BackgroundRecord, mBendSegments), (offsetof(BackgroundRecord, mSlot) - offsetof(BackgroundRecord, mBendSegments)) / 4},
};
static_assert(kBackgroundBlendRuns[0].mCount + kBackgroundBlendRuns[1].mCount + kBackgroundBlendRuns[2].mCount == 124);

class Texture;

// The most quads a bending strip is laid out in.
constexpr int32_t kBackgroundStripSegments = 50;

// A bending strip laid out: the edge across the strip at its root and after
// each segment, the two ends of each edge half the strip's width either side
// of the strip's centre line. The drawing makes one quad of each pair of
// neighbouring edges; the strip-point query reads the same layout.
struct BackgroundStripEdges
{
    int32_t mCount = 0; // edges laid out: segments + 1, or 0 for no strip
    Vector4 mPlus[kBackgroundStripSegments + 1];
    Vector4 mMinus[kBackgroundStripSegments + 1];
};

// A scenery object of a world: the record and, beside it, the links that
// the world rebuilds from the ids after every load. Its operations work in
// the current world (gCurrentWorld): its textures, its records' depths and
// the free records a spawner takes.
class BackgroundObject : public BackgroundRecord
{
public:
    // Zeroes the record (the behaviours start from rest), marks it unused
    // (id, parent and child ids -1) and empties the links.
    BackgroundObject();

    BackgroundRecord& Record() { return *this; }
    const BackgroundRecord& Record() const { return *this; }

    // Places a new object of the texture at (x, y) at the first free depth at
    // or nearer than z, with every behaviour at rest and no links. The frame
    // size is the texture's; a texture the world does not hold keeps the
    // size the record had.
    void Init(int32_t textureIndex, float x, float y, float z, float w);
    // One frame: the behaviours, following the parent, the geometry, the
    // bend and the drift. Nothing happens before the editor exists. Speeds
    // are per 1/60 s through FrameScale, timers per dt seconds.
    void Update(float dt);
    // Centre, rectangle, corners and edge midpoints from the pivot, the pivot
    // offset, the size and the rotation.
    void UpdateGeometry();
    // The point in this object's frame from the quad's centre (fromPivot 0)
    // or from its pivot: (across, up, depth difference, 0).
    Vector4 HitTest(Vector4 point, int32_t fromPivot) const;
    // The world position of an offset from the pivot in this object's frame.
    Vector4 GetOffsetPosition(Vector4 offset) const;
    // Turns this object and everything hanging below it.
    void AddRotation(float delta);
    // Lays out this object's bending strip between the four corners. With a
    // query (x across, y along from the root) and no texture it draws nothing
    // and answers the strip point in query z and w; the result is false when
    // the point lies beyond the strip's end. With a texture it draws every
    // segment in one call, the colour as tint and uv = (u0, u1, v start, v end).
    bool DrawStrip(Vector4 topLeft, Vector4 topRight, Vector4 bottomRight, Vector4 bottomLeft, Vector4 colour,
                   Texture* texture, Vector4* query, Vector4 uv);
    // The strip's edges between the four corners (the layout DrawStrip draws
    // and queries); with a query it stops at the queried segment instead and
    // answers as DrawStrip does.
    bool LayOutStrip(Vector4 topLeft, Vector4 topRight, Vector4 bottomRight, Vector4 bottomLeft,
                     BackgroundStripEdges* edges, Vector4* query) const;

    // Draws the object in the current world: fog colour, lightness or alpha
    // pulse, frame and scroll window, editor highlight and outline, as a
    // quad or as its bending strip. Nothing when the world holds no texture
    // at its index.
    void Draw();

    // The behaviour steps of Update, in the order it runs them.
    void UpdateSpawner(float dt);
    void UpdateBlink(float dt);
    void UpdateAlphaPulse();
    void UpdateScroll();
    void SyncTexture();
    void UpdateFrames();
    void UpdateScale(int32_t axis);
    void UpdateRotation();
    void UpdateBend(float dt);
    // 0 when the drifting copy left the drift box and was freed, else 1.
    int32_t UpdateDrift(float dt);

    // Takes the other object's animation: its scale, bend, spin and scale
    // pulses, frames, blink, scroll, lightness and alpha pulses, drift,
    // grow-in and spawner. The picture, place, quad and links stay its own.
    void CopyAnimationFrom(const BackgroundRecord& source);

    // Leaves the parent's child slot, which the parent then fills first.
    void LeaveParent();
    // Leaves the parent and lets go of every child: the object stands alone.
    void Detach();

    BackgroundObject* mParent = nullptr;
    BackgroundObject* mChildren[kMaxChildren] = {};

private:
    // Parent following of Update: along a bending parent's strip, or at the
    // parent's pivot offset, or along a tilted parent's up axis.
    void FollowParent(bool held);
    // Size pulses and rotation hold still while the editor's background page
    // drags an object, so the drag is not fought.
    bool AnimationSuspended() const;
    // The steps of Draw.
    // The title scenes' grow-in with the backdrop pulse and fly-in on the
    // root page. Their title copies and the morph scenes' targets come with
    // the menu scene; until then a scene object shows its world's own picture.
    void AnimateTitleObject();
    Vector4 DrawColour(Vector4 colour) const;
    void DrawOutline() const;
    // The textured strip: the segments' quads in the world's strip space, one call.
    void DrawStripQuads(const BackgroundStripEdges& edges, Vector4 colour, Texture* texture, Vector4 uv);
};

// A depth at or nearer than position.z that no record of the current world
// holds (free records included), stepping 0.001 nearer while one does.
float MakeUniqueBackgroundDepth(Vector4 position);
