// The argument checks of the array arithmetic: their keys and order, and what happens when nobody listens.

#include "fxp_util/block/block_fixture.hpp"
#include "support/array_calls.hpp"

#include <boost/variant/get.hpp>

#include <functional>

using namespace test;

namespace {

/// What can be wrong with a call, as a bit set.
enum Fault {
    OutputBias = 1,
    InputBias = 2,
    ComplexInput = 4,
    Size = 8, ///< Three inputs for two outputs, instead of one for one.
    // Passes the input as a table of element pointers. This has to stay the highest bit, because a
    // loop below runs to 2 * Pointers = 32 to visit the combinations 0 to 31.
    Pointers = 16,
};

// Gives operations of different signatures one form that takes a block, an output and an input and
// returns the key of the refusal, or an empty string. The constructors fix the other arguments and
// copy the function pointer into the closure, so it outlives them.
struct Operation {
    using Caller = std::function<std::string(fxpBlockProperties*, const Array& out, const Array& in)>;

    Operation(const char* name, UnaryOperation operation)
        : name(name),
          call([=](auto bp, auto& out, auto& in) { return run(operation, bp, out, in, kFloorWrap); })
    {}
    // The one input serves as both operands, so its faults are in both. A case that needs a real
    // second operand brings its own caller, as one fxpDivide entry does.
    Operation(const char* name, BinaryOperation operation)
        : name(name),
          call([=](auto bp, auto& out, auto& in) { return run(operation, bp, out, in, in, kFloorWrap); })
    {}
    // The shape says three elements even when, without the Size fault, one is stored. A walk that
    // followed the dimensions instead of the width would leave the data, which the run under the
    // sanitizers would show.
    Operation(const char* name, CollapseOperation operation)
        : name(name), call([=](auto bp, auto& out, auto& in) {
              return run(operation, bp, out, in.shaped({3}), -1, kFloorWrap);
          })
    {}
    Operation(const char* name, Caller call) : name(name), call(std::move(call)) {}

