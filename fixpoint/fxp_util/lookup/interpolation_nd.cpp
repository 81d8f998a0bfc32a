// From a host's index and fraction inputs to positions in a table, and from those to the outputs.

#include <tarvon/interpolation_nd.hpp>

#include "fxp_util/lookup/multilinear.hpp"
#include "fxp_util/lookup/nd_request.hpp"
#include "fxp_util/lookup/nd_words.hpp"
#include "fxp_util/lookup/search.hpp"
#include "fxp_util/loop/elementwise.hpp"

#include <algorithm>
#include <vector>

using namespace tarvon;
using namespace tarvon::nd;

namespace {

/// Sets the index-only inputs apart in the report of an index that is not whole.
constexpr unsigned kFirstIndexOnlyNumber = 1000;

/// One input of the host, with all that does not change from element to element.
class Port {
public:
    /// An input that does not exist is a null element without a type.
    Port(Call& call, const InputInfo& info, LookupInputKind kind, unsigned dim, Report outOfRange,
         bool exists = true)
        : info_(info), kind_(kind), dim_(dim), outOfRange_(outOfRange),
          first_(exists ? static_cast<const std::byte*>(info.getElementPointer(kind, dim)) : nullptr),
          stride_(exists ? info.getElementStride(kind, dim) : 0), check_(info.getRangeCheckMode(kind, dim)),
          type_(exists ? call.legalType(info.getDataType(kind, dim)) : kDoubleType), format_(type_)
    {}

    const fxpDataTypeProp& type() const { return type_; }
    bool exists() const { return first_ != nullptr; }
    // A missing input has stride 0 too, so it counts as constant and does not keep an axis from
    // reusing its last position.
    bool isConstant() const { return stride_ == 0; }
    void reportOutOfRange() const { outOfRange_(); }

    /// Tests the element for output `k` against the limits, and reports it if it lies beyond one.
    Range testRange(std::size_t k) const
    {
        const Range range = rangeOf(element(k));
        if (range != Range::Within)
            reportOutOfRange();
        return range;
    }

    /// The element for output `k`, or the limit on the side that `range` names.
    Fat value(std::size_t k, Range range = Range::Within) const
    {
        // The limit comes from the host in the input's own type, so it is loaded with the same
        // format as an element.
        if (range == Range::Within)
            return format_.load(element(k));
        return format_.load(range == Range::Below ? info_.getLowerLimitValue(kind_, dim_)
                                                  : info_.getUpperLimitValue(kind_, dim_));
    }

    // The host decides this on the raw element, before any cast, so the fraction's conversion
    // cannot change the choice.
    bool selectsNextBreakpoint(std::size_t k, bool roundsUp) const
    {
        return info_.selectsNextBreakpoint(element(k), kind_, dim_, roundsUp);
    }

private:
    // The stride counts bytes. With a stride of 0 every output reads the first element.
    const void* element(std::size_t k) const { return first_ + k * stride_; }

    Range rangeOf(const void* element) const
    {
        // Without a check, values beyond the limits pass as they are, and nothing is reported for
        // them here.
        if (check_ == LOOKUP_CHECK_NONE)
            return Range::Within;
        // Each one-sided mode skips the test for the other side; the remaining modes make both
        // tests, the lower one first.
        if (check_ != LOOKUP_CHECK_UPPER && info_.isBelowRange(element, kind_, dim_))
            return Range::Below;
        return check_ != LOOKUP_CHECK_LOWER && info_.isAboveRange(element, kind_, dim_) ? Range::Above
                                                                                        : Range::Within;
    }

    const InputInfo& info_;
    LookupInputKind kind_;
    unsigned dim_;
    Report outOfRange_;
    const std::byte* first_;
    std::size_t stride_;
    int check_;
    // Declared before `format_`, which is built from it. An input that does not exist gets double
    // here, so that both members are still valid.
    const fxpDataTypeProp& type_;
    ThinFormat format_;
};

/// Reads the indices of one dimension, which never leave 0 to `maxIndex`.
class IndexReader {
public:
    // The port is copied, so a temporary may be passed. The cast floors and wraps, which is why
    // `convert` judges the range by the input and not by the cast's result.
    IndexReader(Call& call, const Port& port, Report nonIntegral, const fxpDataTypeProp& workType,
                TableIndex maxIndex)
        : call_(call), port_(port), nonIntegral_(nonIntegral), workType_(workType), maxIndex_(maxIndex),
          toWork_(call, workType, port.type(), kFloorWrap)
    {}

