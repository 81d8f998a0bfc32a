#pragma once

#include "fxp_util/context/context.hpp"
#include "fxp_util/context/math_events.hpp"

#include <tarvon/message_ids.hpp>

#include <tarvon_host/operation_choices.hpp>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace tarvon {

/// How an operation rounds and what it does with a result out of range.
struct Modes {
    fxpModeRounding_tag rounding;
    fxpModeOverflow_tag overflow;

    bool saturates() const { return overflow == FXP_OVERFLOW_SATURATE; }
};

/// The modes in which constants are made.
inline constexpr Modes kNearestSaturate{FXP_ROUNDING_NEAREST, FXP_OVERFLOW_SATURATE};
inline constexpr Modes kFloorSaturate{FXP_ROUNDING_FLOOR, FXP_OVERFLOW_SATURATE};
inline constexpr Modes kFloorWrap{FXP_ROUNDING_FLOOR, FXP_OVERFLOW_WRAP};

/// The builder of a message id without arguments.
using MessageKey = resource_core::BaseMsgID (*)();

/// One call of an exported operation: its context, its modes and its first diagnostic.
///
/// A call stops at a diagnostic, or when the client holds an error. From then on its steps still compute, on
/// any operands and without harm, but they report nothing and nothing is logged or stored. So an operation
/// needs no test after each step: it ends with `return call.finish()`. A call without a context is silent.
///
/// A call whose client comes with an error is stopped from the start, but it still makes its first checked
/// step: a failed argument check, or the first step that could raise an event, is reported as usual (counted,
/// warned of, handed to the client), and then the call ends. The element loops run while `goesOn()`, so that
/// such a call computes as far as that step, and each step that could raise an event says `stepped()`.
class Call {
public:
    explicit Call(fxpBlockProperties* bp = nullptr, Modes modes = kNearestSaturate)
        : bp_(bp), client_(clientOf(bp)), modes_(modes), stopped_(client_ && client_->getHoldErrorFlag()),
          reportsFirstStep_(stopped_)
    {}
    /// Null choices are nearest and saturate.
    Call(fxpBlockProperties* bp, const fxpOperationChoices* choices)
        : Call(bp, choices ? Modes{choices->roundingMode, choices->overflowMode} : kNearestSaturate)
    {}
    Call(fxpBlockProperties* bp, int rounding, int overflow)
        : Call(bp,
               Modes{static_cast<fxpModeRounding_tag>(rounding), static_cast<fxpModeOverflow_tag>(overflow)})
    {}
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    /// Discards a diagnostic that `finish` did not hand out.
    ~Call()
    {
        if (lead_)
            lead_->second_ = nullptr;
        if (diagnostic_)
            discard(diagnostic_);
    }

    fxpBlockProperties* context() const { return bp_; }
    /// The client, or null.
    fxpClientProp* client() const { return client_; }
    Modes modes() const { return modes_; }
    bool stopped() const { return stopped_; }
    /// Whether a loop over elements goes on: the call has not stopped, or it came with an error and has still
    /// to make its first checked step.
    bool goesOn() const { return !stopped_ || reportsFirstStep_; }
    /// Whether the call came with an error and is still to make its first checked step. Shortcuts leave such a
    /// call to the general way, which makes its steps one by one.
    bool makesOnlyFirstStep() const { return stopped_ && reportsFirstStep_; }
    /// Ends a step that could have raised an event. A call that came with an error makes no further step.
    void stepped() { reportsFirstStep_ = false; }

    /// Makes the steps made while it lives one step, such as a search of breakpoints, which stores nothing: a
    /// call that came with an error runs them as if it had not, until the first event, and then ends.
    class WholeStep {
    public:
        explicit WholeStep(Call& call) : call_(call), isFirst_(call.makesOnlyFirstStep())
        {
            if (isFirst_) [[unlikely]]
                call.stopped_ = call.reportsFirstStep_ = false;
        }
        WholeStep(const WholeStep&) = delete;
        WholeStep& operator=(const WholeStep&) = delete;
        ~WholeStep()
        {
            if (isFirst_) [[unlikely]]
                call_.end();
        }

    private:
        Call& call_;
        bool isFirst_;
    };
    /// Whether a result has been out of range, reported or not.
    bool leftRange() const { return leftRange_; }

    /// An argument check. If nobody keeps the error, the call runs on.
    void require(bool condition, MessageKey key)
    {
        if (!condition) [[unlikely]]
            refuse(key);
    }
    /// An argument check that ends the call in any case: it could not run on safely, or it throws.
    void requireOrEnd(bool condition, MessageKey key)
    {
        if (!condition) [[unlikely]] {
            refuse(key);
            end();
        }
    }
    /// Ends the call unless the type has a known mode and, if it stores an integer, 1 to 128 bits.
    void requireLegal(const fxpDataTypeProp& type)
    {
        if (!type.canHaveValues()) [[unlikely]]
            refuseType(type);
    }
    /// `requireLegal`, and for fixed point and scaled double also a finite bias and a finite slope factor above
    /// zero, as the legality check orders them.
    void requireUsable(const fxpDataTypeProp& type)
    {
        if (!isUsable(type)) [[unlikely]]
            refuseType(type);
    }
    /// Whether `requireUsable` takes the type.
    static bool isUsable(const fxpDataTypeProp& type)
    {
        return type.canHaveValues() && (!type.isScaled() || hasUsableScaling(type));
    }
    /// `requireUsable` for a type argument, which ends the call with "Unsupporteddatatype" if it is null.
    /// Returns a type in any case.
    const fxpDataTypeProp& legalType(const fxpDataTypeProp* type);
    /// Ends the call with the key that says what is wrong with the type's mode, scaling or word length.
    void refuseType(const fxpDataTypeProp& type);
    /// Ends the call with "fxpNullArrayArgument", which names an argument that is null, or whose data are.
    void refuseNullArgument(const std::string& name);
    /// Whether a pointer argument that the call needs is there; if not, `refuseNullArgument(name)`.
    bool requireArgument(const void* argument, const char* name)
    {
        if (argument) [[likely]]
            return true;
        refuseNullArgument(name);
        return false;
    }
    /// Reports an error, as `require` does.
    void refuse(const resource_core::BaseMsgID& id);
    /// Stops the call without a further report.
    void end()
    {
        for (Call* call : {this, lead_, second_}) {
            if (call) {
                call->stopped_ = true;
                call->reportsFirstStep_ = false;
            }
        }
    }

