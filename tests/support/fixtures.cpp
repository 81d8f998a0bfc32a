/*
 * Moves test values between exact integers, real numbers and the raw bytes the operations work on.
 * An Array holds the bytes together with the descriptor that is passed beside them, and its
 * read-back goes through readInteger, which also checks that the bits form a legal value of the
 * type. A Context carries a Client that records diagnostics by key, and Random supplies types and
 * stored values that lean towards edge cases.
 */
#include "support/fixtures.hpp"

#include <cstring>
#include <numeric>

std::ostream& operator<<(std::ostream& stream, const fxpDataTypeProp& type)
{
    return stream << fxpDataTypeToIdentifierString(&type);
}

std::ostream& operator<<(std::ostream& stream, const fxpOperationChoices& choices)
{
    return stream << "rounding " << choices.roundingMode << ", overflow " << choices.overflowMode;
}

namespace test {
namespace {

// Writes the lowest byte first, with a negative value in two's complement over the full size: -2
// in two bytes becomes 65534 and is written as FE FF.
void writeInteger(void* destination, std::size_t size, const Int& value)
{
    Int rest = value < 0 ? value + (Int(1) << 8 * size) : value;
    for (std::size_t i = 0; i < size; ++i, rest >>= 8)
        static_cast<std::uint8_t*>(destination)[i] = static_cast<std::uint8_t>(rest & 0xFF);
}

// Reads from the highest byte down and lets signBit decide the sign: FE with sign bit 7 is 254 -
// 256 = -2. The caller chooses the bit, since storage extends the sign through the container and a
// Fat does not.
Int readInteger(const void* source, std::size_t size, const Type& type, int signBit)
{
    Int value = 0;
    for (std::size_t i = size; i-- > 0;)
        value = value << 8 | static_cast<const std::uint8_t*>(source)[i];
    if (type.isSigned() && bit_test(value, signBit))
        value -= Int(2) << signBit;
    EXPECT_TRUE(value >= model::min(type) && value <= model::max(type))
        << "stray bits in " << value << " of " << type;
    return value;
}

} // namespace

const std::vector<fxpOperationChoices>& allChoices()
{
    static const auto all = [] {
        std::vector<fxpOperationChoices> choices;
        for (int rounding = FXP_ROUNDING_ZERO; rounding <= FXP_ROUNDING_CONVERGENT; ++rounding)
            for (const auto overflow : {FXP_OVERFLOW_WRAP, FXP_OVERFLOW_SATURATE})
                choices.push_back({static_cast<fxpModeRounding_tag>(rounding), overflow});
        return choices;
    }();
    return all;
}

Fat fatOf(const Int& stored, const Type& type)
{
    Fat value;
    // Bits above the word length stay zero: -1 in a 4-bit type is written as 15, and storedOf,
    // taking bit 3 as the sign, reads 15 - 16 = -1.
    writeInteger(&value, sizeof value, stored < 0 ? stored + (Int(1) << type.wordLength) : stored);
    return value;
}

Int storedOf(const Fat& value, const Type& type)
{
    return readInteger(&value, sizeof value, type, type.wordLength - 1);
}

Fat fatOf(double stored)
{
    Fat value;
    std::memcpy(value.FixPt, &stored, sizeof stored);
    return value;
}

std::string keyOf(void* result)
{
    return tarvon::host::Diagnostic(result).key();
}

// The key is recorded first because the diagnostic may be discarded below. Only Errors::Return
// leaves it with the caller; Errors::Hold discards it too, but raises the hold flag before that.
void Client::receiveDiagnosticError(cvsvDiagnosticImpl*& diagnostic)
{
    errors.push_back(diagnostic->items.front().id.key());
    if (onError == Errors::Hold)
        setHoldErrorFlag();
    if (onError != Errors::Return)
        cvsvDiscardDiagnostic(diagnostic);
}

void Client::receiveDiagnosticWarning(cvsvDiagnosticImpl*& diagnostic)
{
    warnings.push_back(diagnostic->items.front().id.key());
}

Context::Context()
{
    properties_.setFxpClientProp(new Client);
    fxpLogStruct_Init(&properties_, 1);
}

// Reading resets the counters, so each call reports just what happened since the one before.
Events Context::takeEvents() const
{
    return {std::exchange(log().overflowCount, 0), std::exchange(log().saturationCount, 0),
            std::exchange(log().divByZeroCount, 0)};
}

// The additional byte keeps the storage from being empty when there are no parts.
Array::Array(std::size_t parts, const Type& type)
    : type_(type), dimensions_{parts}, bytes_(1 + parts * fxpDataTypeProp_GetSize(&type))
{
    prop_.width = prop_.numElements = prop_.dim0 = parts;
    prop_.dtSize = fxpDataTypeProp_GetSize(&type);
}

Array::Array(const Type& type, const Doubles& values) : Array(values.size(), type)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (type.storesInteger()) {
            // Worked out in exact fractions, so a value the type cannot hold fails the test
            // instead of being rounded quietly.
            const Rational stored = model::idealStored(Rational(values[i]), type);
            EXPECT_TRUE(denominator(stored) == 1 && stored >= model::min(type) && stored <= model::max(type))
                << type << " does not hold " << values[i];
            writeInteger(part(i), prop_.dtSize, numerator(stored));
        } else if (const auto single = static_cast<float>(values[i]); type.isSingle()) {
            std::memcpy(part(i), &single, sizeof single);
        } else {
            // Undoes the scaling that values() applies: 5 with bias 1, slope adjustment 1 and
            // exponent 1 is stored as 2, and read back as 2 * 2 + 1.
            const double stored =
                std::ldexp((values[i] - type.bias) / type.slopeAdjustment, -type.fixedExponent);
            std::memcpy(part(i), &stored, sizeof stored);
        }
    }
}

