#pragma once

// A simulator mostly calls with one short element, and then setting up views and steps would cost more than the
// arithmetic. These routines do such a call straight in a machine word, with a third fewer instructions
// than the word arrays of word_arrays.hpp, which take the calls of a few elements. They take only arguments
// that pass every check, and return false, having done nothing, for all others. Their callers inline them whole
// and keep the general way out of line, since a second stack frame would be a tenth of the cost.

#include "fxp_util/context/min_max_log.hpp"
#include "fxp_util/derived_types.hpp"
#include "fxp_util/scalar/rounding.hpp"

#include <tarvon/array_descriptor.hpp>

#include <cstring>

namespace tarvon {

/// An array of one real element, in place, of a binary-point type of up to 32 bits.
class ShortScalar {
public:
    using Int = std::int64_t;

    /// Null arguments, which the general way refuses, are not described.
    static bool describes(const void* data, const fxpArrayProp_tag* array)
    {
        if (!data || !array)
            return false;
        const fxpArrayProp_tag& prop = *array;
        const fxpDataTypeProp* type = prop.operationDataType;
        return prop.width == 1 && (prop.isComplex | prop.isDiscontiguous) == 0 && type &&
               type->isFixedPoint() &&
               static_cast<unsigned>(type->wordLength) - 1u < unsigned{kBits<std::int32_t>} &&
               isPlainlyBinaryPoint(*type) &&
               (prop.dtSize >= sizeof(std::int32_t) ||
                (prop.dtSize <= 2 && type->wordLength <= 8 * static_cast<int>(prop.dtSize)));
    }

    explicit ShortScalar(const fxpArrayProp_tag& prop)
        : word(wordOf(*prop.operationDataType)), prop_(prop),
          // Words of at most 32 bits need no care with the shift.
          low_((std::uint64_t{1} << word.length) - 1), sign_(std::uint64_t{word.isSigned} << (word.length - 1))
    {}

    const fxpDataTypeProp& type() const { return *prop_.operationDataType; }

    /// The word in its integer, whose bits above it are not looked at, extended from its sign bit.
    Int load(const void* element) const
    {
        const std::uint64_t stored = withContainer([&](auto container) {
            std::memcpy(&container, element, sizeof container);
            return std::uint64_t{container};
        });
        return static_cast<Int>(((stored & low_) ^ sign_) - sign_);
    }

    /// Logs a result of this output, where `logs` says that the client logs.
    void log(const Call& call, Int value, bool logs) const
    {
        if (logs) [[unlikely]]
            addToLog(call, prop_, value);
    }
    void log(const Call& call, Int value) const { log(call, value, MinMaxLog::recordOf(call.client())); }

    /// Logs a result of this output and stores it, unless the call has stopped.
    void store(const Call& call, void* element, Int value) const
    {
        store(call, element, value, MinMaxLog::recordOf(call.client()));
    }
    void store(const Call& call, void* element, Int value, bool logs) const
    {
        log(call, value, logs);
        if (!call.stopped())
            withContainer([&]<class Stored>(Stored) {
                const auto stored = static_cast<Stored>(value);
                std::memcpy(element, &stored, sizeof stored);
            });
    }

    /// A rounded value, shifted left and fitted into this type. Most are in range and need nothing.
    Int fitted(Call& call, Int rounded, int leftShift) const
    {
        // Moving the word's range up by the sign bit makes it that of an unsigned word.
        const bool isUnchanged = leftShift == 0 && static_cast<std::uint64_t>(rounded) + sign_ <= low_;
        return isUnchanged ? rounded : fit(call, word, rounded, leftShift);
    }

    const Word word;

private:
    /// The word of a type that `describes` took, whose length needs no clamping.
    static Word wordOf(const fxpDataTypeProp& type)
    {
        Word word(kOneBitType);
        word.length = type.wordLength;
        word.isSigned = type.isSigned();
        return word;
    }

    /// Bit patterns are cheaper to compare than doubles; a bias of minus zero takes the general way.
    static bool isPlainlyBinaryPoint(const fxpDataTypeProp& type)
    {
        return ((std::bit_cast<Int>(type.slopeAdjustment) ^ std::bit_cast<Int>(1.0)) |
                std::bit_cast<Int>(type.bias)) == 0;
    }

    template <class Use>
    std::invoke_result_t<Use, std::uint8_t> withContainer(Use use) const
    {
        if (word.length > 16)
            return use(std::uint32_t{});
        return word.length > 8 ? use(std::uint16_t{}) : use(std::uint8_t{});
    }

    [[gnu::noinline]] static Int fit(Call& call, Word word, Int rounded, int leftShift)
    {
        const Fitter<Int> fit(word, leftShift, call.modes().overflow);
        if (!fit.holds(rounded))
            call.reportOutOfRange(fit.overflow());
        return fit(rounded);
    }

