#pragma once

#include <tarvon/block_properties.hpp>
#include <tarvon/data_exceptions.hpp>

#include <boost/logic/tribool.hpp>

#include <cstddef>

namespace FXP {

/// The type of a `DataValue`: a descriptor with checked construction.
///
/// Failures are thrown (data_exceptions.hpp). A type may be longer than 128 bits, but then it has no values.
class TARVON_API DataType {
public:
    /// The signed 16-bit integer type.
    DataType() = default;
    /// The descriptor as it is. A boolean of less than one bit throws "fxpDefaultMsg".
    DataType(const fxpDataTypeProp& descriptor);

    /// Any type. Its factor is brought into [1, 2), unless that would overflow the exponent.
    ///
    /// This and the other factories throw, in this order: "WordLengthTooLarge" for an unknown mode,
    /// "WordLengthNegative", "WordLengthNotRepresentable" for 0 bits, "NotfiniteBias",
    /// "NotfiniteSlopeAdjustFactor" and "NegativeZeroSlopeAdjustFactor".
    static DataType fixptT(fxpModeDataType mode, bool isSigned, int wordLength, double slopeAdjustmentFactor,
                           int fixedExponent, double bias, fxpDataTypeDTOMode overrideMode);
    /// A binary-point type.
    static DataType fixptT(bool isSigned, int wordLength, int fractionLength);
    /// A fixed-point type whose total slope is split into factor and exponent.
    static DataType fixptT(bool isSigned, int wordLength, double slope, double bias);
    /// A fixed-point type with the scaling as given. A factor outside [1, 2) throws "fxpDefaultMsg".
    static DataType fixptT(bool isSigned, int wordLength, double slopeAdjustmentFactor, int fixedExponent,
                           double bias);
    /// Integer types.
    static DataType intT(bool isSigned, int wordLength);
    static DataType signedT(int wordLength);
    static DataType unsignedT(int wordLength);
    /// A scaled double. Note that the exponent comes before the factor.
    static DataType scaledDoubleT(bool isSigned, int wordLength, int fixedExponent,
                                  double slopeAdjustmentFactor, double bias);
    /// The host's built-in types that are not fixed point.
    static DataType doubleT();
    static DataType singleT();
    static DataType booleanT();

    /// The descriptor, for the flat interface.
    const fxpDataTypeProp& getFxpDataTypeProp() const { return fProp; }
    /// Replaces the descriptor. It is checked as by the constructor.
    void setFxpDataTypeProp(const fxpDataTypeProp& descriptor);

    /// How values are stored.
    fxpModeDataType mode() const { return fProp.mode; }
    /// The bits of the word, the sign included; -1 for an unknown mode.
    int wordLength() const { return fProp.isKnownMode() ? fProp.wordLength : -1; }
    /// The scaling of a fixed-point or scaled-double type; for any other mode that of an integer.
    int fixedExponent() const { return fProp.isScaled() ? fProp.fixedExponent : 0; }
    double slopeAdjustmentFactor() const { return fProp.isScaled() ? fProp.slopeAdjustment : 1.0; }
    double bias() const { return fProp.isScaled() ? fProp.bias : 0.0; }
    /// The factor times 2 to the exponent.
    double totalSlope() const;
    /// The bytes of one packed element.
    unsigned sizeofCompact() const;

    /// Fixed point.
    bool isTrueFixpt() const { return fProp.isFixedPoint(); }
    /// Double or single.
    bool isTrueFloat() const { return fProp.isFloatingPoint(); }
    /// Double or scaled double, under either name: `isFloat` is false for a single.
    bool isDoubleOrScaledDouble() const { return fProp.isDouble() || fProp.isScaledDouble(); }
    bool isFloat() const { return isDoubleOrScaledDouble(); }
    /// Double, single or scaled double.
    bool hasInfs() const { return isTrueFloat() || fProp.isScaledDouble(); }
    bool hasNaNs() const { return hasInfs(); }
    /// Fixed point or scaled double, with slope 1 and bias 0.
    bool isNominallyScaled() const;
    /// Fixed point with slope 1 and bias 0.
    bool isTrivialFixpt() const { return isTrueFixpt() && isNominallyScaled(); }
    /// Whether the factor is 1 and the bias 0. Any mode but fixed point throws "fxpDefaultMsg".
    bool isFxpBinaryPoint() const;
    /// Whether zero is one of the type's values.
    bool canRepresentZero() const;
    /// Whether the modes are equal and, for fixed point and scaled double, the word and the scaling too.
    bool equals(const DataType& other) const;

    /// The type with factor 1 and bias 0. Any mode but fixed point throws "fxpDefaultMsg".
    DataType binaryPart() const;
    /// The same word and scaling in the other mode. A type not of the mode named first throws "fxpDefaultMsg".
    DataType fixptToScaledDouble() const;
    DataType scaledDoubleToFixpt() const;
    /// The type of the stored number: an integer type for fixed point, double for a scaled double, else this.
    DataType nominallyScaledType() const;
    /// The type widened to the integer that holds it on the context's target.
    DataType container(const fxpBlockProperties* bp) const;

    /// Whether `other` is known to hold every value of this type. Fixed-point types must agree in factor and
    /// bias for that. The answer is never indeterminate.
    boost::logic::tribool fitsIn(const DataType& other) const;
    /// The same for double and single, which are said to hold binary-point types only. A boolean or scaled
    /// double throws "fxpDefaultMsg".
    boost::logic::tribool fitsInDouble() const;
    boost::logic::tribool fitsInSingle() const;

    /// Writes "{mode='fixpt' signed=true bits=16 slope=1*2^-4 bias=0}" as `kqSNprintf` does.
    int toString(char* buffer, std::size_t size) const;

private:
    DataType(fxpModeDataType mode, bool isSigned, int wordLength, double slopeAdjustmentFactor,
             int fixedExponent, double bias, fxpDataTypeDTOMode overrideMode);
    static DataType internalFixptT(bool isSigned, int wordLength, double slopeAdjustmentFactor,
                                   int fixedExponent, double bias);
    [[noreturn]] static void ThrowExceptionForDTFromNotRight();

    fxpDataTypeProp fProp;
};

} // namespace FXP
