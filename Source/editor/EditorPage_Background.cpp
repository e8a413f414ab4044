/*
 * Runs the editor page on which a world's scenery objects are added, picked, moved, resized,
 * linked, copied and deleted with the controller. Update drives it: it drops stale selections,
 * lets Pick choose the object under the screen centre or else the nearest one, then acts on the
 * buttons pressed or held. LoadContent builds rows that point straight into the selected object,
 * so a change of selection has to rebuild them through Reload. The row buttons reach the page
 * through the gEditorPageBackground global and share its texture cursor and cursor point. Edits
 * that alter depth, tilt or the set of objects are followed by SortBackgroundObjects.
 */
#include "editor/EditorPage_Background.h"

#include "backgrounds/World.h"
#include "core/base/Helpers.h"
#include "core/files/Log.h"
#include "core/geometry/Geometry2D.h"
#include "core/input/Controller.h"
#include "core/input/InputManager.h"
#include "editor/Editor.h"
#include "editor/EditorPage_Static.h"
#include "editor/EditorTuningPages.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/Render.h"
#include "render/ResourceManager.h"
#include "render/ShaderPipe.h"
#include "render/TextManager.h"
#include "render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

namespace
{
// The controller actions of the page.
constexpr InputAction kActionDepth = 19;
constexpr InputAction kActionCopy = 34;
constexpr InputAction kActionDelete = 35;
constexpr InputAction kActionLink = 36;
constexpr InputAction kActionDuplicate = 37;
constexpr InputAction kActionMove = 39;
constexpr InputAction kActionResize = 40;

// The zone is tested on each axis by itself, not on the stick's length: a push of 0.08 on both
// axes counts as rest, while 0.11 on one is enough.
constexpr float kStickDeadZone = 0.1f;
// Caps how far a texture name is read, so a name without a terminator in its first 32 bytes still
// gives a bounded label.
constexpr size_t kPictureLabelLength = 32;

struct Sticks
{
    float leftX = 0.0f;
    float leftY = 0.0f;
    float rightX = 0.0f;
    float rightY = 0.0f;

    // True means at least one axis is beyond the dead zone, so the push has a length above zero.
    // Resize divides by that length and depends on this.
    bool LeftActive() const { return std::fabs(leftX) > kStickDeadZone || std::fabs(leftY) > kStickDeadZone; }
    bool RightActive() const { return std::fabs(rightX) > kStickDeadZone || std::fabs(rightY) > kStickDeadZone; }
};

// With no input manager every axis reads 0, which the tools take as sticks at rest.
Sticks ReadSticks()
{
    Sticks sticks;
    if (gInputManager != nullptr)
    {
        sticks.leftX = gInputManager->GetAxis(kAxisLeftX, 0);
        sticks.leftY = gInputManager->GetAxis(kAxisLeftY, 0);
        sticks.rightX = gInputManager->GetAxis(kAxisRightX, 0);
        sticks.rightY = gInputManager->GetAxis(kAxisRightY, 0);
    }
    return sticks;
}

bool Pressed(InputAction action)
{
    return gInputManager != nullptr && gInputManager->IsActionPressed(action, 0);
}

bool Held(InputAction action)
{
    return gInputManager != nullptr && gInputManager->IsActionDown(action, 0);
}

Camera* ActiveCamera()
{
    return gShaderPipe != nullptr ? gShaderPipe->GetCamera() : nullptr;
}

// A negative texture index marks a record as free. DeleteSelected frees one by writing -1, and the
// pointer itself stays valid in the world's lists.
bool Used(const BackgroundObject* object)
{
    return object != nullptr && object->mTextureIndex >= 0;
}

// A child in a flat parent's frame keeps both its offsets from the parent's
// hit test of its pivot.
void RefreshParentOffsets(BackgroundObject& child, const BackgroundObject& parent)
{
    child.mStripOffset = parent.HitTest(child.mBasePosition, 0);
    child.mParentOffset = parent.HitTest(child.mBasePosition, 1);
}

// The tilt is compared with exactly 0, so the slightest tilt from Spin makes a parent count as not
// flat. An object without a parent gives false as well.
bool HasFlatParent(const BackgroundObject& object)
{
    return object.mParent != nullptr && object.mParent->mRotation.x == 0.0f;
}

// One axis of the scale tool: the scale steps by delta and the stretch
// (and the children's offsets) take the factor returned. The factor divides
// by the scale, so an axis whose scale is 0 takes no step, nor does one whose
// step would leave the finite numbers: the saved file would hold them.
float ScaleStep(float* scale, float* stretch, float delta)
{
    if (*scale == 0.0f)
    {
        return 1.0f;
    }
    // With a scale of 2.0 and a delta of 0.02 the factor is 1.01: the scale becomes 2.02 and a
    // stretch of 50 becomes 50.5.
    const float factor = delta / *scale + 1.0f;
    // All three results are tested before either value is written, so a refused step leaves scale
    // and stretch both unchanged, and the returned 1.0 leaves the children's offsets as they are.
    if (!std::isfinite(factor) || !std::isfinite(*scale + delta) || !std::isfinite(*stretch * factor))
    {
        return 1.0f;
    }
    *scale += delta;
    *stretch *= factor;
    return factor;
}
} // namespace

