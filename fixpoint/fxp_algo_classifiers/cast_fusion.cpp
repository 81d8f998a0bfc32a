// A chain fuses when one rounding mode accounts for all the low bits that it drops (the precision analysis) and
// one overflow mode for all the high bits that it loses (the range analysis). The rules are sound as a whole,
// not one by one: each leans on what the others refuse.

#include <tarvon/cast_fusion.hpp>

#include "fxp_algo_classifiers/bit_range.hpp"
#include "fxp_util/scalar/rounding.hpp"

#include <tarvon_host/cast_properties.hpp>

#include <algorithm>
#include <limits>
#include <span>

using namespace tarvon;

namespace {

/// How freely a mode may be chosen. The support library refines a rounding mode with the same numbers.
enum class Freedom { OnlyThis, NoneFits, Any, FloorOrZero };

/// What one cast, or several in a row, ask of the mode of a cast that replaces them.
template <class Mode>
struct Demand {
    Mode mode;
    Freedom freedom;

    bool operator==(const Demand&) const = default;
};
using RoundingDemand = Demand<fxpModeRounding_tag>;
using OverflowDemand = Demand<fxpModeOverflow_tag>;

constexpr RoundingDemand kAnyRounding{FXP_ROUNDING_FLOOR, Freedom::Any};
constexpr RoundingDemand kFloorOrZero{FXP_ROUNDING_FLOOR, Freedom::FloorOrZero};
constexpr RoundingDemand kOnlyFloor{FXP_ROUNDING_FLOOR, Freedom::OnlyThis};
constexpr RoundingDemand kOnlyZero{FXP_ROUNDING_ZERO, Freedom::OnlyThis};
constexpr RoundingDemand kNoRoundingFits{FXP_ROUNDING_FLOOR, Freedom::NoneFits};

constexpr OverflowDemand kAnyOverflow{FXP_OVERFLOW_WRAP, Freedom::Any};
constexpr OverflowDemand kOnlyWrap{FXP_OVERFLOW_WRAP, Freedom::OnlyThis};
constexpr OverflowDemand kNoOverflowFits{FXP_OVERFLOW_WRAP, Freedom::NoneFits};

/// A cast of the chain, with what is known about the value on either side of it.
struct Step {
    BitRange from; ///< The type before the cast.
    BitRange to;   ///< The cast's type.
    RoundingDemand rounding;
    fxpModeOverflow_tag overflowMode;

    BitRange incoming{}; ///< The bits that the value can occupy before the cast,
    BitRange outgoing{}; ///< and after it.
    OverflowDemand overflow{};
    bool carries = false; ///< Whether rounding can carry into a higher bit, which then wraps.

