#include "host/assets/PackageBuilder.h"

#include <gtest/gtest.h>

#include <string>

#include "host/core/Errors.h"

using namespace liftoff::host;

namespace {

std::string SpecError(const std::string& text) {
    try {
        PackageBuilder::ParseSpec(text);
        return "accepted";
    } catch (const ArgumentException& e) {
        return e.what();
    }
}

}  // namespace

TEST(PackageBuilderTest, SpecIsReadWithItsDefaults) {
    const PackageSpec spec = PackageBuilder::ParseSpec(R"({"version": "4", "bundles": [
        {"name": "dll", "storage": "stream", "builtin": true, "assets": ["Assets/Bundle/DLL", "Assets/x"]},
        {"name": "config"}]})");
    EXPECT_EQ(spec.PackageName, "DefaultPackage");
    EXPECT_EQ(spec.Version, "4");
    ASSERT_EQ(spec.Bundles.size(), 2u);
    EXPECT_EQ(spec.Bundles[0].Name, "dll");
    EXPECT_EQ(spec.Bundles[0].Storage, EBundleStorage::Stream);
    EXPECT_TRUE(spec.Bundles[0].Builtin);
    EXPECT_EQ(spec.Bundles[0].Assets, (std::vector<std::string>{"Assets/Bundle/DLL", "Assets/x"}));
    EXPECT_EQ(spec.Bundles[1].Storage, EBundleStorage::Plain);
    EXPECT_FALSE(spec.Bundles[1].Builtin);
    EXPECT_TRUE(spec.Bundles[1].Assets.empty());
}

// A syntax error is named by the last byte the reader read: the end of a token it did not expect there,
// the byte where a malformed token goes wrong, the byte after a text cut short.
TEST(PackageBuilderTest, ASyntaxErrorOfASpecIsNamedByTheLastByteRead) {
    const struct {
        std::string text;
        const char* place;
    } cases[] = {
        {"{\"version\": \"4\",\n \"bundles\": [{\"name\": \"a\" \"assets\": []}]}", "line 2, column 34"},
        {"{\"package\": \"P\",\n \"version\": \"4\"", "line 2, column 16"},
        {"{\"version\": \"4\", \"bundles\": [],}", "line 1, column 32"},
        {"{\"version\": tru, \"bundles\": []}", "line 1, column 16"},
        {"{\"version\": x}", "line 1, column 13"},
        {"{\"version\": \"a\\qb\"}", "line 1, column 16"},
        {"{\"version\": \"a\tb\"}", "line 1, column 15"},
        {"{\"version\": 01}", "line 1, column 14"},
        {"{\"version\": 1.}", "line 1, column 15"},
        {"{\"version\": -}", "line 1, column 14"},
        {"{\"version\" 1}", "line 1, column 12"},
        {"{1: 2}", "line 1, column 2"},
        {"[1 2]", "line 1, column 4"},
        {"{} x", "line 1, column 4"},
        {"", "line 1, column 1"},
        {"{\"version\": \"\\ud800\"}", "line 1, column 20"},
        {"{\"version\": \"\\u12G4\"}", "line 1, column 18"},
        {"{\"version\": 1e999}", "line 1, column 18"},
    };
    for (const auto& c : cases) {
        const std::string error = SpecError(c.text);
        EXPECT_EQ(error.rfind("The package spec is not valid JSON: " + std::string(c.place) + ": ", 0), 0u)
            << c.text << " gave: " << error;
    }
    EXPECT_EQ(SpecError("{\"version\": \"4\", \"bundles\": [],}"),
              "The package spec is not valid JSON: line 1, column 32: expected a string as an object's key.");
}

TEST(PackageBuilderTest, SpecWithUnknownKeysOrMembersOfTheWrongKindIsRefusedByName) {
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {R"({"bundles": [], "zeta": 1, "alpha": 2})",
         R"(The package spec has an unknown key "zeta" (the keys are package, version, bundles).)"},
        {R"({"bundles": [{"name": "a", "buildin": true}]})",
         R"(Bundle 1 ("a") of the package spec has an unknown key "buildin" (the keys are name, storage, builtin, assets).)"},
        {R"({"bundles": [{"name": "a", "builtin": "yes"}]})",
         R"(Bundle 1 ("a") of the package spec: "builtin" is not true or false.)"},
        {R"({"bundles": [{"name": 5}]})", R"(Bundle 1 of the package spec: "name" is not a text.)"},
        {R"({"bundles": [{"assets": ["a", 1]}]})", R"(Bundle 1 of the package spec: "assets" is not a list of paths.)"},
        {R"({"bundles": [{"storage": "xor"}]})",
         R"(Bundle 1 of the package spec has an unknown storage way "xor" (the storage ways are plain, header, stream, memory).)"},
        {R"({"bundles": [5]})", "Bundle 1 of the package spec is not a JSON object."},
        {R"({"bundles": {}})", "The package spec has no bundles."},
        {R"({"version": 4, "bundles": []})", R"(The package spec: "version" is not a text.)"},
        {"[]", "The package spec is not a JSON object."},
    };
    for (const auto& c : cases) EXPECT_EQ(SpecError(c.text), c.error) << c.text;
}
