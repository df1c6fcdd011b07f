// Composite formatting in the invariant culture; every formatted text of the system goes through here.
//
// Items: "{index[,alignment][:formatString]}", with "{{" and "}}" for literal braces. An alignment pads
// the value's text with blanks to that many UTF-16 units, in front (positive) or behind (negative). A
// malformed item or an index without a value throws FormatException. An index, an alignment and the
// precision of a numeric format ("D5", "F2", "X8", ...) each stay below 1,000,000; a larger one throws
// FormatException, so that a short format string never asks for gigabytes of text.
//
// Numbers (integers, double, float; a float is formatted as a float, not as the double it widens to):
// - No format, "G" or "R": integers in decimal; a floating-point value as the shortest text that reads
//   back as the same value ("0.1"), in fixed notation while its decimal exponent lies from -4 to 14
//   (float: 6) and scientific otherwise ("1E+15", "1E-05"); "NaN", "Infinity", "-Infinity" under any
//   format.
// - "Dn" (integers): at least n digits. "Xn"/"xn" (integers): hexadecimal of the two's complement in
//   the type's width, at least n digits.
// - "Fn": fixed point with n decimals (2 when n is left out); "Nn": the same with "," between groups
//   of three integer digits; "Pn": the value times 100 as "N", then " %"; "Cn": "¤" and the "N" text,
//   a negative value in parentheses ("(¤1,234.00)").
// - "En": one digit, n decimals (6 when left out) and a signed three-digit exponent ("1.234500E+003").
//   "Gn": n significant digits, scientific when the exponent is below -4 or not below n.
// - Rounding keeps the exact binary value of the number and takes an exact tie away from zero: 0.125
//   with "F2" is "0.13", while 2.675 gives "2.67" because its binary value lies below 2.675. A
//   negative floating-point value keeps its sign when it rounds to zero ("-0.00").
// - Custom patterns: "0" a digit or a zero, "#" a digit if there is one, "." the decimal point, ","
//   grouping between placeholders or, right before the point, a division by 1000; "%" and "‰" scale by
//   100 and 1000; "E0", "E+0", "E-0" an exponent; quoted text and "\c" literal; up to three sections,
//   "positive;negative;zero". A floating-point value is first rounded to 15 (float: 7) significant
//   digits.
// - An unknown standard format (a letter with optional digits) throws FormatException.
//
// Dates (proleptic Gregorian calendar, English names):
// - Standard: "d" MM/dd/yyyy, "D" dddd, dd MMMM yyyy, "f" and "F" the same with HH:mm and HH:mm:ss,
//   "g" MM/dd/yyyy HH:mm, "G" (also no format) MM/dd/yyyy HH:mm:ss, "m"/"M" MMMM dd, "o"/"O"
//   yyyy-MM-ddTHH:mm:ss.fffffffK, "r"/"R" ddd, dd MMM yyyy HH:mm:ss GMT, "s" yyyy-MM-ddTHH:mm:ss,
//   "t" HH:mm, "T" HH:mm:ss, "u" yyyy-MM-dd HH:mm:ssZ, "U" as "F" after conversion to UTC, "y"/"Y"
//   yyyy MMMM. Any other single letter throws FormatException.
// - Custom: "d".."dddd" day, short and long day name; "M".."MMMM" month, short and long month name;
//   "y"/"yy" the year's last two digits, "yyy" and more the year with at least that many digits;
//   "h"/"hh" 12-hour and "H"/"HH" 24-hour hour, "m"/"mm", "s"/"ss"; "f".."fffffff" the second's
//   fraction ("F": without trailing zeros, and without the point before it when nothing is left);
//   "t"/"tt" A/AM or P/PM; "g" A.D.; "z".."zzz" the local offset from UTC; "K" "Z" for UTC, the offset
//   for local time, nothing otherwise; quoted text and "\c" literal; "%c" the single specifier c. More
//   than seven "f", an unclosed quote or a trailing "" or "%" throws FormatException.
//
// Enumerations: "G"/"F" the declared name (LIFTOFF_ENUM_NAMES), or the digits when there is none; "D"
// the digits; "X" hexadecimal in the width of the underlying type. Booleans are "True"/"False", a
// character is its UTF-8 text, null writes nothing.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "host/core/DateTime.h"
#include "host/core/Enum.h"

namespace liftoff::host {

/// One argument of a composite format: a type-erased, non-owning view of a value. It refers to the
/// caller's value, so it must not outlive the call it is passed to.
class FormatArg {
public:
    enum class Kind : std::uint8_t { Null, Bool, Int, UInt, Single, Double, String, Char, Date, Enum, Custom };
    /// Writes the value's text for `spec` (the part after ':' in an item, may be empty) to `out`.
    using CustomWriter = void (*)(const void* value, std::string_view spec, std::string& out);

