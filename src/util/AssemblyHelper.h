// A map from full type name to type for the types of loaded code libraries.
#pragma once

#include <span>
#include <string>
#include <unordered_map>

#include "host/core/Type.h"

namespace liftoff {

/// Static reflection helpers.
class AssemblyHelper {
public:
    AssemblyHelper() = delete;

    /// Every type of every library in `args`, in order, under its full name; a later type with the same
    /// full name replaces the earlier one. A new map on every call (the caller's). A null library
    /// throws host::NullReferenceException and returns nothing.
    static std::unordered_map<std::string, const host::Type*> GetAssemblyTypes(
        std::span<const host::CodeLibrary* const> args);
    /// The same for the one library that defines `type`. A type of the program itself belongs to no
    /// loaded library: host::ArgumentException.
    static std::unordered_map<std::string, const host::Type*> GetAssemblyTypes(const host::Type& type);
};

}  // namespace liftoff
