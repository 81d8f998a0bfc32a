#pragma once

// The argument checks that several families share.

#include "fxp_util/loop/arrays.hpp"

namespace tarvon {

/// The check of a reduction to one element. An empty output ends the call.
inline void requireOneElement(Call& call, const Output& out, MessageKey key)
{
    call.requireOrEnd(out.width() != 0, key);
    call.require(out.width() == 1, key);
}

/// The keys of an operation on real data, in the order of its checks.
struct RealKeys {
    MessageKey complex;
    MessageKey size;
};

inline void checkRealElementwise(Call& call, const Output& out, const Input& in, RealKeys keys)
{
    call.require(!out.isComplex() && !in.isComplex(), keys.complex);
    call.require(in.expandsTo(out), keys.size);
}

inline void checkRealReduction(Call& call, const Output& out, const Input& in, RealKeys keys)
{
    call.require(!out.isComplex() && !in.isComplex(), keys.complex);
    requireOneElement(call, out, keys.size);
}

} // namespace tarvon
