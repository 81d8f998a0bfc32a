#pragma once

#include <tarvon_host/data_type.hpp>
#include <tarvon_host/diagnostics.hpp>
#include <tarvon_host/hardware.hpp>

#include <cstdint>

/// Whether a net slope may be applied as an integer product followed by an integer division. Any value but
/// `FXP_NET_SLOPE_MULTIPLY` allows it.
enum FxpUseDivisionForNetSlopeComputation : std::int32_t { FXP_NET_SLOPE_MULTIPLY, FXP_NET_SLOPE_DIVIDE };

/// The base of every client: the party that an operation asks for settings and tells about failures.
///
/// A client that takes a diagnostic over sets the handle to null; otherwise it goes back to the caller.
class TARVON_HOST_API FxpCoreClientInterface {
public:
    virtual ~FxpCoreClientInterface();

    virtual const char* getClassName() const { return "FxpCoreClientInterface"; }
    /// Whether this is the shared stand-in for a missing client, which must never be deleted.
    virtual bool isNullClient() const { return false; }

    /// Notices of math events. By default they are ignored.
    virtual void handleOverflowWrap() {}
    virtual void handleSaturationToMin() {}
    virtual void handleSaturationToMax() {}
    virtual void handleUnderflow() {}
    virtual void handleDivisionByZero() {}
    virtual void handleScaledDoublePotentialOverflow() {}
    virtual void handleScaledDoublePotentialUnderflow() {}
    virtual void reportNetScalingDiagnostic(const std::uint64_t* /*handles*/, const fxpDataTypeProp* /*type*/,
                                            double /*ideal*/, bool /*isSlope*/)
    {}

    /// The target; null counts as an ASIC.
    virtual const fxpProdHardware* getProductionHardware() const { return nullptr; }
    virtual FxpUseDivisionForNetSlopeComputation getNetSlopeCorrectionMethod() const
    {
        return FXP_NET_SLOPE_MULTIPLY;
    }
    virtual bool getSupportStrictSingle() const { return false; }
    /// Whether a floating-point net slope must be applied by multiplication even where division is more exact.
    virtual bool getUseFloatMulNetSlope() const { return false; }
    /// Sets `maxSupportedWordLength` to what the client can handle.
    virtual void initMaxSupportedWordLength() { maxSupportedWordLength = tarvon::kMaxWordLength; }

    /// Receives the failure of a support routine; the client keeps it, leaves it to the caller or throws it.
    virtual void receiveFatalError(cvsvDiagnosticImpl*& diagnostic) = 0;
    /// Takes the diagnostic over and throws it.
    [[noreturn]] virtual void receiveFatalErrorAlwaysThrow(cvsvDiagnosticImpl*& diagnostic);
    /// Receives an operation's error. By default it is left to the caller.
    virtual void receiveDiagnosticError(cvsvDiagnosticImpl*& /*diagnostic*/) {}
    /// Gives up a fatal error that the client kept; by default there is none.
    virtual cvsvDiagnosticImpl* releaseFatalError() { return nullptr; }

    /// A copy on the heap, which the caller owns unless it is the null client.
    virtual FxpCoreClientInterface* clone() const = 0;

    /// Whether the client holds an error, which stops every operation. Nothing clears the flag.
    bool getHoldErrorFlag() const { return holdsError_ != 0; }
    void setHoldErrorFlag() { holdsError_ = 1; }

protected:
    FxpCoreClientInterface() = default;
    FxpCoreClientInterface(const FxpCoreClientInterface&) = default;
    FxpCoreClientInterface& operator=(const FxpCoreClientInterface&) = default;

private:
    std::int32_t holdsError_ = 0;

public:
    /// The longest word that the type rules may choose for this client.
    std::int32_t maxSupportedWordLength = tarvon::kMaxWordLength;
};

namespace FXPCORE {

/// The client's target: an ASIC when the client, or its hardware, is missing.
TARVON_HOST_API const fxpProdHardware& targetOf(const FxpCoreClientInterface* client);

} // namespace FXPCORE
