#pragma once

// The result types of arithmetic. In each rule a double or single operand wins
// (`fxpDataTypeRuleFloatPriority`), and a fixed-point result is fitted to the hardware
// (`fxpDataTypeRuleApplyDeployHW`). Null hardware is an ASIC. The output may be one of the operands.

#include <tarvon/block_properties.hpp>

/// What becomes of a result type of more than 128 bits.
enum fxpDtRuleExcessBitsMode : std::int32_t {
    FXP_EXCESS_BITS_ERROR, ///< "IllegalFixedPointDataType_too_many_bits"; the type keeps its length.
    FXP_EXCESS_BITS_DROP_RANGE,
    FXP_EXCESS_BITS_DROP_PRECISION,
};

/// Whether a floating-point operand has settled a result type.
enum fxpDtRuleFloatPtStatus : std::int32_t { FXP_RULE_FLOAT_CHOSEN, FXP_RULE_USE_FIXED, FXP_RULE_UNDECIDED };

/// Writes the double, or else the single, among the operands. With one of them null only a double decides.
TARVON_API void* fxpDataTypeRuleFloatPriority(fxpBlockProperties* bp, fxpDataTypeProp* out,
                                              const fxpDataTypeProp* a, const fxpDataTypeProp* b,
                                              fxpDtRuleFloatPtStatus* status);

/// Widens the word to the hardware's container, and deals with one of more than 128 bits.
TARVON_API void* fxpDataTypeRuleApplyDeployHW(fxpBlockProperties* bp, fxpDataTypeProp* type,
                                              const fxpProdHardware* hardware, fxpDtRuleExcessBitsMode excess);

/// The full-precision product. Its bias is the product of the biases with `keepBias`, else 0.
TARVON_API void* fxpDataTypeRuleMul(fxpBlockProperties* bp, fxpDataTypeProp* out, const fxpDataTypeProp* a,
                                    const fxpDataTypeProp* b, const fxpProdHardware* hardware,
                                    fxpDtRuleExcessBitsMode excess, bool keepBias);
/// The same with excess bits as an error.
TARVON_API void* fxpDataTypePropMulRuleWithNoBoolOptim(fxpBlockProperties* bp, fxpDataTypeProp* out,
                                                       const fxpDataTypeProp* a, const fxpDataTypeProp* b,
                                                       fxpProdHardware hardware, bool keepBias);
/// The same again, except that when just one operand is 0 or 1 the product has the other's type.
TARVON_API void* fxpDataTypePropMulRule(fxpBlockProperties* bp, fxpDataTypeProp* out, const fxpDataTypeProp* a,
                                        const fxpDataTypeProp* b, fxpProdHardware hardware, bool keepBias);

/// The quotient: the longer word with the quotient of the slopes.
TARVON_API void* fxpDataTypeRuleDiv(fxpBlockProperties* bp, fxpDataTypeProp* out, const fxpDataTypeProp* a,
                                    const fxpDataTypeProp* b, const fxpProdHardware* hardware,
                                    fxpDtRuleExcessBitsMode excess);
/// The reciprocal: the same word, scaled so that its lowest bit is the reciprocal of the input's highest.
TARVON_API void* fxpDataTypeRuleRecip(fxpBlockProperties* bp, fxpDataTypeProp* out, const fxpDataTypeProp* in,
                                      const fxpProdHardware* hardware, fxpDtRuleExcessBitsMode excess);
/// The square root: half the word.
TARVON_API void* fxpDataTypeRuleSqrt(fxpBlockProperties* bp, fxpDataTypeProp* out, const fxpDataTypeProp* in,
                                     const fxpProdHardware* hardware, fxpDtRuleExcessBitsMode excess);
/// The reciprocal square root: half the word, or double when `in` or the incoming `out` is a scaled double.
TARVON_API void* fxpDataTypeRuleRcpSqrt(fxpBlockProperties* bp, fxpDataTypeProp* out, const fxpDataTypeProp* in,
                                        const fxpProdHardware* hardware, fxpDtRuleExcessBitsMode excess);
