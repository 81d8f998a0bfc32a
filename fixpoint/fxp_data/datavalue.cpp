// Making values, and turning them into values of other types.

#include "fxp_data/datastorage.hpp"
#include "fxp_util/context/per_thread.hpp"
#include "fxp_util/context/switches.hpp"

#include <tarvon/auxiliary_clients.hpp>
#include <tarvon/fat_scalar.hpp>
#include <tarvon/scalar_values.hpp>

#include <cmath>
#include <limits>

// `rescale` reads this switch at each call; when it is not zero, doubles and scaled doubles may be
// reinterpreted as each other although their words differ.
TARVON_TESTING_HOOK(FixedPointEnableSclDblReinterp, 0, "Quantrel",
                    "Enable Fixed Point reinterpret of scaled doubles");

using namespace tarvon;

namespace FXP {
namespace {

/// Lets `restate` move the bits of a fixed-point value and change its type to match.
template <class Restate>
DataValue restated(const DataValue& value, Restate restate)
{
    // Works on copies of the type and the bits, so the source value stays as it was. Values that
    // are not fixed-point come back unchanged.
    fxpDataTypeProp type = encodingOf(value);
    Fat bits = value.getFatVal();
    if (type.isFixedPoint())
        restate(&type, &bits);
    return valueOf(type, bits);
}

} // namespace

DataValue::DataValue() : fType(DataType::doubleT()) {}

DataValue::DataValue(const DataType& type, const DataStorage& storage)
    : fType(encodingOf(type)), fStorage(storage)
{}

void DataValue::setType(const DataType& type)
{
    // The stored bits stay, so the number they stand for can change: a stored 24 is 1.5 with
    // exponent -4 and 3.0 with exponent -3.
    fType = encodingOf(type);
}

fxpBlockProperties* DataValue::getDefaultBlockProperties()
{
    // Its client counts events, so threads do not share it.
    static PerThread<fxpBlockProperties> contexts;
    fxpBlockProperties& context = contexts.get();
    // Filled at the thread's first use, and again if the context has lost its client.
    if (!context.getFxpClientProp())
        fxpSetBlockPropertiesDefault(&context);
    return &context;
}

DataValue DataValue::fromDouble(const DataType& type, double value, const MathMode& mode)
{
    // Passes a null context, so the thread's default context is not used here.
    return CheckedMath(mode, nullptr).fromDouble(type, value);
}

DataValue DataValue::fromInt64(std::int64_t value)
{
    return fromCompact(DataType::signedT(kBits<std::int64_t>), &value);
}

DataValue DataValue::fromUint64(std::uint64_t value)
{
    return fromCompact(DataType::unsignedT(kBits<std::uint64_t>), &value);
}

DataValue DataValue::fromCompact(const DataType& type, const void* element)
{
    Fat bits;
    // Reads the element in the compact layout of `type`, so the memory behind the pointer must
    // hold a whole element of it.
    fhpReformatThin2Fat(&bits, &encodingOf(type), element);
    return valueOf(type, bits);
}

DataValue DataValue::canonicalFixpt(double value)
{
    // A double has 53 significant bits, and the sign adds one. `frexp` gives the exponent e with
    // |value| < 2^e, so the fraction length 53 - e keeps each bit: 6.0 has e = 3 and is stored as
    // 6 * 2^50.
    constexpr int kPrecision = std::numeric_limits<double>::digits;
    int exponent = 0;
    // For an infinity or a NaN `frexp` leaves the exponent unspecified, so it stays 0.
    if (std::isfinite(value))
        std::frexp(value, &exponent);
    return fromDouble(DataType::fixptT(true, kPrecision + 1, kPrecision - exponent), value,
                      MathMode::nearSaturate());
}

double DataValue::toDouble() const
{
    return fhpConvertFat2RwvDbl(&fStorage.fValue, &encodingOf(fType));
}

void DataValue::toBool(bool* out, MathControl& control) const
{
    *out = bitsOf(convert(DataType::booleanT(), control).getFatVal()) != 0;
}

void DataValue::toCompact(void* buffer, std::size_t size) const
{
    const fxpDataTypeProp& type = encodingOf(fType);
    // Checked before anything is written, so a buffer that is too small is left untouched.
    require<key::fxpDefaultMsg>(size >= sizeofCompact());
    fhpReformatFat2Thin(buffer, &fStorage.fValue, &type);
}

DataValue DataValue::convert(const DataType& type, MathControl& control) const
{
    // The conversion comes first, so if it throws, the logger is not told of its events.
    return reported(control, CheckedMath(control).convert(*this, type));
}

DataValue DataValue::convert(const DataType& type, const MathMode& mode) const
{
    return CheckedMath(mode).convert(*this, type);
}

DataValue DataValue::rescale(const DataType& type) const
{
    // The bits are kept and only their reading changes, so both types need the same signedness and
    // length.
    const bool hasSameWord =
        type.getFxpDataTypeProp().isSigned() == isSigned() && type.wordLength() == getWordLength();
    require<key::RescalingIncompatibleType>(hasSameWord ||
                                            (CVFEAT_FixedPointEnableSclDblReinterp->read() != 0 &&
                                             type.isDoubleOrScaledDouble() && fType.isDoubleOrScaledDouble()));
    return {type, fStorage};
}

DataValue DataValue::nominallyScaledValue() const
{
    return {fType.nominallyScaledType(), fStorage};
}

DataValue DataValue::normalize(int* shift) const
{
    *shift = 0;
    return restated(*this, [&](fxpDataTypeProp* type, Fat* bits) { *shift = fsoNormalize(bits, type); });
}

DataValue DataValue::removeTrailingZeros() const
{
    return restated(*this, [](fxpDataTypeProp* type, Fat* bits) { fsoRemoveTrailingZeros(type, bits, false); });
}

DataValue DataValue::fixptShrinkWordLength() const
{
    return restated(*this, fsoShrinkWordLength);
}

DataValue DataValue::fxpQuantizeStoredInteger(DataType& type, fxpRemoveTrailingZerosChoice choice,
                                              const MathMode& mode) const
{
    const fxpDataTypeProp scaled = type.getFxpDataTypeProp();
    // Rounding and overflow are settled in the nominal type, before any zeros are stripped.
    const DataValue integer = convert(nominal(scaled), mode);
    if (!scaled.isFixedPoint() || choice != FXP_REMOVE_TRAILING_ZEROS)
        return integer;

    const DataValue stripped = integer.removeTrailingZeros();
    // The stripped zeros move into the exponent of the caller's type: a stored 24 becomes 3 with
    // exponent 3, and a scaling exponent of -4 becomes -1, so 24 * 2^-4 and 3 * 2^-1 are both 1.5.
    type = withExponent(scaled, checkedExponent(exponentOf(scaled) + stripped.fType.fixedExponent()));
    // Keeps the integer type for the stripped bits, so the result gives the quantized number only
    // when read with the updated `type`.
    return {integer.fType, stripped.fStorage};
}

DataValue DataValue::toFixpt() const
{
    if (!fType.hasInfs())
        return fType.isTrueFixpt() ? *this : convert(kOneBitType, MathMode::nearSaturate());

    // Takes the stored double and not the real-world value, so that slope and bias are carried
    // over in the type without rounding.
    const double stored = fStorage.fValue.FltPt;
    if (!std::isfinite(stored))
        fail(key::fxpGeneralMsg("Double value must be finite."));
    const DataValue exact = canonicalFixpt(stored).fixptShrinkWordLength();
    const fxpDataTypeProp& word = encodingOf(exact);
    // The exponents add up: a stored 6.0 is 3 * 2^1, and with a scaled-double exponent of -4 it
    // becomes 3 * 2^-3 = 0.375, which equals 6 * 2^-4.
    return exact.rescale(fxpDataTypeProp(word.isSigned(), word.wordLength, fType.slopeAdjustmentFactor(),
                                         checkedExponent(exponentOf(word) + fType.fixedExponent()),
                                         fType.bias()));
}

std::optional<DataValue> DataValue::toFixptIfPossible() const
{
    try {
        return toFixpt();
    } catch (const rk::except::Exception<key::fxpGeneralMsg>&) {
        // Covers values that are not finite and exponents that do not fit an int; exceptions with
        // other keys pass through.
        return std::nullopt;
    }
}

} // namespace FXP
