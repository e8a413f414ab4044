#pragma once

#include <cstdint>
#include <initializer_list>

// Input for whole-game runs, fed where a player's would come in: keys through
// the injected keyboard, a stick and buttons through a virtual pad that SDL
// hands to the input manager like a plugged-in one.

class TestInputSource;
struct _SDL_Joystick;

// Holds the keys (SDL scancodes) down through count frames of the running
// game, then lets them go.
void HoldKeys(TestInputSource& keys, std::initializer_list<int> scancodes, int frames);
// Presses a key for one frame, lets it go and waits out the menus' key
// repeat and any page transition.
void PressInMenus(TestInputSource& keys, int scancode);

// Walks player 0's hero the way the key points until the nearest lever
// within reach of the use key is the one standing at x (by its handle, which
// a cut may have rebuilt under a new UID), then lets the key go and lets the
// hero stand; the frames walked, or limit + 1 when it never got there.
int32_t WalkToLever(TestInputSource& keys, float x, int scancode, int32_t limit);
// Presses the use key (Delete, the pad's X) once in a running level: the
// nearest lever in reach swings to its other side.
void PressUse(TestInputSource& keys);

// A virtual game pad, attached for the life of the object. Attach it after
// the boot: the first frame after attaching binds it to the first free
// controller (a second pad attached with it takes the second controller).
class VirtualPad
{
public:
    VirtualPad();
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // False when SDL refused it or a real joystick is attached (whose
    // controller would take the place the test means for this one).
    bool Attached() const { return mJoystick != nullptr; }
    // The left stick, each axis -1..1, up positive as the game reads it.
    void LeftStick(float x, float y);
    // The right stick, the same way.
    void RightStick(float x, float y);
    // The two triggers, each 0..1.
    void Triggers(float left, float right);
    // An SDL game controller button.
    void Button(int button, bool down);
    // Unplugs the pad; call it before the game shuts SDL down.
    void Detach();

private:
    _SDL_Joystick* Handle() const;

    int mDevice = -1;
    int32_t mInstance = -1;
    _SDL_Joystick* mJoystick = nullptr;
};
