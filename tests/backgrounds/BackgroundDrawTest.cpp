// The background drawing through a recording stand-in for the device calls
// (no GL): the order of the layers and the editor's depth marker, blinking,
// the alpha pulse and lightness, the frame and scroll window, the hanging
// strip, the overlays, the plate, the menu panorama on empty entries, the
// scene themes' viewpoints and the camera left as it was.

#include "SceneryFixture.h"

#include "backgrounds/BackgroundDevice.h"
#include "core/tables/Globals.h"
#include "render/Camera.h"

#include <utility>
#include <vector>

namespace
{
// Checks World::RenderBackground by the device calls it makes, without drawing a pixel. The
// fixture installs a RecordingDevice, a test sets up objects, editor state or camera and renders,
// and the device appends a DrawCall for each drawing call in the order received. Tests then filter
// those records by kind or texture and compare colours, texture windows, sizes and order. Render
// empties the list of calls first, so the records describe the latest pass, while the blend mode,
// pixel constants and camera uploads carry over from one pass to the next.
enum class Kind
{
    Rect,
    Turned,
    Corners,
    WorldRect,
    Strip,
    Line,
};

// One recorded call of whatever kind. Record fills the kind, texture, colour and constant; the
// rest keeps its defaults unless the method concerned sets it, so a Strip has vertices but no
// rectangle, and Turned, WorldRect and Line calls have neither.
struct DrawCall
{
    Kind kind;
    Texture* texture = nullptr;
    Vector4 colour = {};
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float u0 = 0.0f, u1 = 0.0f, vFirst = 0.0f, vLast = 0.0f;
    int32_t pixelShader = -1;
    Vector4 renderInfo2 = {}; // pixel constant 181 when the call was made
    std::vector<WorldVertex> vertices;
};

// Stands in for the device with a fixed 1280 x 720 screen, which the expected sizes in the tests
// rest on. State that a test examines is kept, while vertex constants, samplers, shaders, layouts
// and hue resets are dropped, so nothing here can catch a mistake in those.
class RecordingDevice : public BackgroundDevice
{
public:
    float ScreenWidth() const override { return 1280.0f; }
    float ScreenHeight() const override { return 720.0f; }
    // Null unless a test sets mCamera; several tests render that way, so the drawing has to cope
    // without an active camera.
    Camera* ActiveCamera() const override { return mCamera; }
    // The register indexes mPixel directly and must lie in 0 to 255.
    void PixelConstant(int32_t reg, const Vector4& value) override { mPixel[reg] = value; }
    void VertexConstant(int32_t, const Vector4&) override {}
    void EmptyTextureUnit(uint32_t) override {}
    void SetSampler(uint32_t, int32_t, uint32_t) override {}
    void SetBlend(BackgroundBlend blend) override { mBlend = blend; }
    void SetShader(int32_t, int32_t) override {}
    void SetDefaultLayout() override {}
    void ResetHue() override {}
    void UploadCamera(Camera& camera) override
    {
        ++mCameraUploads;
        // Eye and look-at are copied at the moment of the call, since the renderer gives the
        // camera its old values back before it returns.
        mUploads.push_back({camera.mPosition, camera.mLookAt});
    }
    // The texture window arrives as two corners, (ua, va) and (ub, vb), and is stored by axis, so
    // that tests can read u0 to u1 and vFirst to vLast alike for a Rect and a Corners call.
    void ScreenRect(float x, float y, float width, float height, Texture* texture, const Vector4& colour, float ua,
                    float va, float ub, float vb, int32_t pixelShader, int32_t, float) override
    {
        DrawCall call = Record(Kind::Rect, texture, colour);
        call.x = x;
        call.y = y;
        call.width = width;
        call.height = height;
        call.u0 = ua;
        call.u1 = ub;
        call.vFirst = va;
        call.vLast = vb;
        call.pixelShader = pixelShader;
        mCalls.push_back(call);
    }
    void ScreenRectTurned(float, float, float, float, float, const Vector4&, Texture* texture,
                          const Vector4& colour, int32_t, int32_t) override
    {
        mCalls.push_back(Record(Kind::Turned, texture, colour));
    }
    // The arguments come as first u, last v, second u, first v. The two v values must be crossed
    // over here, or the scroll checks would see the window upside down.
    void Corners(const Vector4&, const Vector4&, const Vector4&, const Vector4&, const Vector4& colour,
                 Texture* texture, float uFirst, float vLast, float uSecond, float vFirst, int32_t,
                 int32_t) override
    {
        DrawCall call = Record(Kind::Corners, texture, colour);
        call.u0 = uFirst;
        call.u1 = uSecond;
        call.vFirst = vFirst;
        call.vLast = vLast;
        mCalls.push_back(call);
    }
    void WorldRect(float, float, float, float, float, Texture* texture) override
    {
        mCalls.push_back(Record(Kind::WorldRect, texture, {}));
    }
    void Strip(const WorldVertex* vertices, int32_t quads, const uint16_t*, Texture* texture,
               const Vector4& colour) override
    {
        DrawCall call = Record(Kind::Strip, texture, colour);
        // A quad has four vertices of its own, so four quads give 16. They are copied because the
        // pointer belongs to the caller; the index list is not recorded.
        call.vertices.assign(vertices, vertices + quads * 4);
        mCalls.push_back(call);
    }
    void Line(const Vector4&, const Vector4&, const Vector4& colour) override
    {
        mCalls.push_back(Record(Kind::Line, nullptr, colour));
    }

