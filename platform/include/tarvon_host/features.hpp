#pragma once

#include <tarvon_host/export.hpp>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace tarvon::host::detail {

/// The number of switches that count in counters of each thread. Any further switch counts in a counter that
/// all threads share.
inline constexpr std::size_t kThreadSlots = 64;

#if defined(__ELF__)
/// The calling thread's counts, one for each slot, which no other thread writes; null until the thread first
/// counts. Where thread-local storage is native, a read counts without a call.
extern TARVON_HOST_API __thread std::atomic<unsigned>* threadUses __attribute__((tls_model("initial-exec")));
#endif

/// Adds to a count that only the calling thread writes, which needs no atomic add.
inline void addToOwn(std::atomic<unsigned>& uses, std::size_t count)
{
    uses.store(uses.load(std::memory_order_relaxed) + static_cast<unsigned>(count), std::memory_order_relaxed);
}

} // namespace tarvon::host::detail

/// A named integer setting, listed in the host's registry for as long as it lives. The texts are not copied.
///
/// Every read counts one use. Each thread counts in counters of its own, on cache lines that no other thread
/// writes and that hold no switch's value, so threads that read one switch at once do not slow each other
/// down. `useCount` adds up the counts of every thread, those of threads that have ended included: once the
/// threads that read have been joined, it is exact. The counters of a thread that ends serve the next thread
/// that starts, and they are never freed. Setting a value leaves its count as it is.
class TARVON_HOST_API CvSwitch {
public:
    CvSwitch(const CvSwitch&) = delete;
    CvSwitch& operator=(const CvSwitch&) = delete;
    virtual ~CvSwitch();

    /// The value, counted as one use.
    int read()
    {
        countUses(1);
        return value();
    }
    /// Counts reads that were answered from a value looked up earlier. The counter wraps. Threads may count at
    /// once, and no use is lost.
    void countUses(std::size_t count)
    {
        if (count == 0)
            return;
#if defined(__ELF__)
        if (std::atomic<unsigned>* uses = tarvon::host::detail::threadUses;
            uses && slot_ < tarvon::host::detail::kThreadSlots) [[likely]] {
            tarvon::host::detail::addToOwn(uses[slot_], count);
            return;
        }
#endif
        addUses(count);
    }
    /// Changes the value and tells the change callback, if there is one. Other threads may read meanwhile.
    void set(int value);

    /// The value, without counting a use.
    int value() const
    {
        return value_.load(std::memory_order_relaxed);
    }
    /// The uses that all threads have counted. A thread that counts meanwhile may or may not be seen.
    int useCount() const;

    const char* const name;
    const char* const description;
    const char* const sourceUnit;
    const char* const owner;
    const int defaultValue;

protected:
    CvSwitch(const char* name, const char* description, const char* sourceUnit, const char* owner,
             int defaultValue, std::function<void(int)> onChange);

private:
    /// Counts where the inline path cannot: for a thread without counters yet, for a switch without a slot, or
    /// where thread-local storage is emulated.
    void addUses(std::size_t count);

    // Only the value matters, and no other memory is published through it.
    std::atomic<int> value_;
    /// The place of this switch's count among each thread's counters, if it has one.
    std::size_t slot_;
    std::function<void(int)> onChange_;
    /// The uses of threads that could not count in counters of their own, on a line of its own.
    alignas(64) std::atomic<unsigned> sharedUses_ = 0;
};

/// A feature flag.
class TARVON_HOST_API CvFeature : public CvSwitch {
public:
    CvFeature(const char* name, const char* description, const char* sourceUnit, const char* owner,
              int recordNumber, int defaultValue, void (*onChange)(int));

    const int recordNumber;
};

/// A switch meant for tests.
class TARVON_HOST_API CvTestingHook : public CvSwitch {
public:
    CvTestingHook(const char* name, const char* description, const char* sourceUnit, const char* owner,
                  int defaultValue, std::function<void(int)> onChange);
};

namespace tarvon::host {

/// Every registered switch, oldest first.
TARVON_HOST_API const std::vector<CvSwitch*>& switches();

/// The switch of that name, or null.
TARVON_HOST_API CvSwitch* findSwitch(std::string_view name);

} // namespace tarvon::host
