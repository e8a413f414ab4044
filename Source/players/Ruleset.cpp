/*
 * Decides each frame whether the level is paused, lost or continued with a new life. Update lets
 * UpdatePause read the menu keys, joins its restart request with the reset key and passes the
 * result to UpdateLoss, which sets mOutcome and starts mEndCountdown. Update then grows the banner
 * and runs the countdown, while Render draws the banner once an outcome stands. SetRuleset puts
 * the rule set in gRuleset and frees the one before it.
 */
#include "players/Ruleset.h"

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "core/draw/DebugOutput.h"
#include "core/input/InputManager.h"
#include "core/math/Random.h"
#include "world/EditorState.h"
#include "effects/ParticleEmitter.h"
#include "world/UIState.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "world/GameStates.h"
#include "world/Level.h"

Ruleset* gRuleset = nullptr;

namespace
{
constexpr InputAction kActionPause = 4;
constexpr InputAction kActionReset = 20;
constexpr InputAction kActionKeepPlaying = 33;
constexpr InputAction kActionBackToMenu = 34;
constexpr InputAction kActionRestart = 35;

constexpr int32_t kSoundLose = 204;
constexpr int32_t kSoundPause = 978;
constexpr int32_t kSoundResume = 979;
constexpr int32_t kSoundCloseMenu = 980;

bool Pressed(InputAction action)
{
    return gInputManager != nullptr && gInputManager->IsActionPressed(action, -1);
}

// The ruleset's sounds have no position and no owner.
void PlaySound(int32_t id, float volume)
{
    if (gSoundManager != nullptr)
    {
        gSoundManager->Play(id, volume, nullptr, nullptr);
    }
}

void StopMusic()
{
    // A channel below 0 means no music is playing. Setting it to -1 makes a second call do
    // nothing.
    if (gMusicChannel >= 0)
    {
        if (gSoundManager != nullptr)
        {
            gSoundManager->StopMusic(gMusicChannel);
        }
        gMusicChannel = -1;
    }
}

// a mod 4 for any a.
int32_t Mod4(int32_t a)
{
    // In C++ the remainder takes the sign of the dividend: -1 % 4 is -1, and adding 4 gives 3. The
    // outer modulo brings positive inputs back into 0..3.
    return ((a % 4) + 4) % 4;
}
} // namespace

Ruleset::Ruleset() : mRoundMessage(new RoundMessage())
{
}

Ruleset::~Ruleset()
{
    // The rule set owns its banner; with copying deleted, no second object can free it again.
    delete mRoundMessage;
}

bool RulesetSinglePlayer::Load()
{
    if (gDebugOutput != nullptr)
    {
        gDebugOutput->PrintString(0, "RulesetSinglePlayer Loaded\n");
    }
    return true;
}

// Load runs before gRuleset is switched, so it still sees the old rule set there. A false result
// is only logged and the new object is installed all the same.
Ruleset* SetRuleset(int32_t type)
{
    Ruleset* ruleset = nullptr;
    switch (type)
    {
    case 1: ruleset = new RulesetCoop(); break;
    case 2: ruleset = new RulesetVs(); break;
    default: ruleset = new RulesetSinglePlayer(); break;
    }
    if (!ruleset->Load() && gDebugOutput != nullptr)
    {
        gDebugOutput->PrintString(0, "Unable to load our ruleset!!!!\n");
    }
    // Pointers to the previous rule set are invalid from here on. On the first call gRuleset is
    // null and the delete has no effect.
    delete gRuleset;
    gRuleset = ruleset;
    ruleset->mRulesetType = type;
    ruleset->mRoundMessage->mWasReset = 0;
    return ruleset;
}

void Ruleset::Update(float dt)
{
    Player* first = gPlayers[0];
    // While the first player's input is blocked the whole update stands still, including the
    // countdown and the banner's growth.
    if (first != nullptr && first->mInputBlock > 0.0f)
    {
        return;
    }
    // This uses the pause state from before this frame's keys, so the frame in which pause is
    // pressed still adds its dt.
    mUnpausedTime = mPauseState > 0 ? 0.0f : mUnpausedTime + dt;
    const bool restart = UpdatePause();
    bool reset = (mPauseState == 0 && Pressed(kActionReset)) || restart;
    if (reset)
    {
        mRoundMessage->mWasReset = 1;
        // With the editor open the level is only marked.
        if (gEditorState != nullptr && gEditorState->mActive)
        {
            reset = false;
        }
    }
    // The loss is settled before the countdown, so a result set in this frame already loses one
    // dt: 1.0 becomes 0.984 at dt 0.016.
    UpdateLoss(reset);
    mRoundMessage->Update(dt);
    if (mEndCountdown > 0.0f)
    {
        mEndCountdown -= dt;
        if (mEndCountdown == 0.0f)
        {
            // Exactly 0 would read as no result at all and never restart.
            mEndCountdown = -0.001f;
        }
    }
}

