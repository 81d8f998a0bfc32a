/*
 * Describes the index and fraction signals of a table lookup and answers questions about their
 * layout and range. Adding a dimension encodes its limits once in the signal's own type, so that
 * the range tests compare stored elements directly with stored limits. Index-only dimensions are
 * numbered apart from interpolated ones, where an index and its fraction share a number. Add all
 * dimensions before taking pointers from the getters, since later additions may move the storage.
 */
#include <tarvon_host/array_inputs.hpp>

#include <bit>
#include <cmath>
#include <compare>
#include <cstring>

namespace tarvon::host {
namespace {

using Bits = unsigned __int128;

// The clamp keeps the shifts in `compare` and `nearestWord` in range, even for a descriptor whose
// length is 0.
int wordLengthOf(const fxpDataTypeProp& type)
{
    return std::clamp(type.wordLength, 1, kMaxWordLength);
}

unsigned sizeOf(const fxpDataTypeProp& type)
{
    if (!type.storesInteger())
        return type.isSingle() ? sizeof(float) : sizeof(double);
    // Integer elements fill a power of two of bytes: 17 bits need 3 bytes and are stored in 4.
    return std::bit_ceil(static_cast<unsigned>(wordLengthOf(type) + 7) / 8);
}

template <class Stored>
Stored read(const void* element)
{
    Stored stored;
    std::memcpy(&stored, element, sizeof stored);
    return stored;
}

/// The bits of an integer element of 1, 2, 4, 8 or 16 bytes, without a sign.
Bits readBits(const void* element, unsigned size)
{
    switch (size) {
    case 1:
        return read<std::uint8_t>(element);
    case 2:
        return read<std::uint16_t>(element);
    case 4:
        return read<std::uint32_t>(element);
    case 8:
        return read<std::uint64_t>(element);
    default:
        return read<Bits>(element);
    }
}

/// Compares two elements exactly.
std::partial_ordering compare(const void* a, const void* b, const fxpDataTypeProp& type)
{
    // A NaN is unordered here, so none of the range tests below holds for it.
    if (type.isSingle())
        return read<float>(a) <=> read<float>(b);
    if (!type.storesInteger())
        return read<double>(a) <=> read<double>(b);

    // At the top of the integer and with their sign bits flipped, words are in the order of their patterns.
    const auto pattern = [&](const void* element) {
        // The shift also drops padding above the word length. In a signed 8-bit type, -1 (0xFF)
        // gets the top byte 0x7F and 1 gets 0x81.
        const Bits word = readBits(element, sizeOf(type));
        return (type.isBoolean() ? Bits{word != 0} : word) << (kMaxWordLength - wordLengthOf(type)) ^
               Bits { type.isSigned() } << (kMaxWordLength - 1);
    };
    return pattern(a) <=> pattern(b);
}

/// The word nearest to a number, sign-extended.
Bits nearestWord(double number, const fxpDataTypeProp& type)
{
    const int magnitudeBits = wordLengthOf(type) - type.isSigned();
    // A signed 8-bit type has 7 magnitude bits and a `largest` of 127, so 200 gives 127 and -200
    // gives ~127, which is -128. At full unsigned width, 0 - 1 wraps to all ones.
    const Bits largest = (magnitudeBits < kMaxWordLength ? Bits{1} << magnitudeBits : 0) - 1;
    const double magnitude = std::round(std::abs(number));
    const bool fits = magnitude < std::ldexp(1.0, magnitudeBits);
    if (number >= 0)
        return fits ? static_cast<Bits>(magnitude) : largest;
    if (!type.isSigned())
        return 0;
    return fits ? -static_cast<Bits>(magnitude) : ~largest;
}

/// Writes the element nearest to a real-world value into room for the largest one.
void writeNearest(void* element, double value, const fxpDataTypeProp& type)
{
    const auto write = [&](auto stored) { std::memcpy(element, &stored, sizeof stored); };
    // Solves value = slope * stored + bias for the stored integer: 1.0 with factor 1, bias 0 and
    // exponent -15 gives 32768, which a signed 16-bit word saturates to 32767. Widening comes
    // first so that negating the lowest exponent cannot overflow.
    const double stored =
        std::ldexp((value - type.bias) / type.slopeAdjustment, clampToInt(-std::int64_t{type.fixedExponent}));
    if (type.storesInteger())
        write(nearestWord(stored, type));
    else if (type.isSingle())
        write(static_cast<float>(value));
    else
        write(type.isDouble() ? value : stored);
}

} // namespace

ArrayInputs::ArrayInputs(fxpBlockProperties* context, const fxpOperationChoices& choices)
    : context_(context), choices_(choices)
{}

void ArrayInputs::addInterpolatedDimension(const Signal& index, std::uint64_t largestIndex,
                                           const Signal& fraction)
{
    addPort(LOOKUP_INPUT_INDEX, index, static_cast<double>(largestIndex));
    addPort(LOOKUP_INPUT_FRACTION, fraction, 1.0);
    // One missing fraction clears this for good, which switches off the fraction checks and the
    // fraction buffer for all dimensions.
    hasFractions_ = hasFractions_ && fraction.data != nullptr;
    for (auto& buffer : workBuffers_)
        buffer.emplace_back();
}

void ArrayInputs::addIndexOnlyDimension(const Signal& index, std::uint64_t largestIndex)
{
    addPort(LOOKUP_INPUT_INDEX_ONLY, index, static_cast<double>(largestIndex));
}

// With slope 1 and bias -5, the lower limit 0 is the word 5. A limit beyond the type saturates:
// 300 in an unsigned 8-bit index becomes 255, and `isAboveRange` can then never hold.
void ArrayInputs::addPort(LookupInputKind kind, const Signal& signal, double upperLimit)
{
    Port added;
    added.signal = signal;
    writeNearest(added.lowerLimit.data(), 0.0, signal.type);
    writeNearest(added.upperLimit.data(), upperLimit, signal.type);
    ports_.at(kind).push_back(added);
}

const void* ArrayInputs::getElementPointer(LookupInputKind kind, unsigned dim) const
{
    return port(kind, dim).signal.data;
}

unsigned ArrayInputs::getElementStride(LookupInputKind kind, unsigned dim) const
{
    // A constant has a stride of 0 bytes, so that stepping through a run reads its element again.
    return port(kind, dim).signal.isConstant ? 0 : getElementSize(kind, dim);
}

int ArrayInputs::getRangeCheckMode(LookupInputKind kind, unsigned dim) const
{
    return kind == LOOKUP_INPUT_FRACTION && !hasFractions_ ? LOOKUP_CHECK_NONE
                                                           : port(kind, dim).signal.rangeCheck;
}

unsigned ArrayInputs::getNumInterpolatedDimensions() const
{
    return static_cast<unsigned>(ports_[LOOKUP_INPUT_INDEX].size());
}

unsigned ArrayInputs::getNumIndexOnlyDimensions() const
{
    return static_cast<unsigned>(ports_[LOOKUP_INPUT_INDEX_ONLY].size());
}

fxpScalarOversized* ArrayInputs::getWorkBuffer(LookupWorkBuffer which)
{
    return which == LOOKUP_FRACTION_BUFFER && !hasFractions_ ? nullptr : workBuffers_.at(which).data();
}

bool ArrayInputs::isBelowRange(const void* element, LookupInputKind kind, unsigned dim) const
{
    const Port& input = port(kind, dim);
    return std::is_lt(compare(element, input.lowerLimit.data(), input.signal.type));
}

bool ArrayInputs::isAboveRange(const void* element, LookupInputKind kind, unsigned dim) const
{
    const Port& input = port(kind, dim);
    return std::is_gt(compare(element, input.upperLimit.data(), input.signal.type));
}

// Rounding up, any fraction above zero moves on; otherwise it must reach the limit for 1.0. In an
// unsigned 8-bit type with 8 fractional bits that limit saturates to 255, so the word 255 moves on
// too.
bool ArrayInputs::selectsNextBreakpoint(const void* element, LookupInputKind kind, unsigned dim,
                                        bool roundsUp) const
{
    const Port& input = port(kind, dim);
    return roundsUp ? std::is_gt(compare(element, input.lowerLimit.data(), input.signal.type))
                    : std::is_gteq(compare(element, input.upperLimit.data(), input.signal.type));
}

const void* ArrayInputs::getUpperLimitValue(LookupInputKind kind, unsigned dim) const
{
    return port(kind, dim).upperLimit.data();
}

const void* ArrayInputs::getLowerLimitValue(LookupInputKind kind, unsigned dim) const
{
    return port(kind, dim).lowerLimit.data();
}

const fxpDataTypeProp* ArrayInputs::getDataType(LookupInputKind kind, unsigned dim) const
{
    return &port(kind, dim).signal.type;
}

unsigned ArrayInputs::getElementSize(LookupInputKind kind, unsigned dim) const
{
    return sizeOf(port(kind, dim).signal.type);
}

fxpBlockProperties* ArrayInputs::getIntermediateProperties() const
{
    return intermediates_.context ? intermediates_.context : context_;
}

} // namespace tarvon::host
