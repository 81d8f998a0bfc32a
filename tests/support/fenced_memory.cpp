/*
 * Maps whole pages followed by one without access rights, and sets the requested bytes directly
 * against that last page.
 */
#include "support/fenced_memory.hpp"

#include <new>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace test {
namespace {

std::size_t pageSize()
{
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
#else
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

} // namespace

FencedBytes::FencedBytes(std::size_t size)
{
    const std::size_t page = pageSize();
    // Rounds up to whole pages: with pages of 4096 bytes, a size of 10 gives 4096 readable and
    // 8192 mapped bytes.
    const std::size_t readable = (size + page - 1) / page * page;
    mappedSize_ = readable + page;
#ifdef _WIN32
    void* mapping = VirtualAlloc(nullptr, mappedSize_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    DWORD previous = 0;
    if (!mapping ||
        !VirtualProtect(static_cast<std::byte*>(mapping) + readable, page, PAGE_NOACCESS, &previous))
        throw std::bad_alloc();
#else
    void* mapping = mmap(nullptr, mappedSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED || mprotect(static_cast<std::byte*>(mapping) + readable, page, PROT_NONE) != 0)
        throw std::bad_alloc();
#endif
    mapping_ = static_cast<std::byte*>(mapping);
    // For that size the data starts at offset 4086, so its alignment depends on the size asked
    // for.
    data_ = mapping_ + readable - size;
}

FencedBytes::~FencedBytes()
{
#ifdef _WIN32
    // MEM_RELEASE requires a size of 0 and frees the whole reservation, whereas munmap needs the
    // full mapped length.
    VirtualFree(mapping_, 0, MEM_RELEASE);
#else
    munmap(mapping_, mappedSize_);
#endif
}

} // namespace test