    bool wraps() const { return overflowMode == FXP_OVERFLOW_WRAP; }
    bool saturates() const { return overflowMode == FXP_OVERFLOW_SATURATE; }
    bool dropsBits() const { return from.lsb < to.lsb; }
    /// "Simplest" is not taken for floor unless the support library has said so.
    bool mayRoundUp() const { return canRoundUp(rounding.mode) || rounding.mode == FXP_ROUNDING_SIMPLEST; }
};

/// Never empty.
using Steps = std::span<const Step>;

Steps allButLast(Steps steps)
{
    return steps.first(steps.size() - 1);
}

std::vector<Step> stepsOf(fxpDataTypeProp source, const std::vector<FXP::CastOperator>& casts,
                          const FxpCoreClientInterface* client)
{
    std::vector<Step> steps;
    for (const FXP::CastOperator& cast : casts) {
        RoundingDemand rounding{cast.roundingMode(), Freedom::OnlyThis};
        if (client) {
            const FXPCORE::CastOracle oracle(client, source, cast.type(), cast.roundingMode(),
                                             cast.overflowMode());
            const auto [mode, refinement] = oracle.getSimplifiedMathModes();
            rounding = {mode, static_cast<Freedom>(refinement)};
        }
        steps.push_back({BitRange::of(source), BitRange::of(cast.type()), rounding, cast.overflowMode()});
        source = cast.type();
    }
    return steps;
}

// Bit ranges

/// Follows the bits of a value through one cast.
void traceCast(Step& step, const BitRange& value)
{
    const BitRange& to = step.to;
    step.incoming = value;
    step.carries = value.lsb < to.lsb && step.mayRoundUp() && step.wraps();
    step.overflow = {step.overflowMode, Freedom::OnlyThis};

    const BitRange rounded{value.isSigned, value.msb + step.carries, std::max(value.lsb, to.lsb)};
    if (to.msb < rounded.msb) {
        // The limit that a value saturates to fills the type's lowest bits.
        step.outgoing = step.saturates() ? BitRange{to.isSigned && rounded.isSigned, to.msb, to.lsb}
                                         : BitRange{to.isSigned, to.msb, rounded.lsb};
    } else if (rounded.isSigned && !to.isSigned) {
        // A negative value that wraps fills the type's highest bits.
        step.outgoing = {false, step.saturates() ? rounded.msb : to.msb, rounded.lsb};
    } else {
        step.outgoing = rounded;
        if (step.rounding == kOnlyFloor || step.rounding.mode == FXP_ROUNDING_ZERO)
            step.overflow = kAnyOverflow;
    }
}

/// Follows the input's bits through the chain. Returns whether each cast keeps some of them.
bool traceBitRanges(std::span<Step> steps)
{
    BitRange value = steps.front().from;
    for (Step& step : steps) {
        traceCast(step, value);
        if (!value.overlaps(step.to) || step.outgoing.wordLength() < 1)
            return false;
        value = step.outgoing;
    }
    return true;
}

// Precision analysis

/// Wrapping in a signed type can flip the sign, which a later cast must neither round nor discard.
bool dependsOnWrappedSign(Steps steps)
{
    bool signMayHaveWrapped = false;
    for (const Step& step : steps) {
        if (signMayHaveWrapped && (!step.to.isSigned || step.dropsBits()))
            return true;
        if (step.to.isSigned && (step.carries || (step.to.msb < step.from.msb && step.wraps())))
            signMayHaveWrapped = true;
    }
    return false;
}

/// A carry that wraps on the way would survive a single cast into a higher range.
bool endsAboveCarry(Steps steps)
{
    return std::ranges::any_of(
        allButLast(steps), [&](const Step& step) { return step.carries && step.to.msb < steps.back().to.msb; });
}

/// Low bits that are dropped on the way would survive a single cast into a finer type.
bool endsBelowDroppedBits(Steps steps)
{
    const std::int64_t lowestKept = std::max(steps.front().from.lsb, steps.back().to.lsb);
    return std::ranges::any_of(allButLast(steps), [&](const Step& step) { return step.to.lsb > lowestKept; });
}

RoundingDemand analysePrecision(Steps steps)
{
    if (dependsOnWrappedSign(steps) || endsAboveCarry(steps) || endsBelowDroppedBits(steps))
        return kNoRoundingFits;

    const bool inputIsSigned = steps.front().from.isSigned;
    RoundingDemand demand = kAnyRounding;
    bool roundsOnChangedSign = false; // Floor alone gives the same bits whatever the sign is taken to be.
    bool truncatesSignedValue = false;
    for (const Step& step : steps) {
        if (!step.dropsBits())
            continue;
        const bool signChanged = step.from.isSigned != inputIsSigned || step.incoming.isSigned != inputIsSigned;
        roundsOnChangedSign |= signChanged && step.rounding != kOnlyFloor;
        truncatesSignedValue |= step.from.isSigned && step.rounding.mode == FXP_ROUNDING_ZERO;

        const bool isFirstLoss = demand.freedom == Freedom::Any;
        const bool isOpen = isFirstLoss || demand.freedom == Freedom::FloorOrZero;
        if (step.mayRoundUp()) {
            demand = isFirstLoss && !roundsOnChangedSign ? step.rounding : kNoRoundingFits;
        } else if (!inputIsSigned && !step.from.isSigned && !truncatesSignedValue) {
            if (isFirstLoss)
                demand = kFloorOrZero;
            else if (!isOpen && demand != kOnlyFloor && demand.mode != FXP_ROUNDING_ZERO)
                demand = kNoRoundingFits;
        } else if (step.rounding == kOnlyFloor) {
            demand = isOpen || demand == kOnlyFloor ? kOnlyFloor : kNoRoundingFits;
        } else {
            const bool zeroFits = isOpen || demand.mode == FXP_ROUNDING_ZERO;
            demand = zeroFits && !roundsOnChangedSign ? kOnlyZero : kNoRoundingFits;
        }
    }
    return demand;
}

// Range analysis

/// A value that was rounded up may overflow any type from there on, and need not overflow a higher last one.
bool endsAboveRoundedValue(Steps steps)
{
    const Steps inner = allButLast(steps);
    return std::any_of(std::ranges::find_if(inner, &Step::mayRoundUp), inner.end(),
                       [&](const Step& step) { return step.to.top() < steps.back().to.top(); });
}

/// High bits that are lost on the way would survive a single cast into a higher range.
bool endsAboveLostBits(Steps steps)
{
    std::int64_t narrowestTop = std::numeric_limits<std::int64_t>::max();
    for (const Step& step : steps)
        if (step.to.isSigned != step.from.isSigned || step.to.top() < step.from.top())
            narrowestTop = std::min(narrowestTop, step.to.top());

    const BitRange& input = steps.front().from;
    const auto takesInputBitAsSign = [&](const Step& step) {
        return step.to.isSigned && step.to.top() <= input.top();
    };
    const bool unsignedInputPasses =
        !input.isSigned && input.top() <= narrowestTop && std::ranges::none_of(steps, takesInputBitAsSign);
    return steps.back().to.top() > narrowestTop && !unsignedInputPasses;
}

/// What `earlier` casts and one more ask for together.
OverflowDemand followedBy(OverflowDemand earlier, OverflowDemand next)
{
    if (earlier.freedom == Freedom::Any)
        return next;
    const bool agree = earlier == kOnlyWrap ? next.mode != FXP_OVERFLOW_SATURATE
                                            : earlier.mode == FXP_OVERFLOW_SATURATE && next != kOnlyWrap;
    return agree ? earlier : kNoOverflowFits;
}

OverflowDemand analyseRange(Steps steps)
{
    if (endsAboveRoundedValue(steps) || endsAboveLostBits(steps))
        return kNoOverflowFits;

    OverflowDemand demand = kAnyOverflow;
    bool hasUntracedCarry = false; // The bit ranges leave out the carry of a cast that saturates.
    for (const Step& step : steps) {
        demand = followedBy(demand, hasUntracedCarry && step.wraps() ? kOnlyWrap : step.overflow);
        hasUntracedCarry |= step.mayRoundUp() && step.overflow.mode == FXP_OVERFLOW_SATURATE;
    }

    // The fused cast would saturate at the limits of the traced bits, so these must be the last type's.
    const Step& last = steps.back();
    const bool limitsDiffer = last.to.wordLength() > last.outgoing.wordLength();
    return demand.mode == FXP_OVERFLOW_SATURATE && limitsDiffer ? kNoOverflowFits : demand;
}

} // namespace

