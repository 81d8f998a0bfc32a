// The fuzzer of the array, math, lookup and value operations.
#include "arrays.hpp"
#include "scalars.hpp"
#include "values.hpp"

#include <tarvon_host/array_inputs.hpp>

#include <cstring>
#include <optional>

namespace fuzz {
namespace {

/// More than the longest word needs, and still quick.
constexpr unsigned kMaxIterations = 140;

/// What nearly every operation takes: a context, modes, an output and a first input.
struct Operands : Arrays {
    // The base must come first, since contiguous() and input() draw from it, and the members
    // follow in the order of their declaration. The output is contiguous; the first input may go
    // through element pointers. Both are references that remain valid when a driver draws further
    // arrays from the same object, as these are kept in a deque.
    explicit Operands(Source& source)
        : Arrays(source), bp(source.context()), choices(source.choices()), y(contiguous()), u(input())
    {}

    fxpBlockProperties* bp;
    const fxpOperationChoices* choices;
    const Array& y;
    const Array& u;
};

// Arrays

void oneInput(Source& source)
{
    // The operations share one signature, which lets std::array deduce its type and a single call
    // serve for them all. An operation with other parameters needs a driver of its own.
    constexpr std::array kOperations{fxpConvert,
                                     fxpUnaryMinus,
                                     fxpAbs,
                                     fxpConj,
                                     fxpAccumPos,
                                     fxpAccumNeg,
                                     fxpMagSquared,
                                     fxpReciprocal,
                                     fxpMaxCollapse,
                                     fxpMinCollapse,
                                     fxpMaxRefine,
                                     fxpMinRefine,
                                     fxpAndEqual,
                                     fxpOrEqual,
                                     fxpXorEqual,
                                     fxpAndCollapse,
                                     fxpOrCollapse,
                                     fxpXorCollapse,
                                     fxpComplement,
                                     fxpCleanBoolean,
                                     fxpBitwiseAndEqual,
                                     fxpBitwiseOrEqual,
                                     fxpBitwiseXorEqual,
                                     fxpBitwiseAndCollapse,
                                     fxpBitwiseOrCollapse,
                                     fxpBitwiseXorCollapse,
                                     fxpBitwiseComplement};
    const auto operation = source.pick(kOperations);
    const Operands o(source);
    // Rarely the output doubles as the input, so that the operation works in place with the same
    // data and the same descriptor.
    const Array& u = source.rarely() ? o.y : o.u;
    release(operation(o.bp, o.y.data, &o.y.prop, u.data, &u.prop, o.choices));
}

/// The one-element accumulations read and write their first element whatever the widths say, so an array of
/// width 0 is given one element to hold.
void firstElement(Source& source)
{
    const auto operation = source.flag() ? fxpScAccumPos : fxpScAccumNeg;
    Operands o(source);
    // Returns a copy of the array whose data has room for one element. The descriptor keeps its
    // width of 0, as this is the case under test; only the memory behind it changes. Arrays with
    // elements, and those without data, come back as they are.
    const auto holdingOne = [&](const Array& array) {
        Array held = array;
        if (held.prop.width != 0 || !held.data)
            return held;
        // A descriptor of one contiguous element of the same type, used just to obtain the buffer
        // and not passed to the operation.
        fxpArrayProp_tag one = held.prop;
        one.width = 1;
        one.isDiscontiguous = 0;
        char* const element = o.bufferFor(one);
        if (held.prop.isDiscontiguous != 1) {
            held.data = element;
        } else {
            // For a discontiguous array the data is a list of pointers to elements, so a list of
            // one pointer is built here. It is copied with memcpy(), which needs no assumption
            // about the alignment or type of the char buffer.
            held.data = source.buffer(sizeof element);
            std::memcpy(held.data, &element, sizeof element);
        }
        return held;
    };
    const Array y = holdingOne(o.y);
    // The array already prepared above is reused for work in place. Preparing o.y a second time
    // would give separate memory and lose the overlap.
    const Array u = source.rarely() ? y : holdingOne(o.u);
    release(operation(o.bp, y.data, &y.prop, u.data, &u.prop, o.choices));
}

void twoInputs(Source& source)
{
    // The matrix products are included although the shapes drawn here need not agree, so they also
    // meet operands that do not fit. Shapes that do agree come from matrixProduct().
    constexpr std::array kOperations{fxpMultiply,       fxpMultiplyAccum,       fxpDotProduct,
                                     fxpMultiplyMatrix, fxpMultiplyMatrixAccum, fxpDivide};
    const auto operation = source.pick(kOperations);
    Operands o(source);
    const Array& v = o.input();
    release(operation(o.bp, o.y.data, &o.y.prop, o.u.data, &o.u.prop, v.data, &v.prop, o.choices));
}

/// Matrices that agree, at times with a side longer than one tile of the vectorised product.
void matrixProduct(Source& source)
{
    const auto operation = source.flag() ? fxpMultiplyMatrix : fxpMultiplyMatrixAccum;
    const std::size_t longSide = source.upTo(70);
    const std::size_t shortSide = source.upTo(4);
    // Either the rows or the depth is long, not both, which limits the work: at most 70 * 4 * 2 =
    // 560 element products. Each of the sizes may be 0, so empty matrices occur as well.
    const auto [rows, depth] = source.flag() ? std::pair(longSide, shortSide) : std::pair(shortSide, longSide);
    const std::size_t columns = source.upTo(2);
    Arrays arrays(source);
    // The shapes agree by construction: a 70 by 3 matrix times a 3 by 2 matrix is stored in a 70
    // by 2 output.
    const Array& y = arrays.shaped({rows, columns});
    const Array& a = arrays.shaped({rows, depth});
    const Array& b = arrays.shaped({depth, columns});
    release(operation(source.context(), y.data, &y.prop, a.data, &a.prop, b.data, &b.prop, source.choices()));
}

void alongDimension(Source& source)
{
    constexpr std::array kOperations{fxpAccumPosCollapse, fxpAccumNegCollapse, fxpSumPosCollapse,
                                     fxpMultiplyCollapse, fxpDivideCollapse};
    const auto operation = source.pick(kOperations);
    const Operands o(source);
    // Mostly -1 to 3, so values on both sides of the usual dimensions are tried; rarely any int.
    const int dim = source.rarely() ? source.integer() : static_cast<int>(source.upTo(4)) - 1;
    release(operation(o.bp, o.y.data, &o.y.prop, o.u.data, &o.u.prop, dim, o.choices));
}

void oneSlice(Source& source)
{
    constexpr std::array kOperations{fxpAccumPosCollapseHelper, fxpAccumNegCollapseHelper,
                                     fxpSumPosCollapseHelper, fxpMultiplyCollapseHelper};
    const auto operation = source.pick(kOperations);
    const Operands o(source);
    const unsigned stride = 1 + source.upTo(3);
    // The count is limited to the width divided by the stride, rounded up, so that the last
    // element read is still in the input. A width of 10 and a stride of 3 allow (10 + 2) / 3 = 4
    // elements, at 0, 3, 6 and 9. A width of 0 allows none.
    const unsigned count = source.upTo((o.u.prop.width + stride - 1) / stride);
    release(operation(o.bp, o.y.data, &o.y.prop, o.u.data, &o.u.prop, stride, count, o.choices));
}

void toBoolean(Source& source)
{
    const Operands o(source);
    release(fxpConvert_Thin2Bool(o.bp, o.y.data, &o.y.prop, o.u.data, &o.u.prop));
}

void powerOfTwoGain(Source& source)
{
    Operands o(source);
    const Array& gain = o.contiguous();
    release(fxpPower2Gain(o.bp, o.y.data, &o.y.prop, o.u.data, &o.u.prop, gain.data, &gain.prop, o.choices));
}

void comparison(Source& source)
{
    Operands o(source);
    const Array& v = o.input();
    release(fxpCompare(o.bp, source.enumerator(FXP_RELATION_THREE_WAY), o.y.data, &o.y.prop, &source.type(),
                       o.u.data, &o.u.prop, v.data, &v.prop, o.choices));
}

void deadZone(Source& source)
{
    Operands o(source);
    // The limits are drawn independently of each other, so the lower one may lie above the upper
    // one.
    const Array& lower = o.input();
    const Array& upper = o.input();
    release(fxpDeadZone(o.bp, o.y.data, &o.y.prop, o.u.data, &o.u.prop, lower.data, &lower.prop, upper.data,
                        &upper.prop, o.choices));
}

void expandedValue(Source& source)
{
    const Operands o(source);
    // A copy, because the call takes a pointer to the type and the source hands out its types as
    // const.
    Type type = source.type();
    fxpScalarOversized value;
    release(fxp_FAT_GetExpandedValueFromBlkInput(o.bp, &value, o.u.data, &o.u.prop, &type, source.integer(),
                                                 o.y.prop.width, o.choices));
}

// Math

void squareRoot(Source& source)
{
    const auto operation = source.flag() ? fxpSqrt : fxpSignedSqrt;
    const Operands o(source);
    release(operation(o.bp, o.y.data, &o.y.prop, o.u.data, &o.u.prop, &source.type(), o.choices));
}

void reciprocalRoot(Source& source)
{
    const Operands o(source);
    release(fxpRcpSqrt(o.bp, o.y.data, &o.y.prop, o.u.data, &o.u.prop, &source.type(), o.choices, source.flag(),
                       source.upTo(15)));
}

void newtonReciprocal(Source& source)
{
    const Operands o(source);
    release(fxpNRReciprocal(o.bp, o.y.data, &o.y.prop, o.u.data, &o.u.prop, o.choices, source.upTo(15)));
}

/// The constants of a CORDIC call: the right ones, or any.
struct CordicTable {
    // The members are initialised in the order of their declaration, and the angles need the type
    // and the number of iterations before them. The buffers and the type come from the source and
    // are not owned here, so the table must not outlive it. Mostly 0 to 7 iterations are drawn, so
    // most tables are small.
    explicit CordicTable(Source& source)
        : type(source.type()), iterations(source.upTo(source.rarely() ? kMaxIterations : 7)),
          gain(source.elements(type, 1)), angles(source.elements(type, iterations))
    {
        // Computed constants replace the drawn content of both buffers. A failure is let pass, as
        // the operations are also run with arbitrary constants.
        if (source.flag()) {
            release(fxp_cordic_getKFactor(source.context(), static_cast<int>(iterations), gain, &type));
            release(fxp_cordic_getLutData(source.context(), static_cast<int>(iterations), angles, &type));
        }
    }

