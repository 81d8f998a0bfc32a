/*
 * Evaluates 1-D and 2-D lookup tables, either by taking one stored value per output element or by
 * interpolating linearly between neighbouring values. The macro at the end defines the entry
 * points; they wrap the raw arguments in views and reach lookUp, which checks shapes and
 * complexity and then picks machine words or fat scalars as the representation. In evaluate, an
 * Axis turns each input element into a position among the breakpoints, and a Table turns that
 * position into an output value, logs it and stores it. One Call object goes through every stage,
 * so a failed check or an error met in an element is seen by the steps after it.
 */
#include <tarvon/table_lookup.hpp>

#include "fxp_util/lookup/axis.hpp"
#include "fxp_util/lookup/short_interpolation.hpp"
#include "fxp_util/loop/elementwise.hpp"
#include "fxp_util/loop/overlap.hpp"

using namespace tarvon;

namespace {

/// The message keys of a lookup's checks, in their order.
struct Keys {
    MessageKey inputSize;
    // In one dimension this key stands for the whole size check: as many breakpoints as table
    // values, and at least one.
    MessageKey rows;
    MessageKey columns; ///< Null in one dimension.
    MessageKey realInputs;
    MessageKey complexity;
    MessageKey contiguity;
};

// The methods for which this is false reduce each element to a single table index, so they share
// fillByIndex and need no segment arithmetic.
bool interpolates(LookupMethod method)
{
    return method == LookupMethod::Interp || method == LookupMethod::InterpExtrap;
}

/// The point at `t` on the line from `left` at 0 to `right` at 1.
double along(double left, double right, double t)
{
    // A t outside 0 to 1 extends the line: from 10 to 20, t = 0.25 gives 12.5 and t = 1.5 gives
    // 25. At t = 0 the result is left itself for finite ends, which extendCell relies on for a
    // side of no length.
    return (right - left) * t + left;
}

enum class Part { Real, Imaginary };

/// The way from a table's values to the output.
template <class On>
class Table {
public:
    using Value = typename On::Value;

    // For a real output the imaginary part is a value-initialised filler that fill does not store.
    struct Element {
        Value re;
        Value im;
    };

    Table(Call& call, const Output& out, const Input& values)
        : call_(call), out_(out), values_(values), reader_(values)
    {}

    // The index is flat, also for a 2-D table. The imaginary part may be asked for only if the
    // table is complex; eachPart tests the output instead, which is enough because lookUp requires
    // the two to agree.
    Value at(std::size_t index, Part part) const
    {
        return part == Part::Real ? reader_.real(index) : reader_.imag(index);
    }

    // Gives the table value as a double, for the extrapolating paths, which do their arithmetic in
    // real-world values and convert only the result.
    double realWorldAt(std::size_t index, Part part) const
    {
        return realWorldValue(On::toFat(at(index, part), values_.format().word()), values_.type());
    }

    /// Logs a value of the output's type, and passes it on.
    Value logged(Value value) const
    {
        // The conversion to a fat scalar serves the log alone, so it is skipped when logging is
        // off.
        if (out_.logged.isOn())
            out_.logged(toFat(value));
        return value;
    }

    /// Converts a real-world value into the output's type and logs it.
    Value converted(double value) const
    {
        return logged(On::fromFat(fromReal(call_, out_.type(), value, call_.modes()), out_.format().word()));
    }

    /// The element whose parts are `formula(part)`.
    template <class Formula>
    Element eachPart(Formula formula) const
    {
        // A braced list is evaluated from left to right, so the real part is computed and logged
        // before the imaginary one.
        return {formula(Part::Real), out_.isComplex() ? formula(Part::Imaginary) : Value{}};
    }

