// The bone queries: world positions of the skeleton's foot and hand bones,
// read from the type's posed skeleton.

#include "characters/GO_Character.h"

#include "characters/AnimationSet.h"
#include "characters/CharacterDef.h"
#include "core/files/Log.h"
#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"

#include <string>

namespace
{
constexpr const char* kRightFoot = "Bip01_R_Foot";
constexpr const char* kLeftFoot = "Bip01_L_Foot";
constexpr const char* kRightHand = "Bip01_R_Hand";
constexpr const char* kLeftHand = "Bip01_L_Hand";

// A bone's offset from the character: the fourth column of its global
// matrix, turned by the body's tilt and facing.
Vector4 BoneOffset(const GO_Character* ch, const Matrix4x4& bone)
{
    const Vector4 offset = VectorSet(bone.m[0][3], bone.m[1][3], bone.m[2][3], 0.0f);
    return RotateVectorByAngles(offset, VectorSet(ch->mTilt, ch->mCurrentFacing, 0.0f, 0.0f));
}

// The bone's global matrix, or null (logged once per type) when the
// skeleton lacks it.
const Matrix4x4* QueryBone(const GO_Character* ch, const char* name)
{
    AnimationSet* set = AnimationSetOf(ch);
    if (set == nullptr || !set->HasUsableMesh())
    {
        return nullptr;
    }
    const Matrix4x4* bone = set->FindBoneMatrix(name);
    if (bone == nullptr && !set->mMissingBonesLogged)
    {
        set->mMissingBonesLogged = true;
        LogString(2, std::string("the skeleton of ") + CharacterTypeName(ch->mType) + " has no bone " + name +
                         "; its bone points are the character's position");
    }
    return bone;
}
// A hand bone's world position (x, y and z), or the character's position.
Vector4 HandPosition(const GO_Character* ch, const char* name)
{
    const Matrix4x4* bone = QueryBone(ch, name);
    if (bone == nullptr)
    {
        return ch->mPosition;
    }
    const Vector4 offset = BoneOffset(ch, *bone);
    const Vector4& p = ch->mPosition;
    return VectorSet(p.x + offset.x, p.y + offset.y, p.z + offset.z, p.w);
}
} // namespace

Vector4 GO_Character::GetFeetPosition() const
{
    const Matrix4x4* right = QueryBone(this, kRightFoot);
    const Matrix4x4* left = right != nullptr ? QueryBone(this, kLeftFoot) : nullptr;
    if (left == nullptr)
    {
        return mPosition;
    }
    const Vector4 a = BoneOffset(this, *right);
    const Vector4 b = BoneOffset(this, *left);
    return VectorSet(mPosition.x + (a.x + b.x) * 0.5f, mPosition.y + (a.y + b.y) * 0.5f, mPosition.z, mPosition.w);
}

Vector4 GO_Character::GetRightHandPosition() const
{
    return HandPosition(this, kRightHand);
}

Vector4 GO_Character::GetLeftHandPosition() const
{
    return HandPosition(this, kLeftHand);
}

Vector4 GO_Character::GetHandsPosition() const
{
    return (mRightHandPoint + mLeftHandPoint) * 0.5f;
}
