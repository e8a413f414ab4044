#include "workshop/Workshop.h"

#include "core/files/Log.h"
#include "platform/Integration.h"

std::string gPersonaName;
Workshop gWorkshop;
int32_t gWorkshopBrowsing = 0;

void Workshop::StartQuery(int32_t)
{
    ++mQueryCalls;
}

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

// gPublishFileName, gPublishImageName and gPublishTitle live with the global tables.
std::vector<uint8_t> gFileTransferBuffer;
std::vector<uint8_t> gPublishImageBuffer;

void Workshop::RequestPublish(const std::string& title, const std::string& fileName, const uint8_t* file,
                              int32_t fileSize, const std::string& imageName, const uint8_t* image,
                              int32_t imageSize)
{
    // The buffers are the gPublish* globals themselves; keep what was handed over.
    (void)title;
    (void)fileName;
    (void)file;
    (void)fileSize;
    (void)imageName;
    (void)image;
    (void)imageSize;
    mPublishPending = 1;
    Log(5, "Workshop: level queued for publishing");
}