    /// y[i] = elementAt(i). Beyond the end of the widest input the last result is stored again.
    template <class ElementAt>
    void fill(const Input& widest, ElementAt elementAt) const
    {
        // A scalar input with an output of four elements therefore stores the result of element 0
        // four times.
        Expanded results(widest, elementAt);
        if constexpr (std::same_as<On, LookupOnWords>) {
            const LookupOnWords::Writer writer(out_);
            // Read once: any store might change the descriptor, as far as a compiler knows.
            const bool isComplex = out_.isComplex();
            forEachElement(call_, out_.width(), [&](std::size_t i) {
                const Element result = results[i];
                // Tested after the result is computed, because computing it can itself stop the
                // call; the element is then left unstored.
                if (call_.stopped()) [[unlikely]]
                    return;
                writer.real(i, result.re);
                if (isComplex)
                    writer.imag(i, result.im);
            });
        } else {
            forEachElement(call_, out_.width(), [&](std::size_t i) {
                const Element result = results[i];
                out_.storeReal(i, toFat(result.re));
                if (out_.isComplex())
                    out_.storeImag(i, toFat(result.im));
            });
        }
    }

    /// y[i] = the table value at indexOf(i).
    template <class IndexOf>
    void fillByIndex(const Input& widest, IndexOf indexOf) const
    {
        // Built once from the two types, ahead of the loop, and applied to both parts of every
        // element.
        const typename On::Cast toOutput(call_, out_.type(), values_.type());
        fill(widest, [&](std::size_t i) {
            // Found once and used for both parts, so a complex table does not search the axis
            // twice per element.
            const std::size_t index = indexOf(i);
            return eachPart([&](Part part) { return logged(toOutput(at(index, part))); });
        });
    }

private:
    Fat toFat(Value value) const { return On::toFat(value, out_.format().word()); }

