#include <tarvon_host/features.hpp>

#include <algorithm>
#include <utility>

namespace {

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
    registry().push_back(this);
}

CvSwitch::~CvSwitch()
{
    std::erase(registry(), this);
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
