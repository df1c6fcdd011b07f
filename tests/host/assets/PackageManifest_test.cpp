/*
 * Pins down which manifest texts the parser accepts, the exact message each refusal gives, and
 * what the writer and the asset index do with an accepted manifest. Most tests are tables: small
 * builders splice raw JSON pieces into a complete text, parsing reduces it to "accepted" or an
 * error message, and that is compared with the row. A fixed fixture serves the round trip from
 * text to fields and back, and also supplies the manifest that the writer tests spoil. The last
 * tests look assets up by location, where the index has to be rebuilt after the bundle list is
 * changed by hand. The tests share only constants, so they can run in any order.
 */
#include "host/assets/PackageManifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Errors.h"

using namespace liftoff::host;

namespace {

// Every entry the builder below makes carries this hash, so two built entries count as having the
// same content.
const std::string kHashA = "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824";
const std::string kHashB = "486ea46224d1bb4fb680f34f7c9ad96a8f24ec88be73ea8e5a6c65260e9cb8a7";

// A manifest text in the exact form ToJson writes: members in name order, one space per level.
const std::string kFixture = R"({
 "bundles": [
  {
   "assets": [
    "Assets/Bundle/DLL/HotUpdate.dll",
    "Assets/Bundle/UI/登录.prefab"
   ],
   "file": "hotupdate_2cf24dba.bundle",
   "name": "hotupdate",
   "sha256": "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824",
   "size": 9007199254740992,
   "storage": "stream"
  },
  {
   "assets": [],
   "file": "empty.bundle",
   "name": "empty",
   "sha256": "486ea46224d1bb4fb680f34f7c9ad96a8f24ec88be73ea8e5a6c65260e9cb8a7",
   "size": 0,
   "storage": "plain"
  }
 ],
 "format": 1,
 "package": "DefaultPackage",
 "release": 7,
 "version": "2024-05-01.3"
})";

// A manifest of one bundle entry written as `entry`, around it the members a manifest needs.
std::string WithEntry(const std::string& entry) {
    // `entry` is pasted in unchecked, so it can also be several entries joined by commas, or
    // something that is no object at all, such as 5.
    return R"({"format": 1, "package": "P", "version": "1", "bundles": [)" + entry + "]}";
}

// A complete entry with `extra` members written before (so that a later duplicate of one wins).
std::string Entry(const std::string& extra = "", const std::string& file = "a.bundle", const std::string& name = "a",
                  const std::string& asset = "Assets/a.asset") {
    // The arguments are raw JSON text, not escaped here: a test can pass escapes for the parser to
    // decode, but a bare quote or backslash would change the syntax. `extra` must bring its own
    // trailing comma. The size is fixed at 5 to go with the fixed hash, so built entries never
    // disagree about the size of their content.
    return "{" + extra + R"("name": ")" + name + R"(", "file": ")" + file + R"(", "size": 5, "sha256": ")" + kHashA +
           R"(", "storage": "plain", "assets": [")" + asset + R"("]})";
}

// Turns both outcomes into one string, so a table row needs a single comparison. "accepted" is
// none of the messages expected in these tests.
std::string ErrorOf(const std::string& text) {
    std::string error;
    const auto m = PackageManifest::Parse(text, error);
    return m ? "accepted" : error;
}

}  // namespace

