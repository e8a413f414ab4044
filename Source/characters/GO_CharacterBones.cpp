/*
 * Turns bones of a character's posed skeleton into world points for its feet and hands. A bone's
 * offset is turned by tilt and current facing, then added to the position, so each point follows
 * the pose at the time of the call. The midpoint of the hands instead comes from two stored
 * points, which are not refreshed here.
 */
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"

#include "core/files/Log.h"
#include "core/geometry/Geometry2D.h"

namespace
{
// Types whose skeleton lacked a queried bone, logged once each.
int32_t gMissingBoneLogged[kCharacterTypeCount] = {};
} // namespace

bool GO_Character::BoneOffset(const char* bone, Vector4* offset) const
{
    // The fourth column of the bone's global matrix in the type's posed
    // skeleton; a type without a usable mesh has no bones.
    const AnimationSet* set = AnimationSetOf(this);
    const Matrix4x4* global = set != nullptr ? set->FindBoneMatrix(bone) : nullptr;
    if (global == nullptr)
    {
        // The offset stays unwritten, so callers must check the result.
        return false;
    }
    *offset = VectorSet(global->m[0][3], global->m[1][3], global->m[2][3], 0.0f);
    return true;
}

Vector4 GO_Character::BonePoint(const char* bone)
{
    Vector4 offset = {};
    if (!BoneOffset(bone, &offset))
    {
        // The flag is per type, so a second missing bone of the same type goes unlogged.
        if (mType >= 0 && mType < kCharacterTypeCount && gMissingBoneLogged[mType] == 0)
        {
            gMissingBoneLogged[mType] = 1;
            LogString(2, std::string("the skeleton of ") + CharacterTypeName(mType) + " has no " + bone +
                             "; its hands and feet stand at its position");
        }
        return mPosition;
    }
    // Rotating before adding the position turns the bone about the character, not the world
    // origin.
    return mPosition + RotateVectorByAngles(offset, VectorSet(mTilt, mCurrentFacing, 0.0f, 0.0f));
}

Vector4 GO_Character::GetFeetPosition()
{
    const Vector4 right = BonePoint("Bip01_R_Foot");
    const Vector4 left = BonePoint("Bip01_L_Foot");
    // Feet at x 2 and 4 give 3; a missing foot counts as mPosition.
    return VectorSet((right.x + left.x) * 0.5f, (right.y + left.y) * 0.5f, 0.0f, 0.0f);
}

Vector4 GO_Character::GetRightHandPosition()
{
    const Vector4 hand = BonePoint("Bip01_R_Hand");
    return VectorSet(hand.x, hand.y, hand.z, 0.0f);
}

Vector4 GO_Character::GetLeftHandPosition()
{
    const Vector4 hand = BonePoint("Bip01_L_Hand");
    return VectorSet(hand.x, hand.y, hand.z, 0.0f);
}

Vector4 GO_Character::GetHandsPosition() const
{
    return (mRightHandPoint + mLeftHandPoint) * 0.5f;
}
