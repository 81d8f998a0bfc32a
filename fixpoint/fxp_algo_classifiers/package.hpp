#pragma once

#include <tarvon_host/objects.hpp>

namespace FXP {

/// The package "FXP", through which host code reaches the classifier and its builder.
class FXPPackage : public tavo::COSPackageInfo {
public:
    static constexpr tavo::COSNameID kName = "FXP";

    tavo::COSNameID getName() const override { return kName; }
    void registerClasses(tavo::COSPackage& registrar) const override;
};

} // namespace FXP
