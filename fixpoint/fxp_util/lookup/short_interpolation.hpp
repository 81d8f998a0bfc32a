#pragma once

// A simulator looks up one value or a few at every step, and then the views, the searcher and the general plan
// of a segment cost several times the arithmetic. A linear interpolation of a 1-D table is done here in machine
// words, planned from the four types alone, when its arrays are real and contiguous, of binary-point types of
// up to 32 bits, the input has the breakpoints' type, and the product of a rise and an offset fits 32 bits, so
// that the segment multiplies before it divides. It takes only arguments that pass every check and calls that
// have not stopped, and returns false, having done nothing, for all others.
//
// Element by element it makes the steps of the general way in their order: the same probes of the breakpoints,
// the same differences, product and quotient, rounded and fitted as there, the same events reported to the
// call, the same logs and results, and it stops where that way stops. A call whose output overlaps the
// breakpoints or the table, or an input at a later element, is left to the general way, which reads each
// element after it has stored the one before.

#include "fxp_util/context/min_max_log.hpp"
#include "fxp_util/derived_types.hpp"
#include "fxp_util/lookup/search.hpp"
#include "fxp_util/loop/overlap.hpp"
#include "fxp_util/scalar/primitives.hpp"
#include "fxp_util/scalar/radix.hpp"
#include "fxp_util/scalar/rounding.hpp"

#include <tarvon/array_descriptor.hpp>

#include <bit>
#include <cstring>
#include <optional>

namespace tarvon {

/// A real, contiguous array of a binary-point type of 1 to 32 bits, read without a view.
class ShortArray {
public:
    using Int = std::int64_t;
    static constexpr int kMaxWordLength = 32;

    /// Reads the arguments into `array` if they describe such an array with elements. Null arguments, which the
    /// general way refuses, do not.
    [[gnu::always_inline]] static bool describe(const void* data, const fxpArrayProp_tag* prop,
                                                ShortArray& array)
    {
        if (!data || !prop || !prop->operationDataType)
            return false;
        const fxpDataTypeProp& type = *prop->operationDataType;
        const auto length = static_cast<unsigned>(type.wordLength);
        const bool isBinaryPoint = ((std::bit_cast<Int>(type.slopeAdjustment) ^ std::bit_cast<Int>(1.0)) |
                                    std::bit_cast<Int>(type.bias)) == 0;
        if (prop->width == 0 || (prop->isComplex | prop->isDiscontiguous) != 0 || !type.isFixedPoint() ||
            length - 1 >= unsigned{kMaxWordLength} || !isBinaryPoint)
            return false;
        // The containers of the element loop.
        static constexpr std::uint8_t kBytes[] = {1, 2, 4, 4};
        const std::uint32_t bytes = kBytes[(length - 1) >> 3];
        if (prop->dtSize < bytes)
            return false;
        array.prop_ = prop;
        array.data_ = static_cast<const std::byte*>(data);
        array.stride_ = prop->dtSize == FXP_UNKNOWN_SIZE ? bytes : prop->dtSize;
        array.bytes_ = bytes;
        array.word_ = Word(type);
        array.exponent_ = type.fixedExponent;
        return true;
    }

    const fxpDataTypeProp& type() const { return *prop_->operationDataType; }
    const fxpDataTypeProp& storageType() const
    {
        return prop_->storageDataType ? *prop_->storageDataType : type();
    }
    std::size_t width() const { return prop_->width; }
    Word word() const { return word_; }
    std::int64_t exponent() const { return exponent_; }
    std::uint32_t bytes() const { return bytes_; }
    /// Whether the elements lie as those of `other`, in words of its length and sign.
    bool isLaidOutAs(const ShortArray& other) const
    {
        return stride_ == other.stride_ && word_.length == other.word_.length &&
               word_.isSigned == other.word_.isSigned;
    }
    /// Whether the elements lie side by side.
    bool isDense() const { return stride_ == bytes_; }
    /// Whether they are signed words that fill their integers.
    bool fillsSigned() const { return word_.isSigned && word_.length == 8 * static_cast<int>(bytes_); }
    ElementSpan span() const { return {data_, stride_}; }
    /// Whether any of the first `count` elements of `other` lies in this array.
    bool holdsAnyOf(const ShortArray& other, std::size_t count) const
    {
        const auto first = reinterpret_cast<std::uintptr_t>(data_);
        const auto otherFirst = reinterpret_cast<std::uintptr_t>(other.data_);
        return otherFirst < first + width() * stride_ && first < otherFirst + count * other.stride_;
    }

