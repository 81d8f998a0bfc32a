/*
 * Implements a dynamically typed array behind an opaque handle: a class id and a shape, plus raw
 * bytes for numbers, logicals and text, owned child arrays for cells and struct fields, or a
 * shared pointer for an object. Creation hands the caller a raw pointer that it then owns. Passing
 * an array to a cell or field setter moves that ownership into the container, while the matching
 * getters lend a pointer. Element counts are computed from the shape, and storage is sized from
 * them at creation, so the two must stay in step.
 */
#include <tarvon_host/arrays.hpp>

#include "foundation/catalog.hpp"

#include <tarvon_host/exceptions.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

using tarvon::host::Array;

struct zrArray_tag {
    struct Field {
        std::string name;
        // One value per array element, under the element's index; null until it is set.
        std::vector<Array> values;
    };

    zrArray_tag(zrClassId classId, std::span<const std::size_t> shape)
        : classId(classId), dimensions(shape.begin(), shape.end())
    {
        // Pads the shape with ones to at least two dimensions: {5} becomes 5 by 1, and an empty
        // shape 1 by 1. zrGetM and zrGetN rely on a first and second entry being there.
        dimensions.resize(std::max<std::size_t>(dimensions.size(), 2), 1);
    }

    zrClassId classId;
    std::vector<std::size_t> dimensions;
    // Mutable because zrGetData and zrGetImagData take a const array yet hand out a writable
    // pointer. Stays empty for classes without an element type.
    mutable std::vector<std::byte> real;
    mutable std::vector<std::byte> imaginary;
    std::vector<Array> cells;
    std::vector<Field> fields;
    std::shared_ptr<tavo::COSInstance> object;
};

namespace {

/// Calls `use` with a zero of the class's element type; a class without one gets `otherwise`.
template <class Result, class Use>
Result withElementType(zrClassId classId, Result otherwise, Use use)
{
    // Logicals share the storage of uint8 and strings that of uint16, so both read back as plain
    // numbers.
    switch (classId) {
    case ZR_DOUBLE:
        return use(double{});
    case ZR_SINGLE:
        return use(float{});
    case ZR_INT8:
        return use(std::int8_t{});
    case ZR_LOGICAL:
    case ZR_UINT8:
        return use(std::uint8_t{});
    case ZR_INT16:
        return use(std::int16_t{});
    case ZR_STRING:
    case ZR_UINT16:
        return use(std::uint16_t{});
    case ZR_INT32:
        return use(std::int32_t{});
    case ZR_UINT32:
        return use(std::uint32_t{});
    case ZR_INT64:
        return use(std::int64_t{});
    case ZR_UINT64:
        return use(std::uint64_t{});
    default:
        return otherwise;
    }
}

// Builds a 1 by `count` array. `elements` must point to `count` items of exactly the class's
// element size, because the number of bytes copied comes from the new array and not from the
// source.
zrArray_tag* createRow(zrClassId classId, std::size_t count, const void* elements)
{
    zrArray_tag* array = zrCreateNumericMatrix(1, count, classId, false);
    std::copy_n(static_cast<const std::byte*>(elements), array->real.size(), array->real.begin());
    return array;
}

// Gives -1 for an unknown name, a number that hasField rejects.
int fieldNumber(const zrArray_tag* array, std::string_view name)
{
    const auto field = std::ranges::find(array->fields, name, &zrArray_tag::Field::name);
    return field == array->fields.end() ? -1 : static_cast<int>(field - array->fields.begin());
}

bool hasField(const zrArray_tag* array, int field)
{
    return field >= 0 && field < zrGetNumberOfFields(array);
}

} // namespace

zrArray_tag* zrCreateNumericArray(std::span<const std::size_t> dimensions, zrClassId classId, bool isComplex)
{
    // The owning pointer frees the array if sizing the storage throws.
    Array array(new zrArray_tag(classId, dimensions));
    // The resize fills with zero bytes, so new elements are zero. A class without an element type
    // has size 0 and gets no storage.
    array->real.resize(zrGetNumberOfElements(array.get()) * zrGetElementSize(array.get()));
    if (isComplex)
        array->imaginary = array->real;
    return array.release();
}

zrArray_tag* zrCreateNumericMatrix(std::size_t rows, std::size_t columns, zrClassId classId, bool isComplex)
{
    return zrCreateNumericArray(std::array{rows, columns}, classId, isComplex);
}

