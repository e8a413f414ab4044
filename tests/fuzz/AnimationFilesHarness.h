#pragma once

// One input for the readers of the skinned mesh and clip files: the bytes
// are read as a mesh and as a clip. What a reader accepts is then used as
// the game uses it (weights bound, the bone tree walked and multiplied,
// keys searched), so a file that loads can do no harm later either.

#include "characters/AnimationSet.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

// What the readers made of one input: each file either taken, with every
// value a finite number, or refused with its reason.
struct AnimationFilesOutcome
{
    bool mMeshTaken = false;
    std::string mMeshRefusal;
    bool mMeshFinite = true;
    bool mClipTaken = false;
    std::string mClipRefusal;
    bool mClipFinite = true;
};

inline bool AllFinite(const float* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (!std::isfinite(values[i]))
        {
            return false;
        }
    }
    return true;
}

inline AnimationFilesOutcome RunAnimationFilesInput(const uint8_t* data, size_t size)
{
    AnimationFilesOutcome outcome;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    SkinnedMesh mesh;
    outcome.mMeshTaken = ParseSkinnedMesh(bytes, mesh, &outcome.mMeshRefusal);
    if (outcome.mMeshTaken)
    {
        for (const SkinnedVertex& v : mesh.mVertices)
        {
            outcome.mMeshFinite = outcome.mMeshFinite && AllFinite(v.position, 3) && AllFinite(v.normal, 3) &&
                                  AllFinite(v.uv, 2);
        }
        BindVertexWeights(mesh);
        AnimationSet walker;
        walker.UpdateBoneTree(mesh.mRootNode);
    }
    AnimationClip clip;
    outcome.mClipTaken = ParseAnimationClip(bytes, clip, &outcome.mClipRefusal);
    if (outcome.mClipTaken)
    {
        outcome.mClipFinite = std::isfinite(clip.mDuration);
        for (int32_t c = 0; c < clip.mChannelCount; ++c)
        {
            const int32_t longest =
                std::max({clip.mPositionKeyCount[c], clip.mRotationKeyCount[c], clip.mScaleKeyCount[c]});
            outcome.mClipFinite = outcome.mClipFinite && AllFinite(clip.mKeyTimes[c], static_cast<size_t>(longest)) &&
                                  AllFinite(&clip.mRotationKeys[c][0].x, 4u * clip.mRotationKeyCount[c]);
            for (float t : {-1.0f, 0.0f, 0.5f * clip.mDuration, clip.mDuration, clip.mDuration + 1.0f})
            {
                volatile float factor = FindKeys(clip, c, t).mFactor;
                (void)factor;
            }
        }
    }
    return outcome;
}
