/*
 * Finds a material record by name and returns a pointer into the map, which std::map keeps valid
 * until that entry is erased.
 */
#include "render/MaterialLibrary.h"

MaterialRecord* MaterialLibrary::Find(const std::string& name)
{
    const auto found = mMaterials.find(name);
    if (found == mMaterials.end())
    {
        return nullptr;
    }
    MaterialRecord& record = found->second;
    if (!record.mLoaded)
    {
        for (Texture*& texture : record.mTextures)
        {
            texture = nullptr;
        }
        record.mLoaded = true;
    }
    return &record;
}
