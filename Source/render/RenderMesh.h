#pragma once

#include "core/math/Matrix4x4.h"
#include "core/math/Vector4.h"
#include "render/Texture.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class GO_Mesh;
struct MaterialRecord;

// Buffer sets for empty meshes: 500 pooled sets made on demand and 80 small
// sets (for outlines of fewer than 45 points) made once at start-up.
constexpr int32_t MAX_OBJECTS = 500;
constexpr int32_t MAX_SMALLOBJECTBUFFERS = 80;
constexpr int32_t kSmallMeshPointLimit = 45;
constexpr int32_t kSmallSetPoints = 50;
constexpr int32_t kMeshMaxMaterials = 64;
constexpr int32_t kMeshVertexStride = 72;
constexpr int32_t kMeshPrimitiveType = 4;
// Indices are 16-bit, so no mesh may reach this many vertices.
constexpr int32_t kMeshVertexLimit = 65536;

// The seven buffers of a set, in this order.
enum MeshBuffer : int32_t
{
    kMeshMainVertices = 0,
    kMeshSecondVertices = 1,
    kMeshThirdVertices = 2,
    kMeshIndices = 3,
    kMeshEdgeVertices0 = 4,
    kMeshEdgeVertices1 = 5,
    kMeshEdgeIndices = 6,
    kMeshBufferCount = 7,
};
constexpr uint32_t kAllMeshBuffers = (1u << kMeshBufferCount) - 1u;

struct MeshSubset
{
    int32_t mVertexStart = 0;
    int32_t mVertexCount = 0;
    int32_t mIndexStart = 0;
    int32_t mIndexCount = 0;
    int32_t mPrimitiveCount = 0;
    int32_t mReserved = 0;
};

// 160 bytes, in memory as in a mesh file.
struct MeshMaterial
{
    float mDiffuse[4];
    float mAmbient[4];
    float mSpecular[4];
    float mEmissive[4];
    float mPower;
    int32_t mTextureSlot;
    char mTextureName[64]; // NUL-terminated; empty = no texture
    MeshSubset mSubset;
};
static_assert(sizeof(MeshMaterial) == 160, "mesh material record is 160 bytes");

// The 160-byte head of a mesh record; mMaterialCount MeshMaterial records
// follow it directly (Materials()).
struct MESH_DATA
{
    int32_t mUnused0;
    int32_t mVertexCount;
    int32_t mUnused1;
    int32_t mIndexCount;
    uint8_t mUnused2[132];
    int32_t mStride;
    int32_t mPrimitiveType;
    int32_t mMaterialCount;

    MeshMaterial* Materials() { return reinterpret_cast<MeshMaterial*>(this + 1); }
    const MeshMaterial* Materials() const { return reinterpret_cast<const MeshMaterial*>(this + 1); }
};
static_assert(sizeof(MESH_DATA) == 160, "mesh record head is 160 bytes");

constexpr size_t kMeshFileHeaderBytes = 16;
// The data-block offset of the int32 holding the record's file offset.
constexpr size_t kMeshDataOffsetField = 128;

// The shadows and GL names of one buffer set, with the room its buffers have.
struct MeshBufferSet
{
    void* mShadows[kMeshBufferCount] = {};
    uint32_t mBuffers[kMeshBufferCount] = {};
    int32_t mVertexCapacity = 0;     // main, second and third vertex buffers
    int32_t mIndexCapacity = 0;      // 16-bit indices
    int32_t mEdgeVertexCapacity = 0; // each edge strip
    int32_t mEdgeIndexCapacity = 0;
};

template <int32_t Count>
struct MeshBufferPool
{
    // Every slot starts free, so shapes get buffers (CPU copies alone
    // before the window's GL start-up) also where no start-up ran.
    MeshBufferPool()
    {
        for (int32_t& free : mFree)
        {
            free = 1;
        }
    }

    MeshBufferSet mSets[Count];
    int32_t mFree[Count] = {};
    int32_t mCursor = 0;

    int32_t FreeCount() const
    {
        int32_t count = 0;
        for (int32_t i = 0; i < Count; ++i)
        {
            count += mFree[i] != 0 ? 1 : 0;
        }
        return count;
    }
};

extern MeshBufferPool<MAX_OBJECTS> gMeshBufferPool;
extern MeshBufferPool<MAX_SMALLOBJECTBUFFERS> gSmallMeshBufferPool;

// Start-up: marks every pooled slot free (cursor 0) and creates the 80 small
// sets once (a later call only marks them free again). Needs the GL context.
void InitRenderMeshPools();

// The drawable form of a level shape: GL vertex and index buffers with CPU
// shadows, the MESH_DATA record, and the textures of its materials.
class RenderMesh : public Resource
{
public:
    RenderMesh();
    ~RenderMesh() override;
    RenderMesh(const RenderMesh&) = delete;
    RenderMesh& operator=(const RenderMesh&) = delete;

    // Reads a mesh file below the assets root. False (and a message) when the
    // file cannot be opened; a malformed file logs at severity 1 and loads nothing.
    bool Create(const std::string& path);
    // The same from the bytes of a whole file; name is shown in messages.
    bool CreateFromBytes(const uint8_t* bytes, size_t size, const std::string& name);

