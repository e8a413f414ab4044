#pragma once

#include <cstdint>
#include <exception>
#include <string>

// Errors of the matrix and vector code. Nothing in the game catches them: the
// value functions only ever pass valid indices, so one escaping is a bug.

class MatrixException : public virtual std::exception
{
public:
    // The message becomes "Matrix: " followed by the text.
    explicit MatrixException(const std::string& text) : mMessage("Matrix: " + text) {}

    const char* what() const noexcept override { return mMessage.c_str(); }
    const std::string& Message() const { return mMessage; }

protected:
    std::string mMessage;
};

// An element access with a row or column outside 0..3.
class MatrixOutofBoundsException : public MatrixException
{
public:
    MatrixOutofBoundsException(const std::string& text, int32_t index)
        : MatrixException(text), mIndex(index)
    {
    }

    int32_t Index() const { return mIndex; }

protected:
    int32_t mIndex;
};

class VectorException : public virtual std::exception
{
public:
    // The message becomes "Vector: " followed by the text.
    explicit VectorException(const std::string& text) : mMessage("Vector: " + text) {}

    const char* what() const noexcept override { return mMessage.c_str(); }
    const std::string& Message() const { return mMessage; }

protected:
    std::string mMessage;
};

// A permute control component outside 0..7.
class VectorOutofBounds : public VectorException
{
public:
    VectorOutofBounds(const std::string& text, int32_t index) : VectorException(text), mIndex(index) {}

    int32_t Index() const { return mIndex; }

protected:
    int32_t mIndex;
};

// Out of line so that the checked accessors stay small enough to inline.
[[noreturn]] void ThrowMatrixOutofBounds(int32_t row, int32_t column);
[[noreturn]] void ThrowVectorOutofBounds(int32_t index);
