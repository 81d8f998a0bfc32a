#pragma once

// The calls that a simulator makes at every step: a few elements, short dot products, complex pairs and lookups
// of a few values, each beside the function that an engineer would write for its types. `scripts/bench` times
// them and `scripts/bench --instructions` counts their instructions, on the same data.

#include <tarvon/tarvon.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace bench::step {

/// The number of sets of inputs that successive calls cycle through, so that no call sees the inputs of the
/// last.
inline constexpr std::size_t kSets = 64;

/// Quiet data raise no event. Loud data saturate every result: their stored integers have the two bits below
/// the sign bit set, 0x6000 in 16 bits. Logged data are quiet, and go to a caller's own client that logs the
/// extremes of every result; the others go to the library's default client.
enum class Data { Quiet, Loud, Logged };

/// Gives the context the client that the data go to.
void bindClient(fxpBlockProperties* bp, Data data);

/// Both sides of a row. Each makes `calls` calls in a plain loop, the call k on the set k mod `kSets`, and
/// writes to an output of its own.
struct Calls {
    std::function<void(fxpBlockProperties* bp, std::size_t calls)> library;
    std::function<std::int64_t(std::size_t calls)> byHand; ///< Returns the number of its events.
    std::function<bool()> outputsAgree;
    std::shared_ptr<const void> inputs;
};

struct Step {
    const char* name;
    double goal;  ///< The most instructions that a call of the library should take.
    double limit; ///< The most that the library's time should be, over the yardstick's.
    Calls (*make)(std::size_t count, Data data);
    std::size_t count; ///< Elements, taps or values.
    Data data = Data::Quiet;
};

/// s16.12 times s16.12 into s16.12; s16.12 is signed, 16 bits, fraction length 12.
Calls multiply(std::size_t count, Data data);
/// s32.24 into s16.12.
Calls convert(std::size_t count, Data data);
/// Doubles into s16.12. Quiet ones lie within the range of quiet stored integers, with fraction bits beyond
/// the type's.
Calls convertDouble(std::size_t count, Data data);
/// s16.12 added to s16.12, with `fxpAccumPos`. Quiet outputs stay in range however often they are called, and
/// loud ones saturate at every call.
Calls accumulate(std::size_t count, Data data);
/// The dot product of Q15 vectors of `count` taps into s40.30.
Calls dot(std::size_t count, Data data);
/// Complex s16.12 times complex s16.12 into s16.12.
Calls complexMultiply(std::size_t count, Data data);
/// `fxpLook1DInterp` of plain signed 16-bit integers between 64 uneven breakpoints, with inputs inside them.
Calls lookUp(std::size_t count, Data data);

/// Every row, in the order of the tables.
extern const Step kSteps[24];

} // namespace bench::step
