// The debugger's static helpers:
//   Utility::Text       composite formatting with 1 to 16 typed arguments, through a replaceable helper;
//   Utility::Converter  pixels to centimetres or inches by a screen DPI the caller sets, numbers read
//                       from bytes, texts to bytes and back;
//   Utility::Assembly   the code libraries loaded at its first use, their types, look-up by name.
// Every failure raises DebuggerException. Main thread (one thread at a time); nothing is locked.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "debugger/DebuggerException.h"
#include "debugger/TextEncoding.h"
#include "host/core/Format.h"
#include "host/core/Type.h"
#include "util/StringHelper.h"

namespace liftoff {

/// The debugger's helper classes. Static only.
class Utility {
public:
    Utility() = delete;

    /// Composite formatting ("{0}", "{1:F2}", "{{", "}}") in the invariant culture.
    class Text {
    public:
        Text() = delete;

        /// A replacement formatter supplied by the game logic. Each argument keeps its type in its
        /// FormatArg (kind, width, value), so a helper can format it according to its type.
        class ITextHelper {
        public:
            virtual ~ITextHelper() = default;
            /// The text of `format` with `args` (1 to 16 values).
            virtual std::string Format(std::string_view format, std::span<const host::FormatArg> args) = 0;
        };

        /// Installs `textHelper` (shared with the caller), replacing any earlier one; null returns to
        /// the built-in formatting.
        static void SetTextHelper(std::shared_ptr<ITextHelper> textHelper);

        /// `format` with its items replaced by the 1 to 16 arguments. A null format raises
        /// DebuggerException "Format is invalid." (also with a helper set); a malformed item or an
        /// index without an argument raises host::FormatException unchanged.
        template <detail::TextValue... Args>
            requires(sizeof...(Args) >= 1 && sizeof...(Args) <= 16)
        static std::string Format(StringArg format, const Args&... args) {
            const host::FormatArg list[] = {detail::MakeArg(args)...};
            return FormatList(format, std::span<const host::FormatArg>(list));
        }

    private:
        static std::string FormatList(StringArg format, std::span<const host::FormatArg> args);
    };

    /// Length and byte conversions.
    class Converter {
    public:
        Converter() = delete;

        /// The screen resolution in dots per inch for the length conversions; 0 at start.
        static float ScreenDpi();
        static void SetScreenDpi(float value);
        /// Whether numbers are stored least significant byte first on this platform.
        static bool IsLittleEndian();

        /// 2.54 * pixels / ScreenDpi. DebuggerException "You must set screen DPI first." when the DPI
        /// is not above 0 (the same for the three below).
        static float GetCentimetersFromPixels(float pixels);
        /// 0.3937008 * centimeters * ScreenDpi.
        static float GetPixelsFromCentimeters(float centimeters);
        /// pixels / ScreenDpi.
        static float GetInchesFromPixels(float pixels);
        /// ScreenDpi * inches.
        static float GetPixelsFromInches(float inches);

        // Numbers read from `value` at `startIndex` in the platform's byte order. A start index outside
        // the array raises host::ArgumentOutOfRangeException, too few bytes host::ArgumentException.
        static bool GetBoolean(std::span<const std::uint8_t> value, int startIndex = 0);
        static char16_t GetChar(std::span<const std::uint8_t> value, int startIndex = 0);
        static std::int16_t GetInt16(std::span<const std::uint8_t> value, int startIndex = 0);
        static std::uint16_t GetUInt16(std::span<const std::uint8_t> value, int startIndex = 0);
        static std::int32_t GetInt32(std::span<const std::uint8_t> value, int startIndex = 0);
        static std::uint32_t GetUInt32(std::span<const std::uint8_t> value, int startIndex = 0);
        static std::int64_t GetInt64(std::span<const std::uint8_t> value, int startIndex = 0);
        static std::uint64_t GetUInt64(std::span<const std::uint8_t> value, int startIndex = 0);
        static float GetSingle(std::span<const std::uint8_t> value, int startIndex = 0);
        static double GetDouble(std::span<const std::uint8_t> value, int startIndex = 0);

        // Texts to bytes and back. A null text or array raises DebuggerException "Value is invalid.",
        // a null encoding "Encoding is invalid."; a missing buffer or an index or length outside the
        // array raises the host's argument errors. Without an encoding, UTF-8.
        static std::vector<std::uint8_t> GetBytes(StringArg value);
        static std::vector<std::uint8_t> GetBytes(StringArg value, const TextEncoding* encoding);
        /// Encodes the whole text into `buffer` from `startIndex` on; returns the number of bytes written.
        static int GetBytes(StringArg value, std::vector<std::uint8_t>* buffer);
        static int GetBytes(StringArg value, std::vector<std::uint8_t>* buffer, int startIndex);
        static int GetBytes(StringArg value, const TextEncoding* encoding, std::vector<std::uint8_t>* buffer);
        static int GetBytes(StringArg value, const TextEncoding* encoding, std::vector<std::uint8_t>* buffer,
                            int startIndex);
        static std::string GetString(const std::vector<std::uint8_t>* value);
        static std::string GetString(const std::vector<std::uint8_t>* value, const TextEncoding* encoding);
        static std::string GetString(const std::vector<std::uint8_t>* value, int startIndex, int length);
        static std::string GetString(const std::vector<std::uint8_t>* value, int startIndex, int length,
                                     const TextEncoding* encoding);
    };

    /// The loaded code libraries and their types.
    class Assembly {
    public:
        Assembly() = delete;

        /// The libraries loaded when this class was first used, in the platform's order (never refreshed).
        static const std::vector<const host::CodeLibrary*>& GetAssemblies();
        /// Every type of those libraries: the libraries in order, each one's types in its order.
        static std::vector<const host::Type*> GetTypes();
        /// Empties `results` and appends the same types; null raises "Results is invalid.".
        static void GetTypes(std::vector<const host::Type*>* results);
        /// The type of that name ("Name" or "Name, Library"), or null. Found types are cached under the
        /// name as asked; a name not found is not cached. Null or empty raises "Type name is invalid.".
        static const host::Type* GetType(StringArg typeName);
    };
};

}  // namespace liftoff
