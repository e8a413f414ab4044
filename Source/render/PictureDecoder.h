#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

struct SDL_Surface;

// Reads picture files ahead of their upload: the boot asks for hundreds of
// pictures one after the other, and while the GL thread uploads one, worker
// threads decode the next ones. Only the decoding leaves the GL thread; the
// cache and the GL pictures are made where they always were, in the same
// order. A picture asked for before a worker got to it is decoded by the
// asker, so nothing ever waits on a picture no one decodes.
class PictureDecoder
{
public:
    ~PictureDecoder();

    // Queues files (full paths, as Texture::Load reads them) in the order
    // they will be asked for, and starts the workers.
    void Queue(const std::vector<std::string>& paths);
    // The decoded picture of a queued file, waiting while a worker decodes
    // it; null when the file is not waiting here (the caller reads it
    // itself). The caller owns the picture.
    SDL_Surface* Take(const std::string& path);
    // Stops the workers and frees every picture no one took.
    void Stop();
    // Pictures decoded and not yet taken (for the tests).
    size_t ReadyCount();

private:
    enum class State
    {
        kWaiting,
        kDecoding,
        kReady,
        kTaken,
    };
    struct Item
    {
        std::string mPath;
        SDL_Surface* mSurface = nullptr;
        State mState = State::kWaiting;
        size_t mBytes = 0;
    };

    void Work();
    void JoinWorkers();

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<Item> mItems;
    std::unordered_map<std::string, size_t> mIndex;
    size_t mNext = 0;
    size_t mReadyBytes = 0;
    bool mStopping = false;
    size_t mRunning = 0;
    std::vector<std::thread> mWorkers;
};

extern PictureDecoder gPictureDecoder;
