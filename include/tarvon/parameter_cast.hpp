#pragma once

// Block parameters, stored in a block's type.
//
// Each value is rounded to nearest and saturated, without events, and stored. Then a NaN in a type that stores
// an integer is the error "AttemptconvertNaN2Fix"; overflow, precision loss and underflow (which is a precision
// loss first) are reported with the parameter's name, at the levels that the host's type table sets for
// parameters. An error ends the cast; the value that caused it has been stored. A name may be null.
//
// Before anything is stored the arguments are checked in this order: the output's descriptor, the host array,
// then `out` if there is a value to store, each refused if null with "fxpNullArrayArgument" and its name;
// then the output's type and the input's, as array_descriptor.hpp says of an array's type.

#include <tarvon/array_descriptor.hpp>

/// Stores one double as a thin element, without a name or with one.
TARVON_API void* fxpScParameterCast(fxpBlockProperties* bp, char* out, const fxpDataTypeProp* outType,
                                    double value);
TARVON_API void* fxpScNamedParameterCast(fxpBlockProperties* bp, char* out, const fxpDataTypeProp* outType,
                                         double value, const char* name);

/// Stores all values of a host array as adjacent thin elements, each real part before its imaginary part. The
/// array holds elements of `inType` (null means double); one of more than 64 bits takes two rows of 64-bit
/// words. An array with elements of another size is refused as "Unsupporteddatatype".
TARVON_API void* fxpNamedParameterCastZrArray(fxpBlockProperties* bp, char* out, const fxpDataTypeProp* outType,
                                              const fxpDataTypeProp* inType, const zrArray_tag* array,
                                              const char* name);

/// The same for an array of doubles that are bit masks: they are rounded down and wrapped, a boolean taking the
/// lowest bit, and the only complaint is "AttemptToUseNonFiniteBitMask". The descriptor gives the storage type,
/// and 16-byte elements for a legacy wide type, but not the number of values: `out` must hold all of them.
TARVON_API void* fxpNamedBitMaskCastZrArray(fxpBlockProperties* bp, char* out, fxpArrayProp_tag* outProp,
                                            const zrArray_tag* array, const char* name);