TEST(PackageManifestTest, HandWrittenManifestIsReadFieldByFieldAndWrittenBackByteForByte) {
    std::string error;
    const auto m = PackageManifest::Parse(kFixture, error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->PackageName, "DefaultPackage");
    EXPECT_EQ(m->PackageVersion, "2024-05-01.3");
    EXPECT_EQ(m->Release, 7);
    ASSERT_EQ(m->Bundles.size(), 2u);
    const ManifestBundle& b = m->Bundles[0];
    EXPECT_EQ(b.Name, "hotupdate");
    EXPECT_EQ(b.FileName, "hotupdate_2cf24dba.bundle");
    // 2^53 is 9007199254740992, the size written in the fixture and the largest one allowed, so
    // this also covers the upper limit.
    EXPECT_EQ(b.Size, std::int64_t{1} << 53);
    EXPECT_EQ(b.Sha256, kHashA);
    EXPECT_EQ(b.Storage, EBundleStorage::Stream);
    EXPECT_EQ(b.Assets, (std::vector<std::string>{"Assets/Bundle/DLL/HotUpdate.dll", "Assets/Bundle/UI/登录.prefab"}));
    EXPECT_EQ(m->Bundles[1].Storage, EBundleStorage::Plain);
    EXPECT_EQ(m->Bundles[1].Sha256, kHashB);
    EXPECT_TRUE(m->Bundles[1].Assets.empty());
    // Compares addresses: the lookup must return the element inside this manifest's own list, not
    // an equal copy.
    EXPECT_EQ(m->FindBundleOfAsset("Assets/Bundle/UI/登录.prefab"), &m->Bundles[0]);
    EXPECT_EQ(m->FindBundleOfAsset("Assets/Bundle/UI/other.prefab"), nullptr);

    // Equality of the whole text fixes member order, indentation, the empty list's form and the
    // unescaped non-ASCII characters. A change to any of these in the writer needs the fixture
    // changed with it.
    EXPECT_EQ(m->ToJson(), kFixture);
}

TEST(PackageManifestTest, WritingATextThatIsNotUtf8ThrowsTheHostsArgumentError) {
    std::string error;
    const auto good = PackageManifest::Parse(kFixture, error);
    ASSERT_TRUE(good) << error;
    // E2 82 are the first two bytes of a three-byte character such as E2 82 AC, so the text ends
    // in the middle of a sequence.
    const std::string cut = "P\xE2\x82";
    // One change per text field. The asset case goes to the second bundle, whose list is empty in
    // the fixture, so the writer has to check beyond the first bundle.
    const std::function<void(PackageManifest&)> spoil[] = {
        [&](PackageManifest& m) { m.PackageName = cut; },
        [&](PackageManifest& m) { m.PackageVersion = cut; },
        [&](PackageManifest& m) { m.Bundles[0].Name = cut; },
        [&](PackageManifest& m) { m.Bundles[0].FileName = cut; },
        [&](PackageManifest& m) { m.Bundles[1].Assets.push_back(cut); },
    };
    for (std::size_t i = 0; i < std::size(spoil); ++i) {
        // Works on a fresh copy, so each case holds exactly one bad text and cannot fail because
        // of an earlier one.
        PackageManifest m = *good;
        spoil[i](m);
        try {
            m.ToJson();
            ADD_FAILURE() << "case " << i << " was written";
        } catch (const ArgumentException& e) {
            // The message names no field, so all five cases expect the same text and `i` tells
            // them apart in the output.
            EXPECT_STREQ(e.what(), "The manifest cannot be written: one of its texts is not valid UTF-8.") << i;
        } catch (const std::exception& e) {
            // Any other standard exception is recorded as a failure here instead of ending the
            // test, so the remaining cases still run.
            ADD_FAILURE() << "case " << i << " threw another kind of error: " << e.what();
        }
    }
}

