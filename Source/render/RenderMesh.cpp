/*
 * Builds meshes from a file image or, for an outline of n points, with buffers still to be filled,
 * and draws them. A mesh with buffers borrows a set from one of two global pools: large sets are
 * created on demand and deleted on release, small ones are made once and reused. Geometry is
 * written into CPU copies, the shadows, and SendBuffer uploads a shadow when it is marked written
 * or more of it is needed. InitRenderMeshPools must run with the GL context current before small
 * sets can be taken. To draw, PrepareMainBuffers comes first, then DrawSubset for a material.
 */
#include "render/RenderMesh.h"

#include "core/draw/DebugOutput.h"
#include "core/files/FileSystem.h"
#include "core/files/Log.h"
#include "core/math/MathUtil.h"
#include "render/FrameSettings.h"
#include "render/GX.h"
#include "render/ResourceManager.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

// A slot's mFree entry is 1 while no mesh owns its set and 0 from the moment one takes it.
MeshBufferPool<MAX_OBJECTS> gMeshBufferPool;
MeshBufferPool<MAX_SMALLOBJECTBUFFERS> gSmallMeshBufferPool;

namespace
{
// Mesh files beyond this size are not meshes of this game.
constexpr int64_t kMaxMeshFileBytes = 64 * 1024 * 1024;

// The text is not dropped: it goes to the debug output when there is one.
void Discard(std::string_view text)
{
    if (gDebugOutput != nullptr)
    {
        gDebugOutput->PrintString(0, text);
    }
}

// Copies the bytes instead of casting the pointer, since a file field may sit at an unaligned
// address. The value is taken in the machine's own byte order.
int32_t ReadInt(const uint8_t* bytes)
{
    int32_t value = 0;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

void PutInt(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
    std::memcpy(bytes.data() + at, &value, sizeof(value));
}

// Creates the seven buffers of a set with the given room (16-bit indices).
void CreateSet(MeshBufferSet& set, int32_t vertices, int32_t indices, int32_t edgeVertices,
               int32_t edgeIndices)
{
    const uint32_t vertexBytes = static_cast<uint32_t>(vertices) * kMeshVertexStride;
    const uint32_t edgeBytes = static_cast<uint32_t>(edgeVertices) * kMeshVertexStride;
    for (int32_t i = kMeshMainVertices; i <= kMeshThirdVertices; ++i)
    {
        set.mBuffers[i] = gGX.CreateVertexBuffer(vertexBytes, 0, 0, 0, &set.mShadows[i], nullptr);
    }
    set.mBuffers[kMeshIndices] = gGX.CreateIndexBuffer(static_cast<uint32_t>(indices) * 2, 0, kFormatIndex16, 0,
                                                       &set.mShadows[kMeshIndices], nullptr);
    set.mBuffers[kMeshEdgeVertices0] = gGX.CreateVertexBuffer(edgeBytes, 0, 0, 0, &set.mShadows[kMeshEdgeVertices0], nullptr);
    set.mBuffers[kMeshEdgeVertices1] = gGX.CreateVertexBuffer(edgeBytes, 0, 0, 0, &set.mShadows[kMeshEdgeVertices1], nullptr);
    set.mBuffers[kMeshEdgeIndices] = gGX.CreateIndexBuffer(static_cast<uint32_t>(edgeIndices) * 2, 0, kFormatIndex16, 0,
                                                           &set.mShadows[kMeshEdgeIndices], nullptr);
    // The shadows start zeroed so that an unwritten part draws nothing stray.
    const uint32_t sizes[kMeshBufferCount] = {vertexBytes, vertexBytes, vertexBytes, static_cast<uint32_t>(indices) * 2,
                                              edgeBytes, edgeBytes, static_cast<uint32_t>(edgeIndices) * 2};
    // The sizes above are listed in the order of the buffer indices; a change to that order has to
    // be made in both places.
    for (int32_t i = 0; i < kMeshBufferCount; ++i)
    {
        if (set.mShadows[i] != nullptr)
        {
            std::memset(set.mShadows[i], 0, sizes[i]);
        }
    }
    set.mVertexCapacity = vertices;
    set.mIndexCapacity = indices;
    set.mEdgeVertexCapacity = edgeVertices;
    set.mEdgeIndexCapacity = edgeIndices;
}

// Frees the shadows as well as the GL buffers, so no mesh may still point at the set. The final
// reset leaves null shadows and zero capacities, which makes the slot ready for a new CreateSet.
void DeleteSet(MeshBufferSet& set)
{
    for (int32_t i = 0; i < kMeshBufferCount; ++i)
    {
        if (set.mBuffers[i] != 0)
        {
            gGX.DeleteBuffer(0, set.mBuffers[i]);
        }
        std::free(set.mShadows[i]);
    }
    set = MeshBufferSet();
}

// Starts from a zeroed material, so the texture name is empty and stays terminated when a shorter
// name is copied in. Diffuse becomes opaque white.
void FillMaterial(MeshMaterial& material, const MeshSubset& subset)
{
    material = MeshMaterial{};
    for (float& value : material.mDiffuse)
    {
        value = 1.0f;
    }
    material.mPower = 1.0f;
    material.mSubset = subset;
}
} // namespace

namespace
{
// The GL context the small sets' buffers were made in.
SDL_GLContext gSmallSetsContext = nullptr;
} // namespace

void InitRenderMeshPools()
{
    for (int32_t i = 0; i < MAX_OBJECTS; ++i)
    {
        gMeshBufferPool.mFree[i] = 1;
    }
    gMeshBufferPool.mCursor = 0;

    // The small sets live for the whole run: a repeated start-up keeps them,
    // unless it opened a new GL context (a second start in one process),
    // where the old sets' GL buffers do not exist. Nothing of the old
    // context draws again, so their CPU copies go with them.
    const SDL_GLContext context = SDL_GL_GetCurrentContext();
    for (int32_t i = 0; i < MAX_SMALLOBJECTBUFFERS; ++i)
    {
        MeshBufferSet& set = gSmallMeshBufferPool.mSets[i];
        // On the first run the contexts differ too, but the shadows are still null, so nothing is
        // freed. The GL buffers are not deleted here because their names would refer to the new
        // context.
        if (context != gSmallSetsContext && set.mShadows[kMeshMainVertices] != nullptr)
        {
            for (void*& shadow : set.mShadows)
            {
                std::free(shadow);
            }
            set = MeshBufferSet();
        }
        // True for a set never made and for one just dropped above; a set kept from an earlier
        // start-up skips this and retains its buffers.
        if (set.mShadows[kMeshMainVertices] == nullptr)
        {
            CreateSet(set, 2 * kSmallSetPoints + 4, 6 * kSmallSetPoints + 6, 4 * kSmallSetPoints + 2,
                      6 * kSmallSetPoints + 6);
        }
        gSmallMeshBufferPool.mFree[i] = 1;
    }
    // Recorded after the loop, which still compares against the previous context. TakeSmallSet
    // checks this value before it hands out a set.
    gSmallSetsContext = context;
    gSmallMeshBufferPool.mCursor = 0;
}

RenderMesh::RenderMesh() = default;

RenderMesh::~RenderMesh()
{
    delete[] mDataBlock;
    mDataBlock = nullptr;
    ReleaseBuffers();
    ::operator delete(m_pMeshData);
    m_pMeshData = nullptr;
}

// Gives the set back if this mesh owns it, then forgets the pointers either way. A mesh whose set
// was handed to a successor has mOwnsBuffers at 0, so it must not free what the successor now
// draws from. With both slots at -1, a second call releases nothing.
void RenderMesh::ReleaseBuffers()
{
    if (mOwnsBuffers != 0)
    {
        if (mPoolSlot >= 0 && mPoolSlot < MAX_OBJECTS)
        {
            // A large set is destroyed with its user, so TakePooledSet can create a new one in the
            // slot without leaking.
            DeleteSet(gMeshBufferPool.mSets[mPoolSlot]);
            gMeshBufferPool.mFree[mPoolSlot] = 1;
        }
        else if (mSmallSlot >= 0 && mSmallSlot < MAX_SMALLOBJECTBUFFERS)
        {
            // A small set keeps its buffers and shadows for the next user; only the flag changes.
            gSmallMeshBufferPool.mFree[mSmallSlot] = 1;
        }
    }
    for (int32_t i = 0; i < kMeshBufferCount; ++i)
    {
        mShadows[i] = nullptr;
        mBuffers[i] = 0;
        mSentBytes[i] = 0;
    }
    mWrittenBuffers = kAllMeshBuffers;
    mPoolSlot = -1;
    mSmallSlot = -1;
}

// Allocates the record and its materials as one block, the materials following MESH_DATA. The
// block is zeroed, so mMaterialCount is 0 and Material() returns null until the caller stores the
// count. Raw operator new pairs with the raw operator delete here and in the destructor.
void RenderMesh::AllocateMeshData(int32_t materialCount)
{
    ::operator delete(m_pMeshData);
    const size_t bytes = sizeof(MESH_DATA) + sizeof(MeshMaterial) * static_cast<size_t>(materialCount);
    m_pMeshData = static_cast<MESH_DATA*>(::operator new(bytes));
    std::memset(m_pMeshData, 0, bytes);
}

MeshMaterial* RenderMesh::Material(int32_t i)
{
    if (m_pMeshData == nullptr || i < 0 || i >= m_pMeshData->mMaterialCount)
    {
        return nullptr;
    }
    return &m_pMeshData->Materials()[i];
}

// Reads the whole file into memory and leaves the parsing to CreateFromBytes. An empty file passes
// the size test here and is refused there as shorter than its header.
bool RenderMesh::Create(const std::string& path)
{
    mFileName = path;
    std::vector<uint8_t> bytes;
    try
    {
        File file;
        const int32_t size = file.Open(path, kFileOpenExisting);
        if (size < 0 || size > kMaxMeshFileBytes)
        {
            LogString(1, "RenderMesh: " + path + " is not a mesh file (size " + std::to_string(size) + ")");
            return false;
        }
        bytes.resize(static_cast<size_t>(size));
        if (size > 0 && file.Read(bytes.data(), size) != size)
        {
            LogString(1, "RenderMesh: " + path + " could not be read whole");
            return false;
        }
        file.Close();
    }
    catch (const char*)
    {
        std::printf("Failed to open in RenderMesh::Create %s\n", path.c_str());
        return false;
    }
    return CreateFromBytes(bytes.data(), bytes.size(), path);
}

// Parses a file image: a header with two block sizes, the data block, then a second block. The
// checks run before the old data is replaced, so a refused image changes nothing but mFileName. It
// fills the record, materials and textures and takes no buffer set.
bool RenderMesh::CreateFromBytes(const uint8_t* bytes, size_t size, const std::string& name)
{
    mFileName = name;
    const auto refuse = [&name](const std::string& why) {
        LogString(1, "RenderMesh: bad mesh file " + name + ": " + why);
        return false;
    };
    if (bytes == nullptr || size < kMeshFileHeaderBytes)
    {
        return refuse("shorter than its header");
    }
    // Sizes are widened to 64 bits, and sizeB is compared with what sizeA leaves over, so large
    // values cannot overflow their way past the test.
    const int64_t sizeA = ReadInt(bytes + 4);
    const int64_t sizeB = ReadInt(bytes + 8);
    const int64_t available = static_cast<int64_t>(size) - static_cast<int64_t>(kMeshFileHeaderBytes);
    if (sizeA < 0 || sizeB < 0 || sizeA > available || sizeB > available - sizeA)
    {
        return refuse("block sizes do not fit the file");
    }
    if (sizeA < static_cast<int64_t>(kMeshDataOffsetField + 4))
    {
        return refuse("data block too short for the record offset");
    }
    const uint8_t* block = bytes + kMeshFileHeaderBytes;
    // The stored value is a file offset; the record starts 16 bytes earlier in the block.
    const int64_t recordAt = static_cast<int64_t>(ReadInt(block + kMeshDataOffsetField)) -
                             static_cast<int64_t>(kMeshFileHeaderBytes);
    // The fixed part of the record must fit before it is copied out; its material count then
    // decides how much more has to fit.
    if (recordAt < 0 || recordAt > sizeA - static_cast<int64_t>(sizeof(MESH_DATA)))
    {
        return refuse("record offset outside the data block");
    }
    MESH_DATA head;
    std::memcpy(&head, block + recordAt, sizeof(head));
    // The count also indexes the per-material texture arrays below, so it is bounded before
    // anything uses it.
    if (head.mMaterialCount < 0 || head.mMaterialCount > kMeshMaxMaterials)
    {
        return refuse("material count " + std::to_string(head.mMaterialCount));
    }
    const int64_t recordBytes =
        static_cast<int64_t>(sizeof(MESH_DATA)) + static_cast<int64_t>(sizeof(MeshMaterial)) * head.mMaterialCount;
    if (recordAt + recordBytes > sizeA)
    {
        return refuse("materials run past the data block");
    }
    if (head.mVertexCount < 0 || head.mVertexCount >= kMeshVertexLimit || head.mIndexCount < 0)
    {
        return refuse("vertex count " + std::to_string(head.mVertexCount) + " (16-bit indices)");
    }

    delete[] mDataBlock;
    mDataBlock = new uint8_t[static_cast<size_t>(sizeA)];
    std::memcpy(mDataBlock, block, static_cast<size_t>(sizeA));
    // A second block shorter than four bytes fills only the leading bytes and leaves the others
    // zero; an empty one gives 0.
    mFileValue = 0;
    std::memcpy(&mFileValue, block + sizeA, static_cast<size_t>(sizeB < 4 ? sizeB : 4));

    // The record is kept in its own aligned copy; the data block may place it anywhere.
    AllocateMeshData(head.mMaterialCount);
    std::memcpy(m_pMeshData, mDataBlock + recordAt, static_cast<size_t>(recordBytes));

    for (int32_t i = 0; i < m_pMeshData->mMaterialCount; ++i)
    {
        MeshMaterial& material = m_pMeshData->Materials()[i];
        // The name comes from the file and may fill its whole field, so the last byte is forced to
        // zero before it is used as a string.
        material.mTextureName[sizeof(material.mTextureName) - 1] = '\0';
        if (material.mTextureName[0] == '\0')
        {
            mTextures[i] = gResourceManager != nullptr ? gResourceManager->GetDefaultTexture() : nullptr;
            mSecondTextures[i] = nullptr;
        }
        else
        {
            mTextures[i] = gResourceManager != nullptr ? gResourceManager->LoadTexture(material.mTextureName, false, 0)
                                                       : nullptr;
            if (mTextures[i] == nullptr)
            {
                Discard("UNABLE TO LOAD UNDEF TEXTURE\n");
            }
        }
        mMaterials[i] = nullptr;
    }
    return true;
}

// Shares the set's pointers and buffer names without copying contents. Zero sent bytes and the
// full written mask make the first SendBuffer of each shadow upload it.
void RenderMesh::TakeSet(const MeshBufferSet& set)
{
    for (int32_t i = 0; i < kMeshBufferCount; ++i)
    {
        mShadows[i] = set.mShadows[i];
        mBuffers[i] = set.mBuffers[i];
        mSentBytes[i] = 0;
    }
    // The GL buffers hold what the set's last user sent.
    mWrittenBuffers = kAllMeshBuffers;
}

// Looks for a free small set, starting where the last search stopped and wrapping at the end.
// Returning false is not an error: CreateEmptyMesh then tries the large pool.
bool RenderMesh::TakeSmallSet()
{
    MeshBufferPool<MAX_SMALLOBJECTBUFFERS>& pool = gSmallMeshBufferPool;
    // Small sets made in another GL context (before a second start in one
    // process) have no buffers in this one; pooled sets are made here.
    if (SDL_GL_GetCurrentContext() != gSmallSetsContext)
    {
        return false;
    }
    for (int32_t step = 0; step < MAX_SMALLOBJECTBUFFERS; ++step)
    {
        // The cursor moves on for each slot looked at, so after a full round without success it is
        // back where it began.
        const int32_t slot = pool.mCursor;
        pool.mCursor = (pool.mCursor + 1) % MAX_SMALLOBJECTBUFFERS;
        if (pool.mFree[slot] != 0 && pool.mSets[slot].mShadows[kMeshMainVertices] != nullptr)
        {
            pool.mFree[slot] = 0;
            TakeSet(pool.mSets[slot]);
            mSmallSlot = slot;
            mPoolSlot = -1;
            return true;
        }
    }
    Discard("more than MAX_SMALLOBJECTBUFFERS need small buffer!!!");
    return false;
}

// Takes the first free slot from the cursor on and creates buffers in it, since released large
// sets were deleted. Unlike the small search, the cursor moves only on success.
bool RenderMesh::TakePooledSet(int32_t n)
{
    MeshBufferPool<MAX_OBJECTS>& pool = gMeshBufferPool;
    int32_t slot = -1;
    for (int32_t step = 0; step < MAX_OBJECTS; ++step)
    {
        const int32_t at = (pool.mCursor + step) % MAX_OBJECTS;
        if (pool.mFree[at] != 0)
        {
            slot = at;
            break;
        }
    }
    if (slot < 0)
    {
        // Every slot holds a live set: the mesh gets none rather than
        // overwriting one that another mesh still draws from.
        Log(1, "RenderMesh: more than MAX_OBJECTS buffer sets in use; the mesh is not made");
        return false;
    }
    MeshBufferSet& set = pool.mSets[slot];
    // The extra room lets a later, larger outline take over this set. For n = 10 it holds 48
    // vertices, 264 indices, 84 edge vertices and 264 edge indices. An outline of 20 points needs
    // 82 edge vertices and still fits; 21 points need 86 and do not.
    CreateSet(set, 2 * (2 * n + 4), 4 * (6 * n + 6), 2 * (4 * n + 2), 4 * (6 * n + 6));
    pool.mFree[slot] = 0;
    pool.mCursor = (slot + 1) % MAX_OBJECTS;
    TakeSet(set);
    mPoolSlot = slot;
    mSmallSlot = -1;
    mVertexCapacity = set.mVertexCapacity;
    return true;
}

// Prepares a mesh for an outline of n points: the counts, two materials and, unless noBuffers is
// set, a buffer set for the caller to fill. It tries the set of the mesh at ownerMesh, then a
// small set, then a new large one. An impossible n is refused before anything changes; a refusal
// for want of a set comes after the old buffers are gone and leaves the material count at 0.
bool RenderMesh::CreateEmptyMesh(int32_t n, RenderMesh* const* ownerMesh, bool noBuffers)
{
    Discard("clo - CreateEmptyMesh... ");
    // Indices are 16-bit: the edge strips (4n + 2 vertices) must stay addressable.
    if (n < 1 || 4 * static_cast<int64_t>(n) + 2 >= kMeshVertexLimit)
    {
        LogString(1, "RenderMesh: an outline of " + std::to_string(n) +
                         " points cannot be a mesh (16-bit indices hold 65,536 vertices)");
        return false;
    }
    ReleaseBuffers();
    AllocateMeshData(2);
    m_pMeshData->mStride = kMeshVertexStride;
    // For n = 10 this is 24 vertices and 66 indices, with 42 vertices and 66 indices for the
    // edges.
    m_pMeshData->mVertexCount = 2 * n + 4;
    m_pMeshData->mIndexCount = 6 * n + 6;
    mEdgeVertexCount = 4 * n + 2;
    mEdgeIndexCount = 6 * n + 6;

    if (!noBuffers)
    {
        bool placed = false;
        RenderMesh* old = ownerMesh != nullptr ? *ownerMesh : nullptr;
        // A set can be taken over only from another mesh that still owns a large slot. The
        // ownership test stops a set that was already handed on from being handed on twice.
        if (old != nullptr && old != this && old->mPoolSlot >= 0 && old->mPoolSlot < MAX_OBJECTS &&
            old->mOwnsBuffers != 0)
        {
            const MeshBufferSet& set = gMeshBufferPool.mSets[old->mPoolSlot];
            // Every buffer of the set must hold the new shape, the edge strips included.
            if (set.mVertexCapacity >= 2 * n + 4 && set.mIndexCapacity >= 6 * n + 6 &&
                set.mEdgeVertexCapacity >= 4 * n + 2 && set.mEdgeIndexCapacity >= 6 * n + 6)
            {
                // Ownership moves while the slot stays marked as taken. The old mesh keeps its
                // pointers, but its release no longer deletes the buffers, so one mesh alone frees
                // the set.
                old->mOwnsBuffers = 0;
                TakeSet(set);
                mPoolSlot = old->mPoolSlot;
                mSmallSlot = -1;
                mVertexCapacity = old->mVertexCapacity;
                placed = true;
            }
        }
        // A caller that passes ownerMesh gets a large set even for a short outline, because only
        // large slots can be taken over by the next mesh.
        if (!placed && ownerMesh == nullptr && n < kSmallMeshPointLimit && gFrameSettings.mSmallMeshBuffers)
        {
            placed = TakeSmallSet();
        }
        // A shape that no set can hold is refused whole: without buffers
        // it would have no collision either and fall out of the level.
        if (!placed && !TakePooledSet(n))
        {
            return false;
        }
        mOwnsBuffers = 1;
    }

    Discard("clo - Create new Materials... ");
    m_pMeshData->mPrimitiveType = kMeshPrimitiveType;
    m_pMeshData->mMaterialCount = 2;
    // The two subsets split the mesh without overlap. For n = 10 the first covers vertices 0 to 19
    // and indices 0 to 59, 20 triangles; the second covers vertices 20 to 23 and indices 60 to 65,
    // 2 triangles. Together they make up the 24 vertices and 66 indices counted above.
    FillMaterial(m_pMeshData->Materials()[0], MeshSubset{0, 2 * n, 0, 6 * n, 2 * n, 0});
    FillMaterial(m_pMeshData->Materials()[1], MeshSubset{2 * n, 4, 6 * n, 6, 2, 0});
    return true;
}

// Call this before DrawSubset and skip the draw when it returns false: DrawSubset does not check
// for a missing record itself.
bool RenderMesh::PrepareMainBuffers()
{
    if (m_pMeshData == nullptr)
    {
        if (gDebugOutput != nullptr)
        {
            gDebugOutput->PrintString(0, "THERE IS A NULL m_pMeshData ATTPTING TO RENDER, filename = ", mFileName, "\n");
        }
        return false;
    }
    if (m_pMeshData->mVertexCount == 0 || !HasBuffers())
    {
        return false;
    }
    UploadMainBuffers();
    gGX.SetVertexDeclaration(5);
    return true;
}

void RenderMesh::UploadMainBuffers()
{
    SendBuffer(kMeshMainVertices, static_cast<uint32_t>(m_pMeshData->mVertexCount));
    SendBuffer(kMeshIndices, static_cast<uint32_t>(m_pMeshData->mIndexCount));
}

// Uploads the first count elements of a shadow, or just binds the buffer when GL already has them.
// The count is in vertices or indices, not bytes, and must stay within the set's capacity.
void RenderMesh::SendBuffer(int32_t buffer, uint32_t count)
{
    if (buffer < 0 || buffer >= kMeshBufferCount)
    {
        return;
    }
    const bool indices = buffer == kMeshIndices || buffer == kMeshEdgeIndices;
    const uint32_t bytes = count * (indices ? 2u : static_cast<uint32_t>(kMeshVertexStride));
    const uint32_t bit = 1u << buffer;
    // Besides the written mark, a request for more than the last upload covered forces a new one.
    // After 24 vertices were sent, asking for 30 uploads again, and asking for 24 after that only
    // binds.
    const bool send = mShadows[buffer] != nullptr && ((mWrittenBuffers & bit) != 0 || bytes > mSentBytes[buffer]);
    if (!send)
    {
        if (indices)
        {
            gGX.BindIndexBuffer(mBuffers[buffer]);
        }
        else
        {
            gGX.BindVertexBuffer(mBuffers[buffer]);
        }
        return;
    }
    if (indices)
    {
        gGX.UploadIndexBuffer(mShadows[buffer], count, mBuffers[buffer]);
    }
    else
    {
        gGX.UploadVertexBuffer(0, mShadows[buffer], 0, count, kMeshVertexStride, mBuffers[buffer]);
    }
    // Cleared after the upload, so later draws skip it until WriteShadow or MarkWritten sets the
    // bit again.
    mWrittenBuffers &= ~bit;
    mSentBytes[buffer] = bytes;
}

// Marks the buffer before the caller has written anything, so finish writing before the next
// SendBuffer. Anyone who keeps the pointer and writes again later has to call MarkWritten, or the
// change stays on the CPU.
void* RenderMesh::WriteShadow(int32_t buffer)
{
    if (buffer < 0 || buffer >= kMeshBufferCount)
    {
        return nullptr;
    }
    MarkWritten(buffer);
    return mShadows[buffer];
}

void RenderMesh::MarkWritten(int32_t buffer)
{
    if (buffer >= 0 && buffer < kMeshBufferCount)
    {
        mWrittenBuffers |= 1u << buffer;
    }
}

// The material index is not checked here; it must be below mMaterialCount. The draw uses the
// buffers and vertex declaration that are bound at the time.
void RenderMesh::DrawSubset(int32_t material)
{
    const MeshSubset& subset = m_pMeshData->Materials()[material].mSubset;
    gGX.DrawPrimitive(m_pMeshData->mPrimitiveType, 0, 0, static_cast<uint32_t>(subset.mIndexCount),
                      static_cast<uint32_t>(subset.mIndexStart), static_cast<uint32_t>(subset.mPrimitiveCount), nullptr);
}

// Averages the transformed vertices, which is not the middle of their bounds: x values 0, 0 and 3
// give 1, not 1.5. An empty mesh returns zero, which also avoids dividing by a zero count.
Vector4 RenderMesh::ComputeCenter(const RenderMesh* mesh, const Matrix4x4& world)
{
    if (mesh == nullptr || mesh->m_pMeshData == nullptr || mesh->mShadows[kMeshMainVertices] == nullptr ||
        mesh->m_pMeshData->mVertexCount <= 0)
    {
        return VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    }
    const int32_t count = mesh->m_pMeshData->mVertexCount;
    const int32_t stride = mesh->m_pMeshData->mStride;
    const uint8_t* bytes = static_cast<const uint8_t*>(mesh->mShadows[kMeshMainVertices]);
    Vector4 sum = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < count; ++i)
    {
        float position[3];
        // The position is the first three floats of a vertex; the stride steps over the rest.
        std::memcpy(position, bytes + static_cast<size_t>(i) * stride, sizeof(position));
        const Vector4 p = Vector3TransformCoord(VectorSet(position[0], position[1], position[2], 1.0f), world);
        sum.x += p.x;
        sum.y += p.y;
        sum.z += p.z;
    }
    const float inverse = 1.0f / static_cast<float>(count);
    return VectorSet(sum.x * inverse, sum.y * inverse, sum.z * inverse, 0.0f);
}

