#pragma once

#include <tarvon/block_properties.hpp>

#include <boost/smart_ptr/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>

namespace FXP {

/// The kind of device that generated code runs on. Any other value counts as unknown.
enum TargetHWDeviceType : std::int32_t { FXP_TARGET_MICRO, FXP_TARGET_ASIC, FXP_TARGET_UNKNOWN };

/// How its integer division rounds. Any other value counts as undefined.
enum TargetHWIntDivRounding : std::int32_t { FXP_INTDIV_ZERO, FXP_INTDIV_FLOOR, FXP_INTDIV_UNDEFINED };

/// Who asks for a context. It makes no difference.
enum UniversalFxpCallerCategory : std::int32_t { FXP_CALLER_VALUE_CLASSES = 4 };

/// The target that values are computed for. A copy shares nothing with its original.
class TARVON_API TargetProperties {
public:
    /// A microprocessor with 8, 16, 32 and 32 bits whose division rounds toward zero. This and the next three
    /// constructors apply net slopes by multiplication.
    TargetProperties();
    /// A device with those sizes, or with the ones given, smallest first.
    TargetProperties(TargetHWDeviceType device, TargetHWIntDivRounding rounding);
    TargetProperties(TargetHWDeviceType device, unsigned charBits, unsigned shortBits, unsigned intBits,
                     unsigned longBits, TargetHWIntDivRounding rounding);
    TargetProperties(TargetHWDeviceType device, unsigned charBits, unsigned shortBits, unsigned intBits,
                     unsigned longBits, unsigned longLongBits, TargetHWIntDivRounding rounding);
    TargetProperties(const TargetProperties& other);
    TargetProperties& operator=(const TargetProperties& other);

    /// Becomes a copy of that hardware, with that way of applying net slopes.
    void setTargetHardware(const fxpProdHardware& hardware, FxpUseDivisionForNetSlopeComputation method);
    /// Sets everything at once. Null word lengths leave the sizes as they are.
    void setCtxTargetProperties(TargetHWDeviceType device, boost::shared_ptr<HWIntegerWordLengths> wordLengths,
                                TargetHWIntDivRounding rounding, FxpUseDivisionForNetSlopeComputation method);

    /// The kind of device, and how its integer division rounds.
    TargetHWDeviceType getDeviceType() const;
    void setDeviceType(TargetHWDeviceType device);
    TargetHWIntDivRounding getHWIntDivRounding() const;
    void setHWIntDivRounding(TargetHWIntDivRounding rounding);
    /// The hardware, valid until this object is assigned to or given other hardware.
    const fxpProdHardware& getFxpProdHardware() const { return *fProdHardware; }
    /// How net slopes are applied.
    FxpUseDivisionForNetSlopeComputation useDivForNetSlopeCorrect() const { return fUseDivForNetSlope; }

    /// Binds to the context a new client for internal calculations on this target, with no event counted yet.
    void copyToFxpBlockProperties(fxpBlockProperties* bp, UniversalFxpCallerCategory category) const;

    /// Writes "{DeviceType='ASIC'}", or for a microprocessor its integer sizes too, as `kqSNprintf` does.
    int toString(char* buffer, std::size_t size) const;

private:
    explicit TargetProperties(const fxpProdHardware& hardware);

    boost::shared_ptr<fxpProdHardware> fProdHardware;
    FxpUseDivisionForNetSlopeComputation fUseDivForNetSlope = FXP_NET_SLOPE_MULTIPLY;
};

} // namespace FXP
