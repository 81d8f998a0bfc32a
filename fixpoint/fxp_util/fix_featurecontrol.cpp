#include "fxp_util/context/switches.hpp"

TARVON_FEATURE(VostraBase10, 0, 1270098, "Numerak", "Vostra AUTOSAR Base10 Double2String");
TARVON_FEATURE(BusObjectAutoscaling, 1, 982232, "Quantrel", "Support bus object in autoscaling");
TARVON_FEATURE(CGFixptCastFloatMixedNearGuard0p499, 0, 802686, "Fixed Point",
               "In casts that involve a mixture of floating point and fixed point, if round mode is nearest, "
               "round, or convergent,then generate extra code to guard inaccurate rounding of 0.499...");
TARVON_FEATURE(CGFixptCastFloatMixedUseRoundIntrinsic, 1, 802608, "Fixed Point",
               "In casts that involve a mixture of floating point and fixed point, use the round intrinsic, "
               "instead of building Velori style round from pieces.");
TARVON_FEATURE(CLIImportExport, 0, 1098270, "Quantrel", "CLI Converter Import/Export");
TARVON_FEATURE(EnableASRControl, 1, 1205465, "Fixed Point",
               "Enable control for how signed arithmetic shift right is implemented, either as a shift or a "
               "helper function");
TARVON_FEATURE(DKACheckRemoval, 1, 860564, "Quantrel", "DKA Checks Removal");
TARVON_FEATURE(DKADKTIntegrationAndMultipleRun, 1, 711904, "Quantrel",
               "DKA support for DKA/DKT integration and multiple runs");
TARVON_FEATURE(DKTDockedResultDetailsDialog, 1, 1128468, "Quantrel",
               "Support for docking result details dialog using RQNX");
TARVON_FEATURE(DKTImportExportUISupport, 0, 1104237, "Quantrel",
               "Support for Import/Export capabilities in DKT (UI workflow)");
TARVON_FEATURE(DKTVELORIFunctionBlockFloat2Fixed, 0, 1082776, "Quantrel",
               "Automated Float to Fixed Conversion for Velori Function Block");
TARVON_FEATURE(DKTVELORISupport, 1, 830216, "Quantrel", "Support for Velori Function Block in DKT");
TARVON_FEATURE(DKTTAVOClasses, 0, 919703, "Quantrel", "TAVO conversion of DKT");
TARVON_FEATURE(DKTTraceability, 1, 1180150, "Quantrel", "Select result in DKT from model");
TARVON_FEATURE(DKTWeb, 0, 1241649, "Quantrel", "Support development of DKT on Web");
TARVON_FEATURE(DKTWorkflowPreferences, 0, 1168087, "Quantrel", "Save model and user preferences for DKT");
TARVON_FEATURE(DKTWorkflowSimplification, 0, 1130006, "Quantrel", "Simplified workflow in DKT");
TARVON_FEATURE(DKTWorkflowTab, 0, 1169517, "Quantrel", "DKT Workflow tab (action dialog) using RQNX");
TARVON_FEATURE(FasterReproposal, 0, 951021, "Quantrel", "Faster Reproposal for Autoscaler");
TARVON_FEATURE(FixptRemoveParentDominance, 0, 802201, "Quantrel", "Remove DTO & MMO parent dominance");
TARVON_FEATURE(FlexibleStruct2Bus, 1, 1047660, "Quantrel", "Support flexible struct to bus assignment");
TARVON_FEATURE(FxpAdvancedInstrumentation, 0, 1092509, "Numerak",
               "Advanced Instrumentation in Simulation Normal Mode");
TARVON_TESTING_HOOK(FxpLimitStackDepth, 1, "Quantrel", "Limit Fix Point Stack Depth");
TARVON_FEATURE(ParameterObjectAutoscaling, 1, 1284710, "Quantrel", "Support parameter object in autoscaling");
TARVON_FEATURE(PrelookupSupportMismatchInputBreakpointSlope, 0, 802239, "Corvane Blocks",
               "Prelookup Heterogeneous input and breakpoint data type support");
TARVON_FEATURE(ProposeForInherited, 1, 1194697, "Quantrel", "Propose for Inherited types");
TARVON_FEATURE(RANDFGraphicalSort, 1, 1274020, "Quantrel",
               "Graphical sorting for non-direct feedthrough blocks");
TARVON_FEATURE(RAOldOTBackend, 0, 1075440, "Quantrel", "Range analysis with old Ostrane backend");
TARVON_FEATURE(SimplifiedAutoscaler, 1, 1092766, "Quantrel", "Simplified Autoscaler Options");
TARVON_FEATURE(StrictSingleMath, 1, 928470, "Quantrel", "Use strict single principle instead of nicer math");
TARVON_FEATURE(TunabilityLossOfMismatchedStructParam, 1, 1142673, "Quantrel",
               "Support loss of tunability due to struct mismatch");

// Registered like the others, but reached by name only.
static CvTestingHook dktuiExpr("DktuiExpr", "Show expression results in fixed point tool", __FILE__, "Numerak",
                               0, {});

int fxpGetFeature_CGFixptCastFloatMixedNearGuard0p499()
{
    return CVFEAT_CGFixptCastFloatMixedNearGuard0p499->read();
}

int fxpGetFeature_CGFixptCastFloatMixedUseRoundIntrinsic()
{
    return CVFEAT_CGFixptCastFloatMixedUseRoundIntrinsic->read();
}

int fxpGetFeature_StrictSingleMath()
{
    return CVFEAT_StrictSingleMath->read();
}
