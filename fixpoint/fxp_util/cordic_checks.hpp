#pragma once

// The argument checks of the CORDIC operations, which the Newton-Raphson reciprocal shares. Each ends the call,
// since these operations throw.

#include "fxp_util/loop/arrays.hpp"

namespace tarvon {

template <class... Inputs>
void fxpCordicCheckSize(Call& call, const Output& out, const Inputs&... inputs)
{
    call.requireOrEnd((inputs.expandsTo(out) && ...), fxpMsgId_fxpSqrt_inputoutputmismatchsize);
}

template <class... Views>
void fxpCordicCheckNotComplex(Call& call, const Views&... arrays)
{
    call.requireOrEnd((!arrays.isComplex() && ...), fxpMsgId_fxpCordic_complexinputnotsupported);
}

template <class... Views>
void fxpCordicCheckTrivialScaling(Call& call, const Views&... arrays)
{
    call.requireOrEnd((arrays.type().isBinaryPoint() && ...),
                      fxpMsgId_fxpCordic_slopebiasscaledinputnotsupported);
}

} // namespace tarvon
