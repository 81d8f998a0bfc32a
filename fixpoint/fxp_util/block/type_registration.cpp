/*
 * Gives types an id in the block's type table and answers questions about ids already there.
 * Registration goes through registerType, which checks the type, brings it into the table's form
 * and looks up its name before adding an entry, so the name decides whether two types share an id.
 * A Family supplies the steps that differ between ordinary and legacy wide types. The variants
 * with a check return a diagnostic, while the others discard it and leave only the id or
 * descriptor to show the outcome.
 */
#include <tarvon/type_registration.hpp>

#include "fxp_util/block/legacy_wide.hpp"
#include "fxp_util/block/legality.hpp"
#include "fxp_util/context/arguments.hpp"
#include "fxp_util/scalar/real_world.hpp"
#include "fxp_util/scalar/thin.hpp"
#include "fxp_util/type_lookup.hpp"

#include <tarvon/fat_scalar.hpp>
#include <tarvon/type_properties.hpp>

#include <cmath>
#include <string>

using namespace tarvon;
using CVTypeSys::DataType;
using CVTypeSys::DataTypeTable;

namespace {

bool isFixedPointId(const DataTypeTable* table, int id)
{
    const DataType* entry = resolvedEntry(table, id);
    return entry && entry->isFixedPoint();
}

void describeElements(DataType& entry, const fxpDataTypeProp& type, int size)
{
    ThinFormat format(type);
    format.fillSlotsOf(size);
    // Cleared in full because the stored element can be narrower than these 16 bytes.
    UInt128 zero = 0;
    format.store(&zero, constant(type, 0.0));

    entry.setSize(size);
    entry.setZeroValue(&zero);
    entry.setDescriptorSize(static_cast<int>(sizeof(type)));
    entry.setDescriptor(type);
}

/// What tells ordinary entries from those of legacy wide types.
struct Family {
    /// Checks the type that the caller gave and brings a copy of it into the form that the table keeps.
    void (*admit)(Call& call, const fxpDataTypeProp& given, fxpDataTypeProp& copy);
    std::string (*nameOf)(const fxpDataTypeProp& type);
    void (*fill)(DataType& entry, const fxpDataTypeProp& type);
};

constexpr Family kOrdinary{
    .admit =
        [](Call& call, const fxpDataTypeProp& given, fxpDataTypeProp& copy) {
            // Normalization works on the copy, while the check after it reads the type as the
            // caller gave it. If normalization fails, that check is skipped.
            call.attempt([&] { return fxpSlopeNormalize(call.context(), &copy); });
            if (!call.stopped())
                requireRegistrable(call, given);
        },
    .nameOf = [](const fxpDataTypeProp& type) { return std::string(fxpDataTypeToIdentifierString(&type)); },
    .fill =
        [](DataType& entry, const fxpDataTypeProp& type) {
            describeElements(entry, type, static_cast<int>(fxpDataTypeProp_GetSize(&type)));
            entry.setConvertCallback(fxpDataTypeConvertCallback);
            entry.setIsPositiveCallback(fxpDataTypeIsPositiveCallback);
            entry.setGreaterThanCallback(fxpDataTypeGreaterThanCallback);
            entry.setNonZeroBias(type.hasBias());
            entry.setBuiltInStorageId(fxpDataTypeGetHostBuiltinId(&type));
        },
};

// The longer ending adds 5 characters. A short name of 58 characters thus becomes 63 and is used
// in full, while one of 59 would become 64 and stays short. Both forms contain kLegacyWideMark,
// which fxpDataTypeIdIsLegacyObs searches for.
std::string legacyNameOf(const fxpDataTypeProp& type)
{
    constexpr std::size_t kLongestName = 63;
    const std::string shortName = kOrdinary.nameOf(type).append(kLegacyWideMark);
    const std::string fullName = shortName + "OLETE";
    return fullName.size() <= kLongestName ? fullName : shortName;
}

// The copy is left as it came, so these entries keep the caller's scaling without normalization.
constexpr Family kLegacyWide{
    .admit =
        [](Call& call, const fxpDataTypeProp& given, fxpDataTypeProp&) {
            call.requireOrEnd(std::isfinite(given.bias), fxpMsgId_IllegalFixedPointDataType_bias_IsNotFinite);
            requireRegistrable(call, given);
        },
    .nameOf = legacyNameOf,
    .fill =
        [](DataType& entry, const fxpDataTypeProp& type) {
            describeElements(entry, type, kLegacyWideSize);
            // Conversion is the only callback set for these entries; the sign and greater-than
            // callbacks are left alone.
            entry.setConvertCallback(fxpObsDataTypeConvertCallback);
        },
};

int findOrAdd(DataTypeTable& table, const Family& family, const fxpDataTypeProp& type, const UString& origin)
{
    const std::string name = family.nameOf(type);
    // A known name returns its id at once, and the existing entry is not filled again.
    if (const int known = table.getDataTypeId(name); known != CV_NO_TYPE)
        return known;

    const int id = table.registerDataType(name, CV_KIND_FIXED_POINT, ConvertUStringToStdString(origin, true));
    if (DataType* entry = table.getDataType(id)) {
        family.fill(*entry, type);
        // Marked complete last, once the size, descriptor and callbacks are in place.
        entry->setRegistrationComplete(true);
    }
    return id;
}

// Returns null on success and a diagnostic otherwise. The id is written on every path.
void* registerType(fxpBlockProperties* bp, const Family& family, const fxpDataTypeProp& given, int& id)
{
    Call call(bp);
    // In checking mode the type is neither checked nor added to the table; it is reported as
    // double, without an error.
    if (call.client() && call.client()->getSimMode() == FXP_SIM_MODE_CHECKING) {
        id = CV_DOUBLE;
        return nullptr;
    }

    // Set before the checks so that a refused type or an absent table leaves the caller with
    // CV_NO_TYPE.
    id = CV_NO_TYPE;
    // Writing +0.0 gives all types without a bias the same bias value, down to the sign of zero.
    fxpDataTypeProp type = given.hasBias() ? given : withBias(given, +0.0);
    family.admit(call, given, type);
    DataTypeTable* table = fxpBlockPropGetDataTypeTable(bp);
    if (call.stopped() || !table)
        return call.finish();
    // Only an IException becomes a diagnostic here; any other exception passes on to the caller.
    try {
        id = findOrAdd(*table, family, type, call.client()->getUStrIdentifier());
        return nullptr;
    } catch (const rk::except::IException& exception) {
        return cvsvCreateDiagnosticFromIException(exception, true);
    }
}

// The type passed in is a temporary at the call sites, so the result is looked up by id and does
// not point at it. After a failed registration the lookup is made with CV_NO_TYPE.
const fxpDataTypeProp* registeredDescriptor(fxpBlockProperties* bp, const fxpDataTypeProp& type)
{
    int id = CV_NO_TYPE;
    fxpDataTypeRegister(bp, &id, &type);
    return fxpGetDataTypeProperties(bp, id);
}

} // namespace

