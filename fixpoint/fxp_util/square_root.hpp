#pragma once

// What the square roots and the reciprocal square root share.

#include "fxp_util/loop/elementwise.hpp"
#include "fxp_util/scalar/cast.hpp"

namespace tarvon {

/// The checks of size, complexity and scaling.
void checkRoot(Call& call, const Output& out, const Input& in);

/// Whether the root is formed on stored integers.
inline bool isFixedRoot(const Output& out, const Input& in, const fxpDataTypeProp& internalType)
{
    return out.type().storesInteger() && in.type().storesInteger() && internalType.storesInteger();
}

/// `root` of a value of the internal type, taken in single if that is the type and else in double. The result
/// is converted into the output's type and logged.
template <class Root>
Fat fxpSqrtFloatElement(Call& call, const fxpDataTypeProp& outType, Fat value,
                        const fxpDataTypeProp& internalType, Root root)
{
    const double x = realWorldValue(value, internalType);
    const double result = internalType.isSingle() ? root(static_cast<float>(x)) : root(x);
    return MinMaxLog(call, outType)(fromReal(call, outType, result, call.modes()));
}

/// The same for each element. A scalar input is cast once, but its root is taken anew for each output.
template <class Root>
void mapFloatingRoot(Call& call, const Output& out, const Input& in, const fxpDataTypeProp& internalType,
                     Root root)
{
    const Cast toInternal(call, internalType, in.type());
    Expanded values(in, [&](std::size_t i) { return toInternal(in.real(i)); });
    forEachElement(call, out.width(), [&](std::size_t i) {
        out.storeReal(i, fxpSqrtFloatElement(call, out.type(), values[i], internalType, root));
        if (out.isComplex())
            out.storeImag(i, fromReal(call, out.type(), 0.0, call.modes()));
    });
}

} // namespace tarvon
