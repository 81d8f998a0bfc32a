/*
 * Converts and tests arrays whose element types are known only by their id in a type table. A
 * Layout is built for each id first; it finds the element size and, for built-in and fixed-point
 * types, a format that loads and stores elements as Fat values. Conversion takes one of three
 * routes, chosen by which side has a descriptor, while the two tests share one loop. Failure shows
 * only as a false result, and output written before the failing element stays.
 */
#include <tarvon/type_registration.hpp>

#include "fxp_util/scalar/cast.hpp"
#include "fxp_util/scalar/compare.hpp"
#include "fxp_util/scalar/thin.hpp"
#include "fxp_util/type_lookup.hpp"

#include <tarvon/auxiliary_clients.hpp>

#include <cstring>

using namespace tarvon;
using CVTypeSys::DataTypeTable;

namespace {

/// How the elements of one of the table's types lie in an array.
class Layout {
public:
    // An id without a descriptor gets the double format just so that format_ can be built. Nothing
    // may load or store through it, so isOurs() or the fixed-point test has to come first.
    Layout(const DataTypeTable& table, int id)
        : type_(findDescriptor(&table, id)), format_(type_ ? *type_ : kDoubleType)
    {
        if (const CVTypeSys::DataType* entry = resolvedEntry(&table, id))
            size_ = std::max(entry->getSize(), 0);
        format_.fillSlotsOf(size_);
    }

    /// Whether the id has an entry whose size can be right.
    bool isValid() const { return size_ >= (isOurs() ? format_.size() : 1); }
    /// Whether the type is built in or fixed point. Of any other, only the addresses are known.
    bool isOurs() const { return type_ != nullptr; }
    const fxpDataTypeProp& type() const { return *type_; }

    // The step between elements is the table's entry size, not the format's own size, which
    // isValid() allows to be smaller.
    const void* address(const void* array, int i) const { return static_cast<const char*>(array) + i * size_; }
    void* address(void* array, int i) const { return static_cast<char*>(array) + i * size_; }
    Fat load(const void* array, int i) const { return format_.load(address(array, i)); }
    void store(void* array, int i, Fat value) const { format_.store(address(array, i), value); }

private:
    const fxpDataTypeProp* type_;
    ThinFormat format_;
    // Stays 0 when the id has no entry. A type without a descriptor then fails isValid(), which
    // asks for at least 1.
    std::size_t size_ = 0;
};

Modes modesOf(const fxpTypeTableConvertOptions* options)
{
    constexpr fxpTypeTableConvertOptions kValid;
    // The comparison is bounded by the tag's size, so a tag without a terminator is not read past
    // its end. Modes are taken only from options whose tag matches.
    const bool isValid = options && std::strncmp(options->tag, kValid.tag, sizeof kValid.tag) == 0;
    return isValid ? Modes{options->roundingMode, options->overflowMode} : kNearestSaturate;
}

/// Whether the step succeeds for each index; the first that does not is the last.
template <class Step>
bool succeedsForAll(int count, Step step)
{
    // A count of zero or less runs no step and gives true.
    for (int i = 0; i < count; ++i)
        if (!step(i))
            return false;
    return true;
}

/// out[i] = test(layout, i), if the id is fixed point.
template <class Test>
bool testEach(_cvDataTypeAccess_tag* access, int id, int count, std::uint8_t* out, Test test)
{
    if (dtaDataTypeIdIsFixPt(access, id) == 0)
        return false;
    const Layout layout(*access->table, id);
    if (!layout.isValid())
        return false;
    for (int i = 0; i < count; ++i)
        out[i] = test(layout, i);
    return true;
}

} // namespace

bool fxpDataTypeConvertCallback(_cvDataTypeAccess_tag* access, const char* path, int dstId, int srcId,
                                int count, const void* src, const fxpTypeTableConvertOptions* options,
                                void* dst)
try {
    if (!access || !access->table)
        return false;
    DataTypeTable& table = *access->table;
    const Layout in(table, srcId);
    const Layout out(table, dstId);
    if (!in.isValid() || !out.isValid() || (!in.isOurs() && !out.isOurs()))
        return false;

    // Values for a foreign type go through double, one element per call to the table's own
    // conversion.
    if (!out.isOurs())
        return succeedsForAll(count, [&](int i) {
            const double value = realWorldValue(in.load(src, i), in.type());
            return table.convertToUsingDstId(dstId, CV_DOUBLE, 1, &value, nullptr, out.address(dst, i));
        });

    fxpBlockProperties context;
    fxpBlockProp_SetDtaPath(&context, access, path);
    Call call(&context, modesOf(options));
    // The value is computed before this check runs, so an element whose conversion stops the call
    // is not written, and the loop ends there.
    const auto store = [&](int i, Fat value) {
        if (!call.stopped())
            out.store(dst, i, value);
        return !call.stopped();
    };
    // From a foreign type the table first produces a double. If that fails, the && keeps the unset
    // value from being converted and stored.
    if (!in.isOurs())
        return succeedsForAll(count, [&](int i) {
            double value = 0.0;
            return table.convertToUsingSrcId(srcId, CV_DOUBLE, 1, in.address(src, i), nullptr, &value) &&
                   store(i, fromReal(call, out.type(), value, call.modes()));
        });

    // Set up once for the pair of types and reused for each element.
    const Cast cast(call, out.type(), in.type());
    return succeedsForAll(count, [&](int i) { return store(i, cast(in.load(src, i))); });
} catch (...) {
    // The client throws its fatal errors, and a foreign type's callback may throw anything.
    return false;
}

bool fxpObsDataTypeConvertCallback(_cvDataTypeAccess_tag* access, const char* path, int dstId, int srcId,
                                   int count, const void* src, const fxpTypeTableConvertOptions* options,
                                   void* dst)
{
    return fxpDataTypeConvertCallback(access, path, dstId, srcId, count, src, options, dst);
}

bool fxpDataTypeGreaterThanCallback(_cvDataTypeAccess_tag* access, const char* /*path*/, int id, int count,
                                    const void* a, const void* b, const void* /*options*/, std::uint8_t* out)
{
    return testEach(access, id, count, out, [&](const Layout& layout, int i) {
        return Comparison(layout.type())(layout.load(a, i), layout.load(b, i)) == FXP_COMPARE_GREATER;
    });
}

bool fxpDataTypeIsPositiveCallback(_cvDataTypeAccess_tag* access, const char* /*path*/, int id, int count,
                                   const void* values, const void* /*options*/, std::uint8_t* out)
{
    return testEach(access, id, count, out, [&](const Layout& layout, int i) {
        const Fat value = layout.load(values, i);
        // Zero needs its own test because it is not negative either.
        return !isNegative(value, layout.type()) && !isZero(value, layout.type());
    });
}
