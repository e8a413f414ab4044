#pragma once

// One input for the readers of the skinned mesh and clip files: the bytes
// are read as a mesh and as a clip. What a reader accepts is then used as
// the game uses it (weights bound, the bone tree walked and multiplied,
// keys searched), so a file that loads can do no harm later either.

#include "characters/AnimationSet.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline void RunAnimationFilesInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    SkinnedMesh mesh;
    if (ParseSkinnedMesh(bytes, mesh))
    {
        BindVertexWeights(mesh);
        AnimationSet walker;
        walker.UpdateBoneTree(mesh.mRootNode);
    }
    AnimationClip clip;
    if (ParseAnimationClip(bytes, clip))
    {
        for (int32_t c = 0; c < clip.mChannelCount; ++c)
        {
            for (float t : {-1.0f, 0.0f, 0.5f * clip.mDuration, clip.mDuration, clip.mDuration + 1.0f})
            {
                volatile float factor = FindKeys(clip, c, t).mFactor;
                (void)factor;
            }
        }
    }
}
