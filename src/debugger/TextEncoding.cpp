#include "debugger/TextEncoding.h"

#include "host/core/Text.h"

namespace liftoff {

namespace {

class Utf8Encoding final : public TextEncoding {
public:
    const char* Name() const override { return "utf-8"; }
    std::vector<std::uint8_t> GetBytes(std::string_view text) const override {
        const std::string clean = host::text::Sanitize(text);
        return std::vector<std::uint8_t>(clean.begin(), clean.end());
    }
    std::string GetString(std::span<const std::uint8_t> bytes) const override {
        return host::text::Sanitize(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
};

class Utf16Encoding final : public TextEncoding {
public:
    const char* Name() const override { return "utf-16"; }
    std::vector<std::uint8_t> GetBytes(std::string_view text) const override {
        const std::u16string units = host::text::ToUtf16(text);
        std::vector<std::uint8_t> out;
        out.reserve(units.size() * 2);
        for (char16_t u : units) {
            out.push_back(static_cast<std::uint8_t>(u & 0xFF));
            out.push_back(static_cast<std::uint8_t>(u >> 8));
        }
        return out;
    }
    std::string GetString(std::span<const std::uint8_t> bytes) const override {
        std::u16string units;
        units.reserve(bytes.size() / 2 + 1);
        std::size_t i = 0;
        for (; i + 1 < bytes.size(); i += 2)
            units.push_back(static_cast<char16_t>(bytes[i] | (static_cast<unsigned>(bytes[i + 1]) << 8)));
        if (i < bytes.size()) units.push_back(u'\uFFFD');  // a trailing odd byte
        return host::text::ToUtf8(units);
    }
};

}  // namespace

const TextEncoding& TextEncoding::UTF8() {
    static const Utf8Encoding instance;
    return instance;
}

const TextEncoding& TextEncoding::Unicode() {
    static const Utf16Encoding instance;
    return instance;
}

}  // namespace liftoff
