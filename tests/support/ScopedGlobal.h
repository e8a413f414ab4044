#pragma once

// Gives a global a value for the life of the object and puts the old one
// back, so that a test leaves the globals as it found them even when an
// assertion ends it early.
template <typename T>
class ScopedGlobal
{
public:
    ScopedGlobal(T& global, T value) : mGlobal(global), mOld(global) { mGlobal = value; }
    ~ScopedGlobal() { mGlobal = mOld; }
    ScopedGlobal(const ScopedGlobal&) = delete;
    ScopedGlobal& operator=(const ScopedGlobal&) = delete;

private:
    T& mGlobal;
    T mOld;
};
