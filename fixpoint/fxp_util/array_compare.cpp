/*
 * Compares fixed-point values, either whole arrays or two scalars, under a chosen relation. Each
 * comparison first yields a three-way result, which is then turned into the answer for the
 * relation, so the relations share one rule for order and for unordered operands. The array call
 * casts both inputs to a common type and works on elements or on blocks of lanes. The scalar calls
 * differ only in the comparison that they hand to a shared helper, which finishes through the
 * public function that converts a three-way result in place.
 */
#include <tarvon/array_compare.hpp>

#include "fxp_util/context/arguments.hpp"
#include "fxp_util/loop/elementwise.hpp"
#include "fxp_util/loop/steps.hpp"
#include "fxp_util/scalar/compare.hpp"

#include <tarvon/diagnostics.hpp>

using namespace tarvon;

namespace {

constexpr MessageKey kUnknownKind = fxpMsgId_fxpCompare_Unsupportedrelationaloperator;

// This relies on the known relations being numbered without a gap from equal to three-way. A new
// one outside that range would be refused.
bool isKnown(fxpComparisonType kind)
{
    return kind >= FXP_RELATION_EQUAL && kind <= FXP_RELATION_THREE_WAY;
}

/// What a kind makes of a three-way result. The three-way kind, and one that is not known, keep it.
int answer(fxpComparisonType kind, int order)
{
    switch (kind) {
    case FXP_RELATION_EQUAL:
        return order == 0;
    case FXP_RELATION_NOT_EQUAL:
        return order != 0;
    case FXP_RELATION_LESS:
        return order < 0;
    case FXP_RELATION_LESS_OR_EQUAL:
        return order <= 0;
    case FXP_RELATION_GREATER_OR_EQUAL:
        // An unordered result with a code above zero would pass the sign test, so it is excluded
        // explicitly here and in the next case. The two tests for less have no such clause and
        // rely on that code not being negative.
        return order >= 0 && order != FXP_COMPARE_UNORDERED;
    case FXP_RELATION_GREATER:
        return order > 0 && order != FXP_COMPARE_UNORDERED;
    default:
        return order;
    }
}

/// An input's elements in the compare type, expanded. In a complex comparison a real input has the imaginary
/// part that is zero in its own type.
auto comparands(Call& call, const Input& in, const fxpDataTypeProp& compareType, bool isComplex)
{
    // The cast is planned once and kept in the closure. The call and the input are held by
    // reference, so both must outlive the returned object.
    const auto prepare = [&call, &in, isComplex, cast = Cast(call, compareType, in.type())]<class At>(At&& at) {
        // An lvalue block deduces exactly Block&, while an index takes the other branch. Blocks
        // carry only real parts, which is why fxpCompare keeps complex operands away from them.
        if constexpr (std::same_as<At, Block&>) {
            return cast(in.real(at));
        } else {
            // This is a lambda so that a comparison of real inputs neither reads nor builds an
            // imaginary part.
            const auto imag = [&] {
                return in.isComplex() ? in.imag(at) : fromReal(call, in.type(), 0.0, call.modes());
            };
            return Complex{cast(in.real(at)), isComplex ? cast(imag()) : Fat{}};
        }
    };
    return Expanded(in, prepare, &compareType);
}

/// Lanes of `valueFor(three-way result)`, which gives values of the output's type.
template <class ValueFor>
Lanes compareLanes(Lanes a, Lanes b, Word compareWord, const Output& out, ValueFor valueFor)
{
    Block& block = a.block;
    const Word outWord(out.type());
    // The lane must hold both the compared words and the answers, hence the larger of the two
    // sizes. The extra bit leaves room for a sign: 200 from an unsigned 8-bit word would read as
    // -56 in a signed 8-bit lane.
    return block.withLaneOf(
        std::max(compareWord.magnitudeBits(), outWord.magnitudeBits()) + 1, [&]<class Lane>(Lane) {
            // The three possible answers are worked out before the loop, so a lane only has to
            // select one of them.
            const auto stored = [&](fxpCompareResult order) { return outWord.valueOf<Lane>(valueFor(order)); };
            const auto choose = [less = stored(FXP_COMPARE_LESS), equal = stored(FXP_COMPARE_EQUAL),
                                 greater = stored(FXP_COMPARE_GREATER)](Lane x, Lane y) {
                // Negating a true test, 1, gives a mask of all ones, and a false one gives 0.
                // Exactly one of the three tests holds for two integers, so the OR passes a single
                // answer through: 2 against 5 keeps only the less value.
                return (-Lane{x < y} & less) | (-Lane{x == y} & equal) | (-Lane{x > y} & greater);
            };
            return block.map<Lane>(choose, block.as<Lane>(a), block.as<Lane>(b));
        });
}

/// Loads two thin elements, lets `compare` write their three-way result, and turns that into the kind's answer.
/// `types` are those that the comparison takes, in the order in which they are checked.
template <class Compare>
void* compareElements(fxpBlockProperties* bp, fxpComparisonType kind, const void* a,
                      const fxpDataTypeProp* aType, const void* b, const fxpDataTypeProp* bType,
                      std::initializer_list<const fxpDataTypeProp*> types, int* result,
                      const fxpOperationChoices* choices, Compare compare)
{
    Call call(bp, choices);
    // Nothing may be loaded before this check, because the lines below dereference the type
    // pointers.
    if (!acceptsArguments(call, {{result, "result"}}, types))
        return call.finish();
    const Fat first = ThinFormat(*aType).load(a);
    const Fat second = ThinFormat(*bType).load(b);
    void* diagnostic = compare(first, second, call.modes());
    // After an error the diagnostic goes back at once and the three-way result is not converted.
    // Otherwise the result is rewritten in place as the relation's answer.
    return fxpIsErrorOrHoldErrorFlag(bp, diagnostic) ? diagnostic : fxpGetCompResult(kind, bp, result);
}

} // namespace

