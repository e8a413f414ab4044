// Clip playback over the four blend layers, posing the shared skeleton and
// the bone hierarchy, the skeleton's hand and foot points, and the sounds
// that follow a clip's phase.

#include "characters/AnimationSet.h"

#include "audio/SoundManager.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "core/math/MathUtil.h"
#include "core/math/Random.h"
#include "core/tables/MaterialTypes.h"
#include "meshes/LinePoint.h"

#include <cmath>

namespace
{
// A pair (first, second) over the first `count` entries of the shared time
// array: the first index from 1 whose time is not below t, stopping at the
// list's last key. Fewer than 2 keys give (0, 0).
void KeyPair(const float* times, int32_t count, float t, int32_t (&pair)[2])
{
    pair[0] = pair[1] = 0;
    if (count < 2)
    {
        return;
    }
    int32_t i = 1;
    while (i < count - 1 && times[i] < t)
    {
        ++i;
    }
    pair[0] = i - 1;
    pair[1] = i;
}

Vector4 Lerp(const Vector4* keys, const int32_t (&pair)[2], float f)
{
    const Vector4& a = keys[pair[0]];
    const Vector4& b = keys[pair[1]];
    return VectorSet(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, 0.0f);
}

// Keys are stored as read (w, x, y, z); the math works on (x, y, z, w).
Vector4 Quaternion(const Vector4& key)
{
    return VectorSet(key.y, key.z, key.w, key.x);
}

bool IsFinite(const Matrix4x4& m)
{
    for (int32_t i = 0; i < 16; ++i)
    {
        if (!std::isfinite(m.m[i / 4][i % 4]))
        {
            return false;
        }
    }
    return true;
}

} // namespace

AnimationSet* AnimationSetOf(const GO_Character* ch)
{
    if (ch == nullptr || ch->mType < 0 || ch->mType >= kCharacterTypeCount)
    {
        return nullptr;
    }
    return &gCharacterDefs[ch->mType].mAnimationSet;
}

KeySample FindKeys(const AnimationClip& clip, int32_t channel, float time)
{
    KeySample sample;
    const float* times = clip.mKeyTimes[channel];
    KeyPair(times, clip.mPositionKeyCount[channel], time, sample.mPositionPair);
    KeyPair(times, clip.mRotationKeyCount[channel], time, sample.mRotationPair);
    KeyPair(times, clip.mScaleKeyCount[channel], time, sample.mScalePair);
    // One factor for all three lists, from the list whose second index is
    // the largest (positions first on ties).
    const int32_t* pair = sample.mPositionPair;
    if (sample.mRotationPair[1] > pair[1])
    {
        pair = sample.mRotationPair;
    }
    if (sample.mScalePair[1] > pair[1])
    {
        pair = sample.mScalePair;
    }
    const float gap = times != nullptr ? times[pair[1]] - times[pair[0]] : 0.0f;
    // Later key lists overwrite the shared times, so two keys can share a
    // time: a zero gap takes the first key instead of dividing by it.
    sample.mFactor = gap > 0.0f ? (time - times[pair[0]]) / gap : 0.0f;
    return sample;
}

void AnimationSet::PlayClip(GO_Character* ch, int32_t clipSlot, int32_t animId, float blendTime, int32_t nextAnim,
                            float speed, float startTime, float chainBlend)
{
    if (ch == nullptr)
    {
        return;
    }
    if (animId == ch->mCurrentAnim && blendTime >= 0.0f)
    {
        ch->mAnimSpeed = speed;
        return;
    }
    ch->mAnimHolding = false;
    const float remaining = ch->mBlendRemaining;
    ch->mCurrentAnim = animId;
    if (remaining == 0.0f || ch->mBlendProgress > 0.5f)
    {
        // The clip playing so far fades out from where it stands.
        ch->mPrevClipSlot = ch->mClipSlot;
        ch->mBlendClock = ch->mAnimTime;
        ch->mBlendStart = ch->mAnimTime;
    }
    const float d = ch->mBlendClock;
    ch->mClipSlot = clipSlot >= 0 && clipSlot < kMaxClipSlots ? clipSlot : 0;
    ch->mNextAnim = nextAnim;
    ch->mAnimTime = startTime;
    ch->mBlendRate = 1.0f;
    const int32_t n = ch->mLayerRing;
    ch->mBlendLayer = n;
    ch->mBlendEnd = d + blendTime;
    if (ch->mBlendEnd > d)
    {
        ch->mBlendLayer = n == 0 ? kBlendLayerCount - 1 : n - 1;
    }
    ch->mLayerRing = n + 1 >= kBlendLayerCount ? 0 : n + 1;
    ch->mAnimSpeed = speed;
    ch->mChainBlend = chainBlend;
    if (remaining > 0.0f && ch->mBlendProgress < 0.5f)
    {
        // An interrupted fade carries its progress into the new window.
        ch->mBlendClock = ch->mBlendProgress * blendTime + d;
    }
}

