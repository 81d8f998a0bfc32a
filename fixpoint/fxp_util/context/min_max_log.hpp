#pragma once

#include "fxp_util/context/call.hpp"

#include <tarvon_host/scalar_oversized.hpp>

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

} // namespace tarvon
