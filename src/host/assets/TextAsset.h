// Assets loaded from packages: a common base and the text asset, whose content is the raw bytes of
// the asset file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/Object.h"

namespace liftoff::host {

/// Base of every asset kind. The package that loaded it and the handles share it.
class Asset : public Object {
public:
    /// The location the asset was loaded from.
    const std::string& Location() const { return location_; }
    void SetLocation(std::string location) { location_ = std::move(location); }

private:
    std::string location_;
};

/// An asset whose content is the raw bytes of its file.
class TextAsset : public Asset {
public:
    TextAsset() = default;
    explicit TextAsset(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    /// The file's bytes.
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    /// The file's bytes as UTF-8 text, unchanged.
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace liftoff::host
