#include "data/PasswordDigest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace tarvelo {

void Pbkdf2HmacSha256(std::string_view password, std::span<const std::uint8_t> salt, int iterations,
                      std::span<std::uint8_t> out) {
    // An empty password is legal; hand libcrypto a valid pointer either way.
    static const char kEmpty[1] = {0};
    const char* data = password.empty() ? kEmpty : password.data();
    if (PKCS5_PBKDF2_HMAC(data, static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1)
        throw std::runtime_error("PBKDF2-HMAC-SHA256 failed");
}

PasswordDigestBytes PasswordDigest(std::string_view cp1251Password, std::span<const std::uint8_t, 4> salt) {
    PasswordDigestBytes digest{};
    Pbkdf2HmacSha256(cp1251Password, salt, PasswordDigestIterations, digest);
    return digest;
}

bool DigestsEqual(std::span<const std::uint8_t, PasswordDigestSize> a,
                  std::span<const std::uint8_t, PasswordDigestSize> b) {
    return CRYPTO_memcmp(a.data(), b.data(), PasswordDigestSize) == 0;
}

bool SecretsEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::uint32_t SecureRandomSalt() {
    unsigned char bytes[4];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("the secure random source failed");
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace tarvelo
