// An input is split into 4^e times a mantissa m in [0.25, 1), so that its reciprocal root is 2^-e / sqrt(m).
// Newton-Raphson on 1/y^2 - m gives the step y (3 - m y^2) / 2, which doubles the number of right digits.

#include "fxp_util/scalar/primitives.hpp"
#include "fxp_util/square_root.hpp"

#include <tarvon/diagnostics.hpp>
#include <tarvon/square_root.hpp>

using namespace tarvon;
using namespace FXP_FLAGS;

namespace {

/// The first estimate of 1 / sqrt(m) is (a m - b) m + c.
constexpr double kSeedA = 1.59320045511401;
// The seed is off by a few percent at the ends of the range: it gives about 1.930 for m = 0.25,
// where the root is 2, and about 1.036 for m = 1. One Newton step brings these to about 1.996 and
// 0.998.
constexpr double kSeedB = 3.18258902474452;
constexpr double kSeedC = 2.62566612941744;

/// Warns of an input that is not positive, and returns what it gives.
double degenerateRoot(Call& call, bool isZero, MessageKey negativeKey)
{
    // The key for a negative input is a function, called only when the input is not zero.
    call.attempt([&] {
        fxpReportWarningMessageID(
            call.context(), isZero ? fxpMsgId_fxpDivisionByZero(originText(call.context())) : negativeKey());
        return nullptr;
    });
    return isZero ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
}

/// The mantissa of x, and the even power of two that goes with it.
template <class Real>
Real normalize(Real x, int* exponent)
{
    // std::frexp returns a mantissa in [0.5, 1), so an odd exponent is raised by one and the
    // mantissa halved. For x = 4 it gives 0.5 and 3, which become 0.25 and 4. The exponent has to
    // be even because the root halves it.
    const Real mantissa = std::frexp(x, exponent);
    if (*exponent % 2 == 0)
        return mantissa;
    ++*exponent;
    return mantissa / 2;
}

// The constants are cast to Real first, so that a float estimate is computed in float throughout.
template <class Real>
Real initialEstimate(Real mantissa)
{
    return (static_cast<Real>(kSeedA) * mantissa - static_cast<Real>(kSeedB)) * mantissa +
           static_cast<Real>(kSeedC);
}

// Expects a positive, finite x; fxpRcpSqrt filters out the rest. With no iterations the result is
// the bare seed, rescaled.
template <class Real>
Real rcpSqrtNormalNR_float(Real x, unsigned iterations)
{
    int exponent = 0;
    const Real mantissa = normalize(x, &exponent);
    Real y = initialEstimate(mantissa);
    for (unsigned i = 0; i < iterations; ++i)
        y = y * (3 - mantissa * y * y) / 2;
    // The exponent is even here, so the division is exact. For x = 4, y nears 2 and the exponent
    // is 4, which gives 2 * 2^-2 = 0.5.
    return std::ldexp(y, -exponent / 2);
}

/// A value of a type is 4^shift times a fraction of so many bits.
struct Normalization {
    NormBranch branch = NORM_BRANCH_NONE;
    int shift = 0;
    // The branches for words of the longest length rely on this default and give only a branch and
    // a shift.
    int wordLength = kMaxWordLength;
};

// Chooses how far to move the binary point, in steps of two bits, so that the type becomes a pure
// fraction. An odd number of integer bits needs one more bit: 8 bits with 5 of them integer give
// shift 3 and a 9-bit fraction.
Normalization normalizationOf(const fxpDataTypeProp& type)
{
    const std::int64_t integerBits = topOf(type);
    const auto half = [](std::int64_t bits) { return clampToInt(bits / 2); };
    if (integerBits % 2 == 0) {
        if (integerBits > 0)
            return {NORM_BRANCH_EVEN, half(integerBits), std::min(type.wordLength, kMaxWordLength)};
        // The fraction's length includes the zeros between the binary point and the word, so no
        // shift is needed.
        return {NORM_BRANCH_FRACTION, 0, clampToInt(std::min<std::int64_t>(-exponentOf(type), kMaxWordLength))};
    }
    if (type.wordLength < kMaxWordLength)
        return {NORM_BRANCH_ODD_GROW, half(integerBits + 1), type.wordLength + 1};
    // No bit can be added to a word of the longest length, but a positive value leaves the sign
    // bit unused, so the shift is rounded down instead.
    if (type.isSigned())
        return {NORM_BRANCH_ODD_SIGNED_MAXWL, half(integerBits - 1)};
    // An unsigned word has no spare bit, so its lowest bit falls outside the fraction and is
    // rounded away.
    if (integerBits < kMaxWordLength - 1)
        return {NORM_BRANCH_ODD_UNSIGNED_MAXWL, half(integerBits + 1)};
    return {};
}

/// Splits the positive stored integers of a type.
class Normalizer {
public:
    struct Split {
        Fat mantissa;
        std::int64_t powerOfFour;
    };