    /// Reads element `i` from an integer of `Stored`, or of the array's own container if `Stored` is void. An
    /// unsigned `Stored` is the integer of a dense array, and a signed one that of a dense array that it
    /// `fillsSigned`.
    template <class Stored>
    [[gnu::always_inline]] Int load(std::size_t i) const
    {
        if constexpr (std::is_void_v<Stored>) {
            const auto in = [&]<class Container>(Container) {
                Container stored;
                std::memcpy(&stored, data_ + i * stride_, sizeof stored);
                return word_.valueOf<Int>(fromBits(std::uint64_t{stored}));
            };
            switch (bytes_) {
            case 1:
                return in(std::uint8_t{});
            case 2:
                return in(std::uint16_t{});
            default:
                return in(std::uint32_t{});
            }
        } else if constexpr (std::is_signed_v<Stored>) {
            Stored stored;
            std::memcpy(&stored, data_ + i * sizeof stored, sizeof stored);
            return stored;
        } else {
            Stored stored;
            std::memcpy(&stored, data_ + i * sizeof stored, sizeof stored);
            return word_.valueOf<Int>(fromBits(std::uint64_t{stored}));
        }
    }

    /// The same for the element `offset` bytes from the first, for a `Stored` that is not void.
    template <class Stored>
    [[gnu::always_inline]] Int loadAtOffset(std::size_t offset) const
    {
        return load<Stored>(offset / sizeof(Stored));
    }

    /// Writes element `i` as the element loop writes it, into an integer of `Stored` as `load` reads it.
    template <class Stored>
    [[gnu::always_inline]] void store(std::size_t i, Int value) const
    {
        // A result lies in its word already, and is stored sign-extended or cleared above it.
        const auto in = [&]<class Container>(Container, std::size_t stride) {
            const auto stored = static_cast<Container>(value);
            std::memcpy(const_cast<std::byte*>(data_) + i * stride, &stored, sizeof stored);
        };
        if constexpr (std::is_void_v<Stored>) {
            switch (bytes_) {
            case 1:
                return in(std::uint8_t{}, stride_);
            case 2:
                return in(std::uint16_t{}, stride_);
            default:
                return in(std::uint32_t{}, stride_);
            }
        } else {
            in(Stored{}, sizeof(Stored));
        }
    }

private:
    // Left as they are until `describe` fills them.
    const fxpArrayProp_tag* prop_;
    const std::byte* data_;
    std::size_t stride_;
    std::uint32_t bytes_;
    Word word_{kOneBitType};
    int exponent_;
};

/// The arrays of a 1-D lookup.
struct ShortTable {
    ShortArray out;
    ShortArray input;
    ShortArray breakpoints;
    ShortArray values;
};

/// The stored integers of a word, to test values against before they are fitted.
struct WordRange {
    using Int = std::int64_t;

    explicit WordRange(Word word)
        : word(word), max((Int{1} << word.magnitudeBits()) - 1), min(word.isSigned ? -max - 1 : 0),
          span(static_cast<std::uint64_t>(max - min))
    {}

    /// One comparison: a value below `min` wraps above the span.
    bool holds(Int value) const { return static_cast<std::uint64_t>(value - min) <= span; }

    Word word;
    Int max;
    Int min;
    std::uint64_t span;
};

/// The quotient of two stored integers into a word, as `RadixQuotient` forms it for the same types and modes:
/// from two bits below its step, the half bit and one that tells of a remainder, rounded once. A quotient that
/// lies in the word is that; one that does not, or that has no divisor, is left to `RadixQuotient` itself,
/// which counts its events as a divider on a target reports them. The quotient of the stored integers times
/// 2^`scale` counts half steps of the result; the operands, so scaled, must have magnitudes of at most 2^61, so
/// that the half steps and the sign stay within the word.
class ShortQuotient {
public:
    using Int = std::int64_t;
    static constexpr int kMaxBits = 61;

