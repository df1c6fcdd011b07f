// A game-logic library that the loader has loaded: its name, its types and their static operations.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "host/core/Type.h"
#include "host/loader/LibraryRegistrar.h"

namespace liftoff::host {

/// A loaded game-logic library. Made only by GameLogicLoader::LoadLibrary; the code stays mapped for
/// the rest of the process (it is never unloaded), so types and operations found here stay valid even
/// after the last reference to this object is gone.
class LoadedLibrary {
public:
    /// The name the library gave itself ("HotUpdate").
    const std::string& Name() const { return library_.Name(); }
    /// The library's types, in the order it registered them; each knows this library as its owner.
    const CodeLibrary& Library() const { return library_; }
    /// The type whose full name is exactly `fullName`, or null.
    const Type* GetType(std::string_view fullName) const;
    /// The public static operation `name` of `type`, or null when `type` has none of that name or does
    /// not belong to this library. Call it with no object and no arguments: `op()`.
    StaticOperation GetStaticOperation(const Type& type, std::string_view name) const;
    /// Shortcut: the operation `name` of the type `typeFullName`, or null.
    StaticOperation GetStaticOperation(std::string_view typeFullName, std::string_view name) const;

    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

private:
    friend class GameLogicLoader;
    explicit LoadedLibrary(const LibraryRegistrar& registration);

    CodeLibrary library_;
    std::map<const Type*, std::map<std::string, StaticOperation, std::less<>>> operations_;
};

}  // namespace liftoff::host
