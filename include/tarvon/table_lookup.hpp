#pragma once

// Lookups in tables of one and two dimensions, under the rules of array_descriptor.hpp.
//
// - Breakpoints are real, contiguous and ascending (see breakpoints.hpp); other orders give a meaningless
//   result but do no harm. Inputs are real. The table is contiguous, and complex exactly when the output is.
// - An input at or beyond an end of the breakpoints gives the value at that end, unless the method
//   extrapolates. A NaN counts as above the last breakpoint. Along a dimension of one breakpoint the table is
//   constant.
// - Results are brought into the output's type with the call's modes and logged.
// - A scalar input is looked up once.
// - The checks, in order: the inputs' sizes; the table's size, which must match the breakpoints and not be
//   zero; that inputs and breakpoints are real; that table and output agree in complexity; that breakpoints and
//   table are contiguous. Only the first and the third let a call without a client run on.

#include <tarvon/array_descriptor.hpp>

// One dimension: `yData` holds one value for each breakpoint of `xData`.

/// The table value at the first breakpoint that is not below u[i].
TARVON_API void* fxpLook1DAbove(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                                const fxpArrayProp_tag* uProp, const void* xData,
                                const fxpArrayProp_tag* xDataProp, const void* yData,
                                const fxpArrayProp_tag* yDataProp, const fxpOperationChoices* choices);

/// The table value at the last breakpoint that is not above u[i].
TARVON_API void* fxpLook1DBelow(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                                const fxpArrayProp_tag* uProp, const void* xData,
                                const fxpArrayProp_tag* xDataProp, const void* yData,
                                const fxpArrayProp_tag* yDataProp, const fxpOperationChoices* choices);

/// The table value at the nearer breakpoint; the upper one in a tie. Inside the table the two breakpoints are
/// cast into the input's type with the call's modes and the distances are formed there, where they saturate;
/// both may report events.
TARVON_API void* fxpLook1DNearest(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                                  const fxpArrayProp_tag* uProp, const void* xData,
                                  const fxpArrayProp_tag* xDataProp, const void* yData,
                                  const fxpArrayProp_tag* yDataProp, const fxpOperationChoices* choices);

/// Linear interpolation between the breakpoints on either side, xL and xR, with table values yL and yR.
///
/// Integer types are computed as a target would, every step with the call's modes, provided that input and
/// breakpoints share factor and bias, and table and output the factor:
/// - xR - xL, u - xL and yR - yL are formed in the types of the breakpoints, the input and the table. One that
///   does not fit wraps or saturates and is reported, so keep neighbours less than half a signed range apart.
///   An unsigned table may fall; a signed one that falls into an unsigned output overflows.
/// - yL is cast into the output type, the term (yR - yL)(u - xL) / (xR - xL) is rounded into it apart, and the
///   two are added there; so the result can be a step from the exact value rounded once. If the product
///   (yR - yL)(u - xL) fits 32 bits, also when shifted for the division, the term is rounded once, by the
///   division. Otherwise the fraction (u - xL) / (xR - xL) is rounded first, to one bit less than the longest
///   word, and the product with it again.
///
/// All other types are interpolated in double precision, or in single if all four are single.
TARVON_API void* fxpLook1DInterp(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                                 const fxpArrayProp_tag* uProp, const void* xData,
                                 const fxpArrayProp_tag* xDataProp, const void* yData,
                                 const fxpArrayProp_tag* yDataProp, const fxpOperationChoices* choices);

/// The same inside the table. At and beyond its ends the end segment is extended, in double precision.
TARVON_API void* fxpLook1DInterpExtrap(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                       const void* u, const fxpArrayProp_tag* uProp, const void* xData,
                                       const fxpArrayProp_tag* xDataProp, const void* yData,
                                       const fxpArrayProp_tag* yDataProp, const fxpOperationChoices* choices);

// Two dimensions: `yData` has a row for each breakpoint of `u0Data` and a column for each of `u1Data`.

/// The table value at the row and the column that the 1-D method of the same name would choose.
TARVON_API void* fxpLook2DAbove(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u0,
                                const fxpArrayProp_tag* u0Prop, const void* u1, const fxpArrayProp_tag* u1Prop,
                                const void* u0Data, const fxpArrayProp_tag* u0DataProp, const void* u1Data,
                                const fxpArrayProp_tag* u1DataProp, const void* yData,
                                const fxpArrayProp_tag* yDataProp, const fxpOperationChoices* choices);
TARVON_API void* fxpLook2DBelow(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u0,
                                const fxpArrayProp_tag* u0Prop, const void* u1, const fxpArrayProp_tag* u1Prop,
                                const void* u0Data, const fxpArrayProp_tag* u0DataProp, const void* u1Data,
                                const fxpArrayProp_tag* u1DataProp, const void* yData,
                                const fxpArrayProp_tag* yDataProp, const fxpOperationChoices* choices);
TARVON_API void* fxpLook2DNearest(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                  const void* u0, const fxpArrayProp_tag* u0Prop, const void* u1,
                                  const fxpArrayProp_tag* u1Prop, const void* u0Data,
                                  const fxpArrayProp_tag* u0DataProp, const void* u1Data,
                                  const fxpArrayProp_tag* u1DataProp, const void* yData,
                                  const fxpArrayProp_tag* yDataProp, const fxpOperationChoices* choices);

/// Bilinear interpolation: along u1 in each of two rows, and between those results along u0, each as
/// `fxpLook1DInterp` does it. The rows' results are of the output's type and are logged too. If any array has a
/// floating mode, all three steps are done in floating point.
TARVON_API void* fxpLook2DInterp(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u0,
                                 const fxpArrayProp_tag* u0Prop, const void* u1, const fxpArrayProp_tag* u1Prop,
                                 const void* u0Data, const fxpArrayProp_tag* u0DataProp, const void* u1Data,
                                 const fxpArrayProp_tag* u1DataProp, const void* yData,
                                 const fxpArrayProp_tag* yDataProp, const fxpOperationChoices* choices);
/// The same while both inputs are inside the table. Otherwise the nearest cell is extended in double precision:
/// the rows' results are converted and logged, but the result is formed from the unconverted ones.
TARVON_API void* fxpLook2DInterpExtrap(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                       const void* u0, const fxpArrayProp_tag* u0Prop, const void* u1,
                                       const fxpArrayProp_tag* u1Prop, const void* u0Data,
                                       const fxpArrayProp_tag* u0DataProp, const void* u1Data,
                                       const fxpArrayProp_tag* u1DataProp, const void* yData,
                                       const fxpArrayProp_tag* yDataProp, const fxpOperationChoices* choices);

/// Chooses one type for the interpolation fractions of `count` dimensions, each of which has a type in `typesA`
/// and one in `typesB`.
///
/// With no floating mode anywhere it is unsigned, as long as the longest word of all, with one integer bit. It
/// is single if `typeC` and `typeD` are both single or both integer types, and every pair with a floating mode
/// is two singles. Otherwise it is double.
TARVON_API void fxpDetermineCommonFractionDataType(unsigned count, const fxpDataTypeProp* const* typesA,
                                                   const fxpDataTypeProp* const* typesB,
                                                   const fxpDataTypeProp* typeC, const fxpDataTypeProp* typeD,
                                                   fxpDataTypeProp* result);