    /// The types must outlive the quotient.
    ShortQuotient(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& numeratorType,
                  const fxpDataTypeProp& denominatorType)
        : call_(call), outType_(outType), numeratorType_(numeratorType), denominatorType_(denominatorType),
          out_(Word(outType)), scale_(scaleOf(outType, numeratorType, denominatorType)),
          numeratorShift_(static_cast<int>(std::max<std::int64_t>(scale_, 0))),
          denominatorShift_(static_cast<int>(std::max<std::int64_t>(-scale_, 0))),
          round_(kGuardBits, forDivision(call, call.modes()).rounding),
          isOneAddition_(round_.hasConstantAddend())
    {}

    static std::int64_t scaleOf(const fxpDataTypeProp& outType, const fxpDataTypeProp& numeratorType,
                                const fxpDataTypeProp& denominatorType)
    {
        return exponentOf(numeratorType) - exponentOf(denominatorType) - exponentOf(outType) + 1;
    }

    /// Whether operands of at most 2^`numeratorBits` and 2^`denominatorBits`, scaled, stay within 2^61.
    static bool holds(int numeratorBits, int denominatorBits, std::int64_t scale)
    {
        return numeratorBits + std::max<std::int64_t>(scale, 0) <= kMaxBits &&
               denominatorBits + std::max<std::int64_t>(-scale, 0) <= kMaxBits;
    }

    /// Whether the rounding of the half steps takes one addition.
    bool roundsInOneAddition() const { return isOneAddition_; }

    /// The quotient; `kOneAddition` may say that it `roundsInOneAddition`.
    template <bool kOneAddition = false>
    [[gnu::always_inline]] Int operator()(Int numerator, Int denominator) const
    {
        if (denominator == 0) [[unlikely]]
            return divided(numerator, denominator);
        const std::uint64_t dividend = static_cast<std::uint64_t>(std::abs(numerator)) << numeratorShift_;
        const std::uint64_t divisor = static_cast<std::uint64_t>(std::abs(denominator)) << denominatorShift_;
        const auto magnitude =
            static_cast<Int>((dividend / divisor) << 1 | std::uint64_t{dividend % divisor != 0});
        const Int quarters = (numerator ^ denominator) < 0 ? -magnitude : magnitude;
        const Int rounded =
            kOneAddition || isOneAddition_ ? round_.withConstantAddend(quarters) : round_(quarters);
        // Neither the rounded quotient nor the truncated one leaves the word: no event, and nothing to fit.
        if (!out_.holds(rounded) || !out_.holds(quarters >> kGuardBits)) [[unlikely]]
            return divided(numerator, denominator);
        return rounded;
    }

private:
    static constexpr int kGuardBits = 2;

    [[gnu::noinline]] Int divided(Int numerator, Int denominator) const
    {
        if (foldedLog_)
            foldedLog_->write();
        const RadixQuotient divide(call_, outType_, numeratorType_, denominatorType_, call_.modes());
        return divide(numerator, denominator);
    }

    friend class ShortSegment;

    Call& call_;
    FoldedLog* foldedLog_ = nullptr; ///< Written before anything is reported.
    const fxpDataTypeProp& outType_;
    const fxpDataTypeProp& numeratorType_;
    const fxpDataTypeProp& denominatorType_;
    WordRange out_;
    std::int64_t scale_;
    int numeratorShift_;
    int denominatorShift_;
    Rounder<Int> round_;
    bool isOneAddition_; ///< Whether the rounding of the half steps takes one addition.
};

/// yL + (yR - yL) (u - xL) / (xR - xL) for an input of the breakpoints' type, with the steps of the general
/// kernel where the product of rise and offset is exact: differences in the types of their operands, a product
/// in a type that holds it, a quotient into the output's type, and the sum there.
class ShortSegment {
public:
    using Int = ShortArray::Int;

    /// The type of the exact product of a rise and an offset, of which a 32-bit target must hold the longest,
    /// also when it is shifted for the division.
    static fxpDataTypeProp productTypeOf(const ShortTable& arrays)
    {
        const Word x = arrays.breakpoints.word();
        const Word table = arrays.values.word();
        return withExponent({x.isSigned || table.isSigned, x.length + table.length, 0},
                            arrays.input.exponent() + arrays.values.exponent());
    }

