#pragma once

// The feature flags and testing hooks that the library registers with the host when it is loaded. Most are only
// registered here, for other components of the host. `tarvon::host::findSwitch` finds each by its name.

#include <tarvon/export.hpp>

#include <tarvon_host/features.hpp>

/// Lets the classifier accept one layer of casts that mix fixed and floating point.
extern TARVON_API CvFeature* CVFEAT_OneLayerCastMixTypesClassification;
/// Lets a value be reinterpreted from or as a scaled double.
extern TARVON_API CvTestingHook* CVFEAT_FixedPointEnableSclDblReinterp;
/// Makes a new `FXP::MathControl` log each event once only.
extern TARVON_API CvTestingHook* CVFEAT_DiagnosticsTesting;
/// Keeps a scaled double as it is when no data-type override applies.
extern TARVON_API CvFeature* CVFEAT_ScaledDoubleBusDTO;
/// Makes the min/max log record whether all values were integers.
extern TARVON_API CvFeature* CVFEAT_FxpAdvancedInstrumentation;
/// Computes in single precision when no operand is a double or scaled double.
extern TARVON_API CvFeature* CVFEAT_StrictSingleMath;
/// Keeps a saturating sum in the container of its output type.
extern TARVON_API CvFeature* CVFEAT_noPromotionBeyondInt;

/// Without effect on the library.
extern TARVON_API CvTestingHook* CVFEAT_TestAlgoClassifier;
extern TARVON_API CvFeature* CVFEAT_EnableBusDTO;
extern TARVON_API CvFeature* CVFEAT_VostraBase10;
extern TARVON_API CvFeature* CVFEAT_BusObjectAutoscaling;
extern TARVON_API CvFeature* CVFEAT_CGFixptCastFloatMixedNearGuard0p499;
extern TARVON_API CvFeature* CVFEAT_CGFixptCastFloatMixedUseRoundIntrinsic;
extern TARVON_API CvFeature* CVFEAT_CLIImportExport;
extern TARVON_API CvFeature* CVFEAT_EnableASRControl;
extern TARVON_API CvFeature* CVFEAT_DKACheckRemoval;
extern TARVON_API CvFeature* CVFEAT_DKADKTIntegrationAndMultipleRun;
extern TARVON_API CvFeature* CVFEAT_DKTDockedResultDetailsDialog;
extern TARVON_API CvFeature* CVFEAT_DKTImportExportUISupport;
extern TARVON_API CvFeature* CVFEAT_DKTVELORIFunctionBlockFloat2Fixed;
extern TARVON_API CvFeature* CVFEAT_DKTVELORISupport;
extern TARVON_API CvFeature* CVFEAT_DKTTAVOClasses;
extern TARVON_API CvFeature* CVFEAT_DKTTraceability;
extern TARVON_API CvFeature* CVFEAT_DKTWeb;
extern TARVON_API CvFeature* CVFEAT_DKTWorkflowPreferences;
extern TARVON_API CvFeature* CVFEAT_DKTWorkflowSimplification;
extern TARVON_API CvFeature* CVFEAT_DKTWorkflowTab;
extern TARVON_API CvFeature* CVFEAT_FasterReproposal;
extern TARVON_API CvFeature* CVFEAT_FixptRemoveParentDominance;
extern TARVON_API CvFeature* CVFEAT_FlexibleStruct2Bus;
extern TARVON_API CvTestingHook* CVFEAT_FxpLimitStackDepth;
extern TARVON_API CvFeature* CVFEAT_ParameterObjectAutoscaling;
extern TARVON_API CvFeature* CVFEAT_PrelookupSupportMismatchInputBreakpointSlope;
extern TARVON_API CvFeature* CVFEAT_ProposeForInherited;
extern TARVON_API CvFeature* CVFEAT_RANDFGraphicalSort;
extern TARVON_API CvFeature* CVFEAT_RAOldOTBackend;
extern TARVON_API CvFeature* CVFEAT_SimplifiedAutoscaler;
extern TARVON_API CvFeature* CVFEAT_TunabilityLossOfMismatchedStructParam;

/// The value of the flag, counted as one use.
TARVON_API int fxpGetFeature_CGFixptCastFloatMixedNearGuard0p499();
TARVON_API int fxpGetFeature_CGFixptCastFloatMixedUseRoundIntrinsic();
TARVON_API int fxpGetFeature_StrictSingleMath();
