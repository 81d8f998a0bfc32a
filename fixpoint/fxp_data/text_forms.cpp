// The text forms of types, modes and values.

#include "fxp_data/datastorage.hpp"

#include <tarvon/value_text.hpp>

#include <tarvon_host/utility.hpp>

#include <array>
#include <cstring>
#include <span>
#include <string>

using namespace tarvon;

namespace FXP {
namespace {

constexpr std::array kModeNames{"fixpt", "scaled double", "double", "single", "boolean"};
constexpr std::array kRoundingNames{"zero", "nearest", "ceiling", "floor", "simplest", "round", "convergent"};
constexpr std::array kOverflowNames{"wrap", "saturate"};

/// Room for the text of any type or storage.
using Piece = std::array<char, 128>;

const char* nameOf(int value, std::span<const char* const> names)
{
    const auto index = static_cast<std::size_t>(value);
    return index < names.size() ? names[index] : "unknown";
}

void chunksToString(Fat value, char* buffer, std::size_t size)
{
    kqSNprintf(buffer, size, "%x,%x,%x,%x", value.FixPt[0], value.FixPt[1], value.FixPt[2], value.FixPt[3]);
}

} // namespace

int DataType::toString(char* buffer, std::size_t size) const
{
    return kqSNprintf(buffer, size, "{mode='%s' signed=%s bits=%d slope=%g*2^%d bias=%g}",
                      nameOf(mode(), kModeNames), fProp.isSigned() ? "true" : "false", wordLength(),
                      slopeAdjustmentFactor(), fixedExponent(), bias());
}

int MathMode::toString(char* buffer, std::size_t size) const
{
    return kqSNprintf(buffer, size, "{rounding='%s' overflow='%s'}", nameOf(rounding(), kRoundingNames),
                      nameOf(overflow(), kOverflowNames));
}

int DataValue::toString(char* buffer, std::size_t size, bool verbose) const
{
    if (verbose) {
        Piece typeText;
        Piece storageText;
        fType.toString(typeText.data(), typeText.size());
        if (fType.isDoubleOrScaledDouble())
            kqSNprintf(storageText.data(), storageText.size(), "%.16g", fStorage.fValue.FltPt);
        else
            chunksToString(fStorage.fValue, storageText.data(), storageText.size());
        return kqSNprintf(buffer, size, "DataValue{ type=%s storage=%s}", typeText.data(), storageText.data());
    }

    const fxpDataTypeProp& type = encodingOf(fType);
    if (type.isBoolean())
        return kqSNprintf(buffer, size, "%s", toDouble() != 0.0 ? "1" : "0");
    if (!type.isFixedPoint())
        return kqSNprintf(buffer, size, "%.22g", toDouble());

    std::string decimal;
    throwIfFailed(fhpConvertFat2DecTxt(nullptr, &type, &fStorage.fValue, &decimal));
    return size == 0 ? 0 : static_cast<int>(std::strlen(kqStrncpy(buffer, decimal.c_str(), size)));
}

} // namespace FXP
