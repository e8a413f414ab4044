/*
 * Keeps one program-wide copy of the hooks and builds a fresh context from its defaults on every
 * read.
 */
#include "core/input/InputContext.h"

namespace
{
InputHooks gInputHooks;
} // namespace

void SetInputHooks(const InputHooks& hooks)
{
    gInputHooks = hooks;
}

const InputHooks& GetInputHooks()
{
    return gInputHooks;
}

InputContext ReadInputContext()
{
    InputContext context;
    if (gInputHooks.mReadContext != nullptr)
    {
        gInputHooks.mReadContext(context);
    }
    return context;
}
