#include "render/PictureDecoder.h"

#include "core/files/FileSystem.h"

#include <SDL_image.h>

#include <algorithm>

PictureDecoder gPictureDecoder;

namespace
{
// Decoded pictures waiting for their upload are held up to this many bytes;
// the workers rest beyond it, so a picture never asked for cannot make the
// queue hold the whole boot's pictures at once.
constexpr size_t kMaxReadyBytes = 96u * 1024u * 1024u;
// The GL thread uploads meanwhile; a few workers keep ahead of it.
constexpr unsigned kMaxWorkers = 3;

SDL_Surface* Decode(const std::string& path)
{
    return IMG_Load(ResolveFilePath(path).c_str());
}
} // namespace

PictureDecoder::~PictureDecoder()
{
    Stop();
}

void PictureDecoder::Queue(const std::vector<std::string>& paths)
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (const std::string& path : paths)
    {
        if (mIndex.count(path) != 0)
        {
            continue;
        }
        mIndex[path] = mItems.size();
        mItems.push_back(Item{path});
    }
    mStopping = false;
    if (mRunning == 0 && mNext < mItems.size())
    {
        // Workers that ran out of work have returned (or are returning,
        // holding nothing): make new ones.
        JoinWorkers();
        const unsigned cores = std::thread::hardware_concurrency();
        const unsigned count = std::max(1u, std::min(kMaxWorkers, cores > 1 ? cores - 1 : 1u));
        mRunning = count;
        for (unsigned i = 0; i < count; ++i)
        {
            mWorkers.emplace_back([this] { Work(); });
        }
    }
    mChanged.notify_all();
}

void PictureDecoder::Work()
{
    std::unique_lock<std::mutex> lock(mMutex);
    while (true)
    {
        mChanged.wait(lock, [this] {
            return mStopping || mNext >= mItems.size() || mReadyBytes < kMaxReadyBytes;
        });
        while (mNext < mItems.size() && mItems[mNext].mState != State::kWaiting)
        {
            ++mNext;
        }
        if (mStopping || mNext >= mItems.size())
        {
            --mRunning;
            return;
        }
        const size_t index = mNext++;
        mItems[index].mState = State::kDecoding;
        const std::string path = mItems[index].mPath;
        lock.unlock();
        SDL_Surface* surface = Decode(path);
        lock.lock();
        Item& item = mItems[index];
        item.mSurface = surface;
        item.mBytes = surface != nullptr ? static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h) : 0;
        item.mState = State::kReady;
        mReadyBytes += item.mBytes;
        mChanged.notify_all();
    }
}

SDL_Surface* PictureDecoder::Take(const std::string& path)
{
    std::unique_lock<std::mutex> lock(mMutex);
    const auto found = mIndex.find(path);
    if (found == mIndex.end())
    {
        return nullptr;
    }
    Item& item = mItems[found->second];
    if (item.mState == State::kWaiting)
    {
        // No worker got to it: the asker reads it, at once.
        item.mState = State::kTaken;
        lock.unlock();
        return Decode(path);
    }
    mChanged.wait(lock, [&item] { return item.mState != State::kDecoding; });
    if (item.mState != State::kReady)
    {
        return nullptr;
    }
    SDL_Surface* surface = item.mSurface;
    item.mSurface = nullptr;
    item.mState = State::kTaken;
    mReadyBytes -= item.mBytes;
    item.mBytes = 0;
    mChanged.notify_all();
    return surface;
}

void PictureDecoder::JoinWorkers()
{
    for (std::thread& worker : mWorkers)
    {
        worker.join();
    }
    mWorkers.clear();
}

void PictureDecoder::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mChanged.notify_all();
    JoinWorkers();
    std::lock_guard<std::mutex> lock(mMutex);
    for (Item& item : mItems)
    {
        if (item.mSurface != nullptr)
        {
            SDL_FreeSurface(item.mSurface);
        }
    }
    mItems.clear();
    mIndex.clear();
    mNext = 0;
    mReadyBytes = 0;
}

size_t PictureDecoder::ReadyCount()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<size_t>(std::count_if(mItems.begin(), mItems.end(),
                                             [](const Item& item) { return item.mState == State::kReady; }));
}
