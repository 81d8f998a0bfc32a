/*
 * Lets a test run a prelookup and an n-D interpolation while naming just the arguments it changes.
 * `Prelookup` turns inputs into indices and fractions; `Interpolation` takes such arrays one
 * dimension at a time through `interpolate` or `select` and computes the output in `into` or
 * `values`. Its fields `indexing` and `rangeCheck` are read as a dimension is added, so they must
 * be set before that, while `method` and `extrapolation` are read when the output is computed.
 */
#pragma once

// The two halves of a split lookup, with their many arguments as fields.

#include "support/fixtures.hpp"

#include <deque>
#include <optional>

namespace test {

struct Prelookup {
    struct Result {
        Array index;
        Array fraction;
        bool isOutOfRange = false;
        std::string error{};
    };

    Result operator()(const Array& u) const
    {
        const std::size_t count = u.prop()->width;
        return into({Array::zeros(indexType, count), Array::zeros(fractionType, count)}, u);
    }

    Result into(Result result, const Array& u) const
    {
        result.error = thrownKey([&] {
            // With a spacing, the list of breakpoints is null and the same data goes in as the
            // first point near the end. An index-only run passes no fraction type.
            fxpPreLookup(bp, fractionBp, result.index.data(), result.index.prop(),
                         previous ? previous->data() : nullptr, previous ? previous->prop() : nullptr,
                         result.fraction.data(), indexOnly ? nullptr : result.fraction.prop(),
                         &result.isOutOfRange, u.data(), u.prop(), spacing ? nullptr : breakpoints.data(),
                         breakpoints.prop(), &choices, search, interpolation, extrapolation, indexOnly,
                         previous != nullptr, maxIndex, lastInterval,
                         subtractionType ? &*subtractionType : nullptr, spacing ? breakpoints.data() : nullptr,
                         spacing ? &*spacing : nullptr, 0);
        });
        return result;
    }

    Array breakpoints; ///< With a spacing, the first one.
    // Reads `breakpoints`, which must therefore be declared before it: five points give 4. With a
    // spacing and just the first point this comes out 0, so a caller with more intervals sets it.
    unsigned maxIndex = static_cast<unsigned>(breakpoints.prop()->width) - 1;
    std::optional<FXP::DataValue> spacing{};
    Type indexType = ufix(32);
    Type fractionType = ufix(16, 15);
    std::optional<Type> subtractionType{};
    LookupSearch search = LOOKUP_SEARCH_BINARY;
    LookupIntrp interpolation = LOOKUP_INTRP_LINEAR;
    LookupExtrp extrapolation = LOOKUP_EXTRP_CLIP;
    bool indexOnly = false;
    bool lastInterval = false;
    const Array* previous = nullptr;
    fxpOperationChoices choices = kFloorWrap;
    fxpBlockProperties* bp = nullptr;
    fxpBlockProperties* fractionBp = bp;
};

/// Dimensions are added in the table's order. An input of one element is constant.
class Interpolation {
public:
    using Ports = std::array<int, 4>;

    Interpolation(fxpBlockProperties* bp, Array table, const fxpOperationChoices& choices = kFloorWrap)
        : inputs(bp, choices), table_(std::move(table))
    {}

    void interpolate(unsigned breakpoints, const Array& index, const Array& fraction)
    {
        // An index that ends on the last interval stops one lower: five breakpoints allow 3
        // instead of 4. A single breakpoint has no interval, and without the second condition its
        // unsigned maximum would wrap below 0.
        const bool endsOnInterval = indexing == INDEXING_LAST_INTERVAL && breakpoints > 1;
        // A separate statement because the order in which a call evaluates its arguments is
        // unspecified, and `signal` counts on the index being kept before the fraction.
        const auto indexSignal = signalOf(index);
        inputs.addInterpolatedDimension(indexSignal, breakpoints - 1 - endsOnInterval, signalOf(fraction));
        addDimension(breakpoints);
        fractionWork_ = Array::zeros(fraction.type(), 1);
    }

    void select(unsigned breakpoints, const Array& index)
    {
        inputs.addIndexOnlyDimension(signalOf(index), breakpoints - 1);
        addDimension(breakpoints);
    }

    /// The key of the diagnostic.
    std::string into(const Array& y) { return into(y.data(), *y.prop()); }

    /// The same for an output anywhere, such as over an input.
    std::string into(void* y, const fxpArrayProp_tag& yProp)
    {
        // Clears what an earlier call may have left, so that a port other than -1 comes from this
        // call.
        ports.fill(-1);
        return keyOf(fxpKFInterpND(
            inputs, strides_.data(), maxIndex_.data(), y, static_cast<unsigned>(yProp.width), &yProp,
            indexWork_.prop(), fractionWork_.prop(), static_cast<const char*>(table_.data()), table_.prop(),
            method, extrapolation, indexing, &ports[0], &ports[1], &ports[2], &ports[3]));
    }

    /// The lookup's own copy of the `i`th input given: the index and the fraction of each dimension in turn,
    /// then the index-only inputs.
    const Array& signal(std::size_t i) const { return signals_[i]; }

    Doubles values(const Type& type, std::size_t count)
    {
        const Array y = Array::zeros(type, count);
        EXPECT_EQ(into(y), "");
        return y.values();
    }

    tarvon::host::ArrayInputs inputs;
    LookupIntrp method = LOOKUP_INTRP_LINEAR;
    LookupExtrp extrapolation = LOOKUP_EXTRP_CLIP;
    IndexingConvention_tag indexing = INDEXING_LAST_BREAKPOINT;
    LookupRangeCheck rangeCheck = LOOKUP_CHECK_BOTH;
    Ports ports{};

private:
    tarvon::host::ArrayInputs::Signal signalOf(const Array& array)
    {
        const Array& kept = signals_.emplace_back(array);
        const std::size_t width = kept.prop()->width;
        return {width == 0 ? nullptr : kept.data(), kept.type(), width == 1, rangeCheck};
    }

    void addDimension(unsigned breakpoints)
    {
        maxIndex_.push_back(breakpoints - 1ULL);
        strides_.push_back(strides_.back() * breakpoints);
    }

    Array table_;
    Array indexWork_ = Array::zeros(ufix(32), 1);
    Array fractionWork_ = indexWork_;
    // Growing a deque at its end keeps references to its elements valid, and the signals given to
    // `inputs` point to the data of these arrays.
    std::deque<Array> signals_;
    // Holds one entry more than there are dimensions: 3 and then 4 breakpoints give 1, 3, 12.
    std::vector<unsigned long long> strides_{1};
    std::vector<unsigned long long> maxIndex_;
};

} // namespace test
