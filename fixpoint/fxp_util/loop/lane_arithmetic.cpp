// The steps of the scalar engine, for lanes.

#include "fxp_util/loop/lanes.hpp"
#include "fxp_util/scalar/product.hpp"
#include "fxp_util/scalar/quotient.hpp"

namespace tarvon {
namespace {

/// Lanes of `fit(round(events, inputs[i]...))`, where `round` adds to `events` whether its result is one. The
/// overflow mode is decided outside the loop.
template <class Int, class Round, class... In>
Lanes fitEach(Block& block, const Fitter<Int>& fit, Round round, const In*... inputs)
{
    Int* out = block.allocate<Int>();
    const auto loop = [&](auto intoWord) {
        return vectorised([=, size = block.size()] {
            // Blocks have fewer than 2^15 elements, as SplitSum asserts, and the rounding
            // functions passed here add at most one event per element, so 32 bits are enough. A
            // counter as wide as a 32-bit lane can run beside the lanes in one vector loop.
            std::conditional_t<kBits<Int> == 32, std::uint32_t, std::uint64_t> events = 0;
            for (std::size_t i = 0; i < size; ++i)
                out[i] = intoWord(round(events, inputs[i]...));
            return events;
        });
    };
    // Each mode gets a loop of its own, so no element tests the mode. `round` counts on the value
    // before `intoWord` brings it into range, and the total is noted once, after the loop.
    block.noteOutOfRange(fit.overflow(), fit.saturates()
                                             ? loop([fit](Int value) { return fit.saturated(value); })
                                             : loop([fit](Int value) { return fit.wrapped(value); }));
    return {block, out};
}

/// Lanes of `fit(exact(inputs[i]...))`.
template <class Int, class Exact, class... In>
Lanes fitExact(Block& block, const Fitter<Int>& fit, Exact exact, const In*... inputs)
{
    // The range test must come before the fitting, as a fitted value no longer shows that it was
    // outside. An element counts once, however far out it lies.
    const auto counted = [fit, exact](auto& events, In... operands) {
        const Int value = exact(operands...);
        events += !fit.holds(value);
        return value;
    };
    return fitEach(block, fit, counted, inputs...);
}

/// Lanes of `fit(round(exact(inputs[i]...)))`.
template <class Int, class Exact, class... In>
Lanes narrowEach(Block& block, const NarrowingPlan& plan, Exact exact, const In*... inputs)
{
    const Narrowing<Int> narrow = plan.in<Int>();
    // Rounding is part of the exact function, so the range test sees the rounded value. With
    // signed 8-bit output, 127.5 rounded up is 128 and counts as an event; rounded down it is 127
    // and does not.
    return fitExact(
        block, narrow.fit, [round = narrow.round, exact](In... operands) { return round(exact(operands...)); },
        inputs...);
}

/// Whether a word holds every integer of that many bits as it is.
bool holdsUnchanged(const NarrowingPlan& plan, int magnitudeBits, bool isSigned)
{
    // Equal magnitude bits are enough, except that signed input needs signed output. Unsigned
    // 8-bit values have 8 magnitude bits, so they pass into signed 16 bits, which have 15, but not
    // into signed 8 bits, which have 7.
    return plan.shift.right == 0 && plan.shift.left == 0 && magnitudeBits <= plan.out.magnitudeBits() &&
           (plan.out.isSigned || !isSigned);
}

/// The lane that is half as wide, from which a processor multiplies fastest.
template <class Int>
using HalfOf = std::conditional_t<kBits<Int> == 128, std::int64_t, std::int32_t>;

/// Returns `use(Lane{}, a's lanes, b's lanes)` for a product of `bits` bits, with the operands in half as many
/// if they fit.
template <class Use>
Lanes withFactors(Lanes a, Word aWord, Lanes b, Word bWord, int bits, Use use)
{
    Block& block = a.block;
    return block.withLaneOf(bits, [&]<class Int>(Int lane) {
        // The comparison is strict because a signed lane gives one bit to the sign: unsigned
        // 32-bit operands have 32 magnitude bits and stay in full lanes. For 32-bit lanes the half
        // is the same 32-bit type.
        if (std::max(aWord.magnitudeBits(), bWord.magnitudeBits()) < kBits<HalfOf<Int>>)
            return use(lane, block.as<HalfOf<Int>>(a), block.as<HalfOf<Int>>(b));
        return use(lane, block.as<Int>(a), block.as<Int>(b));
    });
}

/// The upper and the lower half of a product.
std::pair<std::uint64_t, std::uint64_t> halvesOfProduct(std::int64_t a, std::int64_t b)
{
    // Widening comes before multiplying, or the product would not fit. The shift keeps the sign:
    // -1 * 1 gives all ones in both halves.
    const Int128 product = Int128{a} * b;
    return {static_cast<std::uint64_t>(product >> kBits<std::int64_t>), static_cast<std::uint64_t>(product)};
}

std::pair<UInt128, UInt128> halvesOfProduct(Int128 a, Int128 b)
{
    Int256 product = Int256::signedProduct(a, b);
    return {product.high(), product.low()};
}

/// The sums of the negative and of the positive values, between which every partial sum lies.
Extremes partialSumBounds(const std::int64_t* values, std::size_t size)
{
    return vectorised([=] {
        // For 3, -5, 4 the total is 2 and the positive sum 7, which leaves -5 for the negative
        // ones; the partial sums 3, -2 and 2 lie between. The terms must be small enough for
        // 64-bit sums, which the overload for lanes checks first.
        std::int64_t all = 0;
        std::int64_t positive = 0;
        for (std::size_t i = 0; i < size; ++i) {
            all += values[i];
            positive += values[i] > 0 ? values[i] : 0;
        }
        return Extremes{all - positive, positive};
    });
}

/// A sum of a block of 32-bit values that needs no wider lanes. The upper halves are added exactly, and the
/// lower ones, whose sum is below 2^32, are what the wrapped sum has beyond them.
struct SplitSum {
    static constexpr int kHalf = 16;
    // Upper halves lie in [-2^15, 2^15), so fewer than 2^15 of them stay below 2^30 in magnitude,
    // and the lower halves, each below 2^16, add up to less than 2^31. A larger block would break
    // `upper` first.
    static_assert(Block::kMaxSize < (1 << (kHalf - 1)));