std::pair<FXP::FusionResult::Ty, boost::optional<FXP::FusionResult>>
FXP::FuseCastChain(const fxpDataTypeProp& input, const std::vector<CastOperator>& casts,
                   FxpCoreClientInterface* client)
{
    if (!isBinaryPointFixed(input) || !std::ranges::all_of(casts, isBinaryPointFixed, &CastOperator::type))
        return {FusionResult::FUSION_NOT_BINARY_POINT, boost::none};

    std::vector<Step> steps = stepsOf(input, casts, client);
    if (steps.empty() || !traceBitRanges(steps))
        return {FusionResult::FUSION_BIT_RANGE_MISMATCH, boost::none};

    const RoundingDemand rounding = analysePrecision(steps);
    const OverflowDemand overflow = analyseRange(steps);
    if (rounding.freedom == Freedom::NoneFits || overflow.freedom == Freedom::NoneFits)
        return {FusionResult::FUSION_NOT_FUSIBLE, boost::none};

    return {FusionResult::FUSION_FUSED,
            FusionResult{.fType = steps.back().outgoing.type(),
                         .fRounding = rounding.mode,
                         .fOverflow = overflow.mode,
                         .fPrecisionOutcome2 = rounding.freedom == Freedom::Any,
                         .fPrecisionOutcome3 = rounding.freedom == Freedom::FloorOrZero,
                         .fRangeOutcome2 = overflow.freedom == Freedom::Any}};
}