    // These are references, so the call, the output and the table view must outlive the Table. It
    // is a local of evaluate, whose arguments do.
    Call& call_;
    const Output& out_;
    const Input& values_;
    typename On::Reader reader_;
};

/// The search of an element among an axis's breakpoints, as one step, which a call that came with an error
/// makes alone. What follows from it, such as the distances of `Nearest`, are later steps.
template <class On>
typename Axis<On>::Position search(Call& call, Axis<On>& axis, std::size_t element)
{
    const Call::WholeStep step(call);
    return axis.locate(element);
}

// The one-dimensional form: the position on the single axis leads straight to an index or to a
// pair of neighbours in the table.
template <class On>
void evaluate(Call& call, LookupMethod method, const Output& out, const Input& values, const AxisArrays& x)
{
    const Table<On> table(call, out, values);
    Axis<On> axis(call, x, method, out);
    if (!interpolates(method))
        return table.fillByIndex(x.input, [&](std::size_t i) { return axis.choose(search(call, axis, i)); });

    // The four types are those of the result, the end values, the input and the breakpoints, in
    // that order.
    const interpolateSegment<On> interpolate(
        call, {out.type(), values.type(), x.input.type(), x.breakpoints.type()}, false);
    table.fill(x.input, [&](std::size_t i) {
        const auto position = search(call, axis, i);
        if (axis.extrapolates(position)) {
            // The offset is counted from the left end in the units of the run: with end values 10
            // and 20, a run of 2 and an offset of 3, the fraction is 1.5 and the result 25 before
            // it is converted.
            const Extension line = axis.extend(position);
            return table.eachPart([&](Part part) {
                return table.converted(along(table.realWorldAt(line.ends.left, part),
                                             table.realWorldAt(line.ends.right, part), line.offset / line.run));
            });
        }
        // The interpolated value is already in the output's type, so it is logged without another
        // conversion.
        return table.eachPart([&](Part part) {
            return table.logged(interpolate(table.at(position.bracket.left, part),
                                            table.at(position.bracket.right, part), position.interval));
        });
    });
}

/// One part of the bilinear extension of a cell. A side of no length is not extended.
template <class On>
auto extendCell(const Table<On>& table, std::size_t rowCount, const Extension& rows, const Extension& columns,
                Part part)
{
    // Dividing by a run of 0 would give a NaN or an infinity; a fraction of 0 makes along return
    // the left end instead.
    const auto fractionOf = [](const Extension& line) {
        return line.run == 0.0 ? 0.0 : line.offset / line.run;
    };
    const auto inRow = [&](std::size_t row) {
        const double value =
            along(table.realWorldAt(row + columns.ends.left * rowCount, part),
                  table.realWorldAt(row + columns.ends.right * rowCount, part), fractionOf(columns));
        // Converted for the log only: the result is dropped and the unrounded double goes on, so
        // the final value is rounded to the output's type once.
        table.converted(value);
        return value;
    };
    // Named first because the order in which function arguments are evaluated is unspecified; this
    // way the left row is always computed and logged before the right one.
    const double first = inRow(rows.ends.left);
    return table.converted(along(first, inRow(rows.ends.right), fractionOf(rows)));
}

// The two-dimensional form: x0 selects among rows and x1 among columns, and interpolation goes
// along the columns within two rows, then between those rows.
template <class On>
void evaluate(Call& call, LookupMethod method, const Output& out, const Input& values, const AxisArrays& x0,
              const AxisArrays& x1)
{
    const Table<On> table(call, out, values);
    Axis<On> rowAxis(call, x0, method, out);
    Axis<On> columnAxis(call, x1, method, out);
    // The table is stored column by column, so its flat index is row + column * rowCount: with 3
    // rows, row 2 of column 1 is element 5.
    const std::size_t rowCount = x0.breakpoints.width();
    // With widths 1 and 8 the input of 8 drives the loop, and the scalar's position serves all its
    // elements. Equal widths take x0.
    const Input& widest = x0.input.width() < x1.input.width() ? x1.input : x0.input;
    if (!interpolates(method)) {
        Expanded rows(x0.input, [&](std::size_t i) { return rowAxis.choose(search(call, rowAxis, i)); });
        Expanded columns(x1.input,
                         [&](std::size_t i) { return columnAxis.choose(search(call, columnAxis, i)); });
        return table.fillByIndex(widest, [&](std::size_t i) {
            // Taken in a statement of its own so that the row axis is searched before the column
            // axis; the operands of a sum have no fixed order.
            const std::size_t row = rows[i];
            return row + columns[i] * rowCount;
        });
    }

    const SegmentTypes inRowTypes{out.type(), values.type(), x1.input.type(), x1.breakpoints.type()};
    // The second step interpolates between results of the first, so its end values have the
    // output's type rather than the table's.
    const SegmentTypes acrossTypes{out.type(), out.type(), x0.input.type(), x0.breakpoints.type()};
    // One type in either step that does not store integers makes both steps floating, so the two
    // are always told the same.
    const bool isFloating =
        !inRowTypes.all(&fxpDataTypeProp::storesInteger) || !acrossTypes.all(&fxpDataTypeProp::storesInteger);
    const interpolateSegment<On> interpolateRow(call, inRowTypes, isFloating);
    const interpolateSegment<On> interpolateAcross(call, acrossTypes, isFloating);

    Expanded rowPositions(x0.input, [&](std::size_t i) { return search(call, rowAxis, i); });
    Expanded columnPositions(x1.input, [&](std::size_t i) { return search(call, columnAxis, i); });
    table.fill(widest, [&](std::size_t i) {
        const auto& rows = rowPositions[i];
        const auto& columns = columnPositions[i];
        // One axis out of range is enough to move the whole cell to double arithmetic, with both
        // axes given as extensions.
        if (rowAxis.extrapolates(rows) || columnAxis.extrapolates(columns)) {
            return table.eachPart([&](Part part) {
                return extendCell(table, rowCount, rowAxis.extend(rows), columnAxis.extend(columns), part);
            });
        }
        return table.eachPart([&](Part part) {
            const auto inRow = [&](std::size_t row) {
                // Unlike in extendCell, the value within a row is already in the output's type
                // when the second step takes it: for an output of whole numbers, 12.5 goes on as
                // 12 or 13, depending on rounding.
                const auto value =
                    interpolateRow(table.at(row + columns.bracket.left * rowCount, part),
                                   table.at(row + columns.bracket.right * rowCount, part), columns.interval);
                table.logged(value);
                return value;
            };
            const auto first = inRow(rows.bracket.left);
            return table.logged(interpolateAcross(first, inRow(rows.bracket.right), rows.interval));
        });
    });
}

void checkTableSize(Call& call, const Keys& keys, const Input& values, const AxisArrays& x)
{
    call.requireOrEnd(x.breakpoints.width() == values.width() && values.width() != 0, keys.rows);
}

void checkTableSize(Call& call, const Keys& keys, const Input& values, const AxisArrays& x0,
                    const AxisArrays& x1)
{
    const std::size_t rows = values.prop().dim0;
    const std::size_t columns = values.prop().dim1;
    call.requireOrEnd(x0.breakpoints.width() == rows && rows != 0, keys.rows);
    // Dividing tests rows * columns <= width without a product that could overflow: for 11 values
    // and 3 rows, 11 / 3 is 3, so 4 columns are refused. The test for zero guards the division,
    // since a failed requirement above need not leave this function.
    const bool storesEveryColumn = rows != 0 && columns <= values.width() / rows;
    call.requireOrEnd(x1.breakpoints.width() == columns && columns != 0 && storesEveryColumn, keys.columns);
}

/// Whether storing the output in order could change what machine words read ahead of the element loop: the
/// breakpoints and the inputs of a batch of elements are read before any of its results is stored.
bool overwritesAheadOfWords(const Output& out, const AxisArrays& axis)
{
    const auto spanOf = [](const ArrayView& array, const std::byte* data) {
        // The bytes of one whole element: a complex one with parts of 2 bytes spans 4.
        return ElementSpan{data, (array.isComplex() ? 2 : 1) * array.partSize()};
    };
    const std::size_t count = out.width();
    const ElementSpan written = spanOf(out, out.data());
    // The input is compared only over elements the loop can use, so a scalar input counts as one
    // however wide the output is.
    return axis.isOverwrittenBy(out) ||
           overwritesAhead(written, spanOf(axis.input, axis.input.data()), std::min(count, axis.input.width()));
}

template <class... Axes>
void* lookUp(Call& call, LookupMethod method, const Keys& keys, const Output& out, const Input& values,
             const Axes&... axes)
{
    call.require((axes.input.expandsTo(out) && ...), keys.inputSize);
    checkTableSize(call, keys, values, axes...);
    call.require(!((axes.input.isComplex() || axes.breakpoints.isComplex()) || ...), keys.realInputs);
    call.requireOrEnd(out.isComplex() == values.isComplex(), keys.complexity);
    // Only the table and its breakpoints must be contiguous; the inputs and the output are not
    // part of this requirement.
    call.requireOrEnd(!(values.hasElementPointers() || ... || axes.breakpoints.hasElementPointers()),
                      keys.contiguity);
    // The checks above report into the call without returning from here, so this test acts on all
    // of them together, before any output is stored.
    if (!call.goesOn())
        return call.finish();

    // A call that came with an error makes its first step alone, which the element loop of fat scalars does.
    if (!call.makesOnlyFirstStep() && LookupOnWords::relates(out.type(), values.type()) &&
        (axes.suitWords() && ...) && !(overwritesAheadOfWords(out, axes) || ...))
        evaluate<LookupOnWords>(call, method, out, values, axes...);
    else
        evaluate<LookupOnFatScalars>(call, method, out, values, axes...);
    return call.finish();
}

/// The general way of the 1-D lookups, out of line so that a call done in short words needs no frame for it.
[[gnu::noinline]] void* lookUp1D(Call& call, LookupMethod method, const Keys& keys, void* y,
                                 const fxpArrayProp_tag* yProp, const void* u, const fxpArrayProp_tag* uProp,
                                 const void* xData, const fxpArrayProp_tag* xDataProp, const void* yData,
                                 const fxpArrayProp_tag* yDataProp)
{
    const Output out(call, y, yProp, "y");
    const AxisArrays x{{call, u, uProp, "u"}, {call, xData, xDataProp, "xData", Followed::None}};
    // The temporary view of the table lasts until lookUp has returned, as the references kept
    // during evaluation need.
    return lookUp(call, method, keys, out, Input(call, yData, yDataProp, "yData", Followed::None), x);
}

} // namespace

