#pragma once

// The arguments of an array operation. No index makes these views leave the memory described.

#include "fxp_util/context/min_max_log.hpp"
#include "fxp_util/loop/element_pointers.hpp"
#include "fxp_util/loop/lanes.hpp"
#include "fxp_util/scalar/real_world.hpp"
#include "fxp_util/scalar/thin.hpp"

#include <tarvon/array_descriptor.hpp>

#include <cstddef>
#include <string>

namespace tarvon {

/// What stands for an array argument that cannot be used: no elements, of a type that needs no check.
inline constexpr fxpArrayProp_tag kNoArray{.width = 0, .numElements = 0, .operationDataType = &kDoubleType};

/// Which element pointers of an input the call follows, and so which of them must not be null: all that its
/// width names, the first alone (operations of one element), or none (arguments that must be contiguous, which
/// a check of their own refuses otherwise).
enum class Followed { All, First, None };

/// Whether an array argument, given by its data and its descriptor, can be used: the descriptor is not null
/// and, if it has elements, neither are the data, nor the first `pointersFollowed` entries of a table of
/// element pointers. If not, the call ends with "fxpNullArrayArgument", which names the descriptor as `name`
/// followed by "Prop", or the data as `name`.
inline bool requireArray(Call& call, const void* data, const fxpArrayProp_tag* prop, const char* name,
                         std::size_t pointersFollowed = 0)
{
    if (prop && (data || prop->width == 0)) [[likely]] {
        if (prop->isDiscontiguous != 1 || !data || holdsElementPointers(data, pointersFollowed)) [[likely]]
            return true;
        call.refuseNullArgument(name);
        return false;
    }
    call.refuseNullArgument(prop ? std::string(name) : std::string(name) + "Prop");
    return false;
}

/// The descriptor of an array argument if `requireArray` passes it, else `kNoArray`.
inline const fxpArrayProp_tag& describedArray(Call& call, const void* data, const fxpArrayProp_tag* prop,
                                              const char* name, std::size_t pointersFollowed = 0)
{
    return requireArray(call, data, prop, name, pointersFollowed) ? *prop : kNoArray;
}

/// A descriptor argument that an operation reads before it views the array, or wholly without data. A null one
/// ends the call as in `requireArray`, named `name`, and gives `kNoArray`.
inline const fxpArrayProp_tag& descriptorOf(Call& call, const fxpArrayProp_tag* prop, const char* name)
{
    if (prop) [[likely]]
        return *prop;
    call.refuseNullArgument(name);
    return kNoArray;
}

/// What inputs and outputs share. A descriptor whose type cannot be computed with ends the call.
class ArrayView {
public:
    const fxpArrayProp_tag& prop() const { return prop_; }
    /// The type that elements are read and written in.
    const fxpDataTypeProp& type() const { return type_; }
    const fxpDataTypeProp& storageType() const
    {
        return prop_.storageDataType ? *prop_.storageDataType : type_;
    }
    const ThinFormat& format() const { return format_; }

    std::size_t width() const { return prop_.width; }
    bool isComplex() const { return prop_.isComplex != 0; }
    bool hasBias() const { return type_.hasBias(); }
    /// The bytes of a real element, or of one part of a complex one.
    std::size_t partSize() const { return partSize_; }
    /// For operations of one element, which look at no width: that element is read or written whatever the
    /// width says, unless the descriptor could not be used.
    void takeOneElement()
    {
        if (&prop_ != &kNoArray && prop_.operationDataType && partSize_ >= format_.size())
            accessible_ = 1;
    }
    /// Whether `count` real elements lie side by side from index `first` on.
    bool isDense(std::size_t first, std::size_t count) const
    {
        return !isComplex() && partSize_ == format_.size() && first <= accessible_ &&
               count <= accessible_ - first;
    }

protected:
    ArrayView(Call& call, const void* data, const fxpArrayProp_tag* prop, const char* name,
              std::size_t pointersFollowed)
        : ArrayView(call, describedArray(call, data, prop, name, pointersFollowed))
    {}
    ArrayView(Call& call, const fxpArrayProp_tag& prop)
        : prop_(prop), type_(prop.operationDataType ? *prop.operationDataType : kDoubleType), format_(type_),
          partSize_(prop.dtSize == FXP_UNKNOWN_SIZE ? format_.size() : prop.dtSize), accessible_(prop.width)
    {
        call.requireUsable(type_);
        if (!prop.operationDataType || partSize_ < format_.size()) [[unlikely]] {
            call.requireOrEnd(false, fxpMsgId_Unsupporteddatatype);
            accessible_ = 0;
        }
    }

    std::size_t offsetOf(std::size_t i) const { return i * (isComplex() ? 2 * partSize_ : partSize_); }

    /// Fills a block's lanes from index `first` on, or declines it.
    Lanes load(Block& block, const std::byte* data, std::size_t first) const;

    const fxpArrayProp_tag& prop_;
    const fxpDataTypeProp& type_;
    ThinFormat format_;
    std::size_t partSize_;
    std::size_t accessible_; ///< The number of elements that may be touched.
};

/// An input: contiguous or through element pointers. Beyond its end the last element is read again; an empty
/// input, and the imaginary part of a real one, read as all bits clear.
class Input : public ArrayView {
public:
    /// `name` is the argument's name, for the report of a null argument.
    Input(Call& call, const void* data, const fxpArrayProp_tag* prop, const char* name,
          Followed followed = Followed::All)
        : ArrayView(call, data, prop, name, pointersFollowed(prop, followed)),
          data_(static_cast<const std::byte*>(data))
    {}

