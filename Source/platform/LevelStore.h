#pragma once

// The shared levels on disk, in one folder that every player of the machine
// reaches:
//   items/<id>/      file, preview, title.txt, description.txt, tags.txt, item.txt
//   accounts/<n>/    persona.txt and cloud/<cloud file name>
// Texts are kept as counted records (see EncodeTexts), so tags stay verbatim.
// Every file is written through a temporary file and a rename. An item is
// filled in a staging folder of its own, items/.staging-<n>-<pid>/, and
// renamed to its id in one step: the rename takes the id, so other players
// never meet half an item and a publish cut short leaves only its staging
// folder. A file a game stages in its cloud space for a publish lies under
// cloud/staging.<pid>/, where no other copy of the game writes.

#include "platform/Integration.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{
struct StoreItem
{
    PublishedFileId mId = 0;
    std::string mTitle;
    std::string mDescription;
    std::vector<std::string> mTags;
    int32_t mVisibility = 0;
    AccountId mOwner = 0;
    AppId mAppId = 0;
    int32_t mVoteScore = 0;
    uint32_t mTimeCreated = 0;
    uint32_t mTimeUpdated = 0;
    int64_t mFileSize = 0;
    int64_t mPreviewSize = 0;
};

// "N\n" then, per text, "<byte count>\n<bytes>\n".
std::string EncodeTexts(const std::vector<std::string>& texts);
// False when the bytes are not exactly such a list of at most maxCount texts;
// each text is cut to 255 bytes.
bool DecodeTexts(const std::string& bytes, int32_t maxCount, std::vector<std::string>& texts);

// A cloud file name the store takes: relative, without "..", at most 255
// bytes, no empty or "." part; "\" reads as "/".
bool IsAcceptableCloudName(const std::string& name, std::string& normalised);

class LevelStore
{
public:
    static constexpr const char* kFileName = "file";
    static constexpr const char* kPreviewName = "preview";
    static constexpr const char* kTitleName = "title.txt";
    static constexpr const char* kDescriptionName = "description.txt";
    static constexpr const char* kTagsName = "tags.txt";
    static constexpr const char* kItemName = "item.txt";

    // Makes the folder and its two parts when missing; false when it
    // cannot be made, opened or written.
    bool Open(const std::string& folder);
    void Close();
    bool IsOpen() const { return !mFolder.empty(); }
    const std::string& Folder() const { return mFolder; }
    std::string ItemFolder(PublishedFileId id) const;

    // The ids of the item folders, ascending.
    std::vector<PublishedFileId> ListItemIds() const;
    // False for an item not there, still being filled, or damaged (logged).
    bool ReadItem(PublishedFileId id, StoreItem& item) const;
    bool ReadItemContent(PublishedFileId id, bool preview, std::vector<uint8_t>& bytes) const;
    // A new item under a fresh id; its id, or 0 when it could not be stored.
    PublishedFileId AddItem(StoreItem& item, const std::vector<uint8_t>& file, const std::vector<uint8_t>& preview);
    // Replaces the level file and/or the thumbnail (null leaves one as it is)
    // and moves the update time on.
    bool UpdateItemFiles(PublishedFileId id, const std::vector<uint8_t>* file, const std::vector<uint8_t>* preview);
    bool SetVoteScore(PublishedFileId id, int32_t score);

    // Cloud files of an account; the name has passed IsAcceptableCloudName.
    bool WriteCloudFile(AccountId account, const std::string& name, const void* data, size_t count);
    bool ReadCloudFile(AccountId account, const std::string& name, std::vector<uint8_t>& bytes) const;
    // Removes the cloud file and the folders of its name it leaves empty.
    bool RemoveCloudFile(AccountId account, const std::string& name);
    // The cloud name under which the process pid stages a file for a publish.
    static std::string StagedCloudName(const std::string& name, long pid);

    // Removes what saves and publishes cut short left in the store, each
    // only when older than this process and of a process no longer running:
    // staging folders, empty item folders, incoming copies, temporary files
    // and cloud files staged for a publish. How many went.
    int32_t RemoveLeftovers() const;

    void WritePersona(AccountId account, const std::string& persona);
    std::string ReadPersona(AccountId account) const;

private:
    bool WriteItemFields(const std::string& folder, const StoreItem& item) const;
    // Fills a new staging folder with the whole item; its path, empty on failure.
    std::string StageItem(const StoreItem& item, const std::vector<uint8_t>& file,
                          const std::vector<uint8_t>& preview) const;
    // Renames the filled staging folder to the first free id; that id, or 0.
    PublishedFileId ClaimId(const std::string& staging) const;
    // True when the stored item's files hold exactly these bytes (null: not checked).
    bool HoldsContent(PublishedFileId id, const std::vector<uint8_t>* file,
                      const std::vector<uint8_t>* preview) const;
    int32_t RemoveItemLeftovers() const;
    int32_t RemoveAccountLeftovers() const;
    std::string AccountFolder(AccountId account) const;

    std::string mFolder;
};
} // namespace Platform