Array Array::ofStored(const Type& type, const Ints& stored)
{
    Array array(stored.size(), type);
    for (std::size_t i = 0; i < stored.size(); ++i)
        writeInteger(array.part(i), array.prop_.dtSize, stored[i]);
    return array;
}

// Takes the parts as pairs of real and imaginary values lying side by side, so 6 parts become 3
// elements. The bytes stay as they are.
Array Array::complex() const
{
    Array array = *this;
    array.prop_.isComplex = 1;
    array.prop_.width = parts() / 2;
    return array.shaped({parts() / 2});
}

// Changes only the description, not the bytes or the width. At least one dimension is required, as
// the first is read unconditionally.
Array Array::shaped(const std::vector<std::size_t>& dimensions) const
{
    Array array = *this;
    array.dimensions_ = dimensions;
    array.prop_.numDims = static_cast<int>(dimensions.size());
    array.prop_.dim0 = dimensions[0];
    array.prop_.dim1 = dimensions.size() > 1 ? dimensions[1] : 1;
    array.prop_.numElements =
        std::accumulate(dimensions.begin(), dimensions.end(), std::size_t{1}, std::multiplies());
    return array;
}

Array Array::throughPointers() const
{
    Array array = *this;
    array.prop_.isDiscontiguous = 1;
    return array;
}

void* Array::data() const
{
    if (prop_.isDiscontiguous == 0)
        return part(0);
    // The table is rebuilt on each call, since a copied Array would otherwise keep pointers into
    // the original's bytes. A complex element gets one pointer, to its real part, hence the step
    // of 2.
    pointers_.resize(prop_.width);
    for (std::size_t i = 0; i < prop_.width; ++i)
        pointers_[i] = part(prop_.isComplex ? 2 * i : i);
    return pointers_.data();
}

fxpArrayProp_tag* Array::prop() const
{
    // Set on every call for the same reason: these point at members of this very object, and a
    // copy would carry the addresses of another.
    prop_.storageDataType = prop_.operationDataType = &type_;
    prop_.dimsArray = dimensions_.data();
    return &prop_;
}

