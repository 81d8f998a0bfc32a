/*
 * Keeps the packages, classes and live instances of the object system, and lets the host create
 * objects and call methods by name. A package description registers its classes, and each class
 * description defines its methods. A call then finds the method, checks the arguments against its
 * declared types and runs its body on the native part. Instances are shared and may outlive their
 * class, so the two know each other and either can go first.
 */
#include <tarvon_host/objects.hpp>

#include "objects/registry.hpp"

#include <algorithm>
#include <mutex>

using namespace tarvon::host;

namespace tavo {

// The class records the instance by its address, hence no copies. The native part is destroyed
// after the destructor's body, when the lock is free again, so it may release other objects of the
// same class.
struct COSInstance {
    COSInstance(COSClass& type, std::unique_ptr<NativePart> native) : type(&type), native(std::move(native))
    {
        const std::scoped_lock lock(type.instancesLock_);
        type.instances_.insert(this);
    }
    COSInstance(const COSInstance&) = delete;
    COSInstance& operator=(const COSInstance&) = delete;
    ~COSInstance()
    {
        if (type) {
            const std::scoped_lock lock(type->instancesLock_);
            type->instances_.erase(this);
        }
    }

    /// Both are null once the class is gone.
    COSClass* type;
    std::unique_ptr<NativePart> native;
};

namespace {

const COSDataType& requireType(COSNameID name)
{
    const COSDataType* type = COSTypeRepository::getType(name);
    if (!type)
        throwHostMessage("UndefinedType", name);
    return *type;
}

std::vector<Argument> checkedArguments(const Method& method, std::span<const zrArray_tag* const> given)
{
    if (given.size() != method.arguments.size())
        throwHostMessage("ArgumentCount", method.name, std::to_string(method.arguments.size()),
                         std::to_string(given.size()));
    std::vector<Argument> checked;
    for (std::size_t i = 0; i < given.size(); ++i) {
        // `addMethod` has checked the name already, but an enumeration may have been destroyed
        // since, so the lookup can still throw.
        const std::optional<Argument> argument = requireType(method.arguments[i]).fromAny(given[i]);
        if (!argument)
            throwHostMessage("ArgumentType", method.name, std::to_string(i + 1), method.arguments[i]);
        checked.push_back(*argument);
    }
    return checked;
}

} // namespace

NativePart::~NativePart() = default;

// A description builds the registry first, so that a static one is destroyed while the registry still exists.

COSClassInfo::COSClassInfo()
{
    objectRegistry();
}

COSClassInfo::~COSClassInfo()
{
    // A class refers to its description, so it has to go before the description does.
    for (const auto& [name, package] : objectRegistry().packages)
        std::erase_if(package->classes_, [this](const auto& each) { return &each->info() == this; });
}

COSPackageInfo::COSPackageInfo()
{
    objectRegistry();
}

COSPackageInfo::~COSPackageInfo()
{
    std::erase_if(objectRegistry().packages, [this](const auto& each) { return &each.second->info() == this; });
}

COSClass* COSClass::getClass(COSNameID fullName)
{
    // The package is all before the last dot: "a.b.C" is sought in "a.b". Without a dot the whole
    // text is taken as the package, and no class matches, since class names contain their package
    // and a dot.
    if (const COSPackage* package = COSPackage::getPackage(fullName.substr(0, fullName.rfind('.'))))
        for (const auto& each : package->classes())
            if (each->name() == fullName)
                return each.get();
    return nullptr;
}

COSClass::~COSClass()
{
    // One at a time and outside the lock, since a native part may own further objects of this class.
    for (;;) {
        std::unique_lock lock(instancesLock_);
        if (instances_.empty())
            return;
        COSInstance* instance = instances_.extract(instances_.begin()).value();
        // With `type` cleared, the instance's destructor no longer touches this class. The set is
        // read afresh in each round because releasing a native part may remove further entries.
        instance->type = nullptr;
        lock.unlock();
        instance->native.reset();
    }
}

void COSClass::addMethod(Method method)
{
    // Unknown type names fail while the class is being defined, before the method is stored.
    requireType(method.result);
    for (const std::string& argument : method.arguments)
        requireType(argument);
    methods_.push_back(std::move(method));
}

std::shared_ptr<COSInstance> COSClass::createInstance(std::unique_ptr<NativePart> native)
{
    return std::make_shared<COSInstance>(*this, std::move(native));
}

const COSPackage* COSPackage::getPackage(COSNameID name)
{
    const auto& packages = objectRegistry().packages;
    const auto found = packages.find(name);
    return found == packages.end() ? nullptr : found->second.get();
}

void COSPackage::addPackage(const COSPackageInfo& info)
{
    if (getPackage(info.getName()))
        throwHostMessage("NameTaken", info.getName());
    // The package enters the registry only when complete. If registering a class throws, it is
    // discarded and the name stays free, but until then `getPackage` does not find it.
    std::unique_ptr<COSPackage> package(new COSPackage(info));
    info.registerClasses(*package);
    objectRegistry().packages.emplace(info.getName(), std::move(package));
}

void COSPackage::addClass(const COSClassInfo& info)
{
    auto definition = std::make_unique<COSClass>(name_ + '.' + std::string(info.getName()), info);
    info.defineClass(*definition);
    classes_.push_back(std::move(definition));
}

} // namespace tavo

Array tarvon::host::constructObject(std::string_view className)
{
    tavo::COSClass* type = tavo::COSClass::getClass(className);
    // A class without a constructor is reported in the same way as an unknown one.
    if (!type || !type->constructor())
        throwHostMessage("UndefinedClass", className);
    return Array(omCreateTAVOScalar(type->createInstance(type->constructor()())));
}

Array tarvon::host::callMethod(const zrArray_tag* object, std::string_view method,
                               const std::vector<const zrArray_tag*>& arguments)
{
    const tavo::COSInstance* self = object ? omGetArrayElement(object, 0) : nullptr;
    // The class destructor clears the native part along with `type`, so this also turns away
    // objects whose class is gone.
    if (!self || !self->native)
        throwHostMessage("InvalidObject", method);
    const auto& methods = self->type->methods();
    // The first method of that name is taken whatever its arguments, so methods cannot be
    // overloaded.
    const auto found = std::ranges::find(methods, method, &tavo::Method::name);
    if (found == methods.end())
        throwHostMessage("UndefinedMethod", self->type->name(), method);
    return found->body(*self->native, tavo::checkedArguments(*found, arguments));
}
