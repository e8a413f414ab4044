#include "render/TextManager.h"

TextManager* gTextManager = nullptr;

TextManager::TextManager() = default;

void TextManager::BeginFrame()
{
}

void TextManager::EndFrame()
{
}