int32_t AnimationSet::Update(float dt, GO_Character* ch)
{
    if (mClipSlots.empty() || ch == nullptr || mMesh == nullptr)
    {
        return 0;
    }
    PlayStepSounds(ch);
    int32_t chained = 0;
    // A holding character keeps its time, but its own frozen pose is put
    // back on the shared skeleton, which other characters of the type move.
    if (!ch->mAnimHolding)
    {
        chained = AdvanceClip(dt, ch);
    }
    SettleLayers(ch);
    const AnimationClip& current = mMesh->mClips[ch->mClipSlot];
    if (current.mChannelCount > 0 && mMeshUsable)
    {
        Pose(ch);
        if (mMesh->mRootNode != nullptr)
        {
            ComputeGlobalMatrix(mMesh->mRootNode);
            for (Bone* child : mMesh->mRootNode->mChildren)
            {
                UpdateBoneTree(child);
            }
        }
    }
    ch->mFeetPoint = ch->GetFeetPosition();
    ch->mRightHandPoint = ch->GetRightHandPosition();
    ch->mLeftHandPoint = ch->GetLeftHandPosition();
    ch->mHandsPoint = ch->GetHandsPosition();
    ch->mHandsOffset = VectorSet(ch->mHandsPoint.x - ch->mPosition.x, ch->mHandsPoint.y - ch->mPosition.y, 0.0f, 0.0f);
    ch->mHandsPoint.z = 0.0f;
    ch->mHandsPoint.w = 0.0f;
    return chained;
}

int32_t AnimationSet::AdvanceClip(float dt, GO_Character* ch)
{
    const float duration = mClipDurations[ch->mClipSlot];
    ch->mPrevAnimPhase = ch->mAnimPhase;
    ch->mPrevAnimTime = ch->mAnimTime;
    ch->mAnimTime += ch->mAnimSpeed * dt;
    ch->mBlendClock += ch->mBlendRate * dt;
    if (!(duration > 0.0f))
    {
        // All keys at one time: the clip shows its first pose; it chains
        // when asked to, and otherwise holds (it cannot loop).
        ch->mAnimTime = 0.0f;
        ch->mAnimPhase = 1.0f;
        if (ch->mNextAnim >= 0)
        {
            return ChainToNext(ch);
        }
        ch->mAnimHolding = true;
        return 0;
    }
    ch->mAnimPhase = Clamp(ch->mAnimTime / duration, 0.0f, 1.0f);
    if (ch->mAnimTime < duration)
    {
        return 0;
    }
    if (ch->mNextAnim >= 0)
    {
        ch->mAnimTime = duration;
        return ChainToNext(ch);
    }
    if (ch->mNextAnim == -1)
    {
        // The same as taking the duration off until the time is below it.
        ch->mAnimTime = std::fmod(ch->mAnimTime, duration);
    }
    else if (ch->mNextAnim == -2)
    {
        ch->mAnimHolding = true;
    }
    return 0;
}

int32_t AnimationSet::ChainToNext(GO_Character* ch)
{
    ch->mBlendRemaining = 0.0f;
    const int32_t next = ch->mNextAnim;
    // Types loaded with the stand clip only have one table entry.
    const int32_t slot = next < static_cast<int32_t>(mClipSlots.size()) ? mClipSlots[static_cast<size_t>(next)] : 0;
    PlayClip(ch, slot, next, ch->mChainBlend, -1, 1.0f, 0.0f, 0.25f);
    return 1;
}

