#pragma once

// Lanes: a formula applied to a block of elements at once, one small loop for each of its steps.
//
// Every step that takes a fat scalar also takes lanes, so a formula is written once for both. Lanes cannot be
// observed. A block only notes its events and extremes; they reach the client when it is committed. A step that
// meets something it has no loop for declines the block, and the element loop does it instead.

#include "fxp_util/context/call.hpp"
#include "fxp_util/loop/overlap.hpp"
#include "fxp_util/loop/vectorised.hpp"
#include "fxp_util/scalar/word.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <variant>

namespace tarvon {

class Block;

/// One value for each element of a block: stored integers in any type that holds them, or doubles.
struct Lanes {
    Block& block;
    std::variant<const std::int32_t*, const std::int64_t*, const Int128*, const double*> values;
};

/// The lowest and the highest of some stored integers.
struct Extremes {
    Int128 min;
    Int128 max;
};

/// A run of adjacent elements on its way through a formula, with the memory for its lanes.
class Block {
public:
    static constexpr std::size_t kMaxSize = 1024;
    /// Fewer elements are done faster one by one.
    static constexpr std::size_t kMinSize = 16;

    /// As many of the elements from `first` up to `end` as a block holds.
    Block(Call& call, std::size_t first, std::size_t end)
        : call_(call), first_(first), end_(end), size_(std::min(end - first, kMaxSize))
    {}
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    /// The index of the first element.
    std::size_t first() const { return first_; }
    /// The index at which the loop ends that the block is part of.
    std::size_t end() const { return end_; }
    /// The number of lanes. A declined block has none, so that its remaining steps do nothing.
    std::size_t size() const { return size_; }
    bool isDeclined() const { return size_ == 0; }
    /// Leaves the block to the element loop. The result stands for any lanes.
    Lanes decline()
    {
        size_ = 0;
        return {*this, static_cast<const std::int32_t*>(nullptr)};
    }

    /// New lanes; the block is declined when it has no room for them.
    template <class Lane>
    Lane* allocate()
    {
        constexpr std::size_t kBytes = kMaxSize * sizeof(Lane);
        if (used_ + kBytes > memory_.size()) {
            decline();
            return nullptr;
        }
        return reinterpret_cast<Lane*>(memory_.data() + std::exchange(used_, used_ + kBytes));
    }

    /// Returns `use(Lane{})` for the shortest integer lane of at least `bits` bits, or declines.
    template <class Use>
    Lanes withLaneOf(int bits, Use use)
    {
        if (isDeclined() || bits > kBits<Int128>)
            return decline();
        if (bits <= kBits<std::int32_t>)
            return use(std::int32_t{});
        return bits <= kBits<std::int64_t> ? use(std::int64_t{}) : use(Int128{});
    }
    /// The same for the lane that holds the values of a word.
    template <class Use>
    Lanes withLaneOf(Word word, Use use)
    {
        return withLaneOf(word.magnitudeBits() + 1, use);
    }

    /// New lanes of `formula(inputs[i]...)`.
    template <class Lane, class Formula, class... In>
    Lanes map(Formula formula, const In*... inputs)
    {
        Lane* out = allocate<Lane>();
        vectorised([=, size = size_] {
            for (std::size_t i = 0; i < size; ++i)
                out[i] = static_cast<Lane>(formula(inputs[i]...));
        });
        return {*this, out};
    }

    /// The same for lanes of stored integers, computed in the lane of a word that holds them and the results.
    template <class Formula, std::same_as<Lanes>... Operands>
    Lanes mapIn(Word word, Formula formula, Operands... operands)
    {
        return withLaneOf(word, [&]<class Lane>(Lane) { return map<Lane>(formula, as<Lane>(operands)...); });
    }

    /// The stored integers as `Lane`, which must hold them. Doubles decline the block.
    template <class Lane>
    const Lane* as(Lanes lanes);
    /// The same stored integer in every lane.
    Lanes broadcast(Fat value, const fxpDataTypeProp& type);
    /// The extremes of stored integers; zeros in a declined block.
    Extremes extremes(Lanes lanes);

    /// Notes events, results that were logged, and reads of StrictSingleMath.
    void noteOutOfRange(fxpModeOverflow_tag overflow, std::size_t count)
    {
        (overflow == FXP_OVERFLOW_SATURATE ? saturations_ : overflows_) += count;
    }
    /// The number of events of the kind noted so far.
    std::size_t notedOutOfRange(fxpModeOverflow_tag overflow) const
    {
        return overflow == FXP_OVERFLOW_SATURATE ? saturations_ : overflows_;
    }
    void noteLogged(Lanes lanes, const fxpDataTypeProp& type);
    void noteFloatingCasts() { floatingCasts_ += size_; }

    /// Notes elements that the block has read from memory.
    void noteRead(ElementSpan elements)
    {
        if (readCount_ < reads_.size())
            reads_[readCount_] = elements;
        ++readCount_;
    }
    /// Whether storing the block's results at `out` could write over an element that it read, before the
    /// element loop would have read it.
    bool overwritesRead(ElementSpan out) const
    {
        if (readCount_ > reads_.size())
            return true;
        return std::any_of(reads_.begin(), reads_.begin() + readCount_,
                           [&](ElementSpan read) { return overwritesAhead(out, read, size_); });
    }

    /// Hands all that was noted to the client and returns true, unless the block was declined, the call has
    /// stopped, or the block has an event and the client is one of the caller's, which hears each event in its
    /// place in the element loop. The caller then stores the results.
    [[nodiscard]] bool commit();

private:
    static constexpr std::size_t kMemory = kMaxSize * 8 * sizeof(std::int64_t);

    Call& call_;
    std::size_t first_;
    std::size_t end_;
    std::size_t size_;
    std::size_t used_ = 0;
    std::size_t overflows_ = 0;
    std::size_t saturations_ = 0;
    std::size_t floatingCasts_ = 0;
    std::size_t logged_ = 0;
    std::size_t readCount_ = 0;
    std::array<ElementSpan, 4> reads_;
    double minLogged_ = std::numeric_limits<double>::infinity();
    double maxLogged_ = -std::numeric_limits<double>::infinity();
    alignas(64) std::array<std::byte, kMemory> memory_;
};

/// Applies a step to lanes, or declines their block if it takes fat scalars only.
template <class Step, std::same_as<Lanes>... More>
Lanes inLanes(const Step& step, Lanes first, More... more)
{
    if constexpr (std::invocable<const Step&, Lanes, More...>)
        return step(first, more...);
    else
        return first.block.decline();
}

/// One step made of a form for fat scalars or indices and a form for lanes or blocks.
template <class... Forms>
struct Either : Forms... {
    using Forms::operator()...;
};
template <class... Forms>
Either(Forms...) -> Either<Forms...>;

} // namespace tarvon
