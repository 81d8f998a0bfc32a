#include <tarvon/prelookup.hpp>

#include "fxp_util/context/arguments.hpp"
#include "fxp_util/lookup/prelookup_fraction.hpp"
#include "fxp_util/lookup/search.hpp"
#include "fxp_util/loop/elementwise.hpp"
#include "fxp_util/scalar/rounding.hpp"
#include "fxp_util/type_properties.hpp"

#include <tarvon/cast_analysis.hpp>
#include <tarvon/data_value.hpp>
#include <tarvon/sum_block_types.hpp>
#include <tarvon/type_rules.hpp>

#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <span>

using namespace tarvon;

namespace {

/// A double this near above a single last breakpoint counts as on it.
constexpr double kSingleBreakpointTolerance = 2e-16;

/// The arguments of one call.
struct fxpPreLookupRecord {
    const Input& input;
    const Input& breakpoints;
    const Output& index;
    const Output* previousIndex; ///< Null when it is not used.
    const Output* fraction;      ///< Null when only the index is wanted.
    const fxpDataTypeProp* subtractionType;
    LookupSearch search;
    LookupIntrp interpolation;
    LookupExtrp extrapolation;
    std::uint32_t maxIndex;
    bool lastIntervalAtUpperEnd;
    bool hasFirstBreakpointValue;
    const FXP::DataValue* spacingValue;
};

void fxpPreLookupValidate(Call& call, const fxpPreLookupRecord& record)
{
    const Input& in = record.input;
    const Input& x = record.breakpoints;
    if (record.subtractionType)
        call.requireUsable(*record.subtractionType);
    call.requireOrEnd(in.expandsTo(record.index) && (!record.fraction || in.expandsTo(*record.fraction)),
                      fxpMsgId_fxpLook1DInterp_nonscalarinputsbethesamesizeastheoutput);
    call.requireOrEnd(!in.isComplex() && !x.isComplex(),
                      fxpMsgId_fxpLook1DInterp_neitherinputnorXDataareallowedbecomplex);
    call.requireOrEnd(!record.index.isComplex() && !(record.fraction && record.fraction->isComplex()),
                      fxpMsgId_fxpPreLookup_neitherIndexnorFractionareallowedbecomplex);
    call.requireOrEnd(!x.hasElementPointers(), fxpMsgId_fxpPreLookup_XDataNotAllowedbediscontiguous);
    call.requireOrEnd(record.subtractionType || in.type() == x.type(),
                      fxpMsgId_fhpScalarPreLookup_inputandxdatahassamedatatype);
    call.requireOrEnd(!in.hasBias() && !x.hasBias(),
                      fxpMsgId_fhpScalarPreLookup_inputandxdatahasnontrivialbias);

    const std::uint32_t count = record.maxIndex + 1; // The last index of no breakpoints has wrapped.
    const bool hasAll = record.hasFirstBreakpointValue ? record.spacingValue != nullptr : count <= x.width();
    call.requireOrEnd(count != 0 && hasAll, fxpMsgId_fxpPreLookup_XDatahaveanelementforeveryindex);
    call.throwIfStopped();
}

std::optional<Fat> formedSpacing(const fxpPreLookupRecord& record)
{
    if (!record.hasFirstBreakpointValue)
        return std::nullopt;
    return record.spacingValue->getFatVal();
}

/// Where an input lies.
struct Position {
    std::size_t index;
    Fat fraction;
    bool isOutOfRange;
};

/// The prelookup of one element, planned for a call.
class fhpScalarPreLookup {
public:
    fhpScalarPreLookup(Call& call, Call& fractionCall, const fxpPreLookupRecord& record)
        : call_(call), record_(record),
          x_(call, record.input.type(), record.breakpoints, formedSpacing(record), record.maxIndex),
          lessThan_(call, x_.inputType(), x_.type())
    {
        const bool isEvenlySpaced = record.search == LOOKUP_SEARCH_EVEN_SPACING;
        if (isEvenlySpaced)
            evenSearch_.emplace(call, x_.inputType(), record.breakpoints.real(0), record.breakpoints.type(),
                                x_.spacing(), x_.spacingType(), record.subtractionType, record.maxIndex);
        if (record.previousIndex)
            fromPrevious_.emplace(call, kIndexType, record.previousIndex->type(), kFloorSaturate);
        if (!record.fraction)
            return;

        const fxpDataTypeProp& type = record.fraction->type();
        zero_ = constant(type, 0.0);
        one_ = constant(type, 1.0);
        extrapolates_ =
            record.extrapolation != LOOKUP_EXTRP_CLIP && record.maxIndex != 0 && areAllFloating(x_, type);
        if (record.interpolation != LOOKUP_INTRP_ABOVE && record.interpolation != LOOKUP_INTRP_NEAREST)
            fraction_.emplace(fractionCall, x_,
                              FractionTypes{type, record.index.type(), record.subtractionType}, isEvenlySpaced);
    }

