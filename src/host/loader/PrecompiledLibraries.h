// The precompiled code libraries: libraries whose code is linked into this program and whose types a
// metadata image can supplement (see GameLogicLoader::LoadMetadataForAOTAssembly).
//
// The host defines four of them, registered on first use of this table:
//   "mscorlib"    the host's core value and error types (errors, dates, log kinds),
//   "System"      the engine's object model (objects, scene objects, components, scenes),
//   "System.Core" the math types (vectors, fixed-point numbers),
//   "ThirdPart"   the document types (JSON values, XML documents).
// Their metadata images are made from these very libraries at build time (samples/metadata), so the
// images that ship match the program that loads them.
#pragma once

#include <string_view>
#include <vector>

namespace liftoff::host {

class CodeLibrary;

/// Process-wide table of precompiled libraries, by name. Main thread only.
class PrecompiledLibraries {
public:
    /// Adds `library` under its name. The caller keeps ownership; the library must live for the rest
    /// of the process. Throws ArgumentException when a library of that name is already present.
    static void Add(CodeLibrary& library);
    /// The library named exactly `name`, or null.
    static CodeLibrary* Find(std::string_view name);
    /// Every library, the host's four first, then those added, in the order added.
    static std::vector<CodeLibrary*> All();
    /// The names of the host's own libraries, in order.
    static const std::vector<std::string_view>& BuiltInNames();
};

}  // namespace liftoff::host
