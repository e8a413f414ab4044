#include "CharacterSkin.h"

#include "AssetWriter.h"
#include "Surface.h"

#include "characters/AnimationSet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

// Each stand-in character is a few turned shapes: a body after its name and
// colour, two legs and two arms with a blob at each hand and foot. Every
// vertex follows one bone; the body rides the root bone, the upper half of
// a limb its thigh or upper arm and the lower half its foot or hand. The
// mesh stands on its feet at the origin, y up, facing -z, its front faces
// wound clockwise as seen from outside.
namespace
{
constexpr float kPi = 3.14159265f;

struct Vec3
{
    float x, y, z;
};

Vec3 operator+(Vec3 a, Vec3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(Vec3 a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
float Dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 Normalised(Vec3 a)
{
    const float length = std::sqrt(Dot(a, a));
    return length > 0.0f ? a * (1.0f / length) : Vec3{0.0f, 0.0f, -1.0f};
}

// The picture's three colour columns: body, limbs, accent.
constexpr float kBodyU = 0.2f;
constexpr float kLimbU = 0.6f;
constexpr float kAccentU = 0.9f;

enum BoneId : int32_t
{
    kRoot,
    kRightThigh,
    kRightFoot,
    kLeftThigh,
    kLeftFoot,
    kRightUpperArm,
    kRightHand,
    kLeftUpperArm,
    kLeftHand,
    kBoneCount
};

const char* const kBoneNames[kBoneCount] = {"Bip01",           "Bip01_R_Thigh", "Bip01_R_Foot",
                                            "Bip01_L_Thigh",   "Bip01_L_Foot",  "Bip01_R_UpperArm",
                                            "Bip01_R_Hand",    "Bip01_L_UpperArm", "Bip01_L_Hand"};
const int32_t kBoneParents[kBoneCount] = {-1, kRoot, kRightThigh, kRoot, kLeftThigh, kRoot, kRightUpperArm, kRoot,
                                          kLeftUpperArm};

struct Vertex
{
    Vec3 position;
    Vec3 normal;
    float u;
    int32_t bone;
};

// A shape turned about an axis: the profile's (radius, height) points run
// from one end to the other along the outside.
struct Turn
{
    Vec3 centre{};
    Vec3 axis{0.0f, 1.0f, 0.0f};
    Vec3 across{1.0f, 0.0f, 0.0f}; // radius direction at angle 0
    Vec3 depth{0.0f, 0.0f, 1.0f};  // radius direction at angle pi/2
    float acrossScale = 1.0f;
    float depthScale = 1.0f;
    int32_t segments = 8;
    float startAngle = 0.0f;
    float u = kBodyU;
    int32_t boneHigh = kRoot; // bone of the points above split (along the axis)
    int32_t boneLow = kRoot;
    float split = 0.0f;
};

class MeshBuilder
{
public:
    void Add(const Turn& turn, const std::vector<std::pair<float, float>>& profile)
    {
        for (size_t k = 0; k + 1 < profile.size(); ++k)
        {
            const auto [r0, h0] = profile[k];
            const auto [r1, h1] = profile[k + 1];
            if (r0 == r1 && h0 == h1)
            {
                continue;
            }
            // The strip's outward normal in the (radius, axis) plane.
            const float dr = r1 - r0;
            const float dh = h1 - h0;
            const float length = std::sqrt(dr * dr + dh * dh);
            const float nr = dh / length;
            const float na = -dr / length;
            const int32_t first = static_cast<int32_t>(mVertices.size());
            for (int32_t j = 0; j < turn.segments; ++j)
            {
                const float a = turn.startAngle + 2.0f * kPi * static_cast<float>(j) / static_cast<float>(turn.segments);
                const Vec3 radial = turn.across * (std::cos(a) * turn.acrossScale) + turn.depth * (std::sin(a) * turn.depthScale);
                const Vec3 outward = Normalised(turn.across * (std::cos(a) / turn.acrossScale) +
                                                turn.depth * (std::sin(a) / turn.depthScale));
                const Vec3 normal = Normalised(outward * nr + turn.axis * na);
                for (const auto& [r, h] : {profile[k], profile[k + 1]})
                {
                    Vertex v;
                    v.position = turn.centre + turn.axis * h + radial * r;
                    v.normal = normal;
                    v.u = turn.u;
                    v.bone = h >= turn.split ? turn.boneHigh : turn.boneLow;
                    mVertices.push_back(v);
                }
            }
            for (int32_t j = 0; j < turn.segments; ++j)
            {
                const int32_t next = (j + 1) % turn.segments;
                const int32_t a0 = first + 2 * j;
                const int32_t b0 = a0 + 1;
                const int32_t a1 = first + 2 * next;
                const int32_t b1 = a1 + 1;
                Triangle(a0, b0, a1);
                Triangle(a1, b0, b1);
            }
        }
    }

    const std::vector<Vertex>& Vertices() const { return mVertices; }
    const std::vector<std::array<int32_t, 3>>& Triangles() const { return mTriangles; }

private:
    // Wound clockwise as seen from outside: (b - a) x (c - a) points out.
    void Triangle(int32_t a, int32_t b, int32_t c)
    {
        const Vec3 pa = mVertices[static_cast<size_t>(a)].position;
        const Vec3 cross = Cross(mVertices[static_cast<size_t>(b)].position - pa,
                                 mVertices[static_cast<size_t>(c)].position - pa);
        if (Dot(cross, cross) < 1e-12f)
        {
            return; // a pole's empty sliver
        }
        const Vec3 out = mVertices[static_cast<size_t>(a)].normal + mVertices[static_cast<size_t>(b)].normal +
                         mVertices[static_cast<size_t>(c)].normal;
        if (Dot(cross, out) < 0.0f)
        {
            std::swap(b, c);
        }
        mTriangles.push_back({a, b, c});
    }

    std::vector<Vertex> mVertices;
    std::vector<std::array<int32_t, 3>> mTriangles;
};

std::vector<std::pair<float, float>> Ellipsoid(float radius, float height, int32_t rings)
{
    std::vector<std::pair<float, float>> profile;
    for (int32_t i = 0; i <= rings; ++i)
    {
        const float t = -0.5f * kPi + kPi * static_cast<float>(i) / static_cast<float>(rings);
        profile.emplace_back(radius * std::cos(t), height * 0.5f * (1.0f + std::sin(t)));
    }
    return profile;
}

std::vector<std::pair<float, float>> Cylinder(float radius, float height)
{
    return {{0.0f, 0.0f}, {radius, 0.0f}, {radius, 0.0f}, {radius, height}, {radius, height}, {0.0f, height}};
}

// Where the limbs join: hips, feet, shoulders and hands, and the body's span.
struct Frame
{
    float height;
    float width;
    float legLength;
    float bodyBottom;
    float hipX;
    float shoulderX;
    float shoulderY;
    float armLength;
};

Frame FrameFor(int32_t type, float height, float width)
{
    Frame f{};
    f.height = height;
    f.width = width;
    f.legLength = height * 0.22f;
    f.bodyBottom = f.legLength * 0.8f;
    f.hipX = width * 0.45f;
    f.shoulderX = width * (type == 3 ? 1.25f : 0.95f) + 0.1f;
    f.shoulderY = f.bodyBottom + (height - f.bodyBottom) * 0.55f;
    f.armLength = height * 0.25f;
    return f;
}

Vec3 BindPosition(const Frame& f, int32_t bone)
{
    const float side = bone == kRightThigh || bone == kRightFoot || bone == kRightUpperArm || bone == kRightHand
                           ? -1.0f
                           : 1.0f; // the right side is on the viewer's left
    switch (bone)
    {
    case kRoot:
        return {0.0f, f.bodyBottom + (f.height - f.bodyBottom) * 0.4f, 0.0f};
    case kRightThigh:
    case kLeftThigh:
        return {side * f.hipX, f.legLength, 0.0f};
    case kRightFoot:
    case kLeftFoot:
        return {side * f.hipX, 0.0f, 0.0f};
    case kRightUpperArm:
    case kLeftUpperArm:
        return {side * f.shoulderX, f.shoulderY, 0.0f};
    default:
        return {side * (f.shoulderX + 0.05f), f.shoulderY - f.armLength, 0.0f};
    }
}

void AddLimbs(MeshBuilder& mesh, const Frame& f)
{
    const float legRadius = std::clamp(f.width * 0.12f, 0.08f, 0.3f);
    const float armRadius = legRadius * 0.8f;
    const std::pair<int32_t, int32_t> limbs[4] = {
        {kRightThigh, kRightFoot}, {kLeftThigh, kLeftFoot}, {kRightUpperArm, kRightHand}, {kLeftUpperArm, kLeftHand}};
    for (const auto& [upper, lower] : limbs)
    {
        const Vec3 top = BindPosition(f, upper);
        const Vec3 end = BindPosition(f, lower);
        const float radius = upper == kRightThigh || upper == kLeftThigh ? legRadius : armRadius;
        Turn limb;
        limb.centre = end;
        limb.axis = Normalised(top - end);
        limb.across = Normalised(Cross(limb.axis, Vec3{0.0f, 0.0f, 1.0f}));
        limb.depth = Normalised(Cross(limb.across, limb.axis));
        limb.segments = 6;
        limb.u = kLimbU;
        limb.boneHigh = upper;
        limb.boneLow = lower;
        const float length = std::sqrt(Dot(top - end, top - end));
        limb.split = length * 0.5f;
        mesh.Add(limb, Cylinder(radius, length));
        // The hand or foot: a flattened blob on the lower bone.
        Turn blob;
        blob.centre = end - Vec3{0.0f, radius * 1.2f, 0.0f};
        blob.segments = 6;
        blob.u = kLimbU;
        blob.boneHigh = blob.boneLow = lower;
        blob.split = -1.0f;
        blob.depthScale = upper == kRightThigh || upper == kLeftThigh ? 1.6f : 1.0f;
        mesh.Add(blob, Ellipsoid(radius * 1.5f, radius * 2.4f, 4));
    }
}

// The body after the type's name.
void AddBody(MeshBuilder& mesh, int32_t type, const Frame& f)
{
    const float w = f.width;
    const float span = f.height - f.bodyBottom;
    Turn body;
    body.centre = {0.0f, f.bodyBottom, 0.0f};
    body.segments = 10;
    Turn accent = body;
    accent.u = kAccentU;
    switch (type)
    {
    case 2: // cherry: a round red fruit with its stem
    case 13: // baby cheese: a small red wax ball
    {
        const float r = std::min(w, span * 0.5f);
        mesh.Add(body, Ellipsoid(r, 2.0f * r, 6));
        accent.centre = {0.0f, f.bodyBottom + 2.0f * r - 0.05f, 0.0f};
        accent.segments = 5;
        mesh.Add(accent, Cylinder(0.06f + 0.02f * w, span - 2.0f * r + 0.3f));
        break;
    }
    case 3: // carrot: a long orange cone, point down, with its leaves
        mesh.Add(body, {{0.0f, 0.0f}, {w * 0.35f, span * 0.3f}, {w * 0.85f, span * 0.75f}, {w, span * 0.8f},
                        {0.0f, span * 0.82f}});
        accent.centre = {0.0f, f.bodyBottom + span * 0.8f, 0.0f};
        accent.segments = 5;
        mesh.Add(accent, {{0.0f, 0.0f}, {w * 0.5f, 0.0f}, {0.0f, span * 0.2f}});
        break;
    case 4: // banana: a tall yellow crescent of a body
        body.acrossScale = 0.6f;
        mesh.Add(body, Ellipsoid(w, span, 6));
        break;
    case 5: // pineapple: an oval with a green crown
        mesh.Add(body, Ellipsoid(w, span * 0.8f, 6));
        accent.centre = {0.0f, f.bodyBottom + span * 0.75f, 0.0f};
        accent.segments = 6;
        mesh.Add(accent, {{0.0f, 0.0f}, {w * 0.6f, 0.0f}, {0.0f, span * 0.25f}});
        break;
    case 6: // hotdog: a sausage lying in a bun
    {
        Turn bun = accent;
        bun.axis = {1.0f, 0.0f, 0.0f};
        bun.across = {0.0f, 1.0f, 0.0f};
        bun.centre = {-w, f.bodyBottom + span * 0.3f, 0.0f};
        bun.acrossScale = 0.8f;
        mesh.Add(bun, Ellipsoid(span * 0.32f, 2.0f * w, 6));
        Turn sausage = body;
        sausage.axis = {1.0f, 0.0f, 0.0f};
        sausage.across = {0.0f, 1.0f, 0.0f};
        sausage.centre = {-w * 1.15f, f.bodyBottom + span * 0.62f, -span * 0.05f};
        mesh.Add(sausage, Ellipsoid(span * 0.22f, 2.3f * w, 6));
        break;
    }
    case 7: // cheddar chunk: an orange block
        body.segments = 4;
        body.startAngle = 0.25f * kPi;
        mesh.Add(body, Cylinder(w * 1.35f, span));
        break;
    case 9: // ham shank: a pink drumstick with its bone on top
        mesh.Add(body, {{0.0f, 0.0f}, {w * 0.9f, span * 0.1f}, {w, span * 0.45f}, {w * 0.5f, span * 0.75f},
                        {0.0f, span * 0.78f}});
        accent.centre = {0.0f, f.bodyBottom + span * 0.7f, 0.0f};
        accent.segments = 6;
        mesh.Add(accent, Cylinder(w * 0.18f, span * 0.3f));
        break;
    case 10: // steak: a tall dark-red slab
        body.segments = 8;
        body.depthScale = 0.35f;
        mesh.Add(body, {{0.0f, 0.0f}, {w * 0.8f, 0.0f}, {w, span * 0.2f}, {w * 0.9f, span * 0.8f},
                        {w * 0.5f, span}, {0.0f, span}});
        break;
    case 11: // cheese wedge: a yellow three-sided wedge, point up
    {
        const float r = span / 1.5f;
        const float thickness = w * 1.4f;
        body.axis = {0.0f, 0.0f, 1.0f};
        body.across = {1.0f, 0.0f, 0.0f};
        body.depth = {0.0f, 1.0f, 0.0f};
        body.segments = 3;
        body.startAngle = 0.5f * kPi;
        body.acrossScale = 1.3f;
        body.centre = {0.0f, f.bodyBottom + r * 0.5f, -thickness * 0.5f};
        mesh.Add(body, Cylinder(r, thickness));
        break;
    }
    case 12: // gorgonzola: a pale round cheese with blue veins on top
        body.segments = 12;
        mesh.Add(body, Cylinder(w, span * 0.95f));
        accent.centre = {0.0f, f.bodyBottom + span * 0.95f - 0.05f, 0.0f};
        accent.segments = 12;
        mesh.Add(accent, Cylinder(w * 0.7f, 0.1f));
        break;
    default: // coconut, kiwi, meatball: round bodies
        body.depthScale = type == 1 ? 0.9f : 1.0f;
        mesh.Add(body, Ellipsoid(w, span, 7));
        break;
    }
}

// Little-endian output in the layout of the animation files.
class BaiWriter
{
public:
    void Int(int32_t value) { Raw(&value, 4); }
    void Float(float value) { Raw(&value, 4); }
    void Name(const std::string& name)
    {
        Int(static_cast<int32_t>(name.size()));
        Raw(name.data(), name.size());
    }
    // Translation in the fourth column, as the skeleton keeps it.
    void Translation(Vec3 t)
    {
        const float m[16] = {1, 0, 0, t.x, 0, 1, 0, t.y, 0, 0, 1, t.z, 0, 0, 0, 1};
        for (float f : m)
        {
            Float(f);
        }
    }
    std::vector<uint8_t> Take() { return std::move(mBytes); }

private:
    void Raw(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        mBytes.insert(mBytes.end(), bytes, bytes + size);
    }
    std::vector<uint8_t> mBytes;
};

void WriteNode(BaiWriter& out, const Frame& f, int32_t bone)
{
    out.Int(0);
    out.Int(0);
    out.Name(kBoneNames[bone]);
    const int32_t parent = kBoneParents[bone];
    out.Translation(parent < 0 ? BindPosition(f, bone) : BindPosition(f, bone) - BindPosition(f, parent));
    std::vector<int32_t> children;
    for (int32_t b = 0; b < kBoneCount; ++b)
    {
        if (kBoneParents[b] == bone)
        {
            children.push_back(b);
        }
    }
    out.Int(static_cast<int32_t>(children.size()));
    for (int32_t child : children)
    {
        WriteNode(out, f, child);
    }
}

std::vector<uint8_t> MeshFile(int32_t type, const Frame& f)
{
    MeshBuilder mesh;
    AddBody(mesh, type, f);
    AddLimbs(mesh, f);
    BaiWriter out;
    out.Int(static_cast<int32_t>(mesh.Vertices().size()));
    for (const Vertex& v : mesh.Vertices())
    {
        for (float value : {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z, v.u, 0.5f})
        {
            out.Float(value);
        }
    }
    out.Int(static_cast<int32_t>(mesh.Triangles().size()));
    for (const auto& triangle : mesh.Triangles())
    {
        for (int32_t index : triangle)
        {
            out.Int(index);
        }
    }
    out.Int(kBoneCount);
    for (int32_t b = 0; b < kBoneCount; ++b)
    {
        // Inverse bind: back from the bone's place to its origin.
        out.Translation(BindPosition(f, b) * -1.0f);
        out.Name(kBoneNames[b]);
        int32_t count = 0;
        for (const Vertex& v : mesh.Vertices())
        {
            count += v.bone == b ? 1 : 0;
        }
        out.Int(count);
        for (size_t i = 0; i < mesh.Vertices().size(); ++i)
        {
            if (mesh.Vertices()[i].bone == b)
            {
                out.Int(static_cast<int32_t>(i));
                out.Float(1.0f);
            }
        }
    }
    // The node tree: a scene root above the skeleton.
    out.Int(0);
    out.Int(0);
    out.Name("Scene_Root");
    out.Translation({0.0f, 0.0f, 0.0f});
    out.Int(1);
    WriteNode(out, f, kRoot);
    return out.Take();
}

// What the limbs do in a clip.
enum class Motion
{
    Stand,
    Run,
    Jump,
    Climb,
    Hang,
    Swim,
    Punch,
    Push,
    Dance,
    Flail,
    Hit,
    Slide,
    Hold
};

struct ClipShape
{
    Motion motion;
    float duration;
    float amount; // how far the limbs swing, 1 normal
};

ClipShape ShapeFor(int32_t anim)
{
    switch (anim)
    {
    case 1: case 21: case 50: case 73: return {Motion::Run, 0.6f, 1.0f};
    case 2: return {Motion::Run, 0.45f, 1.3f};
    case 3: return {Motion::Run, 1.0f, 0.6f};
    case 8: return {Motion::Jump, 0.25f, 0.6f};
    case 9: case 10: case 12: case 14: case 64: case 65: case 77: case 78: return {Motion::Jump, 0.5f, 1.0f};
    case 11: case 13: return {Motion::Jump, 0.3f, 0.5f};
    case 22: case 24: case 26: case 28: case 29: case 30: return {Motion::Climb, 0.8f, 1.0f};
    case 23: case 25: case 27: return {Motion::Hang, 1.5f, 1.0f};
    case 45: case 46: case 47: case 48: case 49: case 51: case 52: case 53: return {Motion::Swim, 1.0f, 1.0f};
    case 20: case 38: case 39: case 40: case 54: case 55: case 56: case 66: case 67: case 68: case 69: case 70:
    case 71: case 74: case 75: case 76: return {Motion::Punch, 0.4f, 1.0f};
    case 15: case 16: case 17: case 18: return {Motion::Push, 0.8f, 1.0f};
    case 19: return {Motion::Hold, 1.0f, 1.0f};
    case 4: case 7: case 41: case 42: case 79: return {Motion::Dance, 1.2f, 1.0f};
    case 35: case 36: case 37: case 43: case 44: case 63: return {Motion::Flail, 0.6f, 1.0f};
    case 33: case 34: return {Motion::Hit, 0.4f, 1.0f};
    case 31: case 32: return {Motion::Slide, 1.0f, 1.0f};
    default: return {Motion::Stand, 2.0f, 1.0f};
    }
}

// Rotation angles (radians) about x and z of one bone at phase p (0..1 of
// the clip), and the root's lift.
struct BonePose
{
    float aboutX = 0.0f;
    float aboutZ = 0.0f;
    float lift = 0.0f;
};

constexpr float Degrees(float d)
{
    return d * kPi / 180.0f;
}

// How a motion moves the limbs, in degrees. "wave" is a full swing over the
// clip (doubled for fast swings), "once" rises and falls once. Raising an
// arm out and up turns it about z (negative on the right, which sits at
// -x); turning a limb about x by a positive angle swings its end forward
// (-z). The run's swings and the jump's tuck scale with the clip's amount.
struct MotionRow
{
    Motion motion;
    float armRaise;      // held raise
    float armRaiseWave;  // + wave
    bool raiseWaveSided; // the wave runs the other way on the left
    float armRaiseOnce;  // + once
    float armForward;    // held, about x
    float armSwing;      // about x, wave, against the leg on its side
    float punchOnce;     // the right arm forward, once
    float legSwing;      // about x, wave, the legs against each other
    float legTuck;       // about x, held with a small rise at mid-clip
    float rootLean;      // about x, held
    float rootLeanOnce;  // about x, once
    float rootSway;      // about z, wave
    float rootLift;      // share of the height, |wave|
    float rootBob;       // share of the height, wave
    float waves;         // swings over the clip
};

const MotionRow kMotionRows[] = {
    // motion          raise wave sided once  fwd   swing punch leg  tuck lean lean1 sway lift   bob    waves
    {Motion::Run, 0, 0, false, 0, 0, -32, 0, 40, 0, 0, 0, 0, 0.03f, 0, 1},
    {Motion::Jump, 70, 0, false, 0, 0, 0, 0, 0, 75, 0, 0, 0, 0, 0, 1},
    {Motion::Climb, 150, 25, true, 0, 0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 1},
    {Motion::Hang, 165, 0, false, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 1},
    {Motion::Swim, 60, 40, false, 0, 0, 0, 0, 25, 0, 0, 0, 0, 0, 0, 1},
    {Motion::Punch, 0, 0, false, 0, 0, 0, 95, 0, 0, 0, 0, 0, 0, 0, 1},
    {Motion::Push, 0, 0, false, 0, 85, 0, 0, 25, 0, 0, 0, 0, 0, 0, 1},
    {Motion::Hold, 150, 0, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    {Motion::Dance, 130, 30, false, 0, 0, 0, 0, 0, 0, 0, 0, 12, 0.04f, 0, 1},
    {Motion::Flail, 90, 60, true, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2},
    {Motion::Hit, 0, 0, false, 60, 0, 0, 0, 0, 0, 0, -25, 0, 0, 0, 1},
    {Motion::Slide, 80, 0, false, 0, 0, 0, 0, 0, 0, 15, 0, 0, 0, 0, 1},
    {Motion::Stand, 0, 6, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.015f, 1},
};

BonePose PoseOf(const ClipShape& shape, int32_t bone, float p, float height)
{
    const MotionRow* row = &kMotionRows[0];
    for (const MotionRow& candidate : kMotionRows)
    {
        if (candidate.motion == shape.motion)
        {
            row = &candidate;
        }
    }
    const float wave = std::sin(2.0f * kPi * p * row->waves);
    const float once = std::sin(kPi * p);
    const float a = shape.amount;
    const float side = bone == kRightUpperArm || bone == kRightThigh ? -1.0f : 1.0f;
    BonePose pose;
    if (bone == kRightUpperArm || bone == kLeftUpperArm)
    {
        const float raise = row->armRaise * (row->motion == Motion::Jump ? a : 1.0f) +
                            row->armRaiseWave * wave * (row->raiseWaveSided ? side : 1.0f) + row->armRaiseOnce * once;
        pose.aboutZ = side * Degrees(raise);
        pose.aboutX = Degrees(row->armForward + row->armSwing * a * wave * side);
        if (bone == kRightUpperArm)
        {
            pose.aboutX += Degrees(row->punchOnce * once);
        }
    }
    else if (bone == kRightThigh || bone == kLeftThigh)
    {
        pose.aboutX = Degrees(row->legSwing * a * wave * side + row->legTuck * a * (0.8f + 0.2f * once));
    }
    else if (bone == kRoot)
    {
        pose.aboutX = Degrees(row->rootLean + row->rootLeanOnce * once);
        pose.aboutZ = Degrees(row->rootSway * wave);
        pose.lift = (row->rootLift * std::fabs(wave) + row->rootBob * wave) * height;
    }
    return pose;
}

// The quaternion (w, x, y, z) of a turn about x, then about z.
std::array<float, 4> Rotation(const BonePose& pose)
{
    const float cx = std::cos(pose.aboutX * 0.5f);
    const float sx = std::sin(pose.aboutX * 0.5f);
    const float cz = std::cos(pose.aboutZ * 0.5f);
    const float sz = std::sin(pose.aboutZ * 0.5f);
    // qz x qx: about x first, then about z.
    return {cz * cx, cz * sx, sz * sx, sz * cx};
}

// Every bone gets one channel with the same nine key times in all three
// lists, from 0 to the clip's duration.
std::vector<uint8_t> ClipFile(const Frame& f, const ClipShape& shape)
{
    constexpr int32_t kKeys = 9;
    BaiWriter out;
    out.Int(0);
    out.Float(shape.duration);
    out.Int(kBoneCount);
    for (int32_t b = 0; b < kBoneCount; ++b)
    {
        const int32_t parent = kBoneParents[b];
        const Vec3 rest = parent < 0 ? BindPosition(f, b) : BindPosition(f, b) - BindPosition(f, parent);
        out.Name(kBoneNames[b]);
        out.Int(kKeys);
        out.Int(kKeys);
        out.Int(kKeys);
        for (int32_t list = 0; list < 3; ++list)
        {
            for (int32_t k = 0; k < kKeys; ++k)
            {
                const float p = static_cast<float>(k) / static_cast<float>(kKeys - 1);
                const BonePose pose = PoseOf(shape, b, p, f.height);
                out.Float(shape.duration * p);
                if (list == 0)
                {
                    out.Float(rest.x);
                    out.Float(rest.y + pose.lift);
                    out.Float(rest.z);
                }
                else if (list == 1)
                {
                    for (float q : Rotation(pose))
                    {
                        out.Float(q);
                    }
                }
                else
                {
                    out.Float(1.0f);
                    out.Float(1.0f);
                    out.Float(1.0f);
                }
            }
        }
    }
    return out.Take();
}

} // namespace

CharacterPalette PaletteFor(int32_t type)
{
    switch (type)
    {
    case 0: return {Rgba(110, 70, 35), Rgba(70, 45, 20), Rgba(170, 130, 80)};    // coconut: brown husk
    case 1: return {Rgba(150, 150, 50), Rgba(90, 80, 30), Rgba(120, 190, 60)};   // kiwi: olive fuzz
    case 2: return {Rgba(210, 20, 35), Rgba(110, 20, 25), Rgba(60, 150, 40)};    // cherry: red, green stem
    case 3: return {Rgba(245, 125, 20), Rgba(150, 80, 20), Rgba(60, 170, 50)};   // carrot: orange, green leaves
    case 4: return {Rgba(245, 225, 60), Rgba(140, 120, 40), Rgba(90, 70, 30)};   // banana
    case 5: return {Rgba(210, 160, 50), Rgba(120, 90, 30), Rgba(60, 150, 50)};   // pineapple
    case 6: return {Rgba(175, 65, 45), Rgba(120, 80, 50), Rgba(225, 175, 105)};  // hotdog: sausage in a bun
    case 7: return {Rgba(250, 170, 30), Rgba(170, 110, 20), Rgba(255, 210, 90)}; // cheddar
    case 8: return {Rgba(140, 55, 35), Rgba(90, 35, 20), Rgba(170, 90, 60)};     // meatball
    case 9: return {Rgba(235, 140, 145), Rgba(150, 80, 80), Rgba(245, 240, 225)}; // ham shank: pink, white bone
    case 10: return {Rgba(150, 25, 30), Rgba(90, 20, 20), Rgba(240, 220, 210)};  // steak
    case 11: return {Rgba(250, 225, 70), Rgba(170, 140, 40), Rgba(255, 245, 160)}; // cheese wedge
    case 12: return {Rgba(230, 230, 205), Rgba(140, 140, 120), Rgba(80, 100, 190)}; // gorgonzola: blue veins
    default: return {Rgba(215, 40, 40), Rgba(130, 30, 30), Rgba(250, 230, 150)}; // baby cheese: red wax
    }
}

const char* CharacterPictureName(int32_t type)
{
    constexpr int32_t kPictures = 13;
    static const char* const names[kPictures] = {
        "coconut", "kiwi", "cherry", "carrot", nullptr, nullptr, "hotdog", "cheddar", "meatball", "shank",
        "steak", "wedge", "riot"};
    return type >= 0 && type < kPictures ? names[type] : nullptr;
}

void WriteCharacterPicture(AssetWriter& writer, int32_t type)
{
    const char* name = CharacterPictureName(type);
    if (name == nullptr)
    {
        return;
    }
    // The skinned meshes take their colours from this picture by place, so it
    // stays three fields: the body, the limbs and the accent.
    const CharacterPalette palette = PaletteFor(type);
    writer.WritePng(std::string("UI/characters/ui_character_") + name + "_big.png",
                    MakeSurface(64, 64, [&palette](int x, int) {
                        return x < 32 ? palette.body : x < 48 ? palette.limbs : palette.accent;
                    }));
}

// The enemies' weapons act at fixed times of their clips: the cheese
// wedge's and the gorgonzola's throw lets go between 1.45 and 1.6 s, the
// cheddar chunk's missile leaves between 0.8 and 1.2 s of its fire clip, so
// those clips run past those times.
ClipShape EnemyShapeFor(int32_t type, int32_t anim)
{
    ClipShape shape = ShapeFor(anim);
    const bool thrower = type == 11 || type == 12;
    const bool gunner = type == 7 || type == 9;
    if (anim == 20 && thrower)
    {
        shape.duration = 1.8f;
    }
    else if (anim >= 54 && anim <= 56 && gunner)
    {
        shape.duration = 1.4f;
    }
    return shape;
}

CharacterSkin MakeCharacterSkin(int32_t type, float height, float width)
{
    const Frame frame = FrameFor(type, height, width);
    CharacterSkin skin;
    skin.mMesh = MeshFile(type, frame);
    // Banana, pineapple and the baby cheese are loaded with the stand clip only.
    const bool allClips = type != 4 && type != 5 && type != 13;
    skin.mClips.resize(kNamedAnimCount);
    for (int32_t anim = 0; anim < kNamedAnimCount; ++anim)
    {
        if (anim == 0 || allClips)
        {
            skin.mClips[static_cast<size_t>(anim)] = ClipFile(frame, EnemyShapeFor(type, anim));
        }
    }
    return skin;
}