    bool isConstant() const { return port_.isConstant(); }

    /// The index in the work type; out of range, its limit.
    Fat converted(std::size_t k) const
    {
        // The limit that replaces an index out of range still goes through `convert`, because the
        // limit may itself lie beyond the table.
        const Range range = port_.testRange(k);
        return convert(port_.value(k, range), range);
    }

    /// The index as a number; above its range, `top`.
    TableIndex whole(std::size_t k, TableIndex top) const
    {
        // Out of range, the element is not converted at all. `top` need not be the largest index:
        // an axis whose convention cannot name the last breakpoint passes its last interval
        // instead.
        const Range range = port_.testRange(k);
        if (range != Range::Within)
            return range == Range::Below ? 0 : top;
        return wholeOf(convert(port_.value(k), range));
    }

    TableIndex wholeOf(Fat converted) const
    {
        return indexWithin(realWorldValue(converted, workType_), maxIndex_);
    }

private:
    Fat convert(Fat index, Range range) const
    {
        // The cast comes first because it can stop the call; an empty value then goes back and
        // nothing more is reported for this index.
        const Fat converted = toWork_(index);
        if (call_.stopped())
            return {};

        // The cast may have wrapped, so it is the input that tells at which end an index has left the table.
        const double number = realWorldValue(index, port_.type());
        // The upper test allows for a fractional part: with a largest index of 9, 9.5 still
        // belongs to 9, while 10 has left the table. The sum is formed in double, so the largest
        // index cannot wrap. An input of 260 that wraps to 4 in an unsigned 8-bit work type is
        // caught here as well.
        if (number < 0 || number >= static_cast<double>(maxIndex_) + 1) {
            port_.reportOutOfRange();
            // The nearer end of the table replaces the cast's result, which may have wrapped to an
            // unrelated index inside it.
            return constant(workType_, static_cast<double>(indexWithin(number, maxIndex_)));
        }
        // Only an element of the input itself is reported. A limit that stands in for it is not,
        // nor is a fixed-point index with a fractional part.
        if (range == Range::Within && port_.type().isFloatingPoint() && std::floor(number) != number)
            nonIntegral_();
        return converted;
    }

    const Call& call_;
    Port port_;
    Report nonIntegral_;
    const fxpDataTypeProp& workType_;
    TableIndex maxIndex_;
    Cast toWork_;
};

/// The two inputs of an interpolated dimension, asked for the outputs in order. If both are constant they are
/// read, and their events raised, only once.
class Axis {
public:
    // Index and fraction ports are numbered in turn: dimension 1 reports its index as 2 and its
    // fraction as 3. An index that is not whole is reported under the dimension's own number
    // instead. Without a fraction buffer the fraction port is made as one that does not exist.
    Axis(Call& call, const Request& request, unsigned dim, TableIndex maxIndex,
         const fxpDataTypeProp& indexType, const fxpDataTypeProp& fractionType)
        : call_(call), request_(request), maxIndex_(maxIndex),
          index_(call, Port(call, request.info, LOOKUP_INPUT_INDEX, dim, {request.firstClampedIndex, 2 * dim}),
                 {request.firstNonIntegral, dim}, indexType, maxIndex),
          fraction_(call, request.info, LOOKUP_INPUT_FRACTION, dim, {request.firstClampedFraction, 2 * dim + 1},
                    request.info.getWorkBuffer(LOOKUP_FRACTION_BUFFER) != nullptr),
          toFraction_(call, fractionType, fraction_.type(), kFloorWrap), half_(constant(fraction_.type(), 0.5))
    {}

    /// Updates the position at which output `k` is interpolated.
    void locate(std::size_t k, Fat& index, Fat& fraction) const
    {
        // Returning early leaves the caller's index and fraction from the output before. The
        // caller must therefore pass the same storage each time and begin with output 0.
        if (isUnchanged(k))
            return;
        index = index_.converted(k);
        if (call_.stopped())
            return;
        // The test comes before the fraction is known to be needed, so a fraction out of range is
        // reported even on the last breakpoint, where it is not read.
        const Range range = fraction_.testRange(k);
        // On the last breakpoint, where the convention can name it, the fraction is not updated
        // and keeps what the storage held. Elsewhere only clipping puts the limit in place of a
        // fraction out of range; otherwise the fraction goes on as it is, so that the line is
        // extended.
        if (fraction_.exists() && !(reachesLastBreakpoint() && index_.wholeOf(index) == maxIndex_))
            fraction = toFraction_(
                fraction_.value(k, request_.extrapolation == LOOKUP_EXTRP_CLIP ? range : Range::Within));
    }

