#pragma once

#include "fxp_util/derived_types.hpp"
#include "fxp_util/loop/element_pointers.hpp"
#include "fxp_util/loop/lanes.hpp"
#include "fxp_util/scalar/word.hpp"

#include <tarvon/array_descriptor.hpp>

#include <bit>
#include <cstring>

namespace tarvon {

/// The most bits of a word that machine-word routines take, so that the sum or difference of two fits 64 bits.
inline constexpr int kMaxMachineWordLength = kBits<std::int64_t> - 2;

/// Whether a type is one that machine-word routines take: fixed point of 1 to `kMaxMachineWordLength` bits with
/// a binary point, its slope one and its bias zero by their bit patterns, so that a bias of minus zero takes
/// the general way.
[[gnu::always_inline]] inline bool isMachineWordType(const fxpDataTypeProp& type)
{
    return type.isFixedPoint() &&
           static_cast<unsigned>(type.wordLength) - 1 < unsigned{kMaxMachineWordLength} &&
           ((std::bit_cast<std::uint64_t>(type.slopeAdjustment) ^ std::bit_cast<std::uint64_t>(1.0)) |
            std::bit_cast<std::uint64_t>(type.bias)) == 0;
}

/// The bytes of the integer that holds a word of `length` bits, as the element loop reads and writes it; any
/// value for a length that machine-word routines do not take.
[[gnu::always_inline]] inline std::uint32_t wordContainerBytes(unsigned length)
{
    static constexpr std::uint8_t kBytes[] = {1, 2, 4, 4, 8, 8, 8, 8};
    return kBytes[((length - 1) >> 3) & 7];
}

/// Runs `use(Stored{})` with the unsigned integer of `bytes`, 1, 2, 4 or 8, that holds a word of up to 62 bits.
template <class Use>
[[gnu::always_inline]] inline void withWordContainer(std::uint8_t bytes, Use use)
{
    switch (bytes) {
    case 1:
        return use(std::uint8_t{});
    case 2:
        return use(std::uint16_t{});
    case 4:
        return use(std::uint32_t{});
    default:
        return use(std::uint64_t{});
    }
}

/// What an element-wise loop needs of a real array of a binary-point type of up to 62 bits, so that the sum or
/// difference of two of its values fits a machine word, read from its descriptor in one pass. An input may also
/// be given by element pointers.
class WordSpan {
public:
    using Int = std::int64_t;

    /// Longer arrays go to lanes.
    static constexpr std::size_t kMaxWidth = Block::kMinSize - 1;

    /// Reads the arguments into `span` if they describe such an array of 1 to `kMaxWidth` elements; an input
    /// may have element pointers. Null arguments, which the general way refuses, do not.
    [[gnu::always_inline]] static bool read(const void* data, const fxpArrayProp_tag* prop, bool isInput,
                                            WordSpan& span)
    {
        return readAs(data, prop, isInput ? Layout::RealOrPointers : Layout::Real, span);
    }
    /// The same for a contiguous array of complex elements, a real part followed by an imaginary one.
    [[gnu::always_inline]] static bool readComplex(const void* data, const fxpArrayProp_tag* prop,
                                                   WordSpan& span)
    {
        return readAs(data, prop, Layout::Complex, span);
    }

    std::size_t width() const { return width_; }
    Word word() const
    {
        Word word(kOneBitType);
        word.length = length_;
        word.isSigned = isSigned_;
        return word;
    }
    std::int64_t exponent() const { return exponentOf(*prop_->operationDataType); }
    /// The type that results are logged in.
    const fxpDataTypeProp& storageType() const
    {
        return prop_->storageDataType ? *prop_->storageDataType : *prop_->operationDataType;
    }
    std::byte* data() const { return data_; }
    /// From one element to the next, or to the next element pointer.
    std::size_t stride() const { return stride_; }
    bool hasPointers() const { return hasPointers_; }
    /// Whether its stored integers have the size of those of `other`.
    bool sharesContainerWith(const WordSpan& other) const { return bytes_ == other.bytes_; }
    /// The bytes of the integer that holds a stored integer: 1, 2, 4 or 8.
    std::uint8_t bytes() const { return bytes_; }
    /// From a real part to its imaginary part.
    std::size_t partSize() const { return partSize_; }

