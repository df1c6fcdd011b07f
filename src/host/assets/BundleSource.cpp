#include "host/assets/BundleSource.h"

#include <algorithm>
#include <span>

#include "host/assets/BundleArchive.h"
#include "host/core/Errors.h"

namespace liftoff::host {

BundleSource BundleSource::Open(const ManifestBundle& bundle, const std::string& path, IBundleDecryption* decryption) {
    if (bundle.Storage != EBundleStorage::Plain && decryption == nullptr)
        throw InvalidOperationException("The bundle " + bundle.Name +
                                        " is stored protected and no decryption hook was given.");
    const BundleFileInfo info{bundle.Name, path};
    BundleSource src(bundle.Name);
    switch (bundle.Storage) {
        case EBundleStorage::Plain:
        case EBundleStorage::Header: {
            src.stream_ = std::make_unique<FileStream>(path, FileMode::Open, FileAccess::Read, FileShare::Read);
            const auto total = static_cast<std::uint64_t>(src.stream_->Length());
            if (bundle.Storage == EBundleStorage::Header) src.base_ = decryption->LoadFromFileOffset(info);
            if (src.base_ > total) throw IOException("The bundle " + bundle.Name + " is shorter than its header.");
            src.length_ = total - src.base_;
            break;
        }
        case EBundleStorage::Stream: {
            src.stream_ = decryption->LoadFromStream(info);
            if (!src.stream_) throw IOException("The decryption hook gave no stream for " + bundle.Name + ".");
            src.bufferSize_ = decryption->GetManagedReadBufferSize();
            if (src.bufferSize_ == 0 || src.bufferSize_ > (1u << 30))
                throw IOException("The decryption hook gave an unusable buffer size.");
            src.length_ = static_cast<std::uint64_t>(src.stream_->Length());
            break;
        }
        case EBundleStorage::Memory: {
            src.memory_ = decryption->LoadFromMemory(info);
            src.length_ = src.memory_.size();
            break;
        }
    }
    return src;
}

bool BundleSource::Read(std::uint64_t offset, std::uint8_t* out, std::size_t count) {
    if (offset > length_ || count > length_ - offset) return false;
    if (stream_) return ReadStream(offset, out, count);
    const auto begin = memory_.begin() + static_cast<std::ptrdiff_t>(offset);
    std::copy(begin, begin + static_cast<std::ptrdiff_t>(count), out);
    return true;
}

bool BundleSource::ReadStream(std::uint64_t offset, std::uint8_t* out, std::size_t count) {
    stream_->Seek(static_cast<std::int64_t>(base_ + offset), SeekOrigin::Begin);
    buffer_.resize(bufferSize_);
    std::size_t done = 0;
    while (done < count) {
        const int want = static_cast<int>(std::min<std::size_t>(bufferSize_, count - done));
        const int n = stream_->Read(std::span<std::uint8_t>(buffer_), 0, want);
        if (n <= 0) return false;
        std::copy(buffer_.begin(), buffer_.begin() + n, out + done);
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::vector<std::uint8_t> BundleSource::ReadAsset(const std::string& location) {
    const BundleArchive::ReadAt read = [this](std::uint64_t offset, std::uint8_t* out, std::size_t count) {
        return Read(offset, out, count);
    };
    const auto index = BundleArchive::ReadIndex(read, length_);
    if (!index) throw IOException("The bundle " + name_ + " is damaged.");
    const auto entry = std::find_if(index->begin(), index->end(),
                                    [&](const BundleArchive::Entry& e) { return e.Location == location; });
    if (entry == index->end()) throw IOException("The bundle " + name_ + " does not hold " + location + ".");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(entry->Size));
    if (entry->Size > 0 && !Read(entry->Offset, bytes.data(), bytes.size()))
        throw IOException("The bundle " + name_ + " is damaged.");
    return bytes;
}

}  // namespace liftoff::host
