#include "data/PasswordDigest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>

namespace tarvelo {

namespace {

// The calls made of libcrypto, resolved once it is loaded.
struct CryptoApi {
    decltype(&::PKCS5_PBKDF2_HMAC) Pbkdf2Hmac = nullptr;
    decltype(&::EVP_sha256) Sha256 = nullptr;
    decltype(&::CRYPTO_memcmp) ConstantTimeCompare = nullptr;
    decltype(&::RAND_bytes) RandomBytes = nullptr;
};

std::atomic<bool> g_loaded{false};

template <typename Function> bool Resolve(void* library, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(dlsym(library, name));
    return slot != nullptr;
}

// Loads libcrypto the first time, on any thread; the same calls every time after, or the same error.
// The library stays loaded until the process ends.
const CryptoApi& Crypto() {
    static std::once_flag once;
    static CryptoApi api;
    static std::string error;
    std::call_once(once, [] {
        // Bound lazily: of libcrypto's thousands of functions the game calls four.
        void* library = dlopen(CryptoLibrary, RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr) {
            const char* reason = dlerror();
            error = std::string("libcrypto could not be loaded: ") + (reason ? reason : CryptoLibrary);
            return;
        }
        g_loaded = true;
        if (!Resolve(library, "PKCS5_PBKDF2_HMAC", api.Pbkdf2Hmac) ||
            !Resolve(library, "EVP_sha256", api.Sha256) ||
            !Resolve(library, "CRYPTO_memcmp", api.ConstantTimeCompare) ||
            !Resolve(library, "RAND_bytes", api.RandomBytes)) {
            const char* reason = dlerror();
            error = std::string("libcrypto lacks a call the game makes: ") + (reason ? reason : "");
            api = {};
        }
    });
    if (api.Pbkdf2Hmac == nullptr)
        throw std::runtime_error(error);
    return api;
}

} // namespace

bool CryptoLibraryLoaded() {
    return g_loaded;
}

void Pbkdf2HmacSha256(std::string_view password, std::span<const std::uint8_t> salt, int iterations,
                      std::span<std::uint8_t> out) {
    const CryptoApi& crypto = Crypto();
    // An empty password is legal; hand libcrypto a valid pointer either way.
    static const char kEmpty[1] = {0};
    const char* data = password.empty() ? kEmpty : password.data();
    if (crypto.Pbkdf2Hmac(data, static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                          iterations, crypto.Sha256(), static_cast<int>(out.size()), out.data()) != 1)
        throw std::runtime_error("PBKDF2-HMAC-SHA256 failed");
}

PasswordDigestBytes PasswordDigest(std::string_view cp1251Password, std::span<const std::uint8_t, 4> salt) {
    PasswordDigestBytes digest{};
    Pbkdf2HmacSha256(cp1251Password, salt, PasswordDigestIterations, digest);
    return digest;
}

bool DigestsEqual(std::span<const std::uint8_t, PasswordDigestSize> a,
                  std::span<const std::uint8_t, PasswordDigestSize> b) {
    return Crypto().ConstantTimeCompare(a.data(), b.data(), PasswordDigestSize) == 0;
}

bool SecretsEqual(std::string_view a, std::string_view b) {
    // Loaded first whatever the lengths: without libcrypto every comparison fails the same way.
    const CryptoApi& crypto = Crypto();
    if (a.size() != b.size())
        return false;
    return a.empty() || crypto.ConstantTimeCompare(a.data(), b.data(), a.size()) == 0;
}

std::uint32_t SecureRandomSalt() {
    unsigned char bytes[4];
    if (Crypto().RandomBytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("the secure random source failed");
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace tarvelo
