/*
 * Chooses one type for the fractions of several dimensions from pairs of types: a floating type as
 * soon as one of them does not store integers, and otherwise an unsigned word as long as the
 * longest.
 */
#include <tarvon/table_lookup.hpp>

#include "fxp_util/derived_types.hpp"

using namespace tarvon;

void fxpDetermineCommonFractionDataType(unsigned count, const fxpDataTypeProp* const* typesA,
                                        const fxpDataTypeProp* const* typesB, const fxpDataTypeProp* typeC,
                                        const fxpDataTypeProp* typeD, fxpDataTypeProp* result)
{
    int longest = 0;
    bool anyFloating = false;
    bool allSingle = true;
    const auto include = [&](const fxpDataTypeProp& a, const fxpDataTypeProp& b) {
        longest = std::max({longest, a.wordLength, b.wordLength});
        if (!a.storesInteger() || !b.storesInteger()) {
            anyFloating = true;
            allSingle = allSingle && a.isSingle() && b.isSingle();
        }
    };
    include(*typeC, *typeD);
    for (unsigned i = 0; i < count; ++i)
        include(*typesA[i], *typesB[i]);

    // All-fixed inputs of 8 and 16 bits give {false, 16, 15}; a single paired with a fixed type
    // gives double.
    if (anyFloating)
        *result = allSingle ? kSingleType : kDoubleType;
    else
        *result = {false, longest, longest - 1};
}
