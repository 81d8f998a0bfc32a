// Turns a fuzzer's bytes into arguments: as hostile as the public headers allow, and often enough well-formed
// to get past the checks.
#pragma once

#include <tarvon/tarvon.hpp>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <deque>
#include <span>
#include <vector>

namespace fuzz {

using Type = fxpDataTypeProp;

/// Releases the diagnostic that an operation returned.
inline void release(void* diagnostic)
{
    const tarvon::host::Diagnostic owner(diagnostic);
}

/// Draws arguments from one input. What it returns by pointer or reference lives as long as it does.
class Source {
public:
    /// Also sets the switches that the library reads.
    Source(const std::uint8_t* data, std::size_t size);

    bool flag() { return bytes_.ConsumeBool(); }
    /// Half of all inputs are tame: they leave out the rare cases, and so reach deep into the fast paths.
    bool isTame() const { return isTame_; }
    /// True once in 16 times, unless the input is tame or used up.
    bool rarely() { return !isTame_ && upTo(15) == 15; }
    unsigned upTo(unsigned highest) { return bytes_.ConsumeIntegralInRange(0U, highest); }
    template <class Table>
    auto pick(const Table& table)
    {
        return table[upTo(std::size(table) - 1)];
    }
    /// One of the enumerators up to `last`, or rarely any other value.
    template <class Enum>
    Enum enumerator(Enum last)
    {
        return static_cast<Enum>(rarely() ? integer() : upTo(last));
    }

    /// Any int and any double; mostly small ones, or ones at a limit.
    int integer();
    double number();
    /// A text that ends at an escape, or all that is left of the input.
    std::string text() { return bytes_.ConsumeRandomLengthString(); }

    /// Any descriptor, often one that was drawn before.
    const Type& type();
    /// The same among those that can have values.
    const Type& legalType();
    fxpScalarOversized scalar(const Type& legalType);
    const fxpOperationChoices* choices();
    FXP::MathMode mathMode();
    fxpProdHardware hardware();
    /// Null, without a client, or with one that returns, discards, holds or throws its errors.
    fxpBlockProperties* context();

    /// Exactly `size` bytes of the heap, perhaps not aligned.
    char* buffer(std::size_t size);
    /// Such a buffer of `count` elements, each in `slotSize` bytes: an ascending run or a repeated pattern.
    char* elements(const Type& type, std::size_t count, std::size_t slotSize);
    char* elements(const Type& type, std::size_t count);

private:
    Type newType();
    void fillElement(const Type& type, std::span<char> slot);

    FuzzedDataProvider bytes_;
    bool isTame_ = flag();
    std::deque<Type> types_;
    std::deque<fxpOperationChoices> choices_;
    std::deque<fxpBlockProperties> contexts_;
    std::deque<std::vector<char>> buffers_;
};

/// Calls into the library with arguments from the source.
using Driver = void (*)(Source&);

/// Runs one of the drivers on a fuzzer's input. Only the host's exceptions may come out of the library.
void driveOneOf(std::span<const Driver> drivers, const std::uint8_t* data, std::size_t size);

} // namespace fuzz
