#pragma once
// The player registry, stored as the whole of Rec.dat: up to 50 players with a name, a password
// entry and a row of opened-picture flags, plus the skin. 3560 bytes, little-endian:
//
//   offset 0     PlayerNames: 50 fields of 21 bytes (length byte 0..20, then the name); length 0
//                marks a free slot
//   offset 1050  PlayerPasswords: 50 fields of 21 bytes; the form depends on the slot's salt
//   offset 2100  PasswordSalts: 50 unsigned 32-bit values; 0 = the password is stored in the clear,
//                anything else = the password field holds length 20 and a 20-byte digest
//   offset 2300  OpenedFlags: 50 rows of OpenedRowSize (25) bytes; byte k - 1 is picture k (1 open,
//                0 closed), the 25th byte belongs to no picture and is kept as it is
//   offset 3550  2 bytes of padding, kept as they are
//   offset 3552  SkinNumber, signed 32-bit: 2 selects skin 2, anything else skin 1
//   offset 3556  4 reserved bytes, kept as they are
//
// Slots and pictures count from 1. Names and passwords are Windows-1251 in the file and UTF-8 here;
// the 20-byte limits count Windows-1251 bytes. Occupied slots run unbroken from slot 1.

#include "match/Levels.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace tarvelo {

inline constexpr std::size_t PlayerRegistrySize = 3560;
inline constexpr int MaxPlayers = 50;
inline constexpr std::size_t MaxNameBytes = 20;    // names and passwords alike
inline constexpr std::size_t PlayerFieldSize = 21; // length byte + 20

inline constexpr std::size_t PlayerNamesOffset = 0;
inline constexpr std::size_t PlayerPasswordsOffset = 1050;
inline constexpr std::size_t PasswordSaltsOffset = 2100;
inline constexpr std::size_t OpenedFlagsOffset = 2300;
inline constexpr std::size_t RegistryPaddingOffset = 3550;
inline constexpr std::size_t SkinNumberOffset = 3552;
inline constexpr std::size_t RegistryReservedOffset = 3556;

// Source of fresh password salts. The registry draws again while it gives 0.
using SaltSource = std::function<std::uint32_t()>;

// Why a name cannot become a new player (see CheckNewName).
enum class NewNameProblem {
    None,
    Taken,        // some slot, a free one included, holds exactly the name (cut to 20 bytes)
    Empty,        // the empty name while all 50 slots are taken
    NoCp1251Form, // a character that Windows-1251 cannot store, or text that is not UTF-8
};

class PlayerRegistry {
public:
    // All bytes zero: no players, skin 1. Salts come from the secure random source.
    PlayerRegistry();
    // The same with another salt source (tests fix the salts this way).
    explicit PlayerRegistry(SaltSource salts);

    void SetSaltSource(SaltSource salts);
    // All bytes zero again.
    void Clear();

    // True when slot 1 holds a name.
    bool HasPlayers() const;

    // True when some slot 1..50, free ones included, holds exactly `name` (case-sensitive). An empty
    // name is therefore found while any slot is free, and not found when all 50 are taken. A name
    // without a Windows-1251 form is never found.
    bool FindPlayerName(const std::string& name) const;

    // What the new-player dialog asks before AddPlayer. Taken follows FindPlayerName on the name cut
    // to 20 bytes (so an empty name is Taken while a slot is free); Empty refuses the empty name when
    // all slots are taken, where FindPlayerName alone would let it through and AddPlayer would drop
    // the oldest player for a nameless one.
    NewNameProblem CheckNewName(const std::string& name) const;

    // Adds a player: name and password are cut to 20 Windows-1251 bytes; the lowest free slot gets
    // the name, the password in digest form with a fresh salt, and pictures 1, 7, 13 and 19 open
    // (the other 20 closed, the 25th byte untouched). With all 50 slots taken, slot 1's player is
    // dropped, every other slot's whole entry moves up one, and the new player takes slot 50.
    // Returns the slot used. Throws std::invalid_argument when CheckNewName reports a problem or the
    // password has no Windows-1251 form; std::runtime_error when no salt can be drawn. Nothing
    // changes when it throws.
    int AddPlayer(const std::string& name, const std::string& password);

    // True when `typed` is slot p's password. A clear-form entry accepts exactly its text and is then
    // rewritten in digest form with a fresh salt (if no salt can be drawn it stays clear until the
    // next acceptance). A typed text without a Windows-1251 form is never accepted. Comparisons take
    // the same time whichever bytes differ.
    bool CheckPassword(int slot, const std::string& typed);

    // Bytes equal to 1 among the slot's 24 picture bytes: 0..24.
    int CountOpenedPictures(int slot) const;

    // The name of slot p (UTF-8), "" for a free slot. A length byte above 20 reads to the end of its
    // field.
    std::string PlayerName(int slot) const;

    // The OpenedRowSize flag bytes of slot p.
    std::span<std::uint8_t, OpenedRowSize> OpenedRow(int slot);
    std::span<const std::uint8_t, OpenedRowSize> OpenedRow(int slot) const;
    // Picture 1..24 of slot p is open when its byte is exactly 1 (a hand-edited 2 counts as closed).
    bool PictureOpened(int slot, int picture) const;
    // Writes 1 or 0.
    void SetPictureOpened(int slot, int picture, bool open);

    std::int32_t SkinNumber() const;
    void SetSkinNumber(std::int32_t skin);

    // The slot's salt as a little-endian value; 0 means the clear form.
    std::uint32_t PasswordSalt(int slot) const;

    const std::array<std::uint8_t, PlayerRegistrySize>& Bytes() const { return bytes_; }
    std::array<std::uint8_t, PlayerRegistrySize>& Bytes() { return bytes_; }

    // Slot numbers outside 1..50 and picture numbers outside 1..24 throw std::out_of_range in every
    // member above that takes them.

private:
    std::uint32_t FreshSalt();
    bool NameStored(std::string_view cp1251) const;

    std::array<std::uint8_t, PlayerRegistrySize> bytes_{};
    SaltSource salts_;
};

// Fills `registry` from `file`. Bytes beyond the first 3560 are ignored. A file that cannot be read
// whole -- a missing one, a shorter one, one that is not a regular file -- raises FileError and
// leaves the registry all zero (no players, skin 1): the front of a damaged file would otherwise
// read as players that were never made, with names of stray bytes, which the next save would keep.
void LoadPlayerRegistry(PlayerRegistry& registry, const std::filesystem::path& file = "Rec.dat");

// Writes the 3560-byte record as the whole of `file`, atomically: a failed save leaves the previous
// file whole. Raises FileError.
void SavePlayerRegistry(const PlayerRegistry& registry, const std::filesystem::path& file = "Rec.dat");

} // namespace tarvelo
