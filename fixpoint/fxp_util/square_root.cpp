/*
 * Takes square roots of arrays and single values, either on stored integers or in floating point.
 * The entry points check sizes, complexity and scaling through a Call, then choose a route:
 * fxpSqrtFixed plans a FixedRoot on primitives wide enough for the types, and mapFloatingRoot or
 * fxpSqrtFloatElement applies a floating function. The signed root takes the floating route
 * whatever the types are.
 */
#include "fxp_util/square_root.hpp"

#include "fxp_util/scalar/primitives.hpp"

#include <tarvon/square_root.hpp>

#include <optional>

using namespace tarvon;

namespace {

void checkScaling(Call& call, const fxpArrayProp_tag& outProp, const fxpArrayProp_tag& inProp)
{
    // A null type counts as binary-point, so it raises no scaling message here.
    const auto isBinaryPoint = [](const fxpDataTypeProp* type) { return !type || type->isBinaryPoint(); };
    call.require(isBinaryPoint(inProp.operationDataType), fxpMsgId_fxpSqrt_slopebiasscaledinputnotsupported);
    call.require(isBinaryPoint(outProp.operationDataType), fxpMsgId_fxpSqrt_slopebiasscaledoutputnotsupported);
}

void checkParams(Call& call, const fxpArrayProp_tag& outProp, const fxpArrayProp_tag& inProp)
{
    // A complex input hides a complex output, so at most one of the two messages is given.
    if (inProp.isComplex)
        call.refuse(fxpMsgId_fxpSqrt_complexinputnotsupported());
    else
        call.require(!outProp.isComplex, fxpMsgId_fxpSqrt_complexoutputnotsupported);
    checkScaling(call, outProp, inProp);
}

void checkNotNegative(Call& call, const Input& in)
{
    // Unsigned fixed-point values without bias cannot be negative, which saves the scan. A bias
    // makes it necessary even for unsigned types: stored 3 with bias -5 is -2.
    if (!in.type().isSigned() && in.type().isFixedPoint() && !in.hasBias())
        return;
    forEachElement(call, in.width(), [&](std::size_t i) {
        call.require(!isNegative(in.real(i), in.type()), fxpMsgId_fxpSqrt_negativeinputnotsupported);
    });
}

/// Adding zero gives the root of a negative zero a positive sign.
constexpr auto plainRoot = [](auto x) { return std::sqrt(x + 0); };

// The root of the magnitude with the sign of x, so -9 gives -3.
constexpr auto signedSqrtFloat = [](auto x) { return std::copysign(std::sqrt(std::abs(x)), x); };

/// floor(sqrt(n)), for n from 0 to half the integer's range. While a double holds the root's digits, rounding
/// can carry it up to the next integer, but never below one that it reaches. A longer root needs one Newton
/// step for that to hold.
template <class Int>
Int integerRoot(Int n)
{
    const double root = std::sqrt(static_cast<double>(n));
    auto estimate = static_cast<Int>(root);
    // From 2^52 on, a double has no fraction bits left. The threshold also keeps the divisor from
    // being zero.
    if (std::same_as<Int, Int128> && root >= 0x1p52)
        estimate = (estimate + n / estimate) / 2;
    // Corrects an estimate that rounding carried up. For n = 2^62 - 1, the double is 2^62 and its
    // root 2^31, whose square exceeds n, so the result is 2^31 - 1.
    return estimate - (estimate * estimate > n);
}

// Holds references only, so the three types must outlive it.
struct RootTypes {
    int bitsNeeded() const
    {
        // Candidate roots are squared into the internal type, so the primitives must fit that
        // product as well as the three types.
        return std::max(bitsToHold({out, in, internal}), productShift(internal, out, out).bitsNeeded);
    }

