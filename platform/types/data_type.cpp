/*
 * Normalises the scaling of a type and gives types their names. A type equal to a built-in one
 * takes its name from the type table; others are spelled from their fields and kept for the life
 * of the program, so callers may hold the pointer.
 */
#include <tarvon_host/data_type.hpp>

#include <tarvon_host/text.hpp>
#include <tarvon_host/type_table.hpp>

#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace {

/// A number's text in the letters of an identifier: "-1.5e+20" becomes "n1p5e20".
std::string spelled(std::string number)
{
    std::erase(number, '+');
    std::ranges::replace(number, '-', 'n');
    std::ranges::replace(number, '.', 'p');
    return number;
}

std::string identifierOf(const fxpDataTypeProp& type)
{
    std::string name = type.isSigned() ? "s" : "u";
    if (type.isScaled())
        name += type.isFixedPoint() ? "fix" : "scaled";
    else
        name += "mode" + spelled(std::to_string(type.mode)) + '_';
    name += spelled(std::to_string(type.wordLength));
    // Written only when it differs from the default, as are the slope and the bias: signed 16 bits
    // at exponent -4 become sfix16_En4.
    if (type.fixedExponent != 0)
        name += "_E" + spelled(std::to_string(type.fixedExponent));
    if (type.slopeAdjustment != 1.0)
        name += "_F" + spelled(cvsv_dtoa(type.slopeAdjustment + 0.0, false));
    if (type.hasBias())
        name += "_B" + spelled(cvsv_dtoa(type.bias, false));
    return name;
}

} // namespace

fxpDataTypeProp::fxpDataTypeProp(bool isSigned, int wordLength, double slope, double bias)
    : fxpDataTypeProp(isSigned, wordLength, slope, 0, bias)
{
    normalizeScaling();
}

// Moves whole powers of two into the exponent and leaves the slope in [1, 2): 6 at exponent 0
// becomes 1.5 at exponent 2. False means that the exponent left int, and then nothing has changed.
// A slope that is not finite and positive is left alone and counts as success.
bool fxpDataTypeProp::normalizeScaling()
{
    if (!std::isfinite(slopeAdjustment) || slopeAdjustment <= 0.0)
        return true;
    const int shift = std::ilogb(slopeAdjustment);
    const std::int64_t exponent = std::int64_t{fixedExponent} + shift;
    if (exponent != tarvon::clampToInt(exponent))
        return false;
    slopeAdjustment = std::ldexp(slopeAdjustment, -shift);
    fixedExponent = static_cast<int>(exponent);
    return true;
}

const char* fxpDataTypeToIdentifierString(const fxpDataTypeProp* type)
{
    using CVTypeSys::DataTypeTable;

    for (int id = 0; DataTypeTable::checkForBuiltInDataType(id); ++id)
        if (*type == *DataTypeTable::getBuiltinDataTypeProperties(id))
            return DataTypeTable::getBuiltinDataTypeName(id);

    // A name, once given out, stays where it is: the set moves no node when another is added.
    static std::mutex lock;
    static std::set<std::string> names;
    std::string name = identifierOf(*type);
    // The name is built before the lock is taken, so only the shared set is guarded.
    const std::scoped_lock guard(lock);
    return names.insert(std::move(name)).first->c_str();
}

void displayFxpDTP(const fxpDataTypeProp* type)
{
    std::printf("Data type %s: mode %d, %s, %d bits, slope %s*2^%d, bias %s\n",
                fxpDataTypeToIdentifierString(type), type->mode, type->isSigned() ? "signed" : "unsigned",
                type->wordLength, cvsv_dtoa(type->slopeAdjustment, false).c_str(), type->fixedExponent,
                cvsv_dtoa(type->bias, false).c_str());
}
