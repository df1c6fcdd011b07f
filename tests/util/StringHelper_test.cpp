#include "util/StringHelper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/core/Errors.h"
#include "host/core/Format.h"

namespace liftoff {

enum class Fruit : int { Apple = 1, Pear = 2 };

namespace {
struct Point {
    int x = 0, y = 0;
    std::string ToString() const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }
};
}  // namespace

}  // namespace liftoff

LIFTOFF_ENUM_NAMES(liftoff::Fruit, {liftoff::Fruit::Apple, "Apple"}, {liftoff::Fruit::Pear, "Pear"});

namespace liftoff {
namespace {

using host::FormatArg;

TEST(StringHelperFormat, ReturnsTheTextAndLeavesItInTheBuilder) {
    EXPECT_EQ(StringHelper::Format("{0}/{1}", "a", "b"), "a/b");
    EXPECT_EQ(StringHelper::Result(), "a/b");
    EXPECT_EQ(StringHelper::Result(), "a/b");
}

TEST(StringHelperFormat, DropsWhatAppendGathered) {
    StringHelper::Clear();
    StringHelper::Append("x");
    StringHelper::Format("{0}", 1);
    StringHelper::Append("y");
    EXPECT_EQ(StringHelper::Result(), "1y");
}

TEST(StringHelperFormat, AppliesAlignmentFormatStringsAndBraces) {
    EXPECT_EQ(StringHelper::Format("[{0,4}|{1,-4}|{2:x2}|{3:F2}]", 7, "ab", 255, 2.5), "[   7|ab  |ff|2.50]");
    EXPECT_EQ(StringHelper::Format("{{{0}}}", 3), "{3}");
    EXPECT_EQ(StringHelper::Format("{0} {1} {2}", true, std::optional<std::string>(), Fruit::Pear), "True  Pear");
    EXPECT_EQ(StringHelper::Format("{0}", Point{1, 2}), "(1, 2)");
    EXPECT_EQ(StringHelper::Format("{0}{1}{2}{3}{4}", 1, 2, 3, 4, 5), "12345");
}

TEST(StringHelperFormat, NullOrEmptyFormatRaisesArgumentNullAndLeavesTheBuilder) {
    StringHelper::Clear();
    StringHelper::Append("kept");
    const char* none = nullptr;
    EXPECT_THROW(StringHelper::Format("", 1), host::ArgumentNullException);
    EXPECT_THROW(StringHelper::Format(none, 1), host::ArgumentNullException);
    EXPECT_THROW(StringHelper::Format(std::optional<std::string>(), 1, 2), host::ArgumentNullException);
    EXPECT_THROW(StringHelper::Format(std::string(), std::vector<FormatArg>{}), host::ArgumentNullException);
    const std::vector<FormatArg>* noList = nullptr;
    EXPECT_THROW(StringHelper::Format("{0}", noList), host::ArgumentNullException);
    EXPECT_EQ(StringHelper::Result(), "kept");
    try {
        StringHelper::Format("", 1);
        ADD_FAILURE() << "no error";
    } catch (const host::ArgumentNullException& e) {
        EXPECT_STREQ(e.what(), "Value cannot be null.");
    }
}

TEST(StringHelperFormat, ListOverloadTakesSpansVectorsAndBracedLists) {
    const std::vector<FormatArg> empty;
    EXPECT_EQ(StringHelper::Format("plain", empty), "plain");
    EXPECT_THROW(StringHelper::Format("{0}", empty), host::FormatException);
    const std::vector<FormatArg> two{FormatArg(1), FormatArg("b")};
    EXPECT_EQ(StringHelper::Format("{1}{0}", two), "b1");
    EXPECT_EQ(StringHelper::Format("{1}{0}", &two), "b1");
    EXPECT_EQ(StringHelper::Format("{0}-{1}", {FormatArg(3), FormatArg(4.5)}), "3-4.5");
    EXPECT_EQ(StringHelper::Format("none"), "none");
}

TEST(StringHelperFormat, MalformedItemRaisesFormatAndKeepsTheTextBeforeIt) {
    EXPECT_THROW(StringHelper::Format("ab{1}cd", 0), host::FormatException);
    EXPECT_EQ(StringHelper::Result(), "ab");
    EXPECT_THROW(StringHelper::Format("x{0", 0), host::FormatException);
    EXPECT_THROW(StringHelper::Format("}", 0), host::FormatException);
}

TEST(StringHelperAppend, AppendsTextFormsInOrderAndSkipsNulls) {
    StringHelper::Clear();
    StringHelper::Append(1, 2.5);
    EXPECT_EQ(StringHelper::Result(), "12.5");
    StringHelper::Append(nullptr);
    StringHelper::Append(static_cast<const char*>(nullptr), std::optional<std::string>());
    EXPECT_EQ(StringHelper::Result(), "12.5");
    StringHelper::Append("a", 'b', std::string("c"), 0.1f);
    EXPECT_EQ(StringHelper::Result(), "12.5abc0.1");
    StringHelper::Append(std::vector<FormatArg>{FormatArg(-1), FormatArg(), FormatArg(false)});
    StringHelper::Append({FormatArg(7)});
    EXPECT_EQ(StringHelper::Result(), "12.5abc0.1-1False7");
}

TEST(StringHelperAppend, NullListRaisesAndAppendsNothing) {
    StringHelper::Clear();
    StringHelper::Append("x");
    const std::vector<FormatArg>* noList = nullptr;
    EXPECT_THROW(StringHelper::Append(noList), host::ArgumentNullException);
    EXPECT_EQ(StringHelper::Result(), "x");
}

TEST(StringHelperAppend, ResultAfterClearIsEmpty) {
    StringHelper::Append("x");
    StringHelper::Clear();
    EXPECT_EQ(StringHelper::Result(), "");
}

TEST(StringHelperAppend, SharedPointersAppendTheirObjectOrNothing) {
    StringHelper::Clear();
    auto p = std::make_shared<Point>(Point{3, 4});
    std::shared_ptr<Point> none;
    StringHelper::Append(p, none);
    EXPECT_EQ(StringHelper::Result(), "(3, 4)");
}

TEST(StringHelperAppend, EachThreadHasItsOwnBuilder) {
    StringHelper::Clear();
    StringHelper::Append("main");
    std::string other;
    std::thread t([&] {
        StringHelper::Append("worker");
        other = StringHelper::Result();
    });
    t.join();
    EXPECT_EQ(other, "worker");
    EXPECT_EQ(StringHelper::Result(), "main");
}

TEST(StringHelperConversions, StringToStringListTrimsAndDropsEmptyPieces) {
    using List = std::vector<std::string>;
    EXPECT_EQ(StringHelper::StringToStringList(" a, b ,,c ,", u','), (List{"a", "b", "c"}));
    EXPECT_EQ(StringHelper::StringToStringList("", u','), List{});
    EXPECT_EQ(StringHelper::StringToStringList(" , ,\t,", u','), List{});
    EXPECT_EQ(StringHelper::StringToStringList("x;x; y z ", u';'), (List{"x", "x", "y z"}));
    EXPECT_EQ(StringHelper::StringToStringList("\u3000甲、乙\u00A0", u'、'), (List{"甲", "乙"}));
    EXPECT_EQ(StringHelper::StringToStringList("a,b", u';'), List{"a,b"});
}

TEST(StringHelperConversions, StringToBoolParsesA32BitInteger) {
    EXPECT_TRUE(StringHelper::StringToBool(" 7 "));
    EXPECT_TRUE(StringHelper::StringToBool("+1"));
    EXPECT_FALSE(StringHelper::StringToBool("0"));
    EXPECT_FALSE(StringHelper::StringToBool("-1"));
    EXPECT_FALSE(StringHelper::StringToBool("-2147483648"));
    EXPECT_TRUE(StringHelper::StringToBool("2147483647"));
    for (const char* bad : {"abc", "", "true", "1.5", "- 1", "1 2"})
        EXPECT_THROW(StringHelper::StringToBool(std::string(bad)), host::FormatException) << bad;
    EXPECT_THROW(StringHelper::StringToBool("2147483648"), host::OverflowException);
    EXPECT_THROW(StringHelper::StringToBool("-2147483649"), host::OverflowException);
    EXPECT_THROW(StringHelper::StringToBool(std::nullopt), host::InvalidCastException);
}

TEST(StringHelperConversions, NameToEnumAcceptsOnlyExactDeclaredNames) {
    EXPECT_EQ(StringHelper::NameToEnum<Fruit>("Pear"), Fruit::Pear);
    for (const char* bad : {"pear", "2", " Pear", "Apple, Pear", ""}) {
        try {
            StringHelper::NameToEnum<Fruit>(std::string(bad));
            ADD_FAILURE() << bad;
        } catch (const host::ArgumentException& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Enum liftoff::Fruit is not defined name ") + bad);
        }
    }
    EXPECT_THROW(StringHelper::NameToEnum<Fruit>(std::nullopt), host::ArgumentNullException);
}

TEST(StringHelperConversions, NameToEnumLeavesTheBuilderAlone) {
    StringHelper::Clear();
    StringHelper::Append("kept");
    EXPECT_THROW(StringHelper::NameToEnum<Fruit>("x"), host::ArgumentException);
    EXPECT_EQ(StringHelper::Result(), "kept");
}

TEST(StringHelperConversions, CutsRemoveWholeCharacters) {
    struct Case {
        std::optional<std::string> in, first, last;
    };
    const Case cases[] = {
        {"a", "", ""},
        {"abc", "bc", "ab"},
        {"", "", ""},
        {std::nullopt, std::nullopt, std::nullopt},
        {"é汉", "汉", "é"},
        {"\U0001F600x\U0001F601", "x\U0001F601", "\U0001F600x"},  // surrogate pairs go whole
        {"a\xFF", "\xFF", "a"},                                   // an invalid byte counts alone
        {"a\xE6\xB1", "\xE6\xB1", "a"},                           // a truncated sequence goes whole
        {"\xE6\xB1"
         "b",
         "b", "\xE6\xB1"},
        {"\x80\x80", "\x80", "\x80"},  // stray continuation bytes: one each
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringHelper::RemoveFirstChar(c.in), c.first) << c.in.value_or("<null>");
        EXPECT_EQ(StringHelper::RemoveLastChar(c.in), c.last) << c.in.value_or("<null>");
    }
}

TEST(StringHelperConversions, RemoveExtensionCutsAtTheLastDot) {
    struct Case {
        std::optional<std::string> in, out;
    };
    const Case cases[] = {
        {"archive.tar.gz", "archive.tar"}, {".hidden", ""}, {"dir.old/file", "dir"}, {"readme", "readme"}, {"", ""},
        {std::nullopt, std::nullopt},      {"a.", "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(StringHelper::RemoveExtension(c.in), c.out) << c.in.value_or("<null>");
}

}  // namespace
}  // namespace liftoff
