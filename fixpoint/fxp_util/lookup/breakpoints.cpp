/*
 * Checks whether breakpoints strictly increase, are evenly spaced, or are spaced by a power of
 * two, judging them after a cast from the type they are stored in. A check opens a call, wraps the
 * data in a reader that casts on access, and walks neighbouring pairs until one fails its test. A
 * cast can raise an event that stops the call, so results are written only after making sure that
 * the walk was not cut short.
 */
#include <tarvon/breakpoints.hpp>

#include "fxp_util/scalar/compare.hpp"
#include "fxp_util/scalar/sum.hpp"
#include "fxp_util/scalar/thin.hpp"

#include <tarvon/fat_scalar.hpp>
#include <tarvon/scalar_values.hpp>

#include <initializer_list>

using namespace tarvon;

namespace {

/// Breakpoints that are cast, with the events of that, each time they are read.
class CastBreakpoints {
public:
    /// An answer that the check writes, named for the report if it is null.
    struct Answer {
        const void* pointer;
        const char* name;
    };

    /// Refuses null data where there are breakpoints, then a null answer, then the types.
    CastBreakpoints(Call& call, const fxpDataTypeProp* type, const void* data, std::size_t count,
                    const fxpDataTypeProp* dataType, std::initializer_list<Answer> answers = {})
        : call_(requiringArguments(call, data != nullptr || count == 0, answers)),
          data_(static_cast<const std::byte*>(data)), type_(call.legalType(type)),
          dataType_(call.legalType(dataType)), format_(dataType_),
          cast_(call, type_, dataType_, kNearestSaturate)
    {}

    /// The type that the breakpoints are judged in.
    const fxpDataTypeProp& type() const { return type_; }

    // Once the call has stopped, nothing is loaded or cast and a zero value comes back, so callers
    // have to check for the stop before they use the value.
    Fat operator[](std::size_t i) const
    {
        return call_.stopped() ? Fat{} : cast_(format_.load(data_ + i * format_.size()));
    }

    /// The first index at which `isBad(previous, current)` holds; none once the call has stopped.
    template <class IsBad>
    std::optional<std::size_t> findPair(std::size_t count, IsBad isBad) const
    {
        Fat previous{};
        for (std::size_t i = 0; i < count; ++i) {
            const Fat current = (*this)[i];
            // Comes before `isBad`, so that the placeholder value of a stopped call is not judged
            // as a breakpoint.
            if (call_.stopped())
                break;
            if (i > 0 && isBad(previous, current))
                return i;
            previous = current;
        }
        return std::nullopt;
    }

private:
    // Runs in the initialiser of `call_`, so the arguments are checked before the types are.
    static Call& requiringArguments(Call& call, bool hasData, std::initializer_list<Answer> answers)
    {
        if (!hasData)
            call.refuseNullArgument("data");
        for (const Answer& answer : answers)
            call.requireArgument(answer.pointer, answer.name);
        return call;
    }

    // The order of the members matters: `call_` comes first for its argument checks, and `format_`
    // and `cast_` are built from the types above them.
    Call& call_;
    const std::byte* data_;
    const fxpDataTypeProp& type_;
    const fxpDataTypeProp& dataType_;
    ThinFormat format_;
    Cast cast_;
};

// Takes the distance of the first pair as the spacing and compares each later one with it exactly,
// in the type of the difference. For 0, 10, 20, 31 the distances are 10, 10 and 11, so the spacing
// is uneven. Fewer than three breakpoints count as even, and a stopped call leaves the answer
// unwritten.
void checkEvenSpacing(const Call& call, const CastBreakpoints& x, std::size_t count, const Difference& subtract,
                      bool* evenlySpaced)
{
    const Comparison compare(subtract.type());
    std::optional<Fat> spacing;
    const auto uneven = x.findPair(count, [&](Fat previous, Fat current) {
        const Fat distance = subtract(current, previous);
        if (spacing)
            return compare(distance, *spacing) != FXP_COMPARE_EQUAL;
        spacing = distance;
        return false;
    });
    if (!call.stopped())
        *evenlySpaced = !uneven;
}

} // namespace

