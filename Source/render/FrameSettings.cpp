/*
 * Holds the shared frame settings record and clears its pointers to objects that go away. Paired
 * pointers are tested separately, since both may name the same light manager or texture; a pointer
 * to another object stays.
 */
#include "render/FrameSettings.h"

FrameSettings gFrameSettings;

void ForgetInFrameSettings(const LightManager* lights)
{
    if (gFrameSettings.mLights == lights)
    {
        gFrameSettings.mLights = nullptr;
    }
    if (gFrameSettings.mLevelLights == lights)
    {
        gFrameSettings.mLevelLights = nullptr;
    }
}

void ForgetInFrameSettings(const Camera* camera)
{
    if (gFrameSettings.mViewCamera == camera)
    {
        gFrameSettings.mViewCamera = nullptr;
    }
}

void ForgetInFrameSettings(const Texture* texture)
{
    if (gFrameSettings.mSnapshotCopy == texture)
    {
        gFrameSettings.mSnapshotCopy = nullptr;
    }
    if (gFrameSettings.mSnapshotScratch == texture)
    {
        gFrameSettings.mSnapshotScratch = nullptr;
    }
}