    // Returns copies in drawing order, so a result stays usable after a later Render has emptied
    // mCalls.
    std::vector<DrawCall> Of(Kind kind) const
    {
        std::vector<DrawCall> out;
        for (const DrawCall& call : mCalls)
        {
            if (call.kind == kind)
            {
                out.push_back(call);
            }
        }
        return out;
    }

    Camera* mCamera = nullptr;
    // Holds the last value written to each register. Nothing clears it between passes, so a draw
    // that sets no constant of its own is recorded with the earlier one.
    Vector4 mPixel[256] = {};
    BackgroundBlend mBlend = BackgroundBlend::Plain;
    int32_t mCameraUploads = 0;
    std::vector<std::pair<Vector4, Vector4>> mUploads; // eye and look-at of each upload
    std::vector<DrawCall> mCalls;

private:
    // Takes the parts shared by the drawing calls, including pixel constant 181 as it stands now.
    // A constant set after the draw therefore does not show in that draw's record.
    DrawCall Record(Kind kind, Texture* texture, const Vector4& colour) const
    {
        DrawCall call{kind};
        call.texture = texture;
        call.colour = colour;
        call.renderInfo2 = mPixel[181];
        return call;
    }
};

// Read in pairs with kFullMaskY, these are the corners (-2, 2), (-2, -2), (2, -2) and (2, 2) of a
// square around the origin.
const Vector4 kFullMaskX = {-2.0f, -2.0f, 2.0f, 2.0f};
const Vector4 kFullMaskY = {2.0f, -2.0f, -2.0f, 2.0f};

// Swaps the recording device in on construction and puts the previous one back in the destructor
// body, which runs before mDevice itself is destroyed. The global therefore does not outlive the
// device it points to, and each test starts with an empty recorder.
class BackgroundDrawTest : public SceneryFixture
{
protected:
    BackgroundDrawTest() { mPrevious = SetBackgroundDevice(&mDevice); }
    ~BackgroundDrawTest() override { SetBackgroundDevice(mPrevious); }

    // Empties just the calls; a test that looks at mUploads per pass has to clear that itself. The
    // logo camera x, the last argument, is fixed at 0 here, so a test that needs another value
    // calls RenderBackground directly.
    void Render(int32_t theme, float overlay = 0.0f, Vector4 offset = {})
    {
        mDevice.mCalls.clear();
        mWorld->RenderBackground(theme, offset, overlay, kFullMaskX, kFullMaskY, 0.0f, 0.0f);
    }

