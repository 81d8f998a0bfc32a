#pragma once

// The host's object system, through which host code creates native objects and calls their methods by name.
// It throws its failures as `tarvon::host::DiagnosticException` from the catalog "Host".
//
// Threads may make, call and release objects of their own at once: each class locks the set of its objects,
// which is all that they change in common. Lookups by name take no lock, so packages, classes and types are
// registered before such threads start and stay until they are done. An object that two threads share is used
// by one at a time.
//
// A module keeps the descriptions of its packages and classes, and each is registered for as long as it lives.
// A class that goes takes the native parts of its objects with it, so nothing is left that points into a module
// that was unloaded; such objects can only be destroyed.

#include <tarvon_host/object_types.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace tavo {

class COSClass;
class COSPackage;

/// What a module keeps in each object of one of its classes.
class TARVON_HOST_API NativePart {
public:
    virtual ~NativePart();
};

/// What host code can learn about a method beside its signature.
enum class MethodAttributes { None, Sealed };

/// A method: the type names of its result and of the arguments after the object, and its code.
struct Method {
    std::string name;
    std::string result;
    std::vector<std::string> arguments;
    MethodAttributes attributes = MethodAttributes::None;
    std::function<tarvon::host::Array(NativePart& self, std::span<const Argument> arguments)> body;
};

/// A module's description of a class.
class TARVON_HOST_API COSClassInfo {
public:
    COSClassInfo();
    COSClassInfo(const COSClassInfo&) = delete;
    COSClassInfo& operator=(const COSClassInfo&) = delete;
    virtual ~COSClassInfo();

    /// The name without the package.
    virtual COSNameID getName() const = 0;
    /// Gives the class its constructor and its methods.
    virtual void defineClass(COSClass& definition) const = 0;
};

/// A module's description of a package.
class TARVON_HOST_API COSPackageInfo {
public:
    COSPackageInfo();
    COSPackageInfo(const COSPackageInfo&) = delete;
    COSPackageInfo& operator=(const COSPackageInfo&) = delete;
    virtual ~COSPackageInfo();

    virtual COSNameID getName() const = 0;
    /// Hands the description of each class to `COSPackage::addClass`.
    virtual void registerClasses(COSPackage& registrar) const = 0;
};

/// A registered class. Its objects are handles: they are never copied.
class TARVON_HOST_API COSClass {
public:
    using Constructor = std::unique_ptr<NativePart> (*)();

    /// The class of the name "package.class", or null.
    static COSClass* getClass(COSNameID fullName);

    COSClass(std::string fullName, const COSClassInfo& info) : name_(std::move(fullName)), info_(info) {}
    COSClass(const COSClass&) = delete;
    COSClass& operator=(const COSClass&) = delete;
    ~COSClass();

    void setConstructor(Constructor constructor) { constructor_ = constructor; }
    /// Throws "UndefinedType" when the signature names a type that does not exist.
    void addMethod(Method method);

    const std::string& name() const { return name_; }
    const COSClassInfo& info() const { return info_; }
    /// Null until one is set.
    Constructor constructor() const { return constructor_; }
    /// In the order of their definition.
    const std::vector<Method>& methods() const { return methods_; }

    /// A new object that owns `native`, which must be of the type that the methods expect.
    std::shared_ptr<COSInstance> createInstance(std::unique_ptr<NativePart> native);

private:
    friend COSInstance;

    std::string name_;
    const COSClassInfo& info_;
    Constructor constructor_ = nullptr;
    std::vector<Method> methods_;
    std::mutex instancesLock_;
    std::set<COSInstance*> instances_;
};

/// A registered package.
class TARVON_HOST_API COSPackage {
public:
    /// The package, or null.
    static const COSPackage* getPackage(COSNameID name);
    /// Registers a package with its classes. Throws "NameTaken"; on any failure nothing is registered.
    static void addPackage(const COSPackageInfo& info);

    COSPackage(const COSPackage&) = delete;
    COSPackage& operator=(const COSPackage&) = delete;

    /// Defines a class in this package.
    void addClass(const COSClassInfo& info);

    const COSPackageInfo& info() const { return info_; }
    /// In the order of their registration.
    const std::vector<std::unique_ptr<COSClass>>& classes() const { return classes_; }

private:
    friend COSClassInfo;

    explicit COSPackage(const COSPackageInfo& info) : name_(info.getName()), info_(info) {}

    std::string name_;
    const COSPackageInfo& info_;
    std::vector<std::unique_ptr<COSClass>> classes_;
};

} // namespace tavo

namespace tarvon::host {

/// A new object of the class "package.class". Throws "UndefinedClass".
TARVON_HOST_API Array constructObject(std::string_view className);

/// Calls a method and returns its result, which is null for "void". Throws "InvalidObject", "UndefinedMethod",
/// "ArgumentCount" or "ArgumentType" before the method runs; what the method throws passes through.
TARVON_HOST_API Array callMethod(const zrArray_tag* object, std::string_view method,
                                 const std::vector<const zrArray_tag*>& arguments = {});

} // namespace tarvon::host
