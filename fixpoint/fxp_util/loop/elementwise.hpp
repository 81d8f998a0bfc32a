#pragma once

// The element loop, and its usual shapes. A formula takes and returns fat scalars and logs what the operation
// logs. One that takes lanes as well, and a source of elements that answers for a block as it does for an
// index, make the loop go block by block where it can.

#include "fxp_util/loop/arrays.hpp"

#include <type_traits>

namespace tarvon {

/// Runs `step(i)` for each index below `count`, until the call stops. A call that came with an error makes at
/// most its first element's first step.
template <class Step>
void forEachElement(Call& call, std::size_t count, Step step)
{
    for (std::size_t i = 0; i < count && call.goesOn(); ++i) {
        step(i);
        call.stepped();
    }
}

/// The part of the loop below that needs the memory of a block.
template <class Step, class BlockStep>
[[gnu::noinline]] void forEachBlock(Call& call, std::size_t first, std::size_t end, Step step,
                                    BlockStep blockStep)
{
    while (first < end && call.goesOn()) {
        Block block(call, first, end);
        std::size_t size = block.size();
        if (!blockStep(block)) {
            // It may be only the first element that lanes cannot do: that is where a scalar input is prepared.
            size = first == 0 ? 1 : size;
            forEachElement(call, size, [&](std::size_t i) { step(first + i); });
        }
        first += size;
    }
}

/// Runs `step(i)` for each index from `first` up to `end`, until the call stops. The elements are offered to
/// `blockStep(block)` first, which returns whether it has done the block.
template <class Step, class BlockStep>
void forEachElement(Call& call, std::size_t first, std::size_t end, Step step, BlockStep blockStep)
{
    if (end >= Block::kMinSize)
        return forEachBlock(call, first, end, step, blockStep);
    for (std::size_t i = first; i < end && call.goesOn(); ++i) {
        step(i);
        call.stepped();
    }
}

/// The lanes that a source of elements has for a block; it is declined if the source answers for indices only.
template <class Source>
Lanes lanesOf(Source& source, Block& block)
{
    if constexpr (std::invocable<Source&, Block&>)
        return source(block);
    else
        return block.decline();
}

/// Scalar expansion. Asked for the indices in order, it answers `prepare(i)` while the input has elements, and
/// then the last answer again: without a new event or log, and even if the output has overwritten the input.
template <class Prepare>
class Expanded {
public:
    using Value = std::invoke_result_t<Prepare, std::size_t>;

    /// `type` is that of the answers; without it a scalar is not expanded over lanes.
    Expanded(const Input& in, Prepare prepare, const fxpDataTypeProp* type = nullptr)
        : width_(in.width()), type_(type), prepare_(prepare)
    {}

    const Value& operator[](std::size_t i)
    {
        if (i == 0 || i < width_)
            last_ = prepare_(i);
        return last_;
    }

    Lanes operator[](Block& block)
    {
        if (width_ >= block.end())
            return lanesOf(prepare_, block);
        return width_ == 1 && block.first() != 0 && type_ ? block.broadcast(last_.re, *type_) : block.decline();
    }

private:
    std::size_t width_;
    const fxpDataTypeProp* type_;
    Prepare prepare_;
    Value last_{};
};

/// The input's elements as they are, expanded.
inline auto expanded(const Input& in)
{
    return Expanded(
        in, [&in](auto&& at) { return in[at]; }, in.isComplex() ? nullptr : &in.type());
}

/// The input's elements with `formula` applied to each part, which gives values of `type`, expanded.
template <class Formula>
auto expanded(const Input& in, const Formula& formula, const fxpDataTypeProp& type)
{
    return Expanded(
        in, [&in, &formula](auto&& at) { return in.eachPart(at, formula); }, in.isComplex() ? nullptr : &type);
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
    forEachElement(call, 0, out.width(), step, [&](Block& block) {
        if constexpr (std::invocable<Formula, Lanes, std::size_t>)
            return out.storeReal(block, formula(u[block], block.first()));
        else
            return false;
    });
    return call.finish();
}

/// y[i] = result(i), a whole element. Finishes the call.
template <class Result>
void* storeEach(Call& call, const Output& out, bool resultsAreComplex, Result result)
{
    const Fat zero = out.imagForRealResults(resultsAreComplex);
    const auto step = [&](std::size_t i) {
        Complex value = result(i);
        out.storeReal(i, value.re);
        out.storeImag(i, resultsAreComplex ? value.im : zero);
    };
    forEachElement(call, 0, out.width(), step,
                   [&](Block& block) { return out.storeReal(block, lanesOf(result, block)); });
    return call.finish();
}

/// y[i] = formula(u[i]), part by part. A scalar input goes through the formula once. Finishes the call.
template <class Formula>
void* mapEachInput(Call& call, const Output& out, const Input& in, Formula formula)
{
    auto results = expanded(in, formula, out.type());
    return storeEach(call, out, in.isComplex(), [&](auto&& at) { return results[at]; });
}

/// Answers `formula(a[i], b[i])`, of whole elements, when asked for the indices in order. Scalar inputs go
/// through the formula anew for each index.
template <class Formula>
auto pairwise(const Input& a, const Input& b, const Formula& formula)
{
    return [first = expanded(a), second = expanded(b), &formula]<class At>(At&& at) mutable {
        if constexpr (std::same_as<At, Block&>)
            return inLanes(formula, first[at], second[at]);
        else
            return formula(first[at], second[at]);
    };
}

/// y[i] = combine(y[i], operand(i)) for the first `count` outputs, part by part. Real operands leave the
/// imaginary parts alone. Finishes the call.
template <class Operand, class Combine>
void* updateEach(Call& call, const Output& out, std::size_t count, bool operandsAreComplex, Operand operand,
                 const Combine& combine)
{
    const auto step = [&](std::size_t i) {
        Complex x = operand(i);
        out.storeReal(i, combine(out.real(i), x.re));
        if (operandsAreComplex && out.isComplex())
            out.storeImag(i, combine(out.imag(i), x.im));
    };
    forEachElement(call, 0, count, step, [&](Block& block) {
        return out.storeReal(block, inLanes(combine, out.real(block), lanesOf(operand, block)));
    });
    return call.finish();
}

/// y[i] = combine(y[i], prepare(u[i])), in the same way; where `combine` takes lanes, `prepare` must give
/// values of the output's type. A scalar input is prepared once.
template <class Prepare, class Combine>
void* updateEachOutput(Call& call, const Output& out, const Input& in, const Prepare& prepare,
                       const Combine& combine)
{
    auto operands = expanded(in, prepare, out.type());
    return updateEach(
        call, out, out.width(), in.isComplex(), [&](auto&& at) { return operands[at]; }, combine);
}

} // namespace tarvon
