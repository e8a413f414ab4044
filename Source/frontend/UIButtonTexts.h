#pragma once

#include "core/math/Vector4.h"

#include <cstddef>
#include <cstdint>

class UIButton;

// What a text button's name stands for.
enum class ButtonTextKind : int32_t
{
    kPlain,
    kScorePlayers,
    kScoreMode,
    kScoreWorld,
    kScoreLevel,
    kStatus,
    kAward,
};

ButtonTextKind ClassifyButtonText(const char* name);

// A status line: a text in a colour, or (mNumbers 1) the two completion
// percentages of what the selected slot stands for. An empty text draws
// nothing.
struct ButtonStatusLine
{
    const char* mText = "";
    Vector4 mColour = {};
    int32_t mNumbers = 0;
    float mFirst = 0.0f;  // completion, percent
    float mSecond = 0.0f; // gold completion, percent
};

// The status line of a button of that status on a page of that type; the
// selected slot is the owner page's, mode and players the front end's.
ButtonStatusLine StatusLineFor(int32_t status, int32_t pageType, int32_t players, int32_t mode, int32_t selectedSlot,
                               int32_t itemIndex);

// The award line of a name holding "*:": by status on level lists, the name
// itself elsewhere; empty below status 2 and for the first item of mode 0.
const char* AwardLineFor(const char* name, int32_t status, int32_t pageType, int32_t itemIndex, int32_t mode);

// The text a score key stands for, written into out; empty for a locked
// button, a level score below 1 and "score_world". Reads the progress
// record of the front end's selection and the owner page's selected slot.
void ScoreTextFor(const UIButton& button, ButtonTextKind kind, char* out, size_t capacity);

// The text of a plain text button: a key of the option and shared-level
// tables replaced by its value, any other name itself.
void KeyTextFor(const UIButton& button, char* out, size_t capacity);

// The text shown for a tournament game type.
const char* GameTypeText(int32_t gameType);
