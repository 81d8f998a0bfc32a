/*
 * Builds, compares and prints one step of an algorithm, be it a cast, a reinterpretation or the
 * arithmetic operation itself.
 */
#include <tarvon/algo_classifier.hpp>

#include <span>

namespace {

/// The text of an enumerator; empty for a value that is none.
const char* textOf(std::uint32_t value, std::span<const char* const> texts)
{
    return value < texts.size() ? texts[value] : "";
}

} // namespace

namespace FXP {

AlgoOperation::AlgoOperation(Kind kind, const fxpDataTypeProp& type, fxpModeRounding_tag rounding,
                             fxpModeOverflow_tag overflow)
    : fKind(kind), fType(type), fRounding(rounding), fOverflow(overflow)
{
    // Types are compared directly later on, so their scaling is brought into one form first.
    fType.normalizeScaling();
}

AlgoOperation::AlgoOperation(const fxpDataTypeProp& type)
    : AlgoOperation(OP_REINTERP, type, FXP_ROUNDING_FLOOR, FXP_OVERFLOW_WRAP)
{}

bool AlgoOperation::operator==(const AlgoOperation& other) const
{
    // The kind is left out: isOneLayer compares an input cast with the operation and needs a match
    // when type and modes agree.
    return fType == other.fType && fRounding == other.fRounding && fOverflow == other.fOverflow;
}

std::string AlgoOperation::toString() const
{
    // Both tables are indexed by the enumerators' numeric values, so their order has to follow the
    // enums.
    static constexpr std::array kKinds{"[C]", "[R]", "[+]", "[-]"};
    static constexpr std::array kRoundings{"z", "n", "ce", "f", "s", "nm", "co"};
    return std::string(textOf(fKind, kKinds)) + (fOverflow == FXP_OVERFLOW_WRAP ? "_w" : "_s") + '_' +
           textOf(fRounding, kRoundings) + '_' + fxpDataTypeToIdentifierString(&fType);
}

} // namespace FXP
