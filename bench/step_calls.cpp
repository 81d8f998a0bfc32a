/*
 * Builds the data and the paired calls of the step rows, so that a library call and its
 * hand-written counterpart work on identical inputs. A maker such as `multiply` seeds an engine,
 * draws the inputs of all the sets at once, describes them to the library and hands two lambdas to
 * `both`. That wraps each lambda in a loop over the sets, gives each side its own output and
 * returns a `Calls`, which also owns the memory that the lambdas reach by raw pointer. The context
 * is prepared apart from this, by `bindClient`.
 */
#include "step_calls.hpp"

#include "by_hand.hpp"

#include <algorithm>
#include <random>
#include <vector>

namespace bench::step {

using std::int16_t, std::int32_t, std::int64_t, std::size_t;

namespace {

// Descriptors keep the addresses of these types, so the types have to outlive every `Calls`, as
// constants at namespace scope do. A stored 4096 is 1.0 in `kS16`, 0.125 in `kQ15` and 1/4096 in
// `kS32`.
constexpr fxpDataTypeProp kS16{true, 16, 12};
constexpr fxpDataTypeProp kS32{true, 32, 24};
constexpr fxpDataTypeProp kQ15{true, 16, 15};
constexpr fxpDataTypeProp kS40{true, 40, 30};
constexpr fxpDataTypeProp kInteger16{true, 16, 0};
constexpr fxpDataTypeProp kDouble = fxpDataTypeProp::doubleDataType();
// The largest magnitude of a quiet stored integer. Two such extremes in s16.12 multiply to 4096 *
// 4096 / 2^12 = 4096, well below the 32767 that fits.
constexpr int64_t kQuiet = 4096;

/// Each row draws from a seed of its own, so that it has the same data whichever rows run before it.
std::mt19937_64 engineFor(size_t count, Data data)
{
    // The lowest bit of the seed marks loud data: 8 elements give 16 when quiet and 17 when loud.
    // Logged data share the quiet seed, so a logged row works on the values of the quiet row with
    // the same operation and count.
    return std::mt19937_64(count * 2 + (data == Data::Loud ? 1 : 0));
}

/// Stored integers from `lowest` to `highest`.
template <class Stored>
std::vector<Stored> uniform(std::mt19937_64& engine, size_t count, int64_t lowest, int64_t highest)
{
    std::uniform_int_distribution<int64_t> draw(lowest, highest);
    std::vector<Stored> values(count);
    for (Stored& value : values)
        value = static_cast<Stored>(draw(engine));
    return values;
}

// Draws magnitudes from three quarters of the range up to the maximum, then random signs. In 16
// bits that is 24576 to 32767, at least 6.0 in s16.12, so a product is at least 36 and cannot fit.
// The minimum, -32768, never occurs, so negating a value cannot overflow.
template <class Stored>
std::vector<Stored> loud(std::mt19937_64& engine, size_t count)
{
    constexpr int bits = 8 * sizeof(Stored);
    std::vector<Stored> values =
        uniform<Stored>(engine, count, int64_t{3} << (bits - 3), (int64_t{1} << (bits - 1)) - 1);
    for (Stored& value : values)
        value = static_cast<Stored>(engine() % 2 != 0 ? -value : value);
    return values;
}

template <class Stored>
std::vector<Stored> draw(std::mt19937_64& engine, size_t count, Data data)
{
    return data == Data::Loud ? loud<Stored>(engine, count) : uniform<Stored>(engine, count, -kQuiet, kQuiet);
}

/// The descriptor of one set of `count` elements.
fxpArrayProp_tag describe(const fxpDataTypeProp& type, size_t count, size_t bytes, bool complex = false)
{
    // The descriptor holds only a pointer to `type`, so a temporary must not be passed. For
    // complex data `count` is in complex elements, while `bytes` is the size of one part.
    fxpArrayProp_tag prop;
    prop.isComplex = complex ? 1 : 0;
    prop.storageDataType = prop.operationDataType = &type;
    prop.dtSize = static_cast<std::uint32_t>(bytes);
    prop.width = prop.numElements = prop.dim0 = count;
    return prop;
}

template <class Out>
struct Outputs {
    std::vector<Out> ours;
    std::vector<Out> theirs;
};

/// Makes the two sides of `library(bp, set, y)` and `byHand(set, y)`, both writing to outputs that start as
/// `output`. The loops work on copies of the calls, whose captures the compiler may then keep in registers.
template <class Out, class Library, class ByHand>
Calls both(std::shared_ptr<const void> inputs, std::vector<Out> output, Library library, ByHand byHand)
{
    // The loops capture only the raw pointers `ours` and `theirs`; the comparison lambda alone
    // holds the shared pointer to the outputs, and the last member holds the inputs. A `Calls`
    // therefore has to be kept whole while either loop may run.
    const auto outputs = std::make_shared<Outputs<Out>>(output, output);
    Out* const ours = outputs->ours.data();
    Out* const theirs = outputs->theirs.data();
    return {[=](fxpBlockProperties* bp, size_t calls) {
                const Library call = library;
                // The sets restart at 0 with each invocation, so 64 calls visit each set once.
                // Outputs are comparable only after both sides have covered the same sets, and in
                // `accumulate`, where results carry over, after matching numbers of calls.
                for (size_t k = 0; k < calls; ++k)
                    call(bp, k % kSets, ours);
            },
            [=](size_t calls) {
                const ByHand call = byHand;
                int64_t events = 0;
                for (size_t k = 0; k < calls; ++k)
                    events += call(k % kSets, theirs);
                return events;
            },
            [outputs] { return outputs->ours == outputs->theirs; }, std::move(inputs)};
}

/// A caller's client that hands every error back and keeps the extremes of the results.
struct LoggingCaller : fxpClientProp {
    void receiveFatalError(cvsvDiagnosticImpl*&) override {}
    void receiveDiagnosticWarning(cvsvDiagnosticImpl*&) override {}
    void* callHostBlockCallback() override { return nullptr; }
    fxpClientProp* clone() const override { return new LoggingCaller(*this); }
};

} // namespace

void bindClient(fxpBlockProperties* bp, Data data)
{
    if (data != Data::Logged)
        return fxpSetBlockPropertiesDefault(bp);
    bp->setFxpClientProp(new LoggingCaller);
    // The logs are reached through the context, so the new client has to be bound first, or
    // another client's mode would change.
    bp->getFxpClientProp()->getFxpLogs()->logMode = FXP_LOG_MIN_MAX;
}

Calls multiply(size_t count, Data data)
{
    auto engine = engineFor(count, data);
    // The sets lie back to back in one array: with 8 elements it has 512 values, and set 3 starts
    // at 24.
    const auto a = std::make_shared<const std::vector<int16_t>>(draw<int16_t>(engine, kSets * count, data));
    const auto b = std::make_shared<const std::vector<int16_t>>(draw<int16_t>(engine, kSets * count, data));
    const int16_t* const as = a->data();
    const int16_t* const bs = b->data();
    // Captured by value, so `&prop` in the lambda is the address of the closure's own copy and
    // stays valid after this function returns. One descriptor serves all three arrays, which share
    // type and length.
    const fxpArrayProp_tag prop = describe(kS16, count, 2);
    return both(
        std::make_shared<const std::pair<decltype(a), decltype(b)>>(a, b), std::vector<int16_t>(kSets * count),
        [=](fxpBlockProperties* bp, size_t set, int16_t* y) {
            const size_t at = set * count;
            fxpMultiply(bp, y + at, &prop, as + at, &prop, bs + at, &prop, &kNearestSaturate);
        },
        [=](size_t set, int16_t* y) {
            const size_t at = set * count;
            return by_hand::multiply(y + at, as + at, bs + at, count);
        });
}

Calls convert(size_t count, Data data)
{
    auto engine = engineFor(count, data);
    // Going from 24 to 12 fraction bits divides the stored integer by 4096. Quiet inputs therefore
    // end as -1, 0 or 1, and loud ones, from 1610612736 in magnitude, as at least 393216, far out
    // of range.
    const auto u = std::make_shared<const std::vector<int32_t>>(draw<int32_t>(engine, kSets * count, data));
    const int32_t* const us = u->data();
    const fxpArrayProp_tag yProp = describe(kS16, count, 2);
    const fxpArrayProp_tag uProp = describe(kS32, count, 4);
    return both(
        u, std::vector<int16_t>(kSets * count),
        [=](fxpBlockProperties* bp, size_t set, int16_t* y) {
            const size_t at = set * count;
            fxpConvert(bp, y + at, &yProp, us + at, &uProp, &kNearestSaturate);
        },
        [=](size_t set, int16_t* y) {
            const size_t at = set * count;
            return by_hand::convert(y + at, us + at, count);
        });
}

Calls convertDouble(size_t count, Data data)
{
    auto engine = engineFor(count, data);
    std::vector<double> u(kSets * count);
    // The offset of up to half a unit gives the conversion something to round: a stored 100 with
    // an offset of 0.25 becomes 100.25 / 4096, which rounds back to 100.
    std::ranges::transform(draw<int32_t>(engine, kSets * count, data), u.begin(), [&](int32_t stored) {
        return (stored + std::uniform_real_distribution<double>(-0.5, 0.5)(engine)) / 4096;
    });
    const auto inputs = std::make_shared<const std::vector<double>>(std::move(u));
    const double* const us = inputs->data();
    const fxpArrayProp_tag yProp = describe(kS16, count, 2);
    const fxpArrayProp_tag uProp = describe(kDouble, count, 8);
    return both(
        inputs, std::vector<int16_t>(kSets * count),
        [=](fxpBlockProperties* bp, size_t set, int16_t* y) {
            const size_t at = set * count;
            fxpConvert(bp, y + at, &yProp, us + at, &uProp, &kNearestSaturate);
        },
        [=](size_t set, int16_t* y) {
            const size_t at = set * count;
            return by_hand::fromDouble(y + at, us + at, count);
        });
}

// The sets k and k + kSets / 2 update one output. Quiet ones add opposite values, which brings it back after
// every round; loud ones add the same values, of the output's sign.
Calls accumulate(size_t count, Data data)
{
    constexpr size_t kHalf = kSets / 2;
    auto engine = engineFor(count, data);
    std::vector<int16_t> y = draw<int16_t>(engine, kHalf * count, data);
    // Quiet addends are at most 8 in magnitude, so an output that starts within 4096 never passes
    // 4104.
    std::vector<int16_t> u = data == Data::Loud ? loud<int16_t>(engine, kSets * count)
                                                : uniform<int16_t>(engine, kSets * count, -8, 8);
    // Replaces the upper half of `u` with values made from the lower. Quiet: an addend of 5 in set
    // 3 becomes -5 in set 35, so an output of 100 goes to 105 and back. Loud: the sign is matched
    // before the copy, so even 24576 + 24576 = 49152 saturates at the first call.
    for (size_t i = 0; i < kHalf * count; ++i) {
        if (data == Data::Loud && (u[i] < 0) != (y[i] < 0))
            u[i] = static_cast<int16_t>(-u[i]);
        u[kHalf * count + i] = static_cast<int16_t>(data == Data::Loud ? u[i] : -u[i]);
    }
    const auto inputs = std::make_shared<const std::vector<int16_t>>(std::move(u));
    const int16_t* const us = inputs->data();
    const fxpArrayProp_tag prop = describe(kS16, count, 2);
    return both(
        inputs, std::move(y),
        [=](fxpBlockProperties* bp, size_t set, int16_t* y) {
            // The operators group from the left, as `(set % kHalf) * count`: with 8 elements, set
            // 35 updates the output at 24 from the inputs at 280.
            fxpAccumPos(bp, y + set % kHalf * count, &prop, us + set * count, &prop, &kNearestSaturate);
        },
        [=](size_t set, int16_t* y) {
            return by_hand::accumulate(y + set % kHalf * count, us + set * count, count);
        });
}

Calls dot(size_t taps, Data data)
{
    auto engine = engineFor(taps, data);
    const auto a = std::make_shared<const std::vector<int16_t>>(draw<int16_t>(engine, kSets * taps, data));
    const auto b = std::make_shared<const std::vector<int16_t>>(draw<int16_t>(engine, kSets * taps, data));
    const int16_t* const as = a->data();
    const int16_t* const bs = b->data();
    // One result per set, stored in an int64_t, hence 8 bytes. A product of two Q15 numbers
    // already has the 30 fraction bits of the result, and 64 quiet products add up to at most
    // 2^30, or 1.0.
    const fxpArrayProp_tag yProp = describe(kS40, 1, 8);
    const fxpArrayProp_tag uProp = describe(kQ15, taps, 2);
    return both(
        std::make_shared<const std::pair<decltype(a), decltype(b)>>(a, b), std::vector<int64_t>(kSets),
        [=](fxpBlockProperties* bp, size_t set, int64_t* y) {
            const size_t at = set * taps;
            fxpDotProduct(bp, y + set, &yProp, as + at, &uProp, bs + at, &uProp, &kNearestSaturate);
        },
        [=](size_t set, int64_t* y) {
            const size_t at = set * taps;
            return by_hand::dot(y + set, as + at, bs + at, taps);
        });
}

Calls complexMultiply(size_t count, Data data)
{
    // Offsets into the arrays count parts, two per element, while the descriptor and the
    // hand-written function take complex elements. With 4 elements, set 1 starts at 8.
    const size_t parts = 2 * count;
    auto engine = engineFor(count, data);
    const auto a = std::make_shared<const std::vector<int16_t>>(draw<int16_t>(engine, kSets * parts, data));
    const auto b = std::make_shared<const std::vector<int16_t>>(draw<int16_t>(engine, kSets * parts, data));
    const int16_t* const as = a->data();
    const int16_t* const bs = b->data();
    const fxpArrayProp_tag prop = describe(kS16, count, 2, true);
    return both(
        std::make_shared<const std::pair<decltype(a), decltype(b)>>(a, b), std::vector<int16_t>(kSets * parts),
        [=](fxpBlockProperties* bp, size_t set, int16_t* y) {
            const size_t at = set * parts;
            fxpMultiply(bp, y + at, &prop, as + at, &prop, bs + at, &prop, &kNearestSaturate);
        },
        [=](size_t set, int16_t* y) {
            const size_t at = set * parts;
            return by_hand::complexMultiply(y + at, as + at, bs + at, count);
        });
}

// The breakpoints are distinct and spread over most of the range, and the table is quiet.
Calls lookUp(size_t count, Data data)
{
    constexpr size_t kBreakpoints = 64;
    struct Table {
        std::vector<int16_t> xs;
        std::vector<int16_t> ys;
        std::vector<int16_t> u;
    };
    auto engine = engineFor(count, data);
    const auto table = std::make_shared<Table>();
    table->xs = uniform<int16_t>(engine, kBreakpoints, -16000, 16000);
    std::ranges::sort(table->xs);
    // Separates duplicates from left to right, comparing with the neighbour already corrected: 5,
    // 5, 5 becomes 5, 6, 7. At worst the last breakpoint reaches 16000 + 63, which still fits.
    for (size_t k = 1; k < kBreakpoints; ++k)
        table->xs[k] = std::max<int16_t>(table->xs[k], static_cast<int16_t>(table->xs[k - 1] + 1));
    table->ys = uniform<int16_t>(engine, kBreakpoints, -kQuiet, kQuiet);
    // Drawn once the breakpoints are final, because their ends bound the inputs. `data` affects
    // only the seed here.
    table->u = uniform<int16_t>(engine, kSets * count, table->xs.front(), table->xs.back());
    const int16_t* const xs = table->xs.data();
    const int16_t* const ys = table->ys.data();
    const int16_t* const us = table->u.data();
    const fxpArrayProp_tag uProp = describe(kInteger16, count, 2);
    const fxpArrayProp_tag tableProp = describe(kInteger16, kBreakpoints, 2);
    return both(
        table, std::vector<int16_t>(kSets * count),
        [=](fxpBlockProperties* bp, size_t set, int16_t* y) {
            const size_t at = set * count;
            fxpLook1DInterp(bp, y + at, &uProp, us + at, &uProp, xs, &tableProp, ys, &tableProp,
                            &kNearestSaturate);
        },
        [=](size_t set, int16_t* y) {
            const size_t at = set * count;
            return by_hand::interpolate(y + at, us + at, count, xs, ys, kBreakpoints);
        });
}

// The goals are about 1.25 times the instructions of a function that makes every check and step that the
// library makes, with the same arithmetic, events and stop test.
const Step kSteps[24] = {
    {"multiply s16.12, 1 element", 260, 4, multiply, 1},
    {"multiply s16.12, 4 elements", 330, 3, multiply, 4},
    {"multiply s16.12, 8 elements", 420, 3, multiply, 8},
    {"multiply s16.12, 15 elements", 580, 3, multiply, 15},
    {"convert s32.24 to s16.12, 1 element", 190, 4, convert, 1},
    {"convert s32.24 to s16.12, 4 elements", 235, 3, convert, 4},
    {"convert s32.24 to s16.12, 8 elements", 295, 3, convert, 8},
    {"accumulate s16.12, 1 element", 185, 4, accumulate, 1},
    {"accumulate s16.12, 4 elements", 230, 3, accumulate, 4},
    {"accumulate s16.12, 8 elements", 295, 3, accumulate, 8},
    {"dot product Q15 into s40.30, 8 taps", 295, 3, dot, 8},
    {"dot product Q15 into s40.30, 31 taps", 490, 2, dot, 31},
    {"dot product Q15 into s40.30, 64 taps", 560, 2, dot, 64},
    {"complex multiply s16.12, 1 element", 320, 3, complexMultiply, 1},
    {"complex multiply s16.12, 4 elements", 520, 2, complexMultiply, 4},
    {"1-D lookup s16, 1 value", 450, 4, lookUp, 1},
    {"1-D lookup s16, 16 values", 3050, 2, lookUp, 16},
    {"1-D lookup s16, 1,024 values", 180000, 2, lookUp, 1024},
    {"loud: multiply s16.12, 8 elements", 700, 6, multiply, 8, Data::Loud},
    {"loud: convert s32.24 to s16.12, 8 elements", 650, 6, convert, 8, Data::Loud},
    {"loud: accumulate s16.12, 8 elements", 700, 6, accumulate, 8, Data::Loud},
    {"logged: multiply s16.12, 8 elements", 660, 0, multiply, 8, Data::Logged},
    {"logged: convert s32.24 to s16.12, 8 elements", 540, 0, convert, 8, Data::Logged},
    {"logged: 1-D lookup s16, 16 values", 3530, 0, lookUp, 16, Data::Logged},
};

} // namespace bench::step
