// The library as a host meets it: loaded at run time and known by names alone.

#include "support/host_values.hpp"

#include <tarvon_host/diagnostics.hpp>
#include <tarvon_host/features.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

using namespace test;
using tavo::COSPackage;

namespace {

// Ties the library's stay in the process to a scope: the constructor opens it and the destructor
// closes it. Copying is deleted because two objects holding one handle would close it twice.
class Library {
public:
    Library(const Library&) = delete;

#ifdef _WIN32
    Library() : handle_(LoadLibraryA(TARVON_LIBRARY)) {}
    ~Library()
    {
        FreeLibrary(static_cast<HMODULE>(handle_));
    }
    void* find(const char* name) const
    {
        return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
    }
#else
    // RTLD_NOW resolves every function reference during the open rather than at a first call, and
    // RTLD_LOCAL keeps the library's symbols out of the global scope, so find is how the tests
    // reach them.
    Library() : handle_(dlopen(TARVON_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {}
    ~Library()
    {
        if (handle_)
            dlclose(handle_);
    }
    void* find(const char* name) const
    {
        return dlsym(handle_, name);
    }
#endif

    // Looks the name up on each call and treats it as a function without parameters. The caller
    // must state the true Result, since a lookup by name carries no type to check it against.
    template <class Result = void>
    Result run(const char* name) const
    {
        void* function = find(name);
        if (!function)
            throw std::runtime_error(std::string("Cannot find ") + name + " in " TARVON_LIBRARY);
        return reinterpret_cast<Result (*)()>(function)();
    }

private:
    void* handle_;
};

/// The library's switches are registered for as long as it is in the process.
bool isLoaded()
{
    return tarvon::host::findSwitch("TestAlgoClassifier") != nullptr;
}

// Runs in the child process of the death test and reports through its exit code: 0 if the package
// registered first is still the one found and has gained no classes.
[[noreturn]] void initialiseBesideForeignPackage()
{
    struct Foreign : tavo::COSPackageInfo {
        tavo::COSNameID getName() const override { return "FXP"; }
        void registerClasses(COSPackage&) const override {}
    };
    static const Foreign foreign;
    COSPackage::addPackage(foreign);
    // The temporary closes the library at the end of this statement, so the checks below run after
    // the close.
    Library().run("VRInitialize_libtarvon");
    const COSPackage* package = COSPackage::getPackage("FXP");
    std::exit(package && &package->info() == &foreign && package->classes().empty() ? 0 : 1);
}

// The library is initialised once in a process, so this needs one of its own.
TEST(ModuleDeathTest, LeavesAnExistingPackageAlone)
{
    // The threadsafe style starts the test program afresh for the child instead of continuing from
    // a fork, so no other test's initialisation is inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(initialiseBesideForeignPackage(), testing::ExitedWithCode(0), "");
}

TEST(Module, IsLoadedUsedAndUnloaded)
{
    ASSERT_FALSE(isLoaded());
    // Declared outside the block so that the object outlives the library handle and can be called
    // after the close.
    HostArray sum;
    {
        const Library library;
        EXPECT_STREQ(static_cast<const char*>(library.find("libtarvon_version")), TARVON_VERSION);
        EXPECT_EQ(std::string(static_cast<const char*>(library.find("libtarvon_build_date"))).size(), 11U);
        const auto* table = library.run<const void* const* const*>("QueryVRFcnTable_libtarvon");
        EXPECT_EQ(table[0][0], nullptr);

        // Loading alone must not register the package; that is left to the initialise call.
        EXPECT_EQ(COSPackage::getPackage("FXP"), nullptr);
        library.run("VRInitialize_libtarvon");
        // Made before the terminate call and used after the second initialise, so an object has to
        // survive that cycle. Two classes afterwards show that nothing was registered twice.
        const HostArray builder = tarvon::host::constructObject("FXP.AlgoClassifierBuilder");
        library.run("VRTerminate_libtarvon");
        library.run("VRInitialize_libtarvon");
        EXPECT_EQ(COSPackage::getPackage("FXP")->classes().size(), 2U);

        call(builder, "setInputType", 0, typeStruct(true, 8, 4));
        call(builder, "setInputType", 1, typeStruct(false, 8, 2));
        call(builder, "addOutputCast", typeStruct(true, 6, 1), "FXP_ROUND_NEAR", "FXP_OVERFLOW_SATURATE");
        sum = call(builder, "createAddAlgoClassifier", typeStruct(true, 32, 4), "FXP_ROUND_FLOOR",
                   "FXP_OVERFLOW_WRAP");

        EXPECT_EQ(zrGetScalar(call(sum, "isEquivalentToBestPrecision").get()), 1.0);
        // The answer follows the output cast, not the 32-bit type and modes given to
        // createAddAlgoClassifier: signed, 6 bits, slope 0.5 from one fraction bit, bias 0.
        EXPECT_EQ(typeFields(call(sum, "getAlgoOutputType")), (std::vector{1.0, 6.0, 0.5, 0.0}));
        EXPECT_EQ(textOf(call(sum, "getAlgoOutputOvMode").get()), "FXP_OVERFLOW_SATURATE");
        EXPECT_EQ(textsOf(call(sum, "getAlgoOutputRndMode")), std::vector<std::string>{"FXP_ROUND_NEAR"});
    }

    // The system's loader may keep a library that was closed. Its package goes exactly when it does.
    EXPECT_EQ(COSPackage::getPackage("FXP") != nullptr, isLoaded());
    EXPECT_EQ(tavo::COSTypeRepository::getType("FXPRoundingMode") != nullptr, isLoaded());
    if (isLoaded())
        EXPECT_NO_THROW(call(sum, "getAlgoOutputType"));
    else
        EXPECT_THROW(call(sum, "getAlgoOutputType"), tarvon::host::DiagnosticException);

    // Loading and initialising must work again whether or not the loader kept the library.
    const Library again;
    again.run("VRInitialize_libtarvon");
    EXPECT_NO_THROW(tarvon::host::constructObject("FXP.AlgoClassifier"));
}

} // namespace
