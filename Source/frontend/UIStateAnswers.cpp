/*
 * Answers questions about the UI's pages, scene and workshop filter from state held elsewhere, and
 * passes on requests to publish or rebuild.
 */
#include "frontend/UI.h"

#include "frontend/LevelEndPage.h"
#include "workshop/Workshop.h"
#include "workshop/WorkshopFilter.h"

// What the game asks of the front end through its UIState.

bool UI::PageType(bool previous, int32_t& type) const
{
    // Without such a page, type keeps its old value, so test the result before reading it.
    const UIPage* page = previous ? mPreviousPage : mCurrentPage;
    if (page == nullptr)
    {
        return false;
    }
    type = page->mType;
    return true;
}

UIState::SceneViewpoints UI::Viewpoints() const
{
    return {mScene.mRingOrigin, mScene.mTitleCamera, mScene.mMorphCamera};
}

Texture* UI::CrystalIcon() const
{
    return mScene.mPickupIcons[UIScene::kCrystalIcon];
}

void UI::RequestPublish()
{
    gWorkshop.RequestPublish();
}

void UI::RestartLevelEnd()
{
    gLevelEndPage.mBuilt = 0;
}

int32_t UI::FilterWorld() const
{
    return gWorkshopFilter.mWorld;
}
