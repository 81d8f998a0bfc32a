#pragma once

// What a caller of the n-D lookup asks for, as the general way and the machine words both read it.

#include <tarvon/interpolation_nd.hpp>

namespace tarvon::nd {

/// One of the caller's reports, and the number by which it names an input.
struct Report {
    void operator()() const
    {
        if (first && *first < 0)
            *first = static_cast<int>(number);
    }

    int* first;
    unsigned number;
};

/// What the caller asked for.
struct Request {
    InputInfo& info;
    LookupIntrp interpolation;
    LookupExtrp extrapolation;
    IndexingConvention_tag indexing;
    int* firstClampedIndex;
    int* firstClampedFraction;
    int* firstClampedIndexOnly;
    int* firstNonIntegral;
};

enum class Range { Within, Below, Above };

} // namespace tarvon::nd