int dtaDataTypeIdIsFixPt(_cvDataTypeAccess_tag* access, int id)
{
    return access && isFixedPointId(access->table, id);
}

int fxpDataTypeIdIsFixPt(fxpBlockProperties* bp, int id)
{
    return isFixedPointId(fxpBlockPropGetDataTypeTable(bp), id);
}

// Wider than the fixed-point test, since built-in types have a descriptor too.
int fxpDataTypeIdSupported(fxpBlockProperties* bp, int id)
{
    return findDescriptor(fxpBlockPropGetDataTypeTable(bp), id) != nullptr;
}

bool fxpDataTypeIdIsLegacyObs(fxpBlockProperties* bp, int id)
{
    const DataTypeTable* table = fxpBlockPropGetDataTypeTable(bp);
    const fxpDataTypeProp* type = findDescriptor(table, id);
    const DataType* entry = resolvedEntry(table, id);
    // The mark in the name is not enough on its own: the descriptor must also be that of a wide
    // integer.
    return type && entry && isWideInteger(*type) && entry->getName().find(kLegacyWideMark) != std::string::npos;
}

void* fxpDataTypeRegisterWithCheck(fxpBlockProperties* bp, int* id, const fxpDataTypeProp* type)
{
    if (const auto refusal = argumentRefusal(bp, {{id, "id"}}))
        return *refusal;
    return registerType(bp, kOrdinary, *type, *id);
}

void* fxpDataTypeRegisterObsWithCheck(fxpBlockProperties* bp, int* id, const fxpDataTypeProp* type)
{
    if (const auto refusal = argumentRefusal(bp, {{id, "id"}}))
        return *refusal;
    return registerType(bp, kLegacyWide, *type, *id);
}

void fxpDataTypeRegister(fxpBlockProperties* bp, int* id, const fxpDataTypeProp* type)
{
    discard(fxpDataTypeRegisterWithCheck(bp, id, type));
}

void* fxpDataTypeRegisterFullWithCheck(fxpBlockProperties* bp, fxpModeDataType mode, unsigned wordLength,
                                       unsigned isSigned, int fixedExponent, double slopeAdjustment,
                                       double bias, int dtoSetting, int* id)
{
    // The unsigned word length is clamped, so a value beyond the range of int cannot turn
    // negative.
    fxpDataTypeProp type(mode, isSigned != 0, clampToInt(wordLength), slopeAdjustment, fixedExponent, bias);
    // The override comes before registration, so the id belongs to the overridden type. A
    // fixed-point type in scope of a double override is registered as double.
    fxpDataTypeAdjustForDblOver(bp, &type, dtoSetting);
    return fxpDataTypeRegisterWithCheck(bp, id, &type);
}

void* fxpDataTypeRegisterNominalScalingWithCheck(fxpBlockProperties* bp, fxpModeDataType mode,
                                                 unsigned wordLength, unsigned isSigned, int dtoSetting,
                                                 int* id)
{
    // With exponent 0, slope 1 and bias 0 the real-world value equals the stored integer.
    return fxpDataTypeRegisterFullWithCheck(bp, mode, wordLength, isSigned, 0, 1.0, 0.0, dtoSetting, id);
}

int fxpDataTypeRegisterFull(fxpBlockProperties* bp, unsigned mode, unsigned wordLength, unsigned isSigned,
                            int fixedExponent, double slopeAdjustment, double bias, int dtoSetting)
{
    // The diagnostic is dropped below, so this initial value is what tells the caller that
    // registration was refused.
    int id = CV_NO_TYPE;
    discard(fxpDataTypeRegisterFullWithCheck(bp, static_cast<fxpModeDataType>(mode), wordLength, isSigned,
                                             fixedExponent, slopeAdjustment, bias, dtoSetting, &id));
    return id;
}

const fxpDataTypeProp* fxpGetDataTypePropNoBias(fxpBlockProperties* bp, const fxpDataTypeProp* type)
{
    return registeredDescriptor(bp, withBias(*type, 0.0));
}

const fxpDataTypeProp* fxpGetDataTypePropNoFrac(fxpBlockProperties* bp, const fxpDataTypeProp* type)
{
    return registeredDescriptor(bp, withFactor(*type, 1.0));
}

const fxpDataTypeProp* fxpGetDataTypePropNoScaling(fxpBlockProperties* bp, const fxpDataTypeProp* type)
{
    return registeredDescriptor(bp, nominal(*type));
}