    Position operator()(std::size_t element) const
    {
        const Fat u = record_.input.real(element);
        if (x_.compare(u, 0) == FXP_COMPARE_LESS)
            return {0, extrapolated(u, 0, zero_), true};
        if (const fxpCompareResult toLast = x_.compare(u, x_.maxIndex()); toLast != FXP_COMPARE_LESS)
            return fhpPreLookupUpperRange(u, toLast);

        const std::size_t k = intervalOf(u, element);
        return {k + (movesUp(u, k) ? 1 : 0), fraction_ ? (*fraction_)(u, k) : zero_, false};
    }

private:
    Fat extrapolated(Fat u, std::size_t k, Fat clipped) const
    {
        return extrapolates_ ? fhpFractionExtrapolated(call_, x_, record_.fraction->type(), u, k) : clipped;
    }

    Position fhpPreLookupUpperRange(Fat u, fxpCompareResult toLast) const
    {
        const std::size_t last = x_.maxIndex();
        const bool isOnLast =
            toLast == FXP_COMPARE_EQUAL || (x_.inputType().isDouble() && x_.type().isSingle() &&
                                            u.FltPt - x_[last].FltPt < kSingleBreakpointTolerance);
        const bool namesInterval = record_.lastIntervalAtUpperEnd && record_.fraction && last != 0;
        return {namesInterval ? last - 1 : last,
                extrapolated(u, lastInterval(last), namesInterval ? one_ : zero_), !isOnLast};
    }

    std::size_t intervalOf(Fat u, std::size_t element) const
    {
        const std::size_t maxIndex = x_.maxIndex();
        const auto isBelow = [&](std::size_t k) { return lessThan_(u, x_[k]); };
        if (evenSearch_) {
            // A floating-point quotient can be one rounding short of a breakpoint, or past it.
            const std::size_t k = std::min<std::size_t>((*evenSearch_)(u), lastInterval(maxIndex));
            return !isBelow(k) && isBelow(k + 1) ? k : fxpLookupBisect(k, maxIndex, isBelow);
        }
        const auto start = static_cast<std::size_t>(
            fromPrevious_ ? bitsOf((*fromPrevious_)(record_.previousIndex->real(element))) : maxIndex / 2);
        return record_.search == LOOKUP_SEARCH_LINEAR ? fxpLookupLinearSearch(start, maxIndex, isBelow)
                                                      : fxpLookupBisect(start, maxIndex, isBelow);
    }

    bool movesUp(Fat u, std::size_t k) const
    {
        if (record_.interpolation == LOOKUP_INTRP_ABOVE)
            return x_.compare(u, k) == FXP_COMPARE_GREATER;
        return record_.interpolation == LOOKUP_INTRP_NEAREST && x_.isInUpperHalf(u, k);
    }

