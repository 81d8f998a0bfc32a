#pragma once

#include "fxp_util/scalar/word.hpp"

#include <cstddef>
#include <cstring>

namespace tarvon {

/// The way between fat scalars and the packed elements of one type, which need not be aligned.
class ThinFormat {
public:
    enum class Container : std::uint8_t { Int8, Int16, Int32, Int64, Int128, Boolean, Single, Double };

    explicit constexpr ThinFormat(const fxpDataTypeProp& type) : word_(type), container_(containerOf(type)) {}

    constexpr Word word() const { return word_; }
    constexpr Container container() const { return container_; }

    /// The bytes of one element.
    constexpr std::size_t size() const
    {
        constexpr std::uint8_t kSizes[] = {1, 2, 4, 8, 16, 1, 4, 8};
        return kSizes[static_cast<std::size_t>(container_)];
    }

    /// Adapts the format to elements that lie `bytes` apart: an integer of 33 to 64 bits in a slot of 16 bytes,
    /// as legacy wide types have, is sign-extended over all of it.
    constexpr void fillSlotsOf(std::size_t bytes)
    {
        if (container_ == Container::Int64 && bytes == sizeof(UInt128))
            container_ = Container::Int128;
    }

    Fat load(const void* element) const
    {
        switch (container_) {
        case Container::Int8:
            return loadInteger<std::uint8_t>(element);
        case Container::Int16:
            return loadInteger<std::uint16_t>(element);
        case Container::Int32:
            return loadInteger<std::uint32_t>(element);
        case Container::Int64:
            return loadInteger<std::uint64_t>(element);
        case Container::Int128:
            return word_.wrap(read<UInt128>(element));
        case Container::Boolean:
            return fromBits(read<std::uint8_t>(element) != 0);
        case Container::Single:
            return fromDouble(read<float>(element));
        default:
            return fromBits(read<std::uint64_t>(element));
        }
    }

    /// Calls `use` with a zero of the unsigned integer that a machine word of this format is kept in: 8, 16, 32
    /// or 64 bits, and the low 64 of a wider container.
    template <class Use>
    constexpr decltype(auto) withWordContainer(Use use) const
    {
        switch (container_) {
        case Container::Int8:
            return use(std::uint8_t{});
        case Container::Int16:
            return use(std::uint16_t{});
        case Container::Int32:
            return use(std::uint32_t{});
        default:
            return use(std::uint64_t{});
        }
    }

    /// The stored integer, for a fixed-point type of fewer than 64 bits.
    [[gnu::always_inline]] std::int64_t loadWord(const void* element) const
    {
        const std::uint64_t bits = container_ == Container::Int16   ? read<std::uint16_t>(element)
                                   : container_ == Container::Int32 ? read<std::uint32_t>(element)
                                   : container_ == Container::Int8  ? read<std::uint8_t>(element)
                                                                    : read<std::uint64_t>(element);
        return word_.valueOf<std::int64_t>(fromBits(bits));
    }

    void store(void* element, Fat value) const
    {
        switch (container_) {
        case Container::Boolean:
        case Container::Int8:
            return storeInteger<std::uint8_t>(element, value);
        case Container::Int16:
            return storeInteger<std::uint16_t>(element, value);
        case Container::Int32:
            return storeInteger<std::uint32_t>(element, value);
        case Container::Int64:
            return storeInteger<std::uint64_t>(element, value);
        case Container::Int128:
            return write(element, word_.extended(value));
        case Container::Single:
            return write(element, static_cast<float>(value.FltPt));
        default:
            return write(element, static_cast<std::uint64_t>(bitsOf(value)));
        }
    }

private:
    static constexpr Container containerOf(const fxpDataTypeProp& type)
    {
        if (!type.storesInteger())
            return type.isSingle() ? Container::Single : Container::Double;
        if (type.wordLength <= 8)
            return type.isBoolean() ? Container::Boolean : Container::Int8;
        if (type.wordLength <= 32)
            return type.wordLength <= 16 ? Container::Int16 : Container::Int32;
        return type.wordLength <= 64 ? Container::Int64 : Container::Int128;
    }

    template <class Stored>
    static Stored read(const void* element)
    {
        Stored stored;
        std::memcpy(&stored, element, sizeof stored);
        return stored;
    }

    template <class Stored>
    static void write(void* element, Stored stored)
    {
        std::memcpy(element, &stored, sizeof stored);
    }

    template <class Stored>
    Fat loadInteger(const void* element) const
    {
        return fromBits(read<Stored>(element) & (~std::uint64_t{0} >> (64 - word_.length)));
    }

    template <class Stored>
    void storeInteger(void* element, Fat value) const
    {
        write(element, static_cast<Stored>(word_.valueOf<std::int64_t>(value)));
    }

    Word word_;
    Container container_;
};

} // namespace tarvon