    // Lowering the exponent by twice the shift divides the input by 4^shift without touching its
    // bits; the rescale then aligns them to the fraction.
    explicit Normalizer(const fxpDataTypeProp& inType)
        : plan_(planFor(inType)), mantissaType_(false, plan_.wordLength, plan_.wordLength),
          toFraction_(silent_, mantissaType_,
                      withExponent(inType, exponentOf(inType) - 2 * std::int64_t{plan_.shift}),
                      {FXP_ROUNDING_NEAREST, FXP_OVERFLOW_WRAP})
    {}

    bool isPossible() const { return plan_.branch != NORM_BRANCH_NONE; }
    const fxpDataTypeProp& mantissaType() const { return mantissaType_; }

    Split operator()(Fat u) const
    {
        const UInt128 fraction = bitsOf(toFraction_(u));
        // Counts leading zeros in pairs, as each pair is one power of four; the 1 keeps the width
        // from being zero. For the unsigned 8-bit integer 5, the shift is 4 and the fraction
        // 5/256. Its width of 3 gives 2 pairs, hence 80/256 = 0.3125 and power 2, and 0.3125 * 16
        // = 5.
        const int pairs = (plan_.wordLength - bitWidth(fraction | 1)) / 2;
        return {fromBits(fraction << 2 * pairs), std::int64_t{plan_.shift} - pairs};
    }

private:
    /// A fraction longer than the longest word would lose its low bits, or all. Its leading zeros go instead.
    static Normalization planFor(const fxpDataTypeProp& type)
    {
        Normalization plan = normalizationOf(type);
        // With 16 bits and exponent -200, topOf is -184 and the shift -92, which leaves an
        // exponent of -16. fxpNormalizationAssignment does not apply this adjustment.
        if (plan.branch == NORM_BRANCH_FRACTION && -exponentOf(type) > kMaxWordLength)
            plan.shift = clampToInt(topOf(type) / 2);
        return plan;
    }

    // Members are initialized in declaration order: the plan sizes the mantissa type, and the
    // rescale needs both as well as this call.
    mutable Call silent_;
    Normalization plan_;
    fxpDataTypeProp mantissaType_;
    Rescale toFraction_;
};

/// The type with its scaling changed to hold so many integer bits, the sign included.
fxpDataTypeProp withIntegerBits(fxpDataTypeProp type, int count)
{
    type.changeIfBooleanToUint8();
    return withExponent(type, std::int64_t{count} - type.wordLength);
}

/// 1 / sqrt(m) in the internal type.
class MantissaRoot {
public:
    // The seed constants get their own scaling, with just enough integer bits for their size and a
    // sign, so the rest of the word goes to their fraction. The internal type has to represent the
    // 3 of the Newton step.
    MantissaRoot(Call& call, const fxpDataTypeProp& type, const fxpDataTypeProp& mantissaType)
        : call_(call), a_(call, withIntegerBits(type, 2), kSeedA, kSeedModes),
          b_(call, withIntegerBits(type, 3), kSeedB, kSeedModes),
          c_(call, withIntegerBits(type, 3), kSeedC, kSeedModes), three_(call, type, 3.0, call.modes()),
          seedProduct_(call, type, withIntegerBits(type, 2), mantissaType),
          seedSum_(call, type, withIntegerBits(type, 3)), timesMantissa_(call, type, type, mantissaType),
          mantissaTimes_(call, type, mantissaType, type), multiply_(call, type, type, type),
          internal_(call, type)
    {}

    Fat operator()(Fat mantissa, unsigned iterations) const
    {
        const Fat a = a_();
        const Fat b = b_();
        const Fat c = c_();
        Fat y = seedSum_.add(timesMantissa_(seedSum_.subtract(seedProduct_(a, mantissa), b), mantissa), c);
        for (unsigned i = 0; i < iterations && !call_.stopped(); ++i) {
            // Multiplying m by y first keeps the intermediate near sqrt(m), below 1, whereas y * y
            // would near 4 at m = 0.25.
            const Fat nearOne = multiply_(mantissaTimes_(mantissa, y), y);
            // Halving the difference before the product gives a factor near 1, so the product
            // stays about as large as y.
            y = multiply_(y, internal_.shiftRight(internal_.subtract(three_(), nearOne), 1));
        }
        return y;
    }

private:
    static constexpr Modes kSeedModes{FXP_ROUNDING_NEAREST, FXP_OVERFLOW_WRAP};

