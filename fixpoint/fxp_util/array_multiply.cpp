/*
 * Multiplies real and complex fixed-point arrays: element by element, as dot products, as matrix
 * products, along a dimension, and as squared magnitudes. Several entry points first offer the raw
 * arguments to a fast routine, which returns true when it has done the whole job; otherwise a
 * general path builds the views, checks them and works through ElementProduct. The accumulating
 * forms add to what the output holds and therefore refuse an output with a bias. One query tells
 * whether a product can be written as a plain expression, and a small helper multiplies two 32-bit
 * integers without loss.
 */
#include <tarvon/array_multiply.hpp>

#include "fxp_util/fix_datatyperulearith.hpp"
#include "fxp_util/loop/checks.hpp"
#include "fxp_util/loop/collapse.hpp"
#include "fxp_util/loop/fold.hpp"
#include "fxp_util/loop/lane_matrix.hpp"
#include "fxp_util/loop/short_scalars.hpp"
#include "fxp_util/loop/steps.hpp"
#include "fxp_util/loop/word_complex.hpp"
#include "fxp_util/loop/word_dot.hpp"
#include "fxp_util/loop/word_elementwise.hpp"
#include "fxp_util/scalar/product.hpp"

#include <tarvon/array_convert.hpp>
#include <tarvon/type_properties.hpp>

using namespace tarvon;

namespace {

/// What a product has to know of an operand.
struct Factor {
    // `type` is kept as a reference, so the type has to live as long as the Factor is in use.
    Factor(const fxpDataTypeProp& type, bool isComplex) : type(type), isComplex(isComplex) {}
    // Left implicit so that an Input can be passed wherever a Factor is expected.
    Factor(const Input& in) : Factor(in.type(), in.isComplex()) {}

    const fxpDataTypeProp& type;
    bool isComplex;
};

/// The logged product of two elements, each real or complex, in the output's type.
class ElementProduct {
public:
    enum class First { AsItIs, Conjugated };

    // Picks the route once for all elements. A full complex product is needed if both operands are
    // complex, or if a complex `a` is conjugated, since even with a real `b` its imaginary part
    // changes sign: conjugated 2+3i times 4 is 8-12i. Conjugating a real `a` changes nothing, so
    // that case stays with the plain product.
    ElementProduct(Call& call, const Output& out, Factor a, Factor b, First first = First::AsItIs)
        : logged_(out.logged), aIsComplex_(a.isComplex), bIsComplex_(b.isComplex),
          conjugates_(first == First::Conjugated),
          route_(aIsComplex_ && (bIsComplex_ || conjugates_)
                     ? Route(std::in_place_type<ComplexProduct>, call, out.type(), a.type, b.type,
                             conjugates_ ? out.storageType() : out.type())
                     : Route(std::in_place_type<Product>, call, out.type(), a.type, b.type))
    {}

    // On the plain route at most one operand is complex, so two real products suffice: 2 times
    // 3+4i is 6 and 8. Two real operands yield an empty imaginary part and skip the second
    // product, which also keeps it out of the log.
    Complex operator()(const Complex& a, const Complex& b) const
    {
        const auto* multiply = std::get_if<Product>(&route_);
        if (!multiply) {
            const auto& complex = std::get<ComplexProduct>(route_);
            return conjugates_ ? complex.conjugated(a, aIsComplex_, b, bIsComplex_) : complex(a, b);
        }
        const Fat real = logged_((*multiply)(a.re, b.re));
        if (!aIsComplex_ && !bIsComplex_)
            return {real, {}};
        return {real, logged_(aIsComplex_ ? (*multiply)(a.im, b.re) : (*multiply)(a.re, b.im))};
    }

    // Lanes are handled on the plain route only. Declining tells the caller that this block has to
    // be computed another way.
    Lanes operator()(Lanes a, Lanes b) const
    {
        const auto* multiply = std::get_if<Product>(&route_);
        return multiply ? logged_((*multiply)(a, b)) : a.block.decline();
    }

private:
    using Route = std::variant<Product, ComplexProduct>;

