#pragma once

#include <tarvon_host/arrays.hpp>
#include <tarvon_host/diagnostics.hpp>

#include <functional>
#include <span>
#include <string>

/// Calls a host-language function by name. The caller owns the outputs and the returned diagnostic, which is
/// null unless the function is not defined or throws.
TARVON_HOST_API cvsvDiagnosticImpl* cvsvFEVAL_NoThrow(const char* name, std::span<zrArray_tag*> outputs,
                                                      std::span<const zrArray_tag* const> inputs);

namespace tarvon::host {

/// A function of the host language.
using Function =
    std::function<void(std::span<zrArray_tag*> outputs, std::span<const zrArray_tag* const> inputs)>;

/// Defines or replaces a function; an empty one removes the definition. Threads may call functions at once, but
/// not while one is being defined.
TARVON_HOST_API void defineFunction(const std::string& name, Function function);

} // namespace tarvon::host
