#pragma once

// All of Tarvon. block_properties.hpp explains the conventions of the flat interface.

// Context
#include <tarvon/auxiliary_clients.hpp>
#include <tarvon/block_properties.hpp>
#include <tarvon/client.hpp>
#include <tarvon/diagnostics.hpp>
#include <tarvon/features.hpp>
#include <tarvon/instrumentation.hpp>
#include <tarvon/math_events.hpp>
#include <tarvon/message_ids.hpp>
#include <tarvon/net_scaling.hpp>

// Scalars
#include <tarvon/fat_scalar.hpp>
#include <tarvon/scalar_arithmetic.hpp>
#include <tarvon/scalar_cast.hpp>
#include <tarvon/scalar_compare.hpp>
#include <tarvon/scalar_values.hpp>

// Type rules
#include <tarvon/cast_analysis.hpp>
#include <tarvon/compare_types.hpp>
#include <tarvon/overcoat.hpp>
#include <tarvon/overcoat_cache.hpp>
#include <tarvon/sum_block_types.hpp>
#include <tarvon/sum_derivation.hpp>
#include <tarvon/type_properties.hpp>
#include <tarvon/type_rules.hpp>

// Array operations
#include <tarvon/array_bitwise.hpp>
#include <tarvon/array_compare.hpp>
#include <tarvon/array_convert.hpp>
#include <tarvon/array_descriptor.hpp>
#include <tarvon/array_divide.hpp>
#include <tarvon/array_limits.hpp>
#include <tarvon/array_logical.hpp>
#include <tarvon/array_multiply.hpp>
#include <tarvon/array_sign.hpp>
#include <tarvon/array_sum.hpp>

// Math functions
#include <tarvon/cordic.hpp>
#include <tarvon/square_root.hpp>

// Table lookups
#include <tarvon/breakpoints.hpp>
#include <tarvon/table_lookup.hpp>

// Split table lookups
#include <tarvon/interpolation_nd.hpp>
#include <tarvon/lookup_methods.hpp>
#include <tarvon/prelookup.hpp>

// Block instances
#include <tarvon/block_client.hpp>
#include <tarvon/block_interface.hpp>
#include <tarvon/parameter_cast.hpp>
#include <tarvon/type_registration.hpp>

// Text
#include <tarvon/c_literals.hpp>
#include <tarvon/legacy_type_strings.hpp>
#include <tarvon/value_text.hpp>

// Value classes
#include <tarvon/data_exceptions.hpp>
#include <tarvon/data_type.hpp>
#include <tarvon/data_type_rule.hpp>
#include <tarvon/data_value.hpp>
#include <tarvon/math_control.hpp>
#include <tarvon/math_mode.hpp>
#include <tarvon/target_properties.hpp>
#include <tarvon/value_checks.hpp>

// Classifier and module
#include <tarvon/algo_classifier.hpp>
#include <tarvon/cast_fusion.hpp>
#include <tarvon/module.hpp>

// The host's facilities that a caller needs beside those in the signatures
#include <tarvon_host/array_inputs.hpp>
#include <tarvon_host/functions.hpp>
#include <tarvon_host/model.hpp>
#include <tarvon_host/objects.hpp>
#include <tarvon_host/terminate.hpp>