zrArray_tag* zrCreateNumericScalar(zrClassId classId)
{
    return zrCreateNumericMatrix(1, 1, classId, false);
}

zrArray_tag* zrCreateDoubleScalar(double value)
{
    return createRow(ZR_DOUBLE, 1, &value);
}

zrArray_tag* zrCreateLogicalScalar(bool value)
{
    return createRow(ZR_LOGICAL, 1, &value);
}

zrArray_tag* zrCreateString(std::string_view text)
{
    return zrCreateString(ConvertStdStringToUString(text, true));
}

zrArray_tag* zrCreateString(std::u16string_view text)
{
    return createRow(ZR_STRING, text.size(), text.data());
}

zrArray_tag* zrCreateCellArray(std::span<const std::size_t> dimensions)
{
    Array array(new zrArray_tag(ZR_CELL, dimensions));
    // Cells start out null.
    array->cells.resize(zrGetNumberOfElements(array.get()));
    return array.release();
}

zrArray_tag* zrCreateStructArray(std::span<const std::size_t> dimensions, int fieldCount,
                                 const char* const* fieldNames)
{
    Array array(new zrArray_tag(ZR_STRUCT, dimensions));
    // zrAddField refuses a name that is already there, so repeated names leave fewer fields than
    // `fieldCount`.
    for (int field = 0; field < fieldCount; ++field)
        zrAddField(array.get(), fieldNames[field]);
    return array.release();
}

zrArray_tag* zrCreateStructMatrix(std::size_t rows, std::size_t columns, int fieldCount,
                                  const char* const* fieldNames)
{
    return zrCreateStructArray(std::array{rows, columns}, fieldCount, fieldNames);
}

void zrDestroyArray(zrArray_tag* array)
{
    // Child arrays held in cells and fields go with their container, so pointers borrowed from it
    // end here too.
    delete array;
}

zrClassId zrGetClassID(const zrArray_tag* array)
{
    return array->classId;
}

std::uint32_t zrGetHeaderFlags(const zrArray_tag* array)
{
    // A range test on the enumeration, which therefore depends on the order of the class ids
    // between ZR_DOUBLE and ZR_UINT64.
    return array->classId >= ZR_DOUBLE && array->classId <= ZR_UINT64 ? std::uint32_t{ZR_FLAG_NUMERIC} : 0;
}

// Judged by whether imaginary storage exists, so an empty array created as complex answers false.
bool zrIsComplex(const zrArray_tag* array)
{
    return (zrGetHeaderFlags(array) & ZR_FLAG_NUMERIC) != 0 && zrGetImagData(array) != nullptr;
}

std::size_t zrGetNumberOfElements(const zrArray_tag* array)
{
    return zrGetM(array) * zrGetN(array);
}

int zrGetNumberOfElementsAsInt(const zrArray_tag* array)
{
    const std::size_t count = zrGetNumberOfElements(array);
    // A count of 2147483647 still passes where int has 32 bits; one more throws instead of
    // wrapping in the cast.
    if (count > std::size_t{std::numeric_limits<int>::max()})
        throw rk::except::Exception<resource_core::BaseMsgID>(tarvon::host::hostMessage("ArrayError39"));
    return static_cast<int>(count);
}

std::size_t zrGetNumberOfDimensions(const zrArray_tag* array)
{
    return array->dimensions.size();
}

const std::size_t* zrGetDimensions(const zrArray_tag* array)
{
    return array->dimensions.data();
}

std::size_t zrGetM(const zrArray_tag* array)
{
    return array->dimensions.front();
}

std::size_t zrGetN(const zrArray_tag* array)
{
    const auto& dimensions = array->dimensions;
    // Folds all dimensions after the first into one: a 2 by 3 by 4 array has M = 2 and N = 12,
    // hence 24 elements. The start value is a std::size_t so that the product is formed in that
    // type.
    return std::accumulate(dimensions.begin() + 1, dimensions.end(), std::size_t{1}, std::multiplies());
}

bool zrIsEmpty(const zrArray_tag* array)
{
    return zrGetNumberOfElements(array) == 0;
}

bool zrIsScalar(const zrArray_tag* array)
{
    return zrGetNumberOfElements(array) == 1;
}

std::size_t zrGetElementSize(const zrArray_tag* array)
{
    return withElementType(array->classId, std::size_t{0}, [](auto element) { return sizeof element; });
}

