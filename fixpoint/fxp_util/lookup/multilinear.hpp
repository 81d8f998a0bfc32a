#pragma once

// Tables of any number of dimensions, and the interpolation between their elements.

#include "fxp_util/lookup/interpolation_step.hpp"
#include "fxp_util/loop/arrays.hpp"

#include <optional>
#include <span>
#include <vector>

namespace tarvon {

using TableIndex = unsigned long long;

/// The index from 0 to `maxIndex` that a number truncates to; 0 for a NaN.
inline TableIndex indexWithin(double number, TableIndex maxIndex)
{
    if (number >= static_cast<double>(maxIndex))
        return maxIndex;
    return number > 0 ? static_cast<TableIndex>(number) : 0;
}

/// Describes adjacent elements of the storage type.
fxpArrayProp_tag asStored(fxpArrayProp_tag prop);

/// Where the elements of a table lie.
struct TableShape {
    /// Ends the call unless the table has every element that the indices reach from `offset`.
    void requireWithin(Call& call, const Input& table, TableIndex offset) const;

    TableIndex stride(std::size_t dim) const { return dim == 0 && isInterpolated ? 1 : strides[dim]; }

    std::size_t dimensions;
    const TableIndex* strides;
    const TableIndex* maxIndex;
    bool isInterpolated; ///< The first dimension then lies in adjacent elements, whatever its stride says.
};

/// The descriptors and methods that an interpolation computes with.
struct InterpolationArithmetic {
    struct Differences {
        const fxpArrayProp_tag& prop;
        HowLinInterp method;
    };

    const fxpArrayProp_tag& index;
    const fxpArrayProp_tag& fraction;
    const fxpArrayProp_tag& intermediate;
    Differences ofTable;
    Differences ofIntermediates;
    const fxpArrayProp_tag& result;
};

/// Interpolates over the first `dimensions` of a table, at least one: along the first between table elements,
/// and along each further one between two results of those before. Only the last step belongs to `call`.
class Multilinear {
public:
    Multilinear(Call& call, Call& intermediate, const Input& table, const TableShape& shape,
                std::size_t dimensions, const InterpolationArithmetic& arithmetic);

    /// The logged result from element `offset` on, for one index and one fraction per dimension.
    Complex operator()(TableIndex offset, const Fat* indices, const Fat* fractions);

private:
    Complex along(std::size_t dim, TableIndex offset, const Fat* fractions) const;

    const Call& call_;
    const Input& table_;
    TableShape shape_;
    const fxpDataTypeProp& indexType_;
    bool isComplex_;
    std::vector<TableIndex> indices_;
    std::optional<InterpolationStep> first_;
    std::optional<InterpolationStep> middle_;
    std::optional<InterpolationStep> last_;
};

} // namespace tarvon
