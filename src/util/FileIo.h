// Whole-file reading and text decoding for the utility library, and the mapping of the platform's
// file-system errors onto the host's error kinds, so that its file operations fail with the same kinds
// everywhere: a missing file FileNotFoundException, a missing
// folder DirectoryNotFoundException, denied access UnauthorizedAccessException, the rest IOException.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace liftoff::detail {

/// Whether a missing entry is reported as a file or as a folder.
enum class Missing { File, Directory };

/// Throws the host error for `code` on `path`.
[[noreturn]] void ThrowFileError(std::error_code code, const std::string& path, Missing missing);

/// Throws the host error for a std::filesystem error.
[[noreturn]] void ThrowFileError(const std::filesystem::filesystem_error& error, Missing missing);

/// All bytes of the file at `path`; throws the host error when it cannot be read (a folder included).
std::vector<unsigned char> ReadAllBytes(const std::string& path);

/// Decodes file bytes as text: a byte-order mark selects UTF-8, UTF-16 (LE/BE) or UTF-32 (LE/BE) and is
/// dropped; without one the bytes are UTF-8. Invalid sequences become U+FFFD. The result is UTF-8.
std::string DecodeText(const std::vector<unsigned char>& bytes);

/// ReadAllBytes, then DecodeText.
std::string ReadAllText(const std::string& path);

}  // namespace liftoff::detail