    const std::byte* data() const { return data_; }
    bool hasElementPointers() const { return prop_.isDiscontiguous == 1; }
    /// Whether the input is a scalar or has `count` elements.
    bool expandsTo(std::size_t count) const { return width() < 2 || width() == count; }
    bool expandsTo(const ArrayView& other) const { return expandsTo(other.width()); }

    Fat real(std::size_t i) const { return accessible_ != 0 ? format_.load(address(i)) : Fat{}; }
    Fat imag(std::size_t i) const
    {
        return accessible_ != 0 && isComplex() ? format_.load(address(i) + partSize_) : Fat{};
    }
    Complex operator[](std::size_t i) const { return {real(i), imag(i)}; }

    /// The block's elements, or as many from index `first` on. Any but a real, contiguous input declines it.
    Lanes real(Block& block) const { return real(block, block.first()); }
    Lanes real(Block& block, std::size_t first) const
    {
        return hasElementPointers() ? block.decline() : load(block, data_, first);
    }

    Lanes operator[](Block& block) const { return real(block); }

    /// Element `i` with `formula` applied to its real part and then, if it has one, to its imaginary part.
    template <class Formula>
    Complex eachPart(std::size_t i, const Formula& formula) const
    {
        return {formula(real(i)), isComplex() ? formula(imag(i)) : Fat{}};
    }

    template <class Formula>
    Lanes eachPart(Block& block, const Formula& formula) const
    {
        return inLanes(formula, real(block));
    }

    /// Where element `i` of an input that is not empty lies.
    const std::byte* address(std::size_t i) const
    {
        i = std::min(i, accessible_ - 1);
        if (!hasElementPointers())
            return data_ + offsetOf(i);
        const std::byte* element = nullptr;
        std::memcpy(&element, data_ + i * sizeof element, sizeof element);
        return element;
    }

private:
    static std::size_t pointersFollowed(const fxpArrayProp_tag* prop, Followed followed)
    {
        if (followed == Followed::All)
            return prop ? prop->width : 0;
        return followed == Followed::First ? 1 : 0;
    }

    const std::byte* data_;
};

/// An output, always contiguous. Nothing is stored beyond its end, into the imaginary part of a real output, or
/// once the call has stopped.
class Output : public ArrayView {
public:
    /// `name` is the argument's name, for the report of a null argument.
    Output(Call& call, void* data, const fxpArrayProp_tag* prop, const char* name)
        : ArrayView(call, data, prop, name, 0), logged(call, storageType()), call_(call),
          data_(static_cast<std::byte*>(data))
    {}
    /// An output that the call does not write, so that its data may be null: only its descriptor is read.
    struct Unwritten {};
    Output(Call& call, const fxpArrayProp_tag& prop, Unwritten)
        : ArrayView(call, prop), logged(call, storageType()), call_(call), data_(nullptr)
    {
        accessible_ = 0;
    }

    std::byte* data() const { return data_; }

    /// What the output holds now, for operations that update it.
    Fat real(std::size_t i) const { return i < accessible_ ? format_.load(data_ + offsetOf(i)) : Fat{}; }
    Fat imag(std::size_t i) const
    {
        return i < accessible_ && isComplex() ? format_.load(data_ + offsetOf(i) + partSize_) : Fat{};
    }

    void storeReal(std::size_t i, Fat value) const
    {
        if (i < accessible_ && !call_.stopped())
            format_.store(data_ + offsetOf(i), value);
    }
    void storeImag(std::size_t i, Fat value) const
    {
        if (isComplex() && i < accessible_ && !call_.stopped())
            format_.store(data_ + offsetOf(i) + partSize_, value);
    }
    void store(std::size_t i, Complex value) const
    {
        storeReal(i, value.re);
        storeImag(i, value.im);
    }

    /// What the output holds now in a block's elements.
    Lanes real(Block& block) const { return load(block, data_, block.first()); }
    /// Commits a block and stores its results. Returns false, having done neither, where that is not possible.
    [[nodiscard]] bool storeReal(Block& block, Lanes results) const;
    /// Commits a block that logged through this output, if that is possible.
    [[nodiscard]] bool commit(Block& block) const;

    /// Stores the bytes of the real part, or with `parts` 2 of both, as they are.
    void storeBytes(std::size_t i, const void* bytes, std::size_t parts) const
    {
        if (i < accessible_ && !call_.stopped())
            std::memmove(data_ + offsetOf(i), bytes, (isComplex() ? parts : 1) * partSize_);
    }

    /// Real-world zero, converted with the call's modes and logged.
    Fat loggedZero() const { return logged(fromReal(call_, type_, 0.0, call_.modes())); }
    /// The imaginary part for results that have none: `loggedZero` if the output needs it.
    Fat imagForRealResults(bool resultsAreComplex) const
    {
        return isComplex() && !resultsAreComplex ? loggedZero() : Fat{};
    }

    /// Logs a value as one of the storage type, and passes it on.
    const MinMaxLog logged;

private:
    Call& call_;
    std::byte* data_;
};

} // namespace tarvon
