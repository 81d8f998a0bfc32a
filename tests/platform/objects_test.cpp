/*
 * Registers a small native class as a package for the length of a scope and calls it through the
 * host's object interface. The class description ties method names and argument types to one
 * native function, so what the calls accept is decided by the signature text. Failures are
 * compared by diagnostic key, and lifetimes by a count of the native parts still alive.
 */
#include "support/fixtures.hpp"
#include "support/host_values.hpp"

#include <tarvon_host/object_factory.hpp>

#include <cmath>

using namespace test;
using tarvon::host::constructObject;

namespace {

struct Doubler : tavo::NativePart {
    static inline int alive = 0;

    Doubler() { ++alive; }
    ~Doubler() override { --alive; }
    HostArray twice(std::int64_t value) const { return hostValue(2.0 * static_cast<double>(value)); }
};

struct DoublerClass : tavo::factory::HandleClassInfo<Doubler> {
    tavo::COSNameID getName() const override { return "Doubler"; }
    void defineClass(tavo::COSClass& type) const override
    {
        addConstructor(type);
        // Both names lead to the same 64-bit parameter, so the 32-bit limits come from the
        // signatures alone.
        addMethod(type, "signed", &Doubler::twice, "any", {"int32 scalar"});
        addMethod(type, "unsigned", &Doubler::twice, "any", {"uint32 scalar"});
    }
};

struct Package : tavo::COSPackageInfo {
    // The member doubler is constructed before this body runs, so it is ready when registerClasses
    // hands it out.
    Package() { tavo::COSPackage::addPackage(*this); }
    tavo::COSNameID getName() const override { return "Test"; }
    void registerClasses(tavo::COSPackage& registrar) const override { registrar.addClass(doubler); }

    DoublerClass doubler;
};

TEST(Objects, CallsAreCheckedAgainstTheSignature)
{
    const Package package;
    const HostArray object = constructObject("Test.Doubler");
    EXPECT_EQ(zrGetScalar(call(object, "signed", -0x1p31).get()), -0x1p32);
    EXPECT_EQ(zrGetScalar(call(object, "unsigned", 0x1p31).get()), 0x1p32);

    const auto keyOfCall = [&](const char* method, auto... arguments) {
        return thrownKey([&] { call(object, method, std::move(arguments)...); });
    };
    // One above the largest int32, a fraction, NaN and infinity: none is an int32 value.
    for (const double value : {0x1p31, 0.5, std::nan(""), HUGE_VAL})
        EXPECT_EQ(keyOfCall("signed", value), "ArgumentType") << value;
    EXPECT_EQ(keyOfCall("unsigned", -1), "ArgumentType");
    EXPECT_EQ(keyOfCall("signed", "1"), "ArgumentType");
    EXPECT_EQ(keyOfCall("signed", HostArray()), "ArgumentType");
    EXPECT_EQ(keyOfCall("signed", constructObject("Test.Doubler")), "ArgumentType");
    EXPECT_EQ(keyOfCall("signed"), "ArgumentCount");
    EXPECT_EQ(keyOfCall("thrice", 1), "UndefinedMethod");
    EXPECT_EQ(thrownKey([] { call(hostValue(1), "signed", 1); }), "InvalidObject");
    EXPECT_EQ(thrownKey([] { const Package second; }), "NameTaken");
}

TEST(Objects, ANativePartGoesWithItsObjectOrWithItsClass)
{
    HostArray survivor;
    {
        const Package package;
        survivor = constructObject("Test.Doubler");
        // This unnamed object dies at the end of the statement and takes its part along, which
        // leaves only the survivor's.
        constructObject("Test.Doubler");
        EXPECT_EQ(Doubler::alive, 1);
    }
    // The survivor's handle still exists here, yet its part went with the class; later calls on it
    // report InvalidObject.
    EXPECT_EQ(Doubler::alive, 0);
    EXPECT_EQ(tavo::COSPackage::getPackage("Test"), nullptr);
    EXPECT_EQ(thrownKey([] { constructObject("Test.Doubler"); }), "UndefinedClass");
    EXPECT_EQ(thrownKey([&] { call(survivor, "signed", 1); }), "InvalidObject");
}

} // namespace
