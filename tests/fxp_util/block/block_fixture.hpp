#pragma once

#include "support/fixtures.hpp"

#include <cstring>
#include <limits>

namespace test {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

/// A host array of the values in one column.
template <class Element = double>
tarvon::host::Array column(const std::vector<Element>& values, zrClassId classId = ZR_DOUBLE,
                           const std::vector<Element>& imaginary = {})
{
    tarvon::host::Array array(zrCreateNumericMatrix(values.size(), 1, classId, !imaginary.empty()));
    std::ranges::copy(values, static_cast<Element*>(zrGetData(array.get())));
    std::ranges::copy(imaginary, static_cast<Element*>(zrGetImagData(array.get())));
    return array;
}

/// A running block in a model of its own, whose warnings are written down.
class BlockTest : public testing::Test {
protected:
    BlockTest()
        : previousHandler_(tarvon::host::setWarningHandler(
              [this](const cvsvDiagnosticImpl& warning) { warnings.push_back(warning.items[0].id.key()); }))
    {}
    ~BlockTest() override { tarvon::host::setWarningHandler(previousHandler_); }

    /// A context with a new client of the block.
    fxpBlockProperties* rebound()
    {
        fxpBlockProp_SetSFun(&context_, &block);
        return &context_;
    }

    /// The keys in the block's error status, separated by blanks. The status is cleared.
    std::string takeErrors()
    {
        std::string keys;
        if (block.error)
            for (const auto& item : block.error.get()->items) {
                EXPECT_TRUE(hasMessageText(item.id)) << item.id.key();
                keys += (keys.empty() ? "" : " ") + item.id.key();
            }
        block.clearError();
        return keys;
    }

    /// The id of a type, registered without regard to override and compliance.
    int idOf(const Type& type)
    {
        int id = CV_NO_TYPE;
        fxpDataTypeRegister(rebound(), &id, &type);
        return id;
    }

    const std::string& nameOf(int id) const { return host.types.getDataType(id)->getName(); }
    bool hasOnlyBuiltInTypes() const { return !host.types.isDataTypeIdValid(CV_BOOLEAN + 1); }

    tarvon::host::Model host;
    CorvStruct block = host.newBlock("Gain", "filter/gain1");
    Keys warnings;

private:
    fxpBlockProperties context_;
    tarvon::host::WarningHandler previousHandler_;
};

} // namespace test
