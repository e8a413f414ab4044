// Voice lines by character type and event, and the landing sounds by the
// ground's material.

#include "characters/CharacterVoices.h"
#include "characters/GO_Character.h"

#include "audio/SoundManager.h"
#include "core/math/Random.h"
#include "core/tables/MaterialTypes.h"

namespace
{
constexpr int32_t kTypeCount = 13;
constexpr int32_t kMaxExtras = 6;
constexpr int32_t kFallEvent = 8;
constexpr int32_t kEffortEvent = 9;
constexpr int32_t kFirstHalfEvent = 15; // the steak's punches play half of the time
constexpr int32_t kLastHalfEvent = 18;
constexpr int32_t kHeavyLanding = 56;

// One cell: r = rand() mod (count + extra count) picks base + r for r below
// count, else extra r - count (-1 there plays nothing).
struct VoiceCell
{
    int32_t mBase = -1;
    int32_t mCount = 0;
    int32_t mExtras[kMaxExtras] = {-1, -1, -1, -1, -1, -1};
    int32_t mExtraCount = 0;
    float mFactor = 0.0f;
};

constexpr VoiceCell Range(int32_t first, int32_t last, float factor)
{
    VoiceCell cell;
    cell.mBase = first;
    cell.mCount = last - first + 1;
    cell.mFactor = factor;
    return cell;
}

constexpr VoiceCell Ranged(int32_t first, int32_t count, const int32_t (&extras)[kMaxExtras], int32_t extraCount,
                           float factor)
{
    VoiceCell cell;
    cell.mBase = first;
    cell.mCount = count;
    for (int32_t i = 0; i < kMaxExtras; ++i)
    {
        cell.mExtras[i] = extras[i];
    }
    cell.mExtraCount = extraCount;
    cell.mFactor = factor;
    return cell;
}

constexpr VoiceCell OneOf(const int32_t (&ids)[kMaxExtras], float factor)
{
    return Ranged(-1, 0, ids, kMaxExtras, factor);
}

constexpr VoiceCell None()
{
    return VoiceCell();
}

// The looks (events 10 and 11) of the meatball and the steak.
constexpr VoiceCell kMeatballLook = Ranged(623, 4, {-1, 715, -1, -1, -1, -1}, 2, 1.0f);
constexpr VoiceCell kSteakLook = Ranged(667, 3, {717, 718, -1, -1, -1, -1}, 2, 1.2f);

// Rows by event 1..19, columns by type 0..12 (banana and pineapple are silent).
// clang-format off
constexpr VoiceCell kVoices[kVoiceEventCount][kTypeCount] = {
    // 1 victory
    {Range(914, 919, 1.3f), Range(761, 769, 1.3f), Range(854, 863, 1.3f), Range(804, 809, 1.1f), None(), None(),
     Range(569, 576, 0.6f), Range(400, 404, 0.6f), Range(637, 640, 0.6f), Range(518, 523, 0.6f),
     Range(675, 677, 0.6f), Range(436, 440, 0.6f), Range(481, 486, 0.6f)},
    // 2 idle
    {None(), None(), None(), None(), None(), None(),
     Range(586, 590, 1.0f), Range(372, 376, 1.0f), OneOf({653, 654, 599, 600, 601, 602}, 1.0f),
     Range(541, 545, 2.2f), Range(688, 694, 1.6f), OneOf({448, 405, 406, 704, 705, 706}, 0.7f),
     Range(449, 452, 2.0f)},
    // 3 idle
    {None(), None(), None(), None(), None(), None(),
     Range(591, 597, 1.0f), Range(377, 381, 1.0f), Range(603, 609, 1.0f), Range(546, 549, 1.0f),
     Range(695, 701, 1.4f), Ranged(407, 3, {707, 708, 709, 710, 711, 712}, 6, 0.8f), Range(453, 457, 1.6f)},
    // 4 idle
    {None(), None(), None(), None(), None(), None(),
     Range(553, 556, 0.9f), Range(382, 387, 1.2f), Range(610, 615, 0.95f), OneOf({550, 551, 552, 497, 713, 714}, 0.9f),
     Range(655, 660, 1.0f), Range(410, 414, 1.5f), Range(458, 462, 1.4f)},
    // 5 idle
    {None(), None(), None(), None(), None(), None(),
     Range(557, 563, 1.5f), Ranged(388, 5, {702, 703, -1, -1, -1, -1}, 2, 0.7f), Range(616, 622, 1.1f),
     Range(498, 502, 1.3f), Range(661, 666, 1.0f), Range(415, 420, 1.2f),
     Ranged(463, 4, {712, -1, -1, -1, -1, -1}, 1, 1.3f)},
    // 6 hit
    {Range(889, 898, 0.99f), Range(737, 744, 0.99f), Range(827, 836, 0.99f), Range(777, 786, 0.99f), None(), None(),
     Range(582, 585, 0.7f), Range(367, 371, 0.7f), Range(647, 652, 0.7f), Range(535, 540, 0.7f),
     Range(684, 687, 0.7f), Range(444, 447, 0.7f), Range(492, 496, 0.7f)},
    // 7 death
    {Range(873, 879, 0.8f), Range(719, 727, 0.8f), Range(810, 816, 0.8f), Range(864, 871, 0.7f), None(), None(),
     Range(577, 581, 0.8f), Range(363, 366, 0.8f), Range(641, 646, 0.8f), Range(524, 528, 0.8f),
     Range(678, 683, 0.8f), Range(441, 443, 0.8f), Range(487, 491, 0.8f)},
    // 8 falling scream
    {Range(880, 888, 0.8f), Range(728, 736, 0.8f), Range(817, 826, 0.8f), Range(770, 776, 0.8f), None(), None(),
     None(), None(), None(), None(), None(), None(), None()},
    // 9 push or pull effort
    {Range(899, 905, 0.8f), Range(745, 751, 0.8f), Range(837, 845, 0.8f), Range(787, 795, 0.8f), None(), None(),
     None(), None(), None(), None(), None(), None(), None()},
    // 10 first look
    {None(), None(), None(), None(), None(), None(),
     Range(563, 568, 1.0f), Range(393, 395, 1.1f), kMeatballLook, Range(508, 512, 1.2f), kSteakLook,
     Range(421, 425, 1.1f), Range(467, 471, 1.3f)},
    // 11 second look
    {None(), None(), None(), None(), None(), None(),
     Range(563, 568, 1.0f), Range(396, 399, 1.3f), kMeatballLook, Range(513, 517, 1.4f), kSteakLook,
     Range(426, 430, 1.0f), Range(472, 476, 1.6f)},
    // 12 throw
    {Range(906, 913, 0.8f), Range(752, 760, 0.8f), Range(846, 853, 0.8f), Range(796, 803, 0.8f), None(), None(),
     None(), None(), None(), None(), None(), Range(431, 435, 1.0f), Range(477, 480, 1.0f)},
    // 13 ham shank gun laugh
    {None(), None(), None(), None(), None(), None(), None(), None(), None(), Range(529, 532, 1.0f), None(), None(),
     None()},
    // 14 meatball stand
    {None(), None(), None(), None(), None(), None(), None(), None(), Range(633, 636, 1.0f), None(), None(), None(),
     None()},
    // 15 to 17 steak punches, 18 its last punch
    {None(), None(), None(), None(), None(), None(), None(), None(), None(), None(), Range(670, 670, 1.0f), None(),
     None()},
    {None(), None(), None(), None(), None(), None(), None(), None(), None(), None(), Range(671, 671, 1.0f), None(),
     None()},
    {None(), None(), None(), None(), None(), None(), None(), None(), None(), None(), Range(672, 672, 1.0f), None(),
     None()},
    {None(), None(), None(), None(), None(), None(), None(), None(), None(), None(), Range(673, 674, 1.0f), None(),
     None()},
    // 19 meatball roll start
    {None(), None(), None(), None(), None(), None(), None(), None(), Range(627, 632, 1.0f), None(), None(), None(),
     None()},
};
// clang-format on
} // namespace