TEST(PackageManifestTest, ReleaseNumberIsAnIntegerUpToTwoToTheFiftyThirdAndZeroWhenAbsent) {
    const std::string bundles = R"(, "bundles": [])";
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: read as one, it would round to
    // 2^53 and pass. The row therefore requires the number to be judged as an integer. An explicit
    // null is refused, although leaving the member out gives 0.
    const struct {
        std::string member;
        std::optional<std::int64_t> release;  // none: refused
    } cases[] = {
        {"", 0},
        {R"(, "release": 0)", 0},
        {R"(, "release": 12)", 12},
        {R"(, "release": 9007199254740992)", std::int64_t{1} << 53},
        {R"(, "release": 9007199254740993)", std::nullopt},
        {R"(, "release": -1)", std::nullopt},
        {R"(, "release": 1.5)", std::nullopt},
        {R"(, "release": "3")", std::nullopt},
        {R"(, "release": null)", std::nullopt},
    };
    for (const auto& c : cases) {
        // Each `member` starts with its own comma, so the empty string leaves the member out and
        // the text is still valid JSON.
        const std::string text = R"({"format": 1, "package": "P", "version": "1")" + c.member + bundles + "}";
        std::string error;
        const auto m = PackageManifest::Parse(text, error);
        if (c.release) {
            ASSERT_TRUE(m) << c.member << ": " << error;
            EXPECT_EQ(m->Release, *c.release) << c.member;
        } else {
            // The same message serves a value out of range and a value of the wrong kind.
            EXPECT_EQ(error, "The manifest gives an unusable release number.") << c.member;
        }
    }
}

TEST(PackageManifestTest, FileNameCheckKeepsEveryNameInsideOneFolder) {
    // The limit counts bytes, not characters, and dots are refused only when the whole name is "."
    // or "..": "a..b" and "..." pass. Each row is used as a file name, a version and a bundle
    // name, which all follow the same rule.
    const struct {
        const char* what;
        std::string name;
        bool safe;
    } cases[] = {
        {"plain", "a.bundle", true},
        {"dots inside", "a..b", true},
        {"three dots", "...", true},
        {"non-ASCII", "资源_包.bundle", true},
        {"200 bytes", std::string(200, 'a'), true},
        {"200 bytes of two-byte characters",
         [] {
             std::string s;
             // "é" takes two bytes in UTF-8, so 100 of them make exactly 200 bytes and still pass.
             for (int i = 0; i < 100; ++i) s += "é";
             return s;
         }(),
         true},
        {"201 bytes", std::string(201, 'a'), false},
        {"empty", "", false},
        {"this folder", ".", false},
        {"parent folder", "..", false},
        {"colon alone", ":", false},
        {"drive or stream colon", "c:a.bundle", false},
        {"slash", "a/b", false},
        {"absolute", "/etc", false},
        {"backslash", "a\\b", false},
        {"line feed", "a\nb", false},
        {"tab", "a\tb", false},
        {"delete", "a\x7f", false},
        {"truncated sequence", "a\xC3", false},
        {"overlong slash", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PackageManifest::IsSafeFileName(c.name), c.safe) << c.what;
        EXPECT_EQ(PackageManifest::IsSafeVersion(c.name), c.safe) << c.what;
        // A name the check refuses refuses the manifest that gives it, as file or as bundle name.
        const bool fileAccepted = ErrorOf(WithEntry(Entry("", c.name))) == "accepted";
        // The file name stays "a.bundle" here, so only the bundle name can cause a refusal.
        const bool nameAccepted = ErrorOf(WithEntry(Entry("", "a.bundle", c.name))) == "accepted";
        // Names with a quote or backslash need escaping in JSON; the rest are written as they are.
        if (c.name.find_first_of("\"\\\n\t") == std::string::npos) {
            // Rows with broken UTF-8 are refused earlier, as malformed JSON, but still do not come
            // back as "accepted". The delete character is allowed raw in a JSON string, so that
            // row does reach the name check.
            EXPECT_EQ(fileAccepted, c.safe) << c.what;
            EXPECT_EQ(nameAccepted, c.safe) << c.what;
        }
    }
}

