#pragma once

// Machine words for the common case: integer indices, and fractions and tables of binary-point types, as a
// prelookup gives them. Per element the general way makes virtual calls for each range test and takes every
// value through a fat scalar and a planned step; here the limits are read once and compared as integers, and
// each step is the exact left + (right - left) * fraction in 128 bits. Where that exact value is not what the
// planned step would give, because it rounds, wraps or saturates there, the element is left to the general
// way, which then also raises the events. So the two agree element by element, events and order included.

#include "fxp_util/lookup/multilinear.hpp"
#include "fxp_util/lookup/nd_request.hpp"

namespace tarvon::nd {

/// The elements that the index methods pick, copied byte for byte into a real output that logs nothing. Returns
/// false, having done nothing, where the call, the types or the inputs do not suit machine words.
bool pickInWords(Call& call, const Request& request, void* y, const Output& out, const Input& table,
                 const TableShape& shape, bool copies);

/// Whether the interpolation suits the words: inputs in the work types themselves, no log, a real table and
/// output.
bool interpolatesInWords(const Call& call, const Request& request, const Output& out, const Input& table,
                         const TableShape& shape, const InterpolationArithmetic& arithmetic);

/// Interpolates every output, where `interpolatesInWords` holds, as the general way would.
void interpolateInWords(Call& call, const Request& request, void* y, const Output& out, const Input& table,
                        const TableShape& shape, const InterpolationArithmetic& arithmetic);

} // namespace tarvon::nd