    const Type& type;
    unsigned iterations;
    char* gain;
    char* angles;
};

void sineAndCosine(Source& source)
{
    Operands o(source);
    const CordicTable table(source);
    const fxpCordicOutputs which = source.enumerator(FXP_CORDIC_EXPONENTIAL);
    // The choice of outputs decides which buffers exist. Cosine alone uses the second, sine and
    // cosine use both, and the exponential uses the first with room for two parts, as it is
    // complex. The buffer that is not asked for is passed as null.
    char* const first =
        which == FXP_CORDIC_COSINE ? nullptr : o.bufferFor(o.y.prop, which == FXP_CORDIC_EXPONENTIAL);
    char* const second = which == FXP_CORDIC_COSINE || which == FXP_CORDIC_SINE_AND_COSINE ? o.y.data : nullptr;
    fxpCordicSinCos(o.bp, source.context(), first, second, &o.y.prop, o.u.data, &o.u.prop, &table.type,
                    table.gain, table.angles, o.choices, which, table.iterations);
}

void polarToCartesian(Source& source)
{
    Operands o(source);
    const Array& theta = o.input();
    const CordicTable table(source);
    // One draw governs three arguments: without a gain type the gain is null as well and the last
    // flag is false. Keep them together, or the call would be told of a gain that it has no type
    // for. The output buffer has two parts, whatever the descriptor of y says.
    const Type* const gainType = source.flag() ? &source.type() : nullptr;
    fxpCordicPol2Cart(o.bp, nullptr, o.bufferFor(o.y.prop, true), &o.y.prop, o.u.data, &o.u.prop, theta.data,
                      &theta.prop, gainType ? source.elements(*gainType, 1) : nullptr, gainType, table.angles,
                      &table.type, o.choices, table.iterations, gainType != nullptr);
}

void arctangent(Source& source)
{
    Operands o(source);
    const Array& x = o.input();
    const CordicTable table(source);
    fxpCordicATan2(o.bp, o.y.data, &o.y.prop, o.u.data, x.data, &o.u.prop, &x.prop, table.angles, &table.type,
                   o.choices, table.iterations);
}

// Lookups

void lookup1D(Source& source)
{
    constexpr std::array kOperations{fxpLook1DAbove, fxpLook1DBelow, fxpLook1DNearest, fxpLook1DInterp,
                                     fxpLook1DInterpExtrap};
    const auto operation = source.pick(kOperations);
    Operands o(source);
    // Nothing here sorts the breakpoints or matches their number to the table, so the operations
    // also meet tables that do not fit.
    const Array& breakpoints = o.input();
    const Array& table = o.input();
    release(operation(o.bp, o.y.data, &o.y.prop, o.u.data, &o.u.prop, breakpoints.data, &breakpoints.prop,
                      table.data, &table.prop, o.choices));
}

void lookup2D(Source& source)
{
    constexpr std::array kOperations{fxpLook2DAbove, fxpLook2DBelow, fxpLook2DNearest, fxpLook2DInterp,
                                     fxpLook2DInterpExtrap};
    const auto operation = source.pick(kOperations);
    Operands o(source);
    const Array& v = o.input();
    const Array& rows = o.input();
    const Array& columns = o.input();
    const std::size_t cells = rows.prop.width * columns.prop.width;
    // Mostly the table is given one row for each row breakpoint and one column for each column
    // breakpoint: widths of 5 and 7 give 5 by 7, or 35 cells. The limit of 1000 cells bounds its
    // memory. Otherwise it is an unrelated array, contiguous or not.
    const Array& table =
        cells < 1000 && !source.rarely() ? o.shaped({rows.prop.width, columns.prop.width}) : o.input();
    release(operation(o.bp, o.y.data, &o.y.prop, o.u.data, &o.u.prop, v.data, &v.prop, rows.data, &rows.prop,
                      columns.data, &columns.prop, table.data, &table.prop, o.choices));
}

void breakpointChecks(Source& source)
{
    fxpBlockProperties* const bp = source.context();
    const Type& type = source.type();
    const Type& dataType = source.type();
    const unsigned count = source.upTo(7);
    // One set of zero to seven breakpoints, stored in dataType, goes to all three checks, which
    // also take a second type drawn independently.
    const char* const data = source.elements(dataType, count);
    int firstBad = -1;
    bool evenlySpaced = false;
    bool power2Spacing = false;
    unsigned exponent = 0;
    release(fxpLookUpBreakPointsCheckMono(bp, &type, data, count, &dataType, firstBad));
    release(fxpLookUpBreakPointsCheckEvenSpace(bp, &type, data, count, &evenlySpaced, &dataType));
    release(
        fxpCheckPower2Evenspacing(bp, &dataType, &type, data, count, &evenlySpaced, &power2Spacing, &exponent));
}

void prelookup(Source& source)
{
    Operands o(source);
    const Array& breakpoints = o.input();
    const Array& previous = o.contiguous();
    const Array& fraction = o.contiguous();
    const bool indexOnly = source.upTo(3) == 3;
    const bool usePrevious = source.flag();
    const LookupSearch search = source.enumerator(LOOKUP_SEARCH_BINARY);

    // Evenly spaced breakpoints take no memory, so only the time of a linear search limits their number.
    unsigned maxIndex = static_cast<unsigned>(breakpoints.prop.width) - 1;
    // By default the largest index is one less than the number of breakpoints, so five breakpoints
    // give 4. The rare draw can disagree with the array.
    if (source.rarely())
        maxIndex = source.integer();
    const char* firstBreakpoint = nullptr;
    std::optional<FXP::DataValue> spacing;
    // The breakpoints are described by a first value and a spacing instead of an array. A set
    // firstBreakpoint later makes the call pass null for the breakpoint data. The spacing is
    // rarely left out.
    if (source.flag()) {
        fxpArrayProp_tag element = breakpoints.prop;
        // The descriptor is a copy reduced to one element, so the buffer has the type of the
        // breakpoints but holds just the first.
        element.width = 1;
        firstBreakpoint = o.bufferFor(element);
        if (!source.rarely())
            spacing = drawValue(source);
        // The other searches step through the breakpoints one at a time, so their largest index is
        // brought down to at most 255. The even and binary searches reach their result without
        // visiting each breakpoint and keep the full range.
        if (search != LOOKUP_SEARCH_EVEN_SPACING && search != LOOKUP_SEARCH_BINARY)
            maxIndex %= 256;
    }

    // A copy, as the calculation below may overwrite it. The drawn type is kept as the starting
    // value for when the calculation is not chosen or one of the operands has no operation type.
    Type subtractionType = source.type();
    if (source.flag() && o.u.prop.operationDataType && breakpoints.prop.operationDataType)
        release(fxpCalculatePrelookupSubtractionType(
            o.bp, o.u.prop.operationDataType, breakpoints.prop.operationDataType, &subtractionType, o.choices));
    bool isOutOfRange = false;
    // The flags and the pointers go together: no previous index means null data, and an index-only
    // search has no fraction buffer. The descriptors are passed in either case.
    fxpPreLookup(o.bp, source.context(), o.y.data, &o.y.prop, usePrevious ? previous.data : nullptr,
                 &previous.prop, indexOnly ? nullptr : fraction.data, &fraction.prop,
                 source.flag() ? &isOutOfRange : nullptr, o.u.data, &o.u.prop,
                 firstBreakpoint ? nullptr : breakpoints.data, &breakpoints.prop, o.choices, search,
                 source.enumerator(LOOKUP_INTRP_NEAREST), source.enumerator(LOOKUP_EXTRP_LINEAR), indexOnly,
                 usePrevious, maxIndex, source.flag(), source.rarely() ? nullptr : &subtractionType,
                 firstBreakpoint, spacing ? &*spacing : nullptr, 0);
}

/// A buffer for an n-D interpolation, which reads a descriptor in its storage type.
char* storedBuffer(Arrays& arrays, fxpArrayProp_tag prop)
{
    // The descriptor was passed by value, so this change stays in the copy and the caller's
    // descriptor keeps its operation type.
    prop.operationDataType = prop.storageDataType;
    return arrays.bufferFor(prop);
}

/// A table of one to four dimensions. Rarely its strides or largest indices are not its own.
struct TableND {
    // The arrays passed in own the descriptor and the data, so they must outlive the table. The
    // strides and largest indices belong to the table itself.
    TableND(Source& source, Arrays& arrays)
    {
        std::vector<std::size_t> dimensions(1 + source.upTo(3));
        unsigned long long stride = 1;
        for (std::size_t& length : dimensions) {
            // Lengths of 1 to 4 keep even four dimensions at no more than 256 elements.
            length = 1 + source.upTo(3);
            // The first dimension varies fastest. Lengths of 3, 2 and 4 give strides of 1, 3 and 6
            // and largest indices of 2, 1 and 3. The running stride is multiplied by the true
            // length even when another number was stored, so one odd entry does not affect the
            // following ones.
            strides.push_back(source.rarely() ? source.integer() : stride);
            maxIndex.push_back(source.rarely() ? source.integer() : length - 1);
            stride *= length;
        }
        // Spare capacity is given back, so that a read past the last entry leaves the allocation,
        // where a tool such as AddressSanitizer can notice it.
        strides.shrink_to_fit();
        maxIndex.shrink_to_fit();
        prop = &arrays.shaped(dimensions).prop;
        data = storedBuffer(arrays, *prop);
    }

