// The level-end page's frame: the celebrating characters, the page, the
// glinting award marks, the row of stars or area marks and the sounds that
// go with each line as it is revealed.

#include "frontend/LevelEndPage.h"

#include "audio/SoundManager.h"
#include "backgrounds/World.h"
#include "characters/AnimationSet.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/base/Helpers.h"
#include "frontend/ButtonCanvas.h"
#include "frontend/UITables.h"
#include "players/Tournament.h"
#include "render/Camera.h"

#include <algorithm>
#include <cmath>

namespace
{
// Each frame is built in a fixed order: the menu characters are advanced, the camera is put back
// to its saved pose, the backdrop goes down, the base page draws its lines, and the marks go on
// top. Whatever is timed compares mTimeShown with mRevealTimes, which the results code fills when
// it lays out the page, while mTally gives the award, the positions and the range of marks.
// mRatePrompt switches the frame between the rating stars and the result marks.
constexpr int32_t kHeroCount = 4;
constexpr int32_t kLastEnemyType = 13;
constexpr int32_t kAnimCelebrate = 45;
constexpr int32_t kAnimStand = 0;
constexpr float kCharacterStep = 0.016f;
constexpr float kStarCount = 5.0f;
const Vector4 kGold = {2.0f, 1.5f, 0.5f, 1.0f};
// How far below its anchor the middle of a results line is drawn.
constexpr float kTextMiddle = 0.5f;

// Steps by a fixed 0.016 per call, so the animation's pace follows the number of frames drawn; a
// character without an animation set is left alone.
void Advance(GO_Character& character)
{
    if (AnimationSet* set = AnimationSetOf(&character))
    {
        set->Update(kCharacterStep, &character);
    }
}

// A world point of the page's screen-anchored layout: anchors are taken
// from the page's view centre, as its buttons' are.
Vector4 LayoutPoint(float x, float y, float z)
{
    const Vector4& centre = gLevelEndPage.mViewCentre;
    return VectorSet(centre.x + x, centre.y + y, z, 0.0f);
}

void DrawMark(Texture* texture, const Vector4& centre, float width, float height, const Vector4& colour)
{
    ButtonQuad quad;
    quad.mCentre = centre;
    quad.mWidth = width;
    quad.mHeight = height;
    quad.mTexture = texture;
    quad.mColour = colour;
    GetButtonCanvas()->DrawQuad(quad);
}
} // namespace

void LevelEndPage::Render(int32_t leaving)
{
    if (gUI == nullptr)
    {
        return;
    }
    const Vector4 awardColour = mRatePrompt != 0 ? kGold : StatusColor(mTally.mAward);
    RenderCharacters();
    if (gUI->mCamera != nullptr)
    {
        // Both fields must be set before BuildMatrices, or the matrices would be built from
        // whatever pose the camera held before.
        gUI->mCamera->mPosition = mSavedCamera[0];
        gUI->mCamera->mLookAt = mSavedCamera[1];
        gUI->mCamera->BuildMatrices();
    }
    // The page draws the whole frame: its ground first, so the rate prompt
    // and the level's last frame are gone once the results show.
    gUI->RenderLevelEndBackdrop();
    UIPage::Render();
    if (mRatePrompt == 0)
    {
        RenderCornerMarks(awardColour);
    }
    // While the page is leaving it is still drawn, but no further reveal sound starts.
    if (leaving == 0)
    {
        PlayRevealSounds();
    }
    // The sine is mapped from -1..1 to a pulse of 0..1, one full beat taking about 1.05 on the
    // page's clock.
    RenderMarks(0.5f + 0.5f * std::sin(mTimeShown * 6.0f));
    if (mRatePrompt == 0 && mTally.mAreaCleared != 0 && gTournamentMode <= 0 && gUI->mAreaClearedTexture != nullptr)
    {
        // The cleared time is set only when the area counts as cleared and is 0 otherwise, so this
        // relies on the mAreaCleared test above. With a reveal at 5.4 and the clock at 5.8 the
        // picture is at alpha 0.4.
        const float fade = std::clamp(mTimeShown - mRevealTimes[kRevealCleared], 0.0f, 1.0f);
        DrawMark(gUI->mAreaClearedTexture, LayoutPoint(0.0f, 0.0f, mOrigin.z), 12.0f, 6.0f,
                 VectorSet(awardColour.x, awardColour.y, awardColour.z, fade));
    }
}

