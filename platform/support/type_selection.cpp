/*
 * Picks the types that slope-and-bias arithmetic works in: a binary-point type that covers another
 * type's values, the type of a slope correction factor, the type between the two steps of a cast,
 * and an integer ratio that replaces a net slope. Doubles are split exactly into odd integers and
 * powers of two, and ranges are worked out in wide integers. The cast and ratio functions share
 * rationalNetSlope, so a cast between equal biases that has a ratio gets no guard bits.
 */
#include <tarvon_host/type_selection.hpp>

#include "foundation/catalog.hpp"
#include "support/scaling.hpp"

#include <tarvon_host/numeric.hpp>

#include <boost/container_hash/hash.hpp>
#include <boost/multiprecision/cpp_int.hpp>

#include <bit>
#include <cmath>
#include <optional>

using std::int64_t;
using std::uint64_t;
using tarvon::kMaxWordLength;
using tarvon::host::hostMessage;
using tarvon::host::topOf;

namespace {

using BigInt = boost::multiprecision::int1024_t;
using Failure = rk::except::Exception<resource_core::BaseMsgID>;

constexpr int kDoubleBits = std::numeric_limits<double>::digits;

int checkedInt(int64_t value)
{
    if (value != tarvon::clampToInt(value))
        throw Failure(hostMessage("ExponentOverflow"));
    return static_cast<int>(value);
}

// Has to run before Dyadic splits a slope or bias. A NaN slope would pass the test against 0.0, so
// isfinite must catch it.
void requireFiniteScaling(const fxpDataTypeProp& type)
{
    if (!std::isfinite(type.slopeAdjustment) || type.slopeAdjustment <= 0.0 || !std::isfinite(type.bias))
        throw Failure(hostMessage("ScalingNotFinite", fxpDataTypeToIdentifierString(&type)));
}

/// The e of value = m * 2^e with 0.5 <= |m| < 1; 0 for zero and for what is not finite.
int binaryExponent(double value)
{
    // ilogb rounds the logarithm down, hence the added one: 8.0 gives 3 + 1 = 4, and 8 is 0.5 *
    // 2^4.
    return value == 0.0 || !std::isfinite(value) ? 0 : std::ilogb(value) + 1;
}

/// A finite double other than zero as an odd integer times a power of two.
struct Dyadic {
    // Scales the value to a whole number of 53 bits, which loses nothing, then moves the trailing
    // zeros into the exponent. 6.0 starts as 6 * 2^50 with exponent -50; 51 zeros leave odd = 3
    // and exponent = 1. The value must not be zero, whose 64 trailing zeros would make the shift
    // undefined.
    explicit Dyadic(double value)
        : odd(static_cast<int64_t>(std::ldexp(value, kDoubleBits - binaryExponent(value)))),
          exponent(binaryExponent(value) - kDoubleBits)
    {
        const int zeros = std::countr_zero(static_cast<uint64_t>(odd));
        odd >>= zeros;
        exponent += zeros;
    }

