#pragma once

#include <tarvon_host/export.hpp>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

/// A named integer setting, listed in the host's registry for as long as it lives. The texts are not copied.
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
        if (count != 0)
            uses_.fetch_add(static_cast<unsigned>(count), std::memory_order_relaxed);
    }
    /// Changes the value and tells the change callback, if there is one. Other threads may read meanwhile.
    void set(int value);

    /// The value, without counting a use.
    int value() const { return value_.load(std::memory_order_relaxed); }
    int useCount() const { return static_cast<int>(uses_.load(std::memory_order_relaxed)); }

    const char* const name;
    const char* const description;
    const char* const sourceUnit;
    const char* const owner;
    const int defaultValue;

protected:
    CvSwitch(const char* name, const char* description, const char* sourceUnit, const char* owner,
             int defaultValue, std::function<void(int)> onChange);

private:
    // Only the count matters, and no other memory is published through either.
    std::atomic<int> value_;
    std::atomic<unsigned> uses_ = 0;
    std::function<void(int)> onChange_;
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