void LevelEndPage::RenderCharacters()
{
    for (int32_t type = 0; type < kHeroCount; ++type)
    {
        GO_Character* hero = gUI->mMenuCharacters[type];
        if (hero == nullptr)
        {
            continue;
        }
        // The test keeps the animation from being requested again on every frame while it is
        // already current.
        if (hero->GetCurrentAnim() != kAnimCelebrate)
        {
            hero->PlayAnimation(kAnimCelebrate, 0.3f, -1, 1.0f, 0, 0.0f, 0.25f);
        }
        Advance(*hero);
    }
    // The second bound keeps the index inside mMenuCharacters should the table be shorter than the
    // enemy range.
    for (int32_t type = kFirstEnemyType; type <= kLastEnemyType && type < UI::kMenuCharacterCount; ++type)
    {
        GO_Character* enemy = gUI->mMenuCharacters[type];
        if (enemy == nullptr || gCurrentWorld == nullptr || gCurrentWorld->mTypePresent[type] == 0)
        {
            continue;
        }
        if (enemy->GetCurrentAnim() != kAnimStand)
        {
            enemy->PlayAnimation(kAnimStand, 0.3f, -1, 1.0f, 0, 0.0f, 0.25f);
        }
        // The drift adds up in the character's own position and is scaled by the frame, unlike the
        // fixed animation step.
        enemy->mPosition.x += 0.018f * FrameScale();
        Advance(*enemy);
    }
}

void LevelEndPage::RenderCornerMarks(const Vector4& colour)
{
    // Four glints around the award line, each at its own phase. A line's
    // text hangs below its anchor: the middle of the line is lower.
    const Vector4 centre = LayoutPoint(0.0f, mTally.mAwardY - kTextMiddle, mOrigin.z);
    const float side = mTally.mAwardHalfWidth + 0.8f;
    const float dx[4] = {-side, side, -side, side};
    const float dy[4] = {0.6f, 0.6f, -0.6f, -0.6f};
    const float shown = std::clamp(mTimeShown - mRevealTimes[kRevealAward], 0.0f, 1.0f);
    for (int32_t i = 0; i < 4; ++i)
    {
        // The phases lie 1.6 apart, close to a quarter turn, so the four glints peak one after
        // another. The same value drives size (0.6 to 1.0) and alpha, so a glint is smallest just
        // as it vanishes.
        const float glint = 0.5f + 0.5f * std::sin(mTimeShown * 4.0f + 1.6f * static_cast<float>(i));
        const Vector4 at = VectorSet(centre.x + dx[i], centre.y + dy[i], centre.z, 0.0f);
        DrawMark(gUI->mStarIconTexture, at, 0.6f + 0.4f * glint, 0.6f + 0.4f * glint,
                 VectorSet(colour.x, colour.y, colour.z, shown * glint));
    }
}