    /// Whether none of the first `count` element pointers, which the loads follow, is null; true for an array
    /// without them. Where one is, the call is the general way's, which refuses it.
    bool reachesElements(std::size_t count) const
    {
        return !hasPointers_ || holdsElementPointers(data_, count);
    }

    /// Where element `i` lies.
    const std::byte* addressOf(std::size_t i) const
    {
        const std::byte* element = data_ + i * stride_;
        if (hasPointers_)
            std::memcpy(&element, element, sizeof(const std::byte*));
        return element;
    }

    /// Runs `use(Stored{})` with the unsigned integer that holds a stored integer. The switch is written here
    /// rather than called, since the loops of three arrays nest three of them, and one call more in each keeps
    /// the compiler from inlining the loops whole.
    template <class Use>
    [[gnu::always_inline]] void withContainer(Use use) const
    {
        switch (bytes_) {
        case 1:
            return use(std::uint8_t{});
        case 2:
            return use(std::uint16_t{});
        case 4:
            return use(std::uint32_t{});
        default:
            return use(std::uint64_t{});
        }
    }

private:
    /// What an array may be.
    enum class Layout { Real, RealOrPointers, Complex };

    [[gnu::always_inline]] static bool readAs(const void* data, const fxpArrayProp_tag* prop, Layout allowed,
                                              WordSpan& span)
    {
        if (!data || !prop)
            return false;
        const fxpDataTypeProp* type = prop->operationDataType;
        // Both layout flags at once: element pointers below, complex elements above. Only 1 says that the data
        // are element pointers, and any other value but 0 is left to the general way.
        const std::uint64_t flags = std::uint64_t{static_cast<std::uint32_t>(prop->isDiscontiguous)} |
                                    std::uint64_t{static_cast<std::uint32_t>(prop->isComplex)} << 32;
        const bool isAllowed = allowed == Layout::Real ? flags == 0
                               : allowed == Layout::RealOrPointers
                                   ? flags <= 1
                                   : flags > 0xFFFFFFFFu && (flags & 0xFFFFFFFFu) == 0;
        if (!type || prop->width - 1 >= kMaxWidth || !isAllowed || !isMachineWordType(*type))
            return false;
        const std::uint32_t bytes = wordContainerBytes(static_cast<unsigned>(type->wordLength));
        if (prop->dtSize < bytes)
            return false;
        const std::size_t partSize = prop->dtSize == FXP_UNKNOWN_SIZE ? bytes : prop->dtSize;
        const bool hasPointers = flags == 1;
        span.data_ = static_cast<std::byte*>(const_cast<void*>(data));
        span.width_ = prop->width;
        span.prop_ = prop;
        span.hasPointers_ = hasPointers;
        span.stride_ = hasPointers                  ? sizeof(const std::byte*)
                       : allowed == Layout::Complex ? 2 * partSize
                                                    : partSize;
        span.partSize_ = partSize;
        span.bytes_ = static_cast<std::uint8_t>(bytes);
        span.length_ = type->wordLength;
        span.isSigned_ = type->isSigned();
        return true;
    }

    // Left as they are until `read` fills them.
    std::byte* data_;
    std::size_t width_;
    std::size_t stride_;
    std::size_t partSize_; ///< The bytes of a real element, or of one part of a complex one.
    const fxpArrayProp_tag* prop_;
    int length_; ///< Of the word, which needs no clamping.
    bool isSigned_;
    std::uint8_t bytes_;
    bool hasPointers_;
};

} // namespace tarvon