namespace
{
// Measures from the origin of the transformed space, not from the mesh's centre, so the matrix
// must bring the wanted centre to the origin. It compares squares and takes one root at the end. A
// vertex at (3, 4, 12) counts as 5 without z and as 13 with it. A count of zero or less gives 0.
float LargestDistance(const RenderMesh* mesh, const Matrix4x4& world, int32_t count, bool withZ)
{
    const int32_t stride = mesh->m_pMeshData->mStride;
    const uint8_t* bytes = static_cast<const uint8_t*>(mesh->mShadows[kMeshMainVertices]);
    float best = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        float position[3];
        std::memcpy(position, bytes + static_cast<size_t>(i) * stride, sizeof(position));
        const Vector4 p = Vector3TransformCoord(VectorSet(position[0], position[1], position[2], 1.0f), world);
        const float d = p.x * p.x + p.y * p.y + (withZ ? p.z * p.z : 0.0f);
        if (d > best)
        {
            best = d;
        }
    }
    return std::sqrt(best);
}
} // namespace

// Without vertex data the result is 1, whereas ComputeRadius returns 0.
float RenderMesh::ComputeRadiusXY(const RenderMesh* mesh, const Matrix4x4& world)
{
    if (mesh == nullptr || mesh->m_pMeshData == nullptr || mesh->mShadows[kMeshMainVertices] == nullptr)
    {
        return 1.0f;
    }
    // The last vertex is left out.
    return LargestDistance(mesh, world, mesh->m_pMeshData->mVertexCount - 1, false);
}

