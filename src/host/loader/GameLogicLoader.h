// The code loader: supplements the program's precompiled libraries with metadata images, and loads
// the game-logic library from the bytes of its asset, then finds its types and their static operations.
// Main thread only. See docs/LOADER.md for the formats and the design.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Enum.h"
#include "host/loader/LoadedLibrary.h"

namespace liftoff::host {

class CodeLibrary;
class Type;

/// How a metadata image must match the precompiled library it supplements.
enum class EMetadataMode : std::int32_t {
    /// The image lists exactly the library's types (order aside).
    Consistent = 0,
    /// The image lists every type of the library and may list more (types the image's build knew of
    /// that this program has no code for; they are recorded as declared only).
    SuperSet = 1,
};

/// Result of supplementing a precompiled library with a metadata image.
enum class EMetadataLoadResult : std::int32_t {
    Success = 0,
    /// Not a metadata image: too short, truncated, wrong magic, or a malformed body.
    BadImageFormat = 1,
    /// A metadata image of a format version this program does not read.
    UnsupportedVersion = 2,
    /// The image's checksum does not match its bytes.
    ChecksumMismatch = 3,
    /// No precompiled library of the image's name exists in this program.
    LibraryNotFound = 4,
    /// The image's types do not match the library's in the mode asked for (or the mode is unknown).
    ModeMismatch = 5,
    /// The library was already supplemented with a different image.
    AlreadyLoaded = 6,
};

}  // namespace liftoff::host

LIFTOFF_ENUM_NAMES(liftoff::host::EMetadataMode, {liftoff::host::EMetadataMode::Consistent, "Consistent"},
                   {liftoff::host::EMetadataMode::SuperSet, "SuperSet"});
LIFTOFF_ENUM_NAMES(liftoff::host::EMetadataLoadResult, {liftoff::host::EMetadataLoadResult::Success, "Success"},
                   {liftoff::host::EMetadataLoadResult::BadImageFormat, "BadImageFormat"},
                   {liftoff::host::EMetadataLoadResult::UnsupportedVersion, "UnsupportedVersion"},
                   {liftoff::host::EMetadataLoadResult::ChecksumMismatch, "ChecksumMismatch"},
                   {liftoff::host::EMetadataLoadResult::LibraryNotFound, "LibraryNotFound"},
                   {liftoff::host::EMetadataLoadResult::ModeMismatch, "ModeMismatch"},
                   {liftoff::host::EMetadataLoadResult::AlreadyLoaded, "AlreadyLoaded"});

namespace liftoff::host {

/// What a successful supplement recorded for one precompiled library.
struct MetadataRecord {
    /// The precompiled library supplemented.
    const CodeLibrary* library = nullptr;
    /// The mode it was supplemented in.
    EMetadataMode mode = EMetadataMode::Consistent;
    /// The image's type names that the library has no type for (only in SuperSet mode), in image order.
    std::vector<std::string> declaredOnly;
    /// CRC-32 of the image, which identifies it.
    std::uint32_t checksum = 0;
};

/// The code loader. Static members only; its state lives for the process.
class GameLogicLoader {
public:
    /// Supplements the precompiled library that the metadata image `bytes` names with that image: the
    /// image is decoded and checked (format, version, checksum), the library is looked up among the
    /// precompiled libraries, its types are compared with the image's names in `mode`, and on success
    /// the library is recorded as supplemented, so that FindPrecompiledType finds its types by full
    /// name. Supplementing again with the same image succeeds and changes nothing. Never throws for bad
    /// bytes: every fault is a failure code. Returns at once; `bytes` is not kept.
    static EMetadataLoadResult LoadMetadataForAOTAssembly(std::span<const std::uint8_t> bytes, EMetadataMode mode);

    /// The record of the supplemented library `name`, or null when it has not been supplemented.
    static const MetadataRecord* FindMetadata(std::string_view name);
    /// A type of a supplemented precompiled library with full name `fullName` (libraries in the order
    /// supplemented), or null. Types of libraries that were not supplemented are not found.
    static const Type* FindPrecompiledType(std::string_view fullName);

    /// Loads a game-logic library, a shared object for this machine, from its bytes `image`: the bytes
    /// are copied into a sealed anonymous memory file, which the dynamic loader maps (no path on disk
    /// is involved); then the library's registration function LIFTOFF_REGISTRATION_SYMBOL is called
    /// once. `symbols` is the library's symbol data: empty, or the same bytes as `image` (the library
    /// carries its own symbol tables); anything else is refused. Loading the same image again returns
    /// the library already loaded. The library stays loaded for the rest of the process; the caller may
    /// drop the bytes at once.
    /// Throws ArgumentException when the image is not a shared object for this machine (not ELF,
    /// truncated, wrong class or machine), when the dynamic loader refuses it (e.g. a missing symbol),
    /// when it has no registration function, or when its registration names no library or fails;
    /// IOException when the memory file cannot be made.
    static std::shared_ptr<LoadedLibrary> LoadLibrary(std::span<const std::uint8_t> image,
                                                      std::span<const std::uint8_t> symbols);
};

}  // namespace liftoff::host
