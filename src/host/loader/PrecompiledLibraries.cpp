#include "host/loader/PrecompiledLibraries.h"

#include <memory>
#include <string>

#include "host/core/DateTime.h"
#include "host/core/Errors.h"
#include "host/core/Log.h"
#include "host/core/Object.h"
#include "host/core/Type.h"
#include "host/runtime/Component.h"
#include "host/runtime/Scene.h"
#include "host/runtime/SceneObject.h"
#include "host/json/Json.h"
#include "host/math/FP.h"
#include "host/math/FixVector.h"
#include "host/math/Vector.h"
#include "host/xml/Xml.h"

namespace liftoff::host {

namespace {

struct Table {
    std::vector<CodeLibrary*> libraries;
};

std::unique_ptr<CodeLibrary> MakeCore() {
    auto lib = std::make_unique<CodeLibrary>("mscorlib");
    lib->Register<Exception>();
    lib->Register<SystemException>();
    lib->Register<ArgumentException>();
    lib->Register<ArgumentNullException>();
    lib->Register<ArgumentOutOfRangeException>();
    lib->Register<InvalidOperationException>();
    lib->Register<FormatException>();
    lib->Register<IOException>();
    lib->Register<DateTime>();
    lib->Register<LogType>();
    return lib;
}

std::unique_ptr<CodeLibrary> MakeEngine() {
    auto lib = std::make_unique<CodeLibrary>("System");
    lib->Register<Object>();
    lib->Register<SceneObject>();
    lib->Register<Component>();
    lib->Register<Scene>();
    return lib;
}

std::unique_ptr<CodeLibrary> MakeMath() {
    auto lib = std::make_unique<CodeLibrary>("System.Core");
    lib->Register<Vector2>();
    lib->Register<Vector3>();
    lib->Register<FP>();
    lib->Register<FixVector2>();
    lib->Register<FixVector3>();
    return lib;
}

std::unique_ptr<CodeLibrary> MakeDocuments() {
    auto lib = std::make_unique<CodeLibrary>("ThirdPart");
    lib->Register<JsonValue>();
    lib->Register<JsonException>();
    lib->Register<XmlDocument>();
    lib->Register<XmlElement>();
    lib->Register<XmlException>();
    return lib;
}

// The table and the host's libraries are never destroyed: type descriptors, which live for the
// process, point at their library.
Table& GetTable() {
    static Table* table = [] {
        auto* t = new Table;
        t->libraries.push_back(MakeCore().release());
        t->libraries.push_back(MakeEngine().release());
        t->libraries.push_back(MakeMath().release());
        t->libraries.push_back(MakeDocuments().release());
        return t;
    }();
    return *table;
}

}  // namespace

void PrecompiledLibraries::Add(CodeLibrary& library) {
    Table& table = GetTable();
    if (Find(library.Name()) != nullptr)
        throw ArgumentException("A precompiled library named " + library.Name() + " is already present.");
    table.libraries.push_back(&library);
}

CodeLibrary* PrecompiledLibraries::Find(std::string_view name) {
    for (CodeLibrary* lib : GetTable().libraries)
        if (lib->Name() == name) return lib;
    return nullptr;
}

std::vector<CodeLibrary*> PrecompiledLibraries::All() { return GetTable().libraries; }

const std::vector<std::string_view>& PrecompiledLibraries::BuiltInNames() {
    static const std::vector<std::string_view> names = {"mscorlib", "System", "System.Core", "ThirdPart"};
    return names;
}

}  // namespace liftoff::host
