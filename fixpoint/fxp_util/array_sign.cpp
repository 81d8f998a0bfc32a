/*
 * Negates, takes magnitudes of, and conjugates arrays element by element. Each entry point checks
 * complexity, sizes and bias before it builds its casts, then converts and logs values in the
 * output's type. Bias is refused because changing the sign of a stored integer negates the real
 * value only when the bias is zero.
 */
#include <tarvon/array_sign.hpp>

#include "fxp_util/loop/elementwise.hpp"
#include "fxp_util/scalar/sum.hpp"

#include <tarvon/cast_analysis.hpp>

using namespace tarvon;

void* fxpUnaryMinus(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                    const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices)
{
    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");
    call.require(out.isComplex() || !in.isComplex(), fxpMsgId_fxpUnaryMinus_outputbecomplexifinputcomplex);
    call.require(in.expandsTo(out), fxpMsgId_fxpUnaryMinus_nonscalarinputbethesamesizeasoutput);
    call.require(!in.hasBias() && !out.hasBias(), fxpMsgId_fxpUnaryMinus_inputandoutputhavenonzerobias);

    const Cast toOutput(call, out.type(), in.type());
    const Negation negate(call, out.type());
    // Casts first and negates in the output's type, which may have room for a sign that the input
    // lacks: an unsigned 200 can become -200 in a signed 16-bit output.
    return mapEachInput(call, out, in, [&](auto x) { return out.logged(negate(toOutput(x))); });
}

void* fxpAbs(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
             const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices)
{
    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");
    call.requireOrEnd(!out.isComplex() && !in.isComplex(),
                      fxpMsgId_fxpAbs_inputandoutputarenotallowedbecomplex);
    call.require(in.expandsTo(out), fxpMsgId_fxpAbs_nonscalarinputbethesamesizeasoutput);
    call.require(!in.hasBias() && !out.hasBias(), fxpMsgId_fxpAbs_inputandoutputhavenonzerobias);

    // The most negative value is its own negation, and read as unsigned it is its own magnitude.
    fxpDataTypeProp magnitudeType = in.type();
    fxpChangeFixptSigned2Unsigned(&magnitudeType);
    const Negation negate(call, in.type());
    const Cast toOutput(call, out.type(), magnitudeType);
    // The negation is unchecked because its wrap is wanted: in 8 bits, -128 keeps its bits and
    // reads as 128 in `magnitudeType`, while -5 becomes 5. The cast to the output therefore has to
    // start from `magnitudeType`, not from the input's type.
    const Either magnitude{[&](Fat x) { return isNegative(x, in.type()) ? negate.unchecked(x) : x; },
                           [&](Lanes x) {
                               const auto absolute = [](auto stored) { return stored < 0 ? -stored : stored; };
                               return in.hasBias() ? x.block.decline()
                                                   : x.block.mapIn(Word(magnitudeType), absolute, x);
                           }};
    return mapEachInput(call, out, in, [&](auto x) { return out.logged(toOutput(magnitude(x))); });
}

void* fxpConj(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
              const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices)
{
    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");
    call.require(out.isComplex() || !in.isComplex(), fxpMsgId_fxpConj_outputbecomplexifinputcomplex);
    call.require(in.expandsTo(out), fxpMsgId_fxpConj_nonscalarinputbethesamesizeasoutput);
    call.require(!in.hasBias() && !out.hasBias(), fxpMsgId_fxpConj_inputandoutputhavenonzerobias);

    const Cast toOutput(call, out.type(), in.type());
    const Negation negate(call, out.type());
    // The two parts need different treatment, so both are built per index instead of mapping one
    // function over the input: 3+4i becomes 3-4i. A real input gets an empty imaginary part, and
    // nothing is logged for it.
    Expanded conjugates(in, [&](std::size_t i) {
        return Complex{out.logged(toOutput(in.real(i))),
                       in.isComplex() ? out.logged(negate(toOutput(in.imag(i)))) : Fat{}};
    });
    return storeEach(call, out, in.isComplex(), [&](std::size_t i) { return conjugates[i]; });
}
