#pragma once

// The Workshop on a store of the test's own, over a user folder of its own,
// with what the start-up gives it (the download buffers, the tag tables)
// and a front end showing the Community Levels page as the menu tree makes
// it. Globals the Workshop touches are reset before and after.

#include "backgrounds/World.h"
#include "core/files/FileSystem.h"
#include "game/Game.h"
#include "core/tables/Globals.h"
#include "frontend/UI.h"
#include "frontend/UIPage.h"
#include "platform/StoreClient.h"
#include "workshop/Workshop.h"
#include "workshop/WorkshopFilter.h"

#include "support/ScopedFileRoots.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

inline void ResetWorkshopGlobals()
{
    gWorkshop = Workshop{};
    gWorkshopFilter = WorkshopFilter{};
    gWorkshopState = 0;
    gWorkshopBrowsing = 0;
    gPublishedFileId = 0;
    gPublishFileName.clear();
    gPublishImageName.clear();
    gPublishTitle.clear();
    gFileTransferBuffer.clear();
    gPublishImageBuffer.clear();
}

class WorkshopTest : public ::testing::Test
{
protected:
    static constexpr int32_t kBrowsePage = 64;

    void SetUp() override
    {
        FileSystem::Instance()->SetPaths(FileSystem::Instance()->GetAssetsPath(), mUser.Path() + "/");
        std::filesystem::create_directories(mUser / "UserLevels");
        // What the start-up reserves and fills before the first frame.
        if (gDownloadBuffer == nullptr)
        {
            gDownloadBuffer = new uint8_t[kDownloadBufferSize];
        }
        if (gPreviewBuffer == nullptr)
        {
            gPreviewBuffer = new uint8_t[kPreviewBufferSize];
        }
        Globals::FillWorkshopTags();
        ResetWorkshopGlobals();
        mUI = std::make_unique<UI>();
        gUI = mUI.get();
        // The Community Levels page as the menu tree stamps it, shown with
        // the ten entries it starts with.
        UIPage& page = Page();
        page.mType = 3;
        page.mPlayers = 2;
        page.mMode = 0;
        page.mWorldId = 21;
        page.mEntryCount = 10;
        gUI->mCurrentPage = &page;
        gUI->mCurrentPageIndex = kBrowsePage;
        gUI->mPlayers = 2;
        gUI->mMode = 0;
        gCurrentWorld = nullptr;
    }
    void TearDown() override
    {
        ResetWorkshopGlobals();
        gCurrentWorld = mSavedWorld;
        gUI = mSavedUI;
        mUI.reset();
    }

    UIPage& Page() { return gUI->mPages[kBrowsePage]; }

    // Shows a browse page as the front end does: the page, its page of the
    // service, both downloads, and a new query.
    void Browse(int32_t page)
    {
        gWorkshop.mPage = page;
        gWorkshop.mSteamPage = (page - 1) / 5 + 1;
        gWorkshop.mDownloadMode = 2;
        gWorkshopBrowsing = 1;
        gWorkshop.StartQuery(true);
    }
    // Runs the Workshop's frame steps until the query is worked through;
    // the steps run, or limit + 1.
    int32_t RunUntilDone(int32_t limit = 80)
    {
        for (int32_t step = 1; step <= limit; ++step)
        {
            gWorkshop.Update();
            if (gWorkshop.mDone == 1 && gWorkshop.mResultsLeft == 0 && gWorkshop.mBusy == 0)
            {
                return step;
            }
        }
        return limit + 1;
    }
    std::string SlotPath(int32_t slot, const std::string& suffix) const
    {
        return mUser / ("UserLevels/userlevel" + std::to_string(slot) + suffix);
    }

    ScopedFileRoots mRoots;
    TempFolder mUser;
    World* mSavedWorld = gCurrentWorld;
    UI* mSavedUI = gUI;
    std::unique_ptr<UI> mUI;
};