float RenderMesh::ComputeRadius(const RenderMesh* mesh, const Matrix4x4& world)
{
    if (mesh == nullptr || mesh->m_pMeshData == nullptr || mesh->mShadows[kMeshMainVertices] == nullptr)
    {
        return 0.0f;
    }
    return LargestDistance(mesh, world, mesh->m_pMeshData->mVertexCount, true);
}

// Builds an image that CreateFromBytes can read back: header, data block, then fileValue as a
// four-byte second block. Materials beyond kMeshMaxMaterials are dropped, since the reader refuses
// a larger count. The vertex and index counts are stored unchecked, so they must already be within
// the reader's limits.
std::vector<uint8_t> WriteRenderMeshFile(int32_t vertexCount, int32_t indexCount,
                                         const std::vector<RenderMeshFileMaterial>& materials,
                                         int32_t fileValue)
{
    // The record sits after a 132-byte lead-in, past the offset field at 128.
    constexpr size_t kRecordAt = 132;
    const size_t count = materials.size() < static_cast<size_t>(kMeshMaxMaterials) ? materials.size()
                                                                                    : static_cast<size_t>(kMeshMaxMaterials);
    const size_t blockSize = kRecordAt + sizeof(MESH_DATA) + sizeof(MeshMaterial) * count;
    std::vector<uint8_t> bytes(kMeshFileHeaderBytes + blockSize + 4, 0);
    PutInt(bytes, 0, 0);
    PutInt(bytes, 4, static_cast<int32_t>(blockSize));
    PutInt(bytes, 8, 4);
    const size_t block = kMeshFileHeaderBytes;
    // Stored as an offset from the start of the file, header included, which the reader subtracts
    // again.
    PutInt(bytes, block + kMeshDataOffsetField, static_cast<int32_t>(kMeshFileHeaderBytes + kRecordAt));

    MESH_DATA head;
    std::memset(&head, 0, sizeof(head));
    head.mVertexCount = vertexCount;
    head.mIndexCount = indexCount;
    head.mStride = kMeshVertexStride;
    head.mPrimitiveType = kMeshPrimitiveType;
    head.mMaterialCount = static_cast<int32_t>(count);
    std::memcpy(bytes.data() + block + kRecordAt, &head, sizeof(head));
    for (size_t i = 0; i < count; ++i)
    {
        MeshMaterial material;
        FillMaterial(material, materials[i].mSubset);
        material.mDiffuse[0] = materials[i].mDiffuse.x;
        material.mDiffuse[1] = materials[i].mDiffuse.y;
        material.mDiffuse[2] = materials[i].mDiffuse.z;
        material.mDiffuse[3] = materials[i].mDiffuse.w;
        // strncpy adds no terminator when it cuts a long name; the last byte is still zero from
        // FillMaterial.
        std::strncpy(material.mTextureName, materials[i].mTextureName.c_str(), sizeof(material.mTextureName) - 1);
        std::memcpy(bytes.data() + block + kRecordAt + sizeof(MESH_DATA) + sizeof(MeshMaterial) * i, &material,
                    sizeof(material));
    }
    PutInt(bytes, block + blockSize, fileValue);
    return bytes;
}
