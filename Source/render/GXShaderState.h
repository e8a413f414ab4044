#pragma once

#include <cstdint>
#include <unordered_map>

class Texture;

constexpr int kShaderRegisters = 256;
constexpr int kRegisterNameLength = 32;
constexpr int kSamplerUnitsPerProgram = 16;
constexpr int kRenderTargetAttachments = 4;
constexpr int kFurtherFramebuffers = 10;
constexpr int kVertexDeclarationCount = 10;

// Positions in GXShaderState::mFramebuffers; the rest serve the liquid passes.
constexpr int kFramebufferCopy = 0;
constexpr int kFramebufferBlitRead = 1;
constexpr int kFramebufferBlitDraw = 2;

// Location cache values below 0: -1 not looked up yet, -2 down to -10 after
// one to nine failed lookups; at -10 the name is never looked up again.
constexpr int32_t kLocationUnknown = -1;
constexpr int32_t kLocationGaveUp = -10;

// The last value set on one constant register: 4 floats (size 1) or a
// 4 x 4 matrix (size 4); size 0 means never set.
struct ShaderConstant
{
    float mValues[16] = {};
    int32_t mSize = 0;
};

// What the device layer knows about one linked program. GL hands out
// uniform and sampler locations per program, so every cache is kept per
// program and nothing is shared between programs that use the same slot.
struct GXProgramRecord
{
    GXProgramRecord();

    int32_t mProgram = -1;
    int32_t mVertexLocations[kShaderRegisters];
    int32_t mPixelLocations[kShaderRegisters];
    // Registers whose uniform the program has, in register order, ended by -1;
    // filled when the program is registered after linking.
    int32_t mVertexRegisters[kShaderRegisters + 1];
    int32_t mPixelRegisters[kShaderRegisters + 1];
    bool mRegistersKnown = false;
    // Sampler uniform location of texture units 0..15 (-1 = none).
    int32_t mSamplerLocations[kSamplerUnitsPerProgram];
};

// The part of the ShaderPipe that the device layer (gGX) maintains: register
// names, per-program uniform caches, constant values, the current program and
// slots, the framebuffers and the render-target attachments.
class GXShaderState
{
public:
    GXShaderState();
    virtual ~GXShaderState() = default;

    // The record of a program, made on first use (at link time or when the
    // program is first made current), never per frame afterwards.
    GXProgramRecord& ProgramRecord(int32_t program);
    // The record of the current program (null when none is current).
    GXProgramRecord* CurrentRecord();

    // Texture currently attached as colour attachment 0, or null.
    Texture* GetRenderTarget() const { return mTargets[0]; }

    int32_t mDeclarationIds[kVertexDeclarationCount] = {};
    int32_t mCurrentDeclaration = -1;
    int32_t mLastDeclaration = -1;

    int32_t mCurrentProgram = -1;
    int32_t mCurrentVertexSlot = -1;
    int32_t mCurrentPixelSlot = -1;
    GXProgramRecord* mCurrentRecord = nullptr;

    // Uniform name of every constant register; empty = no uniform.
    char mVertexRegisterNames[kShaderRegisters][kRegisterNameLength] = {};
    char mPixelRegisterNames[kShaderRegisters][kRegisterNameLength] = {};

    ShaderConstant mVertexConstants[kShaderRegisters];
    ShaderConstant mPixelConstants[kShaderRegisters];

    std::unordered_map<int32_t, GXProgramRecord> mPrograms;

    uint32_t mRenderFramebuffer = 0;
    uint32_t mFramebuffers[kFurtherFramebuffers] = {};
    uint32_t mTargetNames[kRenderTargetAttachments] = {};
    Texture* mTargets[kRenderTargetAttachments] = {};
    uint32_t mUserIndexBuffer = 0;
    uint32_t mUserIndexBytes = 0; // the user index buffer's storage
    uint32_t mSpareBuffer = 0;

private:
    void FillRegisterNames();
};
