#pragma once

#include <tarvon_host/diagnostics.hpp>
#include <tarvon_host/type_table.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// The data-type id of a port whose type is not known yet.
inline constexpr int CS_TYPE_NOT_SET = -1;

/// What the host knows of the signal at a block's port.
struct CorvPort {
    std::size_t width = 1;
    int dataTypeId = CS_TYPE_NOT_SET;
    bool isComplex = false;
    std::vector<std::size_t> dimensions{1};
    bool isContiguous = true; ///< Inputs only; otherwise the data are reached through element pointers.
    bool isConnected = false;
    void* data = nullptr; ///< Outputs only. A block counts events once its first output has data.
};

/// What the host is doing with a block.
enum CorvRunMode : int {
    CS_MODE_RUNNING,
    CS_MODE_CHECKING, ///< It only checks ports and parameters, which may still be empty.
};

/// The requests that a block's dispatcher takes. The answer is an int unless another type is given.
enum CorvMethod : int {
    CS_METHOD_GET_HOST_BLOCK_CALLBACK = 19,           ///< A `CorvHostBlockCallback`.
    CS_METHOD_GET_BLOCK_HANDLE = 21,                  ///< A double.
    CS_METHOD_GET_NET_DATA_TYPE_OVERRIDE = 27,        ///< An `fxpDataTypeOverride`.
    CS_METHOD_GET_MIN_MAX_LOG_SETTING = 28,           ///< 1 extremes and events, 2 events, 3 nothing.
    CS_METHOD_GET_MIN_MAX_OVERFLOW_ARCHIVE_MODE = 29, ///< Passed on without being looked at.
    CS_METHOD_GET_PRODUCTION_HARDWARE = 66,           ///< An `fxpProdHardware`.
    CS_METHOD_SET_U32_BIT_REGION_COMPLIANT = 146,     ///< No answer; the argument is the value.
    CS_METHOD_GET_U32_BIT_REGION_COMPLIANT = 147,
    CS_METHOD_SIM_TYPE_QUERY_A = 171, ///< 0 when the block is being simulated.
    CS_METHOD_GET_NET_SLOPE_CORRECTION_METHOD = 172,
    CS_METHOD_GET_DATA_TYPE_OVERRIDE_APPLIES_TO = 218, ///< An `fxpDataTypeOverrideScope`.
    CS_METHOD_GET_STRICT_SINGLE_SETTINGS = 270,        ///< A `CorvSingleSettings`.
    CS_METHOD_SIM_TYPE_QUERY_B = 325,                  ///< 0 when that simulation is a normal one.
};

/// How floating-point arithmetic is to be done.
struct CorvSingleSettings {
    bool strictSingle = false;
    bool floatMulNetSlope = false;
};

/// The one occasion on which a `CorvHostBlockCallback` is called.
inline constexpr int CS_OCCASION_BEFORE_LOGGING = 2;

/// Told that a block is about to send its instrumentation record. A diagnostic that it returns prevents that.
using CorvHostBlockCallback = void* (*)(const int* occasion, int argument, const char* path,
                                        _cvDataTypeAccess_tag* access);

/// One instance of a block in the simulator. `tarvon::host::Model::newBlock` makes one that is ready for use.
struct CorvStruct_tag {
    std::string name; ///< The kind of block.
    std::string path; ///< Identifies the instance.
    std::vector<CorvPort> inputs;
    std::vector<CorvPort> outputs;
    bool isReduced = false; ///< The host has optimised the block away.

    CorvRunMode mode = CS_MODE_RUNNING;
    bool isInitialisingParameters = false;
    /// Answers a request through `out`, which it leaves alone when it has no answer; may be empty.
    std::function<void(CorvStruct_tag* block, CorvMethod method, int argument, void* out)> dispatcher;
    _cvDataTypeAccess_tag* dataTypeAccess = nullptr;
    std::function<int(int dataTypeId)> dataTypeSize; ///< The bytes of one element; may be empty.

    /// The error status: all errors since the host last cleared it, oldest first.
    tarvon::host::Diagnostic error;
    /// The error status in its older form, which counts only while `error` is null.
    std::optional<std::string> errorText;

    bool hasError() const { return error || errorText; }
    void clearError()
    {
        error = tarvon::host::Diagnostic();
        errorText.reset();
    }
};
using CorvStruct = CorvStruct_tag;
