#include "support/AllocationCount.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ALLOCATION_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ALLOCATION_COUNT_MALLOC 0
#endif
#endif
#ifndef ALLOCATION_COUNT_MALLOC
#define ALLOCATION_COUNT_MALLOC 1
#endif

// glibc's own allocator, under the names it exports for programs that put
// their own malloc in front of it.
extern "C"
{
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* memory);
}

namespace
{
std::atomic<int64_t> gNewCalls{0};
std::atomic<int64_t> gHeapCalls{0};

// The call stacks of the allocations while recording, a few frames deep:
// a fixed table, so that recording allocates nothing itself.
constexpr int64_t kSourceRoom = 1 << 15;
constexpr int kSourceDepth = 12;
void* gSources[kSourceRoom][kSourceDepth];
std::atomic<int64_t> gSourceCount{0};
std::atomic<bool> gRecording{false};
thread_local bool tInRecording = false;

inline void Count(void* caller, bool viaNew)
{
    if (tInRecording)
    {
        return; // the unwinder's own, made by the recording
    }
    gHeapCalls.fetch_add(1, std::memory_order_relaxed);
    if (viaNew)
    {
        gNewCalls.fetch_add(1, std::memory_order_relaxed);
    }
    if (gRecording.load(std::memory_order_relaxed))
    {
        const int64_t slot = gSourceCount.fetch_add(1, std::memory_order_relaxed);
        if (slot < kSourceRoom)
        {
            tInRecording = true;
            void* frames[kSourceDepth + 2] = {};
            const int depth = backtrace(frames, kSourceDepth + 2);
            std::memset(gSources[slot], 0, sizeof(gSources[slot]));
            gSources[slot][0] = caller;
            // Frames 0 and 1 are this function and the allocator.
            for (int i = 2; i < depth && i - 1 < kSourceDepth; ++i)
            {
                gSources[slot][i - 1] = frames[i];
            }
            tInRecording = false;
        }
    }
}

void* Allocate(std::size_t size)
{
#if ALLOCATION_COUNT_MALLOC
    return __libc_malloc(size != 0 ? size : 1);
#else
    return std::malloc(size != 0 ? size : 1);
#endif
}

void Release(void* memory)
{
#if ALLOCATION_COUNT_MALLOC
    __libc_free(memory);
#else
    std::free(memory);
#endif
}

bool InProgram(const Dl_info& info)
{
    static const std::string program = [] {
        Dl_info self;
        dladdr(reinterpret_cast<void*>(&AllocationCount), &self);
        return std::string(self.dli_fname != nullptr ? self.dli_fname : "");
    }();
    return info.dli_fname != nullptr && program == info.dli_fname;
}

std::string FileName(const char* path)
{
    const std::string name = path != nullptr ? path : "(unknown)";
    const size_t slash = name.rfind('/');
    return slash != std::string::npos ? name.substr(slash + 1) : name;
}

// The library the allocation came from and, when that is not the program,
// the program's function that led there.
std::string SourceName(void* const (&stack)[kSourceDepth])
{
    Dl_info info;
    if (dladdr(stack[0], &info) == 0)
    {
        return "(unknown)";
    }
    std::string name = FileName(info.dli_fname);
    for (void* frame : stack)
    {
        Dl_info at;
        if (frame != nullptr && dladdr(frame, &at) != 0 && InProgram(at))
        {
            name += " <- ";
            if (at.dli_sname != nullptr)
            {
                name += at.dli_sname;
            }
            else
            {
                // Without a dynamic symbol: the offset, for addr2line.
                char offset[32];
                std::snprintf(offset, sizeof(offset), "program+0x%zx",
                              static_cast<size_t>(static_cast<char*>(frame) - static_cast<char*>(at.dli_fbase)));
                name += offset;
            }
            break;
        }
    }
    return name;
}
} // namespace

int64_t AllocationCount()
{
    return gNewCalls.load();
}

int64_t HeapCallCount()
{
    return gHeapCalls.load();
}

void StartRecordingAllocationSources()
{
    // The unwinder loads itself at its first use: not inside a recording.
    void* warm[2];
    backtrace(warm, 2);
    gSourceCount.store(0);
    gRecording.store(true);
}

std::vector<std::pair<std::string, int64_t>> StopRecordingAllocationSources()
{
    gRecording.store(false);
    const int64_t recorded = std::min(gSourceCount.load(), kSourceRoom);
    std::map<std::string, int64_t> bySource;
    for (int64_t i = 0; i < recorded; ++i)
    {
        ++bySource[SourceName(gSources[i])];
    }
    if (gSourceCount.load() > kSourceRoom)
    {
        bySource["(beyond the recording's room)"] += gSourceCount.load() - kSourceRoom;
    }
    std::vector<std::pair<std::string, int64_t>> sources(bySource.begin(), bySource.end());
    std::sort(sources.begin(), sources.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return sources;
}

// Every plain new and delete of the program goes through this pair, the
// GL driver's included.
void* operator new(std::size_t size)
{
    Count(__builtin_return_address(0), true);
    void* memory = Allocate(size);
    if (memory == nullptr)
    {
        throw std::bad_alloc();
    }
    return memory;
}

void operator delete(void* memory) noexcept
{
    Release(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    Release(memory);
}

// The no-throw forms too, so that none escapes the count.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    Count(__builtin_return_address(0), true);
    return Allocate(size);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    Release(memory);
}

#if ALLOCATION_COUNT_MALLOC
// The C allocator of the whole process: the program's definitions come
// before the C library's, so the libraries' calls land here too.
extern "C"
{
void* malloc(std::size_t size)
{
    Count(__builtin_return_address(0), false);
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    Count(__builtin_return_address(0), false);
    return __libc_calloc(count, size);
}

void* realloc(void* memory, std::size_t size)
{
    Count(__builtin_return_address(0), false);
    return __libc_realloc(memory, size);
}

void free(void* memory)
{
    __libc_free(memory);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    Count(__builtin_return_address(0), false);
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    Count(__builtin_return_address(0), false);
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** memory, std::size_t alignment, std::size_t size)
{
    Count(__builtin_return_address(0), false);
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
    {
        return 22; // EINVAL
    }
    void* got = __libc_memalign(alignment, size);
    if (got == nullptr)
    {
        return 12; // ENOMEM
    }
    *memory = got;
    return 0;
}
}
#endif