void AnimationSet::SettleLayers(GO_Character* ch)
{
    const float h = ch->mBlendClock;
    const float s = ch->mBlendStart;
    const float e = ch->mBlendEnd;
    float w = 0.0f;
    BlendLayer* layers = mMesh->mLayers;
    const bool fading = h < e && e - s > 0.0f;
    if (fading)
    {
        ch->mBlendRemaining = e - h;
        ch->mBlendProgress = 1.0f - (e - h) / (e - s);
        w = 1.0f - (h - s) / (e - s);
        // The outgoing clip stays frozen at the moment the fade began.
        layers[ch->mBlendLayer] = BlendLayer{1, ch->mPrevClipSlot, w, 1.0f, ch->mBlendStart - 0.001f};
    }
    else
    {
        ch->mBlendRemaining = 0.0f;
        ch->mBlendProgress = 0.0f;
    }
    for (int32_t layer = 0; layer < kBlendLayerCount; ++layer)
    {
        if (layer != ch->mLayerRing && (!fading || layer != ch->mBlendLayer))
        {
            layers[layer].mActive = 0;
            layers[layer].mWeight = 0.0f;
        }
    }
    layers[ch->mLayerRing] = BlendLayer{1, ch->mClipSlot, 1.0f - w, 1.0f, ch->mAnimTime};
}

void AnimationSet::Pose(GO_Character* ch)
{
    if (mMesh == nullptr || ch == nullptr)
    {
        return;
    }
    for (int32_t b = 0; b < mMesh->mBoneCount; ++b)
    {
        Bone& bone = mMesh->mBones[b];
        for (Matrix4x4& pose : bone.mLayerPose)
        {
            pose = bone.mBindLocal;
        }
    }
    int32_t active = 0;
    for (const BlendLayer& layer : mMesh->mLayers)
    {
        if (layer.mActive == 0)
        {
            continue;
        }
        // The first sample is the current clip's, every later one the outgoing clip's.
        const BlendLayer& source = mMesh->mLayers[active == 0 ? ch->mLayerRing : ch->mBlendLayer];
        SampleClip(source.mClipSlot, source.mTime, active);
        ++active;
    }
    if (active == 0)
    {
        return;
    }
    const float c = mMesh->mLayers[ch->mLayerRing].mWeight;
    for (int32_t b = 0; b < mMesh->mBoneCount; ++b)
    {
        Bone& bone = mMesh->mBones[b];
        if (active == 1)
        {
            bone.mLocal = bone.mLayerPose[0];
            continue;
        }
        for (int32_t i = 0; i < 16; ++i)
        {
            bone.mLocal.m[i / 4][i % 4] =
                bone.mLayerPose[1].m[i / 4][i % 4] * (1.0f - c) + bone.mLayerPose[0].m[i / 4][i % 4] * c;
        }
    }
}

void AnimationSet::SampleClip(int32_t clipSlot, float time, int32_t poseIndex)
{
    if (clipSlot < 0 || clipSlot >= kMaxClipSlots || poseIndex >= kBlendLayerCount)
    {
        return;
    }
    const AnimationClip& clip = mMesh->mClips[clipSlot];
    for (int32_t c = 0; c < clip.mChannelCount; ++c)
    {
        const auto found = mMesh->mBoneIndex.find(clip.mChannelNames[c]);
        if (found == mMesh->mBoneIndex.end())
        {
            continue;
        }
        Bone& bone = mMesh->mBones[found->second - 1];
        const KeySample keys = FindKeys(clip, c, time);
        const float f = keys.mFactor;
        // A list without keys leaves its part of the bind pose.
        Vector4 position = VectorSet(bone.mBindLocal.m[0][3], bone.mBindLocal.m[1][3], bone.mBindLocal.m[2][3], 0.0f);
        if (clip.mPositionKeyCount[c] > 0)
        {
            position = Lerp(clip.mPositionKeys[c], keys.mPositionPair, f);
        }
        Vector4 scale = VectorSet(1.0f, 1.0f, 1.0f, 0.0f);
        if (clip.mScaleKeyCount[c] > 0)
        {
            scale = Lerp(clip.mScaleKeys[c], keys.mScalePair, f);
        }
        Vector4 rotation = VectorSet(0.0f, 0.0f, 0.0f, 1.0f);
        if (clip.mRotationKeyCount[c] > 0)
        {
            const Vector4 a = Quaternion(clip.mRotationKeys[c][keys.mRotationPair[0]]);
            const Vector4 b = Quaternion(clip.mRotationKeys[c][keys.mRotationPair[1]]);
            rotation = a;
            if (keys.mRotationPair[0] != keys.mRotationPair[1])
            {
                QuaternionSlerp(&rotation, &a, &b, f);
            }
        }
        float* q[4] = {&rotation.x, &rotation.y, &rotation.z, &rotation.w};
        for (float* component : q)
        {
            if (std::fabs(*component) < 0.0001f)
            {
                *component = 0.0f;
            }
        }
        Matrix4x4 pose = MatrixRotationQuaternion(rotation);
        const float scales[3] = {scale.x, scale.y, scale.z};
        for (int32_t r = 0; r < 3; ++r)
        {
            for (int32_t col = 0; col < 3; ++col)
            {
                pose.m[r][col] *= scales[col];
            }
        }
        pose.m[0][3] = position.x;
        pose.m[1][3] = position.y;
        pose.m[2][3] = position.z;
        // Keys far outside a clip's times can still overflow: such a pose
        // keeps the bind pose rather than spread through the skeleton.
        if (IsFinite(pose))
        {
            bone.mLayerPose[poseIndex] = pose;
        }
    }
}

