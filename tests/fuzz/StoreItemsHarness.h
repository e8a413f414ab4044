/*
 * Publishes two items through the platform layer, then damages one file at a time and calls the
 * store's public functions over the result. The folder, the integration and both item ids are
 * static and outlive a single input, so each damaged file has to be put back before the next one
 * is written. One outcome gathers the counts over the whole pass, with See taking in the texts
 * handed out. Nothing here judges those counts; the caller gets them to check.
 */
#pragma once

// Feeds one input to the shared-level store's readers: in turn as the
// title, description, tags and item file of one published item and as a
// player's name file, then lists the store, asks for the item's details and
// downloads its level. A second, untouched item must always be listed.
// Shared by the fuzz target and the test that replays its corpus.

#include "core/files/FileSystem.h"
#include "platform/Integration.h"
#include "platform/LevelStore.h"

#include "support/StoreAwait.h"
#include "support/TestEnv.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

struct StoreItemsOutcome
{
    int32_t mUntouchedListed = 0; // times the untouched item was listed (once per file)
    size_t mLongestText = 0;      // the longest title or description handed out
    int32_t mControlShown = 0;    // texts handed out holding a control character

    // The length is in bytes and the maximum only grows, while a text adds at most one to the
    // control count because the scan stops at its first hit.
    void See(const char* text)
    {
        mLongestText = std::max(mLongestText, std::strlen(text));
        for (const char* c = text; *c != '\0'; ++c)
        {
            // Without the cast, a signed char would make UTF-8 bytes look like control characters:
            // 0xC3 would compare as -61 instead of 195.
            if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f)
            {
                ++mControlShown;
                return;
            }
        }
    }
};

// Writes the level and its picture first, since the publish call names them by path, then waits
// for the result to get the new item's id.
inline Platform::PublishedFileId StoreItemsPublish(const char* level)
{
    const std::string file = std::string("UserLevels/") + level + ".txt.le";
    const std::string preview = std::string("UserLevels/") + level + "_image.txt";
    // The sizes 5 and 7 leave out the terminating null.
    Platform::FileWrite(file.c_str(), "level", 5);
    Platform::FileWrite(preview.c_str(), "picture", 7);
    const char* tags[] = {level, ",", "fuzz"};
    Platform::ParamStringArray array{tags, 3};
    return AwaitStoreResult<Platform::PublishFileResult>(
               Platform::PublishWorkshopFile(file.c_str(), preview.c_str(), Platform::kStoreApplicationId, level,
                                             "level description", Platform::kVisibilityPublic, &array,
                                             Platform::kFileTypeCommunity))
        .mPublishedFileId;
}

inline StoreItemsOutcome RunStoreItemsInput(const uint8_t* data, size_t size)
{
    static TempFolder* folder = nullptr;
    static Platform::PublishedFileId hurt = 0;
    static Platform::PublishedFileId untouched = 0;
    // Also true when the integration has been stopped since the last input: the folder is kept,
    // but both items are published anew and their ids replaced.
    if (folder == nullptr || !Platform::IntegrationRunning())
    {
        folder = folder != nullptr ? folder : new TempFolder();
        Platform::SetStoreFolder(*folder / "store");
        Platform::SetIdentity(7, "fuzz");
        Platform::IntegrationStart();
        hurt = StoreItemsPublish("lev0_0");
        untouched = StoreItemsPublish("lev0_1");
    }
    Platform::LevelStore store;
    StoreItemsOutcome outcome;
    if (!store.Open(Platform::StoreFolder()))
    {
        return outcome;
    }
    const std::string item = store.ItemFolder(hurt);
    const std::string files[] = {item + Platform::LevelStore::kTitleName, item + Platform::LevelStore::kDescriptionName,
                                 item + Platform::LevelStore::kTagsName, item + Platform::LevelStore::kItemName,
                                 store.Folder() + "accounts/8/persona.txt"};
    for (const std::string& path : files)
    {
        // The name file may not exist beforehand, so its absence is remembered too and brought
        // back at the end of the round.
        const bool had = Exists(path);
        const std::string kept = had ? ReadFileToString(path) : std::string();
        std::filesystem::create_directories(path.substr(0, path.find_last_of('/')));
        WriteFileReplacing(path, data, size);

        const Platform::UGCQueryHandle query = Platform::CreateQueryAllUGCRequest(
            Platform::kQueryRankedByVote, Platform::kMatchingItems, Platform::kStoreApplicationId,
            Platform::kStoreApplicationId, 1);
        const Platform::QueryCompletedResult done =
            AwaitStoreResult<Platform::QueryCompletedResult>(Platform::SendQueryUGCRequest(query));
        for (uint32_t i = 0; i < done.mNumResultsReturned; ++i)
        {
            Platform::UGCDetails details;
            if (Platform::GetQueryUGCResult(query, i, &details))
            {
                // Five files with one listing each give 5; a smaller total means a damaged file
                // hid the other item.
                outcome.mUntouchedListed += details.mPublishedFileId == untouched ? 1 : 0;
                outcome.See(details.mTitle);
                outcome.See(details.mDescription);
                outcome.See(details.mTags);
            }
        }
        // The handle is released only after the loop, which still reads results through it.
        Platform::ReleaseQueryUGCRequest(query);
        const Platform::PublishedFileDetailsResult details =
            AwaitStoreResult<Platform::PublishedFileDetailsResult>(Platform::GetPublishedFileDetails(hurt, 0));
        outcome.See(details.mTitle);
        outcome.See(details.mDescription);
        // The download is awaited before the read below asks for the same file's bytes.
        AwaitStoreResult<Platform::DownloadUGCResult>(Platform::UGCDownload(details.mFile, 0));
        char bytes[16];
        Platform::UGCRead(details.mFile, bytes, sizeof(bytes), 0, Platform::kReadClose);
        outcome.See(Platform::GetFriendPersonaName(8).c_str());

        // Restoring here keeps the rounds apart: the description is tested beside an intact title.
        if (had)
        {
            WriteFileReplacing(path, kept.data(), kept.size());
        }
        else
        {
            std::remove(path.c_str());
        }
    }
    return outcome;
}