    const fxpDataTypeProp& out;
    const fxpDataTypeProp& in;
    const fxpDataTypeProp& internal;
};

/// The root on stored integers, logged.
template <class On>
class FixedRoot {
public:
    FixedRoot(Call& call, const RootTypes& types)
        : in_(call, types.in), internal_(call, types.internal), toInternal_(call, types.internal, types.in),
          multiply_(call, types.internal, types.out, types.out), logged_(call, types.out),
          largest_(static_cast<Bits>(bitsOf(Word(types.out).largest()))),
          mayRoundUp_(canRoundUp(call.modes().rounding)), isCeiling_(alwaysRoundsUp(call.modes().rounding))
    {
        if constexpr (kIsOnIntegers<On>) {
            // Tests the product before it is narrowed to the internal type. If the largest root
            // raises no event, no smaller one does, and truncatedRoot may take its shortcut.
            if (!multiply_.narrow.raisesEvent(largest_ * largest_))
                largestSquare_ = square(largest_);
        }
    }

    Fat operator()(Fat input) const
    {
        const Value u = in_.fromFat(input);
        // Zero returns at once and is not logged.
        if (in_.isZero(u))
            return {};
        const Value x = toInternal_(u);
        const Bits root = truncatedRoot(x);
        // The order matters: root + 1 is squared only if the mode may round up and the output type
        // can still hold it. At largest_ the root stays put.
        const bool goesUp = mayRoundUp_ && root < largest_ && roundsUp(root, x);
        return logged_(fromBits(static_cast<UInt128>(root) + goesUp));
    }

private:
    using Value = typename On::Value;
    using Bits = typename On::Bits;

    Value square(Bits root) const { return multiply_(On::ofBits(root), On::ofBits(root)); }

    /// Keeps each bit, from the top, with which the square does not exceed x.
    Bits truncatedRoot(Value x) const
    {
        // Where no square raises an event, the squares grow with their roots, and the search can only end at
        // the last root whose square does not exceed x.
        if constexpr (kIsOnIntegers<On>) {
            // integerRoot takes no negative number, so a negative x goes to the search below. An x
            // at or above the largest square gives the largest root.
            if (largestSquare_ && x >= 0)
                return x >= *largestSquare_ ? largest_ : integerRoot(multiply_.narrow.largestUpTo(x));
        }
        Bits root = 0;
        // largest_ is all ones, so this starts at its top bit: 255 - 127 = 128. With unit scaling
        // and x = 10, bits 8 and 4 fail (64 and 16), 2 and 1 hold (4 and 9), and the root is 3. If
        // largest_ is 0, the loop does not run.
        for (Bits bit = largest_ - (largest_ >> 1); bit != 0; bit >>= 1)
            root |= internal_.isAtMost(square(root | bit), x) ? bit : 0;
        return root;
    }

    bool roundsUp(Bits root, Value x) const
    {
        const Value below = square(root);
        // A ceiling goes up as soon as the square falls short of x.
        if (isCeiling_)
            return internal_.isLess(below, x) && !internal_.isZero(x);
        // Otherwise the nearer square wins, and a tie keeps the lower root. With unit scaling, x =
        // 13 lies 4 above 9 and 3 below 16, so 3 becomes 4; x = 12 lies 3 above and 4 below, so 3
        // stays.
        const Value excess = internal_.subtract(square(root + 1), x);
        return internal_.isLess(excess, internal_.subtract(x, below));
    }

    typename On::Arithmetic in_;
    typename On::Arithmetic internal_;
    typename On::Cast toInternal_;
    typename On::Product multiply_;
    MinMaxLog logged_;
    Bits largest_;
    std::optional<Value> largestSquare_; ///< Known only if it raises no event.
    bool mayRoundUp_;
    bool isCeiling_;
};

/// Plans the root on stored integers and hands it to `use`.
template <class Use>
void fxpSqrtFixed(Call& call, const RootTypes& types, Use use)
{
    // A stopped call plans nothing and never reaches `use`, so outputs stay as they were. `use`
    // must be generic, because the type of the root depends on the width chosen.
    if (!call.stopped())
        withPrimitives(types.bitsNeeded(), [&]<class On>(On) { use(FixedRoot<On>(call, types)); });
}

} // namespace

void tarvon::checkRoot(Call& call, const Output& out, const Input& in)
{
    call.require(in.expandsTo(out), fxpMsgId_fxpSqrt_inputoutputmismatchsize);
    checkParams(call, out.prop(), in.prop());
}

