#include "host/core/Format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Errors.h"

namespace test_format {
enum class Color : std::int32_t { Red = 0, Green = 1, Blue = 5 };
enum class Small : std::uint8_t { A = 1 };
enum class Wide : std::uint64_t { Top = 0xFFFF'FFFF'FFFF'FFFFull };
enum class Bare : std::int16_t { X = 1 };  // no declared names

struct Point {
    int x, y;
    std::string ToString() const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }
};
struct Meters {
    double value;
    std::string ToString(std::string_view format) const {
        return liftoff::host::ToText(liftoff::host::FormatArg(value), format) + " m";
    }
};
struct Tag {
    const char* name;
};
std::string ToString(const Tag& t) { return std::string("#") + t.name; }
}  // namespace test_format

LIFTOFF_ENUM_NAMES(test_format::Color, {test_format::Color::Red, "Red"}, {test_format::Color::Green, "Green"},
                   {test_format::Color::Blue, "Blue"});
LIFTOFF_ENUM_NAMES(test_format::Small, {test_format::Small::A, "A"});
LIFTOFF_ENUM_NAMES(test_format::Wide, {test_format::Wide::Top, "Top"});

namespace liftoff::host {
namespace {

using namespace test_format;

struct ValueCase {
    FormatArg value;
    std::string_view spec;
    std::string_view expected;
};

// Checks each case both through ToText and as a composite item, so the two paths agree.
void ExpectCases(const std::vector<ValueCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "spec \"" << c.spec << "\", expected \"" << c.expected << "\"");
        EXPECT_EQ(ToText(c.value, c.spec), c.expected);
        std::string item = "{0:" + std::string(c.spec) + "}";
        if (c.spec.empty()) item = "{0}";
        EXPECT_EQ(FormatList(item, std::span<const FormatArg>(&c.value, 1)), c.expected);
    }
}

void ExpectFormatError(const std::vector<ValueCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "spec \"" << c.spec << "\"");
        EXPECT_THROW(ToText(c.value, c.spec), FormatException);
    }
}

// ---------------------------------------------------------------------------------------------
// Composite grammar

TEST(Format, ReplacesItemsWithAlignmentEscapesAndSpaces) {
    const FormatArg args[] = {42, "abc", 3.5, FormatArg(), "\xC3\xA9", "\xF0\x9F\x98\x80"};
    struct Case {
        std::string_view format, expected;
    };
    const Case cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"{0}", "42"},
        {"{1}/{0}/{1}", "abc/42/abc"},
        {"{{0}}", "{0}"},
        {"{{{0}}}", "{42}"},
        {"}}{{", "}{"},
        {"[{0,5}]", "[   42]"},
        {"[{0,-5}]", "[42   ]"},
        {"[{1,2}]", "[abc]"},
        {"[{0,0}]", "[42]"},
        {"[{0 ,5}]", "[   42]"},
        {"[{0, 5}]", "[   42]"},
        {"[{0,  -5 }]", "[42   ]"},
        {"[{2 , 6 :F2}]", "[  3.50]"},
        {"[{2,-6:F2}]", "[3.50  ]"},
        {"[{0:}]", "[42]"},
        {"[{0:x}]", "[2a]"},
        {"[{3}]", "[]"},
        {"[{3,3}]", "[   ]"},
        {"[{0:0;(0)}]", "[42]"},
        // Alignment counts UTF-16 code units: é is one, an emoji two.
        {"[{4,3}]", "[  \xC3\xA9]"},
        {"[{5,3}]", "[ \xF0\x9F\x98\x80]"},
        {"[{5,-3}]", "[\xF0\x9F\x98\x80 ]"},
        {"{00}", "42"},
        {"\xE4\xB8\x80{0}\xE4\xBA\x8C",
         "\xE4\xB8\x80"
         "42\xE4\xBA\x8C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatList(c.format, args), c.expected);
    }
}

