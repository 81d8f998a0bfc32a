#include <tarvon/array_sum.hpp>

#include "fxp_util/loop/collapse.hpp"
#include "fxp_util/loop/fold.hpp"
#include "fxp_util/loop/short_scalars.hpp"
#include "fxp_util/loop/steps.hpp"
#include "fxp_util/loop/word_complex.hpp"
#include "fxp_util/loop/word_elementwise.hpp"

#include <tarvon/array_convert.hpp>

using namespace tarvon;

namespace {

/// What tells the element-wise forms apart.
struct Accumulation {
    Direction direction;
    MessageKey outputBias;
    MessageKey complex;
    MessageKey size;
};

constexpr Accumulation kAdding{Direction::Add, fxpMsgId_fxpAccumPos_notyetconfiguredhandleoutputsnonzerobias,
                               fxpMsgId_fxpAccumPos_outputbecomplexifinputcomplex,
                               fxpMsgId_fxpAccumPos_nonscalarinputbethesamesizeasoutput};
constexpr Accumulation kSubtracting{Direction::Subtract,
                                    fxpMsgId_fxpAccumNeg_notyetconfiguredhandleoutputsnonzerobias,
                                    fxpMsgId_fxpAccumNeg_outputbecomplexifinputcomplex,
                                    fxpMsgId_fxpAccumNeg_nonscalarinputbethesamesizeasoutput};

void checkAccumulator(Call& call, const Output& out, const Input& in, const Accumulation& form)
{
    call.require(!out.hasBias(), form.outputBias);
    call.require(out.isComplex() || !in.isComplex(), form.complex);
}

[[gnu::noinline]] void* accumulateEach(Call& call, void* y, const fxpArrayProp_tag* yProp, const void* u,
                                       const fxpArrayProp_tag* uProp, const Accumulation& form)
{
    if (accumulateComplexInWords(call, y, yProp, u, uProp, form.direction == Direction::Subtract, false))
        return call.finish();
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");
    checkAccumulator(call, out, in, form);
    call.require(in.expandsTo(out), form.size);

    const LoggedCast toOutput(call, out, in);
    const LoggedSum sum(call, out, form.direction);
    return updateEachOutput(call, out, in, toOutput, sum);
}

[[gnu::flatten]] void* accumulate(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                                  const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices,
                                  const Accumulation& form)
{
    Call call(bp, choices);
    const bool subtracts = form.direction == Direction::Subtract;
    return accumulateShortScalar(call, y, yProp, u, uProp, subtracts) ||
                   accumulateRealInWords(call, y, yProp, u, uProp, subtracts, false)
               ? call.finish()
               : accumulateEach(call, y, yProp, u, uProp, form);
}

void* accumulateFirst(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                      const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices, Direction direction)
{
    Call call(bp, choices);
    const bool subtracts = direction == Direction::Subtract;
    if (accumulateShortScalar(call, y, yProp, u, uProp, subtracts) ||
        accumulateRealInWords(call, y, yProp, u, uProp, subtracts, true) ||
        accumulateComplexInWords(call, y, yProp, u, uProp, subtracts, true))
        return call.finish();

    // One element is read and written whatever the widths say, so null data are refused even where the width is
    // 0, and of element pointers only the first must be set.
    Output out(call, y, yProp, "y");
    if (yProp && !y)
        call.refuseNullArgument("y");
    Input in(call, u, uProp, "u", Followed::First);
    if (uProp && !u)
        call.refuseNullArgument("u");
    if (y && u) {
        out.takeOneElement();
        in.takeOneElement();
    }
    checkAccumulator(call, out, in, kAdding);

    const LoggedCast toOutput(call, out, in);
    const LoggedSum sum(call, out, direction);
    return updateEach(
        call, out, 1, in.isComplex(), [&](std::size_t i) { return in.eachPart(i, toOutput); }, sum);
}

/// What tells the reductions apart.
struct Reduction {
    enum class Start { FromOutput, FromFirstTerm };

