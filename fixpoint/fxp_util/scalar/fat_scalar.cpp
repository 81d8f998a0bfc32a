/*
 * Reads and changes single bits, chunks and whole patterns of stored values, with the type
 * supplying word length, sign and exponent. Most changes work on the full 128-bit pattern and then
 * wrap it to the word, so that the places above the word agree with it again. The normalizing
 * functions change value and type together: what the stored integer gains by a shift, the exponent
 * loses, and the real-world value stays the same. The rest answers questions about types and takes
 * logarithms.
 */
#include <tarvon/fat_scalar.hpp>

#include "fxp_util/derived_types.hpp"
#include "fxp_util/scalar/thin.hpp"

#include <tarvon_host/numeric.hpp>
#include <tarvon_host/type_table.hpp>

#include <cmath>
#include <numbers>

using namespace tarvon;

namespace {

constexpr int kChunkBits = 32;
constexpr int kHostWordBits = 64;

/// The index of the bit of that weight; it may lie outside the word.
std::int64_t indexOfWeight(const fxpDataTypeProp& type, int weight)
{
    // With exponent -4, the bit of weight 2^-1 has index 3. A negative index means a weight finer
    // than the type can store.
    return weight - exponentOf(type);
}

/// The word's bits from `count` up, the sign filling the places above it.
UInt128 bitsFrom(Fat value, Word word, std::int64_t count)
{
    // The value is widened first, so that the shift brings in copies of the sign and a count as
    // large as the longest word is still defined. The count must not be negative.
    return (word.valueOf<Int256>(value) >> static_cast<int>(std::min<std::int64_t>(count, kMaxWordLength)))
        .low();
}

} // namespace

bool fxp_FATPT_IsMSBitSet(const Fat* value, const fxpDataTypeProp* type)
{
    return (bitsOf(*value) >> (Word(*type).length - 1) & 1) != 0;
}

bool fxp_FATPT_IsNegative(const Fat* value, const fxpDataTypeProp* type)
{
    return Word(*type).isNegative(*value);
}

void fxp_FATPT_SetMSBit(Fat* value, const fxpDataTypeProp* type)
{
    fxp_FATPT_SetTopBits(value, type, 1);
}

void fxp_FATPT_SetTopBits(Fat* value, const fxpDataTypeProp* type, int count)
{
    // In an 8-bit word a count of 3 keeps the low five bits and sets the rest, so 0x01 becomes
    // 0xE1. The clamp makes a negative count set nothing and one beyond the word set every bit.
    const Word word(*type);
    *value = word.wrap(bitsOf(*value) | ~lowMask<UInt128>(word.length - std::clamp(count, 0, word.length)));
}

void fxp_FATPT_SetMax(Fat* value, const fxpDataTypeProp* type)
{
    *value = Word(*type).largest();
}

void fxp_FATPT_SetMin(Fat* value, const fxpDataTypeProp* type)
{
    *value = Word(*type).smallest();
}

bool fxp_FATPT_GetBitOfWeight(const Fat* value, const fxpDataTypeProp* type, int weight)
{
    const std::int64_t index = indexOfWeight(*type, weight);
    // Weights above the word read the sign, and weights below the lowest bit read zero.
    return index >= 0 && (bitsFrom(*value, Word(*type), index) & 1) != 0;
}

void fxp_FATPT_SetBitOfWeight(Fat* value, const fxpDataTypeProp* type, int weight)
{
    const std::int64_t index = indexOfWeight(*type, weight);
    // Unlike reading, setting a bit outside the word has no effect.
    if (index >= 0 && index < Word(*type).length)
        *value = fromBits(bitsOf(*value) | UInt128{1} << index);
}

bool fxp_FATPT_BitsBelowWeightAreZero(const Fat* value, const fxpDataTypeProp* type, int weight)
{
    const Word word(*type);
    const std::int64_t index = indexOfWeight(*type, weight);
    if (index >= word.length)
        return !word.isNegative(*value);
    // With a negative index no stored bit lies below the weight, and the test ends before lowMask
    // could get a negative count.
    return index < 0 || (bitsOf(*value) & lowMask<UInt128>(static_cast<int>(index))) == 0;
}

bool fxp_FATPT_IsSingleBit(const Fat* value, const fxpDataTypeProp* type)
{
    return fxp_FATPT_SingleBitIndex(value, type) >= 0;
}

int fxp_FATPT_SingleBitIndex(const Fat* value, const fxpDataTypeProp* type)
{
    const UInt128 bits = bitsOf(*value) & Word(*type).mask();
    // Clearing the lowest set bit leaves zero for a single bit and also for zero itself, but the
    // width of zero is 0, so zero gives -1 as well. The pattern counts, not the sign: -128 in 8
    // bits gives 7.
    return (bits & (bits - 1)) == 0 ? bitWidth(bits) - 1 : -1;
}

