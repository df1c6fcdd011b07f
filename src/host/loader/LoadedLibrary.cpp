#include "host/loader/LoadedLibrary.h"

namespace liftoff::host {

LoadedLibrary::LoadedLibrary(const LibraryRegistrar& registration) : library_(registration.LibraryName()) {
    for (const auto& entry : registration.Types()) {
        const Type& type = library_.RegisterNamed(entry.fullName);
        auto& ops = operations_[&type];
        for (const auto& [name, op] : entry.operations) ops.emplace(name, op);
    }
}

const Type* LoadedLibrary::GetType(std::string_view fullName) const { return library_.FindType(std::string(fullName)); }

StaticOperation LoadedLibrary::GetStaticOperation(const Type& type, std::string_view name) const {
    const auto ops = operations_.find(&type);
    if (ops == operations_.end()) return nullptr;
    const auto op = ops->second.find(name);
    return op == ops->second.end() ? nullptr : op->second;
}

StaticOperation LoadedLibrary::GetStaticOperation(std::string_view typeFullName, std::string_view name) const {
    const Type* type = GetType(typeFullName);
    return type == nullptr ? nullptr : GetStaticOperation(*type, name);
}

}  // namespace liftoff::host
