/*
 * Combines real arrays as truth values, where an element is true when it is not zero, and writes
 * one or zero in the output's type. Three templates or helpers carry the work: one merges the
 * input into the held output, one folds the whole input into a single element, and one marks each
 * element as zero or nonzero. The entry points choose the operator or the mark and supply the
 * message keys. They take operation choices but do not use them, so each Call is built from the
 * block alone.
 */
#include <tarvon/array_logical.hpp>

#include "fxp_util/loop/checks.hpp"
#include "fxp_util/loop/fold.hpp"
#include "fxp_util/loop/steps.hpp"

#include <functional>

using namespace tarvon;

namespace {

using Xor = std::not_equal_to<>;

// `Operator` sees two bools, not the numbers. That matters most for Xor, which is plain
// inequality: held 3 and input 4 are both true and give 0, although the numbers differ.
template <class Operator>
void* combineInto(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                  const fxpArrayProp_tag* uProp, RealKeys keys)
{
    Call call(bp);
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");
    checkRealElementwise(call, out, in, keys);
    call.ignoreEarlierError();

    const OneOrZero valueOf(out.type());
    // The identity leaves the input in its own type, and each operand is tested for zero in its
    // own type. Casting first could lose a truth value: 0.25 rounded into an integer output would
    // become zero and count as false.
    return updateEachOutput(call, out, in, std::identity(), [&](Fat held, Fat x) {
        return valueOf(Operator()(!isZero(held, out.type()), !isZero(x, in.type())));
    });
}

// Folds the truth values of the input into output element 0. The fold runs on bools, and OneOrZero
// turns the final one into a number of the output's type.
template <class Operator>
void* combineAll(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                 const fxpArrayProp_tag* uProp, RealKeys keys)
{
    Call call(bp);
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");
    checkRealReduction(call, out, in, keys);
    call.ignoreEarlierError();

    const auto truth = [&](std::size_t k) { return !isZero(in.real(k), in.type()); };
    out.storeReal(0, OneOrZero(out.type())(fold(call, in.width(), truth, Operator())));
    return call.finish();
}

enum class Marked { Zeros, NonZeros };

// Serves two opposite questions through one comparison: `isZero` has to equal whether zeros are
// wanted. For x = 5 it is false, so Marked::Zeros gives 0 and Marked::NonZeros gives 1.
void* mark(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
           const fxpArrayProp_tag* uProp, Marked marked, RealKeys keys)
{
    Call call(bp);
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");
    checkRealElementwise(call, out, in, keys);
    call.ignoreEarlierError();

    const OneOrZero valueOf(out.type());
    return mapEachInput(call, out, in, [&](Fat x) {
        // With an empty input the result is false for both kinds of mark, so a missing element
        // does not count as a zero.
        return valueOf(in.width() != 0 && isZero(x, in.type()) == (marked == Marked::Zeros));
    });
}

} // namespace

void* fxpAndEqual(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                  const fxpArrayProp_tag* uProp, const fxpOperationChoices*)
{
    return combineInto<std::logical_and<>>(bp, y, yProp, u, uProp,
                                           {fxpMsgId_fxpAndEqual_inputandoutputarenotallowedbecomplex,
                                            fxpMsgId_fxpAndEqual_nonscalarinputbethesamesizeasoutput});
}

void* fxpOrEqual(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                 const fxpArrayProp_tag* uProp, const fxpOperationChoices*)
{
    return combineInto<std::logical_or<>>(bp, y, yProp, u, uProp,
                                          {fxpMsgId_fxpOrEqual_inputandoutputarenotallowedbecomplex,
                                           fxpMsgId_fxpOrEqual_nonscalarinputbethesamesizeasoutput});
}

void* fxpXorEqual(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                  const fxpArrayProp_tag* uProp, const fxpOperationChoices*)
{
    return combineInto<Xor>(bp, y, yProp, u, uProp,
                            {fxpMsgId_fxpXorEqual_inputandoutputarenotallowedbecomplex,
                             fxpMsgId_fxpXorEqual_nonscalarinputbethesamesizeasoutput});
}

void* fxpAndCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                     const fxpArrayProp_tag* uProp, const fxpOperationChoices*)
{
    return combineAll<std::logical_and<>>(
        bp, y, yProp, u, uProp,
        {fxpMsgId_fxpAndCollapse_inputandoutputarenotallowedbecomplex, fxpMsgId_fxpAndCollapse_outputbescalar});
}

void* fxpOrCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                    const fxpArrayProp_tag* uProp, const fxpOperationChoices*)
{
    return combineAll<std::logical_or<>>(
        bp, y, yProp, u, uProp,
        {fxpMsgId_fxpOrCollapse_inputandoutputarenotallowedbecomplex, fxpMsgId_fxpOrCollapse_outputbescalar});
}

// Yields the parity of the nonzero elements: 1, 2 and 0 hold two true values and give 0, while 1,
// 2 and 3 give 1.
void* fxpXorCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                     const fxpArrayProp_tag* uProp, const fxpOperationChoices*)
{
    return combineAll<Xor>(
        bp, y, yProp, u, uProp,
        {fxpMsgId_fxpXorCollapse_inputandoutputarenotallowedbecomplex, fxpMsgId_fxpXorCollapse_outputbescalar});
}

// Logical negation, not a flip of bits: 0 becomes 1 and 5 becomes 0.
void* fxpComplement(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                    const fxpArrayProp_tag* uProp, const fxpOperationChoices*)
{
    return mark(bp, y, yProp, u, uProp, Marked::Zeros,
                {fxpMsgId_fxpComplement_inputandoutputarenotallowedbecomplex,
                 fxpMsgId_fxpComplement_nonscalarinputbethesamesizeasoutput});
}

// Reduces each value to one or zero: 5 becomes 1 and 0 stays 0.
void* fxpCleanBoolean(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                      const fxpArrayProp_tag* uProp, const fxpOperationChoices*)
{
    return mark(bp, y, yProp, u, uProp, Marked::NonZeros,
                {fxpMsgId_fxpCleanBoolean_inputandoutputarenotallowedbecomplex,
                 fxpMsgId_fxpCleanBoolean_nonscalarinputbethesamesizeasoutput});
}