    /// Whether the product's type is short enough, and its quotient by a run is formed in a machine word.
    static bool takes(const ShortTable& arrays, const fxpDataTypeProp& productType)
    {
        constexpr int kTargetBits = 32;
        const std::int64_t scale =
            ShortQuotient::scaleOf(arrays.out.type(), productType, arrays.breakpoints.type());
        return productType.wordLength <= kTargetBits && productType.wordLength + scale - 1 <= kTargetBits &&
               ShortQuotient::holds(Word(productType).magnitudeBits(),
                                    arrays.breakpoints.word().magnitudeBits(), scale);
    }

    /// The arrays' types and the product's must outlive the segment.
    ShortSegment(Call& call, const ShortTable& arrays, const fxpDataTypeProp& productType)
        : call_(call), divide_(call, arrays.out.type(), productType, arrays.breakpoints.type()),
          breakpoints_(arrays.breakpoints.word()), table_(arrays.values.word()), out_(arrays.out.word()),
          isTableUnsigned_(!arrays.values.word().isSigned),
          isCopy_(arrays.out.word().length == arrays.values.word().length &&
                  arrays.out.word().isSigned == arrays.values.word().isSigned &&
                  arrays.out.exponent() == arrays.values.exponent())
    {
        if (!isCopy_)
            toOutput_.emplace(call, arrays.out.type(), arrays.values.type());
    }

    /// Has the results folded into `log`, which is then written before any step reports an event. Only a
    /// segment whose table's values are the output's reports nothing but through its own slow steps.
    bool foldsLogInto(FoldedLog& log)
    {
        if (!isCopy_)
            return false;
        divide_.foldedLog_ = &log;
        return true;
    }

    /// Whether the segment is plain: its table's values are the output's and signed, and its quotient rounds in
    /// one addition, so that a loop can leave out the steps of other segments.
    bool isPlain() const { return isCopy_ && !isTableUnsigned_ && divide_.roundsInOneAddition(); }

    /// The result between breakpoints xL and xR, whose table values are yL and yR. `kPlain` may say that the
    /// segment `isPlain`.
    template <bool kPlain = false>
    [[gnu::always_inline]] Int operator()(Int u, Int xLeft, Int xRight, Int yLeft, Int yRight)
    {
        const Int start = kPlain || isCopy_ ? yLeft : (*toOutput_)(yLeft);
        if (xLeft == xRight || yLeft == yRight)
            return start;
        const Int run = fitted(breakpoints_, xRight - xLeft);
        const Int offset = fitted(breakpoints_, u - xLeft);
        // An unsigned table cannot hold a negative rise, so its fall is subtracted.
        const bool falls = !kPlain && isTableUnsigned_ && yRight < yLeft;
        const Int rise = fitted(table_, falls ? yLeft - yRight : yRight - yLeft);
        // The breakpoints differ, and so does their difference, wrapped or saturated in their word.
        const Int step = divide_.template operator()<kPlain>(rise * offset, run);
        return fitted(out_, falls ? start - step : start + step);
    }

private:
    /// A difference or sum fitted into its operands' word.
    Int fitted(const WordRange& range, Int exact) const
    {
        if (!range.holds(exact)) [[unlikely]]
            return outOfRange(range.word, exact);
        return exact;
    }
    [[gnu::noinline]] Int outOfRange(Word word, Int exact) const
    {
        if (divide_.foldedLog_)
            divide_.foldedLog_->write();
        const Fitter<Int> fit(word, 0, call_.modes().overflow);
        call_.reportOutOfRange(fit.overflow());
        return fit(exact);
    }

