/*
 * Implements the public functions that move single values between thin elements, fat scalars and
 * real numbers, and that ask simple questions of them. Most are thin wrappers: an element is
 * loaded through `ThinFormat` into a `Fat`, and the shared helpers do the arithmetic there.
 * Functions that can raise an event build a `Call` first, test their arguments and only then write
 * outputs.
 */
#include <tarvon/scalar_values.hpp>

#include "fxp_util/context/arguments.hpp"
#include "fxp_util/scalar/real_world.hpp"
#include "fxp_util/scalar/thin.hpp"

#include <tarvon/fat_scalar.hpp>

#include <tarvon_host/cast_properties.hpp>

#include <cstdio>

using namespace tarvon;

namespace {

template <class Real>
void* convertReal(fxpBlockProperties* bp, Fat* out, const fxpDataTypeProp* type, Real value, int rounding,
                  int overflow)
{
    Call call(bp, rounding, overflow);
    if (!acceptsArguments(call, {{out, "out"}}, {type}))
        return call.finish();
    *out = fromReal(call, *type, value, call.modes());
    return call.finish();
}

void storeConstant(void* element, const fxpDataTypeProp& type, double value)
{
    // No call is involved, so a constant that the type cannot hold raises no event with any block.
    ThinFormat(type).store(element, constant(type, value));
}

bool isWiderThanChunk(const fxpDataTypeProp& type)
{
    return type.storesInteger() && type.wordLength > 32;
}

} // namespace

void fhpReformatThin2Fat(Fat* value, const fxpDataTypeProp* type, const void* element)
{
    *value = ThinFormat(*type).load(element);
}

// Same as the reformatting function: the layout changes and the scaling is left alone.
void fhpConvertThin2Fat(Fat* value, const fxpDataTypeProp* type, const void* element)
{
    fhpReformatThin2Fat(value, type, element);
}

void fhpReformatFat2Thin(void* element, const Fat* value, const fxpDataTypeProp* type)
{
    ThinFormat(*type).store(element, *value);
}

void fhpConvertFat2Thin(void* element, const Fat* value, const fxpDataTypeProp* type)
{
    fhpReformatFat2Thin(element, value, type);
}

double fhpConvertFat2RwvDbl(const Fat* value, const fxpDataTypeProp* type)
{
    return realWorldValue(*value, *type);
}

double fhpConvertFat2RwvDblViaStoredInt(const Fat* value, const fxpDataTypeProp* type)
{
    return computedValue<double>(*value, *type);
}

float fhpConvertFat2RwvSgl(const Fat* value, const fxpDataTypeProp* type)
{
    return computedValue<float>(*value, *type);
}

double fhpConvertFatStoredInt2Dbl(const Fat* value, const fxpDataTypeProp* type)
{
    return storedNumber<double>(*value, *type);
}

float fhpConvertFatStoredInt2Sgl(const Fat* value, const fxpDataTypeProp* type)
{
    return storedNumber<float>(*value, *type);
}

double fhpConvertFat2StoredIntDbl(const Fat* value, const fxpDataTypeProp* type)
{
    // `nominal` takes the scaling out of the type, so the real-world value under it is the stored
    // integer.
    return realWorldValue(*value, nominal(*type));
}

double fxpScGetRealWorldValue(fxpBlockProperties* bp, const void* element, const fxpDataTypeProp* type)
{
    if (isWiderThanChunk(*type) || type->isFloatingPoint())
        return realWorldValue(ThinFormat(*type).load(element), *type);
    // Stored integers of at most 32 bits are exact in a double, so nothing has been rounded before
    // the scaling is applied.
    return applyScaling(fxpScGetStoredIntegerValue(bp, element, type), slopeOf(*type), type->bias);
}

