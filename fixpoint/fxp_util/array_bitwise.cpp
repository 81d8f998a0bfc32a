/*
 * Combines fixed-point arrays bit by bit with AND, OR and XOR, and inverts them. The entry points
 * only choose an operator and message keys. One template then folds an input into an output that
 * already holds values, element by element, and another collapses a whole input into one output
 * element. Both cast the input to the output's type before they touch bits, and both take their
 * operator from the same pair of scalar and lane versions. The complement follows the elementwise
 * route with its own such pair.
 */
#include <tarvon/array_bitwise.hpp>

#include "fxp_util/loop/checks.hpp"
#include "fxp_util/loop/fold.hpp"
#include "fxp_util/loop/steps.hpp"

#include <tarvon/fat_scalar.hpp>

#include <functional>

using namespace tarvon;

namespace {

/// Applies `Operator` to the 32-bit chunks that the type's word reaches into; the others keep the bits of `y`.
template <class Operator>
auto onChunksOf(const fxpDataTypeProp& type)
{
    // The word length is rounded up to whole chunks: a 33-bit word gives (33 + 31) / 32 * 32 = 64,
    // so bits 0 to 63 are combined and bits 64 to 127 stay as they were in y. An 8-bit word
    // combines bits 0 to 31.
    constexpr int kChunkBits = kBits<std::uint32_t>;
    const auto mask = lowMask<UInt128>((Word(type).length + kChunkBits - 1) / kChunkBits * kChunkBits);
    // The first function serves single elements and the second serves lanes. Both take y first,
    // which matters because the bits outside the mask come from that operand.
    return Either{[mask](Fat y, Fat x) {
                      return fromBits((bitsOf(y) & ~mask) | (Operator()(bitsOf(y), bitsOf(x)) & mask));
                  },
                  [word = Word(type)](Lanes y, Lanes x) { return y.block.mapIn(word, Operator(), y, x); }};
}

// Here y is both operand and result, so its elements must hold meaningful values before the call.
// The arguments are wrapped and checked before the first element is written.
template <class Operator>
void* combineInto(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                  const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices, RealKeys keys)
{
    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");
    checkRealElementwise(call, out, in, keys);

    return updateEachOutput(call, out, in, LoggedCast(call, out, in), onChunksOf<Operator>(out.type()));
}

// Unlike combineInto, this does not use the old content of y as an operand: the fold runs over the
// elements of u alone.
template <class Operator>
void* combineAll(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                 const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices, RealKeys keys)
{
    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");
    checkRealReduction(call, out, in, keys);

    // Each element is cast before it is folded, so the bits that meet have the output's layout and
    // not the input's.
    const Cast toOutput(call, out.type(), in.type());
    const auto term = [&](std::size_t k) { return toOutput(in.real(k)); };
    // The result is a single value, so it goes to element 0, whatever the width of the input.
    out.storeReal(0, fold(call, in.width(), term, onChunksOf<Operator>(out.type())));
    return call.finish();
}

} // namespace

// With y and u of the same unsigned integer type, 12 in y and 10 in u leave 8 in y (1100 and 1010
// give 1000).
void* fxpBitwiseAndEqual(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                         const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices)
{
    return combineInto<std::bit_and<>>(bp, y, yProp, u, uProp, choices,
                                       {fxpMsgId_fxpBitwiseAndEqual_inputandoutputarenotallowedbecomplex,
                                        fxpMsgId_fxpBitwiseAndEqual_nonscalarinputbethesamesizeasoutput});
}

void* fxpBitwiseOrEqual(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                        const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices)
{
    return combineInto<std::bit_or<>>(bp, y, yProp, u, uProp, choices,
                                      {fxpMsgId_fxpBitwiseOrEqual_inputandoutputarenotallowedbecomplex,
                                       fxpMsgId_fxpBitwiseOrEqual_nonscalarinputbethesamesizeasoutput});
}

// Applying the same u twice brings y back when the cast of u changes nothing: 12 with 10 gives 6,
// and 6 with 10 gives 12 again.
void* fxpBitwiseXorEqual(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                         const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices)
{
    return combineInto<std::bit_xor<>>(bp, y, yProp, u, uProp, choices,
                                       {fxpMsgId_fxpBitwiseXorEqual_inputandoutputarenotallowedbecomplex,
                                        fxpMsgId_fxpBitwiseXorEqual_nonscalarinputbethesamesizeasoutput});
}

void* fxpBitwiseAndCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                            const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices)
{
    return combineAll<std::bit_and<>>(bp, y, yProp, u, uProp, choices,
                                      {fxpMsgId_fxpBitwiseAndCollapse_inputandoutputarenotallowedbecomplex,
                                       fxpMsgId_fxpBitwiseAndCollapse_outputbescalar});
}

void* fxpBitwiseOrCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                           const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices)
{
    return combineAll<std::bit_or<>>(bp, y, yProp, u, uProp, choices,
                                     {fxpMsgId_fxpBitwiseOrCollapse_inputandoutputarenotallowedbecomplex,
                                      fxpMsgId_fxpBitwiseOrCollapse_outputbescalar});
}

// Equal pairs cancel, so elements 5, 3, 5 collapse to 3: 5 with 3 is 6, and 6 with 5 is 3.
void* fxpBitwiseXorCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                            const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices)
{
    return combineAll<std::bit_xor<>>(bp, y, yProp, u, uProp, choices,
                                      {fxpMsgId_fxpBitwiseXorCollapse_inputandoutputarenotallowedbecomplex,
                                       fxpMsgId_fxpBitwiseXorCollapse_outputbescalar});
}

// The inversion happens after the cast, in the output's word. An input narrower than the output
// therefore also has the bits that the cast added inverted.
void* fxpBitwiseComplement(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                           const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices)
{
    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");
    checkRealElementwise(call, out, in,
                         {fxpMsgId_fxpBitwiseComplement_inputandoutputarenotallowedbecomplex,
                          fxpMsgId_fxpBitwiseComplement_nonscalarinputbethesamesizeasoutput});

    const Cast toOutput(call, out.type(), in.type());
    const Word word(out.type());
    // The element is taken by value, so the in-place complement changes only this copy.
    const Either invert{[&](Fat x) {
                            fxp_FATPT_OnesComplement(&x, &out.type());
                            return x;
                        },
                        [&](Lanes x) {
                            // Exclusive-or with a word of all ones flips each bit: in an unsigned
                            // 8-bit word 0x0F with 0xFF gives 0xF0. The ones are wrapped to the
                            // word first, so that they match how its values are held.
                            return x.block.mapIn(word, std::bit_xor(), x,
                                                 x.block.broadcast(word.wrap(~UInt128{0}), out.type()));
                        }};
    // The generic parameter lets one lambda serve both forms, since the cast and the inversion
    // each accept an element or lanes.
    return mapEachInput(call, out, in, [&](auto x) { return invert(toOutput(x)); });
}
