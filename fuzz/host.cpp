// The fuzzer of what a host's blocks call: the block-instance interface, the registration of types with the
// host's table and its legality check, and the casts of block parameters.
#include "source.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace fuzz {
namespace {

// Stops the process when a property does not hold, which a fuzzing engine records as a crash
// together with the input that led to it. Unlike assert, the test stays in force in builds that
// define NDEBUG.
void expect(bool holds)
{
    if (!holds)
        std::abort();
}

/// A model with one block, both set up from the source, and the ids that the block has come across.
class Host {
public:
    // Every setting is drawn from the source in this order. A draw that is added, removed or moved
    // shifts the ones after it, so an input stored earlier would then set up another host.
    explicit Host(Source& source) : block(model.newBlock("Gain", source.rarely() ? "" : "model/gain"))
    {
        model.dataTypeOverride = source.enumerator(FXP_OVERRIDE_IGNORED);
        model.overrideAppliesTo = source.enumerator(FXP_OVERRIDE_FIXED_POINT);
        model.minMaxLogging = static_cast<int>(source.upTo(4));
        model.hardware = source.hardware();
        model.netSlopeMethod = source.enumerator(FXP_NET_SLOPE_DIVIDE);
        model.singleSettings = {source.flag(), source.flag()};
        model.types.parameterLevels = {levelOf(source), levelOf(source), levelOf(source)};
        model.types.eventLevels = {levelOf(source), levelOf(source)};

        block.mode = source.rarely() ? CS_MODE_CHECKING : CS_MODE_RUNNING;
        block.isInitialisingParameters = source.rarely();
        block.isReduced = source.rarely();
        // The block has either no output port or one int16 port. Its 16 bytes are more than the
        // two that one element takes.
        if (source.flag())
            block.outputs.push_back({.dataTypeId = CV_INT16, .data = source.buffer(16)});
        // Each of these three pointers is cleared by a draw of its own, so the steps also meet a
        // block that lacks one, two or all of them. Since context() passes dataTypeAccess on, the
        // path without the block can start from null as well.
        if (source.rarely())
            block.dispatcher = nullptr;
        if (source.rarely())
            block.dataTypeSize = nullptr;
        if (source.rarely())
            block.dataTypeAccess = nullptr;
        if (source.rarely())
            block.errorText = "an error of an older kind";
        // Three states are possible: no hook, a hook that returns null, and one that returns a
        // diagnostic.
        if (source.flag())
            model.beforeLogging = source.flag() ? acceptLogging : refuseLogging;
        csFxpSetU32BitRegionCompliant(&block, source.flag());

        // Entries that are not the library's: a name without a type, an alias and an enumeration.
        if (source.rarely()) {
            // The entry gets a size of 1 to 16 bytes but no descriptor. With a size above 0,
            // sizeOf() reports it and tableCallbacks() does not turn it away, so the table's
            // conversions and comparisons meet a type that they know by size alone.
            const int general = model.types.addDataType("general");
            model.types.getDataType(general)->setSize(1 + static_cast<int>(source.upTo(15)));
            ids_.push_back(general);
        }
        // The alias leads to a built-in id from 0 to CV_BOOLEAN, as upTo() includes its bound.
        // sizeOf() and element() follow the alias before they look up an entry.
        if (source.rarely())
            ids_.push_back(model.types.addAlias("alias", static_cast<int>(source.upTo(CV_BOOLEAN))));
        if (source.rarely())
            ids_.push_back(model.types.addEnumType("enumeration", static_cast<int>(source.upTo(CV_BOOLEAN))));
    }