TEST(Format, MalformedItemThrowsAndKeepsTextBeforeIt) {
    const FormatArg args[] = {42, "abc"};
    struct Case {
        std::string_view format, kept;
    };
    const Case cases[] = {
        {"ab{0", "ab"},
        {"ab{", "ab"},
        {"ab}", "ab"},
        {"a}b", "a"},
        {"x{0}y{", "x42y"},
        {"x{0}y}z", "x42y"},
        {"{0}{2}", "42"},        // index without a value
        {"{0}{1000000}", "42"},  // index past the limit
        {"<{a}", "<"},           // no index
        {"<{ 0}", "<"},          // space before the index
        {"<{-1}", "<"},
        {"<{0,}", "<"},
        {"<{0,-}", "<"},
        {"<{0,x}", "<"},
        {"<{0,- 5}", "<"},
        {"<{0,5x}", "<"},
        {"<{0,1000000}", "<"},  // alignment too large
        {"<{0 x}", "<"},
        {"<{0:x", "<"},
        {"<{0:x{y}", "<"},  // no braces inside a format string
        {"<{0:Q}", "<"},    // a value that cannot take its format string
        {"{1}-{0:D2}{1:#}{0,3:R}", "abc-42abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        std::string out = "pre:";
        EXPECT_THROW(AppendFormat(out, c.format, args), FormatException);
        EXPECT_EQ(out, "pre:" + std::string(c.kept));
    }
}

// Literal runs and format strings of every length up to three words, made of the bytes next to the
// braces ('y', 'z', '|', '~', DEL and their high-bit forms), so a brace is found at each position of
// a word and never taken for one of its neighbours.
TEST(Format, FindsBracesAtEveryPositionOfLongText) {
    const FormatArg args[] = {"v", 7};
    const std::string_view near =
        "yz|~\x7F\xFB\xFD"
        "a";
    for (std::size_t n = 0; n <= 24; ++n) {
        std::string run;
        for (std::size_t i = 0; i < n; ++i) run += near[(i * 3 + n) % near.size()];
        SCOPED_TRACE(n);
        EXPECT_EQ(FormatList(run + "{0}" + run + "{{" + run + "}}" + run, args),
                  run + "v" + run + "{" + run + "}" + run);
        // The pattern of n zeros (none: the default text) pads 7 to n digits.
        EXPECT_EQ(FormatList("{1:" + std::string(n, '0') + "}" + run, args),
                  std::string(n > 0 ? n - 1 : 0, '0') + "7" + run);
        std::string out;
        EXPECT_THROW(AppendFormat(out, run + "}" + run, args), FormatException);
        EXPECT_EQ(out, run);
        out.clear();
        EXPECT_THROW(AppendFormat(out, run + "{1:" + run + "{}", args), FormatException);
        EXPECT_EQ(out, run);
    }
}

TEST(Format, AppendsToExistingTextAndFormatsWithoutArguments) {
    std::string out = "x=";
    AppendFormat(out, "{0}, {1}", std::vector<FormatArg>{1, "two"});
    EXPECT_EQ(out, "x=1, two");
    EXPECT_EQ(FormatList("no items {{here}}", {}), "no items {here}");
    EXPECT_THROW(FormatList("{0}", {}), FormatException);
    EXPECT_EQ(Format("{0}:{1}:{2}", std::string("s"), std::string_view("v"), 7u), "s:v:7");
}

// ---------------------------------------------------------------------------------------------
// Values other than numbers

TEST(Format, WritesNullBoolCharAndStringsIgnoringTheirFormatString) {
    const std::optional<std::string> none, some("opt");
    const char* nullText = nullptr;
    ExpectCases({
        {FormatArg(), "", ""},
        {FormatArg(nullptr), "X", ""},
        {FormatArg(nullText), "", ""},
        {FormatArg(none), "", ""},
        {FormatArg(some), "", "opt"},
        {true, "", "True"},
        {false, "X", "False"},
        {'a', "", "a"},
        {u'\u00e9', "D", "\xC3\xA9"},
        {u'\u4e00', "", "\xE4\xB8\x80"},
        {"text", "", "text"},
        {"text", "F2", "text"},
        {std::string_view("{0}"), "", "{0}"},
    });
}

TEST(Format, EnumsPrintNameOrDigitsAndHexInTheirWidth) {
    ExpectCases({
        {Color::Green, "", "Green"},
        {Color::Blue, "G", "Blue"},
        {Color::Blue, "g", "Blue"},
        {Color::Blue, "F", "Blue"},
        {Color::Blue, "D", "5"},
        {Color::Blue, "X", "00000005"},
        {Color::Blue, "x", "00000005"},
        {static_cast<Color>(7), "", "7"},
        {static_cast<Color>(-3), "", "-3"},
        {static_cast<Color>(-1), "X", "FFFFFFFF"},
        {Small::A, "X", "01"},
        {static_cast<Small>(200), "", "200"},
        {Wide::Top, "D", "18446744073709551615"},
        {Wide::Top, "", "Top"},
        {Bare::X, "", "1"},
        {static_cast<Bare>(-2), "X", "FFFE"},
    });
    ExpectFormatError({{Color::Red, "Q", ""}, {Color::Red, "X2", ""}, {Color::Red, "N", ""}});
}

TEST(Format, CustomValuesUseTheirWriterOrToString) {
    const Point p{1, -2};
    const Meters m{2.5};
    const Tag t{"id"};
    EXPECT_EQ(Format("{0}|{0,10}|{0:ignored}", p), "(1, -2)|   (1, -2)|(1, -2)");
    EXPECT_EQ(Format("{0:F2}|{0}", m), "2.50 m|2.5 m");
    EXPECT_EQ(Format("{0}", t), "#id");

    const auto writer = [](const void* v, std::string_view spec, std::string& out) {
        out += "<";
        out += *static_cast<const int*>(v) == 7 ? "seven" : "other";
        out += spec;
        out += ">";
    };
    const int seven = 7;
    const FormatArg arg(&seven, writer);
    EXPECT_EQ(FormatList("{0}{0:abc}", std::span<const FormatArg>(&arg, 1)), "<seven><sevenabc>");

    // A writer that fails leaves nothing of its item behind.
    const auto failing = [](const void*, std::string_view, std::string& out) {
        out += "partial";
        throw FormatException("bad");
    };
    const FormatArg bad(&seven, failing);
    std::string out;
    EXPECT_THROW(AppendFormat(out, "ok {0,20}", std::span<const FormatArg>(&bad, 1)), FormatException);
    EXPECT_EQ(out, "ok ");
}

// ---------------------------------------------------------------------------------------------
// Integers

TEST(Format, IntegersWithStandardFormats) {
    ExpectCases({
        {0, "", "0"},
        {-42, "", "-42"},
        {std::numeric_limits<std::int64_t>::min(), "", "-9223372036854775808"},
        {std::numeric_limits<std::uint64_t>::max(), "", "18446744073709551615"},
        {static_cast<signed char>(-5), "", "-5"},
        {static_cast<unsigned char>(200), "", "200"},
        {1234, "G", "1234"},
        {1234, "G0", "1234"},
        {12345, "G3", "1.23E+04"},
        {12355, "g3", "1.24e+04"},
        {100, "G2", "1E+02"},
        {123, "G3", "123"},
        {42, "D", "42"},
        {42, "D5", "00042"},
        {-42, "d5", "-00042"},
        {0, "D0", "0"},
        {std::numeric_limits<std::int64_t>::min(), "D", "-9223372036854775808"},
        {255, "X", "FF"},
        {255, "x", "ff"},
        {255, "x4", "00ff"},
        {0, "X", "0"},
        {-1, "X", "FFFFFFFF"},
        {-1, "x2", "ffffffff"},
        {static_cast<std::int8_t>(-1), "X", "FF"},
        {static_cast<std::int16_t>(-2), "X", "FFFE"},
        {std::int64_t{-1}, "X", "FFFFFFFFFFFFFFFF"},
        {std::numeric_limits<std::int64_t>::min(), "X", "8000000000000000"},
        {std::numeric_limits<std::uint64_t>::max(), "X", "FFFFFFFFFFFFFFFF"},
        {1234, "N", "1,234.00"},
        {-1234567, "N0", "-1,234,567"},
        {123, "N1", "123.0"},
        {std::numeric_limits<std::int64_t>::min(), "N0", "-9,223,372,036,854,775,808"},
        {1234, "F", "1234.00"},
        {-7, "F1", "-7.0"},
        {1234, "E", "1.234000E+003"},
        {1234, "e2", "1.23e+003"},
        {0, "E1", "0.0E+000"},
        {-15, "E0", "-2E+001"},
        {1, "P", "100.00 %"},
        {-12, "P0", "-1,200 %"},
        {1234, "C",
         "\xC2\xA4"
         "1,234.00"},
        {-1234, "C0",
         "(\xC2\xA4"
         "1,234)"},
        {42, "D12", "000000000042"},
    });
}

// "X" and "x" of integers of every width with precisions from none to past sixteen digits: the
// digits of the value's bits in its type's width, padded with zeros to the precision.
TEST(Format, HexadecimalMatchesTheDigitsOfTheBitsInEveryWidthAndPrecision) {
    std::mt19937_64 random(7);
    for (int n = 0; n < 4000; ++n) {
        const std::uint64_t bits = random() >> (random() % 64);
        const int width = 1 << (n % 4);  // bytes
        const std::uint64_t kept = width == 8 ? bits : bits & ((std::uint64_t{1} << (8 * width)) - 1);
        const bool upper = n % 3 == 0;
        const int precision = static_cast<int>(random() % 22) - 1;  // -1: none given
        char digits[17];
        std::string expected(digits, std::to_chars(digits, digits + sizeof digits, kept, 16).ptr);
        if (precision > static_cast<int>(expected.size()))
            expected.insert(0, static_cast<std::size_t>(precision) - expected.size(), '0');
        if (upper) std::transform(expected.begin(), expected.end(), expected.begin(), ::toupper);
        const std::string spec = (upper ? "X" : "x") + (precision < 0 ? "" : std::to_string(precision));
        const FormatArg signedValue = width == 1   ? FormatArg(static_cast<std::int8_t>(kept))
                                      : width == 2 ? FormatArg(static_cast<std::int16_t>(kept))
                                      : width == 4 ? FormatArg(static_cast<std::int32_t>(kept))
                                                   : FormatArg(static_cast<std::int64_t>(kept));
        const FormatArg unsignedValue = width == 1   ? FormatArg(static_cast<std::uint8_t>(kept))
                                        : width == 2 ? FormatArg(static_cast<std::uint16_t>(kept))
                                        : width == 4 ? FormatArg(static_cast<std::uint32_t>(kept))
                                                     : FormatArg(kept);
        ASSERT_EQ(ToText(signedValue, spec), expected) << kept << " " << spec << " width " << width;
        ASSERT_EQ(FormatList("{0:" + spec + "}", std::span<const FormatArg>(&unsignedValue, 1)), expected)
            << kept << " " << spec << " width " << width;
    }
}

TEST(Format, IntegerWithUnknownStandardFormatThrows) {
    ExpectFormatError({{5, "Q", ""},
                       {5, "R", ""},
                       {5, "r", ""},
                       {5, "Y2", ""},
                       {5, "B", ""},
                       {5, "D1000000", ""},
                       {5, "D1000000000", ""}});
}

// A precision, like an alignment, stays below 1,000,000: at the limit the text is written, one past it
// every format that takes a precision refuses the item, so a short format string cannot ask for
// gigabytes.
TEST(Format, PrecisionsAndAlignmentsStopBelowAMillion) {
    const FormatArg values[] = {25, std::uint64_t{25}, 2.5, 2.5f};
    for (const FormatArg& value : values) {
        for (const char* letter : {"D", "d", "X", "x", "F", "N", "P", "C", "E", "e", "G"}) {
            const bool integerOnly = letter[0] == 'D' || letter[0] == 'd' || letter[0] == 'X' || letter[0] == 'x';
            if (integerOnly && value.GetKind() != FormatArg::Kind::Int && value.GetKind() != FormatArg::Kind::UInt)
                continue;
            SCOPED_TRACE(::testing::Message() << letter << " on kind " << static_cast<int>(value.GetKind()));
            const std::string atLimit = ToText(value, std::string(letter) + "999999");
            if (letter[0] == 'G') EXPECT_EQ(atLimit, ToText(value, "G"));  // no trailing zeros
            else EXPECT_GE(atLimit.size(), 999'999u);
            EXPECT_LE(atLimit.size(), 1'000'016u);
            EXPECT_THROW(ToText(value, std::string(letter) + "1000000"), FormatException);
            EXPECT_THROW(ToText(value, std::string(letter) + "0001000000"), FormatException);
            EXPECT_THROW(ToText(value, std::string(letter) + "999999999"), FormatException);
        }
    }
    const FormatArg args[] = {5};
    EXPECT_EQ(FormatList("{0:D999999}", args), std::string(999'998, '0') + "5");
    EXPECT_EQ(FormatList("{0,999999}", args), std::string(999'998, ' ') + "5");
    EXPECT_EQ(FormatList("{0,-999999:X999999}", args), std::string(999'998, '0') + "5");
    std::string out = "pre:";
    EXPECT_THROW(AppendFormat(out, "{0}{0:D1000000}", args), FormatException);
    EXPECT_EQ(out, "pre:5");
}

TEST(Format, IntegersWithCustomPatterns) {
    ExpectCases({
        {7, "00", "07"},
        {123, "00", "123"},
        {3, "0.00", "3.00"},
        {1234567, "#,##0", "1,234,567"},
        {-1234567, "#,##0", "-1,234,567"},
        {12, "#,##0", "12"},
        {0, "#,##0", "0"},
        {0, "#", ""},
        {0, "#.##", ""},
        {1234567, "#,##0,", "1,235"},
        {1234567890, "#,,", "1235"},
        {5, "0%", "500%"},
        {5, "0\\%", "5%"},
        {5, "'#'0", "#5"},
        {5, "\"n=\"0", "n=5"},
        {5, "[0]", "[5]"},
        {-5, "0;(0)", "(5)"},
        {0, "0;(0);zero", "zero"},
        {5, "0;(0);zero", "5"},
        {-5, "0;;zero", "-5"},
        {1234, "0.0E+00", "1.2E+03"},
        {1234, "0E0", "1E3"},
        {5, "abc", "abc"},
        {5, "Qx", "Qx"},
        {42, "00000", "00042"},
        {-3, "00", "-03"},
    });
}

// ---------------------------------------------------------------------------------------------
// Floating point

TEST(Format, DoubleDefaultTextIsShortestRoundTrip) {
    ExpectCases({
        {0.0, "", "0"},
        {-0.0, "", "-0"},
        {1.0, "", "1"},
        {-60.0, "", "-60"},
        {0.1, "", "0.1"},
        {1.0 / 3, "", "0.3333333333333333"},
        {0.1 + 0.2, "", "0.30000000000000004"},
        {1e14, "", "100000000000000"},
        {1e15, "", "1E+15"},
        {123456789012345680.0, "", "1.2345678901234568E+17"},
        {12345678901234567.0, "", "12345678901234568"},
        {0.0001, "", "0.0001"},
        {0.00001, "", "1E-05"},
        {1.5e-7, "", "1.5E-07"},
        {1.7976931348623157e308, "", "1.7976931348623157E+308"},
        {5e-324, "", "5E-324"},
        {std::numeric_limits<double>::quiet_NaN(), "", "NaN"},
        {std::numeric_limits<double>::infinity(), "", "Infinity"},
        {-std::numeric_limits<double>::infinity(), "", "-Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), "F2", "NaN"},
        {-std::numeric_limits<double>::infinity(), "0.00", "-Infinity"},
        {1e15, "R", "1E+15"},
        {1e20, "r", "1e+20"},
        {123456789.12345678, "R", "123456789.12345678"},
        {0.1, "R5", "0.1"},
        {1e15, "G", "1E+15"},
        {1e15, "g", "1e+15"},
        {2.5, "G0", "2.5"},
    });
}

TEST(Format, FloatIsFormattedAsFloat) {
    ExpectCases({
        {0.1f, "", "0.1"},
        {1.0f / 3, "", "0.33333334"},
        {-0.0f, "", "-0"},
        {1e7f, "", "1E+07"},
        {1234567.0f, "", "1234567"},
        {16777216.0f, "", "16777216"},
        {3.4028235e38f, "", "3.4028235E+38"},
        {1e-5f, "", "1E-05"},
        {std::numeric_limits<float>::quiet_NaN(), "", "NaN"},
        {-std::numeric_limits<float>::infinity(), "", "-Infinity"},
        {0.1f, "R", "0.1"},
        {0.1f, "G9", "0.100000001"},
        {0.25f, "F1", "0.3"},
        {0.1f, "F10", "0.1000000015"},
        {0.1f, "0.0000000000", "0.1000000000"},  // custom patterns see seven digits
        {1.5f, "P0", "150 %"},
        {1.5f, "E2", "1.50E+000"},
    });
    EXPECT_EQ(ToText(0.1f), "0.1");
    EXPECT_EQ(ToText(0.1), "0.1");
    EXPECT_EQ(ToText(-std::numeric_limits<double>::infinity()), "-Infinity");
}

TEST(Format, FixedPointRoundsTheExactBinaryValueWithTiesAwayFromZero) {
    ExpectCases({
        {0.125, "F2", "0.13"},
        {-0.125, "F2", "-0.13"},
        {2.5, "F0", "3"},
        {-2.5, "F0", "-3"},
        {0.5, "F0", "1"},
        {1.5, "F0", "2"},
        {2.675, "F2", "2.67"},  // just below 2.675 in binary
        {1.005, "F2", "1.00"},
        {1.0049999999999999, "N2", "1.00"},
        {0.375, "N2", "0.38"},
        {9.995, "F2", "9.99"},
        {9.9951, "F2", "10.00"},
        {999.5, "N0", "1,000"},
        {0.0, "F2", "0.00"},
        {-0.0, "F2", "-0.00"},
        {-0.001, "F2", "-0.00"},
        {1234.5, "F", "1234.50"},
        {1234.5, "N", "1,234.50"},
        {-1234567.891, "N2", "-1,234,567.89"},
        {1e21, "N0", "1,000,000,000,000,000,000,000"},
        {0.00001234, "F6", "0.000012"},
        {5e-324, "F3", "0.000"},
        {0.1, "F20", "0.10000000000000000555"},
        {0.125, "P1", "12.5 %"},
        {0.125, "P0", "13 %"},
        {0.125, "P", "12.50 %"},
        {-0.39678, "P1", "-39.7 %"},
        {1234.0, "C",
         "\xC2\xA4"
         "1,234.00"},
        {-1234.565, "C2",
         "(\xC2\xA4"
         "1,234.57)"},
        {1234.5, "E", "1.234500E+003"},
        {1052.0329112756, "E", "1.052033E+003"},
        {-1052.0329112756, "e2", "-1.05e+003"},
        {0.000123, "E1", "1.2E-004"},
        {9.99, "E1", "1.0E+001"},
        {1.25, "E1", "1.3E+000"},
        {1.7976931348623157e308, "E3", "1.798E+308"},
        {0.0, "E2", "0.00E+000"},
        {1.0, "E0", "1E+000"},
        {123.4546, "G4", "123.5"},
        {-1.23456789e-25, "G", "-1.23456789E-25"},
        {0.1, "G17", "0.10000000000000001"},
        {1e15, "G20", "1000000000000000"},
        {1234.5678, "G2", "1.2E+03"},
        {0.0001234, "G3", "0.000123"},
        {0.00001234, "G3", "1.23E-05"},
        {2.5, "G1", "3"},
    });
}

// "Fp" of |value| from its exact decimal expansion: the digit after the last one kept rounds up from 5.
std::string ExactFixed(double value, int precision) {
    static char buf[1500];
    const auto end = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, 1100).ptr;
    std::string digits(buf, end);
    const std::size_t dot = digits.find('.');
    digits.erase(dot, 1);
    const std::size_t keep = dot + static_cast<std::size_t>(precision);
    bool up = digits[keep] >= '5';
    digits.resize(keep);
    for (std::size_t i = digits.size(); up;) {
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            break;
        }
        up = digits[--i] == '9';
        digits[i] = up ? '0' : static_cast<char>(digits[i] + 1);
    }
    std::string text = digits.substr(0, digits.size() - static_cast<std::size_t>(precision));
    if (precision > 0) text += "." + digits.substr(text.size());
    return (std::signbit(value) ? "-" : "") + text;
}

// Values of every size; decimal near-ties (odd multiples of half the last unit kept, which binary
// cannot hold exactly); and exact ties, odd multiples of 2^-(p+1), whose expansion ends in that 5.
TEST(Format, FixedPointMatchesTheExactExpansionOnRandomValues) {
    std::mt19937_64 random(5);
    for (int n = 0; n < 4000; ++n) {
        const int precision = static_cast<int>(random() % 8);
        const auto odd = static_cast<double>(2 * (random() % 100000) + 1);
        double value = 0;
        switch (n % 3) {
            case 0:
                value = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 120) - 100);
                break;
            case 1: value = odd * std::pow(10.0, -precision) / 2; break;
            default: value = std::ldexp(odd, -(precision + 1)); break;
        }
        if (random() % 2 == 0) value = -value;
        const std::string format = "F" + std::to_string(precision);
        ASSERT_EQ(ToText(value, format), ExactFixed(value, precision)) << value << " " << format;
    }
}

// "Fp", "Np", "Pp" or "Cp" of `value` from its exact decimal expansion: for "P" the expansion with
// two more digits and its point moved two places right, then the integer digits grouped by three
// (but for "F") and the sign or the currency decorations.
std::string ExactStyled(double value, char letter, int precision) {
    std::string text = ExactFixed(std::fabs(value), precision + (letter == 'P' ? 2 : 0));
    if (letter == 'P') {
        const std::size_t dot = text.find('.');
        text.erase(dot, 1);
        if (precision > 0) text.insert(dot + 2, ".");
        const std::size_t first = text.find_first_not_of('0');
        const std::size_t whole = std::min(text.find('.'), text.size());
        text.erase(0, std::min(first, whole - 1));
    }
    if (letter != 'F') {
        for (std::size_t end = std::min(text.find('.'), text.size()); end > 3; end -= 3) text.insert(end - 3, ",");
    }
    const bool negative = std::signbit(value);
    if (letter == 'C') return negative ? "(\xC2\xA4" + text + ")" : "\xC2\xA4" + text;
    if (letter == 'P') text += " %";
    return negative ? "-" + text : text;
}

// The fixed-point formats across the range where the value times 10^precision fits in 64 bits and
// past it (the largest such values, and precisions past nineteen digits), with ties at every
// precision: each text as the exact expansion gives it.
TEST(Format, FixedFormatsMatchTheExactExpansionAcrossPrecisionsAndMagnitudes) {
    std::mt19937_64 random(11);
    const char letters[] = {'F', 'N', 'P', 'C'};
    for (int n = 0; n < 6000; ++n) {
        const int precision = static_cast<int>(random() % 25);
        const char letter = letters[random() % 4];
        const auto mantissa = static_cast<double>(random() >> 11);
        double value = 0;
        switch (n % 3) {
            case 0: value = std::ldexp(mantissa, static_cast<int>(random() % 160) - 120); break;
            case 1: {
                // Near 2^64 / 10^(precision + 2 for "P"): the edge of 64-bit integers.
                const int scale = precision + (letter == 'P' ? 2 : 0);
                value = std::ldexp(mantissa, 64 - 53 - static_cast<int>(random() % 3)) / std::pow(10.0, scale);
                break;
            }
            default: value = std::ldexp(static_cast<double>(2 * (random() % 100000) + 1), -(precision + 1)); break;
        }
        if (random() % 2 == 0) value = -value;
        const std::string format = letter + std::to_string(precision);
        ASSERT_EQ(ToText(value, format), ExactStyled(value, letter, precision)) << value << " " << format;
    }
}

TEST(Format, PrecisionUpToNinetyNineAndBeyondIsExact) {
    const std::string f99 = ToText(0.1, "F99");
    EXPECT_EQ(f99.size(), 101u);
    EXPECT_EQ(f99.substr(0, 57), "0.1000000000000000055511151231257827021181583404541015625");
    EXPECT_EQ(f99.find_first_not_of('0', 57), std::string::npos);
    EXPECT_EQ(ToText(1.0 / 3, "E99").substr(0, 20), "3.333333333333333148");
    EXPECT_EQ(ToText(1.0 / 3, "E99").substr(101), "E-001");
    EXPECT_EQ(ToText(5e-324, "E99").substr(0, 8), "4.940656");
    EXPECT_EQ(ToText(1.0, "F300").size(), 302u);
    EXPECT_EQ(ToText(7, "F99").size(), 101u);
    EXPECT_EQ(ToText(1e308, "F0").size(), 309u);
    EXPECT_EQ(ToText(1.7976931348623157e308, "N0").size(), 309u + 102u);
}

TEST(Format, DoubleWithCustomPatterns) {
    ExpectCases({
        {3.14159, "0.00", "3.14"},
        {2.675, "0.00", "2.68"},  // custom patterns see fifteen significant digits first
        {0.5, "0", "1"},
        {1.5, "0.###", "1.5"},
        {1.23456, "0.###", "1.235"},
        {0.0, "#.##", ""},
        {0.5, "#.##", ".5"},
        {-0.5, "#.##", "-.5"},
        {-0.001, "0.00", "-0.00"},
        {0.25, "0%", "25%"},
        {0.125, "0.0%", "12.5%"},
        {0.5, "0\xE2\x80\xB0", "500\xE2\x80\xB0"},
        {1234.5, "#,##0.00", "1,234.50"},
        {-1234.5, "#,##0.00", "-1,234.50"},
        {1234.5, "0.00E+00", "1.23E+03"},
        {0.00012, "0.0e0", "1.2e-4"},
        {0.00012, "0.0E-00", "1.2E-04"},
        {1234.5, "E0", "1E+003"},  // a standard format, not a pattern
        {-3.456, "0.00;(0.00);zero", "(3.46)"},
        {0.001, "0.00;(0.00);zero", "zero"},
        {0.0, "0.00;(0.00);zero", "zero"},
        {123.0, "000000", "000123"},
        {1e20, "0", "100000000000000000000"},
        {12.5, "0.0 'units'", "12.5 units"},
    });
}

TEST(Format, FloatingPointWithUnknownStandardFormatThrows) {
    ExpectFormatError({{1.5, "D", ""}, {1.5, "X", ""}, {1.5f, "D2", ""}, {1.5, "Q", ""}, {1.5, "B", ""}});
}

// ---------------------------------------------------------------------------------------------
// Dates

TEST(Format, DateTimeWithStandardAndCustomFormats) {
    // Friday 17 May 2024, 14:03:07.2501234.
    const DateTime t = DateTime(2024, 5, 17, 14, 3, 7, 250).AddTicks(1234);
    const DateTime morning(2009, 1, 2, 0, 5, 9);
    const DateTime utc(2024, 1, 1, 1, 2, 3, 0, DateTime::Kind::Utc);
    ExpectCases({
        {t, "", "05/17/2024 14:03:07"},
        {t, "G", "05/17/2024 14:03:07"},
        {t, "d", "05/17/2024"},
        {t, "D", "Friday, 17 May 2024"},
        {t, "f", "Friday, 17 May 2024 14:03"},
        {t, "F", "Friday, 17 May 2024 14:03:07"},
        {t, "g", "05/17/2024 14:03"},
        {t, "m", "May 17"},
        {t, "M", "May 17"},
        {t, "o", "2024-05-17T14:03:07.2501234"},
        {utc, "O", "2024-01-01T01:02:03.0000000Z"},
        {t, "r", "Fri, 17 May 2024 14:03:07 GMT"},
        {t, "s", "2024-05-17T14:03:07"},
        {t, "t", "14:03"},
        {t, "T", "14:03:07"},
        {t, "u", "2024-05-17 14:03:07Z"},
        {utc, "U", "Monday, 01 January 2024 01:02:03"},
        {t, "y", "2024 May"},
        {t, "yyyy-MM-dd", "2024-05-17"},
        {t, "yyyy-MM-dd HH:mm:ss", "2024-05-17 14:03:07"},
        {t, "HH:mm:ss.fff", "14:03:07.250"},
        {t, "f ff fffffff", "2 25 2501234"},
        {t, "F FFFF FFFFFFF", "2 2501 2501234"},
        {morning, "HH:mm:ss.FFF", "00:05:09"},
        {morning, "ss.fff", "09.000"},
        {morning, "y yy yyy yyyy yyyyy", "9 09 2009 2009 02009"},
        {morning, "M MM MMM MMMM", "1 01 Jan January"},
        {morning, "d dd ddd dddd", "2 02 Fri Friday"},
        {morning, "h hh H HH", "12 12 0 00"},
        {t, "h hh hhh H", "2 02 02 14"},
        {t, "m mm s ss", "3 03 7 07"},
        {t, "t tt", "P PM"},
        {morning, "tt", "AM"},
        {t, "g gg", "A.D. A.D."},
        {t, "%d", "17"},
        {t, "%h", "2"},
        {t, "%M/%d", "5/17"},
        {t, "'yyyy' \"MM\" yyyy", "yyyy MM 2024"},
        {t, "'It\\'s' d", "It's 17"},
        {t, "\\y\\e\\a\\r yyyy", "year 2024"},
        {t, "yyyy/MM/dd HH:mm", "2024/05/17 14:03"},
        {t, "[yyyy]", "[2024]"},
        {t, "%K", ""},
        {utc, "%K", "Z"},
        {utc, "yyyy-MM-ddTHH:mmK", "2024-01-01T01:02Z"},
        {utc, "zzz", "+00:00"},
        {DateTime(1, 1, 1), "yyyy-MM-dd dddd", "0001-01-01 Monday"},
        {DateTime(DateTime::kMaxTicks), "o", "9999-12-31T23:59:59.9999999"},
    });
}

// `value` with at least `digits` digits, written the plain way.
std::string Padded(long long value, int digits) {
    std::string text = std::to_string(value);
    return std::string(static_cast<std::size_t>(std::max(0, digits - static_cast<int>(text.size()))), '0') + text;
}

// Years and second fractions at every field width, each number at the edges of its digit counts and
// at random, as their padded digits.
TEST(Format, DateFieldsWriteTheirDigitsAtEveryWidth) {
    const long long edges[] = {0, 1, 9, 10, 11, 99, 100, 101, 999, 1000, 1001, 9999, 10000, 99999, 100000, 999999};
    std::vector<std::pair<int, long long>> cases;  // year, tick of the second
    for (const long long e : edges) {
        if (e >= 1 && e <= 9999) cases.emplace_back(static_cast<int>(e), 0);
        for (long long scale = 1; scale < DateTime::kTicksPerSecond; scale *= 10)
            if (e * scale < DateTime::kTicksPerSecond) cases.emplace_back(2024, e * scale);
    }
    std::mt19937_64 random(3);
    for (int n = 0; n < 2000; ++n)
        cases.emplace_back(static_cast<int>(random() % 9999) + 1,
                           static_cast<long long>(random() % DateTime::kTicksPerSecond));
    for (const auto& [year, tick] : cases) {
        const DateTime value = DateTime(year, 12, 31, 23, 59, 58).AddTicks(tick);
        std::string expected = Padded(year % 100, 1) + " " + Padded(year % 100, 2);
        for (int width = 3; width <= 6; ++width) expected += " " + Padded(year, width);
        long long divisor = DateTime::kTicksPerSecond;
        for (int width = 1; width <= 7; ++width) expected += " " + Padded(tick / (divisor /= 10), width);
        ASSERT_EQ(ToText(value, "y yy yyy yyyy yyyyy yyyyyy f ff fff ffff fffff ffffff fffffff"), expected)
            << year << " " << tick;
    }
}

// Every field of a fixed length, on random instants, against the instant's own parts: a pattern whose
// fields all have a fixed length is written into a copy of its literal text once it has been read.
TEST(Format, FixedLengthFieldsMatchTheInstantsParts) {
    const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const std::string pattern = "yyyy-MM-dd HH:mm:ss.fffffff|ddd MMM|hh tt t|yy|yyyyyy|fff|g";
    std::mt19937_64 random(11);
    for (int n = 0; n < 3000; ++n) {
        const DateTime t(static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(DateTime::kMaxTicks)));
        const int hour12 = t.Hour() % 12 == 0 ? 12 : t.Hour() % 12;
        const std::string expected = Padded(t.Year(), 4) + "-" + Padded(t.Month(), 2) + "-" + Padded(t.Day(), 2) + " " +
                                     Padded(t.Hour(), 2) + ":" + Padded(t.Minute(), 2) + ":" + Padded(t.Second(), 2) +
                                     "." + Padded(t.TickOfSecond(), 7) + "|" + days[t.DayOfWeek()] + " " +
                                     months[t.Month() - 1] + "|" + Padded(hour12, 2) + " " +
                                     (t.Hour() < 12 ? "AM A" : "PM P") + "|" + Padded(t.Year() % 100, 2) + "|" +
                                     Padded(t.Year(), 6) + "|" + Padded(t.TickOfSecond() / 10'000, 3) + "|A.D.";
        ASSERT_EQ(ToText(t, pattern), expected) << t.Ticks();
    }
}

// Patterns are told apart by their text, whatever buffer holds them and however many take turns; a
// long pattern, one of many fields and one with a very long literal are written as well.
TEST(Format, PatternsAreKnownByTheirTextAtAnyLength) {
    const DateTime t = DateTime(2024, 5, 17, 14, 3, 7, 250);
    std::string buffer = "HH:mm:ss";
    EXPECT_EQ(ToText(t, buffer), "14:03:07");
    buffer = "yyyy/MM";  // the same buffer, other text
    buffer.resize(8, 'x');
    EXPECT_EQ(ToText(t, buffer), "2024/05x");
    const std::vector<std::pair<std::string, std::string>> turns = {
        {"HH", "14"},    {"mm", "03"},   {"ss", "07"},    {"dd", "17"},
        {"MMMM", "May"}, {"fff", "250"}, {"H:m", "14:3"}, {"dddd", "Friday"},
    };
    for (int round = 0; round < 3; ++round)
        for (const auto& [pattern, expected] : turns) EXPECT_EQ(ToText(t, pattern), expected) << pattern;

    std::string manyFields, manyExpected;
    for (int i = 0; i < 100; ++i) {
        manyFields += i % 2 == 0 ? "d " : "MM-";
        manyExpected += i % 2 == 0 ? "17 " : "05-";
    }
    EXPECT_EQ(ToText(t, manyFields), manyExpected);
    EXPECT_EQ(ToText(t, manyFields), manyExpected);

    const std::string literal(70'000, 'a');
    EXPECT_EQ(ToText(t, "HH'" + literal + "'mm" + literal), "14" + literal + "03" + literal);
}

TEST(Format, DateTimeWithUnknownFormatThrows) {
    const DateTime t(2024, 5, 17);
    ExpectFormatError({
        {t, "h", ""},
        {t, "q", ""},
        {t, "H", ""},
        {t, "K", ""},
        {t, "fffffffff", ""},
        {t, "FFFFFFFF", ""},
        {t, "'open", ""},
        {t, "yyyy\"", ""},
        {t, "%", ""},
        {t, "%%", ""},
        {t, "yyyy\\", ""},
        {t, "'x\\", ""},
    });
}

}  // namespace
}  // namespace liftoff::host
