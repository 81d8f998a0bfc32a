#pragma once

// The second half of a split lookup: from the indices and fractions of prelookups to the values of a table of
// any number of dimensions.
//
// - Every descriptor is read in its storage type, whose size also stands in for an unknown `dtSize`. Two also
//   give their operation type: a difference is formed in that of its descriptor, and its product with the
//   fraction in that of the intermediate descriptor. Being differences, both are taken without a bias.
// - `strides` and `maxIndex` hold for each dimension the table elements from one index to the next, and the
//   index of its last breakpoint. An interpolation takes the first stride as 1.
// - The table is contiguous. If its `width` does not cover every index, the call ends with
//   "fxpKFInterpND_YDatahaveanelementforeveryindex"; a bad type ends it as array_descriptor.hpp says.
// - One step is left + (right - left) * fraction. With a fixed-point intermediate type only the product is
//   rounded; one that overflows its type wraps or saturates and is reported, so that type should hold the
//   largest difference in the table. Values are brought into the difference type without a report.
// - Products, sums and the results of inner dimensions report to the intermediate context and are logged there.

#include <tarvon/array_descriptor.hpp>
#include <tarvon/lookup_methods.hpp>

#include <tarvon_host/input_info.hpp>

/// How the indices address the end of a dimension. Any value but the second means the first.
enum IndexingConvention_tag : std::int32_t {
    INDEXING_LAST_INTERVAL,   ///< As the last interval with fraction 1.
    INDEXING_LAST_BREAKPOINT, ///< As the last breakpoint, whose fraction is not read.
};

/// Computes `count` adjacent outputs, and logs them. The first diagnostic ends the call.
///
/// `LOOKUP_INTRP_LINEAR` interpolates over the interpolated dimensions, with the indices and fractions cast
/// (floor, wrap) into the types of the two work descriptors; missing fractions count as 0. The other methods,
/// which read no work descriptor, pick one element: `LOOKUP_INTRP_NEAREST` moves up from a fraction of 0.5, the
/// others in the last interval when `info` says so. That element is cast into the output's type, except that
/// its bytes are copied if there is no intermediate descriptor and both have one size.
///
/// An index out of its range is replaced by the limit, and so is a fraction when clipping. An index that passes
/// the range tests but lies outside 0 to `maxIndex` is clamped too. Neither is an error. The four reports,
/// which may be null, are written while they are negative: the first three with the port of such an input (2d
/// for the index of interpolated dimension d, 2d + 1 for its fraction, then the index-only inputs), the last
/// with d, or 1000 + j for index-only input j, when a double or single index is not a whole number.
TARVON_API void* fxpKFInterpND(InputInfo& info, const unsigned long long* strides,
                               const unsigned long long* maxIndex, void* y, unsigned count,
                               const fxpArrayProp_tag* yProp, const fxpArrayProp_tag* indexWorkProp,
                               const fxpArrayProp_tag* fractionWorkProp, const char* table,
                               const fxpArrayProp_tag* tableProp, LookupIntrp interpolation,
                               LookupExtrp extrapolation, IndexingConvention_tag indexing,
                               int* firstClampedIndexPort, int* firstClampedFractionPort,
                               int* firstClampedIndexOnlyPort, int* firstNonIntegralIndex);

/// One interpolation over the dimensions 0 to `dim` of the part of the table that starts at element `offset`.
/// `indices` and `fractions` hold one value for each, in the work types; an index is truncated and clamped. The
/// imaginary part is written only for a complex result, and nothing on failure. The last three arguments are
/// not used.
TARVON_API void* fxpKFInterpLinearND(fxpBlockProperties* bp, fxpBlockProperties* intermediateBp,
                                     const fxpArrayProp_tag* intermediateProp,
                                     const fxpArrayProp_tag* intermediateDifferenceProp,
                                     const fxpArrayProp_tag* tableDifferenceProp, unsigned dim,
                                     unsigned long long offset, const unsigned long long* strides,
                                     const unsigned long long* maxIndex, fxpScalarOversizedComplex_tag* result,
                                     const fxpArrayProp_tag* resultProp, const fxpScalarOversized* indices,
                                     const fxpArrayProp_tag* indexWorkProp, const fxpScalarOversized* fractions,
                                     const fxpArrayProp_tag* fractionWorkProp, const char* table,
                                     const fxpArrayProp_tag* tableProp, const fxpOperationChoices* choices,
                                     HowLinInterp tableMethod, HowLinInterp intermediateMethod, LookupExtrp,
                                     bool*, bool*);

/// The signed type that holds table values after `dimensions` multiplications by a fraction without loss, in a
/// container of the target. It drops low bits to fit the largest integer, or 128 bits if one of the three types
/// is longer than that already.
TARVON_API void fxpGetInterpIntermediate(const fxpBlockProperties* bp, const fxpDataTypeProp* otherType,
                                         const fxpDataTypeProp* fractionType, const fxpDataTypeProp* tableType,
                                         int dimensions, fxpDataTypeProp* result);

/// The type and method for differences of `valueType`: signed in the next longer container if there is one,
/// else unsigned. Multiword containers count if the value type, or a fixed-point `typeA` or `typeB`, needs one.
TARVON_API void fxpMakeDifferenceType(const fxpBlockProperties* bp, const fxpDataTypeProp* valueType,
                                      const fxpDataTypeProp* typeA, const fxpDataTypeProp* typeB,
                                      fxpDataTypeProp* result, HowLinInterp* method);

/// The shortest container of at most 128 bits that is longer than `wordLength`, which itself is the answer when
/// there is none. Null hardware is an ASIC.
TARVON_API unsigned fxpGetDifferenceTypeContainerWordLength(const fxpProdHardware* hardware,
                                                            bool allowMultiword, unsigned wordLength);

/// The bits of the target's integer that holds the word length; 0 when none does.
TARVON_API unsigned fxpGetContainerSize(const fxpBlockProperties* bp, unsigned wordLength);