// A shift by the full width of the pattern or more would be undefined, so it gives zero directly.
void fxp_FATPT_ShiftLeft(Fat* value, const fxpDataTypeProp* type, unsigned count)
{
    *value = count < kMaxWordLength ? Word(*type).wrap(bitsOf(*value) << count) : Fat{};
}

// Masking first removes the sign's copies above the word, so zeros move in: -128 in 8 bits shifted
// by one gives 64.
void fxp_FATPT_ShiftRightLogical(Fat* value, const fxpDataTypeProp* type, unsigned count)
{
    *value = count < kMaxWordLength ? fromBits((bitsOf(*value) & Word(*type).mask()) >> count) : Fat{};
}

void fxp_FATPT_ShiftRightArith(Fat* value, const fxpDataTypeProp* type, int count)
{
    const Word word(*type);
    // A negative count shifts left. It is converted before it is negated, so that even the
    // smallest int has a defined magnitude.
    if (count < 0)
        fxp_FATPT_ShiftLeft(value, type, -static_cast<unsigned>(count));
    else
        *value = word.wrap(bitsFrom(*value, word, count));
}

// Wrapping makes the largest value step to the smallest: 127 becomes -128 in a signed 8-bit word.
void fxp_FATPT_IncrementLSB(Fat* value, const fxpDataTypeProp* type)
{
    *value = Word(*type).wrap(bitsOf(*value) + 1);
}

void fxp_FATPT_DecrementLSB(Fat* value, const fxpDataTypeProp* type)
{
    *value = Word(*type).wrap(bitsOf(*value) - 1);
}

void fxp_FATPT_OnesComplement(Fat* value, const fxpDataTypeProp* type)
{
    // Output and input may be the same object, because the pattern is read completely before the
    // result is written.
    fxp_FATPT_BitwiseNot(value, value, type);
}

void fxp_FATPT_BitwiseNot(Fat* out, const Fat* value, const fxpDataTypeProp* type)
{
    // A Boolean is inverted as a single bit, so true becomes false and not a pattern with further
    // bits set.
    const Word word(type->isBoolean() ? kOneBitType : *type);
    if (type->storesInteger()) {
        *out = word.wrap(~bitsOf(*value));
        return;
    }
    // A floating value fills two chunks whatever the word length: only the chunks that the word reaches are
    // inverted, and only the top one of them is cut to the word.
    const UInt128 reached = lowMask<UInt128>((word.length + kChunkBits - 1) / kChunkBits * kChunkBits);
    *out = fromBits((bitsOf(*value) & ~reached) | (~bitsOf(*value) & word.mask()));
}

void fxp_FATPT_BitwiseAndEqual(Fat* value, const Fat* other, const fxpDataTypeProp* type)
{
    *value = Word(*type).wrap(bitsOf(*value) & bitsOf(*other));
}

void fxp_FATPT_BitwiseXorEqual(Fat* value, const Fat* other, const fxpDataTypeProp* type)
{
    *value = Word(*type).wrap(bitsOf(*value) ^ bitsOf(*other));
}

std::uint32_t fxp_FATPT_GetU32Chunk(const Fat* value, const fxpDataTypeProp* type, unsigned index)
{
    // Chunks past the word hold copies of the sign: for -2 in 16 bits chunk 0 is 0xFFFFFFFE and
    // chunk 1 is 0xFFFFFFFF.
    return static_cast<std::uint32_t>(bitsFrom(*value, Word(*type), std::int64_t{index} * kChunkBits));
}

std::uint32_t fxp_FATPT_SetU32Chunk(Fat* value, const fxpDataTypeProp* type, std::uint32_t chunk,
                                    unsigned index)
{
    if (index < std::size(value->FixPt)) {
        value->FixPt[index] = chunk;
        *value = Word(*type).wrap(bitsOf(*value));
    }
    // Reading the chunk back shows what the word kept, which can differ from what was passed:
    // 0x1FF in an unsigned 8-bit word returns 0xFF. An index past the array changes nothing.
    return fxp_FATPT_GetU32Chunk(value, type, index);
}

int fsoNormalize(Fat* value, fxpDataTypeProp* type)
{
    const Word word(*type);
    const UInt128 bits = word.extended(*value);
    // For a negative value the bits that differ from the sign count. The minimum of 1 matters for
    // -1, whose inverse is zero: with seven magnitude bits it shifts by 6 to -64, not by 7.
    const int significantBits = word.isNegative(*value) ? std::max(bitWidth(~bits), 1) : bitWidth(bits);
    const int shift = word.magnitudeBits() - significantBits;
    // Zero has no leading bit to bring up, and a full word has no room; value and type then stay
    // as they are.
    if (bits == 0 || shift < 1)
        return 0;
    *value = word.wrap(bits << shift);
    *type = withExponent(*type, exponentOf(*type) - shift);
    return shift;
}

