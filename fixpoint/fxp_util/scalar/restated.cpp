/*
 * Replaces types by covering binary-point types and turns a net slope into a factor and exponent
 * by way of its quantised reciprocal. The verdict on that reciprocal travels in the result, and
 * whoever uses the slope runs it. A refused slope is the exception, since its verdict is run
 * before the refusal.
 */
#include "fxp_util/scalar/restated.hpp"

#include "fxp_util/context/arguments.hpp"

#include <tarvon/compare_types.hpp>
#include <tarvon/scalar_arithmetic.hpp>
#include <tarvon/type_properties.hpp>

using namespace tarvon;

fxpDataTypeProp tarvon::coveringType(Call& call, const fxpDataTypeProp& type)
{
    fxpDataTypeProp radix = type;
    call.attempt([&] { return fxpSelectRadixDataType(call.client(), &radix, &type, nullptr); });
    return radix;
}

WorkingTypes tarvon::coveringTypes(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& aType,
                                   const fxpDataTypeProp& bType)
{
    return {{aType, coveringType(call, aType)},
            {bType, coveringType(call, bType)},
            {coveringType(call, outType), outType},
            {}};
}

QuantisedSlope tarvon::quantiseSlope(Call& call, fxpDataTypeProp type, double slope)
{
    if (slope == 1.0)
        return {1.0, 0, {}};

    QuantisedSlope result;
    double reciprocal = 0.0;
    if (slope != 0.0) {
        type.changeIfBooleanToUint8();
        type = withExponent(binaryPointPart(type), fxpBestPrecisionExponent(1.0 / slope, &type));
        const Fat stored = constant(type, 1.0 / slope);
        result.check = NetScalingCheck(call, stored, type, 1.0 / slope, NetTerm::Slope);
        reciprocal = realWorldValue(stored, type);
    }
    // Reached for a zero slope and for a reciprocal that quantises to zero. The verdict is run
    // here and emptied in the result, so a caller that runs `check` afterwards does not report it
    // twice.
    if (reciprocal == 0.0) {
        std::exchange(result.check, {})(call);
        call.refuse(fxpMsgId_fxpZeroValueError());
        return result;
    }
    // `frexp` gives a magnitude from 0.5 up to 1; doubling it and lowering the exponent makes that
    // 1 up to 2. A reciprocal of 0.375 gives 2.667 = 0.667 * 2^2, hence factor 1.333 and exponent
    // 1.
    result.factor = 2.0 * std::frexp(1.0 / reciprocal, &result.exponent);
    --result.exponent;
    return result;
}

void* fhpBestPrecisionQuantizeParts(fxpBlockProperties* bp, fxpDataTypeProp type, double value, double* factor,
                                    int* exponent)
{
    Call call(bp);
    if (!acceptsArguments(call, {{factor, "factor"}, {exponent, "exponent"}}, {&type}))
        return call.finish();
    const QuantisedSlope slope = quantiseSlope(call, type, value);
    slope.check(call);
    *factor = slope.factor;
    *exponent = slope.exponent;
    return call.finish();
}