EditorPage_Background::EditorPage_Background(EditorPage* parent, float x, float y, float width, float height,
                                             int32_t positioned)
    : EditorPage(parent, x, y, width, height, positioned)
{
    SetTexture("EditorBackground.png");
    if (gResourceManager != nullptr)
    {
        mDepthMarker = gResourceManager->LoadTexture("editor_z.png", false, 1);
    }
}

bool EditorPage_Background::LoadContent()
{
    // The row buttons' HandleInput finds the page through this global and does nothing while it is
    // null.
    gEditorPageBackground = this;
    // The saved cursor outlives a rebuild of the rows, so the page comes back to the picture that
    // was last chosen.
    mTextureCursor = mSavedTextureCursor;
    mCursorPoint = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    mCameraPoint = VectorSet(0.0f, 0.0f, -100.0f, 0.0f);
    AddTitleRow(*this, u"Editor -- Background");
    World* world = gCurrentWorld;
    if (world != nullptr)
    {
        // The rows follow the order of the world's textures, directly after the title row.
        // PlaceCursorOnPictureRow counts on this, so a row added before them would shift its
        // result.
        for (int32_t i = 0; i < world->mTextureCount; ++i)
        {
            const std::string name(world->mTextureNames[i],
                                   strnlen(world->mTextureNames[i], kPictureLabelLength));
            AddElement(new EditorButtonAddBackgroundObject(this, WidenString(name.c_str()), 0, 0, 0, 0, 0));
        }
    }
    // These rows hold the addresses of the selected object's fields. If they were kept after the
    // selection changed, they would go on editing the former object.
    if (BackgroundObject* object = mSelectedObject; object != nullptr)
    {
        if (world != nullptr)
        {
            Vector4& fog = world->mFogColor;
            for (const FloatRow& row : {FloatRow{u"Fog A", &fog.w, 0.01f, 1.0f, -1.0f},
                                        {u"Fog R", &fog.x, 0.01f, 1.0f, -1.0f},
                                        {u"Fog G", &fog.y, 0.01f, 1.0f, -1.0f},
                                        {u"Fog B", &fog.z, 0.01f, 1.0f, 0.0f}})
            {
                AddFloatRow(*this, row);
            }
        }
        const FloatRow rows[] = {
            {u"mTexInd F", &object->mTexInd, 1.0f, 100.0f, 0.0f},
            {u"Rot Speed", &object->mRotSpeed, 0.0002f, 5.0f, -5.0f},
            {u"Rot Max", &object->mRotMax, 0.005f, 6.14f, 0.0f},
            {u"ScaleX Speed", &object->mScaleXSpeed, 0.0001f, 5.0f, -5.0f},
            {u"ScaleX Max", &object->mScaleXMax, 0.0005f, 10.0f, 0.0f},
            {u"ScaleY Speed", &object->mScaleYSpeed, 0.0001f, 5.0f, -5.0f},
            {u"ScaleY Max", &object->mScaleYMax, 0.0005f, 10.0f, 0.0f},
            {u"Bend Segments", &object->mBendSegments, 2.0f, 50.0f, 0.0f},
            {u"Bend Max", &object->mBendMax, 0.01f, 5.0f, -5.0f},
            {u"Bend Count", &object->mBendCount, 1.0f, 50.0f, 0.0f},
            {u"Bend ToFro Spd", &object->mBendToFroSpeed, 0.0002f, 0.5f, 0.0f},
            {u"Bend ToFro Min", &object->mBendToFroMin, 0.01f, 1.0f, -1.0f},
            {u"Bend Sway", &object->mBendSway, 0.01f, 50.0f, -50.0f},
            {u"Bend Swoop", &object->mBendSwoop, 0.01f, 50.0f, -50.0f},
            {u"UV v speed", &object->mUVSpeed, 0.00001f, 1.0f, 0.0f},
            {u"UV max", &object->mUVMax, 0.001f, 1.0f, 0.0f},
            {u"Lightness", &object->mLightness, 0.01f, 1.0f, -1.0f},
            {u"Alpha Off", &object->mAlphaOff, 0.01f, 1.0f, 0.0f},
            {u"Alpha Spd", &object->mAlphaSpeed, 0.0001f, 1.0f, 0.0f},
        };
        for (const FloatRow& row : rows)
        {
            AddFloatRow(*this, row);
        }
    }
    AddTitleRow(*this, u"----------------");
    AddElement(new EditorButtonSaveBackground(this, u"Save Background Data", 0, 0, 0, 0, 0));
    return true;
}

