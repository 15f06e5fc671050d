#pragma once
// Password digests of the player registry: PBKDF2 with HMAC-SHA-256 (RFC 8018) over the password's
// Windows-1251 bytes, the slot's 4 salt bytes as they stand in Rec.dat, 10000 iterations, the first
// 20 bytes of the result. Nothing here prints or logs a password or a digest.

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
// when libcrypto fails.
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

// A fresh 32-bit salt from libcrypto's secure random source (RAND_bytes). May be 0; the registry
// draws again in that case. Throws std::runtime_error when the source fails.
std::uint32_t SecureRandomSalt();

} // namespace tarvelo
