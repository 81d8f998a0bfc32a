#pragma once

// The loops of reductions. Terms are asked for in order, each just before it is combined. A step that combines
// may also take a total and lanes of terms; it gives the new total if it could commit their block.

#include "fxp_util/loop/elementwise.hpp"

#include <optional>

namespace tarvon {

/// Combines the terms from `first` up to `count` into `total`, one after the other.
template <class Value, class Term, class Combine>
Value foldOnto(Call& call, Value total, std::size_t first, std::size_t count, Term&& term,
               const Combine& combine)
{
    const auto step = [&](std::size_t k) { total = combine(total, term(k)); };
    forEachElement(call, first, count, step, [&](Block& block) {
        if constexpr (std::invocable<const Combine&, Value, Lanes>) {
            const std::optional<Value> next = combine(total, lanesOf(term, block));
            total = next.value_or(total);
            return next.has_value();
        }
        return false;
    });
    return total;
}

/// The first term with the others combined into it; all bits clear when there is none.
template <class Term, class Combine>
auto fold(Call& call, std::size_t count, Term&& term, const Combine& combine)
{
    using Value = std::decay_t<decltype(term(std::size_t{0}))>;
    return count == 0 ? Value{} : foldOnto<Value>(call, term(std::size_t{0}), 1, count, term, combine);
}

/// Extends `combine` from parts to whole elements. Real terms leave the total's imaginary part alone.
template <class Combine>
auto partByPart(bool termsAreComplex, const Combine& combine)
{
    return Either{
        [termsAreComplex, &combine](const Complex& total, const Complex& term) {
            return Complex{combine(total.re, term.re), termsAreComplex ? combine(total.im, term.im) : total.im};
        },
        [&combine](const Complex& total, Lanes terms) {
            const std::optional<Fat> real = combine(total.re, terms);
            return real ? std::optional(Complex{*real, total.im}) : std::nullopt;
        }};
}

/// y[i] = reduce(), a whole element. The imaginary zero of a real result is made and logged first.
template <class Reduce>
void storeResult(const Output& out, std::size_t i, bool resultIsComplex, Reduce reduce)
{
    const Fat zero = out.imagForRealResults(resultIsComplex);
    const Complex result = reduce();
    out.store(i, {result.re, resultIsComplex ? result.im : zero});
}

/// y[i] = the fold of the terms, part by part.
template <class Term, class Combine>
void storeFold(Call& call, const Output& out, std::size_t i, bool termsAreComplex, std::size_t count, Term term,
               const Combine& combine)
{
    storeResult(out, i, termsAreComplex,
                [&] { return fold(call, count, term, partByPart(termsAreComplex, combine)); });
}

/// Combines the terms into what y[i] holds, part by part, and stores only the end result.
template <class Term, class Combine>
void foldIntoOutput(Call& call, const Output& out, std::size_t i, bool termsAreComplex, std::size_t count,
                    Term term, const Combine& combine)
{
    const Complex total =
        foldOnto(call, Complex{out.real(i), out.imag(i)}, 0, count, term, partByPart(termsAreComplex, combine));
    out.storeReal(i, total.re);
    if (termsAreComplex)
        out.storeImag(i, total.im);
}

} // namespace tarvon