TEST(PackageManifestTest, TextThatIsNotOneCompleteJsonValueIsRefusedAsMalformed) {
    const std::string entry = Entry();
    // Besides plain syntax errors, the rows hold a number that fits the grammar but overflows a
    // double (1e999), surrogate escapes without their partner, and the first two bytes of a
    // three-byte byte order mark. All must give the same message.
    const char* const cases[] = {
        "",
        "   ",
        "{",
        "{\"format\": 1,}",
        "{\"format\": 1} {}",
        "{\"format\": 1}]",
        "{\"format\" 1}",
        "{format: 1}",
        "{'format': 1}",
        "{\"format\": 01}",
        "{\"format\": 1.}",
        "{\"format\": .5}",
        "{\"format\": 1e}",
        "{\"format\": +1}",
        "{\"format\": 1e999}",
        "{\"format\": tru}",
        "{\"format\": nul}",
        "{\"format\": 1 /* one */}",
        "{\"x\": \"unterminated}",
        "{\"x\": \"bad escape \\q\"}",
        "{\"x\": \"short escape \\u12\"}",
        "{\"x\": \"lone low surrogate \\udc00\"}",
        "{\"x\": \"high surrogate alone \\ud800 \"}",
        "{\"x\": \"high surrogate then letter \\ud800\\u0041\"}",
        "{\"x\": \"raw line\nfeed\"}",
        "{\"x\": \"invalid UTF-8 \xC3(\"}",
        "{\"x\": \"overlong \xC0\xAF\"}",
        "{\"x\": [1, 2,]}",
        "{\"x\": [1 2]}",
        "{\"x\": {\"y\": [{}, {\"z\": [}]}}",
        "\xEF\xBB",
    };
    // The last loop below cuts the fixture at every seventh byte from 0. As `n` stays below the
    // full length, the closing brace is missing each time, so no cut can be a complete text.
    for (const char* text : cases)
        EXPECT_EQ(ErrorOf(text), "The manifest is not complete JSON (truncated or malformed).") << text;
    // A syntax error after a bad entry still counts first.
    EXPECT_EQ(ErrorOf(WithEntry("5, " + entry) + ","), "The manifest is not complete JSON (truncated or malformed).");
    // Every cut of a valid manifest is malformed.
    for (std::size_t n = 0; n < kFixture.size(); n += 7)
        EXPECT_EQ(ErrorOf(kFixture.substr(0, n)), "The manifest is not complete JSON (truncated or malformed).") << n;
}