    /// For operations with two contexts: from now on an error in either call stops both, and its diagnostic is
    /// this one's, which must outlive the other.
    void join(Call& second);

    /// For operations that only their own checks can stop: runs on although the client came with an error.
    void ignoreEarlierError()
    {
        if (std::exchange(reportsFirstStep_, false))
            stopped_ = false;
    }

    /// Reports a result that wrapped or saturated.
    [[gnu::always_inline]] void reportOutOfRange(fxpModeOverflow_tag overflow)
    {
        if (!countOutOfRange(overflow)) [[unlikely]]
            reportFirstOutOfRange(overflow);
    }
    /// The quick form of `reportOutOfRange` for loops. After the first event of a call, a client of the
    /// library's own is known, and for it an event is a count: then it counts and returns true. Otherwise it
    /// does nothing and returns false.
    bool countOutOfRange(fxpModeOverflow_tag overflow)
    {
        if (libraryClient_ != Known::Yes || stopped_)
            return false;
        leftRange_ = true;
        countForLibraryClient(overflow);
        return true;
    }
    /// Whether `countOutOfRange` would take the next event: a count, and nothing else.
    bool onlyCounts() const { return libraryClient_ == Known::Yes && !stopped_; }
    /// Counts that many events at once, for a call that `onlyCounts`, as `countOutOfRange` counts each: nothing
    /// that they do can change the answers of a client of the library's own, so the stop test after the last
    /// is that after each.
    [[gnu::always_inline]] void countOutOfRange(fxpModeOverflow_tag overflow, std::int64_t count)
    {
        if (count == 0)
            return;
        leftRange_ = true;
        countRangeEvents(*client_, overflow, count);
        if (client_->getHoldErrorFlag()) [[unlikely]]
            end();
    }
    /// The most events of one step that become warnings or errors; where each event is one, a few say as much
    /// as billions would. The events beyond are counted as the log set-up allows, and saturations noticed, but
    /// nothing is reported for them.
    static constexpr int kMostReportedEvents = 1024;
    /// Reports that many events of one step, as one by one, except that no more than `kMostReportedEvents` of
    /// them are reported. A call that has stopped, or that makes its first step alone, goes no further than the
    /// first of them.
    void reportOutOfRange(fxpModeOverflow_tag overflow, std::int64_t count);
    void reportDivisionByZero();

    /// Runs a step that returns a diagnostic handle, unless the call has stopped.
    template <class Step>
    void attempt(Step step)
    {
        if (!stopped_)
            absorb(step());
    }
    /// The same for the report of an event: in a call that came with an error, the first step's report runs.
    template <class Report>
    void report(Report report)
    {
        if (!stopped_ || std::exchange(reportsFirstStep_, false))
            absorb(report());
    }

    /// The result of the call; the diagnostic becomes the caller's.
    [[nodiscard]] void* finish() { return std::exchange(diagnostic_, nullptr); }
    /// For operations that fail by throwing: throws the diagnostic, even a null one, if the call has stopped.
    void throwIfStopped();

private:
    static bool hasUsableScaling(const fxpDataTypeProp& type)
    {
        return std::isfinite(type.slopeAdjustment) && type.slopeAdjustment > 0.0 && std::isfinite(type.bias);
    }

    void refuse(MessageKey key);
    void absorb(void* diagnostic);
    /// Whether the client is one of the library's own, asked once a call.
    bool hasLibraryClient();
    void reportFirstOutOfRange(fxpModeOverflow_tag overflow);
    /// What an event is for the library's own clients: a count, unless the client is silenced, and then the
    /// stop test that follows any report.
    void countForLibraryClient(fxpModeOverflow_tag overflow)
    {
        countRangeEvent(*client_, overflow);
        if (client_->getHoldErrorFlag()) [[unlikely]]
            end();
    }

    fxpBlockProperties* bp_;
    fxpClientProp* client_;
    Modes modes_;
    void* diagnostic_ = nullptr;
    Call* lead_ = nullptr;
    Call* second_ = nullptr;
    bool stopped_;
    /// A client that came with an error still hears of the first bad argument, or of the first step's event.
    bool reportsFirstStep_;
    bool leftRange_ = false;
    enum class Known : std::uint8_t { NotYet, No, Yes };
    Known libraryClient_ = Known::NotYet;
};

} // namespace tarvon
