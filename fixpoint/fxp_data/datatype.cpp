/*
 * Builds type descriptors and answers questions about them. The fixed-point and scaled-double
 * factories all end in the constructor that takes the separate parts, which checks them and then
 * normalizes the scaling, while the double, single and boolean factories copy constants. Queries
 * read the one descriptor held in `fProp`, and conversions return a new type and leave the object
 * as it was. A broken precondition leaves as an exception that carries a message key.
 */
#include <tarvon/data_type.hpp>

#include "fxp_data/exceptions.hpp"
#include "fxp_util/derived_types.hpp"

#include <tarvon/cast_analysis.hpp>
#include <tarvon/fat_scalar.hpp>
#include <tarvon/scalar_values.hpp>

#include <cmath>

using namespace tarvon;

namespace FXP {
namespace {

// The descriptor comes by value, so the caller's type stays as it is; word, slope and bias carry
// over and only the mode differs. A type not in mode `from` throws.
DataType changeMode(fxpDataTypeProp type, fxpModeDataType from, fxpModeDataType to)
{
    require<key::fxpDefaultMsg>(type.mode == from);
    type.mode = to;
    return type;
}

} // namespace

// Takes the descriptor as it stands, without normalizing its scaling; the one thing refused is a
// boolean with a word length below 1.
DataType::DataType(const fxpDataTypeProp& descriptor) : fProp(descriptor)
{
    require<key::fxpDefaultMsg>(!fProp.isBoolean() || fProp.wordLength >= 1);
}

DataType::DataType(fxpModeDataType mode, bool isSigned, int wordLength, double slopeAdjustmentFactor,
                   int fixedExponent, double bias, fxpDataTypeDTOMode overrideMode)
    : fProp(mode, isSigned, wordLength, slopeAdjustmentFactor, fixedExponent, bias, overrideMode)
{
    // Compares the length read back from the descriptor with the argument, so a length that the
    // descriptor did not keep as given is refused.
    require<key::WordLengthTooLarge>(this->wordLength() == wordLength);
    require<key::WordLengthNegative>(wordLength >= 0);
    // A length of zero passes the check above and fails here, which gives it a message of its own.
    require<key::WordLengthNotRepresentable>(wordLength >= 1);
    require<key::NotfiniteBias>(std::isfinite(bias));
    require<key::NotfiniteSlopeAdjustFactor>(std::isfinite(slopeAdjustmentFactor));
    require<key::NegativeZeroSlopeAdjustFactor>(slopeAdjustmentFactor > 0.0);
    // Runs after the checks, so it only meets a finite slope above zero and a finite bias.
    fProp.normalizeScaling();
}

DataType DataType::internalFixptT(bool isSigned, int wordLength, double slopeAdjustmentFactor,
                                  int fixedExponent, double bias)
{
    return fixptT(FXP_MODE_FIXED_POINT, isSigned, wordLength, slopeAdjustmentFactor, fixedExponent, bias,
                  FXP_DTO_INHERIT);
}

void DataType::ThrowExceptionForDTFromNotRight()
{
    fail<key::DTFromNotRight>();
}

DataType DataType::fixptT(fxpModeDataType mode, bool isSigned, int wordLength, double slopeAdjustmentFactor,
                          int fixedExponent, double bias, fxpDataTypeDTOMode overrideMode)
{
    return {mode, isSigned, wordLength, slopeAdjustmentFactor, fixedExponent, bias, overrideMode};
}

DataType DataType::fixptT(bool isSigned, int wordLength, int fractionLength)
{
    // The negation is done in 64 bits because the negative of the lowest int does not fit an int.
    // A fraction length of 4 gives the exponent -4, so a stored 24 means 24 * 2^-4 = 1.5.
    return internalFixptT(isSigned, wordLength, 1.0, clampToInt(-std::int64_t{fractionLength}), 0.0);
}

DataType DataType::fixptT(bool isSigned, int wordLength, double slope, double bias)
{
    // The whole slope goes in as the adjustment factor with exponent 0, and the constructor
    // normalizes the pair.
    return internalFixptT(isSigned, wordLength, slope, 0, bias);
}

DataType DataType::fixptT(bool isSigned, int wordLength, double slopeAdjustmentFactor, int fixedExponent,
                          double bias)
{
    // A NaN passes both comparisons, but the constructor's finiteness check then throws for it.
    if (slopeAdjustmentFactor < 1.0 || slopeAdjustmentFactor >= 2.0)
        fail<key::fxpDefaultMsg>();
    return internalFixptT(isSigned, wordLength, slopeAdjustmentFactor, fixedExponent, bias);
}

DataType DataType::intT(bool isSigned, int wordLength)
{
    return fixptT(isSigned, wordLength, 0);
}

DataType DataType::signedT(int wordLength)
{
    return intT(true, wordLength);
}

DataType DataType::unsignedT(int wordLength)
{
    return intT(false, wordLength);
}

DataType DataType::scaledDoubleT(bool isSigned, int wordLength, int fixedExponent, double slopeAdjustmentFactor,
                                 double bias)
{
    return fixptT(FXP_MODE_SCALED_DOUBLE, isSigned, wordLength, slopeAdjustmentFactor, fixedExponent, bias,
                  FXP_DTO_INHERIT);
}

DataType DataType::doubleT()
{
    return kDoubleType;
}

DataType DataType::singleT()
{
    return kSingleType;
}

DataType DataType::booleanT()
{
    return kBooleanType;
}

void DataType::setFxpDataTypeProp(const fxpDataTypeProp& descriptor)
{
    *this = DataType(descriptor);
}

// An adjustment of 1.5 with exponent -3 gives 1.5 / 8 = 0.1875.
double DataType::totalSlope() const
{
    return std::ldexp(slopeAdjustmentFactor(), fixedExponent());
}

unsigned DataType::sizeofCompact() const
{
    return fxpDataTypeProp_GetSize(&fProp);
}

bool DataType::isNominallyScaled() const
{
    return fProp.isScaled() && fProp == nominal(fProp);
}

bool DataType::isFxpBinaryPoint() const
{
    require<key::fxpDefaultMsg>(isTrueFixpt());
    return fProp.isBinaryPoint();
}

bool DataType::canRepresentZero() const
{
    return fxpDataTypeCanRepresentZero(&fProp);
}

// For a type without scaling the mode alone decides, so differences in its other fields do not
// count.
bool DataType::equals(const DataType& other) const
{
    return fProp.isScaled() ? fProp == other.fProp : mode() == other.mode();
}

DataType DataType::binaryPart() const
{
    require<key::fxpDefaultMsg>(isTrueFixpt());
    return binaryPointPart(fProp);
}

DataType DataType::fixptToScaledDouble() const
{
    return changeMode(fProp, FXP_MODE_FIXED_POINT, FXP_MODE_SCALED_DOUBLE);
}

DataType DataType::scaledDoubleToFixpt() const
{
    return changeMode(fProp, FXP_MODE_SCALED_DOUBLE, FXP_MODE_FIXED_POINT);
}

DataType DataType::nominallyScaledType() const
{
    // A scaled double loses its scaling by becoming a plain double; types that are neither this
    // nor true fixed-point come back unchanged.
    if (fProp.isScaledDouble())
        return doubleT();
    return isTrueFixpt() ? nominal(fProp) : fProp;
}

DataType DataType::container(const fxpBlockProperties* bp) const
{
    // The promotion writes into its argument, so it works on a copy.
    fxpDataTypeProp widened = fProp;
    throwIfFailed(fxpPromoteToDeploymentSize(bp, &widened, false));
    return widened;
}

} // namespace FXP