    Call& call_;
    const fxpPreLookupRecord& record_;
    BreakpointAxis x_;
    fxpLookupLessThan lessThan_;
    std::optional<fhpEvenSearch> evenSearch_;
    std::optional<Cast> fromPrevious_;
    std::optional<IntervalFraction> fraction_;
    bool extrapolates_ = false;
    Fat zero_;
    Fat one_;
};

/// The number of elements that a call locates.
std::size_t elementCount(const fxpPreLookupRecord& record)
{
    return std::min(record.index.width(), record.input.width());
}

/// Locates the elements from `first` on.
void prelookupEach(Call& call, Call& fractionCall, const fxpPreLookupRecord& record, bool* isOutOfRange,
                   std::size_t first)
{
    const fhpScalarPreLookup locate(call, fractionCall, record);
    const fxpDataTypeProp& indexType = record.index.type();
    const Cast toIndex(call, indexType, kIndexType, kFloorSaturate);
    const Cast toPrevious(call, record.previousIndex ? record.previousIndex->type() : indexType, indexType,
                          kFloorSaturate);

    forEachElement(call, elementCount(record) - first, [&](std::size_t offset) {
        const std::size_t i = first + offset;
        const Position position = locate(i);
        if (position.isOutOfRange && isOutOfRange)
            *isOutOfRange = true;
        const Fat index = toIndex(fromBits(position.index));
        if (record.previousIndex)
            record.previousIndex->storeReal(i, toPrevious(index));
        record.index.storeReal(i, index);
        if (record.fraction)
            record.fraction->storeReal(i, position.fraction);
    });
}

/// Stored integers in containers of `Container`, which they may not fill.
template <class Container_>
struct Padded {
    using Container = Container_;
};

/// A real, contiguous array of a binary-point type of 1 to 32 bits, read and written in machine words as the
/// element loop reads and writes it: in the container of its length, `stride` bytes apart.
class ShortWords {
public:
    static constexpr int kMaxWordLength = 32;

    /// Whether the arguments describe such an array. A bias of minus zero goes the general way.
    static bool describes(const void* data, const fxpArrayProp_tag* prop)
    {
        const fxpDataTypeProp* type = prop ? prop->operationDataType : nullptr;
        return data && type && (prop->isComplex | prop->isDiscontiguous) == 0 && type->isFixedPoint() &&
               type->wordLength >= 1 && type->wordLength <= kMaxWordLength &&
               std::bit_cast<std::uint64_t>(type->slopeAdjustment) == std::bit_cast<std::uint64_t>(1.0) &&
               std::bit_cast<std::uint64_t>(type->bias) == 0 &&
               (prop->dtSize == FXP_UNKNOWN_SIZE || prop->dtSize >= bytesOf(type->wordLength));
    }

    /// The arguments must be described.
    ShortWords(const void* data, const fxpArrayProp_tag* prop)
        : word(*prop->operationDataType), exponent(exponentOf(*prop->operationDataType)),
          data_(static_cast<std::byte*>(const_cast<void*>(data))), bytes_(bytesOf(word.length)),
          stride_(prop->dtSize == FXP_UNKNOWN_SIZE ? bytes_ : prop->dtSize), padding_(64 - word.length)
    {}

    std::size_t containerBytes() const { return bytes_; }
    /// Whether the elements lie side by side and fill their containers, as integers of the language do.
    bool isPlain() const { return stride_ == bytes_ && word.length == 8 * static_cast<int>(bytes_); }

    /// The stored integer of element `i`. An integral `Element` is the plain integer of the elements; else it
    /// is `Padded` by their container.
    template <class Element>
    [[gnu::always_inline]] std::int64_t read(std::size_t i) const
    {
        if constexpr (std::is_integral_v<Element>) {
            Element element;
            std::memcpy(&element, data_ + i * sizeof element, sizeof element);
            return element;
        } else {
            typename Element::Container stored;
            std::memcpy(&stored, data_ + i * stride_, sizeof stored);
            const std::uint64_t atTop = std::uint64_t{stored} << padding_;
            return word.isSigned ? static_cast<std::int64_t>(atTop) >> padding_
                                 : static_cast<std::int64_t>(atTop >> padding_);
        }
    }

    std::int64_t operator[](std::size_t i) const
    {
        // Indices mostly fill 32 bits.
        if (stride_ == 4 && word.length == 32)
            return word.isSigned ? read<std::int32_t>(i) : read<std::uint32_t>(i);
        if (bytes_ == 1)
            return read<Padded<std::uint8_t>>(i);
        return bytes_ == 2 ? read<Padded<std::uint16_t>>(i) : read<Padded<std::uint32_t>>(i);
    }

