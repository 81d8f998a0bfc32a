/*
 * Finds minima and maxima of real arrays, either collapsed to one value or folded into the values
 * the output already holds, and applies a dead zone to an array. The entry points for extremes
 * hand a direction and their message keys to two shared routines, in which Chooser compares the
 * elements. The usual path builds a Call, ties the Output and Input views to it, checks them and
 * only then computes. A collapse compares in the input's type and casts the winner; a refinement
 * casts first and compares in the output's type.
 */
#include <tarvon/array_limits.hpp>

#include "fxp_util/loop/checks.hpp"
#include "fxp_util/loop/fold.hpp"
#include "fxp_util/loop/steps.hpp"
#include "fxp_util/scalar/compare.hpp"

#include <tarvon/array_convert.hpp>
#include <tarvon/scalar_values.hpp>

#include <array>

using namespace tarvon;

namespace {

enum class Extreme { Min, Max };

/// Chooses the smaller or the larger of two values of a type.
class Chooser {
public:
    // `word_` and `order_` are both made from `type`, so the operands have to be in that type
    // before they get here.
    Chooser(Extreme extreme, const fxpDataTypeProp& type)
        : isMax_(extreme == Extreme::Max), word_(type), order_(type)
    {}

    Fat operator()(Fat a, Fat b) const { return isMax_ ? order_.max(a, b) : order_.min(a, b); }

    // Compares stored integers directly, which orders them like their real values because both
    // operands share one type. On a tie both lambdas return x.
    Lanes operator()(Lanes a, Lanes b) const
    {
        const auto larger = [](auto x, auto y) { return x < y ? y : x; };
        const auto smaller = [](auto x, auto y) { return y < x ? y : x; };
        return isMax_ ? a.block.mapIn(word_, larger, a, b) : a.block.mapIn(word_, smaller, a, b);
    }

    // Folds a block of lanes into the best value so far: with a best of 7 and lanes 3, 9 and 5,
    // the maximum is 9. An empty result means that the block did not commit, so the candidate in
    // `next` is dropped.
    std::optional<Fat> operator()(Fat best, Lanes others) const
    {
        const auto [min, max] = others.block.extremes(others);
        // A negative extreme turns into a very large number in the cast to UInt128; `wrap` brings
        // it back to the word of the type.
        const Fat next = (*this)(best, word_.wrap(static_cast<UInt128>(isMax_ ? max : min)));
        return others.block.commit() ? std::optional(next) : std::nullopt;
    }

private:
    bool isMax_;
    Word word_;
    Comparison order_;
};

void* findExtreme(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                  const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices, Extreme extreme,
                  RealKeys keys)
{
    // A single element has no rival, so this is a plain conversion and `keys` stay unused. The
    // test for null comes first because `width` is read through the pointer.
    if (uProp && uProp->width == 1)
        return fxpConvert(bp, y, yProp, u, uProp, choices);

    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");
    checkRealReduction(call, out, in, keys);

    const LoggedCast toOutput(call, out, in);
    // The index parameter is generic because Chooser accepts single values as well as lanes.
    const auto element = [&](auto&& at) { return in.real(at); };
    // The cast is applied to the final winner only, so rounding in the output's type cannot affect
    // which element wins.
    out.storeReal(0, toOutput(fold(call, in.width(), element, Chooser(extreme, in.type()))));
    return call.finish();
}

void* refineExtremes(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                     const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices, Extreme extreme,
                     RealKeys keys)
{
    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");
    checkRealElementwise(call, out, in, keys);

    // Each input element is cast before it meets the held value, because Chooser can compare only
    // within one type, here the output's.
    return updateEachOutput(call, out, in, LoggedCast(call, out, in), Chooser(extreme, out.type()));
}

/// The value of the operation type whose bytes are real-world zero in the storage type.
Fat storedZero(const Output& out)
{
    std::array<std::byte, sizeof(Fat)> element{};
    fhpDtpZeroRwv2UnionAll(&out.storageType(), element.data());
    // Loading the storage type's own zero gives a value that can be stored again without a bias
    // correction.
    return out.format().load(element.data());
}

/// The input's real parts in the output's type, expanded.
auto castInto(Call& call, const Output& out, const Input& in)
{
    // `in` is captured by reference and has to outlive the result, while the cast is held by
    // value. Only real parts are read, so callers have to rule out complex arrays.
    return Expanded(
        in, [&in, cast = Cast(call, out.type(), in.type())](std::size_t i) { return cast(in.real(i)); });
}

} // namespace

void* fxpMaxCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                     const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices)
{
    return findExtreme(
        bp, y, yProp, u, uProp, choices, Extreme::Max,
        {fxpMsgId_fxpMaxCollapse_inputandoutputarenotallowedbecomplex, fxpMsgId_fxpMaxCollapse_outputbescalar});
}

void* fxpMinCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                     const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices)
{
    return findExtreme(
        bp, y, yProp, u, uProp, choices, Extreme::Min,
        {fxpMsgId_fxpMinCollapse_inputandoutputarenotallowedbecomplex, fxpMsgId_fxpMinCollapse_outputbescalar});
}

void* fxpMaxRefine(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                   const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices)
{
    return refineExtremes(bp, y, yProp, u, uProp, choices, Extreme::Max,
                          {fxpMsgId_fxpMaxRefine_inputandoutputarenotallowedbecomplex,
                           fxpMsgId_fxpMaxRefine_nonscalarinputbethesamesizeasoutput});
}

void* fxpMinRefine(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                   const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices)
{
    return refineExtremes(bp, y, yProp, u, uProp, choices, Extreme::Min,
                          {fxpMsgId_fxpMinRefine_inputandoutputarenotallowedbecomplex,
                           fxpMsgId_fxpMinRefine_nonscalarinputbethesamesizeasoutput});
}

// Reads one input element, cast to `type`, as it would take part in an operation with
// `outputWidth` results. The width serves only to check that the input expands to it.
void* fxp_FAT_GetExpandedValueFromBlkInput(fxpBlockProperties* bp, fxpScalarOversized* out, const void* u,
                                           const fxpArrayProp_tag* uProp, fxpDataTypeProp* type,
                                           unsigned long long index, unsigned long long outputWidth,
                                           const fxpOperationChoices* choices)
{
    Call call(bp, choices);
    call.requireArgument(out, "out");
    const Input in(call, u, uProp, "u");
    const fxpDataTypeProp& outType = call.legalType(type);
    call.require(!in.isComplex(), fxpMsgId_fxpMinRefine_inputandoutputarenotallowedbecomplex);
    call.require(in.expandsTo(outputWidth), fxpMsgId_fxpMinRefine_nonscalarinputbethesamesizeasoutput);

    const MinMaxLog logged(call, outType);
    const Fat value = logged(Cast(call, outType, in.type())(in.real(index)));
    // After an error the caller's `out` keeps what it held before.
    if (!call.stopped())
        *out = value;
    return call.finish();
}

// Stores how far x lies outside the limits, and zero for x within them or on them. With limits -2
// and 3, an x of 5 gives 2, -6 gives -4, and 3 gives 0.
void* fxpDeadZone(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                  const fxpArrayProp_tag* uProp, const void* lower, const fxpArrayProp_tag* lowerProp,
                  const void* upper, const fxpArrayProp_tag* upperProp, const fxpOperationChoices* choices)
{
    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");
    const Input low(call, lower, lowerProp, "lower", Followed::None);
    const Input high(call, upper, upperProp, "upper", Followed::None);
    call.require(in.expandsTo(out) && low.expandsTo(out) && high.expandsTo(out),
                 fxpMsgId_fxpDeadZone_nonscalarinputsbethesamesizeastheoutput);
    call.require(!in.isComplex() && !low.isComplex() && !high.isComplex() && !out.isComplex(),
                 fxpMsgId_fxpDeadZone_complexcasenotsupported);
    call.requireOrEnd(!low.hasElementPointers() && !high.hasElementPointers(),
                      fxpMsgId_fxpDeadZone_neitherLoLimnorHiLimallowedbediscontiguous);

    auto values = castInto(call, out, in);
    auto lowLimits = castInto(call, out, low);
    auto highLimits = castInto(call, out, high);
    const Comparison compare(out.type());
    const Sum sum(call, out.type());
    // The difference is formed in the operation type, whose bias can differ from the storage
    // type's. The offset is zero when the two biases are equal.
    const Offset toStorageBias(call, out.type(), out.type().bias - out.storageType().bias);
    const Fat zero = storedZero(out);
    forEachElement(call, out.width(), [&](std::size_t i) {
        const Fat x = values[i];
        const Fat lowLimit = lowLimits[i];
        const Fat highLimit = highLimits[i];
        // The upper limit is tested first and wins if the limits are crossed: with lower 5, upper
        // 2 and x 3, the result is 3 - 2 = 1.
        const bool isAbove = compare(x, highLimit) == FXP_COMPARE_GREATER;
        const bool isOutside = isAbove || compare(x, lowLimit) == FXP_COMPARE_LESS;
        // `zero` skips the offset because it was already loaded from the storage type's bytes.
        out.storeReal(i, isOutside ? toStorageBias(sum.subtract(x, isAbove ? highLimit : lowLimit)) : zero);
    });
    return call.finish();
}