    void add(std::int32_t value)
    {
        upper += value >> kHalf;
        wrapped += static_cast<std::uint32_t>(value);
    }
    std::int64_t total() const
    {
        // After adding just -1, `upper` is -1 and `wrapped` is 2^32 - 1. Their unsigned difference
        // is 65535, the lower half, and -65536 + 65535 is -1 again. The subtraction has to stay in
        // 32 unsigned bits, since its wrap cancels those of the sum.
        return (std::int64_t{upper} << kHalf) + (wrapped - (static_cast<std::uint32_t>(upper) << kHalf));
    }

    std::int32_t upper = 0;
    std::uint32_t wrapped = 0;
};

Extremes partialSumBounds(const std::int32_t* values, std::size_t size)
{
    return vectorised([=] {
        SplitSum all;
        SplitSum positive;
        for (std::size_t i = 0; i < size; ++i) {
            all.add(values[i]);
            positive.add(values[i] > 0 ? values[i] : 0);
        }
        return Extremes{all.total() - positive.total(), positive.total()};
    });
}

/// The same for terms of a word, unless their sum could exceed 64 bits.
std::optional<Extremes> partialSumBounds(Lanes terms, Word word)
{
    Block& block = terms.block;
    if (const auto* values = std::get_if<const std::int32_t*>(&terms.values))
        return partialSumBounds(*values, block.size());
    // A full block of terms up to this magnitude still sums within 64 bits. A word too narrow to
    // exceed it needs no look at the values; for wider words the extremes of the lanes decide.
    constexpr auto kLargestTerm = std::numeric_limits<std::int64_t>::max() / std::int64_t{Block::kMaxSize};
    if (word.magnitudeBits() >= bitWidth(kLargestTerm)) {
        if (const auto [min, max] = block.extremes(terms); min < -kLargestTerm || max > kLargestTerm)
            return std::nullopt;
    }
    // This may narrow 128-bit lanes, which loses nothing once the terms are known to be within the
    // limit.
    const std::int64_t* values = block.as<std::int64_t>(terms);
    return partialSumBounds(values, block.size());
}

} // namespace

Lanes Rescale::operator()(Lanes x) const
{
    Block& block = x.block;
    // The same lanes go back without a copy, perhaps in another width than the plan's. Later steps
    // convert them through Block::as where they need to.
    if (holdsUnchanged(plan_, in_.magnitudeBits(), in_.isSigned))
        return x;
    return block.withLaneOf(plan_.shift.bitsNeeded, [&]<class Int>(Int) {
        return narrowEach<Int>(
            block, plan_, [](Int value) { return value; }, block.as<Int>(x));
    });
}

Lanes RadixSum::operator()(Lanes a, Lanes b, bool subtract) const
{
    Block& block = a.block;
    return block.withLaneOf(plan_.shift.bitsNeeded, [&]<class Int>(Int) {
        // `flip` is 0 or -1. With -1 the term becomes ~y + 1, the negative of y: 5 turns into -6
        // and then -5. One loop body thus serves both directions without a branch.
        const auto sum = [flip = -Int{subtract}](Int x, Int y) { return x + ((y ^ flip) - flip); };
        return fitExact(block, plan_.in<Int>().fit, sum, block.as<Int>(a), block.as<Int>(b));
    });
}

// Adds the terms to `sum` at once if their bounds prove that nothing leaves the range, and
// otherwise one by one. A block that is declined at the start gives back the `sum` it was handed.
Fat RadixSum::fold(Fat sum, Lanes terms, bool subtract, const MinMaxLog& steps) const
{
    Block& block = terms.block;
    const Word word = plan_.out;
    if (plan_.shift.bitsNeeded > kBits<Int128>)
        block.decline();
    if (block.isDeclined())
        return sum;

    // Where no partial sum can leave the range, the order of the terms does not matter.
    if (const std::optional<Extremes> bounds = steps.isOn() ? std::nullopt : partialSumBounds(terms, word)) {
        const auto start = word.valueOf<Int128>(sum);
        // When subtracting, the two bounds swap roles, so both ends are tested either way. Their
        // sum is the total of the terms: from 10, the terms 3, -5, 4 have the bounds -5 and 7, the
        // partial sums stay between 5 and 17, and the result is 12.
        const auto moved = [&](Int128 by) { return subtract ? start - by : start + by; };
        const Fitter<Int128> fit = plan_.in<Int128>().fit;
        if (fit.holds(moved(bounds->min)) && fit.holds(moved(bounds->max)))
            return fit.toFat(moved(bounds->min + bounds->max));
    }

    // `steps` receives the lanes of all running sums, to log them if it is on. The result itself
    // leaves through `sum`, which the lambda sets.
    steps(block.withLaneOf(std::max(plan_.shift.bitsNeeded, kBits<std::int64_t>), [&]<class Int>(Int) {
        const Int* values = block.as<Int>(terms);
        Int* sums = block.allocate<Int>();
        const Fitter<Int> fit = plan_.in<Int>().fit;
        Int running = word.valueOf<Int>(sum);
        // Each step goes on from the fitted value, so the order counts and the loop is serial.
        // With saturation in signed 8 bits, 120 + 10 - 5 goes to 127 and ends at 122, not at 125.
        for (std::size_t i = 0, size = block.size(); i < size; ++i) {
            running += subtract ? -values[i] : values[i];
            if (!fit.holds(running)) [[unlikely]] {
                running = fit(running);
                block.noteOutOfRange(fit.overflow(), 1);
            }
            sums[i] = running;
        }
        sum = fit.toFat(running);
        return Lanes{block, sums};
    }));
    return sum;
}

// Needs operands and an output that fit `Half`, and a right shift of at least one and less than
// its width; operator() checks this. With any other shift, `dropped - 1` or `kBits<Half> -
// dropped` would be no valid shift count.
template <class Half>
Lanes RadixProduct::inHalves(Lanes a, Lanes b) const
{
    using Bits = Wrapping<Half>;
    Block& block = a.block;
    const Half* x = block.as<Half>(a);
    const Half* y = block.as<Half>(b);
    auto* out = block.allocate<Half>();

    // Whether to round up is told by four bits: the sign, the lowest kept, the half, and whether any is below
    // that. A product that is not plainly in range takes the general way.
    const Rounder<int> round(2, plan_.modes.rounding);
    const Narrowing<Int256> general = plan_.in<Int256>();
    const Word word = plan_.out;
    const int dropped = plan_.shift.right;
    const std::size_t events =
        vectorised([=, this, &general, size = block.size(), half = Bits{1} << (dropped - 1),
                    min = word.valueOf<Half>(word.smallest()), max = word.valueOf<Half>(word.largest())] {
            std::size_t count = 0;
            for (std::size_t i = 0; i < size; ++i) {
                auto [high, low] = halvesOfProduct(x[i], y[i]);
                // The product's bits from `dropped` upwards, cut to one `Half`. The test below
                // leaves out the largest value because rounding may still add one: in signed 8
                // bits a kept 127 could become 128, so it takes the general way.
                const auto kept = static_cast<Half>(high << (kBits<Half> - dropped) | low >> dropped);
                // The kept bits are all that there are if the upper half lies in [-half, half).
                if (high + half < 2 * half && kept >= min && kept < max) [[likely]] {
                    // Two fraction bits stand for all that were dropped. A kept 5 and exactly a
                    // half give 4 + 2 = 6, meaning 1.5; rounding to even makes that 2, and 2 - (6
                    // >> 2) adds 1. A kept 4 gives 2, meaning 0.5, which rounds to 0 and adds
                    // nothing. The -8 lets the rounder see a negative sign.
                    const int telling = (kept < 0 ? -8 : 0) + 4 * static_cast<int>(kept & 1) +
                                        2 * ((low & half) != 0) + ((low & (half - 1)) != 0);
                    out[i] = kept + (round(telling) - (telling >> 2));
                } else {
                    // This starts again from the operands, in 256 bits, and brings its own count
                    // of events, which may be zero for a product that is merely at the edge of the
                    // range.
                    const auto [product, itsEvents] = longest(general, a_.wrap(x[i]), b_.wrap(y[i]));
                    out[i] = static_cast<Half>(product.low());
                    count += itsEvents;
                }
            }
            return count;
        });
    block.noteOutOfRange(plan_.modes.overflow, events);
    return {block, out};
}

Lanes RadixProduct::operator()(Lanes a, Lanes b) const
{
    Block& block = a.block;
    // Two signed operands need one bit more: -128 * -128 is 2^14, which takes 15 magnitude bits
    // where 7 + 7 gives 14.
    const int exactBits = a_.magnitudeBits() + b_.magnitudeBits() + (a_.isSigned && b_.isSigned);
    const int widest = std::max({a_.magnitudeBits(), b_.magnitudeBits(), plan_.out.magnitudeBits()});
    // Halves are used where the plan needs lanes wider than `bits` although each operand and the
    // output fit in `bits` with a sign. The limits on the shift are what inHalves requires.
    const auto suitsHalvesOf = [&](int bits) {
        return plan_.shift.bitsNeeded > bits && widest < bits && plan_.shift.right > 0 &&
               plan_.shift.right < bits && squeeze_ == Squeeze::None;
    };
    if (suitsHalvesOf(kBits<std::int64_t>))
        return inHalves<std::int64_t>(a, b);
    if (suitsHalvesOf(kBits<Int128>))
        return inHalves<Int128>(a, b);
    // Beyond this there is the event of the wrap into 128 bits to consider.
    if (a_.length + b_.length > kMaxWordLength)
        return block.decline();

    const bool isUnchanged = holdsUnchanged(plan_, exactBits, a_.isSigned || b_.isSigned);
    // An unchanged product needs its exact bits and a sign, and can skip rounding, fitting and
    // counting. Any other product takes the width that the plan asks for.
    return withFactors(a, a_, b, b_, isUnchanged ? exactBits + 1 : plan_.shift.bitsNeeded,
                       [&]<class Int, class Factor>(Int, const Factor* x, const Factor* y) {
                           // One factor is widened before multiplying, or the product of two
                           // half-width factors could overflow.
                           const auto product = [](Factor p, Factor q) { return Int{p} * q; };
                           return isUnchanged ? block.map<Int>(product, x, y)
                                              : narrowEach<Int>(block, plan_, product, x, y);
                       });
}

Lanes RadixQuotient::operator()(Lanes numerator, Lanes denominator) const
{
    Block& block = numerator.block;
    return block.withLaneOf(plan_.shift.bitsNeeded, [&]<class Int>(Int) {
        const Int* dividends = block.as<Int>(numerator);
        const Int* divisors = block.as<Int>(denominator);
        // A single zero divisor declines the whole block, before any division runs.
        if (std::find(divisors, divisors + block.size(), 0) != divisors + block.size())
            return block.decline();

        const auto divide = [scale = scale_](Int n, Int d) {
            // All ones if the signs of the operands differ, else zero; the next line divides
            // magnitudes and then negates by it. 0 / -3 gets the sign -1 and still gives 0, as (0
            // ^ -1) + 1 is 0.
            const Int sign = (n ^ d) >> (kBits<Int> - 1);
            return (quarterSteps<Int>(n < 0 ? -n : n, d < 0 ? -d : d, scale) ^ sign) - sign;
        };
        // The quarter steps get lanes of their own, because the recount below reads them a second
        // time.
        const Int* quarters = block.as<Int>(block.map<Int>(divide, dividends, divisors));
        const Narrowing<Int> narrow = plan_.in<Int>();
        const auto round = [narrow](auto& events, Int exact) {
            const Int rounded = narrow.round(exact);
            events += isEvent(narrow, exact, rounded);
            return rounded;
        };
        // The block may already hold wraps from earlier steps, so a change in the count, not the
        // count itself, tells whether this quotient had any.
        const std::size_t earlierEvents = block.notedOutOfRange(FXP_OVERFLOW_WRAP);
        const Lanes fitted = fitEach(block, narrow.fit, round, quarters);
        // A quotient that wraps may have more than one event, and the rare blocks that have any are counted
        // again.
        if (!narrow.fit.saturates() && block.notedOutOfRange(FXP_OVERFLOW_WRAP) != earlierEvents) [[unlikely]] {
            // fitEach has already counted one event for each of these elements, so one is taken
            // off: an element with three wraps adds two.
            std::size_t moreEvents = 0;
            for (std::size_t i = 0; i < block.size(); ++i) {
                const Int rounded = narrow.round(quarters[i]);
                if (isEvent(narrow, quarters[i], rounded))
                    moreEvents += static_cast<std::size_t>(wrapEvents(narrow, plan_.out, quarters[i], rounded,
                                                                      onesAboveWord(plan_.out, quarters[i])) -
                                                           1);
            }
            block.noteOutOfRange(FXP_OVERFLOW_WRAP, moreEvents);
        }
        return fitted;
    });
}

Lanes NetConstant::beside(Lanes others) const
{
    // Broadcasting reports nothing, so a constant that has saturated, or whose check has something
    // to tell, declines the block instead.
    return hasSaturated_ || !check_.isSilent() ? others.block.decline() : others.block.broadcast(value_, type_);
}

Lanes MultipliedSlope::operator()(Lanes x) const
{
    return multiply_(ratio_.beside(x), x);
}

Lanes RationalSlope::operator()(Lanes x) const
{
    Block& block = x.block;
    if (!check_.isSilent())
        return block.decline();
    // The division comes last, so that its remainder is dropped after the numerator has had its
    // effect: in integers 7 * 3 / 2 is 10, while 7 / 2 * 3 is 9.
    return divide_(multiply_(x, block.broadcast(ratio_.numerator, ratio_.numeratorType)),
                   block.broadcast(ratio_.denominator, ratio_.denominatorType));
}

Lanes ScalingStep::operator()(Lanes x) const
{
    const Lanes sloped = std::visit([&](const auto& correct) { return correct(x); }, slope_);
    // The bias joins after the slope. `x` merely lends its block to the constant.
    return bias_ ? bias_->sum(sloped, bias_->offset.beside(x), bias_->subtract) : sloped;
}

Lanes FloatingCast::operator()(Lanes x) const
{
    constexpr int kGuardBits = 2;
    constexpr int kSafeExponent = 500;
    Block& block = x.block;
    const fxpDataTypeProp& outType = *realization_.pFxpDtpYNet();
    const auto* reals = std::get_if<const double*>(&x.values);
    // The limit on the exponent keeps the step and its reciprocal, both powers of two, well inside
    // the range of a double, which ends near 2^1024 and 2^-1022.
    if (!reals || !inType_.isFloatingPoint() || !outType.isFixedPoint() || !outType.isBinaryPoint() ||
        std::abs(exponentOf(outType)) > kSafeExponent)
        return block.decline();

    // As in a quotient, a number becomes an integer of quarter steps whose lowest bit tells if it was more.
    const Word word(outType);
    const NarrowingPlan plan(word, word.length + kGuardBits, Bound::Reached, kGuardBits, forRealSource(modes_));
    block.noteFloatingCasts();
    return block.withLaneOf(plan.shift.bitsNeeded, [&]<class Int>(Int) {
        const double halfStep = timesPowerOfTwo(0.5, outType.fixedExponent);
        const double reach = timesPowerOfTwo(1.0, topOf(outType));
        // Beyond that reach only saturation gives what the clamped number gives; a NaN is within no reach.
        const double limit = modes_.saturates() ? std::numeric_limits<double>::infinity() : reach;
        // A NaN fails the comparison, so one is enough to decline the block. When saturating,
        // infinities pass here and are clamped below.
        const bool areAllWithin = vectorised([=, values = *reals, size = block.size()] {
            std::uint64_t within = 0;
            for (std::size_t i = 0; i < size; ++i)
                within += std::abs(values[i]) <= limit;
            return within == size;
        });
        if (!areAllWithin)
            return block.decline();

        // Clamping first keeps the conversion to `Int` in range. With a step of 1, 2.5 is 5 halves
        // and gives 10 quarters; 2.6 also truncates to 5 halves but lies above 2.5, so it gives 11
        // and is not taken for a tie. In the same way -2.6 gives -11.
        const auto toQuarters = [=, perHalfStep = 1.0 / halfStep](double value) {
            const double clamped = std::max(-reach, std::min(value, reach));
            const auto halves = static_cast<Int>(clamped * perHalfStep);
            const double truncated = static_cast<double>(halves) * halfStep;
            return 2 * halves + (clamped > truncated) - (clamped < truncated);
        };
        return narrowEach<Int>(
            block, plan, [](Int value) { return value; }, block.as<Int>(block.map<Int>(toQuarters, *reals)));
    });
}

Lanes Cast::operator()(Lanes x) const
{
    return std::visit(
        [&]<class Kind>(const Kind& cast) {
            if constexpr (std::same_as<Kind, ToBoolean>)
                return x.block.decline();
            else
                return cast(x);
        },
        route_);
}

Lanes Sum::operator()(Lanes y, Lanes u, bool subtract) const
{
    // `u` alone is converted to steps first; `y` enters as it is. On another route the pointer is
    // null and the block is declined.
    const auto* integers = std::get_if<OfIntegers>(&route_);
    return integers ? integers->sum(y, integers->toSteps(u), subtract) : y.block.decline();
}

Fat Sum::fold(Fat y, Lanes terms, bool subtract, const MinMaxLog& steps) const
{
    if (const auto* integers = std::get_if<OfIntegers>(&route_))
        return integers->sum.fold(y, integers->toSteps(terms), subtract, steps);
    // The result is a number and cannot show a refusal, so `y` goes back unchanged and the block
    // carries the refusal.
    terms.block.decline();
    return y;
}

Lanes Negation::operator()(Lanes x) const
{
    // Negation is zero minus x, so the range check of the sum also covers the value without a
    // counterpart: in signed 8 bits -(-128) is 128, which is out of range.
    return isPlainInteger() ? sum_(x.block.broadcast({}, type_), x, true) : x.block.decline();
}

Lanes Product::operator()(Lanes a, Lanes b) const
{
    const auto* radix = std::get_if<RadixProduct>(&route_);
    return radix ? (*radix)(a, b) : a.block.decline();
}

Lanes Quotient::operator()(Lanes numerator, Lanes denominator) const
{
    const auto* radix = std::get_if<RadixQuotient>(&route_);
    return radix ? (*radix)(numerator, denominator) : numerator.block.decline();
}

} // namespace tarvon
