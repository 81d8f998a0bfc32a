#pragma once

#include <tarvon_host/text.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

/// An array of the host language: numeric, logical, text, cell, structure or object, stored column by column.
/// Whoever creates one owns it until it is destroyed or put into a cell or field.
struct zrArray_tag;

namespace tavo {
/// An object of the host's object system, which lives as long as an array refers to it.
struct COSInstance;
} // namespace tavo

/// What an array holds.
enum zrClassId : std::int32_t {
    ZR_CELL = 1,
    ZR_STRUCT = 2,
    ZR_LOGICAL = 3,
    ZR_STRING = 4,
    ZR_DOUBLE = 6,
    ZR_SINGLE,
    ZR_INT8,
    ZR_UINT8,
    ZR_INT16,
    ZR_UINT16,
    ZR_INT32,
    ZR_UINT32,
    ZR_INT64,
    ZR_UINT64,
    ZR_OBJECT = 18,
};

/// Bits of an array's header flags.
enum zrHeaderFlag : std::uint32_t {
    ZR_FLAG_SPARSE = 0x20, ///< Never set by this host, whose arrays are all full.
    ZR_FLAG_NUMERIC = 0x200,
};

/// A numeric or logical array of zeros. Fewer than two dimensions are padded with ones.
TARVON_HOST_API zrArray_tag* zrCreateNumericArray(std::span<const std::size_t> dimensions, zrClassId classId,
                                                  bool isComplex);
/// A two-dimensional numeric or logical array of zeros.
TARVON_HOST_API zrArray_tag* zrCreateNumericMatrix(std::size_t rows, std::size_t columns, zrClassId classId,
                                                   bool isComplex);
/// A real numeric 1-by-1 array that holds zero.
TARVON_HOST_API zrArray_tag* zrCreateNumericScalar(zrClassId classId);
/// A 1-by-1 array of the value.
TARVON_HOST_API zrArray_tag* zrCreateDoubleScalar(double value);
TARVON_HOST_API zrArray_tag* zrCreateLogicalScalar(bool value);
/// A row of the text's UTF-16 code units.
TARVON_HOST_API zrArray_tag* zrCreateString(std::string_view text);
TARVON_HOST_API zrArray_tag* zrCreateString(std::u16string_view text);
/// A cell array whose cells are null.
TARVON_HOST_API zrArray_tag* zrCreateCellArray(std::span<const std::size_t> dimensions);
/// A structure array whose fields are null.
TARVON_HOST_API zrArray_tag* zrCreateStructArray(std::span<const std::size_t> dimensions, int fieldCount,
                                                 const char* const* fieldNames);
TARVON_HOST_API zrArray_tag* zrCreateStructMatrix(std::size_t rows, std::size_t columns, int fieldCount,
                                                  const char* const* fieldNames);
/// Destroys an array (may be null) with all that it contains.
TARVON_HOST_API void zrDestroyArray(zrArray_tag* array);

/// Class and header flags.
TARVON_HOST_API zrClassId zrGetClassID(const zrArray_tag* array);
TARVON_HOST_API std::uint32_t zrGetHeaderFlags(const zrArray_tag* array);
/// Whether the array is numeric and has imaginary data.
TARVON_HOST_API bool zrIsComplex(const zrArray_tag* array);

/// The shape. `zrGetM` is the first dimension and `zrGetN` the product of all others.
TARVON_HOST_API std::size_t zrGetNumberOfElements(const zrArray_tag* array);
TARVON_HOST_API std::size_t zrGetNumberOfDimensions(const zrArray_tag* array);
TARVON_HOST_API const std::size_t* zrGetDimensions(const zrArray_tag* array);
TARVON_HOST_API std::size_t zrGetM(const zrArray_tag* array);
TARVON_HOST_API std::size_t zrGetN(const zrArray_tag* array);
TARVON_HOST_API bool zrIsEmpty(const zrArray_tag* array);
TARVON_HOST_API bool zrIsScalar(const zrArray_tag* array);
/// The number of elements for callers that count in an int. Throws the array error 39 when it does not fit.
TARVON_HOST_API int zrGetNumberOfElementsAsInt(const zrArray_tag* array);

/// The bytes of one element; 0 for cells, structures and objects.
TARVON_HOST_API std::size_t zrGetElementSize(const zrArray_tag* array);
/// The real and the imaginary elements; null when there are none.
TARVON_HOST_API void* zrGetData(const zrArray_tag* array);
TARVON_HOST_API void* zrGetImagData(const zrArray_tag* array);
/// The real part of the first element; NaN when there is none.
TARVON_HOST_API double zrGetScalar(const zrArray_tag* array);
/// The text of a string array; empty for any other class.
TARVON_HOST_API UString zrGetString(const zrArray_tag* array);

/// The content of a cell; null when there is no such cell.
TARVON_HOST_API zrArray_tag* zrGetCell(const zrArray_tag* array, std::size_t index);
/// Takes over `value` and puts it into a cell; it is destroyed when there is no such cell.
TARVON_HOST_API void zrSetCell(zrArray_tag* array, std::size_t index, zrArray_tag* value);

/// Adds a field and returns its number; -1 when the array is no structure or has that field already.
TARVON_HOST_API int zrAddField(zrArray_tag* array, const char* name);
/// The fields in the order of their numbers; the name is null beyond the last.
TARVON_HOST_API int zrGetNumberOfFields(const zrArray_tag* array);
TARVON_HOST_API const char* zrGetFieldNameByNumber(const zrArray_tag* array, int field);
/// A field of one element; null when there is no such element or field.
TARVON_HOST_API zrArray_tag* zrGetField(const zrArray_tag* array, std::size_t index, const char* name);
/// Takes over `value` and puts it into a field; it is destroyed when there is no such element or field.
TARVON_HOST_API void zrSetField(zrArray_tag* array, std::size_t index, const char* name, zrArray_tag* value);
TARVON_HOST_API void zrSetFieldByNumber(zrArray_tag* array, std::size_t index, int field, zrArray_tag* value);

/// A 1-by-1 array that refers to the object.
TARVON_HOST_API zrArray_tag* omCreateTAVOScalar(std::shared_ptr<tavo::COSInstance> object);
/// The object at an index; null when the array has no such element or holds no objects.
TARVON_HOST_API tavo::COSInstance* omGetArrayElement(const zrArray_tag* array, std::size_t index);

namespace tarvon::host {

struct ArrayDeleter {
    void operator()(zrArray_tag* array) const { zrDestroyArray(array); }
};

/// Owns a host array.
using Array = std::unique_ptr<zrArray_tag, ArrayDeleter>;

} // namespace tarvon::host