    /// Writes a value of the type into element `i`.
    void store(std::size_t i, std::int64_t value) const
    {
        std::byte* element = data_ + i * stride_;
        if (bytes_ == 4) {
            const auto stored = static_cast<std::uint32_t>(value);
            std::memcpy(element, &stored, sizeof stored);
        } else if (bytes_ == 2) {
            const auto stored = static_cast<std::uint16_t>(value);
            std::memcpy(element, &stored, sizeof stored);
        } else {
            const auto stored = static_cast<std::uint8_t>(value);
            std::memcpy(element, &stored, sizeof stored);
        }
    }

    /// Whether the bytes of its first `count` elements and of another array's first `otherCount` meet.
    bool overlaps(std::size_t count, const ShortWords& other, std::size_t otherCount) const
    {
        return meet(data_, extentOf(count), other.data_, other.extentOf(otherCount));
    }
    bool overlaps(std::size_t count, const void* bytes, std::size_t size) const
    {
        return meet(data_, extentOf(count), bytes, size);
    }

    const Word word;
    const std::int64_t exponent;

private:
    static constexpr std::uint32_t bytesOf(int wordLength)
    {
        return wordLength > 16 ? 4 : wordLength > 8 ? 2 : 1;
    }

    std::size_t extentOf(std::size_t count) const { return count == 0 ? 0 : (count - 1) * stride_ + bytes_; }

    static bool meet(const void* a, std::size_t aSize, const void* b, std::size_t bSize)
    {
        const auto first = reinterpret_cast<std::uintptr_t>(a);
        const auto second = reinterpret_cast<std::uintptr_t>(b);
        return aSize != 0 && bSize != 0 && first < second + bSize && second < first + aSize;
    }

    std::byte* data_;
    std::uint32_t bytes_;
    std::size_t stride_;
    int padding_;
};

/// The raw arguments of a call, which the fast path reads and writes without views.
struct PrelookupData {
    const void* u;
    const void* breakpoints;
    void* index;
    void* previousIndex;
    void* fraction;
    bool* isOutOfRange;
};

/// The prelookup of real, contiguous inputs and breakpoints of one binary-point type of up to 32 bits, with
/// indices and fractions of such types, in machine words. It takes the elements in order and stops before the
/// first that the general path would give with an event: a previous index outside the working index, or a
/// fraction that does not fit its type or comes of breakpoints out of order. No output may share bytes with an
/// input, so the breakpoints are read once for the call, as the general path does.
class WordPrelookup {
public:
    /// The plan for a call, if it can be done so.
    static std::optional<WordPrelookup> plan(const Call& call, const Call& fractionCall,
                                             const fxpPreLookupRecord& record, const PrelookupData& data);

    /// Locates elements from the first until `count` or the first that it cannot do, whose index it returns.
    std::size_t operator()(std::size_t count, bool& isOutOfRange) const
    {
        // Words that fill their containers are read as they are, and the commonest lengths so.
        const bool isSigned = inputs_.word.isSigned;
        if (inputs_.isPlain() && breakpoints_.isPlain() && inputs_.containerBytes() >= 2) {
            if (inputs_.containerBytes() == 2)
                return isSigned ? withSearch<std::int16_t>(count, isOutOfRange)
                                : withSearch<std::uint16_t>(count, isOutOfRange);
            return isSigned ? withSearch<std::int32_t>(count, isOutOfRange)
                            : withSearch<std::uint32_t>(count, isOutOfRange);
        }
        switch (inputs_.containerBytes()) {
        case 1:
            return withSearch<Padded<std::uint8_t>>(count, isOutOfRange);
        case 2:
            return withSearch<Padded<std::uint16_t>>(count, isOutOfRange);
        default:
            return withSearch<Padded<std::uint32_t>>(count, isOutOfRange);
        }
    }

private:
    WordPrelookup(const fxpPreLookupRecord& record, const PrelookupData& data, Modes division)
        : inputs_(data.u, &record.input.prop()), breakpoints_(data.breakpoints, &record.breakpoints.prop()),
          indices_(data.index, &record.index.prop()), search_(record.search),
          interpolation_(record.interpolation), maxIndex_(record.maxIndex),
          round_(kGuardBits, division.rounding)
    {}