    /// The breakpoint that stands for output `k`.
    TableIndex pick(std::size_t k)
    {
        if (isUnchanged(k))
            return picked_;
        // An index above its range ends on the last breakpoint if the convention can name it, and
        // otherwise in the last interval, from which the fraction may still move it up.
        picked_ = index_.whole(k, reachesLastBreakpoint() ? maxIndex_ : lastInterval(maxIndex_));
        if (call_.stopped())
            return picked_;
        const Range range = fraction_.testRange(k);
        // Testing against the largest index first keeps the step inside the table. It also means
        // that `movesUp` is not asked for a table of one breakpoint, where `maxIndex_ - 1` would
        // wrap.
        if (fraction_.exists() && picked_ < maxIndex_ && movesUp(k, range))
            ++picked_;
        return picked_;
    }

private:
    bool reachesLastBreakpoint() const { return request_.indexing == INDEXING_LAST_BREAKPOINT; }
    bool isUnchanged(std::size_t k) const
    {
        // A call that no longer goes on counts as unchanged, so that no further input is read.
        // Output 0 is always read, since there is no earlier position to keep.
        return !call_.goesOn() || (k > 0 && index_.isConstant() && fraction_.isConstant());
    }

    bool movesUp(std::size_t k, Range range) const
    {
        // A fraction of exactly one half moves up, and any result of the comparison other than
        // equal or greater stays. The fraction is compared in its own type, without the cast to
        // the work type.
        if (request_.interpolation == LOOKUP_INTRP_NEAREST) {
            const fxpCompareResult order = Comparison(fraction_.type())(fraction_.value(k), half_);
            return range != Range::Below && (order == FXP_COMPARE_EQUAL || order == FXP_COMPARE_GREATER);
        }
        // The prelookup has chosen the breakpoint already, unless it could not name the last one.
        if (reachesLastBreakpoint() || picked_ != maxIndex_ - 1)
            return false;
        // With a largest index of 4, only a position in interval 3 gets this far. Rounding down
        // asks the host too, with `roundsUp` false, and may still end on breakpoint 4.
        const bool roundsUp = request_.interpolation != LOOKUP_INTRP_BELOW;
        return !(roundsUp && range == Range::Below) && fraction_.selectsNextBreakpoint(k, roundsUp);
    }

    const Call& call_;
    const Request& request_;
    TableIndex maxIndex_;
    IndexReader index_;
    Port fraction_;
    Cast toFraction_;
    Fat half_;
    // Kept between outputs, so that constant inputs need not be read again; this is why `pick` is
    // not const.
    TableIndex picked_ = 0;
};

/// Finds the place of each output in the table.
class ElementSearch {
public:
    ElementSearch(Call& call, const Request& request, const TableShape& shape, const fxpDataTypeProp& indexType,
                  const fxpDataTypeProp& fractionType)
        : call_(call), shape_(shape)
    {
        const unsigned interpolated = request.info.getNumInterpolatedDimensions();
        axes_.reserve(interpolated);
        for (unsigned dim = 0; dim < interpolated; ++dim)
            axes_.emplace_back(call, request, dim, shape.maxIndex[dim], indexType, fractionType);
        // Index-only dimensions follow the interpolated ones in the table's strides and largest
        // indices. Their clamped ports are numbered after all index and fraction ports: with two
        // interpolated dimensions the first of them is 4.
        for (unsigned j = 0; interpolated + j < shape.dimensions; ++j) {
            const Port port(call, request.info, LOOKUP_INPUT_INDEX_ONLY, j,
                            {request.firstClampedIndexOnly, 2 * interpolated + j});
            selectors_.emplace_back(call, port, Report{request.firstNonIntegral, kFirstIndexOnlyNumber + j},
                                    kIndexType, shape.maxIndex[interpolated + j]);
        }
    }

