#pragma once

#include <cstdint>

// The banner that announces a lost (or won) level: one line of large text
// growing in the middle of the screen, a quip chosen by how the hero died,
// or "YOU RESET IT!".
class RoundMessage
{
public:
    static constexpr int32_t kCauseCount = 12; // the damage kinds 0..11
    static constexpr int32_t kQuipsPerCause = 10;
    static constexpr int32_t kQuipLength = 32;
    // Every text keeps at most 19 characters and its terminator.
    static constexpr int32_t kTextBound = 20;
    static constexpr int32_t kTimeOutCause = 11;

    RoundMessage();
    // Showing starts the line small again.
    void SetVisible(int32_t show);
    // The line grows toward scale 2.0; runs every frame, shown or not.
    void Update(float dt);
    // Queues the line for the outcome (1 lost, 2 won) while shown.
    void Render(int32_t outcome);

    uint8_t mVisible = 0;
    char16_t mText[1024] = {};
    char16_t mQuips[kCauseCount][kQuipsPerCause][kQuipLength] = {};
    int32_t mQuipCount = kQuipsPerCause;
    int32_t mCause = kTimeOutCause; // the damage kind of the last killing hit
    int32_t mPick = 0;              // the quip within the cause's row
    int32_t mWasReset = 0;          // the loss came from a reset
    float mCentreX = 0.0f;
    float mCentreY = 0.0f;
    float mScale = 0.0f;
};