/// Its intermediate type: signed, twice as long as `a`, with five integer bits; double for a scaled double. A
/// word of 4 bits or less is "fxpSqrt_invalidIntermediateDtypeWL".
TARVON_API void* fxpIntermDataTypeRuleRcpSqrt(fxpBlockProperties* bp, fxpDataTypeProp* out,
                                              const fxpDataTypeProp* a, const fxpDataTypeProp* b,
                                              const fxpProdHardware* hardware, fxpDtRuleExcessBitsMode excess);

/// Tells whether a product into `resultType` is best formed in full and its net slope then applied by integer
/// division. `productType` is that full type when the answer is yes. No without a client.
TARVON_API void fxpDataTypePropMulUseIntDivNetSlope(fxpBlockProperties* bp, const fxpDataTypeProp* resultType,
                                                    fxpDataTypeProp* productType, const fxpDataTypeProp* a,
                                                    const fxpDataTypeProp* b, bool* useIntDiv, int rounding);

/// Whether `a` is known to hold every value of `b`.
TARVON_API bool fxpDataTypeSupersetsDataType(const fxpDataTypeProp* a, const fxpDataTypeProp* b);

// The rules of the host's state-chart language, which promotes integers as C does. They report nothing.

/// The integer type that both operands are promoted to; a scaled double if either is one.
TARVON_API fxpDataTypeProp fxpBinaryPromotionRulesQn(const fxpProdHardware* hardware, const fxpDataTypeProp* a,
                                                     const fxpDataTypeProp* b);
/// The promoted type with the input's scaling, the bias negated if the operation negates.
TARVON_API void fxpDataTypeRuleUnaryOpQn(const fxpProdHardware* hardware, const fxpDataTypeProp* in,
                                         fxpDataTypeProp* out, bool negate);
/// The promoted type, scaled to cover both ranges, with the sum or difference of the biases.
TARVON_API void fxpDataTypeRuleAddSubQn(const fxpProdHardware* hardware, const fxpDataTypeProp* a,
                                        const fxpDataTypeProp* b, bool isAdd, fxpDataTypeProp* out);
/// The same with the bias of `a`.
TARVON_API void fxpDataTypeRuleLogCondQn(const fxpProdHardware* hardware, const fxpDataTypeProp* a,
                                         const fxpDataTypeProp* b, fxpDataTypeProp* out);
/// The promoted type itself.
TARVON_API void fxpDataTypeRuleBinaryBitOpQn(const fxpProdHardware* hardware, const fxpDataTypeProp* a,
                                             const fxpDataTypeProp* b, fxpDataTypeProp* out);
/// The type promoted for the client's hardware, with the product or the quotient of the slopes.
TARVON_API void fxpDataTypeRuleMulQn(fxpBlockProperties* bp, const fxpDataTypeProp* a, const fxpDataTypeProp* b,
                                     fxpDataTypeProp* out);
TARVON_API void fxpDataTypeRuleDivQn(fxpBlockProperties* bp, const fxpDataTypeProp* a, const fxpDataTypeProp* b,
                                     fxpDataTypeProp* out);
/// The integer type in which a bit operation of `a` and `b` into `resultType` is done.
TARVON_API void getBitOpOperationType(const fxpDataTypeProp* a, const fxpDataTypeProp* b,
                                      const fxpDataTypeProp* resultType, fxpBlockProperties* bp,
                                      fxpDataTypeProp* out);
/// Whether the numerator, shifted up for the quotient's exponent, no longer fits the largest integer.
TARVON_API bool unassignedDivDTRuleForLUT(const fxpProdHardware* hardware, const fxpDataTypeProp* numerator,
                                          const fxpDataTypeProp* denominator, const fxpDataTypeProp* quotient);
