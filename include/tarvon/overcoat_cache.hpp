#pragma once

#include <tarvon/export.hpp>

#include <tarvon_host/type_selection.hpp>

#include <cstdint>
#include <list>
#include <map>
#include <mutex>

/// An overcoat type with its `OvercoatFlags`.
struct OvercoatResult {
    fxpDataTypeProp type;
    int flags = 0;
};

/// The 129 most recently used overcoats of two types, all for one target: the same kind of device, integer
/// sizes and maximum word length. Threads may look up and insert at once; the counters are written under the
/// same lock, so read them only while no other thread uses the cache.
class TARVON_API OvercoatResultCache {
public:
    OvercoatResultCache() = default;
    OvercoatResultCache(const OvercoatResultCache&) = delete;
    OvercoatResultCache& operator=(const OvercoatResultCache&) = delete;

    /// Whether the key is there; if so, writes its result. A key for another target only misses.
    bool lookup(const FXPCORE::cacheKeyType& key, OvercoatResult& result);
    /// Adds a result. A key for another target first empties the cache, which adopts that target.
    void insert(const FXPCORE::cacheKeyType& key, const OvercoatResult& result);
    /// Empties the cache.
    void flush();
    /// Removes the entry that was used longest ago, if any.
    void evictLeastRecent();

    /// How often each of these has happened.
    std::uint32_t fFlushCount = 0;
    std::uint32_t fHitCount = 0;
    std::uint32_t fMissCount = 0;
    std::uint32_t fInsertCount = 0;
    std::uint32_t fEvictCount = 0;

private:
    struct OvercoatResultCacheEntry {
        FXPCORE::cacheKeyType key;
        OvercoatResult result;
    };
    using Entries = std::list<OvercoatResultCacheEntry>;
    using Index = std::multimap<std::uint32_t, Entries::iterator>;

    // These expect the lock to be held.
    bool servesTargetOf(const FXPCORE::cacheKeyType& key) const;
    Entries::iterator find(const FXPCORE::cacheKeyType& key);
    void clear();
    void evict();

    std::mutex fMutex;

    fxpProdHardware fHardware = fxpProdHardware::getASICTypeHardware();
    int fMaxWordLength = tarvon::kMaxWordLength;
    Entries fEntries; ///< Most recently used first.
    Index fIndex;     ///< By hash.
};

/// The cache that the library uses.
extern TARVON_API OvercoatResultCache overcoatResultCache;
