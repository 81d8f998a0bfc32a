#pragma once

#include "fxp_util/loop/arrays.hpp"

namespace tarvon {

/// What the sums of a matrix product start from.
enum class MatrixSum { FromZero, FromOutput };

/// Does a matrix product of agreeing dimensions tile by tile and returns true, if the extremes of the operands
/// prove that no product and no partial sum leaves the output's range, and nothing is logged. Then neither the
/// order of the sums matters nor is there anything to report. Otherwise it does nothing.
bool multiplyMatricesInLanes(Call& call, const Output& out, const Input& left, const Input& right,
                             MatrixSum start);

} // namespace tarvon