    /// Updates the indices and fractions for output `k`, and returns the element from which they count.
    TableIndex locate(std::size_t k, Fat* indices, Fat* fractions) const
    {
        for (std::size_t dim = 0; dim < axes_.size(); ++dim)
            axes_[dim].locate(k, indices[dim], fractions[dim]);
        // Only the index-only part is added up here; the interpolated indices go back separately
        // through `indices`.
        return select(k);
    }

    /// The element that stands for output `k`.
    TableIndex pick(std::size_t k)
    {
        TableIndex element = 0;
        for (std::size_t dim = 0; dim < axes_.size(); ++dim)
            element += axes_[dim].pick(k) * shape_.stride(dim);
        // With strides of 1 and 5, picks of 2 and 3 give element 2 + 15 = 17, to which the
        // index-only part is added.
        return element + select(k);
    }

private:
    /// Where the part of the table starts that the index-only inputs select.
    TableIndex select(std::size_t k) const
    {
        TableIndex element = 0;
        // The loop ends as soon as the call stops, so a stopped call yields a partial sum.
        for (std::size_t j = 0; j < selectors_.size() && call_.goesOn(); ++j) {
            const std::size_t dim = axes_.size() + j;
            element += selectors_[j].whole(k, shape_.maxIndex[dim]) * shape_.stride(dim);
        }
        return element;
    }

    const Call& call_;
    const TableShape& shape_;
    std::vector<Axis> axes_;
    std::vector<IndexReader> selectors_;
};

void interpolateEach(Call& call, const Request& request, void* y, const Output& out, const Input& table,
                     const TableShape& shape, const InterpolationArithmetic& arithmetic)
{
    // Types and shapes that allow it are handled entirely in machine words; what follows is the
    // general way, one element at a time.
    if (interpolatesInWords(call, request, out, table, shape, arithmetic))
        return interpolateInWords(call, request, y, out, table, shape, arithmetic);
    InputInfo& info = request.info;
    const unsigned dimensions = info.getNumInterpolatedDimensions();
    const fxpDataTypeProp& indexType = call.legalType(arithmetic.index.storageDataType);
    const fxpDataTypeProp& fractionType = call.legalType(arithmetic.fraction.storageDataType);
    const ElementSearch search(call, request, shape, indexType, fractionType);

    Fat* indices = info.getWorkBuffer(LOOKUP_INDEX_BUFFER);
    Fat* fractions = info.getWorkBuffer(LOOKUP_FRACTION_BUFFER);
    std::vector<Fat> zeros;
    // Without a fraction buffer the axes never write a fraction, so these zeros hold for every
    // output. The vector is declared outside the condition because `fractions` points into it
    // during the whole loop.
    if (!fractions) {
        zeros.assign(dimensions, constant(fractionType, 0.0));
        fractions = zeros.data();
    }

    // Intermediate results have properties of their own but share the modes of the outer call.
    Call intermediate(info.getIntermediateProperties(), call.modes());
    call.join(intermediate);
    Multilinear interpolate(call, intermediate, table, shape, dimensions, arithmetic);
    const Fat zero = out.imagForRealResults(table.isComplex());
    forEachElement(call, out.width(), [&](std::size_t k) {
        // `locate` fills both buffers while the arguments are evaluated, so the interpolation sees
        // this output's values through the same pointers. The outputs must come in ascending
        // order, because an axis with constant inputs reuses its last position.
        const Complex value = interpolate(search.locate(k, indices, fractions), indices, fractions);
        out.store(k, {value.re, table.isComplex() ? value.im : zero});
    });
}

/// Stores the elements that the inputs pick: byte for byte if `mayCopy` and the sizes allow it, else cast.
void pickEach(Call& call, const Request& request, void* y, const Output& out, const Input& table,
              const TableShape& shape, bool mayCopy)
{
    // Equal part sizes are required because whole parts are copied without regard to their type.
    const bool copies = mayCopy && out.partSize() == table.partSize();
    if (pickInWords(call, request, y, out, table, shape, copies))
        return;
    // Picking compares fractions in the type of their input, so the fraction type passed here only
    // serves to build the axes.
    ElementSearch search(call, request, shape, kIndexType, kDoubleType);
    const Cast toOutput(call, out.type(), table.type());
    const bool isComplex = out.isComplex() && table.isComplex();
    const Fat zero = out.imagForRealResults(table.isComplex());

    forEachElement(call, out.width(), [&](std::size_t k) {
        const TableIndex element = search.pick(k);
        if (copies) {
            // A complex element is copied as two parts, but only where both sides are complex. The
            // copy bypasses the cast, so the stored values are read back to be logged.
            out.storeBytes(k, table.address(element), isComplex ? 2 : 1);
            out.logged(out.real(k));
            if (isComplex)
                out.logged(out.imag(k));
            else
                out.storeImag(k, zero);
        } else {
            const Fat real = out.logged(toOutput(table.real(element)));
            out.store(k, {real, isComplex ? out.logged(toOutput(table.imag(element))) : zero});
        }
    });
}

} // namespace

