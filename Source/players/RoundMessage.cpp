/*
 * Turns the state of a finished level into one line of large text. The constructor widens the quip
 * table into mQuips once and takes the screen's centre. Each Render then rebuilds mText from
 * mWasReset, the outcome, mCause and mPick, and draws it at the scale that Update keeps growing.
 * Those three fields are set from outside and must hold their values before Render runs.
 */
#include "players/RoundMessage.h"

#include "render/ShaderPipe.h"
#include "render/TextManager.h"

namespace
{
// The quips by damage kind: generic, acid, heat, gas, drowning, crush, fall,
// explosion, cut, punch, scratch, time out.
constexpr const char* kQuipTable[RoundMessage::kCauseCount][RoundMessage::kQuipsPerCause] = {
    {"RESTART", "Ouch", "Yikes", "Mama Mia", "C'mon!", "Really!", "Please!", "Noooo Way!", "Darn!", "That Sucks!"},
    {"Good try!", "Ouch", "That's Acid", "Failed the Acid Test", "Yowzaaa", "Heart Burn", "Aciiid!", "RESTART",
     "Smelly!", "Gotta Hurt!"},
    {"Steaming", "Ouch", "Broiled!", "It Burns", "Burned", "Roasted!", "Down in Flames", "Cool Down", "Fired!",
     "Sizzle!"},
    {"Gasp!!!", "Choked", "Huuuh", "Poisoned!", "Bad Gas", "Smelly", "Phewww!", "Deep Breath!", "Lethal!",
     "Go Again!"},
    {"Glug Glug", "Firey Death", "RESTART", "RESTART", "RESTART", "RESTART", "RESTART", "RESTART", "Good try!",
     "Go Again!"},
    {"Squeeze!", "Squelch!", "Crushing!!", "Ka-Splat", "Squished!", "Oh Pancakes", "Flattened", "Juiced!",
     "Come On!", "Pulp!"},
    {"Ooooops", "Noooooo", "No way!", "Uh oh!", "Aaarrrrggghhh!", "Bye bye!", "Ciao!", "Realllly?", "Going Down",
     "See ya!"},
    {"Ka Boom!", "Ouch", "Yikes", "Damn!", "Boooom!", "Nuked", "Disintergrated!", "Boooooo!", "Splat!", "Oh man!"},
    {"Slice n Dice!", "Ouch", "Nasty!", "Oooohhh!", "Chopped!", "Divided?", "Owwww", "Slooonck", "All cut Up!",
     "Fruit Salad!"},
    {"Count Out!", "Ouch", "Kapow", "Ka-Toing!", "Doink!", "Smack Down", "Wham!", "Bam!", "Knock Out", "Go Again!"},
    {"Aaarrrrgggghhhh", "Ouch", "Nasty!", "Oooohhh!", "Whoops", "What a way to go", "Yowzers", "Scratched",
     "Poisoned", "Not again!"},
    {"Time's up!", "Outta time", "Tic toc...", "Speed it up", "Too slow", "Watch the time", "Time Out", "Expired!",
     "Darn Clock!", "Not again!"},
};

// Writes the Latin-1 text widened, cut to the texts' bound.
void CopyText(char16_t* out, const char* text)
{
    // The bound leaves room for 19 characters and the terminator, so the 20-character "Failed the
    // Acid Test" loses its last letter.
    int32_t i = 0;
    for (; i < RoundMessage::kTextBound - 1 && text[i] != '\0'; ++i)
    {
        // Going through unsigned char keeps bytes above 0x7F positive; where char is signed, 0xE9
        // would otherwise widen to 0xFFE9.
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    }
    out[i] = u'\0';
}

void CopyWide(char16_t* out, const char16_t* text)
{
    int32_t i = 0;
    for (; i < RoundMessage::kTextBound - 1 && text[i] != u'\0'; ++i)
    {
        out[i] = text[i];
    }
    out[i] = u'\0';
}
} // namespace

RoundMessage::RoundMessage()
{
    // A missing pipe or a zero size falls back to 1280 by 720. The centre is worked out only here,
    // so a later change of screen size does not move the banner.
    const float width = gShaderPipe != nullptr && gShaderPipe->mScreenWidth > 0 ? gShaderPipe->mScreenWidth : 1280.0f;
    const float height = gShaderPipe != nullptr && gShaderPipe->mScreenHeight > 0 ? gShaderPipe->mScreenHeight : 720.0f;
    mCentreX = 0.5f * width;
    mCentreY = 0.5f * height;
    for (int32_t cause = 0; cause < kCauseCount; ++cause)
    {
        for (int32_t quip = 0; quip < kQuipsPerCause; ++quip)
        {
            CopyText(mQuips[cause][quip], kQuipTable[cause][quip]);
        }
    }
}

void RoundMessage::SetVisible(int32_t show)
{
    mVisible = show != 0 ? 1 : 0;
    if (show != 0)
    {
        // Hiding leaves the scale alone; only showing restarts the growth.
        mScale = 0.4f;
    }
}

void RoundMessage::Update(float dt)
{
    // Each step covers a share of the remaining gap, so growth slows near 2.0: from 0.4 with dt
    // 0.016 the scale becomes 0.4256.
    mScale += (2.0f - mScale) * dt;
}

void RoundMessage::Render(int32_t outcome)
{
    if (mVisible == 0)
    {
        return;
    }
    // The reset test comes before the outcome, so a reset loss shows no quip.
    if (mWasReset > 0)
    {
        CopyText(mText, outcome == 2 ? "YOU WIN!" : "YOU RESET IT!");
    }
    else if (outcome == 1)
    {
        // The damage code writes the cause; only rows 0..11 exist.
        const int32_t cause = mCause >= 0 && mCause < kCauseCount ? mCause : 0;
        // Both indices fall back to 0 when out of range, which keeps the lookup inside mQuips.
        const int32_t pick = mPick >= 0 && mPick < kQuipsPerCause ? mPick : 0;
        CopyWide(mText, mQuips[cause][pick]);
    }
    else if (outcome == 2)
    {
        CopyText(mText, "YOU WIN!");
    }
    if (gTextManager == nullptr)
    {
        return;
    }
    const float y = mCentreY - 0.5f * gTextManager->MeasureWideText(mScale, 1, 0);
    // The font is a global setting, so it goes back to 0 after this draw or later texts would use
    // font 1.
    gTextFont = 1;
    gTextManager->DrawText(mCentreX, y, mText, mScale, 255, 255, 255, 255, 0, 1, 1);
    gTextFont = 0;
}
