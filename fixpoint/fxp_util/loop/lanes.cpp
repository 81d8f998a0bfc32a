// A block's bookkeeping, and the way between lanes and arrays.

#include "fxp_util/loop/lanes.hpp"

#include "fxp_util/context/math_events.hpp"
#include "fxp_util/loop/arrays.hpp"

#include <cmath>
#include <cstring>

namespace tarvon {
namespace {

using Container = ThinFormat::Container;

/// Returns `use(lanes' pointer)` for stored integers; declines the block for doubles.
template <class Result, class Use>
Result withIntegers(Lanes lanes, Use use)
{
    return std::visit(
        [&]<class Lane>(const Lane* values) {
            if constexpr (!std::is_floating_point_v<Lane>) {
                if (!lanes.block.isDeclined())
                    return use(values);
            }
            lanes.block.decline();
            return Result();
        },
        lanes.values);
}

/// Returns `use(Stored{})` for the unsigned integer that is as large as the container.
template <class Use>
auto withUnsignedOf(const ThinFormat& format, Use use)
{
    switch (format.size()) {
    case 1:
        return use(std::uint8_t{});
    case 2:
        return use(std::uint16_t{});
    case 4:
        return use(std::uint32_t{});
    case 8:
        return use(std::uint64_t{});
    default:
        return use(UInt128{});
    }
}

/// An element that need not be aligned.
template <class Stored>
struct [[gnu::packed, gnu::may_alias]] Unaligned
{
    Stored value;
};

template <class Lane, class Stored, class Unpack>
Lanes loadAs(Block& block, const std::byte* elements, Unpack unpack)
{
    return block.map<Lane>([=](const Unaligned<Stored>& element) { return unpack(element.value); },
                           reinterpret_cast<const Unaligned<Stored>*>(elements));
}

Lanes loadIntegers(Block& block, const std::byte* elements, const ThinFormat& format)
{
    const Word word = format.word();
    return withUnsignedOf(format, [&]<class Stored>(Stored) {
        return block.withLaneOf(word, [&]<class Lane>(Lane) {
            using Bits = Wrapping<Lane>;
            const auto mask = static_cast<Bits>(word.mask());
            const auto sign = static_cast<Bits>(bitsOf(word.smallest()));
            return loadAs<Lane, Stored>(
                block, elements, [=](Stored bits) { return ((static_cast<Bits>(bits) & mask) ^ sign) - sign; });
        });
    });
}

/// Whether the client is one of the caller's. It hears each event between the logs and stores of the elements
/// around it, and may come to hold an error at any of them: only the element loop can give it that. The
/// library's own clients only count.
bool hearsEachEvent(const fxpBlockProperties* bp)
{
    const fxpClientProp* client = clientOf(bp);
    return client && !isLibraryClient(*client);
}

} // namespace

template <class Lane>
const Lane* Block::as(Lanes lanes)
{
    return withIntegers<const Lane*>(lanes, [&]<class Held>(const Held* values) -> const Lane* {
        if constexpr (std::same_as<Held, Lane>)
            return values;
        else
            return std::get<const Lane*>(map<Lane>([](Held value) { return value; }, values).values);
    });
}

template const std::int32_t* Block::as(Lanes);
template const std::int64_t* Block::as(Lanes);
template const Int128* Block::as(Lanes);

Lanes Block::broadcast(Fat value, const fxpDataTypeProp& type)
{
    if (!type.storesInteger())
        return decline();
    const Word word(type);
    return withLaneOf(word, [&]<class Lane>(Lane) {
        return map<Lane>([stored = word.valueOf<Lane>(value)] { return stored; });
    });
}

Extremes Block::extremes(Lanes lanes)
{
    return withIntegers<Extremes>(lanes, [&](const auto* values) {
        return vectorised([=, size = size_] {
            auto min = values[0];
            auto max = values[0];
            for (std::size_t i = 0; i < size; ++i) {
                min = values[i] < min ? values[i] : min;
                max = values[i] > max ? values[i] : max;
            }
            return Extremes{min, max};
        });
    });
}

void Block::noteLogged(Lanes lanes, const fxpDataTypeProp& type)
{
    // Whether all values are integers cannot be told from the extremes.
    if (CVFEAT_FxpAdvancedInstrumentation->value() != 0)
        decline();
    const auto [min, max] = extremes(lanes);
    const double values[] = {realWorldValue(Word(type).wrap(static_cast<UInt128>(min)), type),
                             realWorldValue(Word(type).wrap(static_cast<UInt128>(max)), type)};
    // Equal values have equal bits but for zero. With a bias of minus zero, negative stored integers too small
    // to count give -0 and the others +0, and then the log keeps whichever came first: only the element loop
    // knows which.
    if (std::signbit(type.bias) && (values[0] == 0.0 || values[1] == 0.0))
        decline();
    for (const double value : values) {
        minLogged_ = std::min(minLogged_, value);
        maxLogged_ = std::max(maxLogged_, value);
    }
    logged_ += size_;
}

bool Block::commit()
{
    fxpBlockProperties* bp = call_.context();
    if (isDeclined() || call_.stopped() || ((overflows_ != 0 || saturations_ != 0) && hearsEachEvent(bp)))
        return false;

    countUnreportedEvents(bp, FXP_OVERFLOW_WRAP, overflows_);
    countUnreportedEvents(bp, FXP_OVERFLOW_SATURATE, saturations_);
    CVFEAT_StrictSingleMath->countUses(floatingCasts_);
    if (logged_ != 0) {
        fxpLogStruct_tag& record = *call_.client()->getFxpLogs();
        record.minValue = std::min(record.minValue, minLogged_);
        record.maxValue = std::max(record.maxValue, maxLogged_);
        CVFEAT_FxpAdvancedInstrumentation->countUses(logged_);
    }
    return true;
}

Lanes ArrayView::load(Block& block, const std::byte* data, std::size_t first) const
{
    if (!isDense(first, block.size()))
        return block.decline();
    const std::byte* elements = data + offsetOf(first);
    block.noteRead({elements, partSize_});
    switch (format_.container()) {
    case Container::Boolean:
        return loadAs<std::int32_t, std::uint8_t>(block, elements, [](std::uint8_t byte) { return byte != 0; });
    case Container::Single:
        return loadAs<double, float>(block, elements, [](float value) { return value; });
    case Container::Double:
        return loadAs<double, double>(block, elements, [](double value) { return value; });
    default:
        return loadIntegers(block, elements, format_);
    }
}

Lanes MinMaxLog::operator()(Lanes values) const
{
    if (isOn())
        values.block.noteLogged(values, type_);
    return values;
}

bool Output::commit(Block& block) const
{
    // In another type the logged bits need not be in the order of the lanes.
    return (!logged.isOn() || storageType() == type_) && block.commit();
}

bool Output::storeReal(Block& block, Lanes results) const
{
    if (!isDense(block.first(), block.size()) || !type_.storesInteger() ||
        block.overwritesRead({data_ + offsetOf(block.first()), partSize_}))
        return false;
    return withIntegers<bool>(results, [&](const auto* values) {
        if (!commit(block))
            return false;
        withUnsignedOf(format_, [&]<class Stored>(Stored) {
            auto* elements = reinterpret_cast<Unaligned<Stored>*>(data_ + offsetOf(block.first()));
            vectorised([=, size = block.size()] {
                for (std::size_t i = 0; i < size; ++i)
                    elements[i].value = static_cast<Stored>(values[i]);
            });
        });
        return true;
    });
}

} // namespace tarvon
