#pragma once

// The exact text of stored integers, and decimal text of real-world numbers. Nothing depends on the locale. An
// output string loses its earlier content.

#include <tarvon/block_properties.hpp>

#include <tarvon_host/scalar_oversized.hpp>
#include <tarvon_host/text.hpp>

#include <string>

/// The stored integer, not the real-world value, in decimal. A type that stores no integer is
/// "Unsupporteddatatype". After an error, also one that the client held already, `out` is empty.
TARVON_API void* fhpConvertFat2DecTxt(fxpBlockProperties* bp, const fxpDataTypeProp* type,
                                      const fxpScalarOversized* value, std::string* out);

/// The stored integer in as many upper-case hexadecimal digits as the word needs, sign-extended to fill the
/// first. The type must be fixed point or boolean, of 1 to 128 bits, and no pointer may be null.
TARVON_API void fhpConvertFat2HexTxt(const fxpDataTypeProp* type, const fxpScalarOversized* value,
                                     std::string* out);

/// Reads a multiword literal such as "{ { 0x1UL, 0xFFUL } }": every "UL" ends a hexadecimal word, the lowest
/// first, that fills `wordBits` / 4 digits (rounded down). A word with more digits takes the room of its
/// digits. Returns the number of chunks up to the highest that is not zero; bits beyond the 128th are dropped
/// and make that 4. The result belongs to no type: the sign extension in a negative literal's top word is
/// still there.
TARVON_API int fhpConvertMultiWordHexStr2Fat(const std::string* text, unsigned wordBits,
                                             fxpScalarOversized* out);

/// The quotient, rounded toward zero, and what remains of the dividend, all in one type and wrapping. After an
/// error both outputs are unchanged.
TARVON_API void* fhpFsoDivMod(fxpBlockProperties* bp, fxpScalarOversized dividend, fxpScalarOversized divisor,
                              fxpScalarOversized* quotient, fxpScalarOversized* remainder,
                              const fxpDataTypeProp* type);

/// A real-world value with no more decimals than the type's step has, provided that those are at most 8 and
/// come close to the value; otherwise its `fhpShortestDecimalText`. Where the decimals are limited, a value
/// that is not finite is spelt as by `printf`.
TARVON_API UString fhpBuildDecStringFromValue(double value, const fxpDataTypeProp* type);

/// A limit of the type: its `fhpSpecialDoubleText` if it has one, else its `fhpBuildDecStringFromValue` if the
/// step has at most 11 decimals, else its `fhpCompactDoubleText`.
TARVON_API UString fhpGetDTLimitString(double value, const fxpDataTypeProp* type);

/// The value's `fhpSpecialDoubleText` if it has one, else the first "%g" text of 4 or more digits that reads
/// back as the value, without needless zeros.
TARVON_API std::string fhpShortestDecimalText(double value);

/// "infinity", "-infinity", "NaN", the digits of an integer of magnitude below 2^63, or else "notSpecialDbl".
TARVON_API std::string fhpSpecialDoubleText(double value);

/// The host's compact C text of the value, without needless zeros.
TARVON_API std::string fhpCompactDoubleText(double value);

/// Where the parts of a number's text are.
struct fxpDecimalTextLayout {
    int dotPosition = -1;      ///< -1 without a point.
    int exponentPosition = -1; ///< -1 without an exponent.
    int digitsAfterDot = 0;    ///< All characters after the point, those of an exponent included.
};

/// The layout of the `fhpShortestDecimalText` of `step`.
TARVON_API fxpDecimalTextLayout fhpDecimalTextLayout(double step);

/// The distance between the value and the number that the text reads as.
TARVON_API double fhpDecimalTextError(double value, const std::string& text);

/// Removes the leading zeros of an exponent, which must not be zero itself: "1.5e+010" becomes "1.5e+10".
TARVON_API void fhpStripExponentZeros(std::string& text);

/// Removes the trailing zeros of a fraction, and a point that is left bare: "3.00e+10" becomes "3e+10".
TARVON_API void fhpStripFractionZeros(std::string& text);

/// The distance from the value's magnitude to the next larger double; NaN when the value is not finite.
TARVON_API double fxpDoubleEps(double value);