void LevelEndPage::RenderMarks(float pulse)
{
    const float z = mOrigin.z;
    if (mRatePrompt != 0)
    {
        for (int32_t i = 0; i < static_cast<int32_t>(kStarCount); ++i)
        {
            const bool lit = i < mRating;
            // Only the last lit star pulses; with a rating of 0 the index would be -1 and none
            // does.
            const float grow = i == mRating - 1 ? 1.0f + 0.2f * pulse : 1.0f;
            const Vector4 colour = lit ? kGold : VectorSet(0.3f, 0.3f, 0.3f, 1.0f);
            // Centres the row on the page: the five stars stand at -6, -3, 0, 3 and 6.
            const float x = (static_cast<float>(i) - 0.5f * (kStarCount - 1.0f)) * 3.0f;
            DrawMark(gUI->mStarIconTexture, LayoutPoint(x, 1.0f, z), 2.8f * grow, 2.0f * grow, colour);
        }
        return;
    }
    const WorldInfo* world = gUI->mCurrentPage != nullptr
                                 ? gUserProgress.WorldAt(gUI->mCurrentPage->mPlayers, gUI->mCurrentPage->mMode,
                                                         gUI->mCurrentPage->mWorld)
                                 : nullptr;
    // Capping at the item capacity keeps mLevelStatus[i] in range even when the list has more
    // entries than a world stores.
    const int32_t end = std::min(mTally.mMarkCount, WorldInfo::kItemCapacity);
    for (int32_t i = mTally.mFirstMark; i < end; ++i)
    {
        const int32_t status = world != nullptr ? world->mLevelStatus[i] : 0;
        // Each mark starts 0.1 after the one before. Item 2 begins 0.2 after the area line's
        // reveal and is solid at about 0.87.
        const float alpha = std::clamp((mTimeShown - mRevealTimes[kRevealArea]) * 1.5f - 0.15f * static_cast<float>(i),
                                       0.0f, 1.0f);
        Vector4 colour = status >= kStatusCompleted ? StatusColor(status) : VectorSet(0.4f, 0.4f, 0.4f, 1.0f);
        colour.w = alpha;
        const float grow = i == mTally.mPlayedItem ? 1.0f + 0.25f * pulse : 1.0f;
        // Counted from the first mark, so the row starts at mAreaMarksX even when item 0 is left
        // out.
        const float x = mTally.mAreaMarksX + 1.0f * static_cast<float>(i - mTally.mFirstMark);
        DrawMark(gUI->mTickIconTexture, LayoutPoint(x, mTally.mAreaY - kTextMiddle, z), 0.8f * grow, 0.4f * grow,
                 colour);
    }
}

// Fires on the one frame in which the clock crosses the time: with 0.49 before and 0.51 now, a
// time of 0.5 plays, and the next frame no longer matches. This needs mPreviousClock to hold the
// preceding frame's clock. A time of 0 means the line was not added, and stays silent.
void LevelEndPage::PlayAt(float time, int32_t sound, float volume)
{
    if (time > 0.0f && mPreviousClock < time && mTimeShown >= time && gSoundManager != nullptr)
    {
        gSoundManager->Play(sound, volume, nullptr, nullptr);
    }
}

void LevelEndPage::PlayRevealSounds()
{
    constexpr int32_t kSoundOpen = 956;
    constexpr int32_t kSoundLabel = 982;
    constexpr int32_t kSoundValue = 984;
    constexpr int32_t kSoundTotal = 973;
    constexpr int32_t kSoundArea = 971;
    constexpr int32_t kSoundFinal = 976;
    // The opening sound comes before the rate prompt test, so it plays in both kinds of page.
    PlayAt(0.15f, kSoundOpen, 0.8f);
    if (mRatePrompt != 0)
    {
        return;
    }
    const Reveal labels[] = {kRevealLevelScore, kRevealLevelBonus, kRevealCrystal, kRevealEnemy, kRevealTime,
                             kRevealScore};
    for (const Reveal label : labels)
    {
        PlayAt(mRevealTimes[label], kSoundLabel, 2.0f);
    }
    const Reveal settled[] = {kRevealLevelScoreValue, kRevealLevelBonusValue, kRevealTimeValue};
    for (const Reveal value : settled)
    {
        PlayAt(mRevealTimes[value], kSoundValue, 1.0f);
    }
    PlayAt(mRevealTimes[kRevealCrystalValue], mCrystalSound, 1.0f);
    PlayAt(mRevealTimes[kRevealEnemyValue], mEnemySound, 1.0f);
    PlayAt(mRevealTimes[kRevealScoreValue], kSoundTotal, 0.8f);
    PlayAt(mRevealTimes[kRevealScoreValue], kSoundValue, 1.0f);
    PlayAt(mRevealTimes[kRevealArea], kSoundArea, 1.0f);
    // The closing sound starts 0.86 ahead of the final reveal: with that at 6.1 it starts at 5.24.
    if (mRevealTimes[kRevealFinal] > 0.86f)
    {
        PlayAt(mRevealTimes[kRevealFinal] - 0.86f, kSoundFinal, 3.0f);
    }
}
