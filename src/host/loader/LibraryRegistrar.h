// What a game-logic library tells the host about itself. A game-logic library is a shared object that
// exports exactly one function for the host, LIFTOFF_REGISTER_LIBRARY; the host's loader calls it once,
// right after loading, with a registrar into which the library adds its name, its types (by full name)
// and their public static operations:
//
//   LIFTOFF_REGISTER_LIBRARY(registrar) {
//       registrar.SetLibraryName("HotUpdate");
//       registrar.AddType("Entry");
//       registrar.AddStaticOperation("Entry", "Start", &Entry::Start);
//   }
//
// The library leaves the host's symbols undefined, so that it uses the program's own host (one log, one
// engine) rather than a copy; it keeps the default visibility, so the inline statics of the headers it
// includes bind to the program's one copy too.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace liftoff::host {

/// A public static operation without parameters and without result.
using StaticOperation = void (*)();

/// Collects a library's registration. Owned by the loader; valid only during the registration call.
class LibraryRegistrar {
public:
    /// One type with its operations, in the order added.
    struct TypeEntry {
        std::string fullName;
        std::vector<std::pair<std::string, StaticOperation>> operations;
    };

    /// Names the library (required, once). Throws ArgumentException when `name` is empty or not plain
    /// text, InvalidOperationException when the name was already set.
    void SetLibraryName(std::string_view name);
    /// Adds a type known by `fullName`. Throws ArgumentException when the name is empty, not plain text,
    /// or already added.
    void AddType(std::string_view fullName);
    /// Adds the public static operation `name` to the type `typeFullName`, which must have been added.
    /// Throws ArgumentNullException for a null `operation`, ArgumentException for an unknown type, an
    /// empty name or a name already given to that type.
    void AddStaticOperation(std::string_view typeFullName, std::string_view name, StaticOperation operation);

    /// The name set, or empty.
    const std::string& LibraryName() const { return name_; }
    /// The types added, in order.
    const std::vector<TypeEntry>& Types() const { return types_; }

private:
    std::string name_;
    std::vector<TypeEntry> types_;
};

}  // namespace liftoff::host

/// The name of the registration function that the loader looks up.
#define LIFTOFF_REGISTRATION_SYMBOL "liftoff_register_library"

/// Defines a game-logic library's registration function (exported, C linkage) with parameter `registrar`.
// NOLINTBEGIN(bugprone-macro-parentheses): `registrar` names the parameter, it is no expression
#define LIFTOFF_REGISTER_LIBRARY(registrar)                                          \
    extern "C" __attribute__((visibility("default"))) void liftoff_register_library( \
        ::liftoff::host::LibraryRegistrar& registrar);                               \
    extern "C" __attribute__((visibility("default"))) void liftoff_register_library( \
        ::liftoff::host::LibraryRegistrar& registrar)
// NOLINTEND(bugprone-macro-parentheses)
