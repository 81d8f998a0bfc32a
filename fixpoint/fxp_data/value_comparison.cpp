/*
 * Orders values against each other and against zero. The named comparisons go through comparesAs,
 * which rules out NaN and then calls the `compare` overload that fits the setting: a MathControl
 * has its result passed through `reported`, while block properties lead to a comparison in a fixed
 * nearest and saturating mode. The sign tests rest on compareToZero instead, which avoids a cast
 * where it can.
 */
#include "fxp_data/datastorage.hpp"
#include "fxp_util/scalar/compare.hpp"
#include "fxp_util/scalar/real_world.hpp"

#include <tarvon/auxiliary_clients.hpp>

using namespace tarvon;

namespace FXP {
namespace {

CheckedMath comparingIn(fxpBlockProperties* bp)
{
    // Null block properties are replaced by the class defaults, so callers may pass nullptr.
    return CheckedMath(MathMode::nearSaturate(), bp ? bp : DataValue::getDefaultBlockProperties());
}

/// Whether the comparison has one of the wanted results. A NaN is caught before anything is cast.
template <fxpCompareResult... wanted, class Setting>
bool comparesAs(const DataValue& a, const DataValue& b, Setting& setting)
{
    // A NaN makes all the comparisons false, so "not less than" must not be used in place of
    // "greater than or equal". The two `compare` methods do not have this test.
    if (a.isNaN() || b.isNaN())
        return false;
    const int order = a.compare(b, setting);
    // The fold is true if the order equals any wanted result, so "greater or equal" needs one
    // comparison, not two.
    return ((order == wanted) || ...);
}

} // namespace

int DataValue::compare(const DataValue& other, MathControl& control) const
{
    return reported(control, CheckedMath(control).compare(*this, other));
}

int DataValue::compare(const DataValue& other, fxpBlockProperties* bp) const
{
    return comparingIn(bp).compare(*this, other);
}

int DataValue::compareToZero(fxpBlockProperties* bp) const
{
    const fxpDataTypeProp& type = encodingOf(fType);
    // A NaN reports EQUAL, which makes isNegative and isLargeThanZero false for it without a test
    // of their own.
    if (!type.isFixedPoint())
        return isNaN() ? FXP_COMPARE_EQUAL : compareNumbers(toDouble(), 0.0);
    // If the type can store zero, the stored integers decide. With a step of 1 and a bias of 10,
    // zero is stored as -10, so a stored -13 is below it.
    if (fType.canRepresentZero())
        return Comparison(type)(fStorage.fValue, constant(type, 0.0));
    // A type with a step of 1 and a bias of 0.5 has no zero, so the value is compared with a zero
    // of the nominal type. Only this path uses `bp`.
    return comparingIn(bp).compare(*this, valueOf(nominal(type), {}), true);
}

bool DataValue::isEqual(const DataValue& other, MathControl& control) const
{
    return comparesAs<FXP_COMPARE_EQUAL>(*this, other, control);
}

bool DataValue::isEqual(const DataValue& other, fxpBlockProperties* bp) const
{
    return comparesAs<FXP_COMPARE_EQUAL>(*this, other, bp);
}

bool DataValue::isGreaterThan(const DataValue& other, MathControl& control) const
{
    return comparesAs<FXP_COMPARE_GREATER>(*this, other, control);
}

bool DataValue::isGreaterThan(const DataValue& other, fxpBlockProperties* bp) const
{
    return comparesAs<FXP_COMPARE_GREATER>(*this, other, bp);
}

bool DataValue::isGreaterThanOrEqual(const DataValue& other, MathControl& control) const
{
    return comparesAs<FXP_COMPARE_GREATER, FXP_COMPARE_EQUAL>(*this, other, control);
}

bool DataValue::isGreaterThanOrEqual(const DataValue& other, fxpBlockProperties* bp) const
{
    return comparesAs<FXP_COMPARE_GREATER, FXP_COMPARE_EQUAL>(*this, other, bp);
}

bool DataValue::isLessThan(const DataValue& other, MathControl& control) const
{
    return comparesAs<FXP_COMPARE_LESS>(*this, other, control);
}

bool DataValue::isLessThan(const DataValue& other, fxpBlockProperties* bp) const
{
    return comparesAs<FXP_COMPARE_LESS>(*this, other, bp);
}

bool DataValue::isLessThanOrEqual(const DataValue& other, MathControl& control) const
{
    return comparesAs<FXP_COMPARE_LESS, FXP_COMPARE_EQUAL>(*this, other, control);
}

bool DataValue::isLessThanOrEqual(const DataValue& other, fxpBlockProperties* bp) const
{
    return comparesAs<FXP_COMPARE_LESS, FXP_COMPARE_EQUAL>(*this, other, bp);
}

bool DataValue::isZero(fxpBlockProperties* bp) const
{
    // The NaN test is needed because compareToZero answers EQUAL for a NaN.
    return !isNaN() && compareToZero(bp) == FXP_COMPARE_EQUAL;
}

bool DataValue::isNegative(fxpBlockProperties* bp) const
{
    return compareToZero(bp) == FXP_COMPARE_LESS;
}

bool DataValue::isLargeThanZero(fxpBlockProperties* bp) const
{
    return compareToZero(bp) == FXP_COMPARE_GREATER;
}

bool DataValue::isInf() const
{
    return fType.hasInfs() && std::isinf(toDouble());
}

bool DataValue::isNaN() const
{
    return fType.hasNaNs() && std::isnan(toDouble());
}

bool DataValueComparator::equal(DataValue a, DataValue b)
{
    // Each call sets up its own default context, so the answer does not depend on properties set
    // elsewhere. It calls `compare` directly and so does not pass through the NaN test of
    // comparesAs.
    fxpBlockProperties context;
    fxpSetBlockPropertiesDefault(&context);
    return a.compare(b, &context) == FXP_COMPARE_EQUAL;
}

} // namespace FXP
