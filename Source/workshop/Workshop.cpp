#include "workshop/Workshop.h"

#include "core/Log.h"
#include "platform/Integration.h"

std::string gPersonaName;
Workshop gWorkshop;

void InitializeIntegration()
{
    if (!Platform::IntegrationStart())
    {
        throw "Failed to init steamapi";
    }
    Log(5, "Initialized Integration");
}

void ShutdownIntegration()
{
    Platform::IntegrationStop();
}

void Workshop::Initialize()
{
    gPersonaName = Platform::IntegrationPersonaName();
}

void Workshop::Update()
{
}
