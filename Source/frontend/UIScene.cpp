#include "frontend/UIScene.h"

void UIScene::Init()
{
}

void UIScene::LoadTextures()
{
}