TEST(PackageManifestTest, StringHoldingAnythingButWholeWellFormedUtf8IsMalformedWhereverItStands) {
    // In the texts below, the closing quote follows these bytes directly. For a sequence cut after
    // its lead, the reader must not take that quote as a continuation byte. The U+FFFD row must
    // pass: a reader that swaps bad bytes for U+FFFD and then searches for it would wrongly refuse
    // a text that really contains the character.
    const struct {
        const char* what;
        std::string bytes;
        bool wellFormed;
    } cases[] = {
        {"two-byte character", "\xC3\xA9", true},
        {"three-byte character", "\xE2\x82\xAC", true},
        {"four-byte character", "\xF0\x9F\x98\x80", true},
        {"a well-formed U+FFFD", "\xEF\xBF\xBD", true},
        {"two-byte sequence cut after its lead", "\xC3", false},
        {"three-byte sequence cut after two bytes", "\xE2\x82", false},
        {"three-byte sequence cut after its lead", "\xE2", false},
        {"four-byte sequence cut after three bytes", "\xF0\x9F\x98", false},
        {"four-byte sequence cut after two bytes", "\xF0\x9F", false},
        {"three-byte sequence cut before a letter", "\xE2\x82x", false},
        {"stray continuation byte", "\x82", false},
        {"overlong form", "\xE0\x80\xAF", false},
        {"encoded surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"byte that begins nothing", "\xFF", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A skipped member, an asset location and the package name all pass through the same string reader.
        const std::string skipped = WithEntry(Entry(R"("x": "a)" + c.bytes + R"(", )"));
        const std::string asset = WithEntry(Entry("", "a.bundle", "a", "Assets/" + c.bytes));
        const std::string package = R"({"format": 1, "package": "P)" + c.bytes + R"(", "version": "1", "bundles": []})";
        // The skipped member matters because its value is thrown away: it still has to be checked.
        // In the other two the bad bytes sit in values that are kept.
        for (const std::string& text : {skipped, asset, package}) {
            if (c.wellFormed) EXPECT_EQ(ErrorOf(text), "accepted") << text;
            else EXPECT_EQ(ErrorOf(text), "The manifest is not complete JSON (truncated or malformed).") << text;
        }
    }
}

TEST(PackageManifestTest, ValidJsonInAnyLayoutIsReadAsItsValues) {
    const std::string entry = Entry();
    const struct {
        const char* what;
        std::string text;
        std::string file;
        std::string asset;
    } cases[] = {
        {"byte order mark and white space", "\xEF\xBB\xBF \r\n\t" + WithEntry(entry) + "\n ", "a.bundle",
         "Assets/a.asset"},
        {"members in another order", R"({"bundles": [)" + entry + R"(], "version": "1", "package": "P", "format": 1})",
         "a.bundle", "Assets/a.asset"},
        {"unknown members of every kind skipped",
         WithEntry(Entry(R"("x": {"y": [1, -2.5e-3, true, false, null, {"z": "\""}], "w": {}}, "v": [[]], )")),
         "a.bundle", "Assets/a.asset"},
        {"escapes decoded", WithEntry(Entry("", R"(\u0061..b\u00e9\ud83d\ude00\u0020)", "a", R"(\"Assets\/\\\u00ff)")),
         "a..bé😀 ", "\"Assets/\\ÿ"},
        {"a member given twice counts with its last value",
         WithEntry(Entry(R"("file": "first.bundle", "assets": ["Assets/first"], )")), "a.bundle", "Assets/a.asset"},
        {"the last bundle list counts",
         R"({"bundles": [5], "format": 1, "package": "P", "version": "1", "bundles": [)" + entry + "]}", "a.bundle",
         "Assets/a.asset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto m = PackageManifest::Parse(c.text, error);
        ASSERT_TRUE(m) << error;
        ASSERT_EQ(m->Bundles.size(), 1u);
        EXPECT_EQ(m->Bundles[0].FileName, c.file);
        EXPECT_EQ(m->Bundles[0].Assets, std::vector<std::string>{c.asset});
        // The index has to hold the decoded location: the escape row is looked up by its decoded
        // text, not by the text as written in the JSON.
        EXPECT_EQ(m->FindBundleOfAsset(c.asset), &m->Bundles[0]);
    }
    // The escapes of control characters decode to them: a name holding one is refused, while the letter
    // the escape is written with would pass.
    for (const char* escape : {R"(\b)", R"(\f)", R"(\n)", R"(\r)", R"(\t)", R"(\u0000)", R"(\u001f)"}) {
        // The message is the one for a bad package name, not the one for malformed JSON: the
        // escape is valid syntax, and only the decoded character is refused. A raw control
        // character, like the line feed in the malformed cases, already fails as syntax.
        EXPECT_EQ(
            ErrorOf(R"({"format": 1, "package": "P)" + std::string(escape) + R"(", "version": "1", "bundles": []})"),
            "The manifest names an unusable package.")
            << escape;
    }
}

