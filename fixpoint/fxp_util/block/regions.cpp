/*
 * Reads and writes integer elements in 32-bit regions, counted from the lowest bits up. Narrow
 * elements are read through a Fat value, wide ones straight from memory. Reading past the top
 * region gives the sign extension, and writing there changes nothing.
 */
#include <tarvon/type_registration.hpp>

#include "fxp_util/block/legacy_wide.hpp"
#include "fxp_util/scalar/thin.hpp"

#include <tarvon/fat_scalar.hpp>

#include <cstring>

using namespace tarvon;

namespace {

constexpr std::size_t kRegionSize = kRegionBits / 8;

/// The region that holds the highest bit of the word.
unsigned topRegionOf(const fxpDataTypeProp& type)
{
    // Subtracting one keeps full regions from spilling over: 32 bits give region 0, 33 bits give
    // region 1.
    return (Word(type).length - 1) / kRegionBits;
}

} // namespace

bool fxpThinValueIsNegative(const void* element, const fxpDataTypeProp* type)
{
    const ThinFormat format(*type);
    if (!type->storesInteger())
        return format.load(element).FltPt < 0.0;
    // The sign is taken from the container's last byte, so it relies on little-endian order.
    return type->isSigned() && static_cast<const signed char*>(element)[format.size() - 1] < 0;
}

unsigned fxpGetU32BitRegion(const void* element, const fxpDataTypeProp* type, unsigned region)
{
    if (!type->storesInteger())
        return 0;
    if (!isWideInteger(*type)) {
        const Fat value = ThinFormat(*type).load(element);
        return fxp_FATPT_GetU32Chunk(&value, type, region);
    }

    // A wide element is read as it stands, and its sign is that of its container.
    const bool isNegative = fxpThinValueIsNegative(element, type);
    if (region > topRegionOf(*type))
        return isNegative ? ~0U : 0U;
    std::uint32_t stored = 0;
    std::memcpy(&stored, static_cast<const char*>(element) + region * kRegionSize, kRegionSize);
    // Sets the bits above the word: in region 1 of a negative 40-bit element these are the upper
    // 24.
    return isNegative ? stored | fromBits(~Word(*type).mask()).FixPt[region] : stored;
}

unsigned fxpSetU32BitRegion(void* element, const fxpDataTypeProp* type, unsigned value, unsigned region)
{
    const unsigned top = topRegionOf(*type);
    if (!type->storesInteger() || region > top)
        return fxpGetU32BitRegion(element, type, region);

    const ThinFormat format(*type);
    Fat alone;
    const unsigned stored = fxp_FATPT_SetU32Chunk(&alone, type, type->isBoolean() ? value != 0 : value, region);
    // The store fills a whole container, so it goes to a scratch buffer first and the element's
    // other regions stay as they are.
    char packed[sizeof(Fat)] = {};
    format.store(packed, alone);

    // The top region brings the sign extension with it, up to the end of the container.
    const std::size_t offset = region * kRegionSize;
    // The top region is copied to the container's end and no further: a one-byte element gets 1
    // byte, not 4.
    std::memcpy(static_cast<char*>(element) + offset, packed + offset,
                region == top ? format.size() - offset : kRegionSize);
    return stored;
}

unsigned fxpGetU32BitRegionLegacyEd7(const void* element, const fxpDataTypeProp* type, unsigned region)
{
    return fxpGetU32BitRegion(element, type, region);
}

unsigned fxpSetU32BitRegionLegacyEd7(void* element, const fxpDataTypeProp* type, unsigned value,
                                     unsigned region)
{
    return fxpSetU32BitRegion(element, type, value, region);
}