void* fxpSqrtCheckParams(fxpBlockProperties* bp, const fxpArrayProp_tag* yProp, const fxpArrayProp_tag* uProp)
{
    Call call(bp);
    // Bound first so that yProp is looked up before uProp; C++ leaves the order of evaluation
    // among arguments open.
    const fxpArrayProp_tag& outProp = descriptorOf(call, yProp, "yProp");
    checkParams(call, outProp, descriptorOf(call, uProp, "uProp"));
    return call.finish();
}

void* fxpSqrtSlopeBiasError(fxpBlockProperties* bp, const fxpArrayProp_tag* yProp,
                            const fxpArrayProp_tag* uProp)
{
    Call call(bp);
    const fxpArrayProp_tag& outProp = descriptorOf(call, yProp, "yProp");
    // Complexity is not looked at here, unlike in fxpSqrtCheckParams.
    checkScaling(call, outProp, descriptorOf(call, uProp, "uProp"));
    return call.finish();
}

void* fxpSqrt(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
              const fxpArrayProp_tag* uProp, const fxpDataTypeProp* internalType,
              const fxpOperationChoices* choices)
{
    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");
    const fxpDataTypeProp& internal = call.legalType(internalType);
    checkRoot(call, out, in);
    // With a floating internal type, negative elements are not refused; std::sqrt turns them into
    // NaN.
    if (internal.storesInteger())
        checkNotNegative(call, in);

    if (isFixedRoot(out, in, internal)) {
        fxpSqrtFixed(call, {out.type(), in.type(), internal}, [&](const auto& root) {
            auto values = expandedReal(in);
            forEachElement(call, out.width(), [&](std::size_t i) { out.storeReal(i, root(values[i])); });
        });
    } else {
        mapFloatingRoot(call, out, in, internal, plainRoot);
    }
    return call.finish();
}

void* fxpSqrtScalar(fxpBlockProperties* bp, Fat* y, const fxpArrayProp_tag* yProp, Fat* u,
                    const fxpArrayProp_tag* uProp, const fxpDataTypeProp* internalType,
                    const fxpOperationChoices* choices)
{
    Call call(bp, choices);
    const fxpArrayProp_tag& outProp = descriptorOf(call, yProp, "yProp");
    const fxpArrayProp_tag& inProp = descriptorOf(call, uProp, "uProp");
    // Each holds one value, whatever its descriptor says.
    if (!y || !u) {
        call.refuseNullArgument(!y ? "y" : "u");
        return call.finish();
    }
    const RootTypes types{call.legalType(outProp.operationDataType), call.legalType(inProp.operationDataType),
                          call.legalType(internalType)};
    // The value is computed before this runs, so a stop raised by the computation also prevents
    // the write.
    const auto assign = [&](Fat* target, Fat value) {
        if (!call.stopped())
            *target = value;
    };
    if (types.out.storesInteger() && types.in.storesInteger()) {
        fxpSqrtFixed(call, types, [&](const auto& root) { assign(y, root(*u)); });
    } else {
        // Overwrites the caller's input with its value in the internal type, which is the type the
        // next step reads it in.
        assign(u, Cast(call, types.internal, types.in)(*u));
        assign(y, fxpSqrtFloatElement(call, types.out, *u, types.internal, plainRoot));
    }
    return call.finish();
}

void* fxpSignedSqrt(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                    const fxpArrayProp_tag* uProp, const fxpDataTypeProp* internalType,
                    const fxpOperationChoices* choices)
{
    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");
    const fxpDataTypeProp& internal = call.legalType(internalType);
    call.require(in.expandsTo(out), fxpMsgId_fxpSqrt_inputoutputmismatchsize);
    call.require(!in.isComplex(), fxpMsgId_fxpSqrt_complexinputnotsupported);
    // Skipped for a complex input, which has already been refused. A complex output is accepted,
    // and mapFloatingRoot gives it a zero imaginary part.
    if (!in.isComplex())
        checkScaling(call, out.prop(), in.prop());

    mapFloatingRoot(call, out, in, internal, signedSqrtFloat);
    return call.finish();
}
