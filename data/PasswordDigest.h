#pragma once
// Password digests of the player registry: PBKDF2 with HMAC-SHA-256 (RFC 8018) over the password's
// Windows-1251 bytes, the slot's 4 salt bytes as they stand in Rec.dat, 10000 iterations, the first
// 20 bytes of the result. Nothing here prints or logs a password or a digest.
//
// OpenSSL's libcrypto does the work. It is loaded (dlopen) the first time a password is hashed, a
// salt drawn or a secret compared, not when the program starts: a game that nobody signs in to never
// maps it, and the 1.4 MB its relocations and tables take stay free until a player needs them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tarvelo {

inline constexpr int PasswordDigestIterations = 10000;
inline constexpr std::size_t PasswordDigestSize = 20;
using PasswordDigestBytes = std::array<std::uint8_t, PasswordDigestSize>;

// Plain PBKDF2-HMAC-SHA256 with any salt, iteration count and output size. Throws std::runtime_error
// when libcrypto fails or cannot be loaded.
void Pbkdf2HmacSha256(std::string_view password, std::span<const std::uint8_t> salt, int iterations,
                      std::span<std::uint8_t> out);

// The registry's digest of `cp1251Password` with the given salt bytes.
PasswordDigestBytes PasswordDigest(std::string_view cp1251Password, std::span<const std::uint8_t, 4> salt);

// Constant-time comparison of two digests (CRYPTO_memcmp), so the time taken tells nothing about
// how many leading bytes matched.
bool DigestsEqual(std::span<const std::uint8_t, PasswordDigestSize> a,
                  std::span<const std::uint8_t, PasswordDigestSize> b);
// Constant-time comparison of two byte strings of any length (the length itself is not hidden).
bool SecretsEqual(std::string_view a, std::string_view b);
// The two comparisons throw std::runtime_error when libcrypto cannot be loaded.

// A fresh 32-bit salt from libcrypto's secure random source (RAND_bytes). May be 0; the registry
// draws again in that case. Throws std::runtime_error when the source fails or cannot be loaded.
std::uint32_t SecureRandomSalt();

// The file name dlopen is given for libcrypto.
inline constexpr const char* CryptoLibrary = "libcrypto.so.3";
// Whether libcrypto has been loaded by one of the calls above.
bool CryptoLibraryLoaded();

} // namespace tarvelo
