// Clients, diagnostics, events, switches and the min/max log.

#include "support/fixtures.hpp"

#include <climits>
#include <map>

using namespace test;
using tarvon::host::Diagnostic;

namespace {

// The key list expands into one check call for each key, so a key added to the list is covered
// here without a change to the test.
TEST(Messages, EveryKeyHasASentenceWithAllItsArguments)
{
    const auto check = [](const char* key, int count) {
        std::vector<resource_core::MessageArgument> arguments;
        // The arguments are the markers <0>, <1> and so on. A sentence that leaves one out, or
        // repeats one in place of another, fails the search below.
        for (int i = 0; i < count; ++i)
            arguments.emplace_back("<" + std::to_string(i) + ">");
        const resource_core::BaseMsgID id("Quantrel:util", key, arguments);
        EXPECT_TRUE(hasMessageText(id)) << key;
        for (int i = 0; i < count; ++i)
            EXPECT_NE(messageText(id).find("<" + std::to_string(i) + ">"), std::string::npos) << key;
    };
// The stringized name is the key that BaseMsgID takes. The macro is defined for this one include
// and dropped straight after it.
#define TARVON_MESSAGE(key, count) check(#key, count);
#include <tarvon/message_keys.inc>
#undef TARVON_MESSAGE
}

// Whether an event is the first of its kind follows from the count in the log, so a count set by
// hand silences the report just as an earlier event does.
TEST(Events, OnlyTheFirstOfAKindIsReportedAndAllAreCounted)
{
    Context context;
    context.client().identifier = u"Modèle/Gain";
    context.client().eventLevel = FXP_DIAG_ERROR;
    EXPECT_EQ(Diagnostic(FixPt_ReportOverflow(context)).message(),
              "A value overflowed and wrapped around. This originated from 'Modèle/Gain'.");
    // The overflow count is 1 by now, so even at error level the second overflow gives no
    // diagnostic.
    EXPECT_EQ(keyOf(FixPt_ReportOverflow(context)), "");

    // At warning level the report functions return nothing, and the first event of a kind goes to
    // the client as a warning instead.
    context.client().eventLevel = FXP_DIAG_WARNING;
    // A count at INT_MAX has to stay there, since one more would overflow the int. Being above
    // zero, it also means that the division below is not a first one, which is why the saturation
    // is the sole warning.
    context.log().divByZeroCount = INT_MAX;
    for (const auto report : {FixPt_ReportSaturation, FixPt_ReportSaturation, FixPt_ReportDivisionByZero})
        EXPECT_EQ(keyOf(report(context)), "");
    EXPECT_EQ(context.client().warnings, Keys{"Saturationoccurred"});
    EXPECT_TRUE(FixPt_OverflowsOrSaturationsPosCount(context));
    EXPECT_EQ(context.takeEvents(), (Events{2, 2, INT_MAX}));
}

// Pins the order in which a report calls the client's virtual methods. The first saturation also
// asks for the identifier and the level; the second skips both, because the count is no longer
// zero, but still gives the notice.
TEST(Events, AskTheClientEachQuestionInTurn)
{
    struct Asked : Client {
        bool isLogOverflowSetupValid() const override { return note("valid"); }
        // Hands over the base class's log after noting the question, so the count made by the
        // first report is there for the second.
        fxpLogStruct_tag* getFxpLogs() override { return note("log"), Client::getFxpLogs(); }
        // note returns true, so its negation answers that no initialisation is under way.
        bool getDoingParameterInit() const override { return !note("initialising"); }
        fxpClientDiagnosticSetting getDiagnosticSetting_Saturation() const override
        {
            return note("level"), FXP_DIAG_WARNING;
        }
        UString getUStrIdentifier() const override { return note("identifier"), UString(); }
        void handleSaturationToMin() override { note("notice"); }
        bool note(const char* question) const
        {
            asked.push_back(question);
            return true;
        }
        // Mutable because most of the questions arrive through const methods.
        mutable Keys asked;
    };
    fxpBlockProperties context;
    auto* client = new Asked;
    context.setFxpClientProp(client);
    EXPECT_EQ(keyOf(FixPt_ReportSaturation(&context)), "");
    EXPECT_EQ(client->asked,
              (Keys{"valid", "log", "initialising", "identifier", "level", "initialising", "notice"}));
    client->asked.clear();
    EXPECT_EQ(keyOf(FixPt_ReportSaturation(&context)), "");
    EXPECT_EQ(client->asked, (Keys{"valid", "log", "initialising", "initialising", "notice"}));
    EXPECT_EQ(client->warnings, Keys{"Saturationoccurred"});
}

// Silence and initialisation act differently. A silenced overflow is neither reported nor counted,
// while division by zero is not affected by the silence.
TEST(Events, SilenceAndParameterInitialisation)
{
    Context context;
    context.client().eventLevel = FXP_DIAG_ERROR;
    context.client().setSilenceReportOfSatOverflow(true);
    EXPECT_EQ(keyOf(FixPt_ReportOverflow(context)), "");
    EXPECT_EQ(keyOf(FixPt_ReportDivisionByZero(context)), "fxpDivisionByZero");
    // During initialisation an error is returned even though an earlier division has been counted,
    // a warning is dropped, and neither is added to the log. Of the three divisions here the count
    // therefore holds just the first.
    context.client().isInitialising = true;
    EXPECT_EQ(keyOf(FixPt_ReportDivisionByZero(context)), "fxpDivisionByZero");
    context.client().eventLevel = FXP_DIAG_WARNING;
    EXPECT_EQ(keyOf(FixPt_ReportDivisionByZero(context)), "");
    EXPECT_EQ(context.client().warnings, Keys{});
    EXPECT_EQ(context.takeEvents(), (Events{0, 0, 1}));
}

// copyFrom takes the client's log by value: the original moves on to 4 overflows after the copy,
// and the copy still reads 3. The held error flag travels with it.
TEST(Clients, ACopyHasTheStateButNotTheFuture)
{
    Context original;
    original.client().setHoldErrorFlag();
    original.log().overflowCount = 3;
    fxpBlockProperties copy;
    EXPECT_EQ(copy.getFxpCoreClientInterface(), nullptr);
    copy.copyFrom(*original);
    original.log().overflowCount = 4;
    EXPECT_TRUE(fxpIsErrorOrHoldErrorFlag(&copy, nullptr));
    EXPECT_EQ(copy.getFxpClientProp()->getFxpLogs()->overflowCount, 3);
}

// Slope 4 is 1 times 2 to the power 2, so normalizing it would add 2 to an exponent that is
// already INT_MAX. The same failure comes back as a diagnostic from the test client and as an
// exception when there is no context.
TEST(Clients, AFatalErrorIsReturnedOrThrownAsTheClientChooses)
{
    Type overflowing(true, 8, 4.0, INT_MAX, 0.0);
    Context returning;
    EXPECT_EQ(keyOf(fxpSlopeNormalize(returning, &overflowing)), "ExponentOverflow");
    EXPECT_EQ(thrownKey([&] { fxpSlopeNormalize(nullptr, &overflowing); }), "ExponentOverflow");
    // Without a diagnostic to throw there is still an exception, under a general key.
    EXPECT_EQ(thrownKey([] { cvsvThrowIExceptionFromDiagnostic(nullptr, nullptr); }), "OperationStopped");

    fxpBlockProperties auxiliary;
    fxpBlockProp_SetZel(&auxiliary, "extension");
    // With this auxiliary client the report function hands nothing back, so a caller can't tell
    // the error from the result; the throw is tested separately below.
    EXPECT_EQ(fxpReportErrorMessageID(&auxiliary, fxpMsgId_fxpZeroValueError()), nullptr);
    try {
        fxpSlopeNormalize(&auxiliary, &overflowing);
        // Reached when nothing was thrown, which would otherwise let the test pass without
        // checking the text.
        ADD_FAILURE();
    } catch (const std::exception& exception) {
        EXPECT_TRUE(std::string(exception.what())
                        .starts_with("The client fxpClientPropZel met an error.\nCaused by: The scaling"));
    }
}

TEST(Clients, TheAuxiliaryOnesAnswerWithWhatTheyWereBoundWith)
{
    fxpBlockProperties context;
    fxpSetBlockPropertiesDefault(&context);
    EXPECT_TRUE(context.getFxpClientProp()->getProductionHardware()->isHWDeviceTypeASIC());
    EXPECT_EQ(context.getFxpClientProp()->getFxpLogs()->logMode, FXP_LOG_EVENTS_ONLY);

    // The method chosen here must survive the copy, and so must the name, which the origin
    // sentence below quotes.
    fxpBlockProp_SetSlopeDivCheck(&context, "check", FXP_NET_SLOPE_DIVIDE);
    fxpBlockProperties copy;
    copy.copyFrom(context);
    EXPECT_EQ(copy.getFxpClientProp()->getNetSlopeCorrectionMethod(), FXP_NET_SLOPE_DIVIDE);
    cvsvDiagnosticImpl* origin = fxpCreateOriginatedFromDiagnostic(copy.getFxpClientProp());
    // The call sets the caller's pointer to null, so the text can be had once; a second call with
    // the null pointer gives UNKNOWN.
    EXPECT_STREQ(fxpLastDiagnosticMessageString(origin), "This originated from 'check'.");
    EXPECT_EQ(origin, nullptr);
    EXPECT_STREQ(fxpLastDiagnosticMessageString(origin), "UNKNOWN");
}

// The assertion returns its own condition, and null stands for the values and types that are
// absent. Stored 3 with one fraction bit is 1.5, the number looked for in the printout.
TEST(Diagnostics, AFailedAssertionPrintsClientTypeAndValue)
{
    Context context;
    const Type type = sfix(8, 1);
    const Fat value = fatOf(3, type);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(fxpAssertion(true, context, &value, &type, nullptr, nullptr));
    EXPECT_FALSE(fxpAssertion(false, context, &value, &type, &value, nullptr));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(printed.starts_with("Fixed Point Assertion\nfxpClientProp Child Class is: TestClient\n"))
        << printed;
    EXPECT_NE(printed.find("RWV = 1.5\n"), std::string::npos);
}

// The comparison is exact, so a switch added to or removed from a unit, or a new unit with
// switches, needs a change to this table.
TEST(Switches, AreRegisteredAtLoadAndCountTheirUses)
{
    std::map<std::string, int> perUnit;
    for (const CvSwitch* each : tarvon::host::switches()) {
        const std::string unit = each->sourceUnit;
        // Without a slash rfind gives npos, and adding 1 wraps it to 0, so the whole name is kept.
        ++perUnit[unit.substr(unit.rfind('/') + 1)];
    }
    EXPECT_EQ(perUnit, (std::map<std::string, int>{{"algoclassifierimpl.cpp", 2},
                                                   {"datavalue.cpp", 1},
                                                   {"mathcontrol.cpp", 1},
                                                   {"fix_datatyperulearith.cpp", 2},
                                                   {"fix_featurecontrol.cpp", 32},
                                                   {"fxpsumderivedinfo.cpp", 1}}));

    const ScopedSwitch strict("StrictSingleMath", 5);
    // Earlier tests in the same process may have used the switch, so the difference is checked and
    // not the absolute count.
    const int uses = CVFEAT_StrictSingleMath->useCount();
    EXPECT_EQ(fxpGetFeature_StrictSingleMath(), 5);
    EXPECT_EQ(CVFEAT_StrictSingleMath->useCount(), uses + 1);
}

// Stands in for the receiving function and flattens each structure it is sent into name=value
// pairs, in field order, with a space after each pair. The text accumulates over calls, so an
// unexpected extra call shows up too.
class Instrumentation : public testing::Test {
protected:
    static constexpr const char* kReceiver = "Quantrel.ApplicationData.addDataFromSrc";