    int64_t odd;
    int64_t exponent;
};

BigInt powerOfTwo(int64_t exponent)
{
    return BigInt(1) << static_cast<unsigned>(exponent);
}

/// The bits that an integer needs beside its sign.
int64_t magnitudeBits(const BigInt& value)
{
    // Two's complement holds one more negative value than positive ones, so -128 is measured as
    // 127 and needs 7 bits.
    const BigInt magnitude = value < 0 ? -value - 1 : value;
    return magnitude == 0 ? 0 : int64_t{1} + static_cast<int64_t>(msb(magnitude));
}

// Raises the exponent by what the word loses, so topOf stays the same: 20 bits at exponent -4 less
// 4 bits become 16 bits at exponent 0.
void dropLowBits(fxpDataTypeProp& type, int64_t count)
{
    type.fixedExponent = checkedInt(type.fixedExponent + count);
    type.wordLength = checkedInt(type.wordLength - count);
}

// Up to 16 source bits, factor and source together fit in 64 bits: a 16-bit source leaves 48 for
// the factor, an 8-bit one is held to the 53 of a double.
int slopeCorrectionBits(const fxpDataTypeProp& in)
{
    return in.wordLength <= 16 ? std::min(kDoubleBits, 64 - std::max(in.wordLength, 0)) : kDoubleBits;
}

struct Ratio {
    uint64_t numerator;
    uint64_t denominator;
};

/// The first convergent of the continued fraction of `value` that equals it to double precision, unless its
/// terms exceed `limit`. Convergents are the best approximations for their size.
std::optional<Ratio> simplestRatio(double value, uint64_t limit)
{
    // These bounds keep both 128-bit integers in range: a dividend under 2^64, a divisor of at
    // most 2^116. Written as a negation, the test also turns away NaN.
    if (!(value > 0x1p-64 && value < 0x1p64))
        return std::nullopt;

    using Wide = unsigned __int128;
    const Dyadic exact(value);
    Wide dividend = static_cast<Wide>(exact.odd) << std::max<int64_t>(exact.exponent, 0);
    Wide divisor = Wide{1} << std::max<int64_t>(-exact.exponent, 0);
    // Seeds of the recurrence, so that the first term t yields t/1. For 0.75, taken as 3 over 4,
    // the terms 0, 1 and 3 give 0/1, 1/1 and 3/4.
    Ratio older{0, 1};
    Ratio newer{1, 0};
    while (divisor != 0) {
        const Wide term = dividend / divisor;
        if (term > limit)
            break;
        const Wide numerator = term * newer.numerator + older.numerator;
        const Wide denominator = term * newer.denominator + older.denominator;
        if (numerator > limit || denominator > limit)
            break;
        older = std::exchange(newer, {static_cast<uint64_t>(numerator), static_cast<uint64_t>(denominator)});
        const double ratio = static_cast<double>(numerator) / static_cast<double>(denominator);
        if (std::abs(1.0 - ratio / value) <= std::numeric_limits<double>::epsilon())
            return newer;
        dividend = std::exchange(divisor, dividend % divisor);
    }
    return std::nullopt;
}

std::optional<Ratio> rationalNetSlope(const FxpCoreClientInterface* client, const fxpDataTypeProp& destination,
                                      const fxpDataTypeProp& source)
{
    if (!client || client->getNetSlopeCorrectionMethod() == FXP_NET_SLOPE_MULTIPLY)
        return std::nullopt;
    // The clamp keeps the shift below defined. With 32 bits the limit is 2^31 - 1, so both parts
    // of the ratio fit a signed integer; with 1 bit it is 0 and no ratio passes.
    const int intBits =
        std::clamp(FXPCORE::targetOf(client).getHWIntegerWordlengths().getIntWordLength(), 1, 64);
    const auto ratio =
        simplestRatio(tarvon::host::netSlope(destination, source), (uint64_t{1} << (intBits - 1)) - 1);
    const bool productFits =
        ratio && source.wordLength <= kMaxWordLength - static_cast<int>(std::bit_width(ratio->numerator));
    return productFits ? ratio : std::nullopt;
}

void writeInteger(uint64_t value, fxpDataTypeProp* type, fxpScalarOversized* scalar)
{
    *type = {false, static_cast<int>(std::bit_width(value)), 0};
    *scalar = {{static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)}};
}

/// The intermediate type of a cast that needs two steps. All sizes count from the destination's lowest bit.
std::optional<fxpDataTypeProp> guardedType(const FxpCoreClientInterface* client,
                                           const fxpDataTypeProp& destination, const fxpDataTypeProp& source)
{
    const bool sameFactor = source.slopeAdjustment == destination.slopeAdjustment;
    const bool sameBias = source.bias == destination.bias;
    // With equal biases, equal factors leave a plain power of two and a ratio needs only integers,
    // so one step is enough. Unequal biases always take two.
    if (sameBias && (sameFactor || rationalNetSlope(client, destination, source)))
        return std::nullopt;

    const int64_t lowest = destination.fixedExponent;
    const int64_t sourceBits = topOf(source) - lowest + 1;
    const int64_t biasBits =
        sameBias ? 0 : binaryExponent((source.bias - destination.bias) / destination.slopeAdjustment) - lowest;
    const int64_t usefulBits =
        std::max({std::min(sourceBits, int64_t{destination.wordLength} + 1), biasBits, int64_t{0}});

    // The guard bits end above the error of the quantised factor. Rounding into them to nearest then removes
    // that error from every result that is a whole number of steps.
    const int factorBits = sameFactor ? kDoubleBits : slopeCorrectionBits(source);
    // With a 16-bit source and 17 useful bits this is 48 - 4 - 17 = 27. The cap of 33 leaves at
    // least 11 before the word length sets its own limit.
    int64_t guardBits = std::min<int64_t>(32, factorBits - 4 - std::min<int64_t>(usefulBits, 33));
    // A pure shift has no factor error, so the guard bits may reach down to the source's lowest
    // bit.
    if (sameFactor)
        guardBits = std::max(guardBits, lowest - source.fixedExponent);
    guardBits = std::min(guardBits, kMaxWordLength - 2 - usefulBits);
    // Without room for guard bits an extra step gains nothing, unless a bias has to be added.
    if (guardBits < 0 && sameBias)
        return std::nullopt;

    const int64_t wordLength = std::max({sourceBits, biasBits, int64_t{0}}) + 2 + guardBits;
    return fxpDataTypeProp(true, static_cast<int>(std::min<int64_t>(wordLength, kMaxWordLength)),
                           destination.slopeAdjustment, checkedInt(lowest - guardBits), destination.bias);
}

} // namespace

