/*
 * Interpolates in a table of any number of dimensions by recursion from the last dimension down to
 * the first, where table elements are read. Each level combines two results of the level below
 * with a step planned in the constructor. The recursion itself checks no bounds: it relies on the
 * indices being clamped first and on the table's extent having been tested against the largest
 * ones. The exported function makes that test after checking its arguments, then evaluates once
 * and stores the result.
 */
#include "fxp_util/lookup/multilinear.hpp"

#include <tarvon/interpolation_nd.hpp>

namespace tarvon {

fxpArrayProp_tag asStored(fxpArrayProp_tag prop)
{
    prop.isDiscontiguous = 0;
    // Elements are read in the type they are stored in. The descriptor is a copy, so the caller's
    // stays as it was.
    prop.operationDataType = prop.storageDataType;
    return prop;
}

void TableShape::requireWithin(Call& call, const Input& table, TableIndex offset) const
{
    // The position of the furthest element is summed in 128 bits, since an index times a stride
    // can exceed 64. With offset 0, largest indices 2 and 1 and strides 1 and 3, it is 2 + 3 = 5,
    // so the table needs 6 elements. An empty table fails at once.
    UInt128 last = offset;
    for (std::size_t dim = 0; dim < dimensions && last < table.width(); ++dim)
        last += UInt128{maxIndex[dim]} * stride(dim);
    call.requireOrEnd(last < table.width(), fxpMsgId_fxpKFInterpND_YDatahaveanelementforeveryindex);
}

// Imaginary parts are computed only if both the table and the result are complex. The length of
// indices_ later serves as the number of dimensions.
Multilinear::Multilinear(Call& call, Call& intermediate, const Input& table, const TableShape& shape,
                         std::size_t dimensions, const InterpolationArithmetic& arithmetic)
    : call_(call), table_(table), shape_(shape), indexType_(call.legalType(arithmetic.index.storageDataType)),
      isComplex_(arithmetic.result.isComplex != 0 && table.isComplex()), indices_(dimensions)
{
    const fxpDataTypeProp& fraction = call.legalType(arithmetic.fraction.storageDataType);
    const fxpDataTypeProp& sum = call.legalType(arithmetic.intermediate.storageDataType);
    const fxpDataTypeProp& product = call.legalType(arithmetic.intermediate.operationDataType);
    const fxpDataTypeProp& result = call.legalType(arithmetic.result.storageDataType);
    // The steps form a chain: the first takes table values, each later one takes the sum type that
    // the one before delivers, and only the last delivers the result type.
    const auto typesAlong = [&](std::size_t dim) {
        const auto& differences = dim == 0 ? arithmetic.ofTable : arithmetic.ofIntermediates;
        return StepTypes{.value = dim == 0 ? table.type() : sum,
                         .fraction = fraction,
                         .method = differences.method,
                         .operand = call.legalType(differences.prop.storageDataType),
                         .difference = call.legalType(differences.prop.operationDataType),
                         .product = product,
                         .sum = sum,
                         .result = dim + 1 == dimensions ? result : sum};
    };

    // One dimension needs only the last step, and two need the first and last. From three on, a
    // single middle step serves all dimensions between, as their types are the same: with five
    // dimensions, it serves 1, 2 and 3.
    if (dimensions > 1)
        first_.emplace(intermediate, intermediate, typesAlong(0));
    if (dimensions > 2)
        middle_.emplace(intermediate, intermediate, typesAlong(1));
    last_.emplace(call, intermediate, typesAlong(dimensions - 1));
}

Complex Multilinear::operator()(TableIndex offset, const Fat* indices, const Fat* fractions)
{
    // The test of the table's extent may have stopped the call, and then no element may be read.
    if (call_.stopped())
        return {};
    // The clamped indices stay in the object for the recursion to read, so evaluations of one
    // object must not overlap.
    for (std::size_t dim = 0; dim < indices_.size(); ++dim)
        indices_[dim] = indexWithin(realWorldValue(indices[dim], indexType_), shape_.maxIndex[dim]);
    return along(indices_.size() - 1, offset, fractions);
}

Complex Multilinear::along(std::size_t dim, TableIndex offset, const Fat* fractions) const
{
    const InterpolationStep& step = dim + 1 == indices_.size() ? *last_ : dim == 0 ? *first_ : *middle_;
    const auto valueAt = [&](TableIndex index) {
        // With strides 1 and 3 and indices 1 and 0, the second dimension starts at 0 and 3, so the
        // first reads elements 1 and 2, then 4 and 5.
        const TableIndex start = offset + index * shape_.stride(dim);
        return dim == 0 ? table_[start] : along(dim - 1, start, fractions);
    };

    // Beyond the last breakpoint there is no element to read, so left stands in for right and the
    // fraction is ignored.
    const bool isOnLast = indices_[dim] == shape_.maxIndex[dim];
    const Complex left = valueAt(indices_[dim]);
    const Complex right = isOnLast ? left : valueAt(indices_[dim] + 1);
    const auto between = [&](Fat a, Fat b) {
        // A table value must first be cast into the sum type, which results of earlier dimensions
        // already have.
        if (isOnLast)
            return dim == 0 ? step.passOnTableValue(a) : step.passOn(a);
        return step(a, b, fractions[dim]);
    };

    // Braces evaluate in order, so the real part is computed before the imaginary one, and both
    // before either is logged.
    const Complex result{between(left.re, right.re), isComplex_ ? between(left.im, right.im) : Fat{}};
    return {step.logged(result.re), isComplex_ ? step.logged(result.im) : Fat{}};
}

} // namespace tarvon