    // Refers to the log inside the Output, which has to outlive this object.
    const MinMaxLog& logged_;
    bool aIsComplex_;
    bool bIsComplex_;
    bool conjugates_;
    // Has to stay below the three flags: members are initialized in the order of declaration, and
    // the choice of route reads the flags.
    Route route_;
};

/// `Slices` is a dimension or one slice.
template <class Slices>
void* multiplySlices(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                     const fxpArrayProp_tag* uProp, Slices slices, const fxpOperationChoices* choices)
{
    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");

    // The helpers are passed as factories because a slice needs only some of them: the cast for
    // one factor, the first product for two, and both products for three or more.
    const Deferred toOutput([&] { return LoggedCast(call, out, in); });
    const Deferred firstProduct([&] { return ElementProduct(call, out, in, in); });
    // From the third factor on, the left operand is the running product, which is already in the
    // output's type. For 2, 3 and 4, `firstProduct` makes 6 from two input values and
    // `nextProduct` makes 24 from 6 and 4.
    const Deferred nextProduct([&] { return ElementProduct(call, out, {out.type(), in.isComplex()}, in); });
    const auto productOf = [&](Slice slice) -> Complex {
        const auto element = [&](std::size_t k) { return in[slice[k]]; };
        // An empty product is one, with a zero imaginary part.
        if (slice.count == 0)
            return {constant(out.type(), 1.0), constant(out.type(), 0.0)};
        if (slice.count == 1)
            return in.eachPart(slice[0], toOutput);
        // The fold starts at index 2 because elements 0 and 1 are already in the first product.
        return foldOnto(call, firstProduct(element(0), element(1)), 2, slice.count, element, nextProduct);
    };
    return collapse(call, out, in, slices, [&](std::size_t i, Slice slice) {
        // Sits in the callback, so it runs once an output element is due and not before `collapse`
        // calls back.
        call.require(out.isComplex() || !in.isComplex(),
                     fxpMsgId_fxpMultiplyCollapse_outputbecomplexifinputcomplex);
        storeResult(out, i, in.isComplex(), [&] { return productOf(slice); });
    });
}

/// Whether Y = A * B has agreeing dimensions, and the arrays have the elements that those promise.
bool dimensionsAgree(const Output& out, const Input& left, const Input& right)
{
    // Multiplies in 128 bits because the 64-bit product of two large dimensions could wrap: 2^32
    // by 2^32 would become 0 and seem to fit any width.
    const auto isFilled = [](const ArrayView& matrix) {
        return UInt128{matrix.prop().dim0} * matrix.prop().dim1 <= matrix.width();
    };
    // Inputs of width 0 or 1 are exempt from the element count, though not from the agreement of
    // dimensions below. The output is not exempt.
    const auto canBeRead = [&](const Input& in) { return in.width() < 2 || isFilled(in); };
    return out.prop().dim0 == left.prop().dim0 && out.prop().dim1 == right.prop().dim1 &&
           left.prop().dim1 == right.prop().dim0 && isFilled(out) && canBeRead(left) && canBeRead(right);
}

/// Runs `kernel(index of the output element, number of terms, term)` for each element of a matrix product, row
/// by row, until the call stops. Finishes the call.
template <class Kernel>
void* forEachRowAndColumn(Call& call, const Output& out, const Input& left, const Input& right, Kernel kernel)
{
    // Callers check `dimensionsAgree` first. It bounds rows times columns by the output's width,
    // so the product below cannot overflow. If `columns` is 0 there are no elements, and the
    // divisions never run.
    const std::size_t rows = out.prop().dim0;
    const std::size_t columns = out.prop().dim1;
    const std::size_t depth = right.prop().dim0;
    const ElementProduct multiply(call, out, left, right);
    forEachElement(call, rows * columns, [&](std::size_t n) {
        // Matrices are stored by columns, so a row is read with a stride of `rows` and a column
        // without gaps. With 2 rows, 3 columns, depth 3 and n = 4, the row is 1 and the column is
        // 1: the left indices are 1, 3, 5 and the right ones 3, 4, 5.
        const Slice row{n / columns, rows, depth};
        const Slice column{n % columns * depth, 1, depth};
        // `n` counts along rows while the output is stored by columns. In the same example, n = 4
        // goes to output element 1 + 1 * 2 = 3.
        kernel(n / columns + n % columns * rows, depth,
               [&](std::size_t k) { return multiply(left[row[k]], right[column[k]]); });
    });
    return call.finish();
}

/// The keys of a matrix product's checks, in their order.
struct MatrixKeys {
    MessageKey dimensions;
    MessageKey complex;
    MessageKey contiguity;
};

// Computes Y = A * B, or Y += A * B when `start` is FromOutput. The dimensions have to be checked
// before either path below, since both index the arrays by them.
void* multiplyMatrices(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* a,
                       const fxpArrayProp_tag* aProp, const void* b, const fxpArrayProp_tag* bProp,
                       const fxpOperationChoices* choices, MatrixSum start, MatrixKeys keys)
{
    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input left(call, a, aProp, "a", Followed::None);
    const Input right(call, b, bProp, "b", Followed::None);
    const bool isComplex = left.isComplex() || right.isComplex();
    const bool accumulates = start == MatrixSum::FromOutput;
    if (accumulates)
        call.require(!out.hasBias(), fxpMsgId_fxpMultiplyMatrixAccum_notyetconfiguredhandleoutputsnonzerobias);
    call.requireOrEnd(dimensionsAgree(out, left, right), keys.dimensions);
    // Imaginary parts can be dropped, but not be added to an output that has none.
    if (accumulates)
        call.requireOrEnd(out.isComplex() || !isComplex, keys.complex);
    else
        call.require(out.isComplex() || !isComplex, keys.complex);
    call.requireOrEnd(!left.hasElementPointers() && !right.hasElementPointers(), keys.contiguity);

    // Converts 0.0 properly instead of using zero bits, because under a bias the two differ: with
    // slope 1 and bias 10, real zero is stored as -10. It is logged ahead of the lanes so that
    // both paths record it. An accumulating call starts from the output and never reads it.
    const Fat zero = accumulates ? Fat{} : out.logged(fromReal(call, out.type(), 0.0, kNearestSaturate));
    // A false result means that the lanes did not take the job, and the element loop does it
    // instead.
    if (multiplyMatricesInLanes(call, out, left, right, start))
        return call.finish();
    const LoggedSum add(call, out);
    return forEachRowAndColumn(call, out, left, right, [&](std::size_t i, std::size_t count, auto term) {
        // Accumulation takes its starting value from output element i; the other form starts from
        // `zero` in both parts and overwrites the element.
        if (accumulates)
            foldIntoOutput(call, out, i, isComplex, count, term, add);
        else
            out.store(i, foldOnto(call, Complex{zero, zero}, 0, count, term, partByPart(isComplex, add)));
    });
}

// The general path of `fxpMultiply`. It is kept out of line because the caller is flattened, which
// would otherwise pull all of this code into the fast path.
[[gnu::noinline]] void* multiplyEach(Call& call, void* y, const fxpArrayProp_tag* yProp, const void* a,
                                     const fxpArrayProp_tag* aProp, const void* b,
                                     const fxpArrayProp_tag* bProp)
{
    // The pair routine is tried before the more general complex one; if either returns true, the
    // output is done and the element path must not run as well.
    if (multiplyComplexPairsInWords(call, y, yProp, a, aProp, b, bProp) ||
        multiplyComplexInWords(call, y, yProp, a, aProp, b, bProp))
        return call.finish();
    const Output out(call, y, yProp, "y");
    const Input left(call, a, aProp, "a");
    const Input right(call, b, bProp, "b");
    const bool isComplex = left.isComplex() || right.isComplex();
    call.require(left.expandsTo(out) && right.expandsTo(out),
                 fxpMsgId_fxpMultiply_nonscalarinputsbethesamesizeastheoutput);
    call.require(out.isComplex() || !isComplex, fxpMsgId_fxpMultiply_outputbecomplexifeitherinputcomplex);

    const ElementProduct multiply(call, out, left, right);
    return storeEach(call, out, isComplex, pairwise(left, right, multiply));
}

// The general path of `fxpDotProduct`, out of line for the same reason as `multiplyEach`. The
// first operand is conjugated: 1+2i and 3+4i give (1-2i)(3+4i) = 11-2i. Swapping the operands
// therefore conjugates a complex result.
[[gnu::noinline]] void* dotProductOfElements(Call& call, void* y, const fxpArrayProp_tag* yProp, const void* a,
                                             const fxpArrayProp_tag* aProp, const void* b,
                                             const fxpArrayProp_tag* bProp)
{
    const Output out(call, y, yProp, "y");
    const Input left(call, a, aProp, "a");
    const Input right(call, b, bProp, "b");
    const bool isComplex = left.isComplex() || right.isComplex();
    requireOneElement(call, out, fxpMsgId_fxpDotProduct_outputbescalar);
    call.require(left.width() == 1 || right.width() == 1 || left.width() == right.width(),
                 fxpMsgId_fxpDotProduct_nonscalarinputsbethesamesize);
    call.require(out.isComplex() || !isComplex, fxpMsgId_fxpDotProduct_outputbecomplexifeitherinputcomplex);

    const ElementProduct multiply(call, out, left, right, ElementProduct::First::Conjugated);
    const LoggedSum add(call, out);
    // An operand of width 1 is paired with every element of the other, so the larger width is the
    // number of terms.
    storeFold(call, out, 0, isComplex, std::max(left.width(), right.width()), pairwise(left, right, multiply),
              add);
    return call.finish();
}

} // namespace

