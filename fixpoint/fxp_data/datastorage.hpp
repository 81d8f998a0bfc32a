#pragma once

// The storage of a value at work: the scalar engine's operations on values, with their failures thrown.

#include "fxp_data/exceptions.hpp"
#include "fxp_util/derived_types.hpp"
#include "fxp_util/scalar/word.hpp"

#include <tarvon/data_value.hpp>

namespace tarvon {

/// The descriptor of a type that can have values. Any other throws "UnrecognizedFxpEncoding".
const fxpDataTypeProp& encodingOf(const FXP::DataType& type);

/// A value's type can be changed from outside, so it is checked at each use.
inline const fxpDataTypeProp& encodingOf(const FXP::DataValue& value)
{
    return encodingOf(value.type());
}

/// The value that has these bits.
inline FXP::DataValue valueOf(const FXP::DataType& type, Fat bits)
{
    return {type, FXP::DataStorage{bits}};
}

/// The calling thread's context for the operations that take a mode but no control: all its target's integers
/// have 128 bits.
fxpBlockProperties* defaultBlockProperties();

/// The engine in one context and mode. An error that the client returns or holds is thrown as "fxpGeneralMsg".
class CheckedMath {
public:
    explicit CheckedMath(FXP::MathMode mode, fxpBlockProperties* bp = defaultBlockProperties())
        : mode_(mode), bp_(bp)
    {}
    /// A control without a mode throws "NoMathModeProvided".
    explicit CheckedMath(const FXP::MathControl& control);

    FXP::MathMode mode() const { return mode_; }
    bool saturates() const { return mode_.overflow() == FXP_OVERFLOW_SATURATE; }

    FXP::DataValue fromDouble(const FXP::DataType& type, double value) const;
    FXP::DataValue convert(const FXP::DataValue& value, const FXP::DataType& type) const;

    /// The sum, the difference and the negative have the type of `a`.
    FXP::DataValue checkedAdd(const FXP::DataValue& a, const FXP::DataValue& b) const;
    FXP::DataValue checkedMinus(const FXP::DataValue& a, const FXP::DataValue& b) const;
    FXP::DataValue checkedNegate(const FXP::DataValue& a) const;
    FXP::DataValue checkedMultiply(const FXP::DataType& type, const FXP::DataValue& a,
                                   const FXP::DataValue& b) const;
    FXP::DataValue checkedDivide(const FXP::DataType& type, const FXP::DataValue& a,
                                 const FXP::DataValue& b) const;

    /// An `fxpCompareResult`. Without `maxPrecision` the common type is fitted to the target.
    int compare(const FXP::DataValue& a, const FXP::DataValue& b, bool maxPrecision = false) const;

    /// Takes over the result of a flat operation in this context.
    void check(void* diagnostic) const;

private:
    template <class Accumulate>
    FXP::DataValue accumulate(Accumulate operation, const FXP::DataValue& a, const FXP::DataValue& b) const;
    template <class Combine>
    FXP::DataValue combine(Combine operation, const FXP::DataType& type, const FXP::DataValue& a,
                           const FXP::DataValue& b) const;

    FXP::MathMode mode_;
    fxpBlockProperties* bp_;
};

/// Tells the control's logger of events, and passes the result on.
template <class Result>
Result reported(FXP::MathControl& control, Result result)
{
    control.reportMathEvents();
    return result;
}

/// Throws the "fxpGeneralMsg" for an exponent that does not fit an int.
int checkedExponent(std::int64_t exponent);

} // namespace tarvon
