#include <tarvon_host/features.hpp>

#include <pthread.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <mutex>
#include <new>
#include <utility>

#if defined(__ELF__)
__thread std::atomic<unsigned>* tarvon::host::detail::threadUses = nullptr;
#else
namespace tarvon::host::detail {
namespace {
// A plain pointer and no object with a destructor, which emulated thread-local storage may free first: the key
// below hands the counters back.
thread_local std::atomic<unsigned>* threadUses = nullptr;
} // namespace
} // namespace tarvon::host::detail
#endif

namespace {

using tarvon::host::detail::addToOwn;
using tarvon::host::detail::kThreadSlots;
using tarvon::host::detail::threadUses;

/// One thread's count of each switch that has a slot, on lines of their own. Only the thread that holds them
/// writes them.
struct alignas(64) ThreadCounts {
    std::array<std::atomic<unsigned>, kThreadSlots> uses{};
};

/// Every thread's counters, and the slots that switches hold. Never destroyed: a thread may count while the
/// process exits, and the counts of ended threads must stay. For the same reason the key that hands a thread's
/// counters back when it ends is never deleted: the services library lives as long as the process.
struct Counters {
    Counters() { pthread_key_create(&threadEnds, handBack); }

    static void handBack(void* counts);

    std::mutex mutex;
    std::vector<ThreadCounts*> all;    ///< Held and unheld.
    std::vector<ThreadCounts*> unheld; ///< Those of threads that have ended, for the next thread that counts.
    std::bitset<kThreadSlots> taken;
    pthread_key_t threadEnds{};
};

Counters& counters()
{
    static Counters* const counters = new Counters;
    return *counters;
}

void Counters::handBack(void* counts)
{
    // A read in a later destructor of this thread takes counters again, and the key hands them back again.
    threadUses = nullptr;
    Counters& shared = counters();
    const std::lock_guard lock(shared.mutex);
    shared.unheld.push_back(static_cast<ThreadCounts*>(counts));
}

/// Gives the calling thread counters, those of an ended thread if there are any. Returns null when none can be
/// had.
std::atomic<unsigned>* takeCounts()
{
    Counters& shared = counters();
    ThreadCounts* counts = nullptr;
    {
        const std::lock_guard lock(shared.mutex);
        if (!shared.unheld.empty()) {
            counts = shared.unheld.back();
            shared.unheld.pop_back();
        } else {
            counts = new (std::nothrow) ThreadCounts;
            if (!counts)
                return nullptr;
            try {
                shared.all.push_back(counts);
            } catch (const std::bad_alloc&) {
                delete counts;
                return nullptr;
            }
        }
    }
    pthread_setspecific(shared.threadEnds, counts);
    return threadUses = counts->uses.data();
}

// Built by the first switch, and so destroyed after the last.
std::vector<CvSwitch*>& registry()
{
    static std::vector<CvSwitch*> all;
    return all;
}

} // namespace

CvSwitch::CvSwitch(const char* name, const char* description, const char* sourceUnit, const char* owner,
                   int defaultValue, std::function<void(int)> onChange)
    : name(name), description(description), sourceUnit(sourceUnit), owner(owner), defaultValue(defaultValue),
      value_(defaultValue), onChange_(std::move(onChange))
{
    Counters& shared = counters();
    const std::lock_guard lock(shared.mutex);
    slot_ = 0;
    while (slot_ < kThreadSlots && shared.taken[slot_])
        ++slot_;
    if (slot_ < kThreadSlots)
        shared.taken[slot_] = true;
    registry().push_back(this);
}

CvSwitch::~CvSwitch()
{
    std::erase(registry(), this);
    if (slot_ == kThreadSlots)
        return;
    // The next switch in this slot starts from nothing.
    Counters& shared = counters();
    const std::lock_guard lock(shared.mutex);
    for (ThreadCounts* counts : shared.all)
        counts->uses[slot_].store(0, std::memory_order_relaxed);
    shared.taken[slot_] = false;
}

void CvSwitch::addUses(std::size_t count)
{
    std::atomic<unsigned>* uses = threadUses ? threadUses : takeCounts();
    if (uses && slot_ < kThreadSlots)
        addToOwn(uses[slot_], count);
    else
        sharedUses_.fetch_add(static_cast<unsigned>(count), std::memory_order_relaxed);
}

int CvSwitch::useCount() const
{
    unsigned uses = sharedUses_.load(std::memory_order_relaxed);
    if (slot_ < kThreadSlots) {
        Counters& shared = counters();
        const std::lock_guard lock(shared.mutex);
        for (const ThreadCounts* counts : shared.all)
            uses += counts->uses[slot_].load(std::memory_order_relaxed);
    }
    return static_cast<int>(uses);
}

void CvSwitch::set(int value)
{
    value_.store(value, std::memory_order_relaxed);
    if (onChange_)
        onChange_(value);
}

CvFeature::CvFeature(const char* name, const char* description, const char* sourceUnit, const char* owner,
                     int recordNumber, int defaultValue, void (*onChange)(int))
    : CvSwitch(name, description, sourceUnit, owner, defaultValue, onChange), recordNumber(recordNumber)
{}

CvTestingHook::CvTestingHook(const char* name, const char* description, const char* sourceUnit,
                             const char* owner, int defaultValue, std::function<void(int)> onChange)
    : CvSwitch(name, description, sourceUnit, owner, defaultValue, std::move(onChange))
{}

const std::vector<CvSwitch*>& tarvon::host::switches()
{
    return registry();
}

CvSwitch* tarvon::host::findSwitch(std::string_view name)
{
    const auto found =
        std::ranges::find_if(registry(), [&](const CvSwitch* each) { return each->name == name; });
    return found == registry().end() ? nullptr : *found;
}
