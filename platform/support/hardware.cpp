#include <tarvon_host/hardware.hpp>

#include <tarvon_host/data_type.hpp>

#include <algorithm>

using tarvon::kMaxWordLength;

namespace {

constexpr std::array kAsicSizes{8, 16, 32, 32};

int limitNext(std::int64_t next, int wordLength)
{
    return static_cast<int>(std::min<std::int64_t>(next, std::max(wordLength, kMaxWordLength)));
}

} // namespace

HWIntegerWordLengths::HWIntegerWordLengths(int charBits, int shortBits, int intBits, int longBits)
    : sizes_{charBits, shortBits, intBits, longBits}
{}

HWIntegerWordLengths::HWIntegerWordLengths(int charBits, int shortBits, int intBits, int longBits,
                                           int longLongBits)
    : sizes_{charBits, shortBits, intBits, longBits, longLongBits}, count_(5)
{}

int HWIntegerWordLengths::getShortestWordLength() const
{
    return *begin();
}

int HWIntegerWordLengths::getLargestWordLength() const
{
    return isAsic_ ? kMaxWordLength : *(end() - 1);
}

int HWIntegerWordLengths::getIntWordLength() const
{
    return *beginFromInt();
}

int HWIntegerWordLengths::getContainerWordLength(int wordLength, bool) const
{
    if (isAsic_ || isMultiwordWordLength(wordLength))
        return wordLength;
    return *std::find_if(begin(), end(), [&](int size) { return size >= wordLength; });
}

int HWIntegerWordLengths::getNextContainerWordLength(int wordLength, bool) const
{
    const auto* const next = std::find_if(begin(), end(), [&](int size) { return size > wordLength; });
    return isAsic_ || next == end() ? getNextMultiwordWordLength(wordLength) : limitNext(*next, wordLength);
}

int HWIntegerWordLengths::getNextMultiwordWordLength(int wordLength) const
{
    const std::int64_t step = isAsic_ ? 1 : std::max(getLargestWordLength(), 1);
    return limitNext((wordLength / step + 1) * step, wordLength);
}

bool HWIntegerWordLengths::isMultiwordWordLength(int wordLength) const
{
    return wordLength > getLargestWordLength();
}

int HWIntegerWordLengths::getNumWordLengths() const
{
    return isAsic_ ? static_cast<int>(kAsicSizes.size()) : count_;
}

WordLengthIterator HWIntegerWordLengths::begin() const
{
    return isAsic_ ? kAsicSizes.data() : sizes_.data();
}

WordLengthIterator HWIntegerWordLengths::beginFromInt() const
{
    return begin() + 2;
}

WordLengthIterator HWIntegerWordLengths::end() const
{
    return begin() + getNumWordLengths();
}

bool HWIntegerWordLengths::isEqual(const HWIntegerWordLengths& other) const
{
    return isAsic_ == other.isAsic_ && std::equal(begin(), end(), other.begin(), other.end());
}

fxpProdHardware::fxpProdHardware(fxpHWDeviceType device, const HWIntegerWordLengths& wordLengths,
                                 fxpHWIntDivRounding rounding)
    : rounding_(rounding), wordLengths_(wordLengths)
{
    setHWDeviceType(device);
}

fxpProdHardware::fxpProdHardware(fxpHWDeviceType device, fxpHWIntDivRounding rounding)
    : fxpProdHardware(device, HWIntegerWordLengths(), rounding)
{}

fxpProdHardware::fxpProdHardware(fxpHWDeviceType device, int charBits, int shortBits, int intBits, int longBits,
                                 fxpHWIntDivRounding rounding)
    : fxpProdHardware(device, {charBits, shortBits, intBits, longBits}, rounding)
{}

fxpProdHardware::fxpProdHardware(fxpHWDeviceType device, int charBits, int shortBits, int intBits, int longBits,
                                 int longLongBits, fxpHWIntDivRounding rounding)
    : fxpProdHardware(device, {charBits, shortBits, intBits, longBits, longLongBits}, rounding)
{}

fxpProdHardware fxpProdHardware::createMicroDevice(int charBits, int shortBits, int intBits, int longBits)
{
    return {FXP_HW_MICROPROCESSOR, charBits, shortBits, intBits, longBits, FXP_HW_DIV_ZERO};
}

const fxpProdHardware& fxpProdHardware::getASICTypeHardware()
{
    static const fxpProdHardware asic(FXP_HW_ASIC, FXP_HW_DIV_ZERO);
    return asic;
}

void fxpProdHardware::setHWDeviceType(fxpHWDeviceType device)
{
    device_ = device;
    wordLengths_.isAsic_ = isHWDeviceTypeASIC();
}

void fxpProdHardware::setProdHW(const boost::shared_ptr<HWIntegerWordLengths>& wordLengths)
{
    if (wordLengths)
        *this = {device_, *wordLengths, rounding_};
}