    /// A context bound to a new client of the block, so that an earlier error does not stop it at once.
    fxpBlockProperties* blockContext()
    {
        fxpBlockProp_SetSFun(&contexts_.emplace_back(), &block);
        return &contexts_.back();
    }
    /// That, or one that reaches the table without the block, or any other.
    fxpBlockProperties* context(Source& source)
    {
        // Two of the four outcomes bind to the block. The first gives a context with the block's
        // table access and a path, but not the block itself. The second comes from the source and
        // need not know this host's table at all, so an id registered through it may mean nothing
        // here.
        switch (source.upTo(3)) {
        case 0:
            fxpBlockProp_SetDtaPath(&contexts_.emplace_back(), block.dataTypeAccess, "model/gain");
            return &contexts_.back();
        case 1:
            return source.context();
        default:
            return blockContext();
        }
    }

    /// A registered or built-in id, mostly; at times none, or any int.
    int id(Source& source)
    {
        // Of the eight outcomes, one is any int, one is no type, two are built-in ids and four
        // pick from the registered ones. While nothing has been registered, those four give
        // CV_NO_TYPE too, as there is nothing to pick from.
        switch (source.upTo(7)) {
        case 0:
            return source.integer();
        case 1:
            return CV_NO_TYPE;
        case 2:
        case 3:
            return static_cast<int>(source.upTo(CV_BOOLEAN));
        default:
            return ids_.empty() ? CV_NO_TYPE : source.pick(ids_);
        }
    }
    void add(int id)
    {
        // The value for no type is dropped, so that the draws meant for registered ids are not
        // spent on it. Callers can therefore pass on what a registration gave without a test.
        // Duplicates stay: a type registered twice has two entries to be picked from.
        if (id != CV_NO_TYPE)
            ids_.push_back(id);
    }

    /// The table's size of an element of the id, or 0.
    std::size_t sizeOf(int id) const
    {
        // The alias is resolved first, so an alias reports the size of the type it stands for. The
        // test for a positive size also guards the cast: a negative int would become a huge
        // std::size_t and then a huge buffer request.
        const CVTypeSys::DataType* entry = model.types.getDataType(model.types.getDataTypeAliasedThruTo(id));
        return entry && entry->getSize() > 0 ? static_cast<std::size_t>(entry->getSize()) : 0;
    }
    /// An element of the id in `size` bytes, with the values of its type where it has one.
    char* element(Source& source, int id, std::size_t size)
    {
        const CVTypeSys::DataType* entry = model.types.getDataType(model.types.getDataTypeAliasedThruTo(id));
        const Type* type = entry ? entry->getDescriptor() : nullptr;
        if (!type)
            type = CVTypeSys::DataTypeTable::getBuiltinDataTypeProperties(id);
        if (type && type->canHaveValues() && source.flag())
            return source.elements(*type, 1, size);
        // Without a descriptor, or by choice, each byte is drawn by itself. That allows bit
        // patterns that a list of proper values would leave out.
        char* const bytes = source.buffer(size);
        std::generate_n(bytes, size, [&] { return static_cast<char>(source.upTo(255)); });
        return bytes;
    }
    /// Mostly the size that the block expects, at times one byte more or less.
    std::size_t sizeFor(Source& source, int id)
    {
        // A two-byte type mostly gives 2, at times 3 or 1. A size of 0 is not lowered, because the
        // unsigned subtraction would wrap around to the largest std::size_t. Callers must allocate
        // with the returned size, not with sizeOf(), so that buffer and stated size agree.
        const std::size_t size = sizeOf(id);
        return source.rarely() ? size + 1 : source.rarely() && size > 0 ? size - 1 : size;
    }

    /// The error status is cleared at times, so that later calls do work.
    void perhapsClearError(Source& source)
    {
        if (source.flag())
            block.clearError();
    }

    // The model must stay declared before the block: members are constructed in order of
    // declaration, and the block is initialised by a call to model.newBlock().
    tarvon::host::Model model;
    CorvStruct block;

private:
    static int levelOf(Source& source) { return static_cast<int>(source.upTo(3)); }
    static void* acceptLogging(const int*, int, const char*, _cvDataTypeAccess_tag*) { return nullptr; }
    static void* refuseLogging(const int*, int, const char*, _cvDataTypeAccess_tag*)
    {
        return cvsvCreateDiagnosticFromMessageID(fxpMsgId_FailedwriteRoundingSaturationInfoKRWfile());
    }

