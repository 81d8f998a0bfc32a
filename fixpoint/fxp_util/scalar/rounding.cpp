/*
 * Picks the integer for narrowings too long for one machine word, and settles the rounding mode of
 * a division.
 */
#include "fxp_util/scalar/rounding.hpp"

namespace tarvon {

AnyNarrowing NarrowingPlan::inSeveralWords() const
{
    if (shift.bitsNeeded <= kBits<Int128>)
        return AnyNarrowing(std::in_place_type<Narrowing<Int128>>, out, shift, modes);
    return AnyNarrowing(std::in_place_type<Narrowing<Int256>>, out, shift, modes);
}

Modes forDivision(const Call& call, Modes modes)
{
    // "Simplest" follows the target's own integer division. A value outside the range from zero to
    // convergent also becomes zero, so callers get a definite mode.
    if (modes.rounding == FXP_ROUNDING_SIMPLEST) {
        const bool floors = targetOf(call.context()).getHWIntDivRndMode() == FXP_HW_DIV_FLOOR;
        modes.rounding = floors ? FXP_ROUNDING_FLOOR : FXP_ROUNDING_ZERO;
    } else if (modes.rounding < FXP_ROUNDING_ZERO || modes.rounding > FXP_ROUNDING_CONVERGENT) {
        modes.rounding = FXP_ROUNDING_ZERO;
    }
    return modes;
}

} // namespace tarvon
