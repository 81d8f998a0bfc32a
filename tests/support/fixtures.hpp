#pragma once

#include "support/model.hpp"

#include <tarvon/tarvon.hpp>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

std::ostream& operator<<(std::ostream& stream, const fxpDataTypeProp& type);
std::ostream& operator<<(std::ostream& stream, const fxpOperationChoices& choices);

namespace test {

using model::Events;
using model::Int;
using model::Rational;
using Type = fxpDataTypeProp;
using Fat = fxpScalarOversized;
using Doubles = std::vector<double>;
using Ints = std::vector<Int>;
using Keys = std::vector<std::string>;

constexpr Type sfix(int wordLength, int fractionLength = 0)
{
    return {true, wordLength, fractionLength};
}
constexpr Type ufix(int wordLength, int fractionLength = 0)
{
    return {false, wordLength, fractionLength};
}
constexpr Type scaledDouble(Type type)
{
    type.mode = FXP_MODE_SCALED_DOUBLE;
    return type;
}
inline constexpr Type kDouble = Type::doubleDataType();
inline constexpr Type kSingle = Type::singleDataType();
inline constexpr Type kBoolean = Type::booleanDataType();

inline constexpr fxpOperationChoices kNearestSaturate{FXP_ROUNDING_NEAREST, FXP_OVERFLOW_SATURATE};
inline constexpr fxpOperationChoices kFloorWrap{FXP_ROUNDING_FLOOR, FXP_OVERFLOW_WRAP};
/// All 7 rounding modes with both overflow modes.
const std::vector<fxpOperationChoices>& allChoices();

/// Between stored integers and fat scalars. `storedOf` fails the test if a bit above the word is set.
Fat fatOf(const Int& stored, const Type& type);
Int storedOf(const Fat& value, const Type& type);
/// The fat scalar of a floating mode.
Fat fatOf(double stored);

/// The message key of a returned diagnostic, which is released; empty for success.
std::string keyOf(void* result);

/// The message key of what `action` throws; empty if it throws nothing.
template <class Action>
std::string thrownKey(Action action)
{
    try {
        action();
        return "";
    } catch (const rk::except::IMsgIDException& exception) {
        return exception.GetMsgID().key();
    }
}

/// A client whose settings are plain fields, and which writes down what it is told.
struct Client : fxpClientProp {
    enum class Errors { Return, Hold, Discard };

    Errors onError = Errors::Return;
    fxpClientDiagnosticSetting eventLevel = FXP_DIAG_NONE;
    FxpUseDivisionForNetSlopeComputation netSlopeMethod = FXP_NET_SLOPE_MULTIPLY;
    bool isInitialising = false;
    UString identifier;
    _cvDataTypeAccess_tag* access = nullptr;
    CorvStruct* block = nullptr;
    Keys errors;
    Keys warnings;

    const char* getClassName() const override { return "TestClient"; }
    void receiveDiagnosticError(cvsvDiagnosticImpl*& diagnostic) override;
    void receiveFatalError(cvsvDiagnosticImpl*& diagnostic) override { receiveDiagnosticError(diagnostic); }
    void receiveDiagnosticWarning(cvsvDiagnosticImpl*& diagnostic) override;
    void* callHostBlockCallback() override { return nullptr; }
    fxpClientProp* clone() const override { return new Client(*this); }
    int getSystemSettingForDoMinMaxLog() const override { return FXP_LOG_MIN_MAX; }
    fxpClientDiagnosticSetting getDiagnosticSetting_Overflow() const override { return eventLevel; }
    fxpClientDiagnosticSetting getDiagnosticSetting_Saturation() const override { return eventLevel; }
    fxpClientDiagnosticSetting getDiagnosticSetting_DivByZero() const override { return eventLevel; }
    FxpUseDivisionForNetSlopeComputation getNetSlopeCorrectionMethod() const override { return netSlopeMethod; }
    bool isReportFixptConstPrecisionLossDiagnosticEnabled() const override { return wantsPrecisionWarning_; }
    void disableReportFixptConstPrecisionLossDiagnostic() override { wantsPrecisionWarning_ = false; }
    fxpSimMode getSimMode() const override { return FXP_SIM_MODE_RUNNING; }
    fxpSimType getSimType() const override { return FXP_SIM_TYPE_NORMAL; }
    bool getDoingParameterInit() const override { return isInitialising; }
    void* getCorvStruct() const override { return block; }
    _cvDataTypeAccess_tag* getDataTypeAccess() const override { return access; }
    UString getUStrIdentifier() const override { return identifier; }

private:
    bool wantsPrecisionWarning_ = true;
};

/// A context bound to such a client, on the default microprocessor, with min/max logging on. It converts to the
/// pointer that operations take.
class Context {
public:
    Context();

