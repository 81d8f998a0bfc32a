#include "fxp_algo_classifiers/chain_analysis.hpp"

#include "fxp_algo_classifiers/chains.hpp"
#include "fxp_util/scalar/rounding.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>

using FXP::AlgoChain;
using FXP::AlgoOperation;

namespace tarvon {
namespace {

/// Follows a value through casts while one rounding mode and one overflow mode account for all that it loses.
class OutputWalk {
public:
    OutputWalk(const BitRange& value, const fxpDataTypeProp& lastType)
        : lastType_(lastType), surviving_(value.intersection(BitRange::of(lastType))),
          startsSigned_(value.isSigned), value_(value), typeIsSigned_(value.isSigned), lowestBit_(value.lsb)
    {}

    /// Takes the next cast; false when the chain can no longer be a single one.
    bool pass(const AlgoOperation& cast)
    {
        const BitRange to = BitRange::of(cast.fType);
        const bool lostBefore = hasLost();
        if (!to.holds(surviving_) || (overflow_ && to.isSigned != typeIsSigned_))
            return false;

        const CastRange result = castRange(value_, cast);
        if (!analysePrecision(to, cast.fRounding) || (result.canOverflow && !analyseRange(to, cast.fOverflow)))
            return false;

        // After a loss the value must not gain bits again, nor the chain end in a wider type.
        if ((lostBefore && !covers(value_.type(), result.bits.type())) ||
            (hasLost() && !covers(cast.fType, lastType_)))
            return false;
        value_ = result.bits;
        typeIsSigned_ = to.isSigned;
        return true;
    }

    fxpModeOverflow_tag overflow() const { return overflow_.value_or(FXP_OVERFLOW_WRAP); }
    Roundings roundings() const { return rounding_ ? roundingsLike(*rounding_) : allRoundings(); }

private:
    bool hasLost() const { return rounding_ || overflow_; }

    /// Only floor can be split over several casts, and only floor commutes with an earlier overflow; so does
    /// rounding toward zero while the value is never negative.
    bool analysePrecision(const BitRange& to, fxpModeRounding_tag mode)
    {
        if (mode == FXP_ROUNDING_SIMPLEST)
            mode = FXP_ROUNDING_FLOOR;
        if (to.lsb > lowestBit_) {
            if (rounding_ && (mode != FXP_ROUNDING_FLOOR || *rounding_ != FXP_ROUNDING_FLOOR))
                return false;
            rounding_ = mode;
            lowestBit_ = to.lsb;
        }
        const bool floors =
            mode == FXP_ROUNDING_FLOOR || (mode == FXP_ROUNDING_ZERO && !startsSigned_ && !signChanged_);
        return !overflow_ || !rounding_ || floors;
    }

    /// All casts that can overflow must do so in the same mode.
    bool analyseRange(const BitRange& to, fxpModeOverflow_tag mode)
    {
        if (overflow_ && mode != *overflow_)
            return false;
        overflow_ = mode;
        signChanged_ |= value_.isSigned != to.isSigned;
        return true;
    }

    const fxpDataTypeProp lastType_;
    const BitRange surviving_; ///< The bits that a single cast would keep.
    const bool startsSigned_;

    BitRange value_;
    bool typeIsSigned_;
    std::int64_t lowestBit_;
    std::optional<fxpModeRounding_tag> rounding_; ///< Set by the first cast that drops low bits.
    std::optional<fxpModeOverflow_tag> overflow_; ///< Set by the first cast that can overflow.
    bool signChanged_ = false;                    ///< By an overflow.
};

} // namespace

Roundings allRoundings()
{
    return {FXP_ROUNDING_SIMPLEST, FXP_ROUNDING_FLOOR, FXP_ROUNDING_CEILING,   FXP_ROUNDING_NEAREST,
            FXP_ROUNDING_ZERO,     FXP_ROUNDING_ROUND, FXP_ROUNDING_CONVERGENT};
}

Roundings roundingsLike(fxpModeRounding_tag mode)
{
    if (mode < FXP_ROUNDING_ZERO || mode > FXP_ROUNDING_CONVERGENT)
        throw std::out_of_range("invalid map<K, T> key");
    if (mode == FXP_ROUNDING_SIMPLEST || mode == FXP_ROUNDING_FLOOR)
        return {FXP_ROUNDING_SIMPLEST, FXP_ROUNDING_FLOOR};
    return {mode};
}

CastRange castRange(const BitRange& value, const AlgoOperation& cast)
{
    const BitRange to = BitRange::of(cast.fType);
    // Rounding up gives one step of the new type at least, however small the value is.
    const bool carries = value.lsb < to.lsb && canRoundUp(cast.fRounding);
    const BitRange rounded{value.isSigned, carries ? std::max(value.msb + 1, to.lsb) : value.msb,
                           std::max(value.lsb, to.lsb)};
    if (to.holds(rounded))
        return {rounded, false};
    return {{to.isSigned, to.msb, cast.fOverflow == FXP_OVERFLOW_SATURATE ? to.lsb : rounded.lsb}, true};
}

bool isLossless(const AlgoChain& casts, const BitRange& value)
{
    return std::ranges::all_of(casts, [&](const AlgoOperation& cast) {
        return isBinaryPointFixed(cast.fType) && BitRange::of(cast.fType).holds(value);
    });
}

SingleCast findSingleCast(const AlgoChain& casts, const BitRange& value)
{
    if (!std::ranges::all_of(casts, isBinaryPointFixed, &AlgoOperation::fType))
        return {false, casts.front().fOverflow, {casts.front().fRounding}};

    OutputWalk walk(value, casts.back().fType);
    auto cast = casts.begin();
    while (cast != casts.end() && walk.pass(*cast))
        ++cast;
    return {cast == casts.end(), walk.overflow(), walk.roundings()};
}

} // namespace tarvon
