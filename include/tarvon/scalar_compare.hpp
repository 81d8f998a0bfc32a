#pragma once

#include <tarvon/block_properties.hpp>

#include <tarvon_host/scalar_oversized.hpp>

/// The results of the three-way comparisons of a with b.
enum fxpCompareResult : int {
    FXP_COMPARE_UNDECIDED = -10, ///< No answer was reached.
    FXP_COMPARE_LESS = -1,
    FXP_COMPARE_EQUAL = 0,
    FXP_COMPARE_GREATER = 1,
    FXP_COMPARE_UNORDERED = 2, ///< A NaN is involved.
};

/// Compares two values of one type.
TARVON_API int fxp_FAT_ValueCompareSameDT(const fxpScalarOversized* a, const fxpScalarOversized* b,
                                          const fxpDataTypeProp* type);

/// Compares exactly two values of integer types that have one factor and bias.
TARVON_API int fxp_FAT_ValueCompareAlignedDT(const fxpScalarOversized* a, const fxpDataTypeProp* aType,
                                             const fxpScalarOversized* b, const fxpDataTypeProp* bType);

/// Compares exactly where the types are aligned, and otherwise the real-world values as doubles.
TARVON_API int fxp_FAT_ValueCompareMixedDT(const fxpScalarOversized* a, const fxpDataTypeProp* aType,
                                           const fxpScalarOversized* b, const fxpDataTypeProp* bType);

/// Compares where no common type is needed: the types are equal, aligned or both floating. Else undecided.
TARVON_API void fxp_FAT_ValueCompareDirect(const fxpScalarOversized* a, const fxpDataTypeProp* aType,
                                           const fxpScalarOversized* b, const fxpDataTypeProp* bType,
                                           int* result);

/// Casts both values into `compareType` and compares them there. An error leaves `result` as it was. The three
/// types are checked in the order of the arguments.
TARVON_API void* fxp_FAT_ValueCompareInType(fxpBlockProperties* bp, const fxpScalarOversized* a,
                                            const fxpDataTypeProp* aType, const fxpScalarOversized* b,
                                            const fxpDataTypeProp* bType, const fxpDataTypeProp* compareType,
                                            int* result, int rounding, int overflow);

/// The same, except that an error after the checks of the arguments leaves `result` undecided.
TARVON_API void* fxp_FAT_ValueCompareSpecifiedCompareType(fxpBlockProperties* bp, const fxpScalarOversized* a,
                                                          const fxpDataTypeProp* aType,
                                                          const fxpScalarOversized* b,
                                                          const fxpDataTypeProp* bType,
                                                          const fxpDataTypeProp* compareType, int* result,
                                                          int rounding, int overflow);

/// Compares directly where possible, else in the type that covers both: of up to 128 bits with `maxPrecision`,
/// otherwise fitted to the target. An error after the checks of the arguments leaves `result` undecided.
TARVON_API void* fxp_FAT_ValueCompareDiffDT(fxpBlockProperties* bp, const fxpScalarOversized* a,
                                            const fxpDataTypeProp* aType, const fxpScalarOversized* b,
                                            const fxpDataTypeProp* bType, int* result, int rounding,
                                            int overflow, bool maxPrecision);

/// The larger or the smaller of two values of one type. A NaN loses against a number.
TARVON_API fxpScalarOversized fxp_FAT_ValueMaxSameDT(const fxpScalarOversized* a, const fxpScalarOversized* b,
                                                     const fxpDataTypeProp* type);
TARVON_API fxpScalarOversized fxp_FAT_ValueMinSameDT(const fxpScalarOversized* a, const fxpScalarOversized* b,
                                                     const fxpDataTypeProp* type);
