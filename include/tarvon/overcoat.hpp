#pragma once

// The overcoat: one type that covers every value of several types.

#include <tarvon/block_properties.hpp>

#include <tarvon_host/type_selection.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

/// How an overcoat is fitted to the target: a sum of the masks.
class TARVON_API OvercoatOptions {
public:
    static constexpr std::uint32_t fMinSizeIsIntMask = 1;    ///< When fitted, at least as long as an int.
    static constexpr std::uint32_t fShrinkSizeToHWMask = 2;  ///< Fitted to the target's integer sizes.
    static constexpr std::uint32_t fLimitToMaxBitsMask = 4;  ///< At most 128 bits.
    static constexpr std::uint32_t fPreserveRangeMask = 8;   ///< Fitting never drops the sign.
    static constexpr std::uint32_t fSumSpecialModeMask = 16; ///< A sum's output: as long as the longest input.

    constexpr OvercoatOptions() = default;
    constexpr explicit OvercoatOptions(std::uint32_t options) : fOptions(options) {}

    constexpr std::uint32_t getOptions() const { return fOptions; }
    constexpr bool has(std::uint32_t mask) const { return (fOptions & mask) != 0; }

private:
    std::uint32_t fOptions = 0;
};

/// As long as needed, up to 128 bits.
TARVON_API OvercoatOptions getMaxPrecisionDataTypeOptions();
/// Fitted to the target, giving up the sign first and then precision.
TARVON_API OvercoatOptions getStandardOvercoatOptions();
/// Fitted to the target, giving up precision only.
TARVON_API OvercoatOptions getShrinkSizeWithPreserveRangeOptions();

/// What fitting an overcoat gave up; the values are combined with OR.
enum OvercoatFlags : int { OVERCOAT_DROPPED_PRECISION = 1, OVERCOAT_DROPPED_SIGN = 6 };

/// Computes the overcoat of a list of types, once. Double wins over single, single over the scaled types; those
/// are covered in the factor and bias of the one that reaches highest. Results for two types are cached.
class TARVON_API fxpDataTypeOvercoatProps {
public:
    /// Works with a clone of `client` (null is an ASIC). The client must outlive this object, because it comes
    /// to hold any error that the clone holds. A copy has a clone of its own.
    fxpDataTypeOvercoatProps(FxpCoreClientInterface* client, std::vector<fxpDataTypeProp> inputs,
                             OvercoatOptions options);

    /// Writes the overcoat and, unless `flags` is null, its `OvercoatFlags`. Fails only when a scaling is not
    /// finite or its exponent overflows.
    void* getOvercoatDataType(fxpDataTypeProp* out, int* flags);

protected:
    /// Owns the clone of a client.
    class TARVON_API ClonedClient {
    public:
        explicit ClonedClient(const FxpCoreClientInterface& original);
        ClonedClient(const ClonedClient& other) : ClonedClient(*other.client_) {}
        ClonedClient& operator=(ClonedClient other);
        ~ClonedClient();

        FxpCoreClientInterface* get() const { return client_; }
        FxpCoreClientInterface* operator->() const { return client_; }

    private:
        FxpCoreClientInterface* client_;
    };

    /// Runs both passes and the rule that the options ask for.
    void* calcOvercoatType();
    /// The first pass finds the kinds of type present and the input that reaches highest.
    void AdjustWithInputDataTypePass1(const fxpDataTypeProp& input);
    /// The second finds the bits that each input occupies in the scaling of that one.
    void* AdjustWithInputDataTypePass2(const fxpDataTypeProp& input);
    /// The three rules: as long as needed, fitted to the target, and the output of a sum.
    void GetOvercoatDTNoLimit(fxpDataTypeProp* out) const;
    void GetOvercoatDataType(fxpDataTypeProp* out, bool minSizeIsInt);
    void GetSumBlockOutDataType(fxpDataTypeProp* out) const;
    /// Whether there is a diagnostic or the clone holds an error, which the caller's client then holds too.
    bool DataTypeOvercoatPropsErrorOccurred(const void* diagnostic) const;
    /// Takes the result from the cache if it is there.
    void checkCache();

    static constexpr std::int64_t kNoBit = std::numeric_limits<int>::min();

    bool fHaveRunningType = false;
    fxpDataTypeProp fRunningType; ///< The input that reaches highest; it gives the common factor and bias.
    bool fAnyDouble = false;
    bool fAnySingle = false;
    bool fAnyNonBoolean = false;
    bool fAnyScaledDouble = false;
    bool fAnySigned = false;
    int fMinFixedExponent = std::numeric_limits<int>::max();
    std::int64_t fMaxMsbSigned = kNoBit; ///< The weights of the highest bits among signed and unsigned inputs.
    std::int64_t fMaxMsbUnsigned = kNoBit;
    int fMaxWordLength = 0;
    bool fScalingMismatch = false;
    int fResultFlags = 0;
    int fMaxAdjustedWordLength = 0; ///< The longest input once restated in the common scaling.
    FxpCoreClientInterface* fCaller;
    ClonedClient fClient;
    std::vector<fxpDataTypeProp> fInputs;
    OvercoatOptions fOptions;
    bool fResultReady = false;
    bool fUseCache;
    FXPCORE::cacheKeyType fCacheKey;
    fxpDataTypeProp fResult;

private:
    bool anyFloatingPoint() const { return fAnyDouble || fAnySingle; }
    std::int64_t highestBit() const;
    fxpDataTypeProp scaledResult(std::int64_t wordLength, std::int64_t fixedExponent) const;
};

/// The overcoat of two types. Equal types give that type and leave `flags` (may be null) unwritten.
TARVON_API void* fxpGetOvercoatForBinPtPair(fxpBlockProperties* bp, fxpDataTypeProp* out,
                                            const fxpDataTypeProp* a, const fxpDataTypeProp* b,
                                            const OvercoatOptions* options, int* flags);