void EditorPage_Background::Open()
{
    // The pick comes first so that the rows built on opening belong to the object chosen now and
    // not to an earlier selection.
    Pick();
    EditorPage::Open();
}

// Leaving the page ends background editing: the scenery animates again.
void EditorPage_Background::Close()
{
    EditorPage::Close();
    if (gEditor != nullptr)
    {
        gEditor->mBackgroundEditing = 0;
    }
}

void EditorPage_Background::Update(float dt)
{
    if (gEditor != nullptr)
    {
        gEditor->mBackgroundEditing = 1;
    }
    // The state is read before the base update, which may change it and which puts the cursor on a
    // row. The picture row then has to be chosen after that call to prevail.
    const bool opening = mState == kOpening;
    EditorPage::Update(dt);
    if (opening)
    {
        PlaceCursorOnPictureRow();
    }
    World* world = gCurrentWorld;
    if (world == nullptr)
    {
        return;
    }
    // A selection or mark left in another world's scenery is forgotten.
    for (BackgroundObject** kept : {&mSelectedObject, &mLinkSource, &mCopySource})
    {
        // An object is kept only if this world holds the same pointer at the object's own slot:
        // one with slot 12 must be mObjects[12]. The range test comes first because the slot is
        // used as an array index.
        if (*kept != nullptr && ((*kept)->mSlot < 0 || (*kept)->mSlot >= kWorldObjectCount ||
                                 world->mObjects[(*kept)->mSlot] != *kept))
        {
            *kept = nullptr;
        }
    }
    // The targets are those HoldSelected left in the previous update. Picking pauses while one is
    // set, so a held object is not swapped for another that passes under the centre.
    if (mMoveTarget == nullptr && mResizeTarget == nullptr)
    {
        Pick();
    }
    if (Camera* camera = ActiveCamera(); camera != nullptr)
    {
        mCameraPoint = camera->mPosition;
    }
    mCursorPoint = mCameraPoint;
    // New objects appear at the camera's x and y, at the depth offset last taken by a move. With
    // the camera at z -100 and an object moved at z 20 the offset is 120, so the next object is
    // also put at 20; if the camera goes to -80 it is put at 40.
    mCursorPoint.z += mDepthOffset;
    mRotating = 0;
    mMoving = 0;
    mResizing = 0;

    const bool deletePressed = Pressed(kActionDelete);
    const bool linkPressed = Pressed(kActionLink);
    const bool copyPressed = Pressed(kActionCopy);
    const bool movePressed = Pressed(kActionMove);
    const bool resizePressed = Pressed(kActionResize);
    const bool duplicatePressed = Pressed(kActionDuplicate);

    // The animated values go back to rest on the press, before HoldSelected starts the tool, so
    // the edit does not begin from a passing animation pose.
    if (movePressed || resizePressed)
    {
        ResetAnimations(*world);
    }
    // Deleting runs before the hold, link, copy and duplicate steps, so these see the selection
    // that Pick made afterwards and not the freed record.
    if (deletePressed && mSelectedObject != nullptr)
    {
        DeleteSelected(*world);
    }
    HoldSelected();
    if (linkPressed)
    {
        LinkPress();
    }
    if (copyPressed)
    {
        CopyPress();
    }
    if (duplicatePressed)
    {
        DuplicateSelected(*world);
    }
}