Ints Array::stored() const
{
    Ints all;
    // The sign is the container's top bit. A 4-bit -1 in one byte must therefore be FF; 0F would
    // read as 15 and fail the range check.
    for (std::size_t i = 0; i < parts(); ++i)
        all.push_back(readInteger(part(i), prop_.dtSize, type_, 8 * static_cast<int>(prop_.dtSize) - 1));
    return all;
}

Doubles Array::values() const
{
    Doubles all;
    if (type_.storesInteger()) {
        for (const Int& each : stored())
            all.push_back(static_cast<double>(model::realValue(each, type_)));
        return all;
    }
    for (std::size_t i = 0; i < parts(); ++i) {
        float single = 0;
        double number = 0;
        std::memcpy(type_.isSingle() ? static_cast<void*>(&single) : &number, part(i), prop_.dtSize);
        if (type_.isScaledDouble())
            number = std::ldexp(number, type_.fixedExponent) * type_.slopeAdjustment + type_.bias;
        all.push_back(type_.isSingle() ? single : number);
    }
    return all;
}

// Both ends are included, and lowest must not exceed highest.
int Random::between(int lowest, int highest)
{
    return lowest + static_cast<int>(engine_() % static_cast<std::uint64_t>(highest - lowest + 1));
}

Type Random::type(int maxWordLength, int maxExponent)
{
    // Gives lengths from 6 to 129 around 8, 16, 32, 64 and 128, where containers change. One that
    // is over the maximum is replaced by an even draw.
    const int nearMachineWord = (8 << between(0, 4)) + between(-2, 1);
    const bool isNear = between(0, 2) != 0 && nearMachineWord <= maxWordLength;
    const int wordLength = isNear ? nearMachineWord : between(1, maxWordLength);
    // Half of the types keep exponents within 3 of zero, so that two random types often overlap.
    const int reach = between(0, 1) == 0 ? maxExponent : std::min(maxExponent, 3);
    return {between(0, 1) == 1, wordLength, between(-reach, reach)};
}

Type Random::scaledType(int maxWordLength)
{
    const double bias = between(0, 2) == 0 ? 0.0 : between(-400, 400) / 10.0;
    return {between(0, 1) == 1, between(8, maxWordLength), between(1, 3000) / 1000.0, bias};
}

Int Random::bits(int count)
{
    // Keeps the top count of 128 random bits, so the result is below 2^count. A count of 0 gives
    // 0, and more than 128 is not allowed.
    return (Int(engine_()) << 64 | engine_()) >> (128 - count);
}

Int Random::stored(const Type& type)
{
    Int value;
    // Favours values where arithmetic tends to go wrong: within 2 of either end, beside a power of
    // two, up to three adjacent bits shifted anywhere, and magnitudes of random length. The
    // remaining two draws in six spread evenly over the range and need no clamp, as min plus
    // wordLength random bits cannot pass max.
    switch (between(0, 5)) {
    case 0:
        value = (between(0, 1) == 0 ? model::min(type) : model::max(type)) + between(-2, 2);
        return std::clamp(value, model::min(type), model::max(type));
    case 1:
        value = (Int(1) << between(0, type.wordLength - 1)) + between(-1, 1);
        break;
    case 2:
        value = bits(between(0, 3)) << between(0, type.wordLength - 1);
        break;
    case 3:
        value = bits(between(0, type.wordLength));
        break;
    default:
        return model::min(type) + bits(type.wordLength);
    }
    // Cases 1 to 3 build magnitudes, so signed types get half of them negated here; the clamp
    // catches those just outside the range.
    return std::clamp(type.isSigned() && between(0, 1) == 0 ? -value : value, model::min(type),
                      model::max(type));
}

Ints Random::stored(const Type& type, std::size_t count)
{
    Ints all(count);
    std::ranges::generate(all, [&] { return stored(type); });
    return all;
}

} // namespace test
