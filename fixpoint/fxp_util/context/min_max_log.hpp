#pragma once

#include "fxp_util/context/call.hpp"

#include "fxp_util/scalar/word.hpp"

#include <tarvon_host/scalar_oversized.hpp>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <utility>

namespace tarvon {

struct Lanes;

/// Folds the values of one type that a call produces into the client's log record, if the client logs extremes.
class MinMaxLog {
public:
    /// The type must outlive the log.
    MinMaxLog(const Call& call, const fxpDataTypeProp& type)
        : call_(call), type_(type), record_(recordOf(call.client()))
    {}

    bool isOn() const { return record_ != nullptr; }

    /// Logs the value, unless the call has stopped, and passes it on.
    fxpScalarOversized operator()(fxpScalarOversized value) const
    {
        if (isOn() && !call_.stopped())
            add(value);
        return value;
    }

    Lanes operator()(Lanes values) const;

    /// The same, leaving the always-integer state alone.
    fxpScalarOversized extremesOnly(fxpScalarOversized value) const;

    /// The client's record if it logs extremes, else null.
    static fxpLogStruct_tag* recordOf(fxpClientProp* client)
    {
        fxpLogStruct_tag* record = client ? client->getFxpLogs() : nullptr;
        return record && record->logMode == FXP_LOG_MIN_MAX ? record : nullptr;
    }

private:
    void add(fxpScalarOversized value) const;

    const Call& call_;
    const fxpDataTypeProp& type_;
    fxpLogStruct_tag* record_;
};

/// The extremes of the stored integers of results, folded in registers, and whether any had a fraction.
struct FoldedExtremes {
    std::int64_t lowest = std::numeric_limits<std::int64_t>::max();
    std::int64_t highest = std::numeric_limits<std::int64_t>::min();
    std::uint64_t bits = 0; ///< All stored integers or-ed together.
    std::size_t count = 0;

    [[gnu::always_inline]] void add(std::int64_t value)
    {
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        bits |= static_cast<std::uint64_t>(value);
    }
};

/// Writes folded results into the client's log record as logging each of them would have written it: each
/// value's real-world value is its stored integer times 2^exponent, exactly, so the least and the greatest of
/// them are those of the least and the greatest stored integer, and a value has a fraction where one of the
/// bits below the binary point is set. The always-integer step reads its switch once for each value.
class ExtremesLog {
public:
    /// Whether results of `word`, logged in `type`, can be folded: `type` is that word with a binary point,
    /// of at most 53 bits so that each value is a double, and an exponent that keeps each a normal one.
    static bool folds(Word word, const fxpDataTypeProp& type)
    {
        return type.isFixedPoint() && type.wordLength == word.length && type.isSigned() == word.isSigned &&
               word.length <= 53 && type.fixedExponent >= -960 && type.fixedExponent <= 960 &&
               std::bit_cast<std::uint64_t>(type.slopeAdjustment) == std::bit_cast<std::uint64_t>(1.0) &&
               std::bit_cast<std::uint64_t>(type.bias) == 0;
    }

    /// `record` is the log of a client that logs extremes, and the type must be one that `folds`. The extremes
    /// come by value, so that a loop that folds them can keep them in registers.
    [[gnu::noinline]] static void write(fxpLogStruct_tag& record, const fxpDataTypeProp& type,
                                        FoldedExtremes folded);
};

/// Results folded while nothing can read the client's log, and written to it before anything can: a loop adds
/// its values, and writes them before it reports an event or ends.
class FoldedLog {
public:
    /// `record` and `type` as for `ExtremesLog::write`.
    FoldedLog(fxpLogStruct_tag& record, const fxpDataTypeProp& type) : record_(record), type_(type) {}
    FoldedLog(const FoldedLog&) = delete;
    FoldedLog& operator=(const FoldedLog&) = delete;
    ~FoldedLog() { write(); }

    void add(std::int64_t value)
    {
        folded_.add(value);
        ++folded_.count;
    }
    /// Writes what has been added, and starts again.
    void write()
    {
        if (folded_.count != 0)
            ExtremesLog::write(record_, type_, std::exchange(folded_, {}));
    }

private:
    fxpLogStruct_tag& record_;
    const fxpDataTypeProp& type_;
    FoldedExtremes folded_;
};

} // namespace tarvon