[[gnu::flatten]] void* fxpMultiply(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                   const void* a, const fxpArrayProp_tag* aProp, const void* b,
                                   const fxpArrayProp_tag* bProp, const fxpOperationChoices* choices)
{
    Call call(bp, choices);
    // The order goes from the narrowest fast case to the general one. A false result passes the
    // same Call on to the next routine, so one call must serve whichever routine finishes.
    return multiplyShortScalars(call, y, yProp, a, aProp, b, bProp) ||
                   multiplyRealInWords(call, y, yProp, a, aProp, b, bProp)
               ? call.finish()
               : multiplyEach(call, y, yProp, a, aProp, b, bProp);
}

void* fxpMultiplyAccum(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* a,
                       const fxpArrayProp_tag* aProp, const void* b, const fxpArrayProp_tag* bProp,
                       const fxpOperationChoices* choices)
{
    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input left(call, a, aProp, "a");
    const Input right(call, b, bProp, "b");
    const bool isComplex = left.isComplex() || right.isComplex();
    call.require(!out.hasBias(), fxpMsgId_fxpMultiplyAccum_notyetconfiguredhandleoutputsnonzerobias);
    call.require(left.expandsTo(out) && right.expandsTo(out),
                 fxpMsgId_fxpMultiplyAccum_nonscalarinputsbethesamesizeastheoutput);
    call.require(out.isComplex() || !isComplex, fxpMsgId_fxpMultiplyAccum_outputbecomplexifeitherinputcomplex);

    const ElementProduct multiply(call, out, left, right);
    const LoggedSum add(call, out);
    // Each product is added to the value held at the same index: a held 10 with factors 2 and 3
    // becomes 16.
    return updateEach(call, out, out.width(), isComplex, pairwise(left, right, multiply), add);
}