    Call& call_;
    ShortQuotient divide_;
    WordRange breakpoints_; ///< Also the input's.
    WordRange table_;
    WordRange out_;
    bool isTableUnsigned_;
    bool isCopy_; ///< The table's values are the output's.
    std::optional<OnIntegers<Int>::Cast> toOutput_;
};

namespace shortInterpolation {

/// How many inputs are searched side by side: their bisections have no step in common, so the processor runs
/// them at once, whatever the order of the inputs. The search stores nothing and reports nothing, and no call
/// whose output overlaps an input ahead or the breakpoints comes here, so searching ahead cannot be seen.
inline constexpr std::size_t kSearchedTogether = 4;

/// One step of the general search's bisection of the interval from `left` to `right`, whose middle breakpoint
/// is `probe`: as many steps as the longest search takes, with no branch.
[[gnu::always_inline]] inline void bisect(ShortArray::Int probe, ShortArray::Int u, std::size_t& left,
                                          std::size_t& right)
{
    const std::size_t middle = (left + right) / 2;
    const bool isBelowProbe = u < probe;
    left = isBelowProbe ? left : middle;
    right = isBelowProbe ? middle : right;
}

/// The bytes of `Stored`; one for void, which stands for an array's own integers.
template <class Stored>
inline constexpr std::size_t bytesOf = sizeof(Stored);
template <>
inline constexpr std::size_t bytesOf<void> = 1;

/// The left breakpoint of the interval of each of the `kSearchedTogether` inputs from `first` on, as the
/// general search finds it, for inputs strictly between the first breakpoint and the last; any index for the
/// others.
template <class Stored>
[[gnu::always_inline]] inline void searchTogether(const ShortArray& x, const ShortArray& input,
                                                  std::size_t first, std::size_t steps,
                                                  std::size_t (&lefts)[kSearchedTogether])
{
    // The bounds of dense integers are their offsets in bytes, from which the middle one follows in fewer
    // steps.
    constexpr std::size_t kSize = bytesOf<Stored>;
    const auto at = [&](std::size_t offset) {
        if constexpr (std::is_void_v<Stored>)
            return x.load<Stored>(offset);
        else
            return x.loadAtOffset<Stored>(offset);
    };
    ShortArray::Int u[kSearchedTogether];
    std::size_t right[kSearchedTogether];
    for (std::size_t k = 0; k < kSearchedTogether; ++k) {
        u[k] = input.load<Stored>(first + k);
        lefts[k] = 0;
        right[k] = (x.width() - 1) * kSize;
    }
    for (std::size_t step = 0; step < steps; ++step) {
        for (std::size_t k = 0; k < kSearchedTogether; ++k) {
            const std::size_t probe = (lefts[k] + right[k]) / 2 / kSize * kSize;
            const bool isBelowProbe = u[k] < at(probe);
            lefts[k] = isBelowProbe ? lefts[k] : probe;
            right[k] = isBelowProbe ? probe : right[k];
        }
    }
    for (std::size_t k = 0; k < kSearchedTogether; ++k)
        lefts[k] /= kSize;
}

/// The interpolation of each element, with every array read as `ShortArray::load<Stored>` reads it.
template <class Stored, bool kPlain>
void each(Call& call, const ShortTable& arrays, ShortSegment& segment, const MinMaxLog& logged,
          FoldedLog* folded)
{
    using Int = ShortArray::Int;
    // Copies, which no store of a result can change, so that what the loop reads of them stays in registers.
    const ShortArray x = arrays.breakpoints;
    const ShortArray input = arrays.input;
    const ShortArray values = arrays.values;
    const ShortArray out = arrays.out;
    const bool logs = logged.isOn();
    const std::size_t maxIndex = x.width() - 1;
    const std::size_t steps = std::bit_width(lastInterval(maxIndex));
    const Int first = x.load<Stored>(0);
    const Int last = x.load<Stored>(maxIndex);
    const std::size_t count = out.width();
    const std::size_t inputs = input.width();
    std::size_t lefts[kSearchedTogether];
    bool isSearched = false; // whether `lefts` holds the interval of each input of this block
    Int result = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Beyond the end of a scalar input its one result is stored again.
        if (i < inputs) {
            if (i % kSearchedTogether == 0) {
                isSearched = inputs - i >= kSearchedTogether;
                if (isSearched)
                    searchTogether<Stored>(x, input, i, steps, lefts);
            }
            const Int u = input.load<Stored>(i);
            std::size_t left = u <= first ? 0 : maxIndex;
            std::size_t right = left;
            if (first < u && u < last) {
                left = 0;
                right = maxIndex;
                if (isSearched) {
                    left = lefts[i % kSearchedTogether];
                } else {
                    for (std::size_t step = 0; step < steps; ++step)
                        bisect(x.load<Stored>((left + right) / 2), u, left, right);
                }
                right = left + 1;
            }
            result = segment.template operator()<kPlain>(u, x.load<Stored>(left), x.load<Stored>(right),
                                                         values.load<Stored>(left), values.load<Stored>(right));
            if (call.stopped()) [[unlikely]]
                return;
            if (logs) [[unlikely]] {
                if (folded)
                    folded->add(result);
                else
                    logged(out.word().wrap(static_cast<UInt128>(result)));
            }
        }
        out.store<Stored>(i, result);
    }
}

/// `each` with the integers that the arrays share, where they share a layout.
inline void inItsIntegers(Call& call, const ShortTable& arrays, ShortSegment& segment, const MinMaxLog& logged,
                          FoldedLog* folded)
{
    const ShortArray& out = arrays.out;
    // Most tables share one layout, and then the loop knows its integers.
    const bool isShared = out.isDense() && arrays.input.isLaidOutAs(out) &&
                          arrays.breakpoints.isLaidOutAs(out) && arrays.values.isLaidOutAs(out);
    const auto inEach = [&]<class Unsigned, class Signed>(Unsigned, Signed) {
        if (out.fillsSigned() && segment.isPlain())
            each<Signed, true>(call, arrays, segment, logged, folded);
        else if (out.fillsSigned())
            each<Signed, false>(call, arrays, segment, logged, folded);
        else
            each<Unsigned, false>(call, arrays, segment, logged, folded);
    };
    if (!isShared)
        each<void, false>(call, arrays, segment, logged, folded);
    else if (out.bytes() == 1)
        inEach(std::uint8_t{}, std::int8_t{});
    else if (out.bytes() == 2)
        inEach(std::uint16_t{}, std::int16_t{});
    else
        inEach(std::uint32_t{}, std::int32_t{});
}

/// The same where the client logs: the results are folded where the output's type allows it, and written to
/// the log before any step reports an event.
[[gnu::noinline]] inline void logging(Call& call, const ShortTable& arrays, ShortSegment& segment,
                                      const MinMaxLog& logged)
{
    const fxpDataTypeProp& type = arrays.out.storageType();
    fxpLogStruct_tag* const record = MinMaxLog::recordOf(call.client());
    if (!record || !ExtremesLog::folds(arrays.out.word(), type))
        return inItsIntegers(call, arrays, segment, logged, nullptr);
    FoldedLog folded(*record, type);
    inItsIntegers(call, arrays, segment, logged, segment.foldsLogInto(folded) ? &folded : nullptr);
}

} // namespace shortInterpolation