void EditorPage_Background::PlaceCursorOnPictureRow()
{
    const int32_t pictures = gCurrentWorld != nullptr ? gCurrentWorld->mTextureCount : 0;
    if (pictures <= 0)
    {
        return;
    }
    // A cursor saved in a world of more pictures starts again at the first.
    if (mTextureCursor < 0 || mTextureCursor >= pictures)
    {
        mTextureCursor = 0;
        mSavedTextureCursor = 0;
    }
    // The base update may already have selected another row, so every row is deselected before one
    // is chosen.
    for (UIElement* element : mElements)
    {
        element->Deselect();
    }
    // The added 1 steps over the title row: texture cursor 2 gives the fourth element. The list
    // must still hold one row for each of the current world's pictures.
    mCursor = std::next(mElements.begin(), mTextureCursor + 1);
    (*mCursor)->Select();
}

// Puts each animated value of the used objects back to its rest value. A speed of 0.0001 or less
// in either direction counts as still, and its value is left alone.
void EditorPage_Background::ResetAnimations(World& world)
{
    for (BackgroundObject* object : world.mObjects)
    {
        if (!Used(object))
        {
            continue;
        }
        if (std::fabs(object->mRotSpeed) > 0.0001f)
        {
            object->mRotation.z = object->mRotCentre;
        }
        if (std::fabs(object->mScaleXSpeed) > 0.0001f)
        {
            object->mSize.x = object->mScaleXRest;
            object->mScaleRatio[0] = 1.0f;
        }
        if (std::fabs(object->mScaleYSpeed) > 0.0001f)
        {
            object->mSize.y = object->mScaleYRest;
            object->mScaleRatio[1] = 1.0f;
        }
        if (const BackgroundObject* parent = object->mParent; parent != nullptr)
        {
            // The position is rebuilt from the stored offset, scaled by the parent's present
            // ratio: an x offset of 30 under a ratio of 1.2 is passed on as 36.
            const Vector4& offset = object->mParentOffset;
            object->mBasePosition = parent->GetOffsetPosition(VectorSet(
                parent->mScaleRatio[0] * offset.x, parent->mScaleRatio[1] * offset.y, offset.z, offset.w));
        }
    }
}

// Needs a selection, which Update checks. The link call comes while the record still has its
// texture index; clearing the index then frees the record.
void EditorPage_Background::DeleteSelected(World& world)
{
    BackgroundObject* object = mSelectedObject;
    Link(object, object);
    object->mTextureIndex = -1;
    // The freed record is nobody's selection, even when no object is left.
    mSelectedObject = nullptr;
    // The selection is null at this point, so whatever Pick finds counts as a change and rebuilds
    // the rows.
    Pick();
    // Pick found nothing and therefore rebuilt nothing. Without this reload the rows would still
    // point into the freed record.
    if (mSelectedObject == nullptr)
    {
        Reload();
    }
    world.SortBackgroundObjects();
    // Either mark may name the freed record, so both are dropped.
    mLinkSource = nullptr;
    mCopySource = nullptr;
}

// Sets the targets afresh in every update, so they are non-null only while a button is held. Move
// wins when both buttons are down.
void EditorPage_Background::HoldSelected()
{
    mMoveTarget = nullptr;
    mResizeTarget = nullptr;
    BackgroundObject* object = mSelectedObject;
    if (object == nullptr)
    {
        return;
    }
    if (Held(kActionMove))
    {
        mMoveTarget = object;
        // Remembers the object's depth relative to the camera; Update adds it to the camera point
        // to place new objects.
        mDepthOffset = object->mPosition.z - mCameraPoint.z;
        Move(*object);
    }
    else if (Held(kActionResize))
    {
        mResizeTarget = object;
        Resize(*object);
    }
}

