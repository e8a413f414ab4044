#include "support/AllocationCount.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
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
std::atomic<int64_t> gDriverCalls{0};

// The code of the GL driver's libraries (Mesa's driver, its LLVM and its
// dispatch) and of the X client libraries it draws through, as loaded: a
// heap call whose caller lies there is the driver's own (the X libraries'
// calls come from the driver asking the window's size at each draw and
// from SDL's event pump, neither of which the game can go without).
// Filled outside the allocator (at each reading of a count), read inside
// it without a lock; libraries are only ever added.
struct CodeRange
{
    std::atomic<uintptr_t> mFrom{0};
    std::atomic<uintptr_t> mTo{0};
};
constexpr int kDriverRoom = 64;
CodeRange gDriverCode[kDriverRoom];
std::atomic<int> gDriverRanges{0};

bool IsDriverLibrary(const char* path)
{
    static const char* const kDriverNames[] = {"_dri.so", "libgallium", "libLLVM", "libGLX_mesa", "libglapi",
                                               "libEGL_mesa", "libX11.so", "libxcb"};
    for (const char* name : kDriverNames)
    {
        if (std::strstr(path, name) != nullptr)
        {
            return true;
        }
    }
    return false;
}

bool InDriver(void* caller)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(caller);
    const int count = gDriverRanges.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
    {
        if (at >= gDriverCode[i].mFrom.load(std::memory_order_relaxed) &&
            at < gDriverCode[i].mTo.load(std::memory_order_relaxed))
        {
            return true;
        }
    }
    return false;
}

int NoteDriverLibrary(dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name == nullptr || !IsDriverLibrary(info->dlpi_name))
    {
        return 0;
    }
    for (int segment = 0; segment < info->dlpi_phnum; ++segment)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[segment];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_X) == 0)
        {
            continue;
        }
        const uintptr_t from = info->dlpi_addr + header.p_vaddr;
        const uintptr_t to = from + header.p_memsz;
        const int count = gDriverRanges.load(std::memory_order_relaxed);
        bool known = false;
        for (int i = 0; i < count && !known; ++i)
        {
            known = gDriverCode[i].mFrom.load(std::memory_order_relaxed) == from;
        }
        if (!known && count < kDriverRoom)
        {
            gDriverCode[count].mFrom.store(from, std::memory_order_relaxed);
            gDriverCode[count].mTo.store(to, std::memory_order_relaxed);
            gDriverRanges.store(count + 1, std::memory_order_release);
        }
    }
    return 0;
}

// The driver is loaded with the first GL context, after the program
// starts: its libraries are looked for again at every reading.
void NoteDriverLibraries()
{
    static std::atomic_flag busy = ATOMIC_FLAG_INIT;
    if (!busy.test_and_set(std::memory_order_acquire))
    {
        dl_iterate_phdr(NoteDriverLibrary, nullptr);
        busy.clear(std::memory_order_release);
    }
}

// While recording, the heap calls by place: the address that called the
// allocator and the nearest return address inside the program on its
// stack. A fixed table, so that recording allocates nothing itself; the
// places are named when the recording stops.
struct SourceEntry
{
    void* mCaller;
    void* mProgramFrame;
    int64_t mCount;
};
constexpr size_t kSourceRoom = 1 << 14;
constexpr int kStackDepth = 32;
SourceEntry gSources[kSourceRoom];
std::atomic<int64_t> gUnplaced{0};
std::atomic<bool> gRecording{false};
// A watch keeps the places of the calls it counts only.
std::atomic<bool> gOutsideDriverOnly{false};
std::atomic_flag gSourcesBusy = ATOMIC_FLAG_INIT;
thread_local bool tInRecording = false;

// The program's own code, as the linker marks it.
extern "C" char __executable_start;
extern "C" char etext;

void* NearestProgramFrame(void* const* frames, int depth)
{
    for (int i = 0; i < depth; ++i)
    {
        if (frames[i] >= static_cast<void*>(&__executable_start) && frames[i] < static_cast<void*>(&etext))
        {
            return frames[i];
        }
    }
    return nullptr;
}