    Direction direction;
    Start start;
    MessageKey outputBias;
    MessageKey inputBias;
    MessageKey complex;
};

constexpr Reduction kAddingSlices{Direction::Add, Reduction::Start::FromOutput,
                                  fxpMsgId_fxpAccumPosCollapse_notyetconfiguredhandleoutputsnonzerobias,
                                  fxpMsgId_fxpAccumPosCollapse_notyetconfiguredhandleinputsnonzerobias,
                                  fxpMsgId_fxpAccumPosCollapse_outputbecomplexifinputcomplex};
constexpr Reduction kSubtractingSlices{Direction::Subtract, Reduction::Start::FromOutput,
                                       fxpMsgId_fxpAccumNegCollapse_notyetconfiguredhandleoutputsnonzerobias,
                                       fxpMsgId_fxpAccumNegCollapse_notyetconfiguredhandleinputsnonzerobias,
                                       fxpMsgId_fxpAccumNegCollapse_outputbecomplexifinputcomplex};
constexpr Reduction kSummingSlices{Direction::Add, Reduction::Start::FromFirstTerm,
                                   fxpMsgId_fxpSumPosCollapse_notyetconfiguredhandleoutputsnonzerobias,
                                   fxpMsgId_fxpSumPosCollapse_notyetconfiguredhandleinputsnonzerobias,
                                   fxpMsgId_fxpSumPosCollapse_outputbecomplexifinputcomplex};

/// `Slices` is a dimension or one slice.
template <class Slices>
void* sumSlices(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                const fxpArrayProp_tag* uProp, Slices slices, const fxpOperationChoices* choices,
                const Reduction& form)
{
    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");

    const Deferred toOutput([&] { return LoggedCast(call, out, in); });
    const Deferred sum([&] { return LoggedSum(call, out, form.direction); });
    return collapse(call, out, in, slices, [&](std::size_t i, Slice slice) {
        call.require(!out.hasBias(), form.outputBias);
        call.require(!in.hasBias(), form.inputBias);
        call.require(out.isComplex() || !in.isComplex(), form.complex);

        const Either term{[&](std::size_t k) { return in.eachPart(slice[k], toOutput); },
                          [&](Block& block) {
                              return slice.stride == 1 ? toOutput(in.real(block, slice[block.first()]))
                                                       : block.decline();
                          }};
        if (form.start == Reduction::Start::FromOutput)
            foldIntoOutput(call, out, i, in.isComplex(), slice.count, term, sum);
        else
            storeFold(call, out, i, in.isComplex(), slice.count, term, sum);
    });
}

} // namespace

void* fxpAccumPos(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                  const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices)
{
    return accumulate(bp, y, yProp, u, uProp, choices, kAdding);
}

void* fxpAccumNeg(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                  const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices)
{
    return accumulate(bp, y, yProp, u, uProp, choices, kSubtracting);
}

void* fxpScAccumPos(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                    const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices)
{
    return accumulateFirst(bp, y, yProp, u, uProp, choices, Direction::Add);
}

void* fxpScAccumNeg(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                    const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices)
{
    return accumulateFirst(bp, y, yProp, u, uProp, choices, Direction::Subtract);
}

void* fxpAccumPosCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                          const fxpArrayProp_tag* uProp, int dim, const fxpOperationChoices* choices)
{
    return sumSlices(bp, y, yProp, u, uProp, dim, choices, kAddingSlices);
}

void* fxpAccumNegCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                          const fxpArrayProp_tag* uProp, int dim, const fxpOperationChoices* choices)
{
    return sumSlices(bp, y, yProp, u, uProp, dim, choices, kSubtractingSlices);
}

void* fxpSumPosCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                        const fxpArrayProp_tag* uProp, int dim, const fxpOperationChoices* choices)
{
    return uProp && uProp->numElements == 1 ? fxpConvert(bp, y, yProp, u, uProp, choices)
                                            : sumSlices(bp, y, yProp, u, uProp, dim, choices, kSummingSlices);
}

void* fxpAccumPosCollapseHelper(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                                const fxpArrayProp_tag* uProp, unsigned long long stride,
                                unsigned long long count, const fxpOperationChoices* choices)
{
    return sumSlices(bp, y, yProp, u, uProp, Slice{0, stride, count}, choices, kAddingSlices);
}

void* fxpAccumNegCollapseHelper(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                                const fxpArrayProp_tag* uProp, unsigned long long stride,
                                unsigned long long count, const fxpOperationChoices* choices)
{
    return sumSlices(bp, y, yProp, u, uProp, Slice{0, stride, count}, choices, kSubtractingSlices);
}

void* fxpSumPosCollapseHelper(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                              const fxpArrayProp_tag* uProp, unsigned long long stride,
                              unsigned long long count, const fxpOperationChoices* choices)
{
    return sumSlices(bp, y, yProp, u, uProp, Slice{0, stride, count}, choices, kSummingSlices);
}