    std::vector<unsigned long long> strides;
    std::vector<unsigned long long> maxIndex;
    const fxpArrayProp_tag* prop;
    const char* data;
};

void interpolationND(Source& source)
{
    using tarvon::host::ArrayInputs;
    Operands o(source);
    const TableND table(source, o);
    const auto descriptor = [&] { return &o.contiguous().prop; };
    const auto optionalDescriptor = [&] { return source.flag() ? descriptor() : nullptr; };
    const auto method = [&] { return source.enumerator(HOW_LIN_INTERP_SAME_WL_UNSIGNED); };
    // A signal has one element if it is constant and otherwise one for each element of the output.
    // The flag passed along must match the length of the buffer, since the interpolation relies on
    // it to know how far it may read.
    const auto signal = [&] {
        const Type& type = source.type();
        const bool isConstant = source.flag();
        return ArrayInputs::Signal{source.elements(type, isConstant ? 1 : o.y.prop.width), type, isConstant,
                                   source.enumerator(LOOKUP_CHECK_NONE)};
    };

    ArrayInputs inputs(o.bp, *o.choices);
    // The leading dimensions are interpolated and the remaining ones only indexed. With three
    // dimensions and a draw of 1, the first two are interpolated; a draw of 3 leaves none.
    const std::size_t interpolated = table.maxIndex.size() - source.upTo(table.maxIndex.size());
    for (std::size_t dim = 0; dim < table.maxIndex.size(); ++dim) {
        // Either the largest index of the dimension or one less. For a length of 4 that is 3 or 2,
        // and an index of 2 still has a neighbour at 3 to interpolate towards.
        const std::uint64_t largestIndex = table.maxIndex[dim] - source.upTo(1);
        if (dim < interpolated)
            inputs.addInterpolatedDimension(signal(), largestIndex,
                                            source.rarely() ? ArrayInputs::Signal{} : signal());
        else
            inputs.addIndexOnlyDimension(signal(), largestIndex);
    }
    inputs.setIntermediates({source.context(), optionalDescriptor(), optionalDescriptor(), method(),
                             optionalDescriptor(), method()});

    int port = -1;
    // Each of the four reports is null or points to the same variable. They may overwrite each
    // other, as the value is not read afterwards.
    const auto report = [&] { return source.flag() ? &port : nullptr; };
    release(fxpKFInterpND(inputs, table.strides.data(), table.maxIndex.data(), storedBuffer(o, o.y.prop),
                          static_cast<unsigned>(o.y.prop.width), &o.y.prop, descriptor(), descriptor(),
                          table.data, table.prop, source.enumerator(LOOKUP_INTRP_NEAREST),
                          source.enumerator(LOOKUP_EXTRP_LINEAR), source.enumerator(INDEXING_LAST_BREAKPOINT),
                          report(), report(), report(), report()));
}

void oneInterpolationND(Source& source)
{
    Arrays arrays(source);
    const TableND table(source, arrays);
    const auto descriptor = [&] { return &arrays.contiguous().prop; };
    const auto method = [&] { return source.enumerator(HOW_LIN_INTERP_SAME_WL_UNSIGNED); };
    const unsigned dim = source.upTo(table.maxIndex.size() - 1);
    const auto workValues = [&](const fxpArrayProp_tag* prop) {
        // One value for each dimension from 0 to dim, hence dim + 1 of them. If the storage type
        // is absent or cannot have values, the entries stay value-initialised.
        std::vector<fxpScalarOversized> values(dim + 1);
        if (prop->storageDataType && prop->storageDataType->canHaveValues())
            std::generate(values.begin(), values.end(), [&] { return source.scalar(*prop->storageDataType); });
        return values;
    };

    // These two descriptors are kept in variables because each is used twice: to draw the work
    // values in its storage type and as an argument beside them. A second call of descriptor()
    // would give another array's type.
    const fxpArrayProp_tag* const indexProp = descriptor();
    const fxpArrayProp_tag* const fractionProp = descriptor();
    fxpScalarOversizedComplex_tag result;
    // The vectors returned by workValues() are temporaries that live until the end of this full
    // expression, so their pointers are valid throughout the call. Taking data() in a statement
    // before it would leave them dangling.
    release(fxpKFInterpLinearND(
        source.context(), source.context(), descriptor(), descriptor(), descriptor(), dim,
        source.rarely() ? source.integer() : 0, table.strides.data(), table.maxIndex.data(), &result,
        descriptor(), workValues(indexProp).data(), indexProp, workValues(fractionProp).data(), fractionProp,
        table.data, table.prop, source.choices(), method(), method(), LOOKUP_EXTRP_CLIP, nullptr, nullptr));
}

// The last three entries come from the included headers; the others are defined above. Each has
// the Driver signature and starts from nothing but the source.
constexpr Driver kDrivers[] = {
    oneInput,       firstElement,     twoInputs,     matrixProduct,    alongDimension,     oneSlice,
    toBoolean,      powerOfTwoGain,   comparison,    deadZone,         expandedValue,      squareRoot,
    reciprocalRoot, newtonReciprocal, sineAndCosine, polarToCartesian, arctangent,         lookup1D,
    lookup2D,       breakpointChecks, prelookup,     interpolationND,  oneInterpolationND, valueOperations,
    typeOperations, scalarOperations};

} // namespace
} // namespace fuzz

// The drivers above keep their arrays and tables in local objects, so one input leaves none of
// them to the next, although libFuzzer runs many inputs in one process.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::driveOneOf(fuzz::kDrivers, data, size);
    return 0;
}