double fxpScGetStoredIntegerValue(fxpBlockProperties*, const void* element, const fxpDataTypeProp* type)
{
    if (isWiderThanChunk(*type))
        return realWorldValue(ThinFormat(*type).load(element), nominal(*type));
    // A fixed-point element is read at the full size of its storage, not at its word length: a
    // 12-bit type that takes 2 bytes is loaded as 16 bits, so the padding bits count too.
    fxpDataTypeProp container = *type;
    if (type->isFixedPoint())
        container.wordLength = 8 * static_cast<int>(fxpDataTypeProp_GetSize(type));
    return storedNumber<double>(ThinFormat(container).load(element), container);
}

void* fhpConvertRwvDbl2Fat(fxpBlockProperties* bp, Fat* out, const fxpDataTypeProp* type, double value,
                           int rounding, int overflow)
{
    return convertReal(bp, out, type, value, rounding, overflow);
}

void* fhpConvertRwvSgl2Fat(fxpBlockProperties* bp, Fat* out, const fxpDataTypeProp* type, float value,
                           int rounding, int overflow)
{
    return convertReal(bp, out, type, value, rounding, overflow);
}

void* fhpConvertDbl2FatChunks(fxpBlockProperties* bp, Fat* out, fxpDataTypeProp* outType, double value,
                              int precision)
{
    Call call(bp);
    if (!acceptsArguments(call, {{out, "out"}, {outType, "outType"}}))
        return call.finish();
    *out = {};
    if (std::isinf(value))
        call.reportOutOfRange(FXP_OVERFLOW_SATURATE);
    // If the event has stopped the call, `outType` keeps what the caller had in it and `out` is
    // zero. Otherwise an infinity goes on as zero.
    if (call.stopped() && std::isinf(value))
        return call.finish();

    // NaN is taken as zero as well, but without an event.
    const double finite = std::isfinite(value) ? value : 0.0;
    int exponent = 0;
    std::frexp(finite, &exponent);
    // One bit of the longest word is set aside for the sign. The magnitude is below 2^exponent, so
    // `bits - exponent` fraction bits fill the word without overflow, and rounding to zero cannot
    // enlarge it. With precision 8, 5.0 = 0.625 * 2^3 gets a signed 9-bit word with 5 fraction
    // bits and is stored as 160.
    const int bits = std::clamp(precision, 0, kMaxWordLength - 1);
    *outType = {true, bits + 1, bits - exponent};
    *out = fromReal(call, *outType, finite, {FXP_ROUNDING_ZERO, FXP_OVERFLOW_WRAP});
    return nullptr;
}

double fxpScQuantize(fxpBlockProperties* bp, double value, const fxpDataTypeProp* type,
                     const fxpOperationChoices* choices)
{
    // This call has no block; it serves only to turn the choices into modes.
    const Modes modes = Call(nullptr, choices).modes();
    return FXPCORE::mpr_quantize(&orNullClient(clientOf(bp)), value, type, modes.rounding, modes.overflow);
}

void fhpDtpZeroRwv2Oversized(const fxpDataTypeProp* type, Fat* out)
{
    *out = constant(*type, 0.0);
}

void fhpDtpOneRwv2Oversized(const fxpDataTypeProp* type, Fat* out)
{
    *out = constant(*type, 1.0);
}

void fhpDtpMinusOneRwv2Oversized(const fxpDataTypeProp* type, Fat* out)
{
    *out = constant(*type, -1.0);
}

void fhpDtpZeroRwv2UnionAll(const fxpDataTypeProp* type, void* element)
{
    storeConstant(element, *type, 0.0);
}

void fhpDtpOneRwv2Thin(const fxpDataTypeProp* type, void* element)
{
    storeConstant(element, *type, 1.0);
}

void fhpDtpMinusOneRwv2Thin(const fxpDataTypeProp* type, void* element)
{
    storeConstant(element, *type, -1.0);
}

void fhpDtpSign2Thin(void* element, const fxpDataTypeProp* type, int sign)
{
    // Any positive `sign` counts as 1 and any negative one as -1, so 7 stores the constant 1.
    storeConstant(element, *type, std::clamp(sign, -1, 1));
}

