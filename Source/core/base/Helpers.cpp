/*
 * Gathers small helpers for text, physics bodies and impact sounds. They share no state, and
 * results go back by value or into the caller's buffer. The text helpers bound their output, and
 * the body helpers accept null.
 */
#include "core/base/Helpers.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <ode/ode.h>

std::string IntToString(int32_t value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%d", value);
    return buffer;
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
    {
        // The cast to unsigned char matters: tolower is undefined for negative values other than
        // EOF, which plain char can yield.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

int32_t FormatString(char* destination, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int32_t count = std::vsnprintf(destination, kFormatStringCapacity, format, args);
    va_end(args);
    return count;
}

std::u16string ToWideString(const char* text)
{
    std::u16string out;
    if (text == nullptr)
    {
        return out;
    }
    const size_t length = strnlen(text, kWideStringCapacity - 1);
    out.resize(length);
    for (size_t i = 0; i < length; ++i)
    {
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    }
    return out;
}

void NarrowString(char* destination, size_t capacity, const char16_t* text)
{
    if (destination == nullptr || capacity == 0)
    {
        return;
    }
    size_t i = 0;
    if (text != nullptr)
    {
        // Stops one short of the capacity to leave room for the zero: a capacity of 4 turns
        // "hello" into "hel".
        for (; i + 1 < capacity && text[i] != 0; ++i)
        {
            destination[i] = static_cast<char>(text[i] & 0xFF);
        }
    }
    destination[i] = '\0';
}

void EnableBody(dxBody* body)
{
    if (body != nullptr)
    {
        dBodyEnable(body);
    }
}

void DisableBody(dxBody* body)
{
    if (body != nullptr)
    {
        dBodyDisable(body);
    }
}

// The order of the classes matters: in mode 1, A = 7 with B = 2 gives 141 + variant, while A = 2
// with B = 7 gives 94. Both scale the volume by 0.3.
int32_t CollisionSoundId(int32_t mode, int32_t classA, int32_t classB, int32_t variant, float* volume)
{
    // Rows by the second class (1..5): first of three variants for mode 0,
    // for mode 1 against a class-7 material, and for mode 1 otherwise.
    static const int32_t kVariantBase[5][3] = {
        {171, 147, 189},
        {161, 141, 183},
        {166, 144, 186},
        {156, 138, 180},
        {151, 134, 176},
    };
    int32_t column;
    if (mode == 0)
    {
        column = 0;
    }
    else if (mode == 1)
    {
        column = classA == 7 || classB == 7 ? 1 : 2;
        if (column == 1)
        {
            *volume *= 0.3f;
        }
    }
    else
    {
        return -1;
    }

    if (classB >= 1 && classB <= 5)
    {
        // The variant is added unchecked, so it must be 0..2 to stay within the row's three
        // sounds.
        return kVariantBase[classB - 1][column] + variant;
    }
    if (classB == 6)
    {
        if (column == 1)
        {
            return 23;
        }
        *volume *= 0.1f;
        return 234;
    }
    if (classB == 7)
    {
        return mode == 0 ? 93 : 94;
    }
    return -1;
}