TEST(PackageManifestTest, EachRefusalNamesTheFirstProblemInCheckingOrder) {
    // Ends right after the "bundles" member's colon, so each row adds the list itself and the
    // closing brace.
    const std::string head = R"({"format": 1, "package": "P", "version": "1", "bundles": )";
    const std::string good = Entry();
    // Builds an entry from nothing, unlike Entry, so a row can leave a field out or give it a
    // wrong kind.
    auto entryWith = [](const std::string& members) { return WithEntry("{" + members + "}"); };
    // This piece and the next end in a comma, so they can be put together in front of a row's own
    // last members.
    const std::string hash = R"("sha256": ")" + kHashA + R"(", )";
    const std::string rest = R"("name": "a", "file": "a.bundle", )";
    // Rows with two faults fix the order of checks: format, required members, package, version,
    // entries, and only then repeated assets. In "bad entry before a repeated asset" the second
    // entry repeats the first one's asset, yet the third entry's file ".." is reported. Negative,
    // fractional and 2^64 sizes count as the wrong kind, while 2^53 + 1 is a proper integer and
    // gets the size message. For a repeated bundle name the message gives the later entry's file:
    // name "a" in b.bundle yields "lists b.bundle twice".
    const struct {
        const char* what;
        std::string text;
        std::string error;
    } cases[] = {
        {"array", "[]", "The manifest is not a JSON object."},
        {"string", "\"manifest\"", "The manifest is not a JSON object."},
        {"no format", R"({"package": "P", "version": "1", "bundles": []})", "The manifest has an unknown format."},
        {"format 2", R"({"format": 2, "package": "P", "version": "1", "bundles": []})",
         "The manifest has an unknown format."},
        {"format 1.0", R"({"format": 1.0, "package": "P", "version": "1", "bundles": []})",
         "The manifest has an unknown format."},
        {"format as text", R"({"format": "1", "package": "P", "version": "1", "bundles": []})",
         "The manifest has an unknown format."},
        {"format before a missing list", R"({"format": 3})", "The manifest has an unknown format."},
        {"no package", R"({"format": 1, "version": "1", "bundles": []})",
         "The manifest lacks its package, version or bundle list."},
        {"version as number", R"({"format": 1, "package": "P", "version": 1, "bundles": []})",
         "The manifest lacks its package, version or bundle list."},
        {"bundles as object", head + "{}}", "The manifest lacks its package, version or bundle list."},
        {"version \"..\"", R"({"format": 1, "package": "P", "version": "..", "bundles": [5]})",
         "The manifest names an unusable version."},
        {"empty package", R"({"format": 1, "package": "", "version": "1", "bundles": []})",
         "The manifest names an unusable package."},
        {"package leaving its folder", R"({"format": 1, "package": "a/../b", "version": "1", "bundles": []})",
         "The manifest names an unusable package."},
        {"package \"..\"", R"({"format": 1, "package": "..", "version": "1", "bundles": []})",
         "The manifest names an unusable package."},
        {"package with a control character", R"({"format": 1, "package": "P\u0007", "version": "1", "bundles": []})",
         "The manifest names an unusable package."},
        {"package past 200 bytes",
         R"({"format": 1, "package": ")" + std::string(201, 'p') + R"(", "version": "1", "bundles": []})",
         "The manifest names an unusable package."},
        {"package before version", R"({"format": 1, "package": "a:b", "version": "..", "bundles": [5]})",
         "The manifest names an unusable package."},
        {"entry not an object", head + "[" + good + ", 5]}", "A bundle entry of the manifest is not an object."},
        {"entry without assets", entryWith(rest + hash + R"("size": 5, "storage": "plain")"),
         "A bundle entry of the manifest lacks a field or has one of the wrong kind."},
        {"negative size", entryWith(rest + hash + R"("size": -5, "storage": "plain", "assets": [])"),
         "A bundle entry of the manifest lacks a field or has one of the wrong kind."},
        {"fractional size", entryWith(rest + hash + R"("size": 5.5, "storage": "plain", "assets": [])"),
         "A bundle entry of the manifest lacks a field or has one of the wrong kind."},
        {"size past 64 bits",
         entryWith(rest + hash + R"("size": 18446744073709551616, "storage": "plain", "assets": [])"),
         "A bundle entry of the manifest lacks a field or has one of the wrong kind."},
        {"size past 2^53", entryWith(rest + hash + R"("size": 9007199254740993, "storage": "plain", "assets": [])"),
         "The manifest gives an impossible size for a.bundle."},
        {"upper-case hash",
         entryWith(rest + R"("sha256": "2CF24DBA5FB0A30E26E83B2AC5B9E29E1B161E5C1FA7425E73043362938B9824", )" +
                   R"("size": 5, "storage": "plain", "assets": [])"),
         "The manifest gives no valid SHA-256 for a.bundle."},
        {"unknown storage", entryWith(rest + hash + R"("size": 5, "storage": "zip", "assets": [])"),
         "The manifest gives an unknown storage way for a.bundle."},
        {"file listed twice", head + "[" + good + ", " + Entry("", "a.bundle", "b") + "]}",
         "The manifest lists a.bundle twice."},
        {"name listed twice", head + "[" + good + ", " + Entry("", "b.bundle", "a") + "]}",
         "The manifest lists b.bundle twice."},
        {"one SHA-256 with two sizes",
         head + "[" + good + R"(, {"name": "b", "file": "b.bundle", )" + hash +
             R"("size": 6, "storage": "plain", "assets": []}]})",
         "The manifest gives b.bundle the SHA-256 of a.bundle with another size."},
        {"asset not a string", entryWith(rest + hash + R"("size": 5, "storage": "plain", "assets": ["Assets/x", 5])"),
         "An asset location of the manifest is not a string."},
        {"empty asset", entryWith(rest + hash + R"("size": 5, "storage": "plain", "assets": [""])"),
         "The manifest gives an unusable asset location in a.bundle."},
        {"asset with a control character",
         entryWith(rest + hash + R"("size": 5, "storage": "plain", "assets": ["a\u0001"])"),
         "The manifest gives an unusable asset location in a.bundle."},
        {"asset past 1024 bytes",
         entryWith(rest + hash + R"("size": 5, "storage": "plain", "assets": [")" + std::string(1025, 'x') + "\"]"),
         "The manifest gives an unusable asset location in a.bundle."},
        {"bad entry before a repeated asset",
         head + "[" + good + ", " + Entry("", "b.bundle", "b") + ", " + Entry("", "..", "c") + "]}",
         "The manifest names a file outside the package: \"..\"."},
        {"asset listed twice", head + "[" + good + ", " + Entry("", "b.bundle", "b") + "]}",
         "The manifest lists the asset Assets/a.asset twice."},
    };
    // Compares the full message, so any change of wording in the parser has to be repeated in the
    // table.
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.text), c.error) << c.what;
    // A location of 1024 bytes is still usable.
    EXPECT_EQ(ErrorOf(entryWith(rest + hash + R"("size": 5, "storage": "plain", "assets": [")" +
                                std::string(1024, 'x') + "\"]")),
              "accepted");
}