void fsoRemoveTrailingZeros(fxpDataTypeProp* type, Fat* value, bool adjustWordLength)
{
    const Word word(*type);
    // A signed word needs a place for the sign and one more bit.
    const int shortest = word.isSigned ? 2 : 1;
    // Zero would count as trailing zeros without end, so its exponent is left alone and at most
    // the word shrinks.
    if (bitsOf(*value) == 0) {
        if (adjustWordLength)
            type->wordLength = shortest;
        return;
    }

    // Zeros go in runs of a power of two. When the word keeps its length, the last run may leave fewer
    // significant bits than the shortest word has.
    int removed = 0;
    // A run that fits is tried again at the same size, and one that fails is halved until it
    // reaches zero. For 40 in an unsigned 8-bit word, runs of 2 and 1 succeed, which leaves 5 with
    // the exponent raised by 3.
    for (int run = kChunkBits; run != 0 && word.length - removed > shortest;) {
        const bool hasRoom = removed + run <= word.length - (adjustWordLength ? shortest : 0);
        if (hasRoom && (bitsOf(*value) & lowMask<UInt128>(removed + run)) == 0)
            removed += run;
        else
            run /= 2;
    }
    *type = withExponent(*type, exponentOf(*type) + removed);
    // The length has to change before the value is wrapped, as wrapping uses the new type, while
    // `word` still describes the old one for the shift.
    if (adjustWordLength)
        type->wordLength = word.length - removed;
    *value = Word(*type).wrap(bitsFrom(*value, word, removed));
}

void fxpRemoveTrailingZeros(void* element, fxpDataTypeProp* type)
{
    if (!type->storesInteger())
        return;
    // The format stays right for storing although the type changes in between, because the word
    // length is kept.
    const ThinFormat format(*type);
    Fat value = format.load(element);
    fsoRemoveTrailingZeros(type, &value, false);
    format.store(element, value);
}

void fsoShrinkWordLength(fxpDataTypeProp* type, Fat* value)
{
    // Normalizing first turns unused leading places into trailing zeros, which the second step can
    // cut off. An unsigned 8-bit 40 becomes 160 with the exponent 2 lower, then 5 in a 3-bit word
    // with the exponent 5 higher.
    fsoNormalize(value, type);
    fsoRemoveTrailingZeros(type, value, true);
}

int fxpLog2OfThinPower2(const void* element, const fxpDataTypeProp* type)
{
    // The exponent of the type plays no part: a stored 8 gives 3. The element should hold a power
    // of two; zero gives 0, as 1 does.
    return std::max(bitWidth(bitsOf(ThinFormat(*type).load(element))) - 1, 0);
}

fxpDataTypeProp fxpDataTypePropCopyNominal(const fxpDataTypeProp* type)
{
    return nominal(*type);
}

int fxpDataTypeGetHostBuiltinId(const fxpDataTypeProp* type)
{
    if (!type->storesInteger())
        return type->isSingle() ? CV_SINGLE : CV_DOUBLE;
    switch (fxpDataTypeProp_GetSize(type)) {
    case 1:
        return type->isSigned() ? CV_INT8 : CV_UINT8;
    case 2:
        return type->isSigned() ? CV_INT16 : CV_UINT16;
    case 4:
        return type->isSigned() ? CV_INT32 : CV_UINT32;
    default:
        return CV_NO_TYPE;
    }
}

unsigned fxpDataTypeProp_GetSize(const fxpDataTypeProp* type)
{
    return static_cast<unsigned>(ThinFormat(*type).size());
}

int fxpDataTypeProp_GetChunkSize(const fxpDataTypeProp* type)
{
    // A floating type has 32-bit chunks even when it is a double.
    return type->storesInteger() && type->wordLength > kChunkBits ? kHostWordBits : kChunkBits;
}

int fxpGetChunkSizeOfHost()
{
    return kHostWordBits;
}

double fxpLog2Double(double value)
{
    // Zero, negative numbers, infinity and NaN have the same logarithm in base 2 as in base e, so
    // no scaling is needed.
    if (!std::isfinite(value) || value <= 0.0)
        return std::log(value);
    int exponent = 0;
    const double mantissa = std::frexp(value, &exponent);
    // frexp gives exactly 0.5 for powers of two, and their logarithm is then found without
    // rounding: 8 is 0.5 * 2^4, which gives 3.
    return mantissa == 0.5 ? exponent - 1 : std::log(mantissa) / std::numbers::ln2 + exponent;
}

double fxpSoftRound(double value)
{
    return roundHalfAway(value);
}
