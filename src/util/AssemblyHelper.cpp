#include "util/AssemblyHelper.h"

#include "host/core/Errors.h"

namespace liftoff {

std::unordered_map<std::string, const host::Type*> AssemblyHelper::GetAssemblyTypes(
    std::span<const host::CodeLibrary* const> args) {
    std::unordered_map<std::string, const host::Type*> types;
    for (const host::CodeLibrary* library : args) {
        if (library == nullptr) throw host::NullReferenceException();
        for (const host::Type* t : library->Types())
            if (t != nullptr) types[t->FullName()] = t;
    }
    return types;
}

std::unordered_map<std::string, const host::Type*> AssemblyHelper::GetAssemblyTypes(const host::Type& type) {
    const host::CodeLibrary* library = type.Library();
    if (library == nullptr)
        throw host::ArgumentException("The type " + type.FullName() + " belongs to no loaded code library.");
    const host::CodeLibrary* const list[] = {library};
    return GetAssemblyTypes(std::span<const host::CodeLibrary* const>(list));
}

}  // namespace liftoff