void RecordSource(void* caller)
{
    tInRecording = true;
    void* frames[kStackDepth];
    const int depth = backtrace(frames, kStackDepth);
    // The stack from the allocator's caller on (the frames before it are
    // the recording's and the allocator's); the caller itself counts when
    // it is the program.
    int from = 0;
    while (from < depth && frames[from] != caller)
    {
        ++from;
    }
    if (from == depth)
    {
        from = 0;
    }
    void* program = NearestProgramFrame(frames + from, depth - from);
    const size_t hash = (reinterpret_cast<uintptr_t>(caller) * 31u + reinterpret_cast<uintptr_t>(program)) *
                        0x9e3779b97f4a7c15ull;
    while (gSourcesBusy.test_and_set(std::memory_order_acquire))
    {
    }
    bool placed = false;
    for (size_t probe = 0; probe < 64 && !placed; ++probe)
    {
        SourceEntry& entry = gSources[((hash >> 20) + probe) & (kSourceRoom - 1)];
        if (entry.mCount == 0)
        {
            entry = {caller, program, 0};
        }
        if (entry.mCaller == caller && entry.mProgramFrame == program)
        {
            ++entry.mCount;
            placed = true;
        }
    }
    gSourcesBusy.clear(std::memory_order_release);
    if (!placed)
    {
        gUnplaced.fetch_add(1, std::memory_order_relaxed);
    }
    tInRecording = false;
}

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
    const bool driver = InDriver(caller);
    if (driver)
    {
        gDriverCalls.fetch_add(1, std::memory_order_relaxed);
    }
    if (gRecording.load(std::memory_order_relaxed) && !(driver && gOutsideDriverOnly.load(std::memory_order_relaxed)))
    {
        RecordSource(caller);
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

std::string FileName(const char* path)
{
    const std::string name = path != nullptr ? path : "(unknown)";
    const size_t slash = name.rfind('/');
    return slash != std::string::npos ? name.substr(slash + 1) : name;
}

// The library the allocation came from and the program's function that led
// there: its name where the dynamic symbol table has it, else its offset.
std::string SourceName(const SourceEntry& entry)
{
    Dl_info info;
    std::string name = dladdr(entry.mCaller, &info) != 0 ? FileName(info.dli_fname) : "(unknown)";
    Dl_info at;
    if (entry.mProgramFrame != nullptr && dladdr(entry.mProgramFrame, &at) != 0)
    {
        name += " <- ";
        if (at.dli_sname != nullptr)
        {
            name += at.dli_sname;
        }
        else
        {
            char offset[32];
            std::snprintf(offset, sizeof(offset), "program+0x%zx",
                          static_cast<size_t>(static_cast<char*>(entry.mProgramFrame) -
                                              static_cast<char*>(at.dli_fbase)));
            name += offset;
        }
    }
    return name;
}
} // namespace

int64_t NewCallCount()
{
    return gNewCalls.load();
}

int64_t AllocationCount()
{
    NoteDriverLibraries();
    return gHeapCalls.load() - gDriverCalls.load();
}

int64_t HeapCallCount()
{
    NoteDriverLibraries();
    return gHeapCalls.load();
}

int64_t DriverHeapCallCount()
{
    NoteDriverLibraries();
    return gDriverCalls.load();
}

void StartRecordingAllocationSources()
{
    // The unwinder loads itself at its first use: not inside a recording.
    void* warm[2];
    backtrace(warm, 2);
    for (SourceEntry& entry : gSources)
    {
        entry = {nullptr, nullptr, 0};
    }
    gUnplaced.store(0);
    gRecording.store(true);
}

bool IsDriverSource(const std::string& source)
{
    return IsDriverLibrary(source.substr(0, source.find(" <- ")).c_str());
}

std::vector<std::pair<std::string, int64_t>> StopRecordingAllocationSources()
{
    gRecording.store(false);
    std::map<std::string, int64_t> bySource;
    for (const SourceEntry& entry : gSources)
    {
        if (entry.mCount > 0)
        {
            bySource[SourceName(entry)] += entry.mCount;
        }
    }
    if (gUnplaced.load() > 0)
    {
        bySource["(beyond the recording's room)"] += gUnplaced.load();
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

AllocationWatch::AllocationWatch(bool keepSources) : mStart(0), mKeepSources(keepSources), mKeeping(keepSources)
{
    if (mKeeping)
    {
        gOutsideDriverOnly.store(true);
        StartRecordingAllocationSources();
    }
    mStart = AllocationCount();
}

AllocationWatch::~AllocationWatch()
{
    StopKeeping();
}

int64_t AllocationWatch::Count()
{
    const int64_t count = AllocationCount() - mStart;
    StopKeeping();
    return count;
}

void AllocationWatch::StopKeeping()
{
    if (mKeeping)
    {
        mKeeping = false;
        mKept = StopRecordingAllocationSources();
        gOutsideDriverOnly.store(false);
    }
}

std::string AllocationWatch::Sources()
{
    if (!mKeepSources)
    {
        return "(places not kept)";
    }
    StopKeeping();
    const auto& sources = mKept;
    std::string listed;
    constexpr size_t kListed = 12;
    for (size_t i = 0; i < sources.size() && i < kListed; ++i)
    {
        listed += "\n  " + std::to_string(sources[i].second) + " from " + sources[i].first;
    }
    return listed.empty() ? "(no place kept)" : listed;
}
