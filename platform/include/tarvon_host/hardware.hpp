#pragma once

#include <tarvon_host/export.hpp>

#include <boost/smart_ptr/shared_ptr.hpp>

#include <array>
#include <cstdint>

/// The kind of device that generated code runs on.
enum fxpHWDeviceType : std::int32_t { FXP_HW_MICROPROCESSOR, FXP_HW_ASIC, FXP_HW_UNKNOWN };

/// How the device's integer division rounds. Anything but floor counts as toward zero.
enum fxpHWIntDivRounding : std::int32_t { FXP_HW_DIV_ZERO, FXP_HW_DIV_FLOOR, FXP_HW_DIV_UNDEFINED };

/// Walks a target's integer sizes.
using WordLengthIterator = const int*;

/// The integer sizes of a target: char, short, int, long and perhaps long long, duplicates kept.
///
/// An ASIC has integers of every size up to 128 bits; it lists 8, 16, 32, 32. The `bool` of the container
/// operations changes nothing. No "next" size exceeds 128, or the given word length if that is larger.
class TARVON_HOST_API HWIntegerWordLengths {
public:
    /// 8, 16, 32, 32.
    HWIntegerWordLengths() = default;
    HWIntegerWordLengths(int charBits, int shortBits, int intBits, int longBits);
    HWIntegerWordLengths(int charBits, int shortBits, int intBits, int longBits, int longLongBits);

    int getShortestWordLength() const;
    int getLargestWordLength() const;
    int getIntWordLength() const;
    /// The first size that holds the word length; a multiword length itself.
    int getContainerWordLength(int wordLength, bool) const;
    /// The first size above the word length, else the next multiword size.
    int getNextContainerWordLength(int wordLength, bool) const;
    /// The next multiple of the largest size.
    int getNextMultiwordWordLength(int wordLength) const;
    /// Whether the word length exceeds the largest size.
    bool isMultiwordWordLength(int wordLength) const;

    /// 4, or 5 with long long.
    int getNumWordLengths() const;
    WordLengthIterator begin() const;
    WordLengthIterator beginFromInt() const;
    WordLengthIterator end() const;

    /// Whether the sizes are the same. An ASIC's never equal those of another device.
    bool isEqual(const HWIntegerWordLengths& other) const;

private:
    friend class fxpProdHardware;

    std::array<int, 5> sizes_{8, 16, 32, 32};
    int count_ = 4;
    bool isAsic_ = false;
};

/// The production hardware: the target whose arithmetic is being simulated.
class TARVON_HOST_API fxpProdHardware {
public:
    /// A microprocessor with 8, 16, 32 and 32 bits whose division rounds toward zero.
    fxpProdHardware() = default;
    fxpProdHardware(fxpHWDeviceType device, fxpHWIntDivRounding rounding);
    fxpProdHardware(fxpHWDeviceType device, int charBits, int shortBits, int intBits, int longBits,
                    fxpHWIntDivRounding rounding);
    fxpProdHardware(fxpHWDeviceType device, int charBits, int shortBits, int intBits, int longBits,
                    int longLongBits, fxpHWIntDivRounding rounding);

    /// A microprocessor of these sizes whose division rounds toward zero.
    static fxpProdHardware createMicroDevice(int charBits, int shortBits, int intBits, int longBits);
    /// An ASIC whose division rounds toward zero.
    static const fxpProdHardware& getASICTypeHardware();

    bool isHWDeviceTypeASIC() const { return device_ == FXP_HW_ASIC; }
    bool isHWDeviceTypeMicropcessor() const { return device_ == FXP_HW_MICROPROCESSOR; }
    fxpHWDeviceType getHWDeviceType() const { return device_; }
    void setHWDeviceType(fxpHWDeviceType device);

    fxpHWIntDivRounding getHWIntDivRndMode() const { return rounding_; }
    void setHWIntDivRndMode(fxpHWIntDivRounding rounding) { rounding_ = rounding; }

    const HWIntegerWordLengths& getHWIntegerWordlengths() const { return wordLengths_; }
    /// Adopts the sizes; the device type stays. A null pointer changes nothing.
    void setProdHW(const boost::shared_ptr<HWIntegerWordLengths>& wordLengths);

private:
    fxpProdHardware(fxpHWDeviceType device, const HWIntegerWordLengths& wordLengths,
                    fxpHWIntDivRounding rounding);

    fxpHWDeviceType device_ = FXP_HW_MICROPROCESSOR;
    fxpHWIntDivRounding rounding_ = FXP_HW_DIV_ZERO;
    HWIntegerWordLengths wordLengths_;
};