// Sets `firstBad` to the index of the later element of the first pair that does not increase: 2
// for 1, 3, 3, 5. If there is no such pair, or the call stops first, it keeps the value it had.
void* fxpLookUpBreakPointsCheckMono(fxpBlockProperties* bp, const fxpDataTypeProp* type, const void* data,
                                    unsigned count, const fxpDataTypeProp* dataType, int& firstBad)
{
    Call call(bp);
    const CastBreakpoints x(call, type, data, count, dataType);
    const Comparison compare(x.type());
    const auto bad = x.findPair(count, [&](Fat previous, Fat current) {
        const fxpCompareResult order = compare(previous, current);
        // The values are compared after the cast, so 300 and 400 both saturate to 255 in uint8 and
        // count as equal.
        return order == FXP_COMPARE_EQUAL || order == FXP_COMPARE_GREATER;
    });
    if (bad)
        firstBad = static_cast<int>(*bad);
    return call.finish();
}

void* fxpPrelookUpBreakPointsCheckMono(fxpBlockProperties* bp, const fxpDataTypeProp* type, const void* data,
                                       unsigned count, const fxpDataTypeProp* dataType, int& firstBad)
{
    return fxpLookUpBreakPointsCheckMono(bp, type, data, count, dataType, firstBad);
}

void* fxpLookUpBreakPointsCheckEvenSpace(fxpBlockProperties* bp, const fxpDataTypeProp* type, const void* data,
                                         unsigned count, bool* evenlySpaced, const fxpDataTypeProp* dataType)
{
    Call call(bp);
    const CastBreakpoints x(call, type, data, count, dataType, {{evenlySpaced, "evenlySpaced"}});
    checkEvenSpacing(call, x, count, Difference(call, x.type()), evenlySpaced);
    return call.finish();
}

// Takes the stored type before the type to judge in, the reverse of the order in the other checks.
void* fxpCheckPower2Evenspacing(fxpBlockProperties* bp, const fxpDataTypeProp* dataType,
                                const fxpDataTypeProp* type, const void* data, unsigned long long count,
                                bool* evenlySpaced, bool* power2Spacing, unsigned* exponent)
{
    Call call(bp);
    const CastBreakpoints x(
        call, type, data, count, dataType,
        {{evenlySpaced, "evenlySpaced"}, {power2Spacing, "power2Spacing"}, {exponent, "exponent"}});
    const Difference subtract(call, x.type());
    checkEvenSpacing(call, x, count, subtract, evenlySpaced);
    // Has to come before `*evenlySpaced` is read, because a stopped call has not written it.
    if (call.stopped())
        return call.finish();
    // With fewer than two breakpoints there is no `x[1]` to take a spacing from, although they
    // count as even.
    if (!*evenlySpaced || count < 2) {
        *power2Spacing = false;
        *exponent = 0;
        return nullptr;
    }

    // Reading the first two breakpoints again repeats their casts, along with any events those
    // raise.
    const Fat first = x[0];
    const Fat spacing = subtract(x[1], first);
    const fxpDataTypeProp storedType = nominal(subtract.type());
    call.attempt([&]() -> void* {
        if (storedType.isFixedPoint())
            return fxp_FAT_FindPower2Exponent(bp, &storedType, &spacing, power2Spacing, exponent);
        // A spacing of 0.25 has the logarithm -2 and is a power of two; 6 has about 2.58 and is
        // not, though its exponent is still given as 2. The conversion goes through `int` because
        // a negative double cannot be converted to unsigned directly; -2 then wraps modulo 2^32.
        const double log = fxpLog2Double(storedType.isBoolean() ? 0.0 : spacing.FltPt);
        *power2Spacing = std::isfinite(log) && log == std::trunc(log);
        *exponent = std::isfinite(log) ? static_cast<unsigned>(static_cast<int>(log)) : 0;
        return nullptr;
    });
    return call.finish();
}