void fhpDtpOneOrZero2Thin(void* element, const fxpDataTypeProp* type, int flag)
{
    storeConstant(element, *type, flag != 0 ? 1.0 : 0.0);
}

bool fxp_FAT_IsStoredIntegerNegative(const Fat* value, const fxpDataTypeProp* type)
{
    // The bias plays no part: with slope 1 and bias 5 a stored -1 stands for 4, yet the answer is
    // true. Types that store no integer are judged by `FltPt`, where negative zero and NaN are not
    // negative.
    return type->storesInteger() ? Word(*type).isNegative(*value) : value->FltPt < 0.0;
}

bool fxp_FAT_IsNegative(const Fat* value, const fxpDataTypeProp* type)
{
    return isNegative(*value, *type);
}

bool fxp_FAT_IsZero(const Fat* value, const fxpDataTypeProp* type)
{
    return isZero(*value, *type);
}

int fxpScValueIsZero(fxpBlockProperties*, const void* element, const fxpDataTypeProp* type)
{
    return fxpThinValueIsNonZero(element, type) ? 0 : 1;
}

bool fxpThinValueIsNonZero(const void* element, const fxpDataTypeProp* type)
{
    return !isZero(ThinFormat(*type).load(element), *type);
}

bool fxpDataTypeCanRepresentZero(const fxpDataTypeProp* type)
{
    constexpr fxpOperationChoices kNearest{FXP_ROUNDING_NEAREST, FXP_OVERFLOW_SATURATE};
    // Zero is representable if quantising it gives it back. An unsigned type with slope 1 and bias
    // 10 saturates at 10, so the answer there is no.
    return type->isFloatingPoint() || type->isBoolean() || fxpScQuantize(nullptr, 0.0, type, &kNearest) == 0.0;
}

double fxpRealWorldToStoredDouble(double value, double bias, double slopeAdjustment, int fixedExponent)
{
    // The equality test comes first so that a slope that has underflowed to zero does not lead to
    // 0/0. For value 7, bias 1, adjustment 1.5 and exponent 1 the result is 6 / 3 = 2.
    return value == bias ? 0.0 : (value - bias) / timesPowerOfTwo(slopeAdjustment, fixedExponent);
}

void* fxp_FAT_FindPower2Exponent(fxpBlockProperties* bp, const fxpDataTypeProp* type, const Fat* value,
                                 bool* found, std::uint32_t* exponent)
{
    Call call(bp);
    if (!acceptsArguments(call, {{found, "found"}, {exponent, "exponent"}}, {type}))
        return call.finish();
    // Stays -1 if there is no single bit, which the range test below turns into "not found". That
    // test also rejects the sign bit, such as bit 7 of a signed 8-bit word.
    int index = -1;
    if (type->storesInteger()) {
        index = fxp_FATPT_SingleBitIndex(value, type);
    } else if (int above = 0; std::frexp(value->FltPt, &above) == 0.5) {
        // `frexp` yields exactly 0.5 for positive powers of two only: 8 is 0.5 * 2^4, so its index
        // is 3. A fraction such as 0.25 gives -2 and is rejected below.
        index = above - 1;
    }
    *found = !call.stopped() && index >= 0 && index < type->getWordLengthNonSign();
    // `exponent` is left untouched when nothing is found.
    if (*found)
        *exponent = static_cast<std::uint32_t>(index);
    return nullptr;
}

void fxpPrintScalarOversized(const Fat* value, const fxpDataTypeProp* type)
{
    std::printf("Value of fxpScalarOversized\n");
    for (int i = 0; i < static_cast<int>(std::size(value->FixPt)); ++i)
        std::printf("   pFatVal->FixPt[%d] = %u\n", i, value->FixPt[i]);
    std::printf("\n   pFatVal->FltPt = %g\n", value->FltPt);
    // Without a type the chunks and the floating-point member are still printed, as they need no
    // scaling.
    if (type)
        std::printf("\n   RWV = %g\n", realWorldValue(*value, *type));
    std::printf("\n");
}