SoundChoice PickVoiceLine(int32_t type, int32_t event)
{
    if (type < 0 || type >= kTypeCount || event < 1 || event > kVoiceEventCount)
    {
        return {};
    }
    const VoiceCell& cell = kVoices[event - 1][type];
    const int32_t choices = cell.mCount + cell.mExtraCount;
    if (choices <= 0)
    {
        return {};
    }
    const int32_t r = choices > 1 ? GameRand() % choices : 0;
    const int32_t id = r < cell.mCount ? cell.mBase + r : cell.mExtras[r - cell.mCount];
    if (id < 0)
    {
        return {};
    }
    return {id, cell.mFactor};
}

SoundChoice LandingImpactSound(float kind)
{
    if (kind == 1.0f)
    {
        return {119, 2.5f}; // wood
    }
    if (kind == 2.0f)
    {
        return {72, 1.8f}; // metal
    }
    if (kind == 3.0f)
    {
        return {85, 1.0f}; // molten rock
    }
    if (kind == 4.0f)
    {
        return {41, 1.0f}; // ice
    }
    return {kHeavyLanding, 0.3f};
}

GO_Character::SoundRequest GO_Character::PlayVoice(int32_t event, float volume)
{
    if (event == kEffortEvent)
    {
        mVoiceTimer = 0.0f;
    }
    const SoundChoice line = PickVoiceLine(mType, event);
    // Every call draws once more; the steak's punches need it above one half.
    const float extra = Random01();
    SoundRequest request;
    if (line.mSoundId < 0 || (event >= kFirstHalfEvent && event <= kLastHalfEvent && !(extra > 0.5f)))
    {
        return request;
    }
    request.mSoundId = line.mSoundId;
    request.mVolume = line.mFactor * volume;
    request.mPositional = true;
    request.mPosition = mPosition;
    if (gSoundManager != nullptr)
    {
        request.mChannel = gSoundManager->Play(request.mSoundId, request.mVolume, &mPosition, nullptr);
    }
    // Only the heroes scream as they fall; the scream's channel locks their facing.
    if (event == kFallEvent)
    {
        mFallVoiceChannel = request.mChannel;
    }
    return request;
}

GO_Character::LandingSounds GO_Character::PlayLandingSound(float volume)
{
    LandingSounds sounds;
    // Fixed terrain has no body, so it is never the object stood on: the
    // landing hears what the feet meet, as the footsteps do.
    const GameObject* ground = FootSurface();
    if (ground == nullptr)
    {
        return sounds;
    }
    const int32_t material = ground->mMaterialType;
    const float kind = material >= 0 && material < kMaterialTypeCount ? gMaterialTypes[material].soundKind : 0.0f;
    const SoundChoice impact = LandingImpactSound(kind);
    sounds.mHeavy.mSoundId = kHeavyLanding;
    sounds.mHeavy.mVolume = 0.4f * volume;
    sounds.mMaterial.mSoundId = impact.mSoundId;
    sounds.mMaterial.mVolume = impact.mFactor * volume;
    // Landings are heard the same wherever they happen.
    for (SoundRequest* request : {&sounds.mHeavy, &sounds.mMaterial})
    {
        if (gSoundManager != nullptr)
        {
            request->mChannel = gSoundManager->Play(request->mSoundId, request->mVolume, nullptr, nullptr);
        }
    }
    return sounds;
}
