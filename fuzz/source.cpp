/*
 * Builds library arguments from the fuzzer's bytes, from plain numbers up to descriptors, element
 * buffers and block contexts. The larger draws are made of the smaller ones: a scalar comes from
 * elements, which takes a buffer and fills its slots from integer and number. Objects handed out
 * by pointer or reference sit in deques that only grow, so later draws do not move them. A Source
 * first draws whether it is tame, then sets the library's switches; driveOneOf then lets one
 * driver draw from it. Once the input is used up, upTo gives 0 and flag gives false, so the first
 * choices serve as defaults.
 */
#include "source.hpp"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

namespace fuzz {
namespace {

__extension__ using Word = unsigned __int128;

class Client : public fxpClientProp {
public:
    // The settings are drawn in the order in which the members are declared, then the hardware and
    // the two rare flags. Nothing is drawn later, so a client answers the same way for its whole
    // life.
    explicit Client(Source& source)
        : onError_(static_cast<Errors>(source.upTo(2))), throwsFatalErrors_(source.flag()),
          eventLevel_(static_cast<fxpClientDiagnosticSetting>(source.upTo(FXP_DIAG_ERROR))),
          logMode_(static_cast<int>(source.upTo(FXP_LOG_OFF))), habits_(source.upTo(255))
    {
        productionHardware = source.hardware();
        setSilenceReportOfSatOverflow(source.rarely());
        if (source.rarely())
            setHoldErrorFlag();
    }

    // With Return the diagnostic stays as it is, for the library to pass on. Discard and Hold both
    // drop it, and Hold sets the error flag first.
    void receiveDiagnosticError(cvsvDiagnosticImpl*& diagnostic) override
    {
        if (onError_ == Errors::Hold)
            setHoldErrorFlag();
        if (onError_ != Errors::Return)
            cvsvDiscardDiagnostic(diagnostic);
    }
    void receiveFatalError(cvsvDiagnosticImpl*& diagnostic) override
    {
        // Without this setting a fatal error goes the way of an ordinary one, and onError_ decides
        // what becomes of it.
        if (throwsFatalErrors_)
            receiveFatalErrorAlwaysThrow(diagnostic);
        receiveDiagnosticError(diagnostic);
    }
    void receiveDiagnosticWarning(cvsvDiagnosticImpl*&) override {}
    void* callHostBlockCallback() override { return nullptr; }
    fxpClientProp* clone() const override { return new Client(*this); }

    int getSystemSettingForDoMinMaxLog() const override { return logMode_; }
    fxpClientDiagnosticSetting getDiagnosticSetting_Overflow() const override { return eventLevel_; }
    fxpClientDiagnosticSetting getDiagnosticSetting_Saturation() const override { return eventLevel_; }
    fxpClientDiagnosticSetting getDiagnosticSetting_DivByZero() const override { return eventLevel_; }
    FxpUseDivisionForNetSlopeComputation getNetSlopeCorrectionMethod() const override
    {
        return has(DividesSlopes) ? FXP_NET_SLOPE_DIVIDE : FXP_NET_SLOPE_MULTIPLY;
    }
    bool getUseFloatMulNetSlope() const override { return has(MultipliesFloatSlopes); }
    bool getSupportStrictSingle() const override { return has(StrictSingle); }
    bool getDoingParameterInit() const override { return has(Initialising); }
    // Inverted, so that a used-up input, which leaves habits_ at 0, answers true.
    bool isLogOverflowSetupValid() const override { return !has(CountsNothing); }
    bool isReportFixptConstUnderflowDiagnosticEnabled() const override { return has(WantsWarnings); }
    bool isReportFixptConstOverflowDiagnosticEnabled() const override { return has(WantsWarnings); }
    bool isReportFixptConstPrecisionLossDiagnosticEnabled() const override { return has(WantsWarnings); }

private:
    enum class Errors { Return, Discard, Hold };
    // Bit positions in habits_, not masks. Eight bits are drawn and six have a meaning, so two
    // more habits fit without a wider draw.
    enum Habit {
        DividesSlopes,
        MultipliesFloatSlopes,
        StrictSingle,
        Initialising,
        CountsNothing,
        WantsWarnings
    };
    // The shift binds tighter than the `&`: with habits_ at 4, StrictSingle gives 4 >> 2 & 1,
    // which is 1.
    bool has(Habit habit) const { return (habits_ >> habit & 1) != 0; }

