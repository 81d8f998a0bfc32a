/*
 * Keeps recent two-input results for one target at a time, under one mutex. The list runs from the
 * most to the least recently used entry, and the index maps a key's hash to list positions. An
 * insert for another target empties both first, while a lookup for another target is just a miss.
 */
#include <tarvon/overcoat_cache.hpp>

#include <algorithm>
#include <iterator>

OvercoatResultCache overcoatResultCache;

bool OvercoatResultCache::lookup(const FXPCORE::cacheKeyType& key, OvercoatResult& result)
{
    const std::scoped_lock lock(fMutex);
    const auto entry = servesTargetOf(key) ? find(key) : fEntries.end();
    if (entry == fEntries.end()) {
        ++fMissCount;
        return false;
    }
    // Splicing moves the node without invalidating iterators, so the index needs no update.
    fEntries.splice(fEntries.begin(), fEntries, entry);
    result = entry->result;
    ++fHitCount;
    return true;
}

void OvercoatResultCache::insert(const FXPCORE::cacheKeyType& key, const OvercoatResult& result)
{
    constexpr std::size_t kCapacity = 129;
    const std::scoped_lock lock(fMutex);
    if (!servesTargetOf(key)) {
        clear();
        fHardware = key.hardwareInfo();
        fMaxWordLength = key.maxWordLength();
    }
    // Evicting before the push keeps the list within its capacity.
    if (fEntries.size() >= kCapacity)
        evict();
    fEntries.push_front({key, result});
    fIndex.emplace(key.hash(), fEntries.begin());
    ++fInsertCount;
}

void OvercoatResultCache::flush()
{
    const std::scoped_lock lock(fMutex);
    clear();
}

void OvercoatResultCache::evictLeastRecent()
{
    const std::scoped_lock lock(fMutex);
    evict();
}

// Expects fMutex to be held, as evict and find do. A change of target also counts as a flush.
void OvercoatResultCache::clear()
{
    fIndex.clear();
    fEntries.clear();
    ++fFlushCount;
}

void OvercoatResultCache::evict()
{
    if (fEntries.empty())
        return;
    const auto victim = std::prev(fEntries.end());
    const auto [first, last] = fIndex.equal_range(victim->key.hash());
    // Different keys may share a hash, so the index entry is matched by list position, and removed
    // while the victim still exists.
    fIndex.erase(std::find_if(first, last, [&](const auto& indexed) { return indexed.second == victim; }));
    fEntries.erase(victim);
    ++fEvictCount;
}

bool OvercoatResultCache::servesTargetOf(const FXPCORE::cacheKeyType& key) const
{
    const fxpProdHardware& hardware = key.hardwareInfo();
    return hardware.getHWDeviceType() == fHardware.getHWDeviceType() && key.maxWordLength() == fMaxWordLength &&
           hardware.getHWIntegerWordlengths().isEqual(fHardware.getHWIntegerWordlengths());
}

OvercoatResultCache::Entries::iterator OvercoatResultCache::find(const FXPCORE::cacheKeyType& key)
{
    // Most requests repeat the one before.
    if (!fEntries.empty() && fEntries.front().key == key)
        return fEntries.begin();
    const auto [first, last] = fIndex.equal_range(key.hash());
    const auto found =
        std::find_if(first, last, [&](const auto& indexed) { return indexed.second->key == key; });
    return found == last ? fEntries.end() : found->second;
}
