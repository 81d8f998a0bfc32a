/*
 * Supplies the breakpoints of an evenly spaced or stored axis and places inputs among them without
 * letting rounding hide a difference. Formed integer breakpoints are computed in 256 bits and kept
 * in a type that is lengthened if the last one outgrows the stored type. The constructor derives
 * that type from the first breakpoint and the spacing, so those members have to be initialised
 * before it.
 */
#include "fxp_util/lookup/breakpoint_axis.hpp"

namespace tarvon {
namespace {

constexpr int kDoubleBits = std::numeric_limits<double>::digits;

/// Compares a finite number with a value of a binary-point integer type.
fxpCompareResult compareWithWord(double number, Fat word, const fxpDataTypeProp& type)
{
    // `frexp` leaves a fraction below one, which 53 more binary places turn into an exact integer:
    // 3.0 is 0.75 * 2^2, hence a mantissa of 0.75 * 2^53 with exponent 2 - 53.
    int exponent = 0;
    const auto mantissa =
        static_cast<std::int64_t>(timesPowerOfTwo(std::frexp(number, &exponent), kDoubleBits));
    return compareScaled(mantissa, exponent - kDoubleBits, Word(type).valueOf<Int256>(word), exponentOf(type));
}

/// Whether the real-world doubles of `compareMixed` could hide that a number and a word differ.
bool needsExactComparison(Fat number, const fxpDataTypeProp& numberType, const fxpDataTypeProp& wordType)
{
    // As a double, the integer 2^53 + 1 becomes 2^53 and would seem equal to that number.
    // Infinities and NaN have no mantissa to compare, so they are left to `compareMixed`.
    return numberType.isFloatingPoint() && std::isfinite(number.FltPt) && wordType.isFixedPoint() &&
           wordType.isBinaryPoint() && wordType.wordLength > kDoubleBits;
}

} // namespace

fxpDataTypeProp withRoomForAnIndex(fxpDataTypeProp type)
{
    fhp_DtChangeBooleanToUfix1(&type);
    if (type.isFixedPoint())
        type.wordLength = std::min(Word(type).length + 32 + type.isSigned(), kMaxWordLength);
    return type;
}

// Taking zero from a given spacing cuts it to its type.
BreakpointAxis::BreakpointAxis(Call& call, const fxpDataTypeProp& inputType, const Input& stored,
                               std::optional<Fat> formedSpacing, std::uint32_t maxIndex)
    : inputType_(inputType), stored_(stored), maxIndex_(maxIndex), isFormed_(formedSpacing.has_value()),
      difference_(call, stored.type()), first_(stored.real(0)),
      spacing_(formedSpacing ? difference_(*formedSpacing, {}) : difference_(stored.real(1), first_)),
      type_(holdingType()), hasInputType_(type_ == inputType), compareInType_(type_)
{}

// Runs during construction, before `type_` is set, so it must not use that member.
Int256 BreakpointAxis::exactlyFormed(std::size_t k) const
{
    return stored_.format().word().valueOf<Int256>(first_) + Int256::product(k, bitsOf(spacing_));
}

fxpDataTypeProp BreakpointAxis::holdingType() const
{
    // The spacing counts as unsigned, so testing the last breakpoint covers the others. For uint8
    // with first 250, spacing 2 and last index 3, 256 exceeds 255 and the type grows to 40 bits.
    const fxpDataTypeProp& type = stored_.type();
    const bool outgrows =
        isFormed_ && type.storesInteger() && exactlyFormed(maxIndex_) > Int256(bitsOf(Word(type).largest()));
    return outgrows ? withRoomForAnIndex(type) : type;
}

Fat BreakpointAxis::formed(std::size_t k) const
{
    if (type_.storesInteger()) {
        const Word word(type_);
        // Even the longer type ends at the maximum word length, so a value beyond it is held at
        // the largest.
        return word.wrap(std::min(exactlyFormed(k), Int256(bitsOf(word.largest()))).low());
    }
    const Precision rounded{type_.isSingle()};
    return fromDouble(rounded(rounded(rounded(static_cast<double>(k)) * spacing_.FltPt) + first_.FltPt));
}

fxpCompareResult BreakpointAxis::compareAcrossTypes(Fat u, Fat x) const
{
    if (needsExactComparison(u, inputType_, type_))
        return compareWithWord(u.FltPt, x, type_);
    // The number is now the second operand, so the result of the swapped comparison is negated.
    if (needsExactComparison(x, type_, inputType_))
        return static_cast<fxpCompareResult>(-compareWithWord(x.FltPt, u, inputType_));
    return compareMixed(u, inputType_, x, type_);
}

bool BreakpointAxis::isInUpperHalf(Fat u, std::size_t k) const
{
    // Comparing with the sum of both ends at one exponent less avoids a division that could round.
    // Between 4 and 7 the sum 11 stands for 5.5, so 5 is in the lower half and 6 in the upper; a
    // tie counts as upper.
    if (areAligned(inputType_, type_)) {
        const Word word(type_);
        const Int256 twiceTheMiddle = word.valueOf<Int256>((*this)[k]) + word.valueOf<Int256>((*this)[k + 1]);
        return compareScaled(Word(inputType_).valueOf<Int256>(u), exponentOf(inputType_), twiceTheMiddle,
                             exponentOf(type_) - 1) != FXP_COMPARE_LESS;
    }
    const Precision rounded{inputType_.isSingle() && type_.isSingle()};
    const double input = realWorldValue(u, inputType_);
    return rounded(realAt(k + 1) - input) <= rounded(input - realAt(k));
}

} // namespace tarvon
