#pragma once

#include <tarvon/data_type.hpp>
#include <tarvon/math_mode.hpp>
#include <tarvon/target_properties.hpp>

#include <cstddef>
#include <cstdint>

namespace FXP {

/// How generated code applies the net factor that the slopes of an operation leave over.
struct FractionCorrection {
    enum Kind : std::uint32_t {
        FXP_CORRECTION_NOT_COMPUTED, ///< The rule does not apply.
        FXP_CORRECTION_NONE,         ///< The factor is 1.
        FXP_CORRECTION_SHIFT,        ///< The factor is a power of two.
        FXP_CORRECTION_MULTIPLY,     ///< The factor is the constant below.
    };

    Kind fKind = FXP_CORRECTION_NOT_COMPUTED;
    std::int32_t fShift = 0;                     ///< In the direction that the rule names.
    alignas(std::uint64_t) char fValue[16] = {}; ///< A thin element of `fType`.
    fxpDataTypeProp fType;
};

/// The type questions of code generation for one target. A rule that has to quantise a constant in more than
/// 128 bits throws "UnrecognizedFxpEncoding".
class TARVON_API DataTypeRule {
public:
    /// For a copy of the target.
    explicit DataTypeRule(const TargetProperties& target) : fTargetProperties(target) {}
    /// For the target of the context's client; an ASIC when there is none.
    explicit DataTypeRule(const fxpBlockProperties& bp);
    DataTypeRule(const DataTypeRule&) = default;
    DataTypeRule& operator=(const DataTypeRule&) = default;
    virtual ~DataTypeRule();

    /// Gives the type the exponent that holds all values most precisely; in a fixed-point type it then rises
    /// again, up to 0, as long as that loses nothing. Double and single stay as they are. A factor or bias
    /// throws "InvalidTypeforBestPrecision", an empty list "InvalidNumber".
    static void bestPrecision(const double* values, std::size_t count, DataType& type);
    static void bestPrecision(double value, DataType& type);

    /// Writes the binary-point type that spans the values, each in its shortest word, and returns whether it
    /// holds them exactly.
    ///
    /// Low bits are dropped above 128 bits and, unless `noTruncateToLargest`, above the target's largest
    /// integer. With `promote` the fraction is extended to fill an integer of the target. A NaN or an infinity
    /// has no say in the word or the scaling, and makes the answer false.
    bool fullFxpPrecision(const double* values, std::size_t count, bool noTruncateToLargest, bool promote,
                          DataType& out) const;
    bool fullFxpPrecision(double value, bool noTruncateToLargest, bool promote, DataType& out) const;

    // The three corrections are not computed with `skip`, with a bias, or for a double or single result. Each
    // returns a diagnostic handle.

    /// The factor of a product of `in1` and `in2` into `out`. A shift counts to the left. `constType` receives
    /// the type of the constant: the word of `out` with the best precision.
    void* dotProductFractionCorrection(bool skip, const fxpDataTypeProp* out, const fxpDataTypeProp* in1,
                                       const fxpDataTypeProp* in2, FractionCorrection* correction,
                                       fxpDataTypeProp* constType) const;
    /// The factor of a reciprocal, quantised in the unsigned word of `out`. A shift counts to the right. Not
    /// computed when neither type has a factor.
    void* getFractionCorrectionForReciprocal(bool skip, const fxpDataTypeProp& in, const fxpDataTypeProp& out,
                                             FractionCorrection& correction) const;
    /// The same for a square, in the word of `out`. Not computed either where the target divides instead.
    void* getFractionCorrectionForSquare(bool skip, const fxpDataTypeProp& in, const fxpDataTypeProp& out,
                                         const MathMode& mode, FractionCorrection& correction) const;

    /// The types of the gain and of the angle table that turn magnitude and angle into a complex number.
    /// They are signed, as long as `in`, and have one and two integer bits, the sign included. Double and
    /// single give themselves, and a scaled double gives double.
    void GetMagAng2CmpxKFactorDTypeProp(const fxpDataTypeProp* in, fxpDataTypeProp& out) const;
    void GetMagAng2CmpxLutDTypeProp(const fxpDataTypeProp* in, fxpDataTypeProp& out) const;

    /// The types of a negation: the input is read as `inForOp`, negated in `opType` and cast into `outForOp`,
    /// which reads as the result. A fixed-point input is negated in its own word without its bias; on a
    /// microprocessor that has no such word, in the next longer signed one.
    void uminus(const DataType& in, const DataType& outType, DataType& inForOp, DataType& opType,
                DataType& outForOp) const;

protected:
    /// The target, for the rules of a derived class.
    const TargetProperties& getTargetProperties() const { return fTargetProperties; }
    TargetHWDeviceType getDeviceType() const { return fTargetProperties.getDeviceType(); }

    /// The target's int, its largest and its shortest integer, each signed and unsigned.
    DataType currentTargetIntT() const { return DataType::signedT(sizes().getIntWordLength()); }
    DataType currentTargetUintT() const { return DataType::unsignedT(sizes().getIntWordLength()); }
    DataType currentTargetLargestIntT() const { return DataType::signedT(sizes().getLargestWordLength()); }
    DataType currentTargetUlargestIntT() const { return DataType::unsignedT(sizes().getLargestWordLength()); }
    DataType currentTargetShortestIntT() const { return DataType::signedT(sizes().getShortestWordLength()); }
    DataType currentTargetUshortestIntT() const { return DataType::unsignedT(sizes().getShortestWordLength()); }

    /// Widens the type to the target's integer that holds it. With the flag the new bits extend the fraction.
    DataType promoteToContainer(DataType type, bool keepMostSignificantBit) const;

private:
    const HWIntegerWordLengths& sizes() const
    {
        return fTargetProperties.getFxpProdHardware().getHWIntegerWordlengths();
    }

    TargetProperties fTargetProperties;
};

} // namespace FXP