void* fxpKFInterpND(InputInfo& info, const TableIndex* strides, const TableIndex* maxIndex, void* y,
                    unsigned count, const fxpArrayProp_tag* yProp, const fxpArrayProp_tag* indexWorkProp,
                    const fxpArrayProp_tag* fractionWorkProp, const char* table,
                    const fxpArrayProp_tag* tableProp, LookupIntrp interpolation, LookupExtrp extrapolation,
                    IndexingConvention_tag indexing, int* firstClampedIndexPort, int* firstClampedFractionPort,
                    int* firstClampedIndexOnlyPort, int* firstNonIntegralIndex)
{
    // The buffers are cleared before the test for an empty output, so the host finds zeros in them
    // even when there is nothing to compute.
    for (const LookupWorkBuffer which : {LOOKUP_INDEX_BUFFER, LOOKUP_FRACTION_BUFFER}) {
        if (Fat* buffer = info.getWorkBuffer(which))
            std::fill_n(buffer, info.getNumInterpolatedDimensions(), Fat{});
    }
    if (count == 0)
        return nullptr;

    Call call(info.getBlockProperties(), info.getOperationChoices());
    if (!call.requireArgument(strides, "strides") || !call.requireArgument(maxIndex, "maxIndex"))
        return call.finish();
    const fxpArrayProp_tag& outProp = descriptorOf(call, yProp, "yProp");
    // The width is changed in a copy; the host's own descriptor still serves below as the default
    // for the intermediate types.
    fxpArrayProp_tag storedOutput = asStored(outProp);
    storedOutput.width = count;
    const Output out(call, y, &storedOutput, "y");
    const fxpArrayProp_tag storedTable = asStored(descriptorOf(call, tableProp, "tableProp"));
    const Input elements(call, table, &storedTable, "table");
    // Linear interpolation without an interpolated dimension has nothing to blend, so it counts as
    // picking and only the index-only inputs select the element.
    const TableShape shape{info.getNumLookupDimensions(), strides, maxIndex,
                           interpolation == LOOKUP_INTRP_LINEAR && info.getNumInterpolatedDimensions() != 0};
    shape.requireWithin(call, elements, 0);

    const Request request{info,
                          interpolation,
                          extrapolation,
                          indexing,
                          firstClampedIndexPort,
                          firstClampedFractionPort,
                          firstClampedIndexOnlyPort,
                          firstNonIntegralIndex};
    // Returning the address of `outProp` itself matters: the comparison below takes a missing
    // intermediate type, or the output's own descriptor, as leave to copy bytes.
    const auto orOutput = [&](const fxpArrayProp_tag* prop) { return prop ? prop : &outProp; };
    const fxpArrayProp_tag* intermediateProp = orOutput(info.getArrayPropIntermediate());
    if (shape.isInterpolated)
        interpolateEach(call, request, y, out, elements, shape,
                        {descriptorOf(call, indexWorkProp, "indexWorkProp"),
                         descriptorOf(call, fractionWorkProp, "fractionWorkProp"),
                         *intermediateProp,
                         {*orOutput(info.getArrayPropDifference()), info.getLinterpMethod()},
                         {*orOutput(info.getArrayPropInterDiff()), info.getInterLinterpMethod()},
                         outProp});
    else
        pickEach(call, request, y, out, elements, shape, intermediateProp == &outProp);
    return call.finish();
}

bool fxpDetermineLookupndIndexOnly(LookupIntrp interpolation, LookupExtrp extrapolation)
{
    // Linear interpolation gives false under every extrapolation, and so does any method without
    // clipping.
    return extrapolation == LOOKUP_EXTRP_CLIP &&
           (interpolation == LOOKUP_INTRP_BELOW || interpolation == LOOKUP_INTRP_ABOVE ||
            interpolation == LOOKUP_INTRP_NEAREST);
}