    std::vector<int> ids_;
    // A deque, because emplace_back() on it leaves the existing elements in place. The pointers
    // handed out by blockContext() and context() stay valid as long as the host, whereas a growing
    // vector would move the contexts away from under them.
    std::deque<fxpBlockProperties> contexts_;
};

// Type registration

void registerThroughBlock(Source& source, Host& host)
{
    // The C interface takes an int here, so rarely a value other than 0 and 1 is passed.
    const int isSigned = source.rarely() ? source.integer() : source.flag();
    // Mostly 1 to 128 bits. The rare draw of any int adds zero, negative and far too long words.
    const int wordLength = source.rarely() ? source.integer() : 1 + static_cast<int>(source.upTo(127));
    const int exponent = source.integer();
    // The first form stays within 1 up to but not including 2, in steps that a double holds
    // exactly: a draw of 64 gives 1.25 and the largest, 255, gives 1.99609375. The second form is
    // any number the source offers.
    const double factor = source.flag() ? 1.0 + source.upTo(255) / 256.0 : source.number();
    const double bias = source.flag() ? 0.0 : source.number();
    const int obeysOverride = source.flag();
    CorvStruct* const block = &host.block;
    switch (source.upTo(4)) {
    case 0:
        // The binary-point form draws an integer of its own and leaves the factor, exponent and
        // bias drawn above out of the call.
        return host.add(
            csRegisterDataTypeFxpBinaryPoint(block, isSigned, wordLength, source.integer(), obeysOverride));
    case 1:
        return host.add(csRegisterDataTypeFxpFSlopeFixExpBias(block, isSigned, wordLength, factor, exponent,
                                                              bias, obeysOverride));
    case 2:
        return host.add(csRegisterDataTypeFxpScaledDouble(block, isSigned, wordLength, factor, exponent, bias,
                                                          obeysOverride));
    // Factor and exponent are folded into one slope: 1.25 with exponent 3 becomes 10. As the
    // exponent is any int, the result may also overflow to infinity or underflow to 0.
    case 3:
        return host.add(csRegisterDataTypeFxpSlopeBias(block, isSigned, wordLength,
                                                       std::ldexp(factor, exponent), bias, obeysOverride));
    default:
        return host.add(
            csFxpRegisterDataTypeLegacyEd7(block, isSigned, wordLength, factor, exponent, bias, obeysOverride));
    }
}

/// The registration of the same type again finds the same id.
void registerWithCheck(Source& source, Host& host)
{
    const Type& type = source.type();
    // Both functions have the same signature. The one chosen here serves for both registrations
    // below, so the comparison of ids stays within one entry point.
    const auto registerType = source.rarely() ? fxpDataTypeRegisterObsWithCheck : fxpDataTypeRegisterWithCheck;
    fxpBlockProperties* const bp = host.context(source);
    int id = CV_NO_TYPE;
    const tarvon::host::Diagnostic error(registerType(bp, &id, &type));
    host.add(id);
    // The repeat is made only after a success with an id above the built-in ones; a type that maps
    // to a built-in id is not checked again.
    if (!error && id > CV_BOOLEAN) {
        // Starting from CV_NO_TYPE makes a second call that writes no id fail the expectation,
        // instead of passing with a value left over from the first. Its diagnostic goes straight
        // to release(), since the comparison already shows whether it found the type.
        int again = CV_NO_TYPE;
        release(registerType(bp, &again, &type));
        expect(again == id);
    }
}

// Registers a drawn type through the entry points that take its fields one by one, or that take a
// descriptor and return no diagnostic. Some write the id through a pointer and one returns it;
// both ways end in the same variable, which is handed to the host at the end.
void registerFromFields(Source& source, Host& host)
{
    const Type& type = source.type();
    const auto mode = static_cast<fxpModeDataType>(type.mode);
    const auto wordLength = static_cast<unsigned>(type.wordLength);
    const int dtoSetting = source.enumerator(FXP_OVERRIDE_IGNORED);
    fxpBlockProperties* const bp = host.context(source);
    int id = CV_NO_TYPE;
    switch (source.upTo(5)) {
    case 0:
        release(fxpDataTypeRegisterFullWithCheck(bp, mode, wordLength, type.signedness, type.fixedExponent,
                                                 type.slopeAdjustment, type.bias, dtoSetting, &id));
        break;
    case 1:
        release(
            fxpDataTypeRegisterNominalScalingWithCheck(bp, mode, wordLength, type.signedness, dtoSetting, &id));
        break;
    case 2:
        id = fxpDataTypeRegisterFull(bp, mode, wordLength, type.signedness, type.fixedExponent,
                                     type.slopeAdjustment, type.bias, dtoSetting);
        break;
    case 3:
        fxpDataTypeRegister(bp, &id, &type);
        break;
    // These functions are called for their work alone. The id keeps its initial CV_NO_TYPE in this
    // case, and host.add() then ignores it.
    default: {
        constexpr std::array kRegistrations{fxpGetDataTypePropNoBias, fxpGetDataTypePropNoFrac,
                                            fxpGetDataTypePropNoScaling};
        source.pick(kRegistrations)(bp, &type);
    }
    }
    host.add(id);
}

void legality(Source& source, Host& host)
{
    // A copy, because the adjusting functions take a pointer through which they may rewrite the
    // type, and the source hands out its types by const reference.
    Type type = source.type();
    fxpBlockProperties* const bp = host.context(source);
    release(fxpDataTypeCheckLegality(bp, &type));
    const int setting = source.enumerator(FXP_OVERRIDE_IGNORED);
    if (source.flag())
        fxpDataTypeAdjustForDTOverIfNecessary(bp, &type, setting, source.enumerator(FXP_OVERRIDE_FIXED_POINT));
    else
        fxpDataTypeAdjustForDblOver(bp, &type, setting);
}

/// What the host asks of a registered type through its table.
void tableCallbacks(Source& source, Host& host)
{
    const int dstId = host.id(source);
    const int srcId = host.id(source);
    const std::size_t dstSize = host.sizeOf(dstId);
    const std::size_t srcSize = host.sizeOf(srcId);
    // An id without a size gives no length for its buffers, so the step ends. This filters out
    // CV_NO_TYPE and arbitrary ints that have no entry in the table.
    if (dstSize == 0 || srcSize == 0)
        return;
    // Zero to four elements. With 0 the table is asked to work on buffers of no bytes.
    const int count = static_cast<int>(source.upTo(4));
    fxpTypeTableConvertOptions options{"", source.enumerator(FXP_ROUNDING_CONVERGENT),
                                       source.enumerator(FXP_OVERFLOW_SATURATE)};
    // The tag is rarely left empty. The text takes eight characters with its terminator, and
    // strcpy() does not check that the field has room for a longer one.
    if (!source.rarely())
        std::strcpy(options.tag, "fixptv0");
    char* const src = host.element(source, srcId, count * srcSize);
    // A second array of the same type, because greaterThan() below takes one type id for both of
    // its operands.
    char* const other = host.element(source, srcId, count * srcSize);
    CVTypeSys::DataTypeTable& table = host.model.types;
    const fxpTypeTableConvertOptions* const chosen = source.flag() ? &options : nullptr;
    if (source.flag())
        table.convertToUsingDstId(dstId, srcId, count, src, chosen, source.buffer(count * dstSize));
    else
        table.convertToUsingSrcId(srcId, dstId, count, src, chosen, source.buffer(count * dstSize));
    // One byte for the result of each element. Both calls below write to the same buffer, which is
    // possible because the results are not examined.
    const auto out = reinterpret_cast<std::uint8_t*>(source.buffer(count));
    table.greaterThan(srcId, count, src, other, out);
    table.isPositive(srcId, count, src, out);
}

// The block-instance interface

void queries(Source& source, Host& host)
{
    CorvStruct* const block = &host.block;
    const int id = host.id(source);
    // This one query must leave the error status as it was, for any id and whether or not an error
    // is pending. The queries in the list below carry no such promise, which is why it stands
    // apart and runs before them.
    const bool hadError = block->hasError();
    csGetDataTypeIsFxpFltApiCompat(block, id);
    expect(block->hasError() == hadError);

    using Query = void (*)(CorvStruct*, int);
    // The queries return different types. Each lambda drops the result and, as it captures
    // nothing, converts to a plain function pointer, so that one array can hold them all. A new
    // query needs just one more line here.
    constexpr Query kQueries[] = {
        [](CorvStruct* b, int i) { csGetDataTypeIsFixedPoint(b, i); },
        [](CorvStruct* b, int i) { csGetDataTypeIsFloatingPoint(b, i); },
        [](CorvStruct* b, int i) { csGetDataTypeTotalSlope(b, i); },
        [](CorvStruct* b, int i) { csGetDataTypeFracSlope(b, i); },
        [](CorvStruct* b, int i) { csGetDataTypeFixedExponent(b, i); },
        [](CorvStruct* b, int i) { csGetDataTypeBias(b, i); },
        [](CorvStruct* b, int i) { csGetDataTypeIsScalingPow2(b, i); },
        [](CorvStruct* b, int i) { csGetDataTypeIsScalingTrivial(b, i); },
        [](CorvStruct* b, int i) { csGetDataTypeFractionLength(b, i); },
        [](CorvStruct* b, int i) { csGetDataTypeFxpIsSigned(b, i); },
        [](CorvStruct* b, int i) { csGetDataTypeFxpWordLength(b, i); },
        [](CorvStruct* b, int i) { csGetDataTypeStorageContainCat(b, i); },
        [](CorvStruct* b, int i) { csGetDataTypeStorageContainerSize(b, i); },
        [](CorvStruct* b, int i) { csGetDataTypeFxpContainWordLen(b, i); },
        [](CorvStruct* b, int i) { csGetDataTypeNumberOfChunks(b, i); },
        [](CorvStruct* b, int i) { fxpSfnDataTypeId_IsSupported(b, i); },
    };
    // All queries run on the same id in the order of the list. As the error is cleared only at
    // times, a later query runs with the error of an earlier one pending or without it.
    for (const Query query : kQueries) {
        query(block, id);
        host.perhapsClearError(source);
    }
}

/// A failed conversion writes nothing.
void conversions(Source& source, Host& host)
{
    CorvStruct* const block = &host.block;
    const int dstId = host.id(source);
    const int srcId = host.id(source);
    // These sizes may be one byte off what the table says. The buffers are allocated with the same
    // sizes, so what the call is told about its memory is still true.
    const std::size_t dstSize = host.sizeFor(source, dstId);
    const std::size_t srcSize = host.sizeFor(source, srcId);
    char* const dst = host.element(source, dstId, dstSize);
    // The content before the call, kept for the comparison at the end. It must be copied before
    // the switch, since two of the three calls write to dst.
    const std::vector<char> before(dst, dst + dstSize);
    const fxpModeRounding_tag rounding = source.enumerator(FXP_ROUNDING_CONVERGENT);
    const int overflow = source.enumerator(FXP_OVERFLOW_SATURATE);
    fxpOverflowLogs_tag counts;
    fxpOverflowLogs_tag* const countsOrNull = source.flag() ? &counts : nullptr;

    const bool hadError = block->hasError();
    switch (source.upTo(2)) {
    case 0:
        csFxpConvert(block, dst, dstSize, dstId, host.element(source, srcId, srcSize), srcSize, srcId, rounding,
                     overflow, countsOrNull);
        break;
    case 1:
        csFxpConvertFromRealWorldValue(block, dst, dstSize, dstId, source.number(), rounding, overflow,
                                       countsOrNull);
        break;
    default:
        csFxpConvertToRealWorldValue(block, host.element(source, srcId, srcSize), srcSize, srcId);
    }
    // Only a newly raised error counts. With one already pending, the status after the call does
    // not tell whether this call failed. The conversion to a real-world value is not given dst, so
    // the expectation holds for it without effort.
    if (!hadError && block->hasError())
        expect(std::equal(before.begin(), before.end(), dst));
}

/// A region that was written without an error reads back as it was written.
void regions(Source& source, Host& host)
{
    CorvStruct* const block = &host.block;
    const int id = host.id(source);
    // At least 16 bytes, enough for the four 32-bit regions 0 to 3, even where the type is smaller
    // or the id has no size. The index goes up to 4 and rarely to any value, so regions outside
    // the type are asked for too.
    char* const element = host.element(source, id, std::max<std::size_t>(host.sizeOf(id), 16));
    const unsigned index = source.rarely() ? static_cast<unsigned>(source.integer()) : source.upTo(4);
    // The second form sets the upper bits and clears the lower ones, like the upper word of a
    // negative number: a shift by 4 gives 0xFFFFFFF0 and one by 31 gives 0x80000000. The shift
    // stays below 32, as a shift by the full width would be undefined.
    const unsigned value = source.flag() ? static_cast<unsigned>(source.integer()) : ~0U << source.upTo(31);
    host.perhapsClearError(source);

    const bool hadError = block->hasError();
    switch (source.upTo(3)) {
    case 0:
        csFxpSetU32BitRegion(block, element, id, value, index);
        // The status is tested between the write and the read. An older error may have kept the
        // write from taking place, and a new one means that it failed; in neither case is there a
        // value to expect back.
        if (!hadError && !block->hasError())
            expect(csFxpGetU32BitRegion(block, element, id, index) == value);
        break;
    case 1:
        csFxpGetU32BitRegion(block, element, id, index);
        break;
    case 2:
        csFxpSetU32BitRegionLegacyEd7(block, element, id, value, index);
        break;
    default:
        csFxpGetU32BitRegionLegacyEd7(block, element, id, index);
    }
    int compliant = -1;
    csFxpGetU32BitRegionCompliant(block, &compliant);
}

void instrumentation(Source& source, Host& host)
{
    host.perhapsClearError(source);
    // Set after the possible clearing above, which would otherwise remove it again before the call
    // sees it.
    if (source.rarely())
        host.block.errorText = "an error of an older kind";
    const bool isNamed = source.flag();
    // Held in a local variable so that the pointer from c_str() stays valid during the call. The
    // text is drawn even when no name is passed.
    const std::string name = source.text();
    csLogFixptInstrumentation(&host.block, host.id(source), source.number(), source.number(), source.integer(),
                              source.integer(), source.integer(), isNamed ? name.c_str() : nullptr);
}

/// A numeric class whose elements take `size` bytes, or 8 bytes if that is two rows of 64-bit words.
zrClassId classOfSize(std::size_t size, bool isFloatingPoint)
{
    // The wish for floating point has no effect for 1 and 2 bytes, where only integer classes are
    // offered. A size such as 16 falls to the default, so the array then has elements of half that
    // size.
    switch (size) {
    case 1:
        return ZR_INT8;
    case 2:
        return ZR_INT16;
    case 4:
        return isFloatingPoint ? ZR_SINGLE : ZR_INT32;
    default:
        return isFloatingPoint ? ZR_DOUBLE : ZR_INT64;
    }
}

/// A host array: mostly numeric, often with elements of `elementSize` bytes, at times of another kind.
tarvon::host::Array hostArray(Source& source, std::size_t elementSize = 0)
{
    constexpr zrClassId kNumeric[] = {ZR_DOUBLE, ZR_SINGLE, ZR_INT8,  ZR_UINT8,  ZR_INT16,  ZR_UINT16,
                                      ZR_INT32,  ZR_UINT32, ZR_INT64, ZR_UINT64, ZR_LOGICAL};
    // Up to four rows and mostly one column. Either may be 0, which gives an empty array; the
    // largest has 16 elements.
    const std::size_t dimensions[] = {source.upTo(4), source.rarely() ? source.upTo(4) : 1};
    switch (source.upTo(15)) {
    case 0:
        return tarvon::host::Array(zrCreateString(source.text()));
    case 1:
        return tarvon::host::Array(zrCreateCellArray(dimensions));
    default:
        break;
    }
    const zrClassId classId =
        elementSize != 0 && source.flag() ? classOfSize(elementSize, source.flag()) : source.pick(kNumeric);
    // Logical arrays have no imaginary part, so complexity is not drawn for them.
    const bool isComplex = classId != ZR_LOGICAL && source.flag();
    tarvon::host::Array array(zrCreateNumericArray(dimensions, classId, isComplex));
    // The bytes of one part, real or imaginary: three elements of ZR_INT16 give 6. A complex array
    // is filled by two passes of the loop, each over this many bytes.
    const std::size_t bytes = zrGetNumberOfElements(array.get()) * zrGetElementSize(array.get());
    for (void* part : {zrGetData(array.get()), isComplex ? zrGetImagData(array.get()) : nullptr}) {
        if (!part)
            continue;
        // Doubles are drawn as numbers, since random bytes would seldom give values of an everyday
        // magnitude. The division turns the byte count back into a count of elements. The other
        // classes, ZR_SINGLE included, take raw bytes.
        if (classId == ZR_DOUBLE)
            std::generate_n(static_cast<double*>(part), bytes / sizeof(double),
                            [&] { return source.number(); });
        else
            std::generate_n(static_cast<char*>(part), bytes,
                            [&] { return static_cast<char>(source.upTo(255)); });
    }
    return array;
}

void parameterChecks(Source& source, Host& host)
{
    CorvStruct* const block = &host.block;
    host.perhapsClearError(source);
    // The two limits are drawn independently, so the minimum may exceed the maximum, and either
    // may be -1.
    const int minCount = source.flag() ? -1 : static_cast<int>(source.upTo(3));
    const int maxCount = source.flag() ? -1 : static_cast<int>(source.upTo(3));
    const tarvon::host::Array parameter = hostArray(source);
    switch (source.upTo(5)) {
    case 0:
        fxpSfnParamCheckString(block, parameter.get());
        break;
    case 1:
        fxpSfnParamCheckVector(block, minCount, maxCount, parameter.get());
        break;
    case 2:
        fxpSfnParamCheckRealFiniteVector(block, minCount, maxCount, parameter.get());
        break;
    case 3:
        fxpSfnParamCheckRealFiniteDoubleVector(block, minCount, maxCount, parameter.get());
        break;
    case 4:
        fxpSfnParamCheckDataTypeSpec(
            block, source.upTo(5), source.rarely() ? static_cast<unsigned>(source.integer()) : source.upTo(130),
            source.flag(), source.number());
        break;
    default:
        // One drawn port is copied zero, one or two times, so the ports are alike. They replace
        // the block's inputs and remain for the later steps on this host.
        block->inputs.assign(source.upTo(2), {.dataTypeId = source.flag() ? CS_TYPE_NOT_SET : host.id(source),
                                              .isConnected = source.flag()});
        fxpSfnCheckAllPortsUnconnected(block);
        release(fxpErrorForLegacySfuns(host.context(source), FXP_LEGACY_ERROR_WRITING_MODES));
    }
}

// Parameter casts

/// A cast leaves the client's silence as it found it.
void castParameter(Source& source, Host& host)
{
    const Type& outType = source.legalType();
    const std::size_t size = fxpDataTypeProp_GetSize(&outType);
    fxpBlockProperties* const bp = host.context(source);
    // Both the context and its client may be null here; the check at the end is then skipped.
    fxpClientProp* const client = bp ? bp->getFxpClientProp() : nullptr;
    const bool silenced = client && client->getSilenceReportOfSatOverflow();
    const char* const name = source.rarely() ? nullptr : "gain";

    switch (source.upTo(3)) {
    case 0:
        release(fxpScParameterCast(bp, source.buffer(size), &outType, source.number()));
        break;
    case 1:
        release(fxpScNamedParameterCast(bp, source.buffer(size), &outType, source.number(), name));
        break;
    case 2: {
        const Type* const inType = source.flag() ? nullptr : &source.legalType();
        // Passing the size of the input type makes it likely that the array's elements fit it.
        // Without an input type the size of a double is used instead.
        const tarvon::host::Array values =
            hostArray(source, inType ? fxpDataTypeProp_GetSize(inType) : sizeof(double));
        // Complex input gives complex output, so the buffer needs room for two parts: three
        // complex values cast to a two-byte type take 3 * 2 * 2 = 12 bytes.
        const std::size_t parts = zrIsComplex(values.get()) ? 2 : 1;
        char* const out = source.buffer(zrGetNumberOfElements(values.get()) * parts * size);
        release(fxpNamedParameterCastZrArray(bp, out, &outType, inType, values.get(), name));
        break;
    }
    default: {
        fxpArrayProp_tag outProp;
        fxpArrayProp_Set_Scalar(&outProp, 0, &outType, &outType);
        // For words longer than 32 bits the element size may be raised to 16 bytes. The buffer
        // below is therefore computed from outProp.dtSize and not from the size taken from the
        // type above.
        if (outType.wordLength > 32 && source.flag())
            outProp.dtSize = 16;
        const tarvon::host::Array masks = hostArray(source, sizeof(double));
        const std::size_t parts = zrIsComplex(masks.get()) ? 2 : 1;
        char* const out = source.buffer(zrGetNumberOfElements(masks.get()) * parts * outProp.dtSize);
        release(fxpNamedBitMaskCastZrArray(bp, out, &outProp, masks.get(), name));
    }
    }
    // Checked after every kind of cast, whether it succeeded or not, so a path that returns early
    // with an error must restore the setting too.
    if (client)
        expect(client->getSilenceReportOfSatOverflow() == silenced);
}

// Each driver registers a few types and then works on them, together with the ids of the table.

using Step = void (*)(Source&, Host&);

// Builds a fresh host for each input, so nothing is carried over from the input before. Zero to
// three registrations come first, then one to eight steps drawn with repetition. Ids, ports and a
// pending error pass from one step to the next, so the order in which steps are drawn matters.
void run(Source& source, std::span<const Step> steps)
{
    Host host(source);
    for (unsigned count = source.upTo(3); count > 0; --count)
        registerThroughBlock(source, host);
    for (unsigned count = 1 + source.upTo(7); count > 0; --count)
        source.pick(steps)(source, host);
}

void blockInterface(Source& source)
{
    // Registration is one of the steps too, so types are also added between the calls that use
    // them and while an error may be pending.
    constexpr Step kSteps[] = {registerThroughBlock, queries,        conversions, regions,
                               instrumentation,      parameterChecks};
    run(source, kSteps);
}

void typeRegistration(Source& source)
{
    // The queries are repeated here because this driver's ids come from other registrations, among
    // them ones made without the block.
    constexpr Step kSteps[] = {registerWithCheck, registerFromFields, legality, tableCallbacks, queries};
    run(source, kSteps);
}

void parameterCasts(Source& source)
{
    constexpr Step kSteps[] = {castParameter, registerWithCheck};
    run(source, kSteps);
}

// The entries share the Driver signature, so a new driver is a function of the source and one more
// entry. Reordering them may send stored inputs to another driver.
constexpr Driver kDrivers[] = {blockInterface, typeRegistration, parameterCasts};

} // namespace
} // namespace fuzz

// libFuzzer calls this once, before the first input, so the handler is in place for all of them.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    // Warnings that reach the host would only fill the log.
    tarvon::host::setWarningHandler([](const cvsvDiagnosticImpl&) {});
    return 0;
}

// libFuzzer calls this many times in one process, and the bytes belong to it and are valid only
// during the call. Failures show as a crash or abort, not in the return value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::driveOneOf(fuzz::kDrivers, data, size);
    return 0;
}
