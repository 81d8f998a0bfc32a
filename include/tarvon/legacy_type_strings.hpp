#pragma once

#include <tarvon/export.hpp>

#include <string>

/// Translates an old model's pair of data-type and scaling strings into one expression of the host language:
///
/// - a "fixdt(" call where the pair can be written as one: "sfix(16)" with "2^-3" is "fixdt(1,16,3)", and with
///   "[0.5 0.25]" it is "fixdt(1,16,0.5,0.25)". The forms "sint(8)" and "ufrac(8,2)" ignore the scaling;
/// - the data-type string itself when it leaves no scaling open, when the scaling is empty or "[]", or when
///   it is an "int" or "frac" form whose arguments are not plain arithmetic;
/// - otherwise a "cvDataTypeAndScale(" call that carries both strings, quoted.
///
/// Any strings will do, and take time in proportion to their length. `out` may be one of them. Returns 0.
TARVON_API int fxpParseOldDataTypeStrs(const std::string& dataType, const std::string& scaling,
                                       std::string& out);