    /// A quotient is rounded from two bits below its step: the half bit, and one that tells of a remainder.
    static constexpr int kGuardBits = 2;

    template <class Element>
    std::size_t withSearch(std::size_t count, bool& isOutOfRange) const
    {
        switch (search_) {
        case LOOKUP_SEARCH_EVEN_SPACING:
            return locate<Element, LOOKUP_SEARCH_EVEN_SPACING>(count, isOutOfRange);
        case LOOKUP_SEARCH_LINEAR:
            return locate<Element, LOOKUP_SEARCH_LINEAR>(count, isOutOfRange);
        default:
            return locate<Element, LOOKUP_SEARCH_BINARY>(count, isOutOfRange);
        }
    }

    template <class Element, LookupSearch kSearch>
    std::size_t locate(std::size_t count, bool& isOutOfRange) const;

    /// The rounded fraction of the way that `distance` is through an interval of `width`, which is larger.
    std::int64_t fractionOf(std::uint64_t distance, std::uint64_t width) const
    {
        const std::uint64_t dividend = distance << fractionShift_;
        std::uint64_t halves = 0;
        bool isInexact = false;
        if (dividesShortWords_) {
            const auto shortDividend = static_cast<std::uint32_t>(dividend);
            const auto shortWidth = static_cast<std::uint32_t>(width);
            halves = shortDividend / shortWidth;
            isInexact = shortDividend % shortWidth != 0;
        } else {
            halves = dividend / width;
            isInexact = dividend % width != 0;
        }
        return round_(static_cast<std::int64_t>(halves << 1 | std::uint64_t{isInexact}));
    }

