#pragma once

#include <tarvon_host/type_table.hpp>

#include <cstddef>
#include <functional>
#include <vector>

/// What the host knows of the signal at a block's port.
struct CorvPort {
    std::size_t width = 1;
    int dataTypeId = -1; ///< -1 until the type is known.
    bool isComplex = false;
    std::vector<std::size_t> dimensions{1};
    bool isContiguous = true; ///< Inputs only; otherwise the data are reached through element pointers.
};

/// One instance of a block in the simulator.
struct CorvStruct_tag {
    std::vector<CorvPort> inputs;
    std::vector<CorvPort> outputs;
    std::function<int(int dataTypeId)> dataTypeSize; ///< The bytes of one element; may be empty.
};
using CorvStruct = CorvStruct_tag;