void AnimationSet::ComputeGlobalMatrix(Bone* node)
{
    if (node == nullptr)
    {
        return;
    }
    node->mGlobal = node->mLocal;
    for (const Bone* ancestor = node->mParent; ancestor != nullptr; ancestor = ancestor->mParent)
    {
        node->mGlobal = ancestor->mLocal * node->mGlobal;
    }
}

void AnimationSet::UpdateBoneTree(Bone* node)
{
    if (node == nullptr)
    {
        return;
    }
    ComputeGlobalMatrix(node);
    for (Bone* child : node->mChildren)
    {
        UpdateBoneTree(child);
    }
}

void AnimationSet::PlayStepSounds(GO_Character* ch)
{
    const int32_t anim = ch->mCurrentAnim;
    const float before = ch->mPrevAnimPhase;
    const float now = ch->mAnimPhase;
    auto passed = [before, now](float mark) { return before < mark && now > mark; };
    if (anim == 22 || anim == 24 || anim == 26 || anim == 28)
    {
        const LinePoint* surface = ch->mSurfacePoints[0];
        if ((passed(0.2f) || passed(0.7f)) && surface != nullptr && surface->mOwner != nullptr)
        {
            PlayClimbSound(ch, surface->mOwner, 0);
        }
    }
    if (ch->mType == 7 && anim >= 54 && anim <= 56 && passed(0.7f) && gSoundManager != nullptr)
    {
        // The cheddar chunk's missile set-up.
        gSoundManager->Play(209, 3.5f, &ch->mPosition, nullptr);
    }
}

void AnimationSet::PlayClimbSound(GO_Character* ch, GameObject* surface, int32_t kind)
{
    if (gSoundManager == nullptr || ch == nullptr)
    {
        return;
    }
    const Vector4* at = &ch->mPosition;
    if (ch->mCurrentAnim == 28 || ch->mCurrentAnim == 22)
    {
        // Only a chain (rope type 3) would sound of metal; the character's
        // own rope type is what is tested, and nothing sets it.
        const int32_t first = ch->mRopeType == 3 ? 931 : 923;
        gSoundManager->Play(first + GameRand() % 4, 1.2f, at, nullptr);
        return;
    }
    if (surface == nullptr)
    {
        gSoundManager->Play(923, 1.3f, at, nullptr);
        return;
    }
    // Earth, rock, metal, wood by the material's editor category.
    const int32_t material = surface->mMaterialType;
    const int32_t category =
        material >= 0 && material < kMaterialTypeCount ? gMaterialTypes[material].category : -1;
    int32_t grab = 927;
    int32_t climb = 923;
    if (material != 0 && material != 48)
    {
        if (category == 0)
        {
            grab = 929;
            climb = 935;
        }
        else if (category == 1)
        {
            grab = 928;
            climb = 931;
        }
        else if (category == 2)
        {
            grab = 930;
            climb = 939;
        }
    }
    if (kind == 1)
    {
        gSoundManager->Play(grab, 1.3f, at, nullptr);
    }
    else
    {
        gSoundManager->Play(climb + GameRand() % 4, 1.6f, at, nullptr);
    }
}