// Linking takes two presses: the first marks the child, the second makes the object then selected
// its parent. A press with nothing selected cancels the mark. Pressing twice on one object passes
// it as its own parent, the same call DeleteSelected makes.
void EditorPage_Background::LinkPress()
{
    mCopySource = nullptr;
    if (mSelectedObject == nullptr)
    {
        mLinkSource = nullptr;
    }
    else if (mLinkSource == nullptr)
    {
        mLinkSource = mSelectedObject;
    }
    else
    {
        Link(mLinkSource, mSelectedObject);
        mLinkSource = nullptr;
    }
}

// The first press marks the source and the second copies its parameters to the object then
// selected. Starting a copy drops a pending link, as LinkPress drops a pending copy. Two presses
// on one object merely clear the mark.
void EditorPage_Background::CopyPress()
{
    mLinkSource = nullptr;
    if (mSelectedObject == nullptr)
    {
        mCopySource = nullptr;
    }
    else if (mCopySource == nullptr)
    {
        mCopySource = mSelectedObject;
    }
    else
    {
        CopyParameters(mCopySource, mSelectedObject);
        mCopySource = nullptr;
    }
}

void EditorPage_Background::DuplicateSelected(World& world)
{
    BackgroundObject* source = mSelectedObject;
    if (source == nullptr)
    {
        return;
    }
    BackgroundObject* copy = world.AllocBackgroundObject();
    if (copy == nullptr)
    {
        LogString(1, "Background Editor: the world's " + std::to_string(kWorldObjectCount) +
                         " scenery records are used; nothing duplicated");
        return;
    }
    const Vector4& at = source->mPosition;
    // The copy is shifted by the source's height so the two do not coincide: a source at y 10 with
    // height 40 gives a copy at y 50.
    copy->Init(source->mTextureIndex, at.x, at.y + source->mHeight, at.z, at.w);
    CopyParameters(source, copy);
    // The zero time step runs the object's update once before sorting, without moving time on.
    copy->Update(0.0f);
    world.SortBackgroundObjects();
}

void EditorPage_Background::Link(BackgroundObject* child, BackgroundObject* parent)
{
    if (gCurrentWorld != nullptr && child != nullptr && parent != nullptr)
    {
        gCurrentWorld->LinkBackgroundObject(child, parent);
    }
}

void EditorPage_Background::CopyParameters(BackgroundObject* source, BackgroundObject* target)
{
    if (source == nullptr || target == nullptr || source == target)
    {
        return;
    }
    target->CopyAnimationFrom(source->Record());
}

// Runs in every update while no tool holds an object. It clears the old highlights, chooses an
// object, then marks it and its descendants with 1 and its parent with 2.
void EditorPage_Background::Pick()
{
    World* world = gCurrentWorld;
    if (world == nullptr)
    {
        return;
    }
    bool any = false;
    // The draw list ends at its first null entry; the two search methods read it the same way.
    for (BackgroundObject* object : world->mDrawList)
    {
        if (object == nullptr)
        {
            break;
        }
        if (Used(object))
        {
            object->mHighlight = 0;
            any = true;
        }
    }
    // With no used object the old selection is left as it was, which is why DeleteSelected clears
    // it before calling here.
    if (!any)
    {
        return;
    }
    BackgroundObject* picked = OpaqueUnderCentre(*world);
    if (picked == nullptr)
    {
        picked = NearestToCamera(*world);
    }
    if (picked == nullptr)
    {
        return;
    }
    const bool changed = picked != mSelectedObject;
    mSelectedObject = picked;
    Highlight(picked, 1);
    if (picked->mParent != nullptr)
    {
        picked->mParent->mHighlight = 2;
    }
    // Reloading only on a change matters because this runs in every update; otherwise the rows
    // would be rebuilt each time.
    if (changed)
    {
        Reload();
    }
}

