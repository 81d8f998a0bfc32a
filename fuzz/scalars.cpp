/*
 * Draws one row of a table and runs it, which calls a scalar routine of the library with arguments
 * from the fuzzer's input. An Operands object first draws a shared set: a context, the modes,
 * three descriptors, a value for each and some plain numbers. Rows take what they need from it and
 * may draw more through its source. Results are not compared with anything; a row only hands a
 * returned diagnostic to release.
 */
#include "scalars.hpp"

namespace fuzz {
namespace {

/// Everything that a row of the table below may need. Scalar routines require types that can have values.
struct Operands {
    explicit Operands(Source& from) : source(from) {}

    // Makes a fresh element on each call, in a heap buffer of just the size that the type asks
    // for.
    char* thin(const Type* type) { return source.elements(*type, 1); }
    fxpComparisonType relation() { return source.enumerator(FXP_RELATION_THREE_WAY); }

    // Has to stay the first member: the initialisers below run in declaration order and draw
    // through it. Their order also decides which input bytes become which operand, so moving one
    // changes what a stored input means.
    Source& source;
    fxpBlockProperties* bp = source.context();
    const fxpOperationChoices* choices = source.choices();
    // Copied out so that rows passing the modes one by one use the same ones as rows passing
    // `choices`.
    int rounding = choices->roundingMode;
    int overflow = choices->overflowMode;

    // Two or all three may be the same descriptor, as legalType often hands out an earlier one.
    // They point into a deque of the source, where later draws leave them in place.
    const Type* yType = &source.legalType();
    const Type* aType = &source.legalType();
    const Type* bType = &source.legalType();
    fxpScalarOversized y = source.scalar(*yType);
    fxpScalarOversized a = source.scalar(*aType);
    fxpScalarOversized b = source.scalar(*bType);
    bool flag = source.flag();
    int n = source.integer();
    double x = source.number();
};

using Operation = void (*)(Operands&);

constexpr Operation kOperations[] = {
    [](Operands& o) {
        release(fhpFsoConvertFat2Fat(o.bp, &o.y, o.yType, o.a, o.aType, o.rounding, o.overflow));
    },
    [](Operands& o) { release(fhpConvertRwvDbl2Fat(o.bp, &o.y, o.yType, o.x, o.rounding, o.overflow)); },
    [](Operands& o) {
        release(fhpConvertRwvSgl2Fat(o.bp, &o.y, o.yType, static_cast<float>(o.x), o.rounding, o.overflow));
    },
    [](Operands& o) {
        release(fxpScConvert_WithErrmsg(o.bp, o.thin(o.yType), o.yType, o.thin(o.aType), o.aType, o.choices));
    },
    [](Operands& o) { fxpScQuantize(o.bp, o.x, o.yType, o.choices); },
    [](Operands& o) { fhpConvertFat2RwvDbl(&o.a, o.aType); },
    [](Operands& o) { fhpConvertFat2RwvSgl(&o.a, o.aType); },
    [](Operands& o) { fhpDtpSign2Thin(o.thin(o.yType), o.yType, o.n); },
    [](Operands& o) { release(fhpFsoAccumPos(o.bp, &o.y, o.yType, o.a, o.aType, o.rounding, o.overflow)); },
    [](Operands& o) { release(fhpFsoAccumNeg(o.bp, &o.y, o.yType, o.a, o.aType, o.rounding, o.overflow)); },
    [](Operands& o) { release(fhpFsoAddDblOffset(o.bp, &o.y, o.yType, o.x, o.choices)); },
    [](Operands& o) { release(fhpFsoUnaryMinus(o.bp, &o.y, o.yType, o.overflow, o.flag)); },
    [](Operands& o) {
        release(fhpFsoMultiply(o.bp, &o.y, o.yType, o.a, o.aType, o.b, o.bType, o.rounding, o.overflow));
    },
    [](Operands& o) {
        release(fhpFsoDivide(o.bp, &o.y, o.yType, o.a, o.aType, o.b, o.bType, o.rounding, o.overflow));
    },
    [](Operands& o) { release(fhpFsoDivMod(o.bp, o.a, o.source.scalar(*o.aType), &o.y, &o.b, o.aType)); },
    [](Operands& o) { fxp_FAT_ValueCompareMixedDT(&o.a, o.aType, &o.b, o.bType); },
    [](Operands& o) {
        release(fxp_FAT_ValueCompareDiffDT(o.bp, &o.a, o.aType, &o.b, o.bType, &o.n, o.rounding, o.overflow,
                                           o.flag));
    },
    [](Operands& o) {
        release(fxpScCompare(o.bp, o.relation(), o.thin(o.aType), o.aType, o.thin(o.bType), o.bType, o.choices,
                             &o.n));
    },
    [](Operands& o) {
        release(fxpScCompare2(o.bp, o.relation(), o.thin(o.aType), o.aType, o.thin(o.bType), o.bType, &o.n,
                              o.choices));
    },
    [](Operands& o) {
        // The routine takes array descriptions, so y and a are each described as a scalar of their
        // own type.
        fxpArrayProp_tag yProp;
        fxpArrayProp_tag aProp;
        fxpArrayProp_Set_Scalar(&yProp, 0, o.yType, o.yType);
        fxpArrayProp_Set_Scalar(&aProp, 0, o.aType, o.aType);
        release(fxpSqrtScalar(o.bp, &o.y, &yProp, &o.a, &aProp, o.bType, o.choices));
    },
};

} // namespace

void scalarOperations(Source& source)
{
    // Drawn before the operands, so the choice of row does not shift with the amount of input they
    // use.
    const Operation operation = source.pick(kOperations);
    Operands operands(source);
    operation(operands);
}

} // namespace fuzz
