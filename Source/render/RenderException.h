#pragma once

#include <exception>
#include <string>

// Rendering failures carry their text in a member; what() is not used.
class RenderException : public std::exception
{
public:
    RenderException() = default;
    RenderException(const RenderException& other) = default;
    ~RenderException() override = default;

    // The message becomes "Render: " followed by the text.
    void SetMessage(const std::string& text) { mMessage = "Render: " + text; }
    std::string GetMessage() const { return mMessage; }

protected:
    std::string mMessage;
};

class RenderNotInitializedException : public RenderException
{
public:
    RenderNotInitializedException() = default;
    RenderNotInitializedException(const RenderNotInitializedException& other) = default;
    ~RenderNotInitializedException() override = default;
};

class ShaderException : public std::exception
{
public:
    ShaderException() = default;
    ShaderException(const ShaderException& other) = default;
    ~ShaderException() override = default;

    // The message becomes "Shader: " followed by the text.
    void SetMessage(const std::string& text) { mMessage = "Shader: " + text; }
    std::string GetMessage() const { return mMessage; }

protected:
    std::string mMessage;
};

class ShaderCompilerException : public ShaderException
{
public:
    ShaderCompilerException() = default;
    ShaderCompilerException(const ShaderCompilerException& other) = default;
    ~ShaderCompilerException() override = default;
};
