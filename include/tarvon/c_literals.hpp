#pragma once

// Stored integers as constants of generated C code. Null hardware is an ASIC. Output strings are overwritten.

#include <tarvon/block_properties.hpp>

#include <tarvon_host/scalar_oversized.hpp>

#include <string>

/// The stored integer as a single-word literal or, when the type is longer than a microprocessor's largest
/// integer, as a multiword literal. Refuses the types that `fhpConvertFat2DecTxt` refuses, leaving `out` empty.
TARVON_API void* fhpConvertFat2Text(fxpBlockProperties* bp, const fxpProdHardware* hardware,
                                    const fxpDataTypeProp* type, const fxpScalarOversized* value,
                                    std::string* out);

/// A decimal constant of the type's container: "((UINT8_T)(200U))" below the size of an int, "(-5)" for an int,
/// "(100000UL)" or "(100000LL)" above, and "(MIN_int64_T)" for the least 64-bit long. On a target that is no
/// microprocessor the container is as long as the word: "((INT12_T)(5))". Fails as `fhpConvertFat2DecTxt` does.
TARVON_API void* fhpConvertFat2SingleWordLiteral(fxpBlockProperties* bp, const fxpProdHardware* hardware,
                                                 const fxpDataTypeProp* type, const fxpScalarOversized* value,
                                                 std::string* out);

/// An initialiser of the target's largest integers, the lowest first and the highest sign-extended:
/// "{ { 0x1UL, 0UL } }". Each word holds as many whole hexadecimal digits as the largest integer has room for
/// (at least one), so that `fhpConvertMultiWordHexStr2Fat` reads the literal back: with 18-bit integers a word
/// is 4 digits, and 0x40000 is "{ { 0UL, 0x4UL } }". The type must be fixed point or boolean, of 1 to 128
/// bits, and no pointer may be null. The result is always null.
TARVON_API void* fhpConvertFat2MultiWordLiteral(const fxpProdHardware* hardware, const fxpDataTypeProp* type,
                                                const fxpScalarOversized* value, std::string* out);

/// Writes the size of the microprocessor's first integer that holds the word length, or else of its largest.
/// For any other target `container` stays as it is.
TARVON_API void fhpLiteralContainerWordLength(const fxpProdHardware* hardware, int wordLength,
                                              unsigned* container);

/// Removes the leading zeros of each number between an "x" and the next "U", and writes "0x0UL" as "0UL".
TARVON_API void fhpTrimHexLiteralZeros(std::string& text);
