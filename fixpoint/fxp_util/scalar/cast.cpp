/*
 * Converts values from one fixed-point type to another, either between wide values or from and to
 * their stored form. The entry points build a Call, check the arguments, plan a cast from the two
 * types and then apply it. castOnce shares that path among the kinds of cast, which differ in how
 * they get from the input's scaling to the output's. The thin conversions load the input, use the
 * general Cast and log the result. Errors collect in the Call, and finish returns them.
 */
#include "fxp_util/scalar/cast.hpp"

#include "fxp_util/context/arguments.hpp"
#include "fxp_util/context/min_max_log.hpp"
#include "fxp_util/scalar/thin.hpp"

#include <tarvon/scalar_cast.hpp>

#include <tarvon_host/type_selection.hpp>

using namespace tarvon;

// The realization fixes the net slope, the net bias and the precision once per pair of types, so
// applying the cast needs only the stored value. Without a client, the floating multiplication
// setting counts as off.
FloatingCast::FloatingCast(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType,
                           Modes modes)
    : call_(call), inType_(inType), modes_(modes),
      realization_(outType, inType, call.client() && call.client()->getUseFloatMulNetSlope(),
                   CVFEAT_StrictSingleMath->value() != 0)
{}

// Works on the stored integer, not on its real value, since net slope and bias already combine
// both scalings. In the division form, a stored 10 with bias 2 and slope 4 gives (2 + 10) / 4 = 3,
// which is then rounded into the net output type.
template <class Real>
Fat FloatingCast::apply(Fat x) const
{
    const Real stored = storedNumber<Real>(x, inType_);
    const auto slope = static_cast<Real>(realization_.ApproachNetSlope());
    const auto bias = static_cast<Real>(realization_.ApproachNetBias());
    const Real value =
        realization_.UseDivApproach() ? (bias + stored) / slope : applyScaling(stored, slope, bias);
    return fromReal(call_, *realization_.pFxpDtpYNet(), value, modes_);
}

// The choice affects results: a float has 24 significant bits, so longer stored integers may lose
// their low bits before scaling. A use of the feature is counted only while the call has not
// stopped.
Fat FloatingCast::operator()(Fat x) const
{
    CVFEAT_StrictSingleMath->countUses(call_.stopped() ? 0 : 1);
    return realization_.CalcUseDouble() ? apply<double>(x) : apply<float>(x);
}

// Runs whichever kind of cast the variant holds, then tells the call that a step has been done.
Fat Cast::general(Fat x) const
{
    const Fat y = std::visit([&](const auto& cast) { return cast(x); }, route_);
    call_.stepped();
    return y;
}

namespace {

/// Plans one kind of cast and applies it once.
template <class Kind>
void* castOnce(fxpBlockProperties* bp, Fat* out, const fxpDataTypeProp* outType, Fat in,
               const fxpDataTypeProp* inType, int rounding, int overflow)
{
    // The types are dereferenced by the constructor below, so they have to be accepted first.
    Call call(bp, rounding, overflow);
    if (!acceptsArguments(call, {{out, "out"}}, {outType, inType}))
        return call.finish();
    const Kind cast(call, *outType, *inType, call.modes());
    // Planning may already stop the call, in which case the output keeps its old value. The input
    // was passed by value, so output and input may be the same object.
    if (!call.stopped())
        *out = cast(in);
    return call.finish();
}

// Only the converted value reaches the log, and it is returned so that the caller can decide
// whether to store it.
Fat castAndLog(Call& call, const fxpDataTypeProp& outType, const void* in, const fxpDataTypeProp& inType)
{
    const MinMaxLog logged(call, outType);
    return logged(Cast(call, outType, inType)(ThinFormat(inType).load(in)));
}

} // namespace

void* fhpFsoConvertFat2Fat(fxpBlockProperties* bp, Fat* out, const fxpDataTypeProp* outType, const Fat& in,
                           const fxpDataTypeProp* inType, int rounding, int overflow)
{
    return castOnce<Cast>(bp, out, outType, in, inType, rounding, overflow);
}

void* fhpFsoConvertFat2FatRad(fxpBlockProperties* bp, Fat* out, const fxpDataTypeProp* outType, const Fat& in,
                              const fxpDataTypeProp* inType, int rounding, int overflow)
{
    return castOnce<Rescale>(bp, out, outType, in, inType, rounding, overflow);
}