    // The texture index each drawn scenery quad showed, in drawing order (-1: another picture).
    std::vector<int32_t> QuadOrder() const
    {
        std::vector<int32_t> order;
        for (const DrawCall& call : mDevice.mCalls)
        {
            // The plate and the white veil are drawn as Rect calls too, so a Rect counts only when
            // it shows the marker.
            if (call.kind == Kind::Corners || (call.kind == Kind::Rect && call.texture == &mMarker))
            {
                order.push_back(IndexOf(call.texture));
            }
        }
        return order;
    }

    // Finds a picture by its address among the fixture's textures. The marker is not one of them,
    // which is why it turns up as -1 in QuadOrder.
    int32_t IndexOf(const Texture* texture) const
    {
        for (size_t i = 0; i < mTextures.size(); ++i)
        {
            if (mTextures[i].get() == texture)
            {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }

    RecordingDevice mDevice;
    BackgroundDevice* mPrevious = nullptr;
    Texture mMarker;
};

// Places three layers at depths 10, 20 and 30 and the cursor at 25. With the page open the marker
// must come after the layer at 30 and before the one at 20, giving 2, -1, 1, 0; with it closed the
// marker is left out although its texture is still set.
TEST_F(BackgroundDrawTest, LayersDrawFarthestFirstWithTheCursorMarkerAtItsDepth)
{
    Place(0, 0.0f, 0.0f, 10.0f);
    Place(1, 0.0f, 0.0f, 20.0f);
    Place(2, 0.0f, 0.0f, 30.0f);
    mPage.mDepthMarker = &mMarker;
    mPage.mCursorPoint.z = 25.0f;
    const struct
    {
        bool pageOpen;
        std::vector<int32_t> order; // -1: the marker
    } cases[] = {
        {false, {2, 1, 0}},
        {true, {2, -1, 1, 0}},
    };
    for (const auto& c : cases)
    {
        mEditor.mActive = c.pageOpen;
        mEditor.mBackgroundEditing = c.pageOpen ? 1 : 0;
        Render(3);
        EXPECT_EQ(QuadOrder(), c.order) << "page open " << c.pageOpen;
        EXPECT_EQ(mDevice.mBlend, BackgroundBlend::Plain) << "the later passes get plain blending back";
    }
    // Holds the calls of the last pass, the one with the page open.
    const std::vector<DrawCall> marker = mDevice.Of(Kind::Rect);
    ASSERT_FALSE(marker.empty());
    EXPECT_FLOAT_EQ(marker.back().width, 200.0f);
    // The 200 wide marker is centred on the 1280 wide screen, so it starts at 640 - 100 = 540.
    EXPECT_FLOAT_EQ(marker.back().x, 640.0f - 100.0f);
    EXPECT_FLOAT_EQ(marker.back().colour.w, 0.15f);
}

TEST_F(BackgroundDrawTest, NothingIsDrawnWithoutTheEditorObject)
{
    Place(0, 0.0f, 0.0f, 10.0f);
    ScopedGlobal<EditorState*> noEditor(gEditorState, nullptr);
    // An overlay of -1 would otherwise draw a full white veil, so an empty list shows that more
    // than the scenery is skipped.
    Render(3, -1.0f);
    EXPECT_TRUE(mDevice.mCalls.empty());
}

TEST_F(BackgroundDrawTest, ABlinkingObjectShowsOnlyDuringItsBlink)
{
    BackgroundObject* object = Place(1, 0.0f, 0.0f, 10.0f);
    ASSERT_NE(object, nullptr);
    object->mBlinkSpeed = 0.05f;
    Render(3);
    EXPECT_TRUE(mDevice.Of(Kind::Corners).empty()) << "before its first blink";

    int32_t frames = 0;
    // The start is random, so the wait is capped to keep a broken blink from hanging the test. At
    // 2 chances in 100 a frame, 5000 frames without a start have a probability of about 10 to the
    // power -44.
    while (!(object->mBlinkTimer > 0.0f) && frames < 5000)
    {
        Frame();
        ++frames;
    }
    ASSERT_GT(object->mBlinkTimer, 0.0f) << "a blink starts by chance, 2 in 100 frames";
    Render(3);
    EXPECT_EQ(mDevice.Of(Kind::Corners).size(), 1u) << "during the blink";

    int32_t blinkFrames = 0;
    while (object->mBlinkTimer > 0.0f && blinkFrames < 1000)
    {
        Frame();
        ++blinkFrames;
    }
    // Counting whole frames can miss the exact length at either end, hence the margin of two
    // frames.
    EXPECT_NEAR(blinkFrames * kFrame, 2.0f, 2.0f * kFrame) << "a blink lasts 2 seconds";
    Render(3);
    EXPECT_TRUE(mDevice.Of(Kind::Corners).empty()) << "after the blink";
}

TEST_F(BackgroundDrawTest, AnAlphaPulseDrawsWhiteBetweenHalfAndFullAlpha)
{
    BackgroundObject* object = Place(0, 0.0f, 0.0f, 10.0f);
    ASSERT_NE(object, nullptr);
    // A fog colour far from white lets the colour checks below prove that the pulse ignores it.
    mWorld->mFogColor = VectorSet(0.2f, 0.3f, 0.4f, 1.0f);
    object->mAlphaOff = 0.5f;
    object->mAlphaSpeed = 0.02f;
    // Both extremes start outside the possible range, so the first frame replaces them.
    float lowest = 2.0f;
    float highest = -1.0f;
    // With steps of 0.02 the way from full to half takes 25 frames, so 240 frames reach both ends
    // several times.
    for (int32_t i = 0; i < 240; ++i)
    {
        Frame();
        Render(3);
        const std::vector<DrawCall> quads = mDevice.Of(Kind::Corners);
        ASSERT_EQ(quads.size(), 1u);
        const DrawCall& q = quads[0];
        EXPECT_EQ(q.colour.x, 1.0f);
        EXPECT_EQ(q.colour.y, 1.0f);
        EXPECT_EQ(q.colour.z, 1.0f);
        EXPECT_EQ(q.renderInfo2.x, 1.0f) << "the alpha-pulse mode";
        lowest = std::fmin(lowest, q.colour.w);
        highest = std::fmax(highest, q.colour.w);
    }
    // The pulse turns once it has passed an end, so it may pass it by one step.
    const float step = 0.02f;
    EXPECT_GE(lowest, 0.5f - step);
    EXPECT_LT(lowest, 0.5f + step) << "the pulse reaches down to half";
    EXPECT_LE(highest, 1.0f + step);
    EXPECT_GT(highest, 1.0f - step);
}

TEST_F(BackgroundDrawTest, LightnessBrightensTheFogColourAndLowersAlpha)
{
    BackgroundObject* object = Place(0, 0.0f, 0.0f, 10.0f);
    ASSERT_NE(object, nullptr);
    const Vector4 fog = VectorSet(0.2f, 0.3f, 0.4f, 1.0f);
    mWorld->mFogColor = fog;
    const struct
    {
        float lightness;
        bool highlighted;
    } cases[] = {{0.0f, false}, {0.5f, false}, {0.5f, true}};
    for (const auto& c : cases)
    {
        object->mLightness = c.lightness;
        object->mHighlight = c.highlighted ? 1 : 0;
        // The highlight is tested together with an active editor, so both are switched in step.
        mEditor.mActive = c.highlighted;
        Render(3);
        const std::vector<DrawCall> quads = mDevice.Of(Kind::Corners);
        ASSERT_EQ(quads.size(), 1u);
        const float lift = c.highlighted ? 0.4f : 0.0f;
        const float scale = 1.0f + c.lightness;
        EXPECT_NEAR(quads[0].colour.x, (fog.x + lift) * scale, 1e-5f) << c.lightness;
        EXPECT_NEAR(quads[0].colour.y, (fog.y + lift) * scale, 1e-5f);
        EXPECT_NEAR(quads[0].colour.z, (fog.z + lift) * scale, 1e-5f);
        EXPECT_NEAR(quads[0].colour.w, 1.0f - c.lightness, 1e-5f);
        EXPECT_EQ(quads[0].renderInfo2.x, 0.0f);
    }
}

// Frame f of n shows u from f / n to (f + 1) / n, so frame 2 of 4 covers 0.5 to 0.75, and with no
// frames the whole width is shown. The scroll moves v by the offset, but only while the object has
// a scroll speed; the v window stays 1 high.
TEST_F(BackgroundDrawTest, TheTextureWindowFollowsTheFrameAndTheScroll)
{
    BackgroundObject* object = Place(0, 0.0f, 0.0f, 10.0f);
    ASSERT_NE(object, nullptr);
    const struct
    {
        float frames, frame, uvSpeed, uvOffset;
        float u0, u1, vs;
    } cases[] = {
        {4.0f, 2.0f, 0.0f, 0.0f, 0.5f, 0.75f, 0.0f},
        {0.0f, 0.0f, 0.0f, 0.3f, 0.0f, 1.0f, 0.0f},  // no scroll: the offset is not shown
        {0.0f, 0.0f, 0.01f, 0.3f, 0.0f, 1.0f, 0.3f},
        {2.0f, 1.0f, 0.01f, 0.25f, 0.5f, 1.0f, 0.25f},
    };
    for (const auto& c : cases)
    {
        // Each case sets the four fields anew, so nothing is left from the case before.
        object->mFrames = c.frames;
        object->mFrame = c.frame;
        object->mUVSpeed = c.uvSpeed;
        object->mUVOffset = c.uvOffset;
        Render(3);
        const std::vector<DrawCall> quads = mDevice.Of(Kind::Corners);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_FLOAT_EQ(quads[0].u0, c.u0) << "frame " << c.frame << " of " << c.frames;
        EXPECT_FLOAT_EQ(quads[0].u1, c.u1);
        EXPECT_FLOAT_EQ(quads[0].vFirst, c.vs);
        EXPECT_FLOAT_EQ(quads[0].vLast, c.vs + 1.0f);
    }
}

// Draws the same four-segment strip upright and then hanging, which a pivot offset of 2 in y
// brings about, and compares the vertices. Frame 1 of 4 covers u 0.25 to 0.5; mirrored, the left
// edge reads 0.75 and the right edge 0.5.
TEST_F(BackgroundDrawTest, AHangingStripIsMirroredInU)
{
    BackgroundObject* object = Place(1, 0.0f, 0.0f, 10.0f);
    ASSERT_NE(object, nullptr);
    object->mBendSegments = 4.0f;
    object->mFrames = 4.0f;
    object->mFrame = 1.0f;
    std::vector<WorldVertex> strips[2];
    for (int32_t hanging = 0; hanging < 2; ++hanging)
    {
        object->mPivotOffset.y = hanging != 0 ? 2.0f : 0.0f;
        object->Update(0.0f);
        Render(3);
        const std::vector<DrawCall> drawn = mDevice.Of(Kind::Strip);
        ASSERT_EQ(drawn.size(), 1u) << "one call for the whole strip";
        EXPECT_TRUE(mDevice.Of(Kind::Corners).empty());
        strips[hanging] = drawn[0].vertices;
        ASSERT_EQ(strips[hanging].size(), 16u) << "four quads";
    }
    const float u0 = 0.25f;
    const float u1 = 0.5f;
    for (size_t i = 0; i < 16; ++i)
    {
        // Far-left, far-right, near-right, near-left in each quad.
        const bool left = i % 4 == 0 || i % 4 == 3;
        EXPECT_FLOAT_EQ(strips[0][i].u, left ? u0 : u1) << i;
        EXPECT_FLOAT_EQ(strips[1][i].u, left ? 1.0f - u0 : 1.0f - u1) << i;
    }
    // The upright strip reads v down from its far end; the hanging one from its start.
    EXPECT_FLOAT_EQ(strips[0][3].v, 1.0f);
    EXPECT_FLOAT_EQ(strips[1][3].v, 0.0f);
    // The hanging strip grows down from the top edge: its first edge is the higher.
    EXPECT_GT(strips[1][3].y, strips[1][0].y);
    EXPECT_LT(strips[0][3].y, strips[0][0].y);
}

TEST_F(BackgroundDrawTest, AnIndexPastThePicturesOrOnAnEmptyEntryIsNotDrawn)
{
    BackgroundObject* object = Place(0, 0.0f, 0.0f, 10.0f);
    ASSERT_NE(object, nullptr);
    mWorld->mTextures[2] = nullptr;
    // Entry 2 was emptied just above; the other indexes lie past the pictures. Neither kind may
    // reach the device, as a quad or as a strip.
    for (int32_t index : {2, 6, 99, 150})
    {
        object->mTextureIndex = index;
        Render(3);
        EXPECT_TRUE(mDevice.Of(Kind::Corners).empty()) << index;
        EXPECT_TRUE(mDevice.Of(Kind::Strip).empty()) << index;
    }
}

// The plate is 900 high for theme 0 and otherwise the screen's 720, plus the y offset: 900 + 30 =
// 930 and 720 + 30 = 750. A negative overlay adds one white veil whose alpha is its size without
// the sign. The veil covers the screen from 0, 0 even when the plate is shifted by 30.
TEST_F(BackgroundDrawTest, OverlaysAndThePlate)
{
    Texture plate;
    Texture white;
    mWorld->mBackdrop = &plate;
    ScopedGlobal<Texture*> whiteTexture(gWhiteTexture, &white);
    Camera camera;
    camera.mPosition.y = 10.0f;
    mDevice.mCamera = &camera;
    const struct
    {
        int32_t theme;
        float overlay;
        float offsetY;
        float plateHeight;
        float veilAlpha; // 0: no veil
    } cases[] = {
        {0, 0.0f, 0.0f, 900.0f, 0.0f},
        {0, -1.0f, 30.0f, 930.0f, 1.0f},
        {1, -0.5f, 0.0f, 720.0f + 20.0f, 0.5f}, // theme 1 reaches down by twice the camera's height
        {5, 0.0f, 30.0f, 750.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        Render(c.theme, c.overlay, VectorSet(0.0f, c.offsetY, 0.0f, 0.0f));
        int32_t plates = 0;
        int32_t veils = 0;
        // Plate and veil both arrive as Rect calls and are told apart by the address of their
        // texture.
        for (const DrawCall& call : mDevice.Of(Kind::Rect))
        {
            if (call.texture == &plate)
            {
                ++plates;
                EXPECT_FLOAT_EQ(call.height, c.plateHeight) << "theme " << c.theme;
                EXPECT_FLOAT_EQ(call.y, c.offsetY);
                EXPECT_FLOAT_EQ(call.width, 1280.0f);
            }
            if (call.texture == &white)
            {
                ++veils;
                EXPECT_FLOAT_EQ(call.x, 0.0f);
                EXPECT_FLOAT_EQ(call.y, 0.0f);
                EXPECT_FLOAT_EQ(call.width, 1280.0f);
                EXPECT_FLOAT_EQ(call.height, 720.0f);
                EXPECT_EQ(call.colour.x, 1.0f);
                EXPECT_FLOAT_EQ(call.colour.w, c.veilAlpha);
            }
        }
        EXPECT_EQ(plates, 1) << "theme " << c.theme;
        EXPECT_EQ(veils, c.veilAlpha > 0.0f ? 1 : 0) << "overlay " << c.overlay;
    }
}

// Renders a level theme, a scene theme and the panorama with one camera and compares it with a
// copy after each, the view matrix included. Restoring the position alone would not be enough,
// since later drawing through this camera would use the wrong view.
TEST_F(BackgroundDrawTest, TheCameraIsAsItWasAfterTheCall)
{
    Place(0, 0.0f, 0.0f, 10.0f);
    Camera camera;
    camera.mPosition = VectorSet(5.0f, 6.0f, -100.0f, 1.0f);
    camera.mLookAt = VectorSet(5.0f, 6.0f, 0.0f, 0.0f);
    // The matrices are built before the copy is taken, so the copy holds a view that belongs to
    // this eye and look-at.
    camera.BuildMatrices();
    Camera before = camera;
    mDevice.mCamera = &camera;
    for (int32_t theme : {3, 104, -1})
    {
        Render(theme);
        EXPECT_EQ(mDevice.mCameraUploads > 0, true);
        EXPECT_EQ(camera.mPosition.x, before.mPosition.x);
        EXPECT_EQ(camera.mPosition.y, before.mPosition.y);
        EXPECT_EQ(camera.mPosition.z, before.mPosition.z);
        for (int32_t r = 0; r < 4; ++r)
        {
            for (int32_t k = 0; k < 4; ++k)
            {
                EXPECT_FLOAT_EQ(camera.mView.m[r][k], before.mView.m[r][k]) << theme;
            }
        }
    }
}

// The scene themes are drawn from the menu scene's viewpoints: the horizon
// from its ring origin (x replaced by a logo camera x), the title scenes from
// the title camera, the morph scenes from the morph camera, each looking
// ahead at its own height; a level theme keeps the active camera. The camera
// is given back, eye and look-at, after each.
TEST_F(BackgroundDrawTest, SceneThemesAreSeenFromTheMenuScenesViewpoints)
{
    auto ui = std::make_unique<UI>();
    ScopedGlobal<UIState*> frontEnd(gUIState, ui.get());
    ui->mScene.mRingOrigin = VectorSet(-22.0f, -47.0f, -336.5f, 0.0f);
    ui->mScene.mTitleCamera = VectorSet(3.0f, 12.0f, -250.0f, 0.0f);
    ui->mScene.mMorphCamera = VectorSet(-7.0f, 20.0f, -180.0f, 0.0f);
    Place(0, 0.0f, 0.0f, 10.0f);
    Camera camera;
    camera.mPosition = VectorSet(5.0f, 6.0f, -100.0f, 0.0f);
    camera.mLookAt = VectorSet(5.0f, 6.0f, 0.0f, 0.0f);
    camera.BuildMatrices();
    mDevice.mCamera = &camera;
    const struct
    {
        int32_t theme;
        float logoX;
        Vector4 eye, target;
    } cases[] = {
        {104, 0.0f, {-22.0f, -47.0f, -336.5f, 0.0f}, {-22.0f, -47.0f, 0.0f, 0.0f}},
        {104, 171.5f, {171.5f, -47.0f, -336.5f, 0.0f}, {171.5f, -47.0f, 0.0f, 0.0f}},
        {101, 0.0f, {3.0f, 12.0f, -250.0f, 0.0f}, {0.0f, 12.0f, 0.0f, 0.0f}},
        {106, 0.0f, {-7.0f, 20.0f, -180.0f, 0.0f}, {0.0f, 20.0f, 0.0f, 0.0f}},
        {3, 171.5f, {5.0f, 6.0f, -100.0f, 0.0f}, {5.0f, 6.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "theme " << c.theme << ", logo x " << c.logoX);
        // Cleared for each case so that front() is the first upload of this pass, the viewpoint
        // the scene is drawn from, and not one left by an earlier theme.
        mDevice.mUploads.clear();
        mWorld->RenderBackground(c.theme, {}, 0.0f, kFullMaskX, kFullMaskY, 0.0f, c.logoX);
        ASSERT_GE(mDevice.mUploads.size(), 1u);
        const auto& [eye, target] = mDevice.mUploads.front();
        EXPECT_FLOAT_EQ(eye.x, c.eye.x);
        EXPECT_FLOAT_EQ(eye.y, c.eye.y);
        EXPECT_FLOAT_EQ(eye.z, c.eye.z);
        EXPECT_FLOAT_EQ(target.x, c.target.x);
        EXPECT_FLOAT_EQ(target.y, c.target.y);
        EXPECT_FLOAT_EQ(target.z, c.target.z);
        EXPECT_FLOAT_EQ(camera.mPosition.x, 5.0f);
        EXPECT_FLOAT_EQ(camera.mPosition.z, -100.0f);
        EXPECT_FLOAT_EQ(camera.mLookAt.x, 5.0f);
        EXPECT_FLOAT_EQ(camera.mLookAt.y, 6.0f);
    }
}

// Theme -1 draws the panorama. Six pictures must give nine turned rays, so pictures are used more
// than once, and a world without pictures must make no drawing call at all.
TEST_F(BackgroundDrawTest, ThePanoramaSkipsEmptyEntries)
{
    const struct
    {
        int32_t textures; // the world's pictures, all empty when 0
        size_t rays;
    } cases[] = {{0, 0}, {6, 9}};
    for (const auto& c : cases)
    {
        GiveTextures(std::vector<std::pair<int32_t, int32_t>>(static_cast<size_t>(c.textures), {32, 32}));
        Render(-1);
        const std::vector<DrawCall> rays = mDevice.Of(Kind::Turned);
        EXPECT_EQ(rays.size(), c.rays);
        for (const DrawCall& call : mDevice.mCalls)
        {
            EXPECT_NE(call.texture, nullptr) << "only pictures the world holds are drawn";
        }
        if (c.textures == 0)
        {
            EXPECT_TRUE(mDevice.mCalls.empty());
        }
    }
}
} // namespace

namespace
{
// Renders theme 100 on a root page and reads the pivot offset that the pass writes into the
// object. Texture 3 is moved in y and texture 8 in z by the pulse, while texture 11 flies in by
// the clock. At clock 0.1 its factor is 0.1 x 5.0333 = 0.50333, which gives about -5.03, 10.07 and
// 251.67; by clock 1.5 the offset is gone.
TEST_F(BackgroundDrawTest, TitleObjectsGrowInWithThePulseAndFlyInOnTheRootPage)
{
    auto ui = std::make_unique<UI>();
    ScopedGlobal<UIState*> frontEnd(gUIState, ui.get());
    UIPage root;
    root.mType = 0;
    ui->mCurrentPage = &root;
    mWorld->mWorldIndex = 100;
    // Twelve pictures make index 11, the highest one used in the cases, a valid entry.
    GiveTextures(std::vector<std::pair<int32_t, int32_t>>(12, {32, 32}));
    BackgroundObject* object = Place(0, 0.0f, 0.0f, 10.0f);
    ASSERT_NE(object, nullptr);
    const struct
    {
        float pulse, clock;
        int32_t texture;
        float pivotX, pivotY, pivotZ;
    } cases[] = {
        // u = 1 - (1 - pulse)^5: 31 / 32 at half a pulse.
        {0.5f, 0.0f, 3, 0.0f, 3.0f * 31.0f / 32.0f, 0.0f},
        {0.5f, 0.0f, 8, 0.0f, 0.0f, 500.0f},
        // s = (0.2 - clock) x 5.0333 at clock 0.1.
        {0.0f, 0.1f, 11, -2.0f * 5.0f * 0.50333f, 20.0f * 0.50333f, 500.0f * 0.50333f},
        {0.0f, 1.5f, 11, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        object->mTextureIndex = c.texture;
        object->mTexInd = static_cast<float>(c.texture);
        // Clears x, y and z from the previous case, so that a component the pass leaves alone
        // reads 0, and keeps w as it was.
        object->mPivotOffset = VectorSet(0.0f, 0.0f, 0.0f, object->mPivotOffset.w);
        ui->mBackdropPulse = c.pulse;
        ui->mClock = c.clock;
        Render(100);
        EXPECT_NEAR(object->mPivotOffset.x, c.pivotX, 1e-4f) << "texture " << c.texture << " clock " << c.clock;
        EXPECT_NEAR(object->mPivotOffset.y, c.pivotY, 1e-4f) << "texture " << c.texture << " clock " << c.clock;
        EXPECT_NEAR(object->mPivotOffset.z, c.pivotZ, 1e-3f) << "texture " << c.texture << " clock " << c.clock;
        EXPECT_EQ(mDevice.Of(Kind::Corners).size(), 1u) << "the object's own picture";
    }
}
} // namespace
