#pragma once

#include <tarvon_host/core_client.hpp>
#include <tarvon_host/operation_choices.hpp>
#include <tarvon_host/scalar_oversized.hpp>

#include <cstdint>

/// What a choice of binary-point type had to give up.
enum fxpSelectRadixTypeConditions : std::int32_t { FXP_RADIX_EXACT, FXP_RADIX_DROPPED_PRECISION };

/// The support library's choices of working types. An output may be the input itself, and a client may be null.
/// A routine throws an `rk::except::IException` when it needs a scaling that is not finite and positive, or
/// when an exponent leaves the range of an int.
namespace FXPCORE {

/// Brings the factor into [1, 2). One that is not finite and positive is left for the legality check.
TARVON_HOST_API void slopeNormalize(FxpCoreClientInterface* client, fxpDataTypeProp* type);

/// A binary-point type as it is; for any other the smallest binary-point fixed type that holds all its values
/// exactly, however long that is.
TARVON_HOST_API void selectRadixDataTypeMaxWL(FxpCoreClientInterface* client, fxpDataTypeProp* out,
                                              const fxpDataTypeProp* in);

/// The same, with low bits dropped above 128 bits, which `conditions` (may be null) then tells.
TARVON_HOST_API void selectRadixDataType(FxpCoreClientInterface* client, fxpDataTypeProp* out,
                                         const fxpDataTypeProp* in, const fxpProdHardware* hardware,
                                         fxpSelectRadixTypeConditions* conditions);

/// `selectRadixDataType` for any hardware.
TARVON_HOST_API void selectRadixDataTypeMax(FxpCoreClientInterface& client, fxpDataTypeProp* out,
                                            const fxpDataTypeProp* in);

/// Shortens `type` to at most `maxWordLength` bits. It gives up the bits below those of `reference` first, then
/// those above it, then its lowest.
TARVON_HOST_API void discardBitsForMaxSize(int maxWordLength, fxpDataTypeProp* type,
                                           const fxpDataTypeProp* reference);

/// The unsigned type that holds the factor `ratio` with the best precision, for multiplying values of `in`: 53
/// bits, or fewer where that keeps the product of an input of up to 16 bits within 64.
TARVON_HOST_API void selectSlopeCorrectionDataType(fxpDataTypeProp* out, const fxpDataTypeProp* in,
                                                   double ratio);

/// The type through which a cast between integer types goes, with the choices for entering and leaving it (each
/// may be null). It is `source` itself where one step is enough. Otherwise it has the factor and bias of
/// `destination` and guard bits below it, so that slope and bias are corrected before anything is cut off.
TARVON_HOST_API void selectCastIntermediateDataType(FxpCoreClientInterface* client, fxpDataTypeProp* out,
                                                    fxpOperationChoices* enter, fxpOperationChoices* leave,
                                                    const fxpDataTypeProp* destination,
                                                    const fxpDataTypeProp* source,
                                                    const fxpOperationChoices* choices);

/// Whether the client allows division and the net slope of the cast is, to double precision, a ratio of two
/// integers that fit the target's int and keep the product within 128 bits. If so, they are written with their
/// unsigned integer types. The rounding mode makes no difference.
TARVON_HOST_API bool
canComputeNetSlopeViaRationalApprox(const FxpCoreClientInterface* client, const fxpDataTypeProp* destination,
                                    const fxpDataTypeProp* source, fxpDataTypeProp* numeratorType,
                                    fxpScalarOversized* numerator, fxpDataTypeProp* denominatorType,
                                    fxpScalarOversized* denominator, int rounding);

/// Warns that `value` rounds to a negative power of two, which would fit a scaling one bit finer.
TARVON_HOST_API void warnDifferentBestPrecisionScalingToAvoidOverflow(double value, double wordLength,
                                                                      bool isSigned, int exponent);

/// Marks a descriptor as not valid: its mode becomes unknown.
TARVON_HOST_API void createBadFxpDtpProp(fxpDataTypeProp* type);

/// Identifies a request for the covering type of two types.
class TARVON_HOST_API cacheKeyType {
public:
    /// An ASIC, two signed 16-bit types and no options.
    cacheKeyType();
    cacheKeyType(const fxpProdHardware& hardware, const fxpDataTypeProp& first, const fxpDataTypeProp& second,
                 std::uint32_t options, int maxWordLength = tarvon::kMaxWordLength);

    const fxpProdHardware& hardwareInfo() const { return hardware_; }
    int maxWordLength() const { return maxWordLength_; }
    std::uint32_t hash() const { return hash_; }

    /// Compares the types and the options, not the target.
    bool operator==(const cacheKeyType& other) const;

    /// A hash of the type; equal types have equal hashes.
    static std::uint32_t mix(const fxpDataTypeProp& type);

private:
    fxpProdHardware hardware_;
    int maxWordLength_;
    fxpDataTypeProp first_;
    fxpDataTypeProp second_;
    std::uint32_t options_;
    std::uint32_t hash_;
};

} // namespace FXPCORE