    // An empty mesh sized for an outline of n points; see the .cpp for where
    // its buffers come from. False (logged) when n is out of range, or when
    // buffers are asked for and no set can hold the shape (it is refused
    // whole); the mesh then draws nothing. ownerMesh is the mesh slot of
    // the shape being rebuilt (null for none): the mesh in it may hand its
    // buffer set over.
    bool CreateEmptyMesh(int32_t n, RenderMesh* const* ownerMesh, bool noBuffers);

    static Vector4 ComputeCenter(const RenderMesh* mesh, const Matrix4x4& world);
    static float ComputeRadiusXY(const RenderMesh* mesh, const Matrix4x4& world);
    static float ComputeRadius(const RenderMesh* mesh, const Matrix4x4& world);

    // The draw passes for the owning mesh. They read the shape, the level's
    // pass, the editor's selection and the liquid textures, so they are
    // defined with the shapes (meshes/RenderMeshDraw.cpp): a shape draws
    // itself with the renderer's calls.
    void Render(int32_t materialType, int32_t meshType, GO_Mesh* owner);
    void RenderGrass(int32_t materialType, int32_t meshType, GO_Mesh* owner, float thickness);
    void RenderMaterial(int32_t materialType, int32_t meshType, GO_Mesh* owner, float value);
    void RenderRope(GO_Mesh* owner);
    void RenderOutline(int32_t materialType, int32_t meshType, GO_Mesh* owner);

    // The liquid grid's obstacle draw: pass 0 the main section, pass 1 the
    // second section with the owner's front texture on unit 0.
    void DrawObstacleSection(GO_Mesh* owner, int32_t pass);

    bool HasBuffers() const { return mShadows[kMeshMainVertices] != nullptr; }
    MeshMaterial* Material(int32_t i);

    // The renderer's calls a shape draws with. Sends the main buffers where
    // they changed and selects the mesh's vertex declaration; false when
    // there is nothing to draw.
    bool PrepareMainBuffers();
    void UploadMainBuffers();
    // Binds one buffer for a draw of its first count vertices (indices for
    // the two index buffers), sending its CPU copy first only when that was
    // written since it was last sent, or holds more than was sent then. A
    // shape at rest thus costs the driver no transfer.
    void SendBuffer(int32_t buffer, uint32_t count);

    // Every code that writes a CPU copy marks the buffer, so that its next
    // draw sends it: WriteShadow hands the copy out marked (null when the
    // mesh has no such buffer), MarkWritten marks one written through a
    // pointer taken earlier.
    void* WriteShadow(int32_t buffer);
    void MarkWritten(int32_t buffer);
    bool BufferWritten(int32_t buffer) const { return (mWrittenBuffers & (1u << buffer)) != 0; }
    // Draws one material's subset from the bound main buffers.
    void DrawSubset(int32_t material);

    uint8_t* mDataBlock = nullptr; // the bytes of a file's data block; owned
    int32_t mFileValue = 0;
    MESH_DATA* m_pMeshData = nullptr; // owned
    void* mShadows[kMeshBufferCount] = {};
    uint32_t mBuffers[kMeshBufferCount] = {};
    int32_t mPoolSlot = -1;
    int32_t mSmallSlot = -1;
    int32_t mOwnsBuffers = 1;
    int32_t mVertexCapacity = 0;
    int32_t mEdgeVertexCount = 0;
    int32_t mEdgeIndexCount = 0;
    // One bit a buffer: its CPU copy was written since it was last sent (all
    // of them while the mesh's set is new to it), and the bytes sent then.
    uint32_t mWrittenBuffers = kAllMeshBuffers;
    uint32_t mSentBytes[kMeshBufferCount] = {};
    std::string mFileName;
    Texture* mTextures[kMeshMaxMaterials] = {};
    Texture* mSecondTextures[kMeshMaxMaterials] = {};
    MaterialRecord* mMaterials[kMeshMaxMaterials] = {};

private:
    void AllocateMeshData(int32_t materialCount);
    void ReleaseBuffers();
    void TakeSet(const MeshBufferSet& set);
    bool TakeSmallSet();
    bool TakePooledSet(int32_t n);

    // The steps of Render, in order: the owner's constants, the main buffers,
    // then per material the edge band (pass 0) or the picture quad (passes 1
    // and 2), each drawn from the edge strip or from the main buffers.
    void SendObjectConstants(const GO_Mesh* owner);
    void RenderEdgeBand(int32_t materialType, GO_Mesh* owner, Texture* front);
    void BindEdgeBandTextures(int32_t materialType, const GO_Mesh* owner, Texture* front);
    void RenderPictureQuad(int32_t materialType, GO_Mesh* owner, Texture* front, int32_t pass);
    void DrawEdgeStrip(int32_t materialType, int32_t material, GO_Mesh* owner);
};

// Builds the bytes of a mesh file: header, a data block holding the record
// (its offset stored at data-block offset 128) and a 4-byte second block.
// Used by the asset generator and by the loader tests.
struct RenderMeshFileMaterial
{
    Vector4 mDiffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    std::string mTextureName;
    MeshSubset mSubset;
};
std::vector<uint8_t> WriteRenderMeshFile(int32_t vertexCount, int32_t indexCount,
                                         const std::vector<RenderMeshFileMaterial>& materials,
                                         int32_t fileValue);
