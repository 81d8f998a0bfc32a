#pragma once

// A row of the benchmark: one operation through the library, and the loop that an engineer would write for its
// types.

#include <tarvon/tarvon.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace bench {

inline constexpr std::size_t kElements = 4096;
inline constexpr fxpOperationChoices kNearestSaturate{FXP_ROUNDING_NEAREST, FXP_OVERFLOW_SATURATE};

/// An array of stored integers, or of doubles, with its descriptor.
template <class Stored>
struct Signal {
    /// Zeros.
    explicit Signal(const fxpDataTypeProp& type, std::size_t rows = kElements, std::size_t columns = 1)
        : type(type), data(rows * columns), rows_(rows)
    {}

    /// Uniform real-world values between the limits, with random bits down to the lowest.
    static Signal random(const fxpDataTypeProp& type, double lowest, double highest,
                         std::size_t rows = kElements, std::size_t columns = 1)
    {
        static std::mt19937_64 engine;
        std::uniform_real_distribution<double> real(lowest, highest);
        Signal signal(type, rows, columns);
        for (Stored& element : signal.data) {
            element = static_cast<Stored>(
                std::ldexp((real(engine) - type.bias) / type.slopeAdjustment, -type.fixedExponent));
            if constexpr (sizeof(Stored) >= 8 && !std::is_floating_point_v<Stored>)
                element ^= static_cast<Stored>(engine() >> (sizeof(Stored) == 8 ? 52 : 0));
        }
        return signal;
    }

    /// Set up once for each copy, as a caller would: only the call is timed, not the making of its arguments.
    const fxpArrayProp_tag* prop() const
    {
        if (prop_.operationDataType == &type && prop_.width == data.size())
            return &prop_;
        prop_.storageDataType = prop_.operationDataType = &type;
        prop_.dtSize = sizeof(Stored);
        prop_.width = prop_.numElements = data.size();
        prop_.dim0 = rows_;
        prop_.dim1 = data.size() / rows_;
        return &prop_;
    }

    fxpDataTypeProp type;
    std::vector<Stored> data;

private:
    std::size_t rows_;
    mutable fxpArrayProp_tag prop_;
};

/// Clamps into `Stored` and counts, as the hand-written loops do.
template <class Stored, class Wide>
Stored saturate(Wide value, int& saturations)
{
    const Wide clamped =
        std::clamp<Wide>(value, std::numeric_limits<Stored>::min(), std::numeric_limits<Stored>::max());
    saturations += clamped != value;
    return static_cast<Stored>(clamped);
}

/// The two contestants of a row. Each writes to an output of its own.
struct Contest {
    std::function<void(fxpBlockProperties*)> library;
    std::function<int()> byHand; ///< Returns the number of its events.
    std::function<bool()> outputsAgree;
};

/// Whether an operation reads its output, which is then restored before each run, on both sides.
enum class OutputIs { Written, Updated };

/// Makes a contest of `library(bp, y, yProp)` and `byHand(y)`, both starting from `output`.
template <class Stored, class Library, class ByHand>
Contest contest(const Signal<Stored>& output, Library library, ByHand byHand, OutputIs use = OutputIs::Written)
{
    const auto start = std::make_shared<Signal<Stored>>(output);
    const auto ours = std::make_shared<std::vector<Stored>>(output.data);
    const auto theirs = std::make_shared<std::vector<Stored>>(output.data);
    const auto fresh = [=](std::vector<Stored>& y) {
        if (use == OutputIs::Updated)
            y = start->data;
        return y.data();
    };
    return {[=](fxpBlockProperties* bp) { library(bp, fresh(*ours), start->prop()); },
            [=] { return byHand(fresh(*theirs)); }, [=] { return *ours == *theirs; }};
}

struct Row {
    std::string name;
    double limit; ///< The most that the library's time may be, over the yardstick's.
    std::function<Contest()> make;
    std::size_t elements = kElements; ///< What the times are divided by.
    /// The name of the row whose hand-written loop is the yardstick, if not this row's own.
    std::string yardstick = {};
    /// Times the library with min/max logging on, against the library's time in the yardstick row.
    bool logs = false;
    /// The number of values that may raise an event, where times are per call of several.
    std::size_t values = 0;
};

/// Adds rows to the table when the program starts: `const bench::Rows rows{{...}, {...}};`
struct Rows {
    Rows(std::initializer_list<Row> rows);
    explicit Rows(const std::vector<Row>& rows);
};

/// Times a few calls of a simulator's step on one thread and on several at once, and prints them as a second
/// table. Returns false when a call disagrees with its hand-written loop.
bool printThreadTable();

} // namespace bench