    Instrumentation()
    {
        context.client().identifier = u"block";
        tarvon::host::defineFunction(kReceiver, [this](auto, auto inputs) {
            // The loop ends at the first field number that has no name.
            for (int i = 0; const char* name = zrGetFieldNameByNumber(inputs[0], i); ++i) {
                const zrArray_tag* field = zrGetField(inputs[0], 0, name);
                received +=
                    std::string(name) + '=' +
                    (zrGetClassID(field) == ZR_STRING ? ConvertUStringToStdString(zrGetString(field), true)
                                                      : cvsv_dtoa(zrGetScalar(field), false)) +
                    ' ';
            }
        });
    }
    // The function defined above captures this, so it must be replaced before the fixture dies, or
    // a later call would write into a destroyed string.
    ~Instrumentation() override { tarvon::host::defineFunction(kReceiver, {}); }

    Context context;
    std::string received;
};

// The first call logs just the 2, which leaves the state at 1; with the NaN and 1e39 logged it
// becomes -1. The NaN does not disturb the extremes, and 1e39 lies beyond the single range of
// about 3.4e38, so the maximum is sent as Inf.
TEST_F(Instrumentation, SendsExtremesCountsAndType)
{
    const ScopedSwitch advanced("FxpAdvancedInstrumentation", 1);
    const Array values(kDouble, {2, std::nan(""), 1e39});
    fxpLogUpdateMinMaxVec(context, static_cast<const char*>(values.data()), &kDouble, 1);
    EXPECT_EQ(context.log().isAlwaysInteger, 1);
    fxpLogUpdateMinMaxVec(context, static_cast<const char*>(values.data()), &kDouble, 3);
    context.log().saturationCount = 3;
    fxpLogStruct_SetLogDataType(context, CV_SINGLE);
    EXPECT_EQ(keyOf(fxpInstrumentLogSaveNamed(context, "out")), "");
    EXPECT_EQ(received, "Path=block RefMdlPath= SignalName=out MinValue=2 MaxValue=Inf SaturationOccurred=3 "
                        "DataTypeName=single isAlwaysInteger=-1 ");
}

// Stored 5 with one fraction bit is 2.5, which sets both extremes but leaves the integer state at
// 0.
TEST_F(Instrumentation, AThinElementMovesTheExtremesAloneAndAnIntegerTypeIsAlwaysInteger)
{
    const ScopedSwitch advanced("FxpAdvancedInstrumentation", 1);
    const Type halves = sfix(8, 1);
    const Type whole = sfix(8);
    const char element = 5;
    fxpLogUpdateMinMaxSc(context, &element, &halves);
    EXPECT_EQ(std::pair(context.range(), context.log().isAlwaysInteger), std::pair(Doubles{2.5, 2.5}, 0));
    // A non-integer value sets the state to -1 and a later 4.0 in the same type does not bring it
    // back, but a type without fraction bits sets it to 1 whatever came before.
    for (const auto& [type, value, state] : {std::tuple{halves, 2.5, -1}, {halves, 4.0, -1}, {whole, 4.0, 1}}) {
        fxpLogIsAlwaysInteger(context, &type, value);
        EXPECT_EQ(context.log().isAlwaysInteger, state);
    }
    const int uses = CVFEAT_FxpAdvancedInstrumentation->useCount();
    // The switch is consulted even when there is no context to log to.
    fxpLogIsAlwaysInteger(nullptr, &whole, 4.0);
    EXPECT_EQ(CVFEAT_FxpAdvancedInstrumentation->useCount(), uses + 1);
}

// An unknown data type is an error and sends nothing. A freshly initialised log sends nothing
// either, and a single overflow count is enough to send the path and that count without extremes
// or type.
TEST_F(Instrumentation, SendsOnlyWhatThereIsToTell)
{
    fxpLogStruct_SetLogDataType(context, 99);
    EXPECT_EQ(keyOf(fxpInstrumentLogSaveNamed(context, nullptr)), "Unsupporteddatatype");
    fxpLogStruct_Init(context, 2);
    EXPECT_EQ(keyOf(fxpInstrumentLogSaveNamed(context, nullptr)), "");
    EXPECT_EQ(received, "");
    context.log().overflowCount = 3;
    EXPECT_EQ(keyOf(fxpInstrumentLogSaveNamed(context, nullptr)), "");
    EXPECT_EQ(received, "Path=block RefMdlPath= OverflowOccurred=3 ");
}

TEST_F(Instrumentation, SendsAStateChartItem)
{
    // -4U carries the bit pattern of -4, which the type name shows as En4, that is four fraction
    // bits.
    fxpLogQanto(0, "", "chart", "x", 7, FXP_MODE_FIXED_POINT, true, 16, -4U, 1.0, 0.0, -1.0, 2.0);
    EXPECT_EQ(
        received,
        "Path=chart MinValue=-1 MaxValue=2 DataTypeName=sfix16_En4 dataName=x dataID=7 isQanto=1 isSigned=1 ");
}

} // namespace
