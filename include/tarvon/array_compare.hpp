#pragma once

// Relational operators on arrays, under the rules of array_descriptor.hpp, and on thin elements. Nothing is
// logged. A kind that is not known is "fxpCompare_Unsupportedrelationaloperator".

#include <tarvon/array_descriptor.hpp>
#include <tarvon/scalar_compare.hpp>

/// What is asked of two values. With a NaN only "not equal" holds.
enum fxpComparisonType : std::int32_t {
    FXP_RELATION_EQUAL,
    FXP_RELATION_NOT_EQUAL,
    FXP_RELATION_LESS,
    FXP_RELATION_LESS_OR_EQUAL,
    FXP_RELATION_GREATER_OR_EQUAL,
    FXP_RELATION_GREATER,
    FXP_RELATION_THREE_WAY, ///< The `fxpCompareResult` itself.
};

/// y[i] = 1 where a[i] stands in the relation to b[i], else 0; the three-way kind writes -1, 0 or 1, and 1 for
/// a NaN. Both inputs are first cast into `compareType`, a scalar one once. After the arrays, `compareType` is
/// checked as their types are, a null one being "Unsupporteddatatype"; then the sizes, then that all three
/// arrays are real unless the kind is "equal" or "not equal"; the kind is checked at the first element.
TARVON_API void* fxpCompare(fxpBlockProperties* bp, fxpComparisonType kind, void* y,
                            const fxpArrayProp_tag* yProp, const fxpDataTypeProp* compareType, const void* a,
                            const fxpArrayProp_tag* aProp, const void* b, const fxpArrayProp_tag* bProp,
                            const fxpOperationChoices* choices);

/// Replaces an `fxpCompareResult` by the kind's answer, 1 or 0. An unknown kind leaves it as it is.
TARVON_API void* fxpGetCompResult(fxpComparisonType kind, fxpBlockProperties* bp, int* result);

/// The kind's answer for a and b, with b cast into the type of a. An error in the cast leaves 0; a refused
/// argument leaves `result` as it was. The types are checked in the order of the arguments, `compareType` last.
TARVON_API void* fxpScCompare(fxpBlockProperties* bp, fxpComparisonType kind, const void* a,
                              const fxpDataTypeProp* aType, const void* b, const fxpDataTypeProp* bType,
                              const fxpOperationChoices* choices, int* result);

/// The same, compared as `fxp_FAT_ValueCompareDiffDT` does with its greatest precision. Null choices are
/// nearest and saturate.
TARVON_API void* fxpScCompare2(fxpBlockProperties* bp, fxpComparisonType kind, const void* a,
                               const fxpDataTypeProp* aType, const void* b, const fxpDataTypeProp* bType,
                               int* result, const fxpOperationChoices* choices);

/// The same, with both cast into `compareType`.
TARVON_API void* fxpScCompareBySpecifiedCompareType(fxpBlockProperties* bp, fxpComparisonType kind,
                                                    const void* a, const fxpDataTypeProp* aType, const void* b,
                                                    const fxpDataTypeProp* bType,
                                                    const fxpDataTypeProp* compareType, int* result,
                                                    const fxpOperationChoices* choices);
