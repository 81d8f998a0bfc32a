/*
 * Turns C++ values into host arrays, builds type structures field by field, calls methods on host
 * objects and reads results back as strings and numbers. Both the field setter and the method call
 * pass their values through the hostValue overloads, so a ready array can stand beside a number or
 * a text. The handles own their arrays until a field takes one over.
 */
#pragma once

// Host arrays and method calls in brief. Needs the host library alone.

#include <tarvon_host/objects.hpp>

#include <string>
#include <utility>
#include <vector>

namespace test {

using HostArray = tarvon::host::Array;

inline HostArray hostValue(bool value)
{
    return HostArray(zrCreateLogicalScalar(value));
}
inline HostArray hostValue(double value)
{
    return HostArray(zrCreateDoubleScalar(value));
}
// An int converts equally well to bool and to double, so without this overload such a call is
// ambiguous.
inline HostArray hostValue(int value)
{
    return hostValue(static_cast<double>(value));
}
// Without this overload a string literal would become a logical true, since a pointer converts to
// bool before any class type.
inline HostArray hostValue(const char* text)
{
    return HostArray(zrCreateString(text));
}
inline HostArray hostValue(HostArray array)
{
    return array;
}

/// The structure with one field added or replaced.
template <class Value>
HostArray with(HostArray structure, const char* field, Value value)
{
    zrAddField(structure.get(), field);
    // The structure takes over the value, hence the release.
    zrSetField(structure.get(), 0, field, hostValue(std::move(value)).release());
    return structure;
}

/// A type's structure, as far as both forms agree.
inline HostArray wordStruct(bool isSigned, double wordLength)
{
    return with(with(HostArray(zrCreateStructMatrix(1, 1, 0, nullptr)), "WordLength", wordLength), "IsSigned",
                isSigned);
}

inline HostArray typeStruct(bool isSigned, double wordLength, double fractionLength)
{
    return with(wordStruct(isSigned, wordLength), "FractionLength", fractionLength);
}

inline HostArray typeStruct(bool isSigned, double wordLength, double slope, double bias)
{
    return with(with(wordStruct(isSigned, wordLength), "Slope", slope), "Bias", bias);
}

template <class... Arguments>
HostArray call(const HostArray& object, const char* method, Arguments... arguments)
{
    // The temporary handles live until the full expression ends, so the raw pointers in the list
    // stay valid during the call.
    return tarvon::host::callMethod(object.get(), method, {hostValue(std::move(arguments)).get()...});
}

inline std::string textOf(const zrArray_tag* array)
{
    return ConvertUStringToStdString(zrGetString(array), true);
}

inline std::vector<std::string> textsOf(const HostArray& cells)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < zrGetNumberOfElements(cells.get()); ++i)
        texts.push_back(textOf(zrGetCell(cells.get(), i)));
    return texts;
}

/// Signedness, word length, slope and bias of a type's structure.
inline std::vector<double> typeFields(const HostArray& type)
{
    std::vector<double> values;
    for (const char* field : {"IsSigned", "WordLength", "Slope", "Bias"})
        values.push_back(zrGetScalar(zrGetField(type.get(), 0, field)));
    return values;
}

} // namespace test
