/*
 * Does arithmetic, conversion and comparison on fixed-point values through library routines, and
 * turns the errors they report into exceptions. CheckedMath supplies the modes and block
 * properties for the calls. Operations that yield a value let the routine write a Fat, check the
 * outcome, and only then wrap the Fat in the result type, so a failed result never becomes a
 * value.
 */
#include "fxp_data/datastorage.hpp"

#include "fxp_util/context/per_thread.hpp"

#include <tarvon/auxiliary_clients.hpp>
#include <tarvon/diagnostics.hpp>
#include <tarvon/scalar_arithmetic.hpp>
#include <tarvon/scalar_cast.hpp>
#include <tarvon/scalar_compare.hpp>
#include <tarvon/scalar_values.hpp>

using FXP::DataType;
using FXP::DataValue;

namespace tarvon {
namespace {

// Runs while a CheckedMath is constructed from a control, so a missing mode is reported there and
// not at the first operation.
FXP::MathMode modeOf(const FXP::MathControl& control)
{
    if (!control.getMathMode())
        fail<key::NoMathModeProvided>();
    return *control.getMathMode();
}

} // namespace

const fxpDataTypeProp& encodingOf(const DataType& type)
{
    const fxpDataTypeProp& descriptor = type.getFxpDataTypeProp();
    require<key::UnrecognizedFxpEncoding>(descriptor.canHaveValues());
    return descriptor;
}

fxpBlockProperties* defaultBlockProperties()
{
    // Its client counts events, so threads do not share it.
    static PerThread<fxpBlockProperties> contexts;
    fxpBlockProperties& context = contexts.get();
    // Holds on a thread's first call. The defaults must be set before the hardware, because they
    // supply the client that the next statement uses.
    if (!context.getFxpClientProp()) {
        fxpSetBlockPropertiesDefault(&context);
        context.getFxpClientProp()->setProductionHardware(
            fxpProdHardware::createMicroDevice(kMaxWordLength, kMaxWordLength, kMaxWordLength, kMaxWordLength));
    }
    return &context;
}

int checkedExponent(std::int64_t exponent)
{
    // A value outside int does not survive the clamp: 3000000000 comes back different and is
    // refused, while 40 passes unchanged.
    if (exponent != clampToInt(exponent))
        fail(key::fxpGeneralMsg("Exponent too large for host int."));
    return static_cast<int>(exponent);
}

CheckedMath::CheckedMath(const FXP::MathControl& control)
    : CheckedMath(modeOf(control), control.getBlockProperties())
{}

void CheckedMath::check(void* diagnostic) const
{
    // A diagnostic takes precedence; the flag then catches an operation that returned none but
    // left an error with the client.
    throwIfFailed(diagnostic);
    if (fxpIsErrorOrHoldErrorFlag(bp_, nullptr))
        fail(key::fxpGeneralMsg("The operation stopped at an error that its client holds."));
}

DataValue CheckedMath::fromDouble(const DataType& type, double value) const
{
    Fat result;
    check(fhpConvertRwvDbl2Fat(bp_, &result, &encodingOf(type), value, mode_.rounding(), mode_.overflow()));
    return valueOf(type, result);
}

DataValue CheckedMath::convert(const DataValue& value, const DataType& type) const
{
    Fat result;
    check(fhpFsoConvertFat2Fat(bp_, &result, &encodingOf(type), value.getFatVal(), &encodingOf(value),
                               mode_.rounding(), mode_.overflow()));
    return valueOf(type, result);
}

// The routine works in place: the result starts as a copy of a and receives the sum or difference,
// so the outcome has the type of a. Swapping the operands can therefore change the type of a sum.
template <class Accumulate>
DataValue CheckedMath::accumulate(Accumulate operation, const DataValue& a, const DataValue& b) const
{
    Fat result = a.getFatVal();
    check(operation(bp_, &result, &encodingOf(a), b.getFatVal(), &encodingOf(b), mode_.rounding(),
                    mode_.overflow()));
    return valueOf(a.type(), result);
}

DataValue CheckedMath::checkedAdd(const DataValue& a, const DataValue& b) const
{
    return accumulate(fhpFsoAccumPos, a, b);
}

DataValue CheckedMath::checkedMinus(const DataValue& a, const DataValue& b) const
{
    return accumulate(fhpFsoAccumNeg, a, b);
}

DataValue CheckedMath::checkedNegate(const DataValue& a) const
{
    Fat result = a.getFatVal();
    // Negation within one type needs no rounding mode but can overflow: in a signed 8-bit integer
    // type, the negative of -128 is 128, above the maximum of 127.
    check(fhpFsoUnaryMinus(bp_, &result, &encodingOf(a), mode_.overflow(), true));
    return valueOf(a.type(), result);
}

template <class Combine>
DataValue CheckedMath::combine(Combine operation, const DataType& type, const DataValue& a,
                               const DataValue& b) const
{
    Fat result;
    check(operation(bp_, &result, &encodingOf(type), a.getFatVal(), &encodingOf(a), b.getFatVal(),
                    &encodingOf(b), mode_.rounding(), mode_.overflow()));
    return valueOf(type, result);
}

DataValue CheckedMath::checkedMultiply(const DataType& type, const DataValue& a, const DataValue& b) const
{
    return combine(fhpFsoMultiply, type, a, b);
}

DataValue CheckedMath::checkedDivide(const DataType& type, const DataValue& a, const DataValue& b) const
{
    return combine(fhpFsoDivide, type, a, b);
}

int CheckedMath::compare(const DataValue& a, const DataValue& b, bool maxPrecision) const
{
    const Fat first = a.getFatVal();
    const Fat second = b.getFatVal();
    int order = FXP_COMPARE_UNDECIDED;
    void* diagnostic = fxp_FAT_ValueCompareDiffDT(bp_, &first, &encodingOf(a), &second, &encodingOf(b), &order,
                                                  mode_.rounding(), mode_.overflow(), maxPrecision);
    // A decided order without a diagnostic is returned without asking for held errors. An
    // undecided one goes through check, which throws if an error is held; otherwise
    // FXP_COMPARE_UNDECIDED reaches the caller, who must expect it.
    if (diagnostic || order == FXP_COMPARE_UNDECIDED)
        check(diagnostic);
    return order;
}

} // namespace tarvon
