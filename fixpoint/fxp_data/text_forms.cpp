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

// The position in each array is the numeric value of the enumerator, so the order of the names
// must follow the enumerations.
constexpr std::array kModeNames{"fixpt", "scaled double", "double", "single", "boolean"};
constexpr std::array kRoundingNames{"zero", "nearest", "ceiling", "floor", "simplest", "round", "convergent"};
constexpr std::array kOverflowNames{"wrap", "saturate"};

const char* nameOf(int value, std::span<const char* const> names)
{
    // A negative value becomes a huge index in the unsigned conversion, so one comparison catches
    // both ends: -1 and 5 both give "unknown" for the five modes.
    const auto index = static_cast<std::size_t>(value);
    return index < names.size() ? names[index] : "unknown";
}

/// A text made of pieces, each written where the last one ended while that lies inside the buffer. The count
/// is that of every piece written, cut or not.
class PieceByPiece {
public:
    PieceByPiece(char* buffer, std::size_t size) : buffer_(buffer), size_(size) {}

    /// `write(at, room)` writes one piece and returns its whole length, as `kqSNprintf` does.
    template <class Write>
    void operator()(Write write)
    {
        // With a size of 8, a first piece of 5 characters leaves room for 3. A second piece of 6
        // is cut but raises the count to 11, and later pieces are skipped. A count of at least the
        // size therefore tells that the text was cut, not how long it would have been. With a size
        // of 0 nothing is written and the count stays 0.
        if (count_ >= 0 && static_cast<std::size_t>(count_) < size_)
            count_ += write(buffer_ + count_, size_ - static_cast<std::size_t>(count_));
    }
    // The text goes through "%s", so a percent sign in it is not taken for a format.
    void operator()(const char* text)
    {
        (*this)([text](char* at, std::size_t room) { return kqSNprintf(at, room, "%s", text); });
    }

    int count() const { return count_; }

private:
    char* buffer_;
    std::size_t size_;
    int count_ = 0;
};

/// The four chunks, least significant first.
int chunksToString(Fat value, char* buffer, std::size_t size)
{
    PieceByPiece text(buffer, size);
    for (std::size_t i = 0; i < std::size(value.FixPt); ++i) {
        if (i > 0)
            text(",");
        // Chunks have no leading zeros: 255 in the lowest chunk and 1 in the next print as
        // "ff,1,0,0".
        text([&](char* at, std::size_t room) { return kqSNprintf(at, room, "%x", value.FixPt[i]); });
    }
    return text.count();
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
        PieceByPiece text(buffer, size);
        text("DataValue{ type=");
        text([&](char* at, std::size_t room) { return fType.toString(at, room); });
        text(" storage=");
        // Types that pass this test keep their number in the floating-point member; the rest show
        // their raw chunks.
        if (fType.isDoubleOrScaledDouble())
            text([&](char* at, std::size_t room) {
                return kqSNprintf(at, room, "%.16g", fStorage.fValue.FltPt);
            });
        else
            text([&](char* at, std::size_t room) { return chunksToString(fStorage.fValue, at, room); });
        text("}");
        return text.count();
    }

    const fxpDataTypeProp& type = encodingOf(fType);
    if (type.isBoolean())
        return kqSNprintf(buffer, size, "%s", toDouble() != 0.0 ? "1" : "0");
    if (!type.isFixedPoint())
        return kqSNprintf(buffer, size, "%.22g", toDouble());

    // The exact decimal text is built in full first, because its length is not known beforehand. A
    // failed conversion throws before the buffer is touched.
    std::string decimal;
    throwIfFailed(fhpConvertFat2DecTxt(nullptr, &type, &fStorage.fValue, &decimal));
    // The length is measured on the copied text, so a decimal that was cut reports what the buffer
    // holds, whereas the branches above return what kqSNprintf reports. A size of 0 leaves the
    // buffer alone.
    return size == 0 ? 0 : static_cast<int>(std::strlen(kqStrncpy(buffer, decimal.c_str(), size)));
}

} // namespace FXP