TEST(PackageManifestTest, BundlesMayShareTheirContentWhenTheyGiveItOneSize) {
    // Both entries carry the same hash and size 5, while file, bundle name and asset differ,
    // because repeating any of those would be refused.
    const std::string two = WithEntry(Entry() + ", " + Entry("", "b.bundle", "b", "Assets/b.asset"));
    std::string error;
    const auto m = PackageManifest::Parse(two, error);
    ASSERT_TRUE(m) << error;
    ASSERT_EQ(m->Bundles.size(), 2u);
    EXPECT_EQ(m->Bundles[0].Sha256, m->Bundles[1].Sha256);
    // Equal content does not merge the bundles: the asset still leads to the second entry.
    EXPECT_EQ(m->FindBundleOfAsset("Assets/b.asset"), &m->Bundles[1]);
}

namespace {

// Asset names that the standard string hash puts into the first `window` slots of a table of 2^18 (and of
// every smaller one), found by trial: the names a hostile manifest would use against an index placed by it.
std::vector<std::string> NamesCollidingUnderStdHash(int count, std::size_t window) {
    std::vector<std::string> names;
    // Runs until enough names are found instead of using a fixed list, because the value of
    // std::hash differs between standard libraries. The counter is part of each name, so no name
    // can occur twice.
    for (std::uint64_t tried = 0; names.size() < static_cast<std::size_t>(count); ++tried) {
        std::string name = "Assets/n" + std::to_string(tried) + ".asset";
        // The mask keeps the low 18 bits. A window of 1024 out of 262144 slots lets about one name
        // in 256 through, so 2000 names take roughly 512,000 tries.
        if ((std::hash<std::string_view>{}(name) & ((1u << 18) - 1)) < window) names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

TEST(PackageManifestTest, NamesPickedToCollideUnderTheStandardHashSpreadOverTheIndex) {
    constexpr std::size_t kWindow = 1024;
    const auto names = NamesCollidingUnderStdHash(2000, kWindow);
    // Under the index's own hash they fall into that window by chance only: 2000 / 256, about 8 of them.
    const auto inWindow = std::count_if(names.begin(), names.end(), [&](const std::string& n) {
        // Uses the same mask and window as the search above, otherwise the count would say nothing
        // about the names picked there.
        return (PackageManifest::IndexHash(n) & ((1u << 18) - 1)) < kWindow;
    });
    // 40 is about five times the 8 expected by chance, which leaves room for variation. An index
    // placed by std::hash would count all 2000.
    EXPECT_LT(inWindow, 40);
    // And the whole text is hashed: names that differ only at their end hash apart.
    EXPECT_NE(PackageManifest::IndexHash(std::string(300, 'a') + "b"),
              PackageManifest::IndexHash(std::string(300, 'a') + "c"));
    // The length or a nonzero start has to enter the hash. One that starts at 0 and computes h *
    // 31 + byte would give 0 for both texts.
    EXPECT_NE(PackageManifest::IndexHash(""), PackageManifest::IndexHash(std::string(1, '\0')));

    // A manifest of them is read, and each name is found in its own bundle.
    std::string entries;
    // File and bundle names carry the number `i`, so no entry counts as a duplicate and bundle `i`
    // is the one that lists `names[i]`.
    for (std::size_t i = 0; i < names.size(); ++i)
        entries += (i ? ", " : "") + Entry("", "f" + std::to_string(i), "b" + std::to_string(i), names[i]);
    std::string error;
    const auto m = PackageManifest::Parse(WithEntry(entries), error);
    ASSERT_TRUE(m) << error;
    // ASSERT stops at the first wrong lookup, so a broken index does not print up to 2000
    // failures.
    for (std::size_t i = 0; i < names.size(); ++i) ASSERT_EQ(m->FindBundleOfAsset(names[i]), &m->Bundles[i]) << i;
}

TEST(PackageManifestTest, IndexFindsTheFirstBundleThatListsALocationAfterBundlesChanged) {
    std::string error;
    auto m = PackageManifest::Parse(WithEntry(Entry()), error);
    ASSERT_TRUE(m) << error;
    // The copy keeps the bundle name "a", which Parse would refuse as a duplicate. Here the list
    // is changed directly and only Index runs on it.
    ManifestBundle other = m->Bundles[0];
    other.FileName = "b.bundle";
    other.Assets = {"Assets/b.asset", "Assets/a.asset"};
    // Inserting at the front moves the original bundle to position 1, so the index made by Parse
    // no longer matches the list until Index is called.
    m->Bundles.insert(m->Bundles.begin(), other);
    m->Index();
    // Both bundles now list Assets/a.asset, and the one earlier in the list wins, although the
    // asset is second in that bundle's own list.
    EXPECT_EQ(m->FindBundleOfAsset("Assets/a.asset"), &m->Bundles[0]);
    EXPECT_EQ(m->FindBundleOfAsset("Assets/b.asset"), &m->Bundles[0]);
    m->Bundles.erase(m->Bundles.begin());
    m->Index();
    EXPECT_EQ(m->FindBundleOfAsset("Assets/a.asset"), &m->Bundles[0]);
    // Index has to start afresh: if it only added entries, the location of the erased bundle would
    // still be found.
    EXPECT_EQ(m->FindBundleOfAsset("Assets/b.asset"), nullptr);
}
