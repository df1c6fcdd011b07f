#include "host/crypto/ContentHash.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "host/core/Errors.h"

namespace liftoff::host {

struct Sha256::Impl {
    EVP_MD_CTX* ctx = nullptr;
};

namespace {
// The digest's implementation, looked up once for the process instead of at every start of a hash.
const EVP_MD* Sha256Digest() {
    static const EVP_MD* const md = [] {
        const EVP_MD* fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
        return fetched != nullptr ? fetched : EVP_sha256();
    }();
    return md;
}
}  // namespace

Sha256::Sha256() : impl_(std::make_unique<Impl>()) {
    impl_->ctx = EVP_MD_CTX_new();
    if (impl_->ctx == nullptr || EVP_DigestInit_ex(impl_->ctx, Sha256Digest(), nullptr) != 1)
        throw InvalidOperationException("SHA-256 is not available.");
}

Sha256::~Sha256() { EVP_MD_CTX_free(impl_->ctx); }

void Sha256::Update(const void* data, std::size_t size) {
    if (size > 0) EVP_DigestUpdate(impl_->ctx, data, size);
}

std::string Sha256::FinishHex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(impl_->ctx, digest, &n);
    EVP_DigestInit_ex(impl_->ctx, Sha256Digest(), nullptr);
    static const char* const kHex = "0123456789abcdef";
    std::string out(std::size_t{n} * 2, '0');
    for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] = kHex[digest[i] >> 4];
        out[2 * i + 1] = kHex[digest[i] & 15];
    }
    return out;
}

std::string Sha256::Of(std::span<const std::uint8_t> bytes) {
    Sha256 h;
    h.Update(bytes.data(), bytes.size());
    return h.FinishHex();
}

std::optional<std::string> Sha256::OfFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return std::nullopt;
    Sha256 h;
    constexpr std::size_t kBuffer = std::size_t{1} << 16;
    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[kBuffer]);  // not cleared: only read into
    bool ok = true;
    for (;;) {
        const std::size_t n = std::fread(buffer.get(), 1, kBuffer, f);
        h.Update(buffer.get(), n);
        if (n < kBuffer) {
            ok = std::ferror(f) == 0;
            break;
        }
    }
    std::fclose(f);
    if (!ok) return std::nullopt;
    return h.FinishHex();
}

bool IsSha256Hex(const std::string& text) {
    // Eight digits at a time and no branch on their values (digits and letters mix at random in a hash):
    // with every byte below 0x80, adding 0x80 - c to a byte sets its high bit exactly when it is c or more.
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const auto atLeast = [](std::uint64_t x, unsigned char c) { return (x + kOnes * (0x80 - c)) & kHighs; };
    if (text.size() != 64) return false;
    std::uint64_t bad = 0;
    for (std::size_t i = 0; i < 64; i += 8) {
        std::uint64_t x;
        std::memcpy(&x, text.data() + i, 8);
        const std::uint64_t ascii = ~x & kHighs;
        x &= ~kHighs;
        const std::uint64_t digit = atLeast(x, '0') & ~atLeast(x, '9' + 1);
        const std::uint64_t letter = atLeast(x, 'a') & ~atLeast(x, 'f' + 1);
        bad |= ~(ascii & (digit | letter)) & kHighs;
    }
    return bad == 0;
}

}  // namespace liftoff::host