// Returns the first object in draw list order whose picture is opaque enough at the cursor, so
// transparent parts let the pick fall through to later objects.
BackgroundObject* EditorPage_Background::OpaqueUnderCentre(World& world) const
{
    for (BackgroundObject* object : world.mDrawList)
    {
        if (object == nullptr)
        {
            break;
        }
        const Texture* picture = world.LayerTexture(object->mTextureIndex);
        // Zero sizes are skipped because the mapping below divides by them.
        if (!Used(object) || picture == nullptr || object->mWidth == 0.0f || object->mHeight == 0.0f)
        {
            continue;
        }
        const float width = object->mFrameWidth;
        const float height = object->mFrameHeight;
        // Maps a position measured from the object's centre to a texel: width 200, cursor at 50
        // and a frame 64 wide give (100 + 50) / 200 * 64 = 48.
        const auto u = static_cast<int32_t>((object->mWidth * 0.5f + object->mCursorLocal.x) / object->mWidth * width);
        const auto v =
            static_cast<int32_t>((object->mHeight * 0.5f + object->mCursorLocal.y) / object->mHeight * height);
        if (u < 0 || u >= width || v < 0 || v >= height)
        {
            continue;
        }
        const int32_t column = std::clamp(u, 0, static_cast<int32_t>(width) - 1);
        // The vertical direction is flipped between object and picture. With a height of 64, v 48
        // reads row 16, and v 0 gives 64, which the clamp brings back to the last row, 63.
        const int32_t row = std::clamp(static_cast<int32_t>(height) - v, 0, static_cast<int32_t>(height) - 1);
        uint8_t texel[4] = {};
        const GXRect rect{column, row, column + 1, row + 1};
        // The fourth byte is alpha, and it must exceed 100 of 255. A failed read passes the object
        // over.
        if (picture->ReadRegionRGBA8(rect, texel) && texel[3] > 100)
        {
            return object;
        }
    }
    return nullptr;
}

// The fallback when no opaque texel is under the centre. Objects at a distance of 9999.9 or more
// are never chosen, so the result can be null even with used objects; on a tie the earlier one in
// the draw list stays.
BackgroundObject* EditorPage_Background::NearestToCamera(World& world) const
{
    const Camera* camera = ActiveCamera();
    const Vector4 eye = camera != nullptr ? camera->mPosition : mCameraPoint;
    BackgroundObject* nearest = nullptr;
    float best = 9999.9f;
    for (BackgroundObject* object : world.mDrawList)
    {
        if (object == nullptr)
        {
            break;
        }
        if (!Used(object))
        {
            continue;
        }
        const Vector4* c = object->mCorners;
        const float distance = PointNearQuad(eye, 0.0f, c[0], c[1], c[2], c[3]).x;
        if (distance < best)
        {
            best = distance;
            nearest = object;
        }
    }
    return nearest;
}

// Recurses through all descendants, so the child links must not form a loop. The object itself
// must not be null.
void EditorPage_Background::Highlight(BackgroundObject* object, int32_t highlight)
{
    object->mHighlight = highlight;
    for (BackgroundObject* child : object->mChildren)
    {
        if (child != nullptr)
        {
            Highlight(child, highlight);
        }
    }
}

void EditorPage_Background::Move(BackgroundObject& object)
{
    const Sticks sticks = ReadSticks();
    const float scale = FrameScale();
    if (sticks.LeftActive())
    {
        mMoving = 1;
        // The speed builds up while the stick is held and drops to 0 on release, so short pushes
        // give fine steps. At a frame scale of 1 it grows by 0.05 an update and reaches the limit
        // of 5 after about 100.
        mMoveSpeed = std::clamp(mMoveSpeed + scale * 0.05f, 0.0f, 5.0f);
        const float stepX = scale * sticks.leftX * mMoveSpeed;
        const float stepY = scale * sticks.leftY * mMoveSpeed;
        if (Held(kActionDepth))
        {
            object.mBasePosition.z += stepY;
            // The depth is made unique after each step, and the objects are sorted again as their
            // order may have changed. The world pointer is non-null here because Update returns
            // early without one.
            object.mBasePosition.z = MakeUniqueBackgroundDepth(object.mBasePosition);
            gCurrentWorld->SortBackgroundObjects();
        }
        else if (object.mParent != nullptr && object.mParent->mRotation.x != 0.0f)
        {
            // Under a tilted parent the offset in the parent's frame is what moves, and the base
            // position is not touched here.
            object.mParentOffset.x += stepX;
            object.mParentOffset.y += stepY;
            gCurrentWorld->SortBackgroundObjects();
        }
        else
        {
            object.mBasePosition.x += stepX;
            object.mBasePosition.y += stepY;
        }
        // The base position may just have changed, so the offsets stored against a flat parent are
        // taken again; stale ones would put the object back when its position is next rebuilt from
        // them.
        if (HasFlatParent(object))
        {
            RefreshParentOffsets(object, *object.mParent);
        }
    }
    else
    {
        mMoveSpeed = 0.0f;
    }
    if (sticks.RightActive())
    {
        Spin(object, false);
    }
    else
    {
        mRotateSpeed = 0.0f;
    }
    FollowWithCamera(object);
}