    [[gnu::noinline]] static void addToLog(const Call& call, const fxpArrayProp_tag& prop, Int value)
    {
        const MinMaxLog logged(call, prop.storageDataType ? *prop.storageDataType : *prop.operationDataType);
        logged(Word(*prop.operationDataType).wrap(static_cast<UInt128>(value)));
    }

    const fxpArrayProp_tag& prop_;
    std::uint64_t low_;  ///< The word's bits.
    std::uint64_t sign_; ///< Its sign bit, or zero if it is unsigned.
};

/// A value with `shift` bits rounded away, in one addition where the mode allows it. Values of up to 62 bits
/// leave room for the addend.
[[gnu::always_inline]] inline ShortScalar::Int roundedShort(int shift, fxpModeRounding_tag mode,
                                                            ShortScalar::Int value)
{
    ShortScalar::Int addend;
    if (hasConstantAddend(shift, mode, addend)) [[likely]]
        return (value + addend) >> shift;
    return Rounder<ShortScalar::Int>(shift, mode)(value);
}

/// What a routine needs of the one element of an input: its word, extended, and its scaling. Read at once, so
/// that the array's description need not be kept.
struct ShortInput {
    /// Reads the input if `ShortScalar` describes it.
    [[gnu::always_inline]] bool read(const void* data, const fxpArrayProp_tag* array)
    {
        if (!ShortScalar::describes(data, array))
            return false;
        const ShortScalar in(*array);
        value = in.load(data);
        exponent = exponentOf(in.type());
        magnitudeBits = in.word.magnitudeBits();
        return true;
    }

    ShortScalar::Int value;
    std::int64_t exponent;
    int magnitudeBits;
};

/// An input's value cast into the type of `out`: rounded, and fitted with an event if it leaves the range.
[[gnu::always_inline]] inline ShortScalar::Int castShortScalar(Call& call, const ShortScalar& out,
                                                               const ShortInput& in)
{
    using Int = ShortScalar::Int;
    const Shift shift(exponentOf(out.type()) - in.exponent, in.magnitudeBits, out.word);
    Int value = in.value;
    if (shift.right != 0)
        value = roundedShort(shift.right, call.modes().rounding, value);
    return out.fitted(call, value, shift.left);
}

/// y = u, cast into y's type.
[[gnu::always_inline]] inline bool convertShortScalar(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                      const void* u, const fxpArrayProp_tag* uProp)
{
    ShortInput in;
    if (call.makesOnlyFirstStep() || !ShortScalar::describes(y, yProp) || !in.read(u, uProp))
        return false;
    const ShortScalar out(*yProp);
    out.store(call, y, castShortScalar(call, out, in));
    return true;
}

/// y += u, or y -= u.
[[gnu::always_inline]] inline bool accumulateShortScalar(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                         const void* u, const fxpArrayProp_tag* uProp,
                                                         bool subtract)
{
    using Int = ShortScalar::Int;
    ShortInput in;
    if (call.makesOnlyFirstStep() || !ShortScalar::describes(y, yProp) || !in.read(u, uProp))
        return false;
    const ShortScalar out(*yProp);
    const Int term = castShortScalar(call, out, in);
    const bool logs = MinMaxLog::recordOf(call.client()) != nullptr;
    out.log(call, term, logs);
    out.store(call, y, out.fitted(call, out.load(y) + (subtract ? -term : term), 0), logs);
    return true;
}

/// y = a * b.
[[gnu::always_inline]] inline bool multiplyShortScalars(Call& call, void* y, const fxpArrayProp_tag* yProp,
                                                        const void* a, const fxpArrayProp_tag* aProp,
                                                        const void* b, const fxpArrayProp_tag* bProp)
{
    using Int = ShortScalar::Int;
    if (call.makesOnlyFirstStep() || !ShortScalar::describes(y, yProp) || !ShortScalar::describes(a, aProp) ||
        !ShortScalar::describes(b, bProp))
        return false;
    const ShortScalar out(*yProp);
    const ShortScalar left(*aProp);
    const ShortScalar right(*bProp);

    const int magnitudeBits = left.word.magnitudeBits() + right.word.magnitudeBits();
    const Shift shift(exponentOf(out.type()) - exponentOf(left.type()) - exponentOf(right.type()),
                      magnitudeBits, out.word);
    if (shift.bitsNeeded > kBits<Int>)
        return false;
    const Int rounded = roundedShort(shift.right, call.modes().rounding, left.load(a) * right.load(b));
    out.store(call, y, out.fitted(call, rounded, shift.left));
    return true;
}

} // namespace tarvon