    ShortWords inputs_;
    ShortWords breakpoints_;
    ShortWords indices_;
    std::optional<ShortWords> previous_;
    std::optional<ShortWords> fractions_;
    LookupSearch search_;
    LookupIntrp interpolation_;
    std::uint32_t maxIndex_;
    bool readsPrevious_ = false;
    bool namesLastInterval_ = false;
    bool hasFraction_ = false; ///< Whether the fraction is measured, rather than 0.
    std::int64_t first_ = 0;
    std::int64_t last_ = 0;
    std::uint32_t spacing_ = 0;
    std::int64_t zero_ = 0;
    std::int64_t one_ = 0;
    std::int64_t largestFraction_ = 0;
    int fractionShift_ = 0;
    bool dividesShortWords_ = false;
    Rounder<std::int64_t> round_;
};

std::optional<WordPrelookup> WordPrelookup::plan(const Call& call, const Call& fractionCall,
                                                 const fxpPreLookupRecord& record, const PrelookupData& data)
{
    const std::size_t count = elementCount(record);
    const fxpArrayProp_tag* previousProp = record.previousIndex ? &record.previousIndex->prop() : nullptr;
    const fxpArrayProp_tag* fractionProp = record.fraction ? &record.fraction->prop() : nullptr;
    if (call.stopped() || record.subtractionType || record.hasFirstBreakpointValue || count == 0 ||
        !ShortWords::describes(data.u, &record.input.prop()) ||
        !ShortWords::describes(data.breakpoints, &record.breakpoints.prop()) ||
        !ShortWords::describes(data.index, &record.index.prop()) ||
        (previousProp && !ShortWords::describes(data.previousIndex, previousProp)) ||
        (fractionProp && !ShortWords::describes(data.fraction, fractionProp)))
        return std::nullopt;

    WordPrelookup plan(record, data,
                       forDivision(fractionCall, {fractionCall.modes().rounding, FXP_OVERFLOW_WRAP}));
    const ShortWords& in = plan.inputs_;
    const ShortWords& x = plan.breakpoints_;
    // Each index is stored as it is, and each previous one read as it is, with no rounding.
    const auto holdsIndices = [&](const ShortWords& array) {
        return array.exponent == 0 && bitsOf(array.word.largest()) >= record.maxIndex;
    };
    const std::size_t breakpointCount = record.breakpoints.width();
    if (in.word.length != x.word.length || in.word.isSigned != x.word.isSigned || in.exponent != x.exponent ||
        !holdsIndices(plan.indices_) || in.overlaps(count, plan.indices_, count) ||
        x.overlaps(breakpointCount, plan.indices_, count))
        return std::nullopt;
    std::array<const ShortWords*, 3> written{&plan.indices_};
    std::size_t writtenCount = 1;
    if (previousProp) {
        const ShortWords& previous = plan.previous_.emplace(data.previousIndex, previousProp);
        if (!holdsIndices(previous) || previous.word.length > 32 || record.previousIndex->width() < count)
            return std::nullopt;
        written[writtenCount++] = &previous;
        plan.readsPrevious_ = record.search != LOOKUP_SEARCH_EVEN_SPACING;
    }
    plan.hasFraction_ =
        record.interpolation != LOOKUP_INTRP_ABOVE && record.interpolation != LOOKUP_INTRP_NEAREST;
    if (fractionProp) {
        const ShortWords& fraction = plan.fractions_.emplace(data.fraction, fractionProp);
        // The quotient of two stored integers counts half steps of the fraction after a shift of its dividend.
        const std::int64_t shift = 1 - fraction.exponent;
        if (record.fraction->width() < count || shift < 1 || shift > 60 || x.word.length + shift > 64)
            return std::nullopt;
        written[writtenCount++] = &fraction;
        plan.fractionShift_ = static_cast<int>(shift);
        plan.dividesShortWords_ = x.word.length + shift <= 32;
        plan.zero_ = fraction.word.valueOf<std::int64_t>(constant(record.fraction->type(), 0.0));
        plan.one_ = fraction.word.valueOf<std::int64_t>(constant(record.fraction->type(), 1.0));
        plan.largestFraction_ = static_cast<std::int64_t>(bitsOf(fraction.word.largest()));
        plan.namesLastInterval_ = record.lastIntervalAtUpperEnd && record.maxIndex != 0;
    } else {
        plan.hasFraction_ = false;
    }
    for (const ShortWords* output : std::span(written.data(), writtenCount)) {
        if (in.overlaps(count, *output, count) || x.overlaps(breakpointCount, *output, count) ||
            (data.isOutOfRange && output->overlaps(count, data.isOutOfRange, sizeof(bool))))
            return std::nullopt;
    }
    if (data.isOutOfRange && (in.overlaps(count, data.isOutOfRange, sizeof(bool)) ||
                              x.overlaps(breakpointCount, data.isOutOfRange, sizeof(bool))))
        return std::nullopt;

    plan.first_ = x[0];
    plan.last_ = x[record.maxIndex];
    if (record.search == LOOKUP_SEARCH_EVEN_SPACING) {
        // The spacing is the difference of the first two breakpoints, in the unsigned twin of their type;
        // without one, each element would divide by zero.
        const std::int64_t second = x[std::min<std::size_t>(1, breakpointCount - 1)];
        plan.spacing_ =
            static_cast<std::uint32_t>(bitsOf(Word(Difference::typeFor(record.breakpoints.type()))
                                                  .wrap(static_cast<UInt128>(second - plan.first_))));
        if (plan.spacing_ == 0)
            return std::nullopt;
    }
    return plan;
}

template <class Element, LookupSearch kSearch>
std::size_t WordPrelookup::locate(std::size_t count, bool& isOutOfRange) const
{
    // The function's own copy of the plan, and its own flag, which no store of an element can reach: so they
    // stay in registers.
    const WordPrelookup self = *this;
    bool anyOutOfRange = false;
    const auto done = [&](std::size_t elements) {
        isOutOfRange |= anyOutOfRange;
        return elements;
    };
    const std::int64_t first = self.first_;
    const std::int64_t last = self.last_;
    const std::size_t lastIndex = self.maxIndex_;
    const auto x = [&self](std::size_t k) { return self.breakpoints_.read<Element>(k); };
    // A bisection from the middle probes as `fxpLookupBisect` does. Each step waits for the one before, but the
    // bisections of several elements do not wait for each other, so groups of them are taken side by side: all
    // take as many steps as the longest, and one that has ended probes its left breakpoint again, which changes
    // nothing. They only compare, so the elements of a group that the general way takes have cost nothing.
    constexpr std::size_t kWays = kSearch == LOOKUP_SEARCH_BINARY ? 4 : 1;
    const bool bisectsInGroups = kSearch == LOOKUP_SEARCH_BINARY && !self.readsPrevious_;
    const std::size_t bisectionSteps = std::bit_width(lastInterval(lastIndex));
    std::array<std::size_t, kWays> grouped{};
    const auto bisectGroup = [&](std::size_t start) {
        std::array<std::int64_t, kWays> inputs;
        std::array<std::size_t, kWays> right;
        for (std::size_t j = 0; j < kWays; ++j) {
            inputs[j] = self.inputs_.read<Element>(start + j);
            grouped[j] = 0;
            right[j] = lastIndex;
        }
        for (std::size_t step = 0; step < bisectionSteps; ++step) {
            for (std::size_t j = 0; j < kWays; ++j) {
                const std::size_t probe = (grouped[j] + right[j]) / 2;
                const bool isBelowProbe = inputs[j] < x(probe);
                grouped[j] = isBelowProbe ? grouped[j] : probe;
                right[j] = isBelowProbe ? probe : right[j];
            }
        }
    };
    // The last elements, too few for a group, are bisected one by one.
    const std::size_t inGroups = bisectsInGroups ? count - count % kWays : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t u = self.inputs_.read<Element>(i);
        if (i < inGroups && i % kWays == 0)
            bisectGroup(i);
        std::size_t k = 0;
        std::int64_t fraction = self.zero_;
        if (u < first) [[unlikely]] {
            anyOutOfRange = true;
        } else if (u >= last) [[unlikely]] {
            anyOutOfRange |= u != last;
            k = self.namesLastInterval_ ? lastIndex - 1 : lastIndex;
            fraction = self.namesLastInterval_ ? self.one_ : self.zero_;
        } else {
            const auto isBelow = [&](std::size_t probe) { return u < x(probe); };
            if constexpr (kSearch == LOOKUP_SEARCH_EVEN_SPACING) {
                // (u - x[0]) / spacing, in whole steps and at most maxIndex; the difference is exact, and
                // below 2^32.
                const std::uint32_t steps = static_cast<std::uint32_t>(u - first) / self.spacing_;
                k = std::min<std::size_t>(std::min<std::size_t>(steps, lastIndex), lastInterval(lastIndex));
                if (isBelow(k) || !isBelow(k + 1))
                    k = fxpLookupBisect(k, lastIndex, isBelow);
            } else if (i < inGroups) {
                k = grouped[i % kWays];
            } else {
                std::size_t start = lastIndex / 2;
                if (self.readsPrevious_) {
                    const std::int64_t previous = (*self.previous_)[i];
                    if (previous < 0 || previous > std::numeric_limits<std::uint32_t>::max()) [[unlikely]]
                        return done(i);
                    start = static_cast<std::size_t>(previous);
                }
                k = kSearch == LOOKUP_SEARCH_LINEAR ? fxpLookupLinearSearch(start, lastIndex, isBelow)
                                                    : fxpLookupBisect(start, lastIndex, isBelow);
            }
            const std::int64_t left = x(k);
            const std::int64_t right = x(k + 1);
            if (self.interpolation_ == LOOKUP_INTRP_ABOVE)
                k += u > left;
            else if (self.interpolation_ == LOOKUP_INTRP_NEAREST)
                k += 2 * u >= left + right;
            if (self.hasFraction_) {
                if (u < left || u >= right) [[unlikely]]
                    return done(i);
                fraction = self.fractionOf(static_cast<std::uint64_t>(u - left),
                                           static_cast<std::uint64_t>(right - left));
                if (fraction > self.largestFraction_) [[unlikely]]
                    return done(i);
            }
        }
        if (self.previous_)
            self.previous_->store(i, static_cast<std::int64_t>(k));
        self.indices_.store(i, static_cast<std::int64_t>(k));
        if (self.fractions_)
            self.fractions_->store(i, fraction);
    }
    return done(count);
}

} // namespace