    operator fxpBlockProperties*() { return &properties_; }
    Client& client() const { return static_cast<Client&>(*properties_.getFxpClientProp()); }
    fxpLogStruct_tag& log() const { return *client().getFxpLogs(); }
    /// The logged minimum and maximum.
    Doubles range() const { return {log().minValue, log().maxValue}; }
    /// The events counted so far; the counts start again.
    Events takeEvents() const;

private:
    fxpBlockProperties properties_;
};

/// Sets a feature flag or testing hook for a scope.
class ScopedSwitch {
public:
    ScopedSwitch(const char* name, int value)
        : switch_(*tarvon::host::findSwitch(name)), previous_(switch_.value())
    {
        switch_.set(value);
    }
    ScopedSwitch(const ScopedSwitch&) = delete;
    ~ScopedSwitch() { switch_.set(previous_); }

private:
    CvSwitch& switch_;
    int previous_;
};

/// An array with its descriptor. The data are not aligned and end where their allocation does.
class Array {
public:
    /// From real-world values, which the type must hold exactly.
    Array(const Type& type, const Doubles& values);
    /// From stored integers.
    static Array ofStored(const Type& type, const Ints& stored);
    static Array zeros(const Type& type, std::size_t count) { return ofStored(type, Ints(count)); }

    /// The same data, read as pairs of real and imaginary part.
    Array complex() const;
    /// The same data with these dimensions. One element with more dimensions is an expanded scalar.
    Array shaped(const std::vector<std::size_t>& dimensions) const;
    /// The same data, reached through element pointers.
    Array throughPointers() const;

    /// The two arguments that describe the array to an operation.
    void* data() const;
    fxpArrayProp_tag* prop() const;

    const Type& type() const { return type_; }
    /// All parts of all elements.
    Ints stored() const;
    Doubles values() const;

private:
    Array(std::size_t parts, const Type& type);
    std::byte* part(std::size_t i) const { return bytes_.data() + 1 + i * prop_.dtSize; }
    std::size_t parts() const { return (bytes_.size() - 1) / prop_.dtSize; }

    Type type_;
    std::vector<std::size_t> dimensions_;
    mutable std::vector<std::byte> bytes_;
    mutable std::vector<void*> pointers_;
    mutable fxpArrayProp_tag prop_;
};

/// Repeatable random choices that crowd at the boundaries.
class Random {
public:
    int between(int lowest, int highest);
    const fxpOperationChoices& choices() { return allChoices()[between(0, 13)]; }
    /// A binary-point type, often as long as a machine word or one bit off it.
    Type type(int maxWordLength = 128, int maxExponent = 70);
    /// A type of 8 to `maxWordLength` bits with a slope and, mostly, a bias.
    Type scaledType(int maxWordLength = 32);
    /// A stored integer, often an extreme or near a power of two.
    Int stored(const Type& type);
    Ints stored(const Type& type, std::size_t count);

private:
    Int bits(int count);

    std::mt19937_64 engine_{20261226};
};

} // namespace test