    FormatArg() = default;
    FormatArg(std::nullptr_t) {}
    FormatArg(bool v) : kind_(Kind::Bool) { u_.i = v ? 1 : 0; }
    FormatArg(char v) : kind_(Kind::Char) { u_.u = static_cast<unsigned char>(v); }
    FormatArg(char16_t v) : kind_(Kind::Char) { u_.u = v; }
    template <typename T>
        requires(std::is_integral_v<T>&& std::is_signed_v<T> && !std::is_same_v<T, char> && !std::is_same_v<T, bool>)
    FormatArg(T v) : kind_(Kind::Int), width_(sizeof(T)) { u_.i = v; }
    template <typename T>
        requires(std::is_integral_v<T>&& std::is_unsigned_v<T> && !std::is_same_v<T, bool> &&
                 !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t> && !std::is_same_v<T, char8_t>)
    FormatArg(T v) : kind_(Kind::UInt), width_(sizeof(T)) { u_.u = v; }
    FormatArg(float v) : kind_(Kind::Single) { u_.f = v; }
    FormatArg(double v) : kind_(Kind::Double) { u_.d = v; }
    FormatArg(const char* v) : kind_(v == nullptr ? Kind::Null : Kind::String) {
        if (v != nullptr) str_ = v;
    }
    FormatArg(std::string_view v) : kind_(Kind::String), str_(v) {}
    FormatArg(const std::string& v) : kind_(Kind::String), str_(v) {}
    /// An empty optional is null.
    FormatArg(const std::optional<std::string>& v) : kind_(v ? Kind::String : Kind::Null) {
        if (v) str_ = *v;
    }
    FormatArg(const DateTime& v) : kind_(Kind::Date), dateKind_(static_cast<std::uint8_t>(v.GetKind())) {
        u_.i = v.Ticks();
    }
    /// An enumeration value: printed by name ("G"), or as a number with "D" or "X".
    template <typename E>
        requires std::is_enum_v<E> FormatArg(E v) : kind_(Kind::Enum), width_(sizeof(E)) {
            u_.i = static_cast<std::int64_t>(v);
            unsigned_ = std::is_unsigned_v<std::underlying_type_t<E>>;
            if constexpr (NamedEnum<E>) {
                if (auto n = EnumValueName(v)) str_ = *n, named_ = true;
            }
        }
        /// Any other value with a writer of its own.
        FormatArg(const void* value, CustomWriter writer) : kind_(Kind::Custom), custom_(value), writer_(writer) {}
        /// A class with a `ToString` member: `std::string ToString(std::string_view format) const` is given
        /// the item's format string, `std::string ToString() const` ignores it. Failing that, a free
        /// `ToString(const T&)` found by argument-dependent lookup is used.
        template <typename T>
            requires(std::is_class_v<T> && !std::is_convertible_v<const T&, std::string_view> &&
                     !std::is_same_v<T, DateTime> && !std::is_same_v<T, std::optional<std::string>> &&
                     (
                         requires(const T& t) {
                             { t.ToString() } -> std::convertible_to<std::string>;
                         } ||
                         requires(const T& t, std::string_view f) {
                             { t.ToString(f) } -> std::convertible_to<std::string>;
                         } ||
                         requires(const T& t) {
                             { ToString(t) } -> std::convertible_to<std::string>;
                         }))
        FormatArg(const T& v) : kind_(Kind::Custom), custom_(&v), writer_(&WriteByToString<T>) {}

        Kind GetKind() const { return kind_; }
        bool IsNull() const { return kind_ == Kind::Null; }
        std::int64_t AsInt() const { return u_.i; }
        std::uint64_t AsUInt() const { return u_.u; }
        float AsSingle() const { return u_.f; }
        double AsDouble() const { return u_.d; }
        std::string_view AsString() const { return str_; }
        /// Size in bytes of the integer or enumeration type (for hexadecimal of negative values).
        int Width() const { return width_; }
        /// For an enumeration: whether the value has a declared name (then AsString() gives it).
        bool HasName() const { return named_; }
        /// For an enumeration: whether its underlying type is unsigned (then AsUInt() gives the value).
        bool IsUnsigned() const { return unsigned_; }
        /// For a date: the value with its kind.
        DateTime AsDate() const { return DateTime(u_.i, static_cast<DateTime::Kind>(dateKind_)); }
        const void* CustomValue() const { return custom_; }
        CustomWriter Writer() const { return writer_; }

    private:
        template <typename T>
        static void WriteByToString(const void* value, std::string_view spec, std::string& out) {
            const T& v = *static_cast<const T*>(value);
            if constexpr (requires {
                              { v.ToString(spec) } -> std::convertible_to<std::string>;
                          })
                out += v.ToString(spec);
            else if constexpr (requires {
                                   { v.ToString() } -> std::convertible_to<std::string>;
                               })
                out += v.ToString();
            else out += ToString(v);
        }

        Kind kind_ = Kind::Null;
        std::uint8_t width_ = 0;
        bool named_ = false;
        bool unsigned_ = false;
        std::uint8_t dateKind_ = 0;
        union {
            std::int64_t i;
            std::uint64_t u;
            float f;
            double d;
        } u_{};
        std::string_view str_;
        const void* custom_ = nullptr;
        CustomWriter writer_ = nullptr;
};

/// Appends `format` with its items replaced by `args` to `out`. On a FormatException `out` keeps what
/// was written before the faulty item.
void AppendFormat(std::string& out, std::string_view format, std::span<const FormatArg> args);

/// The formatted text.
std::string FormatList(std::string_view format, std::span<const FormatArg> args);

template <typename... T>
std::string Format(std::string_view format, const T&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg()};
    return FormatList(format, std::span<const FormatArg>(list, sizeof...(T)));
}

/// Appends the text form of one value with format string `spec` (empty: the value's default text).
/// A null value appends nothing.
void AppendValue(std::string& out, const FormatArg& value, std::string_view spec = {});

/// The text form of one value.
std::string ToText(const FormatArg& value, std::string_view spec = {});

/// The shortest text that reads back as the same float ("0.1", "1E+15", "NaN", "-Infinity").
std::string ToText(float value);
std::string ToText(double value);

}  // namespace liftoff::host