using namespace tarvon;

void* fxpKFInterpLinearND(fxpBlockProperties* bp, fxpBlockProperties* intermediateBp,
                          const fxpArrayProp_tag* intermediateProp,
                          const fxpArrayProp_tag* intermediateDifferenceProp,
                          const fxpArrayProp_tag* tableDifferenceProp, unsigned dim, TableIndex offset,
                          const TableIndex* strides, const TableIndex* maxIndex, Complex* result,
                          const fxpArrayProp_tag* resultProp, const Fat* indices,
                          const fxpArrayProp_tag* indexWorkProp, const Fat* fractions,
                          const fxpArrayProp_tag* fractionWorkProp, const char* table,
                          const fxpArrayProp_tag* tableProp, const fxpOperationChoices* choices,
                          HowLinInterp tableMethod, HowLinInterp intermediateMethod, LookupExtrp, bool*, bool*)
{
    Call call(bp, choices);
    Call intermediate(intermediateBp, choices);
    call.join(intermediate);
    // In the order of the arguments, so that the first null one is named. The shape and the three values hold
    // one entry for each dimension, or one, whatever the descriptors say, so they are checked for null alone.
    const fxpArrayProp_tag& intermediateArray = descriptorOf(call, intermediateProp, "intermediateProp");
    const fxpArrayProp_tag& intermediateDifferences =
        descriptorOf(call, intermediateDifferenceProp, "intermediateDifferenceProp");
    const fxpArrayProp_tag& tableDifferences = descriptorOf(call, tableDifferenceProp, "tableDifferenceProp");
    call.requireArgument(strides, "strides");
    call.requireArgument(maxIndex, "maxIndex");
    call.requireArgument(result, "result");
    const fxpArrayProp_tag& resultArray = descriptorOf(call, resultProp, "resultProp");
    call.requireArgument(indices, "indices");
    const fxpArrayProp_tag& indexWork = descriptorOf(call, indexWorkProp, "indexWorkProp");
    call.requireArgument(fractions, "fractions");
    const fxpArrayProp_tag& fractionWork = descriptorOf(call, fractionWorkProp, "fractionWorkProp");
    const fxpArrayProp_tag storedTable = asStored(descriptorOf(call, tableProp, "tableProp"));
    const Input elements(call, table, &storedTable, "table");
    // A stopped call still reads these.
    if (!strides || !maxIndex || !result || !indices || !fractions)
        return call.finish();

    // The argument is the number of the last dimension, so 1 means two dimensions. It is widened
    // before 1 is added, so that the largest unsigned value does not wrap to 0.
    const TableShape shape{std::size_t{dim} + 1, strides, maxIndex, true};
    shape.requireWithin(call, elements, offset);
    Multilinear interpolate(call, intermediate, elements, shape, shape.dimensions,
                            {indexWork,
                             fractionWork,
                             intermediateArray,
                             {tableDifferences, tableMethod},
                             {intermediateDifferences, intermediateMethod},
                             resultArray});
    const Complex value = interpolate(offset, indices, fractions);
    // A stopped call leaves the caller's result untouched.
    if (!call.stopped()) {
        result->re = value.re;
        // A complex result from a real table gets a zero in the result's own type; a real result
        // leaves the imaginary part unwritten.
        if (resultArray.isComplex != 0)
            result->im = elements.isComplex() ? value.im : constant(*resultArray.storageDataType, 0.0);
    }
    return call.finish();
}
