#pragma once

// What the tests of the value classes share.

#include "support/fixtures.hpp"

#include <array>

namespace test {

using FXP::DataType;
using FXP::DataValue;
using FXP::MathMode;

inline DataValue stored(const Type& type, const Int& integer)
{
    return {type, FXP::DataStorage{fatOf(integer, type)}};
}

inline DataValue real(const Type& type, double value)
{
    return DataValue::fromDouble(type, value, MathMode::nearSaturate());
}

inline const Type& typeOf(const DataValue& value)
{
    return value.type().getFxpDataTypeProp();
}

inline Int storedOf(const DataValue& value)
{
    return storedOf(value.getFatVal(), typeOf(value));
}

inline MathMode modeOf(const fxpOperationChoices& choices)
{
    return {choices.roundingMode, choices.overflowMode};
}

/// What the object's `toString` writes into a buffer that is large enough.
template <class Object, class... Options>
std::string textOf(const Object& object, Options... options)
{
    std::array<char, 256> buffer{};
    const int length = object.toString(buffer.data(), buffer.size(), options...);
    EXPECT_EQ(length, static_cast<int>(std::string(buffer.data()).size()));
    return buffer.data();
}

/// A control with its own mode and target, and a logger that counts what it hears.
class Control : FXP::MathLogger {
public:
    explicit Control(MathMode mode = MathMode::nearSaturate(), const FXP::TargetProperties& target = {})
        : mode_(mode), target_(target), control_(&mode_, &target_, this)
    {}

    operator FXP::MathControl&() { return control_; }
    FXP::MathControl* operator->() { return &control_; }
    /// The calls of the logger so far; they and the control's own counts start again.
    Events takeEvents()
    {
        control_.clearOverflowLogs();
        return std::exchange(heard_, {});
    }

private:
    void logOverflow() override { ++heard_.overflows; }
    void logSaturation() override { ++heard_.saturations; }
    void logDivideByZero() override { ++heard_.divisionsByZero; }

    Events heard_;
    MathMode mode_;
    FXP::TargetProperties target_;
    FXP::MathControl control_;
};

} // namespace test
