#pragma once

// The context of the flat interface, and the conventions that all its functions follow.
//
// - The first argument is the context. A null context, or one without a client, reports nothing and behaves as
//   an ASIC with the default settings.
// - A `void*` result is a diagnostic handle, null on success. The error went to the client first; if the client
//   left it, the caller owns it (see `tarvon::host::Diagnostic`).
// - A client may instead keep the error and set its hold-error flag. The result is then null, the operation has
//   stopped, and later operations stop before they compute anything. See `fxpIsErrorOrHoldErrorFlag`.
// - Overflow, saturation and division by zero are events: the client counts them and chooses whether they are
//   ignored, warnings or errors (math_events.hpp).
// - A function with a `void*` result first refuses each null pointer that it is to fill, as
//   "fxpNullArrayArgument" with the argument's name. The routines on single values (fat scalars, thin elements,
//   their text) and the min/max compare type then refuse a type that the arrays refuse, with the same keys in
//   the same order: a null type is "Unsupporteddatatype"; then the mode, a slope factor that is NaN or
//   infinite, a bias that is NaN or infinite, a slope factor not above zero, and the word length. After a
//   refusal nothing is written, unless the function says what an error leaves. A function that reports through
//   a core client rather than a context hands the refusal to the client as a fatal error, as its other errors
//   go.
// - Functions that cannot report, because they return no diagnostic, take neither a context nor a client, or
//   take a const one, make no such check: their pointers must not be null.
// - Threads may call at once, each with a context of its own: every array, math, lookup, prelookup and n-D
//   operation, the value classes and the type rules. Each computes, reports and logs as if it ran alone, and
//   what the library keeps for the whole process is shared safely. One thread at a time may use a context (or a
//   client that two contexts share), the block interface of one block, and a model's type table while blocks
//   register their types in it.

#include <tarvon/client.hpp>

#include <boost/smart_ptr/shared_ptr.hpp>

/// Something that holds a core client.
class TARVON_API fxpInterfaceHolder {
public:
    fxpInterfaceHolder() = default;
    fxpInterfaceHolder(const fxpInterfaceHolder&) = delete;
    fxpInterfaceHolder& operator=(const fxpInterfaceHolder&) = delete;

    /// The client, or null.
    virtual FxpCoreClientInterface* getFxpCoreClientInterface() const = 0;
    virtual ~fxpInterfaceHolder();
};

/// Something that holds a client with hardware and a log record.
class TARVON_API fxpClientHolder : public fxpInterfaceHolder {
public:
    ~fxpClientHolder() override;
    /// The client, or null.
    virtual fxpClientPropBase* getFxpClientPropBase() const = 0;
};

/// The context of an operation. It starts empty and shares the ownership of the client bound to it.
class TARVON_API fxpBlockProperties : public fxpClientHolder {
public:
    ~fxpBlockProperties() override;

    FxpCoreClientInterface* getFxpCoreClientInterface() const override { return clientProp.get(); }
    fxpClientPropBase* getFxpClientPropBase() const override { return clientProp.get(); }
    /// The client, or null.
    fxpClientProp* getFxpClientProp() const { return clientProp.get(); }

    /// Takes over a client on the heap, releasing the previous one.
    void setFxpClientProp(fxpClientProp* client);
    /// Shares a client, releasing the previous one.
    void setFxpClientProp(boost::shared_ptr<fxpClientProp> client);
    /// Binds a clone of the other's client, if it has one, with its log record and hold-error flag.
    void copyFrom(const fxpBlockProperties& other);

private:
    boost::shared_ptr<fxpClientProp> clientProp;
};

/// Brings the type's factor into [1, 2). An exponent that overflows is a fatal error for the client; without a
/// context it is thrown.
TARVON_API void* fxpSlopeNormalize(fxpBlockProperties* bp, fxpDataTypeProp* type);

/// The same for a client that is at hand.
TARVON_API void* fxpSlopeNormalizeViaClient(FxpCoreClientInterface* client, fxpDataTypeProp* type);

/// The host's type table as the client offers it, or null.
TARVON_API CVTypeSys::DataTypeTable* fxpBlockPropGetDataTypeTable(const fxpBlockProperties* bp);
