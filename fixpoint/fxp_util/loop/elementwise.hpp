#pragma once

// The element loop, and its usual shapes. A formula takes and returns fat scalars and logs what the operation
// logs.

#include "fxp_util/loop/arrays.hpp"

#include <type_traits>

namespace tarvon {

/// Runs `step(i)` for each index below `count`, until the call stops.
template <class Step>
void forEachElement(const Call& call, std::size_t count, Step step)
{
    for (std::size_t i = 0; i < count && !call.stopped(); ++i)
        step(i);
}

/// The part of the loop below that needs the memory of a block.
template <class Step, class BlockStep>
[[gnu::noinline]] void forEachBlock(Call& call, std::size_t first, std::size_t count, Step& step,
                                    BlockStep& blockStep)
{
    while (first < count && !call.stopped()) {
        const std::size_t size = std::min(count - first, Block::kMaxSize);
        if (Block block(call, first, size); !blockStep(block))
            forEachElement(call, size, [&](std::size_t i) { step(first + i); });
        first += size;
    }
}

/// The same, offering the elements to `blockStep(block)` first; it returns whether it has done the block. The
/// elements before `firstInLanes` always go one by one.
template <class Step, class BlockStep>
void forEachElement(Call& call, std::size_t count, Step step, BlockStep blockStep, std::size_t firstInLanes = 0)
{
    const bool usesLanes = count >= Block::kMinSize;
    forEachElement(call, usesLanes ? firstInLanes : count, step);
    if (usesLanes)
        forEachBlock(call, firstInLanes, count, step, blockStep);
}

/// Scalar expansion. Asked for the indices in order, it answers `prepare(i)` while the input has elements, and
/// then the last answer again: without a new event or log, and even if the output has overwritten the input.
template <class Prepare>
class Expanded {
public:
    using Value = std::invoke_result_t<Prepare, std::size_t>;

    Expanded(const Input& in, Prepare prepare) : width_(in.width()), prepare_(prepare) {}

    const Value& operator[](std::size_t i)
    {
        if (i == 0 || i < width_)
            last_ = prepare_(i);
        return last_;
    }

private:
    std::size_t width_;
    Prepare prepare_;
    Value last_{};
};

/// The input's elements as they are, expanded.
inline auto expanded(const Input& in)
{
    return Expanded(in, [&in](std::size_t i) { return in[i]; });
}

/// The same for their real parts alone.
inline auto expandedReal(const Input& in)
{
    return Expanded(in, [&in](std::size_t i) { return in.real(i); });
}

/// y[i] = formula(u[i], i), part by part. A scalar input goes through the formula anew for each output, and a
/// real part is stored before the imaginary one is computed. Finishes the call.
template <class Formula>
void* mapEachOutput(Call& call, const Output& out, const Input& in, Formula formula)
{
    const Fat zero = out.imagForRealResults(in.isComplex());
    auto u = expanded(in);
    const auto step = [&](std::size_t i) {
        const Complex& x = u[i];
        out.storeReal(i, formula(x.re, i));
        if (out.isComplex())
            out.storeImag(i, in.isComplex() ? formula(x.im, i) : zero);
    };
    if constexpr (std::invocable<Formula, Lanes, std::size_t>)
        forEachElement(call, out.width(), step, [&](Block& block) {
            return in.width() == out.width() && out.storeReal(block, formula(in.real(block), block.first()));
        });
    else
        forEachElement(call, out.width(), step);
    return call.finish();
}

/// y[i] = result(i), a whole element. Finishes the call.
template <class Result>
void* storeEach(Call& call, const Output& out, bool resultsAreComplex, Result result)
{
    const Fat zero = out.imagForRealResults(resultsAreComplex);
    forEachElement(call, out.width(), [&](std::size_t i) {
        const Complex value = result(i);
        out.store(i, {value.re, resultsAreComplex ? value.im : zero});
    });
    return call.finish();
}

/// The input's elements with `formula` applied to each part, expanded.
template <class Formula>
auto expanded(const Input& in, const Formula& formula)
{
    return Expanded(in, [&in, &formula](std::size_t i) { return in.eachPart(i, formula); });
}

/// y[i] = formula(u[i]), part by part. A scalar input goes through the formula once. Finishes the call.
template <class Formula>
void* mapEachInput(Call& call, const Output& out, const Input& in, Formula formula)
{
    auto results = expanded(in, formula);
    return storeEach(call, out, in.isComplex(), [&](std::size_t i) { return results[i]; });
}

/// Answers `formula(a[i], b[i])`, of whole elements, when asked for the indices in order. Scalar inputs go
/// through the formula anew for each index.
template <class Formula>
auto pairwise(const Input& a, const Input& b, const Formula& formula)
{
    return [first = expanded(a), second = expanded(b), &formula](std::size_t i) mutable {
        return formula(first[i], second[i]);
    };
}

/// y[i] = combine(y[i], operand(i)) for the first `count` outputs, part by part. Real operands leave the
/// imaginary parts alone. Finishes the call.
template <class Operand, class Combine>
void* updateEach(Call& call, const Output& out, std::size_t count, bool operandsAreComplex, Operand operand,
                 const Combine& combine)
{
    forEachElement(call, count, [&](std::size_t i) {
        const Complex x = operand(i);
        out.storeReal(i, combine(out.real(i), x.re));
        if (operandsAreComplex && out.isComplex())
            out.storeImag(i, combine(out.imag(i), x.im));
    });
    return call.finish();
}

/// y[i] = combine(y[i], prepare(u[i])), in the same way. A scalar input is prepared once.
template <class Prepare, class Combine>
void* updateEachOutput(Call& call, const Output& out, const Input& in, const Prepare& prepare,
                       const Combine& combine)
{
    auto operands = expanded(in, prepare);
    return updateEach(
        call, out, out.width(), in.isComplex(), [&](std::size_t i) { return operands[i]; }, combine);
}

} // namespace tarvon