void* FatPt_ConvertFat2FatRad_Prime(fxpBlockProperties* bp, Fat* out, const fxpDataTypeProp* outType, Fat in,
                                    const fxpDataTypeProp* inType, int rounding, int overflow)
{
    return fhpFsoConvertFat2FatRad(bp, out, outType, in, inType, rounding, overflow);
}

void* fhpFsoConvertFat2FatScaled(fxpBlockProperties* bp, Fat* out, const fxpDataTypeProp* outType,
                                 const Fat& in, const fxpDataTypeProp* inType, int rounding, int overflow)
{
    return castOnce<ScalingStep>(bp, out, outType, in, inType, rounding, overflow);
}

void* fhpFsoConvertFat2FatFloat(fxpBlockProperties* bp, Fat* out, const fxpDataTypeProp* outType, const Fat& in,
                                const fxpDataTypeProp* inType, int rounding, int overflow)
{
    return castOnce<FloatingCast>(bp, out, outType, in, inType, rounding, overflow);
}

// The ratio is sought for the full types but applied between the net types, which is why castOnce
// does not fit here. If none is found, used is false and the output is left alone, so the caller
// has to test used before reading it.
void* fhpFsoConvertFat2FatRational(fxpBlockProperties* bp, Fat* out, const fxpDataTypeProp* outType,
                                   const fxpDataTypeProp* outNetType, const Fat& in,
                                   const fxpDataTypeProp* inType, const fxpDataTypeProp* inNetType, bool* used,
                                   int rounding, int overflow)
{
    Call call(bp, rounding, overflow);
    if (!acceptsArguments(call, {{out, "out"}, {used, "used"}}, {outType, outNetType, inType, inNetType}))
        return call.finish();
    const auto ratio = RationalSlope::Ratio::find(call, *outType, *inType, call.modes().rounding);
    *used = ratio.has_value();
    if (ratio && !call.stopped())
        *out = RationalSlope(call, *ratio, *outNetType, *inNetType, call.modes())(in);
    return call.finish();
}

bool fxpCanComputeNetSlopeViaRationalApprox(fxpBlockProperties* bp, const fxpDataTypeProp* outType,
                                            const fxpDataTypeProp* inType, fxpDataTypeProp* numeratorType,
                                            Fat* numerator, fxpDataTypeProp* denominatorType, Fat* denominator,
                                            int rounding)
{
    // Without a client the answer is false, and the output parameters are not written.
    return clientOf(bp) &&
           FXPCORE::canComputeNetSlopeViaRationalApprox(clientOf(bp), outType, inType, numeratorType, numerator,
                                                        denominatorType, denominator, rounding);
}

void* fxpConvertThin2FatAndLog(fxpBlockProperties* bp, Fat* out, const fxpDataTypeProp* outType, const void* in,
                               const fxpDataTypeProp* inType, const fxpOperationChoices* choices)
{
    Call call(bp, choices);
    if (!acceptsArguments(call, {{out, "out"}}, {outType, inType}))
        return call.finish();
    *out = castAndLog(call, *outType, in, *inType);
    return call.finish();
}

// The whole value is computed before anything is stored, and a stopped call leaves the output
// memory unchanged.
void* fxpScConvert_WithErrmsg(fxpBlockProperties* bp, void* out, const fxpDataTypeProp* outType, const void* in,
                              const fxpDataTypeProp* inType, const fxpOperationChoices* choices)
{
    Call call(bp, choices);
    if (!acceptsArguments(call, {{out, "out"}}, {outType, inType}))
        return call.finish();
    const Fat value = castAndLog(call, *outType, in, *inType);
    if (!call.stopped())
        ThinFormat(*outType).store(out, value);
    return call.finish();
}

// Returns 1 in every case; callers that need the diagnostic use fxpScConvert_WithErrmsg.
int fxpScConvert(fxpBlockProperties* bp, void* out, const fxpDataTypeProp* outType, const void* in,
                 const fxpDataTypeProp* inType, const fxpOperationChoices* choices)
{
    discard(fxpScConvert_WithErrmsg(bp, out, outType, in, inType, choices));
    return 1;
}
