// The shared text builder and small text conversions.
//
// Each thread has one builder, created at its first use with room for 1024 text units and never
// shrunk. The builder holds UTF-8: its initial storage is 3 * 1024 bytes, enough for 1024 UTF-16 code
// units of any text. Format empties it and fills it with the formatted text; Append adds to it; Clear
// empties it; Result reads it. The builder is not re-entrant: any Format between a Clear and the
// Result that ends a sequence (the path operations of PathHelper included) replaces what was appended.
//
// "Text units" and "characters" below are UTF-16 code units; a cut never splits a code point, so a
// character outside the Basic Multilingual Plane (a surrogate pair) is removed as a whole, and so is an
// ill-formed UTF-8 subpart, which reads as one U+FFFD (host/core/Text.h).
#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/core/Enum.h"
#include "host/core/Errors.h"
#include "host/core/Format.h"
#include "host/core/Type.h"

namespace liftoff {

/// A text argument that may be null: a C string (null allowed), a std::string, a view, or an optional
/// string (empty optional = null). A view of the caller's text, valid for the call only.
class StringArg {
public:
    StringArg(std::nullptr_t) : null_(true) {}
    StringArg(const char* text) : null_(text == nullptr) {
        if (text != nullptr) text_ = text;
    }
    StringArg(std::string_view text) : text_(text) {}
    StringArg(const std::string& text) : text_(text) {}
    StringArg(const std::optional<std::string>& text) : null_(!text) {
        if (text) text_ = *text;
    }

    bool IsNull() const { return null_; }
    /// The text (empty for null).
    std::string_view View() const { return text_; }

private:
    bool null_ = false;
    std::string_view text_;
};

namespace detail {

template <typename T>
concept HasToString = requires(const T& v) {
    { v.ToString() } -> std::convertible_to<std::string>;
};

template <typename T>
inline constexpr bool kIsCharPointer =
    std::is_pointer_v<T>&& std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>;

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Element = T;
};

template <typename T>
concept DirectValue = std::is_constructible_v<host::FormatArg, const T&> &&
    (!std::is_pointer_v<std::decay_t<T>> || kIsCharPointer<std::decay_t<T>>);

/// A value of any type that has a text form: what host::FormatArg takes (numbers, bool, text,
/// characters, dates, enumerations, null), a class with ToString(), or a shared pointer to one of these
/// (a null pointer is a null value).
template <typename T>
concept TextValue = DirectValue<T> || HasToString<T> ||
    (IsSharedPtr<T>::value &&
     (DirectValue<typename IsSharedPtr<T>::Element> || HasToString<typename IsSharedPtr<T>::Element>));

template <typename T>
void WriteToString(const void* value, std::string_view, std::string& out) {
    out += static_cast<const T*>(value)->ToString();
}

/// The format argument for `v`; refers to `v`, so it lives no longer than `v`.
template <TextValue T>
host::FormatArg MakeArg(const T& v) {
    if constexpr (DirectValue<T>) {
        return host::FormatArg(v);
    } else if constexpr (HasToString<T>) {
        return host::FormatArg(static_cast<const void*>(&v), &WriteToString<T>);
    } else {
        if (!v) return host::FormatArg();
        return MakeArg(*v);
    }
}

}  // namespace detail

/// The shared text builder and text conversions. Static only.
class StringHelper {
public:
    StringHelper() = delete;

    /// Empties the builder, fills it with `format` whose items ("{0}", "{1,-8:F2}", "{{", "}}") are
    /// replaced by the values, and returns that text. A null or empty `format` throws
    /// host::ArgumentNullException (builder untouched); a malformed item or an index without a value
    /// throws host::FormatException, the builder then holding the text up to the faulty item.
    template <detail::TextValue... Args>
    static std::string Format(StringArg format, const Args&... args) {
        if constexpr (sizeof...(Args) == 0) {
            return FormatList(format, std::span<const host::FormatArg>());
        } else {
            const host::FormatArg list[] = {detail::MakeArg(args)...};
            return FormatList(format, std::span<const host::FormatArg>(list));
        }
    }
    /// Format with the values as one list (an empty list is accepted).
    static std::string Format(StringArg format, std::span<const host::FormatArg> args) {
        return FormatList(format, args);
    }
    static std::string Format(StringArg format, std::initializer_list<host::FormatArg> args) {
        return FormatList(format, std::span<const host::FormatArg>(args.begin(), args.size()));
    }
    /// Format with a list that may be null: null throws host::ArgumentNullException.
    static std::string Format(StringArg format, const std::vector<host::FormatArg>* args);