void EditorPage_Background::Spin(BackgroundObject& object, bool isChild)
{
    const Sticks sticks = ReadSticks();
    const float scale = FrameScale();
    mRotating = 1;
    mRotateSpeed = std::clamp(mRotateSpeed + scale * 0.002f, 0.0f, 0.1f);
    object.mRotation.z -= scale * sticks.rightX * mRotateSpeed;
    // The rest angle follows the new rotation; otherwise ResetAnimations would undo the turn on
    // the next move or resize press.
    object.mRotCentre = object.mRotation.z;
    // Tilting needs a clear vertical push, beyond 0.6, so a sideways turn does not tilt by
    // accident. Children take part in the turn but keep their own tilt.
    if (std::fabs(sticks.rightY) > 0.6f && !isChild)
    {
        object.mRotation.x += scale * mRotateSpeed * sticks.rightY * 0.5f;
        gCurrentWorld->SortBackgroundObjects();
    }
    for (BackgroundObject* child : object.mChildren)
    {
        if (child != nullptr)
        {
            Spin(*child, true);
        }
    }
}

// A tilted object keeps its size: its quad no longer lies in the plane the
// sticks stretch it in.
void EditorPage_Background::Resize(BackgroundObject& object)
{
    if (object.mRotation.x != 0.0f)
    {
        return;
    }
    const Sticks sticks = ReadSticks();
    const float scale = FrameScale();
    if (sticks.LeftActive())
    {
        mResizing = 1;
        // The step grows with the object: width 100 and height 100 give k = 1, so a full push
        // moves it by 1 unit at a frame scale of 1, and an object twice as large by 2.
        const float k = (object.mHeight + object.mWidth) * 0.005f;
        const float length = std::sqrt(sticks.leftX * sticks.leftX + sticks.leftY * sticks.leftY);
        const Vector4 d = VectorSet(sticks.leftX / length, sticks.leftY / length, 0.0f, 0.0f);
        // The pivot offset lies in the object's own axes, so the push is turned back by the
        // object's rotation. On an object turned by a quarter, a horizontal push changes the
        // offset's y. The base position takes the push unturned.
        const Vector4 turned = RotatePointAroundZ(d, VectorSet(0.0f, 0.0f, 0.0f, 0.0f), -object.mRotation.z);
        object.mPivotOffset.x += scale * turned.x * length * k;
        object.mPivotOffset.y += scale * turned.y * length * k;
        object.mBasePosition.x += scale * length * d.x * k;
        object.mBasePosition.y += scale * length * d.y * k;
        // The object is updated with no time passing before any offsets are measured, since the
        // children's offsets below are hit tests against it.
        object.Update(0.0f);
        if (HasFlatParent(object))
        {
            RefreshParentOffsets(object, *object.mParent);
        }
        // The children keep their base positions while the parent's pivot shifts, so their offsets
        // have to be measured again.
        for (BackgroundObject* child : object.mChildren)
        {
            if (child != nullptr)
            {
                RefreshParentOffsets(*child, object);
            }
        }
    }
    else if (sticks.RightActive())
    {
        // Each axis scales by itself. A full push at a frame scale of 1 adds 0.001, so a scale of
        // 1 gives a factor of 1.001 and a child's offset of 100 becomes 100.1, keeping its place
        // relative to the parent.
        const float fx = ScaleStep(&object.mSize.x, &object.mPivotOffset.x, scale * sticks.rightX * 0.001f);
        const float fy = ScaleStep(&object.mSize.y, &object.mPivotOffset.y, scale * sticks.rightY * 0.001f);
        for (BackgroundObject* child : object.mChildren)
        {
            if (child != nullptr)
            {
                child->mStripOffset.x *= fx;
                child->mStripOffset.y *= fy;
                child->mParentOffset.x *= fx;
                child->mParentOffset.y *= fy;
            }
        }
    }
    FollowWithCamera(object);
}

