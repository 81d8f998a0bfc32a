#pragma once

// How arrays are described, and the rules that all array operations share.
//
// - An input of one element stands for every element. An empty input reads as stored zeros.
// - An input may be an array of element pointers; an output is always contiguous. Nothing need be aligned, and
//   an element-wise output may be its own input when the two have one type. Elements are read and written in
//   order, element i read after element i - 1 is stored, so an output that overlaps an input at a later element
//   changes what is read next, at every length.
// - Arguments are checked in the order that each operation lists; the message keys are the operation's name
//   followed by the condition. A failed check leaves the output untouched. Only if there is no client, or it
//   discards the error, does the operation run on, and then only where it can stay inside the arrays.
// - Before those checks each array is checked, in the order of the arguments. A null descriptor, or null data
//   where the descriptor has elements, ends the call with "fxpNullArrayArgument", whose argument is the name of
//   the null argument as declared: "uProp" for the descriptor of `u`, "u" for its data. Only an output that the
//   operation says it does not write may be null. This holds for the math and lookup operations too. A null
//   entry in a table of element pointers is null data, "u" again: every entry that the width names, or the
//   first alone for the operations of one element. An argument that must be contiguous is refused by its own
//   check instead, and its entries are not looked at.
// - Then its type: one of unknown mode or outside 1 to 128 bits, or, in fixed point and scaled double, with a
//   slope factor or a bias that is not finite, ends the call with its "IllegalFixedPointDataType_" key, in the
//   order mode, factor, bias, word length; a factor of zero or below with
//   "SlopeWasNotFiniteAndStrictlyPositive", after the bias; a missing type, or one larger than `dtSize`, with
//   "Unsupporteddatatype".
// - A reduction over all elements, or along a dimension, then refuses an input of two or more stored elements
//   whose `numElements`, or along a dimension the product of its dimensions, is above its `width`, with
//   "fxpArrayNumElementsExceedsWidth" naming "uProp". Along a dimension this follows the test that the
//   dimension exists. An input of one element, or of none, stands for any count.
// - An event that becomes an error ends the call; what was stored before it stays. A call whose client already
//   holds an error makes its first step alone, the first check that fails or the first element's first cast,
//   arithmetic step or breakpoint search, and reports it as usual; it logs and stores nothing.
// - A real result in a complex output gets the imaginary part zero, which is logged once.

#include <tarvon/block_properties.hpp>

#include <tarvon_host/arrays.hpp>
#include <tarvon_host/block_instance.hpp>
#include <tarvon_host/operation_choices.hpp>

#include <cstddef>
#include <cstdint>

/// The element size of a descriptor that does not know it. The operation type's size is then used.
inline constexpr std::uint32_t FXP_UNKNOWN_SIZE = ~std::uint32_t{0};

/// Describes an array of thin elements. The defaults are those of a real scalar that has no type yet.
struct fxpArrayProp_tag {
    std::int32_t isDiscontiguous = 0; ///< 1: the data are pointers, one to each element.
    std::int32_t isComplex = 0;       ///< Not zero: each element is a real part followed by an imaginary part.
    std::size_t width = 1;            ///< The number of stored elements.
    std::int32_t numDims = 1;
    std::size_t dim0 = 1; ///< The rows of a matrix, which is stored column by column.
    std::size_t dim1 = 1; ///< Its columns.
    /// All `numDims` dimensions. Reductions along a dimension need them, and no builder sets them.
    const std::size_t* dimsArray = nullptr;
    /// The product of the dimensions; it differs from `width` when one stored element stands for all.
    /// Reductions need it, and no builder sets it.
    std::size_t numElements = 1;
    std::int32_t cleanStatus = 1;                       ///< Below 2 when the descriptor is clean.
    std::uint32_t dtSize = FXP_UNKNOWN_SIZE;            ///< The bytes of a real element, or of one part.
    const fxpDataTypeProp* storageDataType = nullptr;   ///< Gives the element size; results are logged in it.
    const fxpDataTypeProp* operationDataType = nullptr; ///< The arithmetic reads and writes elements in it.
};

/// The side of a block that a port lies on.
enum fxpPortCategory : std::int32_t { FXP_INPUT_PORT, FXP_OUTPUT_PORT };

/// Describes the signal at a port of the client's block instance. When there is no such port, reports
/// "Unrecognizedporttype" and leaves the descriptor as it is.
TARVON_API void* fxpArrayProp_Set_Port(fxpArrayProp_tag* prop, fxpBlockProperties* bp, fxpPortCategory category,
                                       int portIndex);

/// Describes a host array whose elements have the type of a port. An error reaches the client only.
TARVON_API void fxpArrayProp_Set_ZrArray_wPortDT(fxpArrayProp_tag* prop, fxpBlockProperties* bp,
                                                 const zrArray_tag* array, fxpPortCategory category,
                                                 int portIndex);

/// Describes a host array whose elements have the given types.
TARVON_API void fxpArrayProp_Set_ZrArray(fxpArrayProp_tag* prop, fxpBlockProperties* bp,
                                         const zrArray_tag* array, const fxpDataTypeProp* storageType,
                                         const fxpDataTypeProp* operationType, int cleanStatus);

/// Describes one element.
TARVON_API void fxpArrayProp_Set_Scalar(fxpArrayProp_tag* prop, int isComplex,
                                        const fxpDataTypeProp* storageType,
                                        const fxpDataTypeProp* operationType);

/// Whether `cleanStatus` is below 2.
TARVON_API bool fxpArrayPropIsClean(const fxpArrayProp_tag* prop);
/// `dtSize`.
TARVON_API std::uint32_t fxpArrayProp_GetDtSize(const fxpArrayProp_tag* prop);