    /// Appends the text form of each value, in order; a null value appends nothing.
    template <detail::TextValue... Args>
    static void Append(const Args&... args) {
        if constexpr (sizeof...(Args) > 0) {
            std::string& builder = Builder();
            (AppendOne(builder, args), ...);
        }
    }
    /// Appends each element of a list, as the one-value Append does.
    static void Append(std::span<const host::FormatArg> args) { AppendList(args); }
    static void Append(std::initializer_list<host::FormatArg> args) {
        AppendList(std::span<const host::FormatArg>(args.begin(), args.size()));
    }
    /// Append with a list that may be null: null throws host::ArgumentNullException, nothing appended.
    static void Append(const std::vector<host::FormatArg>* args);

    /// Empties the builder (its storage is kept).
    static void Clear();
    /// A copy of the builder's whole text; the builder is unchanged.
    static std::string Result();

    /// The pieces of `str` between occurrences of `separator`, each trimmed of white space, empty ones
    /// left out, in text order. Null or empty text gives an empty list.
    static std::vector<std::string> StringToStringList(std::string_view str, char16_t separator);
    /// Whether the 32-bit integer in `str` (white space, sign, digits) is greater than 0. Throws
    /// host::FormatException for other text, host::OverflowException outside the 32-bit range and
    /// host::InvalidCastException for null.
    static bool StringToBool(const std::optional<std::string>& str);

    /// The value of T whose declared name is exactly `name` (case-sensitive). Otherwise throws
    /// host::ArgumentException "Enum <T's full name> is not defined name <name>"; null throws
    /// host::ArgumentNullException. T must be an enumeration with declared names (LIFTOFF_ENUM_NAMES);
    /// anything else does not compile.
    template <typename T>
        requires std::is_enum_v<T>
    static T NameToEnum(const std::optional<std::string>& name) {
        static_assert(host::NamedEnum<T>, "NameToEnum needs the names of T (LIFTOFF_ENUM_NAMES)");
        if (!name) throw host::ArgumentNullException();
        if (auto value = host::EnumParse<T>(*name)) return *value;
        throw host::ArgumentException(
            host::Format("Enum {0} is not defined name {1}", host::TypeOf<T>().FullName(), *name));
    }

    /// `str` without its first character; null and empty are returned unchanged.
    static std::optional<std::string> RemoveFirstChar(const std::optional<std::string>& str);
    /// `str` without its last character; null and empty are returned unchanged.
    static std::optional<std::string> RemoveLastChar(const std::optional<std::string>& str);
    /// `str` up to its last "." (the dot dropped), or unchanged without a dot; null and empty are
    /// returned unchanged. A dot in a folder name counts too.
    static std::optional<std::string> RemoveExtension(const std::optional<std::string>& str);

private:
    /// The calling thread's builder.
    static std::string& Builder();
    static std::string FormatList(StringArg format, std::span<const host::FormatArg> args);

    // Text and integers are written directly (their text form is the text itself and the decimal
    // digits); every other value goes through the host formatter.
    template <typename T>
    static void AppendOne(std::string& builder, const T& value) {
        if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
                      (std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>)) {
            builder.append(value);
        } else if constexpr (detail::kIsCharPointer<T>) {
            if (value != nullptr) builder.append(value);
        } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                             !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
                             !std::is_same_v<T, char32_t> && !std::is_same_v<T, wchar_t>) {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
            builder.append(digits, static_cast<std::size_t>(end - digits));
        } else {
            host::AppendValue(builder, detail::MakeArg(value));
        }
    }
    static void AppendList(std::span<const host::FormatArg> args);
};

}  // namespace liftoff
