#include <tarvon/array_divide.hpp>

#include "fxp_util/derived_types.hpp"
#include "fxp_util/scalar/rounding.hpp"

#include <tarvon/type_properties.hpp>

#include <tarvon_host/terminate.hpp>

using namespace tarvon;

bool isDivOverflowPossible(const fxpDataTypeProp* outType, const fxpDataTypeProp* numeratorType,
                           const fxpDataTypeProp* denominatorType, bool* signOnly, fxpModeRounding_tag rounding)
{
    for (const fxpDataTypeProp* type : {outType, numeratorType, denominatorType})
        if (!fxpDataTypeIsProper(type) && rk_diag_terminate())
            rk::diag::terminate("Data type not properly formed.", __FILE__, __LINE__, __PRETTY_FUNCTION__);

    // The largest quotient is that of the largest numerator and one step of the denominator. Where its bound
    // equals the output's, it reaches that bound only as minimum / -1 or by rounding up.
    const std::int64_t excess = fxpDataTypeRangeExponent(*numeratorType) - exponentOf(*denominatorType) -
                                fxpDataTypeRangeExponent(*outType);
    const bool dropsBits = exponentOf(*numeratorType) - exponentOf(*denominatorType) < exponentOf(*outType);
    const bool reachesBound =
        (numeratorType->isSigned() && denominatorType->isSigned()) || (dropsBits && canRoundUp(rounding));
    const bool isTooLarge = excess > 0 || (excess == 0 && reachesBound);

    const bool losesSign = (numeratorType->isSigned() || denominatorType->isSigned()) && !outType->isSigned();
    *signOnly = losesSign && !isTooLarge;
    return losesSign || isTooLarge;
}
