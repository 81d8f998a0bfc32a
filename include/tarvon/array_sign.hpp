#pragma once

// Operations that change signs, under the rules of array_descriptor.hpp. Each checks complexity, then the
// input's size, then that neither type has a bias. Results are logged. A scalar input is computed, reported and
// logged once.

#include <tarvon/array_descriptor.hpp>

/// y[i] = -u[i]. The input is cast into the output's type and negated there; each step can be an event.
TARVON_API void* fxpUnaryMinus(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                               const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices);

/// y[i] = the exact magnitude of u[i], cast into the output's type. Complex data end the call, with or without
/// a client.
TARVON_API void* fxpAbs(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                        const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices);

/// y[i] = u[i], cast into the output's type, with the imaginary part then negated there.
TARVON_API void* fxpConj(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                         const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices);
