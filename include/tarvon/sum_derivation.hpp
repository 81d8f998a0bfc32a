#pragma once

#include <tarvon/block_properties.hpp>

#include <tarvon_host/operation_choices.hpp>

/// The types that a target needs to compute y0 = u0 + u1 or y0 = u0 - u1: the inputs are cast from their
/// zero-bias types into the operation type, combined there, and cast into the output with the net bias.
///
/// When one of the three types is a floating mode, no bias is moved: the zero-bias types are the inputs as they
/// are, and the net-bias type is the output.
class TARVON_API fxpSumDerivedInfo {
public:
    /// Derives everything for the context's target. The context is not kept, and nothing is reported.
    fxpSumDerivedInfo(const fxpDataTypeProp& u0, const fxpDataTypeProp& u1, const fxpDataTypeProp& y0,
                      const fxpBlockProperties* bp, bool isAdd, bool hasSaturate, fxpModeRounding_tag rounding);

    /// The output type.
    fxpDataTypeProp fxpDtpY0() const { return fY0; }
    /// The output type, its bias less the sum or difference of the inputs' biases.
    fxpDataTypeProp fxpDtpY0NetBias() const { return fY0NetBias; }
    /// The type in which the sum is computed: the output's slope in a word of the target, of at most 128 bits.
    /// With floating modes it is the first double or scaled double among y0, u0 and u1, or else single.
    fxpDataTypeProp fxpDtpForOp() const { return fForOp; }
    /// The integer or floating-point type that holds it. A multiword container has a spare bit for saturation.
    fxpDataTypeProp fxpDtpForOpContainer() const { return fForOpContainer; }
    /// The inputs without their biases.
    fxpDataTypeProp fxpDtpU0ZeroBias() const { return fU0ZeroBias; }
    fxpDataTypeProp fxpDtpU1ZeroBias() const { return fU1ZeroBias; }

    /// The choices that were given.
    bool isAdd() const { return fIsAdd; }
    bool hasSaturate() const { return fHasSaturate; }
    /// Whether the output is longer than the target's largest integer.
    bool isFxpDtpForOpMultiword() const { return fIsFxpDtpForOpMultiword; }
    /// Whether the target detects saturation from a result that cannot be right, such as a negative sum of two
    /// positive numbers, rather than from a spare bit.
    bool satViaTestForIllogicalResult() const { return fSatViaTestForIllogicalResult; }

private:
    void initFxpSumDerivedInfo(const fxpBlockProperties* bp);
    void initFloatOrSclDbl();
    void initTypesForFixpt();
    void initFixptSingleWord(const fxpBlockProperties* bp);
    void initFixptMultiword(const fxpBlockProperties* bp);
    bool calcOpTypeCanBeSigned(const fxpBlockProperties* bp) const;

    fxpDataTypeProp fU0;
    fxpDataTypeProp fU1;
    fxpDataTypeProp fY0;
    fxpDataTypeProp fY0NetBias;
    fxpDataTypeProp fForOp;
    fxpDataTypeProp fForOpContainer;
    fxpDataTypeProp fU0ZeroBias;
    fxpDataTypeProp fU1ZeroBias;
    bool fIsAdd;
    bool fHasSaturate;
    fxpModeRounding_tag fRounding;
    bool fIsFxpDtpForOpMultiword = false;
    bool fSatViaTestForIllogicalResult = false;
};