    std::string name;
    Caller call;
};

/// The one-element forms read and write their element whatever the widths say, so their arrays hold it.
Operation oneElement(const char* name, UnaryOperation operation)
{
    // An array of width 0 is replaced by one that has room for an element but still declares width
    // 0; others pass unchanged. Without this, the element that these forms touch would lie outside
    // an empty array.
    return {name, Operation::Caller([=](fxpBlockProperties* bp, const Array& out, const Array& in) {
                const auto holdingOne = [](const Array& array) {
                    Array one = Array::zeros(array.type(), 1);
                    one.prop()->width = 0;
                    return one;
                };
                const Array outHolder = out.prop()->width == 0 ? holdingOne(out) : Array::zeros(out.type(), 0);
                const Array inHolder = in.prop()->width == 0 ? holdingOne(in) : Array::zeros(in.type(), 0);
                return run(operation, bp, out.prop()->width == 0 ? outHolder : out,
                           in.prop()->width == 0 ? inHolder : in, kFloorWrap);
            })};
}

struct Family {
    std::vector<Operation> operations;
    std::vector<std::pair<Fault, std::string>> checks; ///< In the order in which they are made.
};

// Uses the function's name also as the start of its keys. The one-element forms spell theirs out,
// because both fxpScAccumPos and fxpScAccumNeg report as fxpAccumPos.
#define NAMED(operation) Operation(#operation, operation)

std::vector<Family> families()
{
    // Pairs a fault with the end of the key it causes; the test puts the operation's name and an
    // underscore in front. One fault can have several endings, as Size does, because the wording
    // depends on the operation.
    const std::pair<Fault, std::string> outputBias{OutputBias, "notyetconfiguredhandleoutputsnonzerobias"},
        inputBias{InputBias, "notyetconfiguredhandleinputsnonzerobias"},
        anyBias{InputBias, "inputandoutputhavenonzerobias"},
        realOutput{ComplexInput, "outputbecomplexifinputcomplex"},
        realProduct{ComplexInput, "outputbecomplexifeitherinputcomplex"},
        notReal{ComplexInput, "inputandoutputarenotallowedbecomplex"},
        size{Size, "nonscalarinputbethesamesizeasoutput"},
        sizes{Size, "nonscalarinputsbethesamesizeastheoutput"}, notScalar{Size, "outputbescalar"},
        shapes{Size, "dimensionsdonotagree"}, pointers{Pointers, "inputsarenotallowedbediscontiguous"},
        complexDenominator{ComplexInput, "inputdenominatorcannotcomplex"};
    const Operation compare("fxpCompare", [](auto bp, auto& out, auto& in) {
        return run(fxpCompare, bp, FXP_RELATION_LESS, out, kDouble, in, in, kFloorWrap);
    });
    // The input also serves as both limits, so the Pointers fault makes the limits discontiguous,
    // which the last check of this family refuses.
    const Operation deadZone("fxpDeadZone", [](auto bp, auto& out, auto& in) {
        return run(fxpDeadZone, bp, out, in, in, in, kFloorWrap);
    });
    // The order of the checks is part of what is tested, so an operation with another order needs
    // a family of its own. In the fxpDivide entry with its own caller, the real output array is
    // the denominator; a complex input then gets past the check of the denominator and reaches the
    // one about the output.
    return {
        {{NAMED(fxpUnaryMinus), NAMED(fxpConj)}, {realOutput, size, anyBias}},
        {{NAMED(fxpAbs)}, {notReal, size, anyBias}},
        {{NAMED(fxpAccumPos), NAMED(fxpAccumNeg)}, {outputBias, realOutput, size}},
        {{oneElement("fxpAccumPos", fxpScAccumPos), oneElement("fxpAccumPos", fxpScAccumNeg)},
         {outputBias, realOutput}},
        {{NAMED(fxpAccumPosCollapse), NAMED(fxpAccumNegCollapse)}, {outputBias, inputBias, realOutput}},
        {{NAMED(fxpSumPosCollapse)}, {notScalar, outputBias, inputBias, realOutput}},
        {{NAMED(fxpBitwiseAndEqual), NAMED(fxpBitwiseOrEqual), NAMED(fxpBitwiseXorEqual),
          NAMED(fxpBitwiseComplement), NAMED(fxpAndEqual), NAMED(fxpOrEqual), NAMED(fxpXorEqual),
          NAMED(fxpComplement), NAMED(fxpCleanBoolean), NAMED(fxpMaxRefine), NAMED(fxpMinRefine)},
         {notReal, size}},
        {{NAMED(fxpBitwiseAndCollapse), NAMED(fxpBitwiseOrCollapse), NAMED(fxpBitwiseXorCollapse),
          NAMED(fxpAndCollapse), NAMED(fxpOrCollapse), NAMED(fxpXorCollapse), NAMED(fxpMaxCollapse),
          NAMED(fxpMinCollapse)},
         {notReal, notScalar}},
        {{compare}, {sizes, {ComplexInput, "complextypesarenotsupported"}}},
        {{deadZone},
         {sizes,
          {ComplexInput, "complexcasenotsupported"},
          {Pointers, "neitherLoLimnorHiLimallowedbediscontiguous"}}},
        {{NAMED(fxpMultiply)}, {sizes, realProduct}},
        {{NAMED(fxpMultiplyAccum)}, {outputBias, sizes, realProduct}},
        {{NAMED(fxpDotProduct)}, {notScalar, realProduct}},
        {{NAMED(fxpMagSquared)}, {sizes}},
        {{NAMED(fxpMultiplyCollapse)}, {realOutput}},
        {{NAMED(fxpMultiplyMatrix)}, {shapes, realProduct, pointers}},
        {{NAMED(fxpMultiplyMatrixAccum)}, {outputBias, shapes, realProduct, pointers}},
        {{NAMED(fxpDivide)}, {sizes, {ComplexInput, "secondinputdenominatorcannotcomplex"}}},
        {{{"fxpDivide",
           [](auto bp, auto& out, auto& in) { return run(fxpDivide, bp, out, in, out, kFloorWrap); }}},
         {realProduct}},
        {{NAMED(fxpReciprocal)}, {sizes, complexDenominator}},
        {{NAMED(fxpDivideCollapse)}, {complexDenominator}},
    };
}

Array faultyOutput(int faults)
{
    // The 7 is a marker that shows whether a refused call wrote anything. Size gives 2 outputs for
    // 3 inputs, so the input is neither a scalar nor of the output's size.
    return {Type(true, 8, 1.0, 0, faults & OutputBias ? 1.0 : 0.0), Doubles(faults & Size ? 2 : 1, 7)};
}

Array faultyInput(int faults)
{
    // A complex element takes two numbers, so Size with ComplexInput gives 3 * 2 = 6 of them,
    // which complex() turns into three elements.
    Array in(Type(true, 8, 1.0, 0, faults & InputBias ? 1.0 : 0.0),
             Doubles((faults & Size ? 3 : 1) * (faults & ComplexInput ? 2 : 1), 2));
    if (faults & ComplexInput)
        in = in.complex();
    return faults & Pointers ? in.throughPointers() : in;
}

TEST(ArrayChecks, AreMadeInOrderAndLeaveTheOutput)
{
    for (const auto& [operations, checks] : families()) {
        for (const Operation& operation : operations) {
            // Each check is failed together with all that follow it.
            int faults = 0;
            // Walking backwards adds one fault per step. For fxpAbs these are InputBias, then also
            // Size, then also ComplexInput, and the keys expected are those of anyBias, size and
            // notReal. So each check is shown to exist and to come before those listed after it.
            for (auto check = checks.rbegin(); check != checks.rend(); ++check) {
                faults |= check->first;
                // A new context per step lets the error list be compared with a single key: the
                // first failed check ends the call, and the later ones must stay silent.
                Context context;
                const Array out = faultyOutput(faults);
                const std::string key = operation.name + '_' + check->second;
                EXPECT_EQ(operation.call(context, out, faultyInput(faults)), key);
                EXPECT_EQ(context.client().errors, Keys{key});
                EXPECT_EQ(out.values(), faultyOutput(faults).values()) << key;
            }
        }
    }
}

// The sanitizers are the judge here.
TEST(ArrayChecks, KeepInsideTheArraysWithoutAListener)
{
    const Array empty = Array::zeros(sfix(8), 0);
    for (const Family& family : families()) {
        for (const Operation& operation : family.operations) {
            // Covers combinations that an operation has no check for as well, and then an empty
            // array on either side. Without a block there is nowhere to report, so the key is
            // empty even for a faulty call, which must carry on within the arrays or stop by
            // itself.
            for (int faults = 0; faults < 2 * Pointers; ++faults) {
                EXPECT_EQ(operation.call(nullptr, faultyOutput(faults), faultyInput(faults)), "");
                EXPECT_EQ(operation.call(nullptr, faultyOutput(faults), empty), "");
                EXPECT_EQ(operation.call(nullptr, empty, faultyInput(faults)), "");
            }
        }
    }
}

TEST(ArrayChecks, EndTheCallWhereItCannotRunOn)
{
    const Array two(sfix(8), {2});
    const Array out(sfix(8), {7});
    const Array complex = faultyInput(ComplexInput);
    EXPECT_EQ(resultOf(fxpAbs, nullptr, out, complex), Doubles{7});
    EXPECT_EQ(resultOf(fxpDeadZone, nullptr, out, two, two, two.throughPointers()), Doubles{7});
    EXPECT_EQ(resultOf(fxpMultiplyMatrix, nullptr, out, two, two.throughPointers()), Doubles{7});
    EXPECT_EQ(resultOf(fxpMultiplyMatrix, nullptr, out, two, faultyInput(Size)), Doubles{7});
    // The shapes agree, 1 by 1 times 1 by 2 into 1 by 2, but the output and the second input store
    // one element, so a second column would lie outside both.
    EXPECT_EQ(resultOf(fxpMultiplyMatrix, nullptr, out.shaped({1, 2}), two, two.shaped({1, 2})), Doubles{7});
    EXPECT_EQ(resultOf(fxpMultiplyMatrixAccum, nullptr, out, two, complex), Doubles{7});
    // Summing a column of three along dimension 1, or a row of three along dimension 0, leaves
    // three sums, while the output has room for one.
    EXPECT_EQ(resultOf(fxpSumPosCollapse, nullptr, out, faultyInput(Size), 1), Doubles{7});
    EXPECT_EQ(resultOf(fxpSumPosCollapse, nullptr, out, faultyInput(Size).shaped({1, 3}), 0), Doubles{7});
    // Here the fault does not end the call: the real output receives the real part of 2 * (2 +
    // 2i), which is 4.
    EXPECT_EQ(resultOf(fxpMultiply, nullptr, out, two, complex), Doubles{4});
}

/// The key of what an operation returns or throws, followed by the argument that it names.
std::string refusalOf(const std::function<void*()>& operation)
{
    // The pointer form of boost::get yields null if the argument holds another type, so the name
    // is added only when the first argument is a string.
    const auto describe = [](const resource_core::BaseMsgID& id) {
        const std::string* name =
            id.arguments().empty() ? nullptr : boost::get<std::string>(&id.arguments()[0]);
        return id.key() + (name ? ' ' + *name : "");
    };
    try {
        // Some operations return their diagnostic and others throw it. Both lead to the same text,
        // so one table can hold both kinds; an exception of another type is not caught here.
        const tarvon::host::Diagnostic diagnostic(operation());
        return diagnostic ? describe(diagnostic.get()->items.front().id) : "";
    } catch (const rk::except::IMsgIDException& exception) {
        return describe(exception.GetMsgID());
    }
}

// Each case is a call with a null pointer, a count beyond the width or an unusable slope or bias,
// paired with the text that refusalOf must give. It runs once with a client and once without, and
// the output must be untouched after both.
TEST(ArrayChecks, RefuseANullArrayFirstAndNameIt)
{
    const Array in(sfix(8, 4), {1});
    const Array breakpoints(sfix(8, 4), {0, 2});
    const Array table = Array::zeros(sfix(16, 14), 4);
    const auto values = column({1.0});
    const unsigned long long one = 1;
    fxpDataTypeProp type = sfix(8);
    // Tables of element pointers with a null entry, and an input that counts more elements than it stores (4 of
    // 100, which a reduction would otherwise walk with the last element read again).
    const Array pointed = Array(sfix(8, 4), {1, 2, 3}).throughPointers();
    // Copies the three element pointers and clears one. The copies still point at the elements of
    // pointed, which therefore has to outlive the tables.
    const auto withNullAt = [&](std::size_t index) {
        const auto* entries = static_cast<void* const*>(pointed.data());
        std::vector<void*> table(entries, entries + 3);
        table[index] = nullptr;
        return table;
    };
    // An operation on one element meets a null first entry; a null second entry is met only by one
    // that goes on to further elements.
    const std::vector<void*> firstNull = withNullAt(0), secondNull = withNullAt(1);
    fxpArrayProp_tag onePointer = *pointed.prop();
    onePointer.width = 1;
    const Array counted = Array(sfix(8, 4), {1, 1, 1, 1}).shaped({2, 50});
    using Operation = std::function<void*(fxpBlockProperties*, const Array&)>;
    // The operation and dim are captured by value because they are gone once this helper returns;
    // the arrays outlive the table of cases and can be captured by reference.
    const auto collapsing = [&](CollapseOperation operation, int dim) {
        return [&, operation, dim](auto bp, auto& out) {
            return operation(bp, out.data(), out.prop(), counted.data(), counted.prop(), dim, &kFloorWrap);
        };
    };
    // The arrays are sound here, and the type passed beside them is what gets refused. One case
    // joins slope 0 with an infinite bias and expects the key of the bias, so finiteness is judged
    // before the sign of the slope.
    const auto compareIn = [&](const Type& compareType) {
        return [&, compareType](auto bp, auto& out) {
            return fxpCompare(bp, FXP_RELATION_LESS, out.data(), out.prop(), &compareType, in.data(), in.prop(),
                              in.data(), in.prop(), &kFloorWrap);
        };
    };
    // A compare of thin elements 1 < 2 that must leave its result as it was.
    const auto compareThin = [&](auto compare) {
        // A comparison stores 0 or 1, so a result still at 5 shows that nothing was written.
        return [compare](fxpBlockProperties* bp, const Array&) {
            const std::int8_t one = 1, two = 2;
            int result = 5;
            void* diagnostic = compare(bp, &one, &two, &result);
            EXPECT_EQ(result, 5);
            return diagnostic;
        };
    };
    const Fat value = fatOf(1, sfix(8));
    const OvercoatOptions options = getStandardOvercoatOptions();
    // A descriptor of elements without data, and a null descriptor. The unused output of a sine may be null.
    // Where two are null, the first declared is named. A type passed beside the arrays is judged as theirs are,
    // and so are the types of the scalar routines; their outputs are refused when null, through the client for
    // the routines that report through it.
    const std::pair<Operation, std::string> cases[] = {
        {[&](auto bp, auto& out) {
             return fxpDotProduct(bp, out.data(), out.prop(), in.data(), in.prop(), nullptr, in.prop(),
                                  &kFloorWrap);
         },
         "fxpNullArrayArgument b"},
        {[&](auto bp, auto& out) {
             // The data are there and the descriptor is null, so the refusal has to come before
             // anything reads a type or width through it.
             return fxpConvert(bp, out.data(), out.prop(), in.data(), nullptr, &kFloorWrap);
         },
         "fxpNullArrayArgument uProp"},
        {[&](auto bp, auto& out) {
             // One element is taken whatever the width, so no data are refused even for a width of 0.
             fxpArrayProp_tag empty = *in.prop();
             empty.width = 0;
             return fxpScAccumPos(bp, out.data(), out.prop(), nullptr, &empty, &kFloorWrap);
         },
         "fxpNullArrayArgument u"},
        {[&](auto bp, auto& out) {
             return fxpLook1DInterp(bp, out.data(), out.prop(), in.data(), in.prop(), nullptr,
                                    breakpoints.prop(), breakpoints.data(), breakpoints.prop(), &kFloorWrap);
         },
         "fxpNullArrayArgument xData"},
        {[&](auto bp, auto& out) {
             fxpCordicSinCos(bp, nullptr, nullptr, nullptr, out.prop(), in.data(), in.prop(), &table.type(),
                             table.data(), table.data(), &kFloorWrap, FXP_CORDIC_SINE, 4);
             // No diagnostic is returned, so the expected text can come only from an exception
             // that refusalOf catches.
             return nullptr;
         },
         "fxpNullArrayArgument y1"},
        {[&](auto bp, auto& out) {
             fxpPreLookup(bp, bp, nullptr, in.prop(), nullptr, nullptr, out.data(), out.prop(), nullptr,
                          nullptr, in.prop(), breakpoints.data(), breakpoints.prop(), &kFloorWrap,
                          LOOKUP_SEARCH_BINARY, LOOKUP_INTRP_LINEAR, LOOKUP_EXTRP_CLIP, false, false, 1, false,
                          nullptr, nullptr, nullptr, 0);
             return nullptr;
         },
         "fxpNullArrayArgument index"},
        {[&](auto bp, auto&) {
             fxpScalarOversized zero{}, quarter{};
             return fxpKFInterpLinearND(bp, bp, table.prop(), table.prop(), table.prop(), 0, 0, &one, &one,
                                        nullptr, table.prop(), &zero, in.prop(), &quarter, in.prop(), nullptr,
                                        table.prop(), &kFloorWrap, HOW_LIN_INTERP_SAME_WL_UNSIGNED,
                                        HOW_LIN_INTERP_SAME_WL_UNSIGNED, LOOKUP_EXTRP_CLIP, nullptr, nullptr);
         },
         "fxpNullArrayArgument result"},
        {[&](auto bp, auto& out) {
             return fxpNamedBitMaskCastZrArray(bp, static_cast<char*>(out.data()), nullptr, values.get(), "");
         },
         "fxpNullArrayArgument outProp"},
        {[&](auto bp, auto& out) {
             return fxpNamedBitMaskCastZrArray(bp, nullptr, out.prop(), values.get(), "");
         },
         "fxpNullArrayArgument out"},
        {[&](auto bp, auto& out) { return fxpScNamedParameterCast(bp, nullptr, &out.type(), 1.0, "Gain"); },
         "fxpNullArrayArgument out"},
        {[&](auto bp, auto& out) {
             return fxpNamedParameterCastZrArray(bp, nullptr, &out.type(), nullptr, values.get(), "");
         },
         "fxpNullArrayArgument out"},
        {[&](auto bp, auto& out) {
             return fxpNamedParameterCastZrArray(bp, static_cast<char*>(out.data()), &out.type(), nullptr,
                                                 nullptr, "");
         },
         "fxpNullArrayArgument array"},
        {[&](auto bp, auto& out) {
             return fxpSelectMinMaxCompareDataType(bp, &type, &out.type(), nullptr, true, 2, 1);
         },
         "fxpNullArrayArgument inputs"},
        {[&](auto bp, auto&) {
             return fxp_FAT_GetExpandedValueFromBlkInput(bp, nullptr, in.data(), in.prop(), &type, 0, 1,
                                                         &kFloorWrap);
         },
         "fxpNullArrayArgument out"},
        {[&](auto bp, auto&) {
             return fxpLookUpBreakPointsCheckEvenSpace(bp, &breakpoints.type(), breakpoints.data(), 2, nullptr,
                                                       &breakpoints.type());
         },
         "fxpNullArrayArgument evenlySpaced"},
        {[&](auto bp, auto& out) {
             return fxpConvert(bp, out.data(), out.prop(), firstNull.data(), &onePointer, &kFloorWrap);
         },
         "fxpNullArrayArgument u"},
        {[&](auto bp, auto& out) {
             return fxpScAccumPos(bp, out.data(), out.prop(), firstNull.data(), pointed.prop(), &kFloorWrap);
         },
         "fxpNullArrayArgument u"},
        {[&](auto bp, auto& out) {
             // A reduction goes on past the first entry, so the null in second place must be found
             // before any sum reaches the output.
             return fxpSumPosCollapse(bp, out.data(), out.prop(), secondNull.data(), pointed.prop(), -1,
                                      &kFloorWrap);
         },
         "fxpNullArrayArgument u"},
        {[&](auto bp, auto& out) {
             return fxpLook1DInterp(bp, out.data(), out.prop(), firstNull.data(), &onePointer,
                                    breakpoints.data(), breakpoints.prop(), breakpoints.data(),
                                    breakpoints.prop(), &kFloorWrap);
         },
         "fxpNullArrayArgument u"},
        {[&](auto bp, auto& out) {
             fxpPreLookup(bp, bp, out.data(), out.prop(), nullptr, nullptr, nullptr, nullptr, nullptr,
                          firstNull.data(), &onePointer, breakpoints.data(), breakpoints.prop(), &kFloorWrap,
                          LOOKUP_SEARCH_BINARY, LOOKUP_INTRP_LINEAR, LOOKUP_EXTRP_CLIP, true, false, 1, false,
                          nullptr, nullptr, nullptr, 0);
             return nullptr;
         },
         "fxpNullArrayArgument u"},
        // Breakpoints that must be contiguous are refused by their own check; their entries are not read.
        {[&](auto bp, auto& out) {
             fxpPreLookup(bp, bp, out.data(), out.prop(), nullptr, nullptr, nullptr, nullptr, nullptr,
                          in.data(), in.prop(), nullptr, pointed.prop(), &kFloorWrap, LOOKUP_SEARCH_BINARY,
                          LOOKUP_INTRP_LINEAR, LOOKUP_EXTRP_CLIP, true, false, 1, false, nullptr, in.data(),
                          nullptr, 0);
             return nullptr;
         },
         "fxpPreLookup_XDataNotAllowedbediscontiguous"},
        {collapsing(fxpSumPosCollapse, -1), "fxpArrayNumElementsExceedsWidth uProp"},
        {collapsing(fxpAccumPosCollapse, -1), "fxpArrayNumElementsExceedsWidth uProp"},
        {collapsing(fxpAccumNegCollapse, -1), "fxpArrayNumElementsExceedsWidth uProp"},
        {collapsing(fxpMultiplyCollapse, -1), "fxpArrayNumElementsExceedsWidth uProp"},
        {collapsing(fxpDivideCollapse, -1), "fxpArrayNumElementsExceedsWidth uProp"},
        {collapsing(fxpSumPosCollapse, 1), "fxpArrayNumElementsExceedsWidth uProp"},
        {compareIn(Type(true, 8, std::nan(""), 0, 0.0)), "IllegalFixedPointDataType_slope_NaN"},
        {compareIn(Type(true, 8, 0.0, 0, HUGE_VAL)), "IllegalFixedPointDataType_bias_Inf"},
        {compareIn(scaledDouble(Type(true, 8, -1.0, 0, 0.0))), "SlopeWasNotFiniteAndStrictlyPositive"},
        {[&](auto bp, auto&) {
             return fxpDataTypeRuleMul(bp, nullptr, &type, &type, nullptr, FXP_EXCESS_BITS_ERROR, false);
         },
         "fxpNullArrayArgument out"},
        {[&](auto bp, auto&) { return fxpSelectRelopDataType(bp, nullptr, &type, &type, &options, nullptr); },
         "fxpNullArrayArgument out"},
        {[&](fxpBlockProperties* bp, auto&) {
             // This routine takes the client instead of the block, and the second run has no
             // block, hence the test before the pointer is followed.
             return fxpSelectRadixDataType(bp ? bp->getFxpClientProp() : nullptr, nullptr, &type, nullptr);
         },
         "fxpNullArrayArgument out"},
        {[&](auto bp, auto&) { return fhpConvertFat2Text(bp, nullptr, &type, &value, nullptr); },
         "fxpNullArrayArgument out"},
        {[&](auto bp, auto&) {
             return fhpFsoDivide(bp, nullptr, &type, value, &type, value, &type, FXP_ROUNDING_FLOOR,
                                 FXP_OVERFLOW_WRAP);
         },
         "fxpNullArrayArgument out"},
        {compareThin([&](auto bp, auto a, auto b, int* result) {
             const Type compareType(true, 8, std::nan(""), 0, 0.0);
             return fxpScCompareBySpecifiedCompareType(bp, FXP_RELATION_LESS, a, &type, b, &type, &compareType,
                                                       result, &kFloorWrap);
         }),
         "IllegalFixedPointDataType_slope_NaN"},
        {compareThin([&](auto bp, auto a, auto b, int* result) {
             const Type infinite(true, 8, HUGE_VAL, 0, 0.0);
             return fxpScCompare(bp, FXP_RELATION_LESS, a, &infinite, b, &type, &kFloorWrap, result);
         }),
         "IllegalFixedPointDataType_slope_Inf"},
        {compareThin([&](auto bp, auto a, auto b, int* result) {
             const Type noBias = scaledDouble(Type(true, 8, 1.0, 0, std::nan("")));
             return fxpScCompare2(bp, FXP_RELATION_LESS, a, &type, b, &noBias, result, &kFloorWrap);
         }),
         "IllegalFixedPointDataType_bias_NaN"},
        {[&](auto bp, auto&) {
             const Type negative(true, 8, -1.0, 0, 0.0);
             const fxpArrayProp_tag inputs[] = {*in.prop(), *in.prop()};
             fxpDataTypeProp chosen = sfix(16);
             void* diagnostic = fxpSelectMinMaxCompareDataType(bp, &chosen, &negative, inputs, true, 2, 1);
             EXPECT_EQ(chosen, sfix(16));
             return diagnostic;
         },
         "SlopeWasNotFiniteAndStrictlyPositive"},
        {[&](auto bp, auto&) {
             // The accumulator is updated in place, so its first word is compared after the call
             // to show that a slope of 0 was refused before any addition.
             Fat y = value;
             const Type zero(true, 8, 0.0, 0, 0.0);
             void* diagnostic =
                 fhpFsoAccumPos(bp, &y, &zero, value, &type, FXP_ROUNDING_FLOOR, FXP_OVERFLOW_WRAP);
             EXPECT_EQ(y.FixPt[0], value.FixPt[0]);
             return diagnostic;
         },
         "SlopeWasNotFiniteAndStrictlyPositive"},
        {[&](auto bp, auto& out) {
             const Type gain(true, 8, 0.0, 0, 0.0);
             return fxpScNamedParameterCast(bp, static_cast<char*>(out.data()), &gain, 1.0, "Gain");
         },
         "SlopeWasNotFiniteAndStrictlyPositive"},
    };
    for (const auto& [operationOfCase, refusal] : cases) {
        const Operation& operation = operationOfCase; // a lambda cannot capture a structured binding everywhere
        Context context;
        const Array out(sfix(8, 4), {7});
        EXPECT_EQ(refusalOf([&] { return operation(context, out); }), refusal);
        // The client hears the key without the argument's name. If the refusal has no space, find
        // gives npos and substr keeps the whole text.
        EXPECT_EQ(context.client().errors, Keys{refusal.substr(0, refusal.find(' '))});
        // What this run gives is not compared; the call has to end without a client and, like the
        // first, leave the 7 in place.
        refusalOf([&] { return operation(nullptr, out); });
        EXPECT_EQ(out.values(), Doubles{7}) << refusal;
    }

    // An operation of one element follows the first pointer alone, so only that one must be set.
    Context context;
    // The first entry of secondNull points at 1, so the sum is 2 + 1 = 3 and the null behind it
    // plays no part.
    const Array out(sfix(8, 4), {2});
    EXPECT_EQ(
        keyOf(fxpScAccumPos(context, out.data(), out.prop(), secondNull.data(), pointed.prop(), &kFloorWrap)),
        "");
    EXPECT_EQ(out.values(), Doubles{3});
}

} // namespace
