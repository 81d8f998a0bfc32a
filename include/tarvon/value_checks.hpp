#pragma once

// Questions of code generation about casts and divisions whose constants are known.

#include <tarvon/data_value.hpp>

/// Whether the client lets the net slope of a cast from `source` to `destination` be applied as a ratio of two
/// integers. If so, they are written, `source` loses its exponent and factor, and `postCastOverflow` (may be
/// null) receives the answer of the next function; otherwise nothing changes. `choices` is only read. A net
/// exponent beyond the range of an int is thrown as an `rk::except::IException`.
TARVON_API bool
fxpCastCanComputNetSlopeViaRationalApproximation(const fxpBlockProperties& bp, FXP::DataValue& numerator,
                                                 FXP::DataValue& denominator,
                                                 const fxpDataTypeProp& destination, fxpDataTypeProp& source,
                                                 fxpOperationChoices& choices, bool* postCastOverflow);

/// Whether a stored integer of `source`, once scaled by that ratio, may not fit the word of `destination`.
TARVON_API bool canPostCastAfterSlopeCorrectViaRationalApproxOverflow(const fxpDataTypeProp* source,
                                                                      const fxpDataTypeProp* destination,
                                                                      FXP::DataValue numerator,
                                                                      FXP::DataValue denominator);

/// Whether dividing a value of `numeratorType` by this very divisor can overflow `outType`; a zero divisor
/// counts as one that can. It refines the test on types (array_divide.hpp), which sets `signOnly`, and like
/// that test it looks at no factor or bias. A divisor of a floating mode refines nothing. A signed output of
/// one bit holds no value above zero; for it every rounding up of a positive quotient to a step is found, also
/// where the test on types answers false.
TARVON_API bool isDivOverflowPossible(const fxpDataTypeProp& outType, const fxpDataTypeProp& numeratorType,
                                      const FXP::DataValue& divisor, bool& signOnly,
                                      fxpModeRounding_tag rounding);
