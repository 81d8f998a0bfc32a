#include <tarvon/prelookup.hpp>

#include "fxp_util/lookup/prelookup_fraction.hpp"
#include "fxp_util/lookup/search.hpp"
#include "fxp_util/loop/elementwise.hpp"
#include "fxp_util/type_properties.hpp"

#include <tarvon/cast_analysis.hpp>
#include <tarvon/data_value.hpp>
#include <tarvon/sum_block_types.hpp>
#include <tarvon/type_rules.hpp>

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
        call.requireLegal(*record.subtractionType);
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

void prelookupEach(Call& call, Call& fractionCall, const fxpPreLookupRecord& record, bool* isOutOfRange)
{
    const fhpScalarPreLookup locate(call, fractionCall, record);
    const fxpDataTypeProp& indexType = record.index.type();
    const Cast toIndex(call, indexType, kIndexType, kFloorSaturate);
    const Cast toPrevious(call, record.previousIndex ? record.previousIndex->type() : indexType, indexType,
                          kFloorSaturate);

    forEachElement(call, std::min(record.index.width(), record.input.width()), [&](std::size_t i) {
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
    const Input in(call, u, uProp, "u");
    fxpArrayProp_tag storedProp = descriptorOf(call, breakpointProp, "breakpointProp");
    if (firstBreakpoint)
        storedProp.width = 1;
    const Input stored(call, firstBreakpoint ? firstBreakpoint : breakpoints, &storedProp,
                       firstBreakpoint ? "firstBreakpoint" : "breakpoints");
    const Output indices(call, index, indexProp, "index");
    std::optional<Output> previous;
    if (usePreviousIndex && previousIndex)
        previous.emplace(call, previousIndex, previousIndexProp, "previousIndex");
    std::optional<Output> fractions;
    if (!indexOnly)
        fractions.emplace(call, fraction, fractionProp, "fraction");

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
    prelookupEach(call, fractionCall, record, isOutOfRange);
    call.throwIfStopped();
}

void* fxpCalculatePrelookupSubtractionType(fxpBlockProperties* bp, const fxpDataTypeProp* typeA,
                                           const fxpDataTypeProp* typeB, fxpDataTypeProp* result,
                                           const fxpOperationChoices* choices)
{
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