    const Call& call_;
    Constant<OnFatScalars> a_;
    Constant<OnFatScalars> b_;
    Constant<OnFatScalars> c_;
    Constant<OnFatScalars> three_;
    Product seedProduct_;
    Sum seedSum_;
    Product timesMantissa_;
    Product mantissaTimes_;
    Product multiply_;
    OnFatScalars::Arithmetic internal_;
};

void fxpRcpSqrtFixed(Call& call, const Output& out, const Input& in, const fxpDataTypeProp& internalType,
                     unsigned iterations)
{
    const Normalizer split(in.type());
    const MantissaRoot rootOf(call, internalType, split.mantissaType());
    const MinMaxLog logged(call, out.type());
    fxpDataTypeProp rootType = internalType;
    rootType.changeIfBooleanToUint8();

    const auto reciprocalRoot = [&](Fat u) {
        // Zero and negative inputs are settled before the split, which handles positive values
        // only. An input type that cannot be split is thus an error only once a positive value
        // arrives.
        if (const bool zero = isZero(u, in.type()); zero || isNegative(u, in.type())) {
            const double root = degenerateRoot(call, zero, fxpMsgId_fxpSqrt_negativeinputnotsupported);
            return fromReal(call, out.type(), root, call.modes());
        }
        call.requireOrEnd(split.isPossible(), fxpMsgId_fxpSqrt_outoffxprepresentationrange);
        const auto [mantissa, powerOfFour] = split(u);
        const Fat root = rootOf(mantissa, iterations);
        // Dividing by 2^powerOfFour is done by lowering the exponent, so the cast is rebuilt for
        // each value. For 5, the root of 0.3125 is about 1.789, and with power 2 the result is
        // about 0.447.
        return logged(Cast(call, out.type(), withExponent(rootType, exponentOf(rootType) - powerOfFour))(root));
    };
    auto values = expandedReal(in);
    forEachElement(call, out.width(), [&](std::size_t i) { out.storeReal(i, reciprocalRoot(values[i])); });
}

} // namespace

// The shift and branch are written even when the type cannot be normalized; normType changes only
// on success, and then only in word length and scaling.
void* fxpNormalizationAssignment(fxpBlockProperties* bp, const fxpDataTypeProp* inType,
                                 fxpDataTypeProp& normType, int& shift, NormBranch& branch)
{
    const Normalization plan = normalizationOf(*inType);
    shift = plan.shift;
    branch = plan.branch;
    if (branch == NORM_BRANCH_NONE)
        return fxpReportErrorMessageID(bp, fxpMsgId_fxpSqrt_outoffxprepresentationrange());
    normType.wordLength = plan.wordLength;
    normType = withExponent(normType, -std::int64_t{plan.wordLength});
    return nullptr;
}

void* fxpRcpSqrt(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                 const fxpArrayProp_tag* uProp, const fxpDataTypeProp* internalType,
                 const fxpOperationChoices* choices, int useNewtonRaphson, unsigned iterations)
{
    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");
    const fxpDataTypeProp& internal = call.legalType(internalType);
    checkRoot(call, out, in);
    if (call.stopped())
        return call.finish();

    if (isFixedRoot(out, in, internal)) {
        fxpRcpSqrtFixed(call, out, in, internal, iterations);
    } else {
        // An internal type of stored integers is chosen for the mantissa, and need not hold the input.
        mapFloatingRoot(
            call, out, in, internal.storesInteger() ? kDoubleType : internal, [&]<class Real>(Real x) {
                // NaN fails this test and passes through std::sqrt as NaN. Infinity also goes to
                // std::sqrt, giving 0, because std::frexp yields no usable exponent for it.
                if (x <= 0)
                    return static_cast<Real>(degenerateRoot(call, x == 0, fxpMsgId_fxpSqrt_negativeinput));
                return useNewtonRaphson && std::isfinite(x) ? rcpSqrtNormalNR_float(x, iterations)
                                                            : 1 / std::sqrt(x);
            });
    }
    return call.finish();
}