    Errors onError_;
    bool throwsFatalErrors_;
    fxpClientDiagnosticSetting eventLevel_;
    int logMode_;
    unsigned habits_;
};

/// Copies as much of the value as the slot holds.
template <class T>
void put(std::span<char> slot, T value)
{
    // Takes the leading bytes, which on a little-endian machine are the low ones: 300 as a Word
    // leaves 44 in a slot of one byte. In a wider slot the remaining bytes keep what they had.
    std::copy_n(reinterpret_cast<const char*>(&value), std::min(slot.size(), sizeof value), slot.begin());
}

void putStored(std::span<char> slot, const Type& type, int stored)
{
    // Widening to Word extends the sign, so -1 becomes 16 bytes of 0xFF and stays -1 in a signed
    // slot of any smaller size.
    if (type.storesInteger())
        put(slot, static_cast<Word>(stored));
    else if (type.isSingle())
        put(slot, static_cast<float>(stored));
    else
        put(slot, static_cast<double>(stored));
}

} // namespace

Source::Source(const std::uint8_t* data, std::size_t size) : bytes_(data, size)
{
    CvSwitch* const switches[] = {CVFEAT_StrictSingleMath, CVFEAT_FxpAdvancedInstrumentation,
                                  CVFEAT_noPromotionBeyondInt, CVFEAT_FixedPointEnableSclDblReinterp,
                                  CVFEAT_DiagnosticsTesting};
    // One bit for each switch, lowest first: 5 turns on the first and the third and turns the
    // others off. Each switch is set either way, so no setting carries over from the previous
    // input.
    unsigned settings = upTo(255);
    for (CvSwitch* each : switches) {
        each->set(static_cast<int>(settings & 1));
        settings >>= 1;
    }
}

int Source::integer()
{
    constexpr int kLimits[] = {INT_MAX, INT_MIN, INT_MAX / 2, INT_MIN / 2, 1024, -1074, 128, -128};
    switch (upTo(7)) {
    case 7:
        return bytes_.ConsumeIntegral<int>();
    case 6: {
        // Held in 64 bits because INT_MAX + 127 or INT_MIN - 128 would overflow an int before
        // clampToInt sees it.
        const std::int64_t limit = pick(kLimits);
        return tarvon::clampToInt(limit + static_cast<std::int8_t>(upTo(255)));
    }
    case 5:
    case 4:
        // The cast folds the upper half of the range to negative numbers: 200 becomes -56.
        return static_cast<std::int8_t>(upTo(255));
    case 3:
    case 2:
        return -static_cast<int>(upTo(15));
    default:
        return static_cast<int>(upTo(15));
    }
}

double Source::number()
{
    constexpr double kLimits[] = {0.0, INFINITY, NAN, DBL_MAX, DBL_MIN, DBL_TRUE_MIN, FLT_MAX, 0x1p31, 0x1p63};
    switch (upTo(4)) {
    case 4:
        // Any bit pattern, so also subnormals and NaNs with odd payloads.
        return std::bit_cast<double>(bytes_.ConsumeIntegral<std::uint64_t>());
    case 3:
        return flag() ? -pick(kLimits) : pick(kLimits);
    case 2: {
        // Drawn in a statement of its own, because two draws among the arguments of one call would
        // have no fixed order. A mantissa of 3 and an exponent of -2 give 0.75.
        const int mantissa = integer();
        return std::ldexp(mantissa, integer());
    }
    case 1:
        // Tenths mostly have no exact binary form and so need rounding.
        return integer() / 10.0;
    default:
        return integer();
    }
}

Type Source::newType()
{
    constexpr Type kBuiltIn[] = {Type::doubleDataType(), Type::singleDataType(), Type::booleanDataType()};
    constexpr int kWordLengths[] = {16, 8, 32, 64, 128, 1, 2, 31, 33, 63, 65, 127};
    if (upTo(3) == 3)
        return pick(kBuiltIn);

    Type type;
    // The unusual parts below each turn up once in 16 times for a tame input and once in 4
    // otherwise.
    const unsigned odds = isTame_ ? 15 : 3;
    if (upTo(odds) == odds)
        type.mode = flag() ? enumerator(FXP_MODE_BOOLEAN) : FXP_MODE_SCALED_DOUBLE;
    type.signedness = flag();
    // The rare case allows zero, negative and huge lengths. Otherwise it is 1 to 128 bits, or a
    // table entry at or next to a power of two.
    type.wordLength = rarely() ? integer() : flag() ? 1 + static_cast<int>(upTo(127)) : pick(kWordLengths);
    type.fixedExponent = integer();
    // The second form stays from 1 to 1.995, for example 1.5 when 100 is drawn; the first may be
    // zero, negative or not finite.
    if (upTo(odds) == odds)
        type.slopeAdjustment = flag() ? number() : 1 + upTo(199) / 200.0;
    if (upTo(odds) == odds)
        type.bias = number();
    return type;
}

const Type& Source::type()
{
    // The test for an empty deque comes first, as `size() - 1` would wrap around without a
    // descriptor to reuse.
    return types_.empty() || flag() ? types_.emplace_back(newType()) : types_[upTo(types_.size() - 1)];
}

const Type& Source::legalType()
{
    const Type& any = type();
    // Falls back on a default descriptor, which must therefore be one that can have values. It
    // joins the deque, so type may return it later.
    return any.canHaveValues() ? any : types_.emplace_back();
}

fxpScalarOversized Source::scalar(const Type& legalType)
{
    fxpScalarOversized value;
    fhpReformatThin2Fat(&value, &legalType, elements(legalType, 1));
    return value;
}

const fxpOperationChoices* Source::choices()
{
    choices_.push_back({enumerator(FXP_ROUNDING_CONVERGENT), enumerator(FXP_OVERFLOW_SATURATE)});
    return &choices_.back();
}

FXP::MathMode Source::mathMode()
{
    const fxpOperationChoices* modes = choices();
    return {modes->roundingMode, modes->overflowMode};
}

fxpProdHardware Source::hardware()
{
    // Rising sizes unless the rare case replaces all five with arbitrary integers, which may be
    // negative or out of order.
    std::array sizes{8, 16, 32, flag() ? 64 : 32, 64};
    if (rarely())
        std::generate(sizes.begin(), sizes.end(), [&] { return integer(); });
    const fxpHWDeviceType device = enumerator(FXP_HW_UNKNOWN);
    const fxpHWIntDivRounding rounding = enumerator(FXP_HW_DIV_UNDEFINED);
    if (flag())
        return {device, sizes[0], sizes[1], sizes[2], sizes[3], sizes[4], rounding};
    return {device, sizes[0], sizes[1], sizes[2], sizes[3], rounding};
}

fxpBlockProperties* Source::context()
{
    // Of eight kinds, 0 is null, 1 is left as constructed, 2 gets the library's defaults and the
    // other five get a client and a log.
    const unsigned kind = upTo(7);
    if (kind == 0)
        return nullptr;
    fxpBlockProperties* context = &contexts_.emplace_back();
    if (kind == 2) {
        fxpSetBlockPropertiesDefault(context);
    } else if (kind > 2) {
        context->setFxpClientProp(new Client(*this));
        fxpLogStruct_Init(context, 1);
    }
    return context;
}

char* Source::buffer(std::size_t size)
{
    // An offset of 1 makes the address odd. The block still ends right after the last requested
    // byte, so a memory checker can see an overrun of a single byte. The bytes start as zero.
    const std::size_t offset = flag();
    return buffers_.emplace_back(offset + size).data() + offset;
}

void Source::fillElement(const Type& type, std::span<char> slot)
{
    // Integers are random bytes, a small or limiting number, or a value next to a power of two
    // near the word length. For 16 bits and a draw of 1 that is 1 << 15, so 32768 or 32767. The
    // remainder by 128 keeps the shift within Word for odd word lengths.
    if (type.isSingle())
        put(slot, static_cast<float>(number()));
    else if (!type.storesInteger())
        put(slot, number());
    else if (flag())
        std::generate(slot.begin(), slot.end(), [&] { return static_cast<char>(upTo(255)); });
    else if (flag())
        put(slot, (Word{1} << ((static_cast<unsigned>(type.wordLength) - upTo(3)) % 128)) - upTo(1));
    else
        putStored(slot, type, integer());
}

char* Source::elements(const Type& type, std::size_t count, std::size_t slotSize)
{
    char* const data = buffer(count * slotSize);
    const auto slot = [&](std::size_t i) { return std::span(data + i * slotSize, slotSize); };
    // A run such as -3, 2, 7 comes from a first value of -3 and a step of 5; a step of 0 repeats
    // one value.
    if (count > 1 && flag()) {
        const int first = static_cast<std::int8_t>(upTo(255));
        const int step = static_cast<int>(upTo(16));
        for (std::size_t i = 0; i < count; ++i)
            putStored(slot(i), type, first + step * static_cast<int>(i));
        return data;
    }
    // At most eight elements are drawn, so a long array does not use up the input. With a period
    // of 3, element 3 copies element 0 and element 4 copies element 1, which needs the loop to go
    // upwards.
    const std::size_t period = count > 1 ? 1 + upTo(7) : 1;
    for (std::size_t i = 0; i < count; ++i) {
        if (i < period)
            fillElement(type, slot(i));
        else
            std::copy_n(slot(i - period).begin(), slotSize, slot(i).begin());
    }
    return data;
}

char* Source::elements(const Type& type, std::size_t count)
{
    return elements(type, count, fxpDataTypeProp_GetSize(&type));
}

void driveOneOf(std::span<const Driver> drivers, const std::uint8_t* data, std::size_t size)
{
    Source source(data, size);
    try {
        // The table must not be empty, since pick draws an index up to its size minus one.
        // Exceptions of other types pass through, and libFuzzer reports them as a crash.
        source.pick(drivers)(source);
    } catch (const rk::except::IException&) {
        // A documented way to fail.
    }
}

} // namespace fuzz
