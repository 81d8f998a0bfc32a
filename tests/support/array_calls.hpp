#pragma once

// Short ways to call the array operations.

#include "support/fixtures.hpp"

#include <tuple>

namespace test {

using UnaryOperation = decltype(&fxpConvert);
using BinaryOperation = decltype(&fxpMultiply);
using CollapseOperation = decltype(&fxpSumPosCollapse);

inline auto argumentsFor(const Array& array)
{
    return std::tuple(array.data(), array.prop());
}
inline auto argumentsFor(const fxpOperationChoices& choices)
{
    return std::tuple(&choices);
}
inline auto argumentsFor(const Type& type)
{
    return std::tuple(&type);
}
template <class Plain>
auto argumentsFor(const Plain& value)
{
    return std::tuple(value);
}

/// Calls an operation, passing each array as data and descriptor, and choices and types by address. Returns the
/// key of its diagnostic.
template <class Operation, class... Arguments>
std::string run(Operation operation, fxpBlockProperties* bp, const Arguments&... arguments)
{
    return keyOf(std::apply(operation, std::tuple_cat(std::tuple(bp), argumentsFor(arguments)...)));
}

/// What an operation that must succeed leaves in a copy of `out`, rounding to nearest and saturating.
template <class Operation, class... Arguments>
Doubles resultOf(Operation operation, fxpBlockProperties* bp, Array out, const Arguments&... arguments)
{
    EXPECT_EQ(run(operation, bp, out, arguments..., kNearestSaturate), "");
    return out.values();
}

/// A random array of `count` elements: real or complex, and as an input contiguous or through pointers.
inline Array randomOutput(Random& random, std::size_t count, bool isComplex = false)
{
    const Type type = random.type();
    const Array array = Array::ofStored(type, random.stored(type, isComplex ? 2 * count : count));
    return isComplex ? array.complex() : array;
}
inline Array randomInput(Random& random, std::size_t count, bool isComplex = false)
{
    const Array array = randomOutput(random, count, isComplex);
    return random.between(0, 2) == 0 ? array.throughPointers() : array;
}

} // namespace test
