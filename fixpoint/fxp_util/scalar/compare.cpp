/*
 * Orders two scalar values, or picks the larger or smaller of two values of one type. Stored
 * integers whose types differ only in word and exponent are compared exactly by shifting one of
 * them into the other's scale; the remaining pairs go through doubles, or through casts to a
 * common compare type. The entry points that take block properties run their casts under a call
 * and hand back what finishing it gives. An undecided result is the signal that a compare type
 * still has to be chosen.
 */
#include "fxp_util/scalar/compare.hpp"

#include "fxp_util/context/arguments.hpp"
#include "fxp_util/scalar/cast.hpp"

#include <tarvon/compare_types.hpp>

using namespace tarvon;

namespace {

/// Compares coarse * 2^shift with fine.
fxpCompareResult compareShifted(Int256 coarse, std::int64_t shift, Int256 fine)
{
    // Beyond the longest word a further shift changes nothing, since only copies of the sign are
    // left, so a huge exponent difference is capped to a shift that Int256 can carry out.
    const int dropped = static_cast<int>(std::min<std::int64_t>(shift, kMaxWordLength + 1));
    // The fine number is shifted down because shifting the coarse one up could overflow. The shift
    // rounds towards minus infinity, so on a tie any dropped bit means that the fine number is
    // larger: with 3 * 2^2 against 13, 13 >> 2 is 3 and the remainder 1 gives less. The same holds
    // for -3 * 2^2 against -11.
    const fxpCompareResult order = compareNumbers(coarse, fine >> dropped);
    return order == FXP_COMPARE_EQUAL && (fine & lowMask<Int256>(dropped)) != 0 ? FXP_COMPARE_LESS : order;
}

} // namespace

fxpCompareResult tarvon::compareScaled(Int256 a, std::int64_t aExponent, Int256 b, std::int64_t bExponent)
{
    const std::int64_t shift = aExponent - bExponent;
    // Swapping the operands reverses the order, and negation turns it back. This relies on less
    // and greater being opposite numbers and equal being zero; integers are never unordered.
    return shift >= 0 ? compareShifted(a, shift, b)
                      : static_cast<fxpCompareResult>(-compareShifted(b, -shift, a));
}

fxpCompareResult tarvon::compareAligned(Fat a, const fxpDataTypeProp& aType, Fat b,
                                        const fxpDataTypeProp& bType)
{
    return compareScaled(Word(aType).valueOf<Int256>(a), exponentOf(aType), Word(bType).valueOf<Int256>(b),
                         exponentOf(bType));
}

fxpCompareResult tarvon::compareMixed(Fat a, const fxpDataTypeProp& aType, Fat b, const fxpDataTypeProp& bType)
{
    // The double route can round long stored integers, so two different values may compare equal
    // there.
    return areAligned(aType, bType) ? compareAligned(a, aType, b, bType)
                                    : compareNumbers(realWorldValue(a, aType), realWorldValue(b, bType));
}

int fxp_FAT_ValueCompareSameDT(const Fat* a, const Fat* b, const fxpDataTypeProp* type)
{
    return Comparison(*type)(*a, *b);
}

int fxp_FAT_ValueCompareAlignedDT(const Fat* a, const fxpDataTypeProp* aType, const Fat* b,
                                  const fxpDataTypeProp* bType)
{
    return compareAligned(*a, *aType, *b, *bType);
}

int fxp_FAT_ValueCompareMixedDT(const Fat* a, const fxpDataTypeProp* aType, const Fat* b,
                                const fxpDataTypeProp* bType)
{
    return compareMixed(*a, *aType, *b, *bType);
}

void fxp_FAT_ValueCompareDirect(const Fat* a, const fxpDataTypeProp* aType, const Fat* b,
                                const fxpDataTypeProp* bType, int* result)
{
    if (*aType == *bType)
        *result = Comparison(*aType)(*a, *b);
    else if (areAligned(*aType, *bType) || (!aType->storesInteger() && !bType->storesInteger()))
        *result = compareMixed(*a, *aType, *b, *bType);
    else
        *result = FXP_COMPARE_UNDECIDED;
}

void* fxp_FAT_ValueCompareInType(fxpBlockProperties* bp, const Fat* a, const fxpDataTypeProp* aType,
                                 const Fat* b, const fxpDataTypeProp* bType, const fxpDataTypeProp* compareType,
                                 int* result, int rounding, int overflow)
{
    Call call(bp, rounding, overflow);
    if (!acceptsArguments(call, {{result, "result"}}, {aType, bType, compareType}))
        return call.finish();
    const Fat first = Cast(call, *compareType, *aType)(*a);
    const Fat second = Cast(call, *compareType, *bType)(*b);
    // When a cast has stopped the call, the result keeps what the caller had put there.
    if (!call.stopped())
        *result = Comparison(*compareType)(first, second);
    return call.finish();
}

void* fxp_FAT_ValueCompareSpecifiedCompareType(fxpBlockProperties* bp, const Fat* a,
                                               const fxpDataTypeProp* aType, const Fat* b,
                                               const fxpDataTypeProp* bType, const fxpDataTypeProp* compareType,
                                               int* result, int rounding, int overflow)
{
    Call call(bp);
    if (!acceptsArguments(call, {{result, "result"}}, {aType, bType, compareType}))
        return call.finish();
    *result = FXP_COMPARE_UNDECIDED;
    // The inner function writes no result when it stops early, so the undecided set just above is
    // what remains.
    return fxp_FAT_ValueCompareInType(bp, a, aType, b, bType, compareType, result, rounding, overflow);
}

void* fxp_FAT_ValueCompareDiffDT(fxpBlockProperties* bp, const Fat* a, const fxpDataTypeProp* aType,
                                 const Fat* b, const fxpDataTypeProp* bType, int* result, int rounding,
                                 int overflow, bool maxPrecision)
{
    Call call(bp);
    if (!acceptsArguments(call, {{result, "result"}}, {aType, bType}))
        return call.finish();
    fxp_FAT_ValueCompareDirect(a, aType, b, bType, result);
    // The direct comparison has also preset the result to undecided for the steps that follow.
    if (*result != FXP_COMPARE_UNDECIDED)
        return nullptr;

    const OvercoatOptions options =
        maxPrecision ? getMaxPrecisionDataTypeOptions() : getStandardOvercoatOptions();
    fxpDataTypeProp compareType;
    // The order matters: the comparison below reads the compare type that this step fills in.
    call.attempt([&] { return fxpSelectRelopDataType(bp, &compareType, aType, bType, &options, nullptr); });
    call.attempt([&] {
        return fxp_FAT_ValueCompareInType(bp, a, aType, b, bType, &compareType, result, rounding, overflow);
    });
    return call.finish();
}

Fat fxp_FAT_ValueMaxSameDT(const Fat* a, const Fat* b, const fxpDataTypeProp* type)
{
    // With a NaN as `a` and 2 as `b` the answer is 2; with two NaNs it is `a`.
    return Comparison(*type).max(*a, *b);
}

Fat fxp_FAT_ValueMinSameDT(const Fat* a, const Fat* b, const fxpDataTypeProp* type)
{
    return Comparison(*type).min(*a, *b);
}
