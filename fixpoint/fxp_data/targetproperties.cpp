/*
 * Holds a hardware descriptor of its own together with a choice of net-slope method, and
 * translates between the target's enumerations and the hardware's on each read or write.
 * Construction and assignment run through setTargetHardware, which installs a fresh copy of the
 * descriptor before setCtxTargetProperties writes device, word lengths, rounding and method into
 * it. Constructors that take word lengths store theirs after that path has ended. The result
 * leaves either as block properties or as text.
 */
#include <tarvon/target_properties.hpp>

#include <tarvon/auxiliary_clients.hpp>

#include <tarvon_host/utility.hpp>

#include <boost/smart_ptr/make_shared.hpp>

using tarvon::clampToInt;

namespace FXP {
namespace {

/// The enumerations of the target and of its hardware agree: two known values, and a third for all else.
template <class To, class From>
To translate(From value)
{
    // Both directions share this fallback, so a value of 5 reads as 2 and is written back as 2,
    // while 0 and 1 survive a round trip unchanged.
    constexpr int kAnythingElse = 2;
    return static_cast<To>(value == 0 || value == 1 ? static_cast<int>(value) : kAnythingElse);
}

} // namespace

TargetProperties::TargetProperties(const fxpProdHardware& hardware)
{
    setTargetHardware(hardware, FXP_NET_SLOPE_MULTIPLY);
}

TargetProperties::TargetProperties() : TargetProperties(fxpProdHardware()) {}

TargetProperties::TargetProperties(TargetHWDeviceType device, TargetHWIntDivRounding rounding)
    : TargetProperties(
          fxpProdHardware(translate<fxpHWDeviceType>(device), translate<fxpHWIntDivRounding>(rounding)))
{}

TargetProperties::TargetProperties(TargetHWDeviceType device, unsigned charBits, unsigned shortBits,
                                   unsigned intBits, unsigned longBits, TargetHWIntDivRounding rounding)
    : TargetProperties(device, rounding)
{
    // The delegated constructor has already created fProdHardware, so it can be dereferenced here.
    // It also passed a null pointer to setProdHW, which is why the real lengths have to be set
    // after it.
    fProdHardware->setProdHW(boost::make_shared<HWIntegerWordLengths>(
        clampToInt(charBits), clampToInt(shortBits), clampToInt(intBits), clampToInt(longBits)));
}

TargetProperties::TargetProperties(TargetHWDeviceType device, unsigned charBits, unsigned shortBits,
                                   unsigned intBits, unsigned longBits, unsigned longLongBits,
                                   TargetHWIntDivRounding rounding)
    : TargetProperties(device, rounding)
{
    fProdHardware->setProdHW(boost::make_shared<HWIntegerWordLengths>(
        clampToInt(charBits), clampToInt(shortBits), clampToInt(intBits), clampToInt(longBits),
        clampToInt(longLongBits)));
}

TargetProperties::TargetProperties(const TargetProperties& other)
{
    setTargetHardware(*other.fProdHardware, other.fUseDivForNetSlope);
}

TargetProperties& TargetProperties::operator=(const TargetProperties& other)
{
    if (this != &other)
        setTargetHardware(*other.fProdHardware, other.fUseDivForNetSlope);
    return *this;
}

void TargetProperties::setTargetHardware(const fxpProdHardware& hardware,
                                         FxpUseDivisionForNetSlopeComputation method)
{
    // Making a new object keeps later setter calls on one TargetProperties from changing the
    // descriptor of another. The argument may refer to the descriptor that this assignment
    // releases, so it must not be read after this line.
    fProdHardware = boost::make_shared<fxpProdHardware>(hardware);
    // Device and rounding are read from the new copy and written back into it, which turns values
    // outside the two known ones into 2.
    setCtxTargetProperties(getDeviceType(), nullptr, getHWIntDivRounding(), method);
}

void TargetProperties::setCtxTargetProperties(TargetHWDeviceType device,
                                              boost::shared_ptr<HWIntegerWordLengths> wordLengths,
                                              TargetHWIntDivRounding rounding,
                                              FxpUseDivisionForNetSlopeComputation method)
{
    // The setters write through fProdHardware, so it must already point to a descriptor.
    setDeviceType(device);
    fProdHardware->setProdHW(wordLengths);
    setHWIntDivRounding(rounding);
    fUseDivForNetSlope = method;
}

TargetHWDeviceType TargetProperties::getDeviceType() const
{
    return translate<TargetHWDeviceType>(fProdHardware->getHWDeviceType());
}

void TargetProperties::setDeviceType(TargetHWDeviceType device)
{
    fProdHardware->setHWDeviceType(translate<fxpHWDeviceType>(device));
}

TargetHWIntDivRounding TargetProperties::getHWIntDivRounding() const
{
    return translate<TargetHWIntDivRounding>(fProdHardware->getHWIntDivRndMode());
}

void TargetProperties::setHWIntDivRounding(TargetHWIntDivRounding rounding)
{
    fProdHardware->setHWIntDivRndMode(translate<fxpHWIntDivRounding>(rounding));
}

void TargetProperties::copyToFxpBlockProperties(fxpBlockProperties* bp, UniversalFxpCallerCategory) const
{
    // A null pointer makes the call do nothing. The caller category has no influence on what is
    // copied.
    if (!bp)
        return;
    fxpBlockProp_SetInternalCalc(bp, fUseDivForNetSlope);
    bp->getFxpClientProp()->setProductionHardware(*fProdHardware);
}

int TargetProperties::toString(char* buffer, std::size_t size) const
{
    // Word lengths are printed for a MICRO device alone; the other devices return here before the
    // lengths are read.
    if (const TargetHWDeviceType device = getDeviceType(); device != FXP_TARGET_MICRO)
        return kqSNprintf(buffer, size, "{DeviceType='%s'}", device == FXP_TARGET_ASIC ? "ASIC" : "UNKNOWN");

    const HWIntegerWordLengths& sizes = fProdHardware->getHWIntegerWordlengths();
    const WordLengthIterator bits = sizes.begin();
    // Four lengths mean that there is none for long long. Any other count goes on to the format
    // that reads bits[4], so it needs at least five entries.
    if (sizes.getNumWordLengths() == 4)
        return kqSNprintf(buffer, size,
                          "{DeviceType='%s'; BitsPerChar=%d; BitsPerShort=%d; BitPerInt=%d; BitPerLong=%d}",
                          "MICRO", bits[0], bits[1], bits[2], bits[3]);
    return kqSNprintf(
        buffer, size,
        "{DeviceType='%s'; BitsPerChar=%d; BitsPerShort=%d; BitPerInt=%d; BitPerLong=%d; BitPerLongLong=%d}",
        "MICRO", bits[0], bits[1], bits[2], bits[3], bits[4]);
}

} // namespace FXP