/// y = the interpolation of the table at u, as `fxpLook1DInterp` computes it, if the arguments are such that
/// machine words do; returns false, having done nothing, where they are not.
[[gnu::always_inline]] inline bool interpolateInShortWords(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                           const void* u, const fxpArrayProp_tag* uProp,
                                                           const void* xData, const fxpArrayProp_tag* xDataProp,
                                                           const void* yData, const fxpArrayProp_tag* yDataProp)
{
    ShortTable arrays;
    if (call.stopped() || !ShortArray::describe(y, yProp, arrays.out) ||
        !ShortArray::describe(u, uProp, arrays.input) ||
        !ShortArray::describe(xData, xDataProp, arrays.breakpoints) ||
        !ShortArray::describe(yData, yDataProp, arrays.values))
        return false;
    const ShortArray& out = arrays.out;
    const ShortArray& in = arrays.input;
    const ShortArray& x = arrays.breakpoints;
    const std::size_t count = out.width();
    const bool isScalar = in.width() == 1;
    const bool isInBreakpointType = in.word().length == x.word().length &&
                                    in.word().isSigned == x.word().isSigned && in.exponent() == x.exponent();
    if ((!isScalar && in.width() != count) || x.width() != arrays.values.width() || !isInBreakpointType)
        return false;
    const fxpDataTypeProp productType = ShortSegment::productTypeOf(arrays);
    if (!ShortSegment::takes(arrays, productType) ||
        (count > 1 && ((!isScalar && overwritesAhead(out.span(), in.span(), count)) ||
                       x.holdsAnyOf(out, count) || arrays.values.holdsAnyOf(out, count))))
        return false;

    ShortSegment segment(call, arrays, productType);
    const MinMaxLog logged(call, out.storageType());
    if (logged.isOn()) [[unlikely]]
        shortInterpolation::logging(call, arrays, segment, logged);
    else
        shortInterpolation::inItsIntegers(call, arrays, segment, logged, nullptr);
    return true;
}

} // namespace tarvon