void* fxpCompare(fxpBlockProperties* bp, fxpComparisonType kind, void* y, const fxpArrayProp_tag* yProp,
                 const fxpDataTypeProp* compareType, const void* a, const fxpArrayProp_tag* aProp,
                 const void* b, const fxpArrayProp_tag* bProp, const fxpOperationChoices* choices)
{
    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input left(call, a, aProp, "a");
    const Input right(call, b, bProp, "b");
    const fxpDataTypeProp& commonType = call.legalType(compareType);
    const bool isComplex = left.isComplex() || right.isComplex();
    // Complex numbers have no order, so only these two relations accept complex operands or a
    // complex output.
    const bool asksForEquality = kind == FXP_RELATION_EQUAL || kind == FXP_RELATION_NOT_EQUAL;
    call.require(left.expandsTo(out) && right.expandsTo(out),
                 fxpMsgId_fxpCompare_nonscalarinputsbethesamesizeastheoutput);
    call.require(asksForEquality || (!isComplex && !out.isComplex()),
                 fxpMsgId_fxpCompare_complextypesarenotsupported);

    auto lefts = comparands(call, left, commonType, isComplex);
    auto rights = comparands(call, right, commonType, isComplex);
    const Comparison compare(commonType);
    const OneOrZero valueOf(out.type());
    // Among the known relations only the three-way one can answer below zero, so the others do not
    // need -1 in the output's type, which may be unsigned.
    const Fat minusOne = kind == FXP_RELATION_THREE_WAY ? constant(out.type(), -1.0) : Fat{};
    const auto valueFor = [&](fxpCompareResult order) {
        const int result = answer(kind, order);
        // The answer is reduced to -1, 0 or 1. An unordered three-way result that is positive is
        // therefore stored as 1, just like greater.
        return result < 0 ? minusOne : valueOf(result != 0);
    };
    const auto step = [&](std::size_t i) {
        const Complex& first = lefts[i];
        const Complex& second = rights[i];
        // The operands are fetched before the relation is checked, so reports from their casts
        // come ahead of the one about the relation.
        call.requireOrEnd(isKnown(kind), kUnknownKind);
        fxpCompareResult order = compare(first.re, second.re);
        // The imaginary parts decide only when the real parts are equal: 3+4i against 3+5i ties on
        // 3, then 4 against 5 makes the pair unequal.
        if (isComplex && asksForEquality && order == FXP_COMPARE_EQUAL)
            order = compare(first.im, second.im);
        out.store(i, {valueFor(order), valueOf(false)});
    };
    forEachElement(call, 0, out.width(), step, [&](Block& block) {
        // Blocks are used only for real operands and a known relation, because compareLanes
        // neither looks at imaginary parts nor reports an unknown relation.
        return isKnown(kind) && !isComplex &&
               out.storeReal(block, compareLanes(lefts[block], rights[block], Word(commonType), out, valueFor));
    });
    return call.finish();
}

// The argument is both input and output, so call this once per comparison. For the less relation a
// three-way -1 becomes 1, and a second call would read that 1 as greater and give 0.
void* fxpGetCompResult(fxpComparisonType kind, fxpBlockProperties* bp, int* result)
{
    if (const auto refusal = argumentRefusal(bp, {{result, "result"}}))
        return *refusal;
    Call call(bp);
    call.require(isKnown(kind), kUnknownKind);
    *result = answer(kind, *result);
    return call.finish();
}

// The second operand is judged in the first one's type, which is passed again as the type to
// compare in. Swapping the operands can therefore change the outcome.
void* fxpScCompare(fxpBlockProperties* bp, fxpComparisonType kind, const void* a, const fxpDataTypeProp* aType,
                   const void* b, const fxpDataTypeProp* bType, const fxpOperationChoices* choices, int* result)
{
    return compareElements(bp, kind, a, aType, b, bType, {aType, bType}, result, choices,
                           [&](Fat first, Fat second, Modes modes) {
                               *result = 0;
                               return fxp_FAT_ValueCompareInType(bp, &first, aType, &second, bType, aType,
                                                                 result, modes.rounding, modes.overflow);
                           });
}

// No compare type is passed here: the comparison receives just the two operand types.
void* fxpScCompare2(fxpBlockProperties* bp, fxpComparisonType kind, const void* a, const fxpDataTypeProp* aType,
                    const void* b, const fxpDataTypeProp* bType, int* result,
                    const fxpOperationChoices* choices)
{
    return compareElements(bp, kind, a, aType, b, bType, {aType, bType}, result, choices,
                           [&](Fat first, Fat second, Modes modes) {
                               return fxp_FAT_ValueCompareDiffDT(bp, &first, aType, &second, bType, result,
                                                                 modes.rounding, modes.overflow, true);
                           });
}

// The compare type is validated along with the operand types, after both of them.
void* fxpScCompareBySpecifiedCompareType(fxpBlockProperties* bp, fxpComparisonType kind, const void* a,
                                         const fxpDataTypeProp* aType, const void* b,
                                         const fxpDataTypeProp* bType, const fxpDataTypeProp* compareType,
                                         int* result, const fxpOperationChoices* choices)
{
    return compareElements(bp, kind, a, aType, b, bType, {aType, bType, compareType}, result, choices,
                           [&](Fat first, Fat second, Modes modes) {
                               return fxp_FAT_ValueCompareSpecifiedCompareType(bp, &first, aType, &second,
                                                                               bType, compareType, result,
                                                                               modes.rounding, modes.overflow);
                           });
}