// The five methods differ in their names, and in those of their message keys.
#define TARVON_DEFINE_LOOKUPS(Method)                                                                          \
    void* fxpLook1D##Method(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,     \
                            const fxpArrayProp_tag* uProp, const void* xData,                                  \
                            const fxpArrayProp_tag* xDataProp, const void* yData,                              \
                            const fxpArrayProp_tag* yDataProp, const fxpOperationChoices* choices)             \
    {                                                                                                          \
        static constexpr Keys kKeys{fxpMsgId_fxpLook1D##Method##_nonscalarinputsbethesamesizeastheoutput,      \
                                    fxpMsgId_fxpLook1D##Method##_XDataandYDatabethesamesize,                   \
                                    nullptr,                                                                   \
                                    fxpMsgId_fxpLook1D##Method##_neitherinputnorXDataareallowedbecomplex,      \
                                    fxpMsgId_fxpLook1D##Method##_outputcomplexifandonlyifYDatacomplex,         \
                                    fxpMsgId_fxpLook1D##Method##_neitherXDatanorYDataallowedbediscontiguous};  \
        Call call(bp, choices);                                                                                \
        if constexpr (LookupMethod::Method == LookupMethod::Interp) {                                          \
            if (interpolateInShortWords(call, y, yProp, u, uProp, xData, xDataProp, yData, yDataProp))         \
                return call.finish();                                                                          \
        }                                                                                                      \
        return lookUp1D(call, LookupMethod::Method, kKeys, y, yProp, u, uProp, xData, xDataProp, yData,        \
                        yDataProp);                                                                            \
    }                                                                                                          \
                                                                                                               \
    void* fxpLook2D##Method(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u0,    \
                            const fxpArrayProp_tag* u0Prop, const void* u1, const fxpArrayProp_tag* u1Prop,    \
                            const void* u0Data, const fxpArrayProp_tag* u0DataProp, const void* u1Data,        \
                            const fxpArrayProp_tag* u1DataProp, const void* yData,                             \
                            const fxpArrayProp_tag* yDataProp, const fxpOperationChoices* choices)             \
    {                                                                                                          \
        static constexpr Keys kKeys{                                                                           \
            fxpMsgId_fxpLook2D##Method##_nonscalarinputsbethesamesizeastheoutput,                              \
            fxpMsgId_fxpLook2D##Method##_ThelengthofU0DatabethesameasthenumberofrowsofYData,                   \
            fxpMsgId_fxpLook2D##Method##_ThelengthofU1DatabethesameasthenumberofcolumnsofYData,                \
            fxpMsgId_fxpLook2D##Method##_neithercomplexinputsnorcomplexU0Dataareallowed,                       \
            fxpMsgId_fxpLook2D##Method##_outputcomplexifandonlyifYDatacomplex,                                 \
            fxpMsgId_fxpLook2D##Method##_neitherU0DatanorU1DatanorYDataallowedbediscontiguous};                \
        Call call(bp, choices);                                                                                \
        const Output out(call, y, yProp, "y");                                                                 \
        const AxisArrays x0{{call, u0, u0Prop, "u0"}, {call, u0Data, u0DataProp, "u0Data", Followed::None}};   \
        const AxisArrays x1{{call, u1, u1Prop, "u1"}, {call, u1Data, u1DataProp, "u1Data", Followed::None}};   \
        const Input values(call, yData, yDataProp, "yData", Followed::None);                                   \
        return lookUp(call, LookupMethod::Method, kKeys, out, values, x0, x1);                                 \
    }

// Each expansion defines a 1-D and a 2-D function. The argument is pasted into the function and
// message key names and must also be a LookupMethod enumerator. Only the 1-D Interp function tries
// interpolateInShortWords first: if that returns true the call is finished at once, otherwise the
// same arguments go on to lookUp1D.
TARVON_DEFINE_LOOKUPS(Above)
TARVON_DEFINE_LOOKUPS(Below)
TARVON_DEFINE_LOOKUPS(Nearest)
TARVON_DEFINE_LOOKUPS(Interp)
TARVON_DEFINE_LOOKUPS(InterpExtrap)
