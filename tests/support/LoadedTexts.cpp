/*
 * Makes one TextManager on the first call and returns it from then on.
 */
#include "support/LoadedTexts.h"

#include "render/ResourceManager.h"
#include "render/TextManager.h"
#include "support/ScopedFileRoots.h"
#include "support/ScopedGlobal.h"

TextManager& LoadedTexts()
{
    static TextManager* texts = [] {
        ScopedShippedAssets assets;
        // Both scopes last only while the constructor runs.
        ScopedGlobal<ResourceManager*> noCache(gResourceManager, nullptr);
        return new TextManager();
    }();
    return *texts;
}