void fxpPreLookup(fxpBlockProperties* bp, fxpBlockProperties* fractionBp, void* index,
                  const fxpArrayProp_tag* indexProp, void* previousIndex,
                  const fxpArrayProp_tag* previousIndexProp, void* fraction,
                  const fxpArrayProp_tag* fractionProp, bool* isOutOfRange, const void* u,
                  const fxpArrayProp_tag* uProp, const void* breakpoints,
                  const fxpArrayProp_tag* breakpointProp, const fxpOperationChoices* choices,
                  LookupSearch search, LookupIntrp interpolation, LookupExtrp extrapolation, bool indexOnly,
                  bool usePreviousIndex, unsigned maxIndex, bool lastIntervalAtUpperEnd,
                  const fxpDataTypeProp* subtractionType, const void* firstBreakpoint,
                  const FXP::DataValue* spacing, unsigned)
{
    Call call(bp, choices);
    const Output indices(call, index, indexProp, "index");
    std::optional<Output> previous;
    if (usePreviousIndex && previousIndex)
        previous.emplace(call, previousIndex, previousIndexProp, "previousIndex");
    std::optional<Output> fractions;
    if (!indexOnly)
        fractions.emplace(call, fraction, fractionProp, "fraction");
    const Input in(call, u, uProp, "u");
    fxpArrayProp_tag storedProp = descriptorOf(call, breakpointProp, "breakpointProp");
    if (firstBreakpoint)
        storedProp.width = 1;
    const Input stored(call, firstBreakpoint ? firstBreakpoint : breakpoints, &storedProp,
                       firstBreakpoint ? "firstBreakpoint" : "breakpoints", Followed::None);

    const fxpPreLookupRecord record{.input = in,
                                    .breakpoints = stored,
                                    .index = indices,
                                    .previousIndex = previous ? &*previous : nullptr,
                                    .fraction = fractions ? &*fractions : nullptr,
                                    .subtractionType = subtractionType,
                                    .search = search,
                                    .interpolation = interpolation,
                                    .extrapolation = extrapolation,
                                    .maxIndex = maxIndex,
                                    .lastIntervalAtUpperEnd = lastIntervalAtUpperEnd,
                                    .hasFirstBreakpointValue = firstBreakpoint != nullptr,
                                    .spacingValue = spacing};
    fxpPreLookupValidate(call, record);

    Call fractionCall(indexOnly ? nullptr : fractionBp, choices);
    call.join(fractionCall);
    std::size_t done = 0;
    const PrelookupData data{
        u,           breakpoints, index, previous ? previousIndex : nullptr, fractions ? fraction : nullptr,
        isOutOfRange};
    if (const auto inWords = WordPrelookup::plan(call, fractionCall, record, data)) {
        bool anyOutOfRange = false;
        done = (*inWords)(elementCount(record), anyOutOfRange);
        if (anyOutOfRange && isOutOfRange)
            *isOutOfRange = true;
    }
    if (done < elementCount(record))
        prelookupEach(call, fractionCall, record, isOutOfRange, done);
    call.throwIfStopped();
}