bool Ruleset::UpdatePause()
{
    // Pause and menu keys are ignored until the level clock has passed 1.1.
    if (gLevel == nullptr || !(gLevel->mClock > 1.1f))
    {
        return false;
    }
    // This step must come before the key test. A request made below then stays at 1 until the next
    // call, which gives the game its one further frame.
    if (mPauseState == 1)
    {
        mPauseState = 2;
    }
    if (Pressed(kActionPause))
    {
        if (mPauseState == 0)
        {
            PlaySound(kSoundPause, 1.0f);
            mPauseState = 1;
        }
        else
        {
            PlaySound(kSoundCloseMenu, 0.5f);
            mPauseState = 0;
        }
    }
    if (mPauseState != 2)
    {
        return false;
    }
    // Only the first menu key found pressed acts.
    if (Pressed(kActionKeepPlaying))
    {
        PlaySound(kSoundResume, 0.5f);
        mPauseState = 0;
        if (gPlayers[0] != nullptr)
        {
            // The held A must not also make the hero jump.
            gPlayers[0]->mWaitJumpRelease = 1;
        }
    }
    else if (Pressed(kActionBackToMenu))
    {
        PlaySound(kSoundCloseMenu, 0.5f);
        if (gUIState != nullptr)
        {
            gUIState->mLaunching = 0;
            gUIState->mShowLevelEnd = 0;
        }
        RequestGameState(kStateFrontEnd);
    }
    else if (Pressed(kActionRestart))
    {
        // The pause ends here, and Update treats the returned true like a press of the reset key.
        mPauseState = 0;
        return true;
    }
    return false;
}

void Ruleset::UpdateLoss(bool reset)
{
    const int32_t playMode = gLevel != nullptr ? gLevel->mPlayMode : 0;
    if (playMode != 0)
    {
        // Any slot's dead hero loses the level for all; no quip is drawn.
        for (Player* player : gPlayers)
        {
            // Testing mOutcome inside the loop lets the first loss settle it: the remaining slots
            // are skipped, so the countdown starts and the sound plays once.
            if (mOutcome != 0 || player == nullptr || player->mCharacter == nullptr)
            {
                continue;
            }
            if (player->mCharacter->mHealth <= 0.0f || reset)
            {
                mOutcome = 1;
                mEndCountdown = 1.0f;
                mRoundMessage->SetVisible(1);
                StopMusic();
                PlaySound(kSoundLose, 0.65f);
                if (reset)
                {
                    mRoundMessage->mWasReset = 1;
                }
            }
        }
        return;
    }
    Player* first = gPlayers[0];
    GO_Character* hero = first != nullptr ? first->mCharacter : nullptr;
    if (hero == nullptr || mOutcome != 0)
    {
        return;
    }
    const bool dead = hero->mHealth <= 0.0f;
    // The new life is tried before the loss, so a dead hero with a life left continues even if
    // reset was pressed in the same frame. With mLives at 1 this death uses it up and the next one
    // loses. A reset with a living hero loses whatever the lives.
    if (gUIState != nullptr && gUIState->mSpaceLevel != 0 && hero->mIsAI == 0 && dead && gLevel != nullptr &&
        gLevel->mLives > 0)
    {
        GiveNewLife();
        return;
    }
    if (dead || reset)
    {
        Lose(reset);
    }
}

void Ruleset::Lose(bool reset)
{
    // mQuipCount is the divisor and must not be 0. A reset needs no quip and draws no random
    // number.
    mRoundMessage->mPick = reset ? 0 : GameRand() % mRoundMessage->mQuipCount;
    mOutcome = 1;
    mEndCountdown = 1.0f;
    mRoundMessage->SetVisible(1);
    StopMusic();
    if (reset)
    {
        // A reset waits half as long as a death.
        mEndCountdown = 0.5f;
    }
}

// The spaceship stage: the dead hero goes on as the next available type,
// invincible for 5 s.
void Ruleset::GiveNewLife()
{
    // UpdateLoss has already checked that the player, the hero and the level exist and that mLives
    // is above 0; nothing is tested again here.
    Player* first = gPlayers[0];
    GO_Character* hero = first->mCharacter;
    // The spaceship lets go of the hero, its arc is switched off and ends
    // at once, and its roulette spins again.
    if (GO_Mesh* ship = gLevel->mSpaceship)
    {
        ship->mTarget = nullptr;
        ship->mBeamFiring = 0;
        ship->mArcActive = 0;
        if (ship->mArc != nullptr)
        {
            ship->mArc->UpdateArc(0.01f);
        }
        ship->mAttackState = 0.0f;
    }
    --gLevel->mLives;
    hero->mHealth = 100.0f;
    first->mHeroHealth = 100.0f;
    int32_t* flags = gLevel->mAvailableCharacters;
    // The first loop looks upwards from t for a set flag, wrapping round to t itself last. The
    // second looks downwards for a type that is neither t nor next. With t = 1 and only flags 1
    // and 2 set, next is 2 and type is 0; if next were 0, type would be 3. Two of four values are
    // excluded at most, so type always differs from t.
    const int32_t t = Mod4(hero->mType);
    int32_t next = t;
    for (int32_t k = 1; k <= 4; ++k)
    {
        if (flags[Mod4(t + k)] != 0)
        {
            next = Mod4(t + k);
            break;
        }
    }
    int32_t type = t;
    for (int32_t k = 1; k <= 4; ++k)
    {
        const int32_t candidate = Mod4(t - k);
        if (candidate != t && candidate != next)
        {
            type = candidate;
            break;
        }
    }
    // The flag of next is off only while ChangeCharacter runs and is set again right after it.
    flags[next] = 0;
    flags[type] = 1;
    hero->mInvincibleTimer = 5.0f;
    first->ChangeCharacter(type);
    flags[next] = 1;
    flags[0] = 0;
}

void Ruleset::Render()
{
    if (mOutcome > 0)
    {
        mRoundMessage->Render(mOutcome);
    }
}
