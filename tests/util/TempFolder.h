// A fresh temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace liftoff::testing {

class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        const auto tag = std::to_string(rd()) + std::to_string(rd());
        path_ = std::filesystem::temp_directory_path() / ("liftoff-util-" + tag);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// The folder, as a string without a trailing slash.
    std::string Path() const { return path_.string(); }
    /// `relative` below the folder.
    std::string operator/(const std::string& relative) const { return (path_ / relative).string(); }

    /// Writes `content` to `relative`, creating its folders.
    void Write(const std::string& relative, const std::string& content) const {
        const auto p = path_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    /// The content of `relative`.
    std::string Read(const std::string& relative) const {
        std::ifstream in(path_ / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path path_;
};

}  // namespace liftoff::testing