void* zrGetData(const zrArray_tag* array)
{
    // Null for an empty array and also for cells, structs and objects, whose contents lie
    // elsewhere.
    return array->real.empty() ? nullptr : array->real.data();
}

void* zrGetImagData(const zrArray_tag* array)
{
    return array->imaginary.empty() ? nullptr : array->imaginary.data();
}

// The real part of the first element, whatever the number of elements; NaN when there is none or
// the class has no element type. 64-bit integers of magnitude above 2^53 may be rounded.
double zrGetScalar(const zrArray_tag* array)
{
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    if (array->real.empty())
        return kNone;
    return withElementType(array->classId, kNone, [&](auto element) {
        // The zero passed in supplies the type and is then overwritten with the stored bytes.
        std::memcpy(&element, array->real.data(), sizeof element);
        return static_cast<double>(element);
    });
}

UString zrGetString(const zrArray_tag* array)
{
    if (array->classId != ZR_STRING)
        return {};
    // Takes all elements in storage order, so a string array of several rows comes out as one run
    // of text. The byte copy fits because each string element is one 16-bit unit.
    UString text(zrGetNumberOfElements(array), u'\0');
    std::ranges::copy(array->real, reinterpret_cast<std::byte*>(text.data()));
    return text;
}

// The array keeps ownership. Null can mean an index out of range, a cell not yet set, or an array
// that is no cell array.
zrArray_tag* zrGetCell(const zrArray_tag* array, std::size_t index)
{
    return index < array->cells.size() ? array->cells[index].get() : nullptr;
}

void zrSetCell(zrArray_tag* array, std::size_t index, zrArray_tag* value)
{
    // Ownership is taken before the index is checked, so a value that cannot be stored is
    // destroyed rather than leaked. The caller must not use `value` afterwards unless it knows the
    // index was valid.
    Array owned(value);
    if (index < array->cells.size())
        array->cells[index] = std::move(owned);
}

// Returns the new field's number, or -1 if the array is no struct or already has the name.
// Existing numbers stay valid because fields are appended.
int zrAddField(zrArray_tag* array, const char* name)
{
    if (array->classId != ZR_STRUCT || fieldNumber(array, name) >= 0)
        return -1;
    array->fields.push_back({name, std::vector<Array>(zrGetNumberOfElements(array))});
    return zrGetNumberOfFields(array) - 1;
}

int zrGetNumberOfFields(const zrArray_tag* array)
{
    return static_cast<int>(array->fields.size());
}

const char* zrGetFieldNameByNumber(const zrArray_tag* array, int field)
{
    // The text belongs to the field entry, and a later zrAddField may move the entries, so the
    // pointer should not be kept across one.
    return hasField(array, field) ? array->fields[field].name.c_str() : nullptr;
}

zrArray_tag* zrGetField(const zrArray_tag* array, std::size_t index, const char* name)
{
    const int field = fieldNumber(array, name);
    return field >= 0 && index < zrGetNumberOfElements(array) ? array->fields[field].values[index].get()
                                                              : nullptr;
}

void zrSetField(zrArray_tag* array, std::size_t index, const char* name, zrArray_tag* value)
{
    // An unknown name travels on as -1; the callee then destroys the value and stores nothing.
    zrSetFieldByNumber(array, index, fieldNumber(array, name), value);
}

void zrSetFieldByNumber(zrArray_tag* array, std::size_t index, int field, zrArray_tag* value)
{
    // Takes ownership first, as zrSetCell does; storing a value destroys the one it replaces, and
    // a null value clears the field.
    Array owned(value);
    if (hasField(array, field) && index < zrGetNumberOfElements(array))
        array->fields[field].values[index] = std::move(owned);
}

zrArray_tag* omCreateTAVOScalar(std::shared_ptr<tavo::COSInstance> object)
{
    // The empty shape is padded to 1 by 1, so the array counts as a scalar.
    auto* array = new zrArray_tag(ZR_OBJECT, {});
    array->object = std::move(object);
    return array;
}

tavo::COSInstance* omGetArrayElement(const zrArray_tag* array, std::size_t index)
{
    // An object array has one element, so any other index gives null, as does an array of another
    // class. The pointer is borrowed and does not extend the object's life.
    return index == 0 ? array->object.get() : nullptr;
}