// Position and look-at point get the same x and y, so the camera faces straight along z with the
// object's base position in the middle. Its own depth is unchanged.
void EditorPage_Background::FollowWithCamera(const BackgroundObject& object)
{
    if (Camera* camera = ActiveCamera(); camera != nullptr)
    {
        camera->mLookAt.x = object.mBasePosition.x;
        camera->mPosition.x = object.mBasePosition.x;
        camera->mLookAt.y = object.mBasePosition.y;
        camera->mPosition.y = object.mBasePosition.y;
    }
}

void EditorPage_Background::Render(float offsetX, float offsetY, float scale)
{
    EditorPage::Render(offsetX, offsetY, scale);
    if (mState == kClosed || gEditor == nullptr || gEditor->StaticPage() == nullptr || gShaderPipe == nullptr ||
        gRender == nullptr)
    {
        return;
    }
    Texture* cursor = gEditor->StaticPage()->mToolCursors[0];
    // Half of the 40 pixel size is taken off to centre the square: on a screen 1280 wide it spans
    // 620 to 660.
    gShaderPipe->DrawScreenRect(gRender->GetWidth() * 0.5f - 20.0f, gRender->GetHeight() * 0.5f - 20.0f, 40.0f, 40.0f,
                                cursor, Vector4{1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, 0.0f, 1.0f, 1.0f, 1, 1, 0.0f);
}

// The button keeps only its label. Which picture it adds is decided by the page's texture cursor,
// so that cursor has to stay in step with the selected row.
EditorButtonAddBackgroundObject::EditorButtonAddBackgroundObject(EditorPage* parent, const std::u16string& label,
                                                                 float x, float y, float width, float height,
                                                                 int32_t positioned)
    : EditorButtonBase(parent, x, y, width, height, positioned)
{
    SetText(label);
}

bool EditorButtonAddBackgroundObject::HandleInput(int32_t code)
{
    EditorPage_Background* page = gEditorPageBackground;
    World* world = gCurrentWorld;
    if (page == nullptr || world == nullptr)
    {
        return false;
    }
    const int32_t pictures = world->mTextureCount;
    switch (code)
    {
    case kEditorPress:
    {
        BackgroundObject* object = world->AllocBackgroundObject();
        if (object == nullptr)
        {
            LogString(1, "Background Editor: the world's " + std::to_string(kWorldObjectCount) +
                             " scenery records are used; nothing added");
            // The press counts as handled even though all records are in use and nothing was
            // added.
            return true;
        }
        const Vector4& at = page->mCursorPoint;
        object->Init(page->mTextureCursor, at.x, at.y, at.z, at.w);
        object->Update(0.0f);
        world->SortBackgroundObjects();
        return true;
    }
    case kEditorNext:
        if (pictures > 0)
        {
            // The cursor wraps at both ends: with 5 pictures, next from 4 gives 0 and previous
            // from 0 gives 4. The saved copy is what LoadContent restores. False is returned
            // although the cursor moved; only a press is reported as handled.
            page->mTextureCursor = page->mTextureCursor + 1 >= pictures ? 0 : page->mTextureCursor + 1;
            page->mSavedTextureCursor = page->mTextureCursor;
        }
        return false;
    case kEditorPrevious:
        if (pictures > 0)
        {
            page->mTextureCursor = page->mTextureCursor - 1 < 0 ? pictures - 1 : page->mTextureCursor - 1;
            page->mSavedTextureCursor = page->mTextureCursor;
        }
        return false;
    default:
        return false;
    }
}

EditorButtonSaveBackground::EditorButtonSaveBackground(EditorPage* parent, const std::u16string& label, float x,
                                                       float y, float width, float height, int32_t positioned)
    : EditorButtonBase(parent, x, y, width, height, positioned)
{
    SetText(label);
}

bool EditorButtonSaveBackground::HandleInput(int32_t code)
{
    if (code != kEditorPress)
    {
        return false;
    }
    if (gCurrentWorld != nullptr)
    {
        // The outcome is stored for Render to show, 1 for success and 0 for failure. Without a
        // world the earlier result stays, and the press still counts as handled.
        mSaveResult = gCurrentWorld->SaveBackgroundData(gCurrentWorld->mTheme) ? 1 : 0;
    }
    return true;
}

void EditorButtonSaveBackground::Render(float offsetX, float offsetY, float scale)
{
    EditorButtonBase::Render(offsetX, offsetY, scale);
    DrawSaveResult(*this, mSaveResult, offsetX, offsetY);
}