namespace FXPCORE {

void slopeNormalize(FxpCoreClientInterface*, fxpDataTypeProp* type)
{
    if (!type->normalizeScaling())
        throw Failure(hostMessage("ExponentOverflow"));
}

void selectRadixDataTypeMaxWL(FxpCoreClientInterface*, fxpDataTypeProp* out, const fxpDataTypeProp* in)
{
    if (in->isBinaryPoint()) {
        *out = *in;
        return;
    }
    requireFiniteScaling(*in);

    Dyadic slope(in->slopeAdjustment);
    slope.exponent += in->fixedExponent;
    const std::optional<Dyadic> bias = in->hasBias() ? std::optional(Dyadic(in->bias)) : std::nullopt;
    const int64_t biasExponent = bias ? bias->exponent : slope.exponent;
    const int64_t lowest = std::min(slope.exponent, biasExponent);

    // Once the two terms no longer overlap, each further bit between them just adds one to the word length.
    constexpr int64_t kWidestGap = 512;
    const int64_t skippedBits = std::max<int64_t>(std::abs(slope.exponent - biasExponent) - kWidestGap, 0);
    const BigInt step = slope.odd * powerOfTwo(std::min(slope.exponent - lowest, kWidestGap));
    const BigInt offset = (bias ? bias->odd : 0) * powerOfTwo(std::min(biasExponent - lowest, kWidestGap));

    const BigInt count = powerOfTwo(std::clamp(in->getWordLengthNonSign(), 0, 2 * kMaxWordLength));
    const BigInt min = in->isSigned() ? offset - count * step : offset;
    const BigInt max = offset + (count - 1) * step;
    // The sign follows the smallest value, not the input: signed 8 bits with slope 1 and bias 200
    // run from 72 to 327 and become unsigned with 9 bits.
    const bool isSigned = min < 0;
    const int64_t bits = std::max({magnitudeBits(min), magnitudeBits(max), int64_t{1}}) + skippedBits;
    *out = {isSigned, checkedInt(bits + isSigned), 1.0, checkedInt(lowest), 0.0};
}

void selectRadixDataType(FxpCoreClientInterface* client, fxpDataTypeProp* out, const fxpDataTypeProp* in,
                         const fxpProdHardware*, fxpSelectRadixTypeConditions* conditions)
{
    fxpDataTypeProp radix;
    selectRadixDataTypeMaxWL(client, &radix, in);
    const bool tooLong = !in->isBinaryPoint() && radix.wordLength > kMaxWordLength;
    if (tooLong)
        dropLowBits(radix, radix.wordLength - kMaxWordLength);
    *out = radix;
    if (conditions)
        *conditions = tooLong ? FXP_RADIX_DROPPED_PRECISION : FXP_RADIX_EXACT;
}

void selectRadixDataTypeMax(FxpCoreClientInterface& client, fxpDataTypeProp* out, const fxpDataTypeProp* in)
{
    selectRadixDataType(&client, out, in, nullptr, nullptr);
}

// Shortens the type in three steps, each taking only what is still too long: bits below the
// reference's lowest, bits above its top, then more low bits. From 40 bits at exponent -10 to 32,
// with a reference of 16 bits at exponent -4, 6 low bits go, then 2 high ones.
void discardBitsForMaxSize(int maxWordLength, fxpDataTypeProp* type, const fxpDataTypeProp* reference)
{
    const auto excess = [&] { return std::max<int64_t>(int64_t{type->wordLength} - maxWordLength, 0); };
    const int64_t below = int64_t{reference->fixedExponent} - type->fixedExponent;
    const int64_t above = topOf(*type) - topOf(*reference);

    dropLowBits(*type, std::clamp<int64_t>(below, 0, excess()));
    type->wordLength = checkedInt(type->wordLength - std::clamp<int64_t>(above, 0, excess()));
    dropLowBits(*type, excess());
}

void selectSlopeCorrectionDataType(fxpDataTypeProp* out, const fxpDataTypeProp* in, double ratio)
{
    const int bits = slopeCorrectionBits(*in);
    const int fractionLength = bits - binaryExponent(ratio);
    // A factor just under a power of two can round up to 2^bits, which needs one bit more; giving
    // up one fraction bit makes it fit.
    const bool roundsUpToNextBit =
        tarvon::roundHalfAway(std::ldexp(ratio, fractionLength)) == std::ldexp(1.0, bits);
    *out = {false, bits, fractionLength - roundsUpToNextBit};
}

void selectCastIntermediateDataType(FxpCoreClientInterface* client, fxpDataTypeProp* out,
                                    fxpOperationChoices* enter, fxpOperationChoices* leave,
                                    const fxpDataTypeProp* destination, const fxpDataTypeProp* source,
                                    const fxpOperationChoices* choices)
{
    // Copied first, so that enter or leave may point to the same struct as choices.
    const fxpOperationChoices requested = *choices;
    const std::optional<fxpDataTypeProp> guarded = guardedType(client, *destination, *source);
    *out = guarded.value_or(*source);
    // With guard bits the first step rounds to nearest to clear the factor's error; the requested
    // rounding is left to the second.
    if (enter)
        *enter = {guarded ? FXP_ROUNDING_NEAREST : requested.roundingMode, requested.overflowMode,
                  requested.selectionTag};
    if (leave)
        *leave = requested;
}

bool canComputeNetSlopeViaRationalApprox(const FxpCoreClientInterface* client,
                                         const fxpDataTypeProp* destination, const fxpDataTypeProp* source,
                                         fxpDataTypeProp* numeratorType, fxpScalarOversized* numerator,
                                         fxpDataTypeProp* denominatorType, fxpScalarOversized* denominator, int)
{
    const std::optional<Ratio> ratio = rationalNetSlope(client, *destination, *source);
    if (ratio) {
        writeInteger(ratio->numerator, numeratorType, numerator);
        writeInteger(ratio->denominator, denominatorType, denominator);
    }
    return ratio.has_value();
}

void warnDifferentBestPrecisionScalingToAvoidOverflow(double value, double wordLength, bool, int)
{
    cvsvDiagnosticImpl* warning = cvsvCreateDiagnosticFromMessageID(
        hostMessage("BestPrecisionScaling", cvsv_dtoa(value, false), cvsv_dtoa(wordLength, false)));
    cvsvReportAsWarning(warning);
}

void createBadFxpDtpProp(fxpDataTypeProp* type)
{
    type->mode = static_cast<fxpModeDataType>(-1);
}

cacheKeyType::cacheKeyType() : cacheKeyType(fxpProdHardware::getASICTypeHardware(), {}, {}, 0) {}

// The hash is built from the fields that operator== compares, so equal keys hash alike.
cacheKeyType::cacheKeyType(const fxpProdHardware& hardware, const fxpDataTypeProp& first,
                           const fxpDataTypeProp& second, std::uint32_t options, int maxWordLength)
    : hardware_(hardware), maxWordLength_(maxWordLength), first_(first), second_(second), options_(options),
      hash_(mix(first) ^ mix(second) ^ options)
{}

bool cacheKeyType::operator==(const cacheKeyType& other) const
{
    return options_ == other.options_ && first_ == other.first_ && second_ == other.second_;
}

std::uint32_t cacheKeyType::mix(const fxpDataTypeProp& type)
{
    // Adding 0.0 turns a bias of -0.0 into 0.0, so that equal biases hash alike.
    return static_cast<std::uint32_t>(
        boost::hash_value(std::tuple(type.mode, type.isSigned(), type.wordLength, type.fixedExponent,
                                     type.slopeAdjustment, type.bias + 0.0)));
}

} // namespace FXPCORE
