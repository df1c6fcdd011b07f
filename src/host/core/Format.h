// Composite formatting with the managed platform's grammar, in the invariant culture:
//   "{index[,alignment][:formatString]}", "{{" and "}}" for literal braces.
// Standard numeric formats: C D E F G N P R X (with precision), custom numeric patterns ("0.00", "#,##0");
// standard and custom date-time formats ("G", "yyyy-MM-dd HH:mm:ss", "HH:mm:ss.fff", ...).
// A malformed item or an index without a value throws FormatException.
// Every formatted text of the system goes through here.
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
        requires(std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, char> && !std::is_same_v<T, bool>)
    FormatArg(T v) : kind_(Kind::Int), width_(sizeof(T)) {
        u_.i = v;
    }
    template <typename T>
        requires(std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool> &&
                 !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t> && !std::is_same_v<T, char8_t>)
    FormatArg(T v) : kind_(Kind::UInt), width_(sizeof(T)) {
        u_.u = v;
    }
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
        requires std::is_enum_v<E>
    FormatArg(E v) : kind_(Kind::Enum), width_(sizeof(E)) {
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
                 (requires(const T& t) {
                     { t.ToString() } -> std::convertible_to<std::string>;
                 } || requires(const T& t, std::string_view f) {
                     { t.ToString(f) } -> std::convertible_to<std::string>;
                 } || requires(const T& t) {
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
        if constexpr (requires { { v.ToString(spec) } -> std::convertible_to<std::string>; }) out += v.ToString(spec);
        else if constexpr (requires { { v.ToString() } -> std::convertible_to<std::string>; }) out += v.ToString();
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
