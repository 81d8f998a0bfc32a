#pragma once

// The types of a block that adds and subtracts any number of inputs. A scaling that is not finite, or whose
// exponent overflows, is a fatal error for the client; the null client, which is an ASIC, throws it.

#include <tarvon/block_properties.hpp>

#include <tarvon_host/operation_choices.hpp>

/// What a sum does with one input. Any value but `FXP_SIGN_SUBTRACT` adds.
enum fxpSign : std::int32_t { FXP_SIGN_ADD, FXP_SIGN_SUBTRACT };

/// The accumulator of a sum of `count` inputs, each with its sign: the type with the factor and bias of
/// `reference` that is just wide enough for the least and the greatest total, widened to the target's integers.
/// A double, or else a single, among the types wins; a scaled-double input makes it a scaled double.
///
/// Where the target's integers are too short, the bits outside `reference` go first, and `discarded` (may be
/// null) is set. A wrapping sum on a microprocessor is cut to an int in the same way, but that does not count
/// as discarding. Null choices saturate. After an error `out` is unchanged.
TARVON_API void* fxpSelectSumBlockIntermediateDataType(FxpCoreClientInterface& client, fxpDataTypeProp* out,
                                                       const fxpDataTypeProp* reference,
                                                       const fxpDataTypeProp* inputs, const fxpSign* signs,
                                                       int count, const fxpOperationChoices* choices,
                                                       bool* discarded);

/// The output of such a sum: it has the range of every input, in the container of the longest. Without inputs
/// `out` is unchanged.
TARVON_API void* fxpSelectSumBlockOutDataType(FxpCoreClientInterface& client, fxpDataTypeProp* out,
                                              const fxpDataTypeProp* inputs, int count);

/// The type of b - a: the accumulator of that sum in the scaling of `a`. It is always chosen as for saturation,
/// so the choices make no difference.
TARVON_API void* fxpSelectPrelookupBlockSubtractionDataType(fxpBlockProperties* bp, const fxpDataTypeProp* a,
                                                            const fxpDataTypeProp* b, fxpDataTypeProp* out,
                                                            const fxpOperationChoices* choices);

/// Gives a fixed-point type the shortest word and the binary-point scaling that hold a finite `value` exactly.
/// It is signed, with at least 2 bits, only for a negative value. A scaled double needs no more than the
/// leading bit, and a boolean becomes fixed point. The result is always null.
TARVON_API void* fxpGetSmallestDTFromRwvDbl(double value, fxpDataTypeProp* type);