void* fxpCalculatePrelookupSubtractionType(fxpBlockProperties* bp, const fxpDataTypeProp* typeA,
                                           const fxpDataTypeProp* typeB, fxpDataTypeProp* result,
                                           const fxpOperationChoices* choices)
{
    if (const auto refusal = argumentRefusal(bp, {{result, "result"}}))
        return *refusal;
    if (!typeA->storesInteger() || !typeB->storesInteger()) {
        *result = isKindOfDouble(*typeA) || isKindOfDouble(*typeB) ? kDoubleType : kSingleType;
        return nullptr;
    }
    if (!typeA->isSigned() && *typeA == *typeB) {
        *result = *typeA;
        return nullptr;
    }
    for (const auto& [wider, other] : {std::pair(typeA, typeB), std::pair(typeB, typeA)}) {
        if (wider->isSigned() && fxpDataTypeSupersetsDataType(wider, other)) {
            *result = *wider;
            return fxpPromoteToDeploymentIntOrBiggerWL(bp, result);
        }
    }

    void* diagnostic = fxpSelectPrelookupBlockSubtractionDataType(bp, typeB, typeA, result, choices);
    if (targetOf(bp).isHWDeviceTypeASIC())
        fxpChangeFixptSigned2Unsigned(result);
    return diagnostic;
}
