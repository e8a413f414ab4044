#include "platform/Integration.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace Platform
{
namespace
{
bool gRunning = false;
}

bool IntegrationStart()
{
    gRunning = true;
    return true;
}

void IntegrationStop()
{
    gRunning = false;
}

void IntegrationRunCallbacks()
{
}

bool IntegrationRunning()
{
    return gRunning;
}

std::string IntegrationPersonaName()
{
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name != nullptr)
    {
        return entry->pw_name;
    }
    if (const char* user = std::getenv("USER"); user != nullptr && user[0] != '\0')
    {
        return user;
    }
    return "Player";
}
} // namespace Platform