[[gnu::flatten]] void* fxpDotProduct(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp,
                                     const void* a, const fxpArrayProp_tag* aProp, const void* b,
                                     const fxpArrayProp_tag* bProp, const fxpOperationChoices* choices)
{
    Call call(bp, choices);
    return dotProductInWords(call, y, yProp, a, aProp, b, bProp)
               ? call.finish()
               : dotProductOfElements(call, y, yProp, a, aProp, b, bProp);
}

// Gives re² + im² as a real result, even for a complex input.
void* fxpMagSquared(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                    const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices)
{
    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");
    call.require(in.expandsTo(out), fxpMsgId_fxpMagSquared_nonscalarinputsbethesamesizeastheoutput);

    out.loggedZero();
    const MinMaxLog logged(call, out.type());
    const Product multiply(call, out.type(), in.type(), in.type());
    const Sum sum(call, out.type());
    // The squares are logged as well as their sum, since each is an intermediate value in the
    // output's type: 3+4i logs 9, 16 and 25.
    const auto square = [&](Fat x) { return logged(multiply(x, x)); };
    auto elements = expanded(in);
    return storeEach(call, out, false, [&](std::size_t i) {
        const Complex& x = elements[i];
        const Fat ofReal = square(x.re);
        // For a real input the square is the result, so no addition takes place that could round
        // or log again.
        return Complex{in.isComplex() ? logged(sum.add(ofReal, square(x.im))) : ofReal, {}};
    });
}

void* fxpMultiplyCollapse(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                          const fxpArrayProp_tag* uProp, int dim, const fxpOperationChoices* choices)
{
    // When every product would have a single factor, the work is a plain conversion; a 1-by-5
    // array along dimension 0 is such a case. `hasDimension` has to be tested before `dimsArray`
    // is indexed with `dim`. A null `uProp` goes on to `multiplySlices`.
    const bool hasSingleFactors =
        uProp && (uProp->numElements == 1 || (hasDimension(*uProp, dim) && uProp->dimsArray[dim] == 1));
    return hasSingleFactors ? fxpConvert(bp, y, yProp, u, uProp, choices)
                            : multiplySlices(bp, y, yProp, u, uProp, dim, choices);
}

