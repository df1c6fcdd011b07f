// The decryption hook through which the service opens bundles that were stored protected.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/io/FileStream.h"

namespace liftoff::host {

/// The service's description of one bundle file, handed to the decryption hook.
struct BundleFileInfo {
    /// The bundle's name in the package.
    std::string BundleName;
    /// The local path of the file to open.
    std::string FilePath;
};

/// Opens protected bundles. Implemented by the game; the service calls it on the main thread, for each
/// bundle only the operation of the way the manifest says the bundle was stored.
class IBundleDecryption {
public:
    virtual ~IBundleDecryption() = default;
    /// Header way: the number of bytes that precede the bundle data.
    virtual std::uint64_t LoadFromFileOffset(const BundleFileInfo& fileInfo) = 0;
    /// Memory way: the plain bundle bytes.
    virtual std::vector<std::uint8_t> LoadFromMemory(const BundleFileInfo& fileInfo) = 0;
    /// Stream way: a stream whose block reads give the plain bundle bytes; the service owns and closes it.
    virtual std::unique_ptr<FileStream> LoadFromStream(const BundleFileInfo& fileInfo) = 0;
    /// Stream way: the size of the buffer through which the service reads the stream.
    virtual std::uint32_t GetManagedReadBufferSize() = 0;
};

/// Answers whether a file of the package ships inside the application. Such files are read from the
/// shipped-files folder and never downloaded.
class IBuiltinFileQuery {
public:
    virtual ~IBuiltinFileQuery() = default;
    virtual bool QueryStreamingAssets(const std::string& fileName) = 0;
};

}  // namespace liftoff::host
