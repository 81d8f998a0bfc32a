#pragma once

// Bit-level work on fat scalars, and the storage sizes of types. Nothing here allocates or reports.
//
// Unless a floating mode is mentioned, the type must be fixed point or boolean, of 1 to 128 bits. The bit "of
// weight e" is the one worth 2^e, at index e - fixedExponent. Counts and weights may have any size.

#include <tarvon/export.hpp>

#include <tarvon_host/data_type.hpp>
#include <tarvon_host/scalar_oversized.hpp>

/// Whether the highest bit of the word is set, whatever the signedness.
TARVON_API bool fxp_FATPT_IsMSBitSet(const fxpScalarOversized* value, const fxpDataTypeProp* type);
/// Whether the stored integer is negative.
TARVON_API bool fxp_FATPT_IsNegative(const fxpScalarOversized* value, const fxpDataTypeProp* type);
/// Sets the highest bit of the word.
TARVON_API void fxp_FATPT_SetMSBit(fxpScalarOversized* value, const fxpDataTypeProp* type);
/// Sets the `count` highest bits of the word.
TARVON_API void fxp_FATPT_SetTopBits(fxpScalarOversized* value, const fxpDataTypeProp* type, int count);
/// Writes the largest or the smallest stored integer.
TARVON_API void fxp_FATPT_SetMax(fxpScalarOversized* value, const fxpDataTypeProp* type);
TARVON_API void fxp_FATPT_SetMin(fxpScalarOversized* value, const fxpDataTypeProp* type);

/// The bit of that weight: clear below the word, the sign above it.
TARVON_API bool fxp_FATPT_GetBitOfWeight(const fxpScalarOversized* value, const fxpDataTypeProp* type,
                                         int weight);
/// Sets the bit of that weight if it lies in the word.
TARVON_API void fxp_FATPT_SetBitOfWeight(fxpScalarOversized* value, const fxpDataTypeProp* type, int weight);
/// Whether all bits below that weight are clear; above the word, whether the value is not negative.
TARVON_API bool fxp_FATPT_BitsBelowWeightAreZero(const fxpScalarOversized* value, const fxpDataTypeProp* type,
                                                 int weight);
/// Whether exactly one bit is set.
TARVON_API bool fxp_FATPT_IsSingleBit(const fxpScalarOversized* value, const fxpDataTypeProp* type);
/// The index of that bit, or -1.
TARVON_API int fxp_FATPT_SingleBitIndex(const fxpScalarOversized* value, const fxpDataTypeProp* type);

/// Shifts within the word; zeros enter.
TARVON_API void fxp_FATPT_ShiftLeft(fxpScalarOversized* value, const fxpDataTypeProp* type, unsigned count);
TARVON_API void fxp_FATPT_ShiftRightLogical(fxpScalarOversized* value, const fxpDataTypeProp* type,
                                            unsigned count);
/// Shifts right, rounding toward minus infinity; a negative count shifts left.
TARVON_API void fxp_FATPT_ShiftRightArith(fxpScalarOversized* value, const fxpDataTypeProp* type, int count);

/// Adds or subtracts one, wrapping silently.
TARVON_API void fxp_FATPT_IncrementLSB(fxpScalarOversized* value, const fxpDataTypeProp* type);
TARVON_API void fxp_FATPT_DecrementLSB(fxpScalarOversized* value, const fxpDataTypeProp* type);

/// Inverts the word, in place or into `out`. For a floating mode the bit pattern of the double is inverted in
/// the 32-bit chunks that the word length reaches, the top one of them cut to the word; the chunks above stay.
TARVON_API void fxp_FATPT_OnesComplement(fxpScalarOversized* value, const fxpDataTypeProp* type);
TARVON_API void fxp_FATPT_BitwiseNot(fxpScalarOversized* out, const fxpScalarOversized* value,
                                     const fxpDataTypeProp* type);
/// `value &= other` and `value ^= other`.
TARVON_API void fxp_FATPT_BitwiseAndEqual(fxpScalarOversized* value, const fxpScalarOversized* other,
                                          const fxpDataTypeProp* type);
TARVON_API void fxp_FATPT_BitwiseXorEqual(fxpScalarOversized* value, const fxpScalarOversized* other,
                                          const fxpDataTypeProp* type);

/// 32 bits of the sign-extended stored integer; chunk 0 is the lowest.
TARVON_API std::uint32_t fxp_FATPT_GetU32Chunk(const fxpScalarOversized* value, const fxpDataTypeProp* type,
                                               unsigned index);
/// Stores those bits of `chunk` that lie in the word, and returns the chunk as it then reads.
TARVON_API std::uint32_t fxp_FATPT_SetU32Chunk(fxpScalarOversized* value, const fxpDataTypeProp* type,
                                               std::uint32_t chunk, unsigned index);

/// Shifts the significant bits up to the top of the word and lowers the exponent to match. Returns the shift.
TARVON_API int fsoNormalize(fxpScalarOversized* value, fxpDataTypeProp* type);
/// Shifts trailing zeros out and raises the exponent to match. With `adjustWordLength` the word shrinks as
/// well, to no less than 2 bits if signed and 1 if not.
TARVON_API void fsoRemoveTrailingZeros(fxpDataTypeProp* type, fxpScalarOversized* value, bool adjustWordLength);
/// The same for a thin element, keeping the word length. A floating mode is left alone.
TARVON_API void fxpRemoveTrailingZeros(void* element, fxpDataTypeProp* type);
/// Restates the value in the shortest word that holds it.
TARVON_API void fsoShrinkWordLength(fxpDataTypeProp* type, fxpScalarOversized* value);
/// The index of the highest set bit of a thin element; 0 when none is set.
TARVON_API int fxpLog2OfThinPower2(const void* element, const fxpDataTypeProp* type);

/// The type of the stored integer: any type with exponent 0, factor 1 and bias 0.
TARVON_API fxpDataTypeProp fxpDataTypePropCopyNominal(const fxpDataTypeProp* type);
/// The id of the built-in type that stores the elements of any type; `CV_NO_TYPE` above 32 bits.
TARVON_API int fxpDataTypeGetHostBuiltinId(const fxpDataTypeProp* type);
/// The bytes of a thin element of any type: 1, 2, 4, 8 or 16.
TARVON_API unsigned fxpDataTypeProp_GetSize(const fxpDataTypeProp* type);
/// The bits of the words that a thin element is handled in: 64 for integers above 32 bits, else 32.
TARVON_API int fxpDataTypeProp_GetChunkSize(const fxpDataTypeProp* type);
/// The bits of the host's widest word: 64.
TARVON_API int fxpGetChunkSizeOfHost();

/// The base-2 logarithm, exact for powers of two.
TARVON_API double fxpLog2Double(double value);
/// The nearest integer, ties away from zero.
TARVON_API double fxpSoftRound(double value);