// Multiplies one slice that starts at element 0: stride 2 and count 3 take elements 0, 2 and 4.
void* fxpMultiplyCollapseHelper(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                                const fxpArrayProp_tag* uProp, unsigned long long stride,
                                unsigned long long count, const fxpOperationChoices* choices)
{
    return multiplySlices(bp, y, yProp, u, uProp, Slice{0, stride, count}, choices);
}

void* fxpMultiplyMatrix(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* a,
                        const fxpArrayProp_tag* aProp, const void* b, const fxpArrayProp_tag* bProp,
                        const fxpOperationChoices* choices)
{
    return multiplyMatrices(bp, y, yProp, a, aProp, b, bProp, choices, MatrixSum::FromZero,
                            {fxpMsgId_fxpMultiplyMatrix_dimensionsdonotagree,
                             fxpMsgId_fxpMultiplyMatrix_outputbecomplexifeitherinputcomplex,
                             fxpMsgId_fxpMultiplyMatrix_inputsarenotallowedbediscontiguous});
}

void* fxpMultiplyMatrixAccum(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* a,
                             const fxpArrayProp_tag* aProp, const void* b, const fxpArrayProp_tag* bProp,
                             const fxpOperationChoices* choices)
{
    return multiplyMatrices(bp, y, yProp, a, aProp, b, bProp, choices, MatrixSum::FromOutput,
                            {fxpMsgId_fxpMultiplyMatrixAccum_dimensionsdonotagree,
                             fxpMsgId_fxpMultiplyMatrixAccum_outputbecomplexifeitherinputcomplex,
                             fxpMsgId_fxpMultiplyMatrixAccum_inputsarenotallowedbediscontiguous});
}

// Returns nonzero if the product of the two types can be converted to `outType` in a plain
// expression. The three type pointers are dereferenced at once, so none may be null.
int fxpMultiplyIsExpressionFriendly(fxpBlockProperties* bp, const fxpDataTypeProp* outType,
                                    const fxpDataTypeProp* aType, const fxpDataTypeProp* bType, int rounding,
                                    int checkSign)
{
    const OperandTypes types{*outType, *aType, *bType};
    const double factor = aType->slopeAdjustment * bType->slopeAdjustment;
    // The slope factors must cancel, leaving a shift by powers of two. Doubling covers a product
    // that was normalized back into range: 1.5 * 1.5 = 2.25 matches an output adjustment of 1.125
    // with an exponent one higher.
    const bool factorsCancel = outType->slopeAdjustment == factor || 2 * outType->slopeAdjustment == factor;
    if (types.anyHasBias() || !factorsCancel || !types.allStoreIntegers())
        return 0;

    Call call(bp);
    fxpDataTypeProp product = fxpDataTypeFullProduct(*aType, *bType);
    // A failure in normalizing stops the local call, which the test below turns into the answer 0.
    call.attempt([&] { return fxpSlopeNormalize(bp, &product); });
    const bool hasOneSignedness =
        aType->isSigned() == bType->isSigned() && outType->isSigned() == aType->isSigned();
    if (call.stopped() || product.wordLength >= kBits<std::int64_t> || !hasOneSignedness ||
        fxpConversionIsExpressionFriendly(bp, outType, &product, rounding, checkSign) == 0)
        return 0;

    // Of a product beyond 32 bits, an expression yields the low 32 only.
    constexpr int kExpressionBits = kBits<std::int32_t>;
    // A wider product still qualifies if the output lies wholly within those low bits and no bits
    // below its own unit have to be shifted away. With both exponents at -10, an output top of 22
    // spans 32 bits and passes, while 23 does not.
    return product.wordLength <= kExpressionBits || (exponentOf(product) >= exponentOf(*outType) &&
                                                     topOf(*outType) - exponentOf(product) <= kExpressionBits);
}

// Widens `a` before multiplying, since 32-bit arithmetic would wrap: 0xFFFFFFFF squared would come
// out as 1. `out` is written unconditionally and must not be null.
void fxpMulU32Wide(fxpScalarOversized* out, std::uint32_t a, std::uint32_t b)
{
    *out = fromBits(UInt128{a} * b);
}
