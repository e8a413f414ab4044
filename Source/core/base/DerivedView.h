#pragma once

// One global object pointer seen at two floors. The lower floor keeps the
// pointer as the part of the object it knows (its state); the higher floor
// that made the object reads the same pointer as the whole object through a
// view. There is one pointer only, so setting either name sets both and the
// two can never disagree.
//
//   extern UIState* gUIState;                                  // the game's
//   inline DerivedView<UI, UIState, &gUIState> gUI;            // the front's
//
// The view costs nothing: every use reads the pointer and casts it down.
template <class Derived, class Base, Base** Slot>
class DerivedView
{
public:
    Derived* operator->() const { return static_cast<Derived*>(*Slot); }
    Derived& operator*() const { return *static_cast<Derived*>(*Slot); }
    operator Derived*() const { return static_cast<Derived*>(*Slot); }
    explicit operator bool() const { return *Slot != nullptr; }

    // Only the whole object may be stored through the view: the cast down
    // above holds for nothing else.
    const DerivedView& operator=(Derived* object) const
    {
        *Slot = object;
        return *this;
    }
    DerivedView& operator=(const DerivedView&) = delete;
};
