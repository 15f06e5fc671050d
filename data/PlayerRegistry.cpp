/*
 * Keeps Rec.dat's 3560 bytes in one array and reads and writes each player's fields in place, at
 * offsets computed from the slot number. Slot numbers go through Slot0 and picture numbers through
 * CheckPicture, so an out-of-range number throws before any byte is touched. Names and passwords
 * are converted to Windows-1251 before they are compared or stored. A password moves from clear to
 * digest form through PasswordDigest and a salt drawn from salts_. Load and save hand the whole
 * array to ReadRecord and WriteRecordAtomic.
 */
#include "data/PlayerRegistry.h"

#include "data/Cp1251.h"
#include "data/FileError.h"
#include "data/PasswordDigest.h"
#include "data/RecordFile.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

namespace tarvelo {
namespace {

// The first picture of each category is open for every new player.
constexpr int kStartPictures[] = {1, 7, 13, 19};

// A secure source that gives only zeros would never end the redraw; after this many draws the
// source is taken to be broken.
constexpr int kMaxSaltDraws = 64;

// Maps slots 1..50 to indexes 0..49. For example, slot 3 gives 2, so NameOffset(3) is 0 + 21 * 2 =
// 42.
std::size_t Slot0(int slot) {
    if (slot < 1 || slot > MaxPlayers)
        throw std::out_of_range("player slot " + std::to_string(slot));
    return static_cast<std::size_t>(slot - 1);
}

std::size_t NameOffset(int slot) {
    return PlayerNamesOffset + PlayerFieldSize * Slot0(slot);
}
std::size_t PasswordOffset(int slot) {
    return PlayerPasswordsOffset + PlayerFieldSize * Slot0(slot);
}
// Each salt takes 4 bytes. Slot 50's salt sits at 2100 + 4 * 49 = 2296 and ends just before
// OpenedFlags at 2300.
std::size_t SaltOffset(int slot) {
    return PasswordSaltsOffset + 4 * Slot0(slot);
}
// Slot 50's row starts at 2300 + 25 * 49 = 3525 and ends at 3550, where the padding begins.
std::size_t RowOffset(int slot) {
    return OpenedFlagsOffset + OpenedRowSize * Slot0(slot);
}

void CheckPicture(int picture) {
    if (picture < 1 || picture > PictureCount)
        throw std::out_of_range("picture " + std::to_string(picture));
}

// The text of a 21-byte field; a length byte above 20 reads only to the end of the field.
std::string_view FieldText(const std::array<std::uint8_t, PlayerRegistrySize>& bytes, std::size_t offset) {
    // A stray length byte of 25 reads 20 bytes, which ends at offset + 21, the end of the field.
    const std::size_t length = std::min<std::size_t>(bytes[offset], MaxNameBytes);
    return {reinterpret_cast<const char*>(bytes.data() + offset + 1), length};
}

// The cut is by bytes after encoding: a 23-byte name keeps its first 20 bytes.
std::string CutToField(std::string text) {
    if (text.size() > MaxNameBytes)
        text.resize(MaxNameBytes);
    return text;
}

void StoreLittleEndian(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The bytes 01 02 00 00 read as 0x201, which is 513.
std::uint32_t LoadLittleEndian(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

} // namespace

PlayerRegistry::PlayerRegistry() : PlayerRegistry(SecureRandomSalt) {}

PlayerRegistry::PlayerRegistry(SaltSource salts) : salts_(std::move(salts)) {}

void PlayerRegistry::SetSaltSource(SaltSource salts) {
    salts_ = std::move(salts);
}

void PlayerRegistry::Clear() {
    bytes_.fill(0);
}

bool PlayerRegistry::HasPlayers() const {
    // Relies on occupied slots running unbroken from slot 1, so slot 1's length byte decides.
    return bytes_[NameOffset(1)] != 0;
}

// Compares the clamped field text, so a free slot (length 0) matches the empty string.
bool PlayerRegistry::NameStored(std::string_view cp1251) const {
    for (int slot = 1; slot <= MaxPlayers; ++slot)
        if (FieldText(bytes_, NameOffset(slot)) == cp1251)
            return true;
    return false;
}

bool PlayerRegistry::FindPlayerName(const std::string& name) const {
    const auto encoded = Utf8ToCp1251(name);
    return encoded && NameStored(*encoded);
}

NewNameProblem PlayerRegistry::CheckNewName(const std::string& name) const {
    const auto encoded = Utf8ToCp1251(name);
    if (!encoded)
        return NewNameProblem::NoCp1251Form;
    // The lookup uses the cut name, so a 25-byte name whose first 20 bytes are already stored
    // reports Taken. That cut form is what AddPlayer would store.
    const std::string cut = CutToField(*encoded);
    if (NameStored(cut))
        return NewNameProblem::Taken;
    // Taken is checked first. An empty name with a slot free is therefore Taken, and Empty appears
    // only when all 50 slots are taken.
    if (cut.empty())
        return NewNameProblem::Empty;
    return NewNameProblem::None;
}

std::uint32_t PlayerRegistry::FreshSalt() {
    // Draws at most 64 times. An exception from salts_ itself passes straight to the caller.
    for (int draw = 0; draw < kMaxSaltDraws; ++draw)
        if (const std::uint32_t salt = salts_(); salt != 0)
            return salt;
    throw std::runtime_error("the salt source gives only zeros");
}

int PlayerRegistry::AddPlayer(const std::string& name, const std::string& password) {
    switch (CheckNewName(name)) {
    case NewNameProblem::None:
        break;
    case NewNameProblem::Taken:
        throw std::invalid_argument("the name is taken");
    case NewNameProblem::Empty:
        throw std::invalid_argument("the name is empty");
    case NewNameProblem::NoCp1251Form:
        throw std::invalid_argument("the name has no Windows-1251 form");
    }
    const auto encodedPassword = Utf8ToCp1251(password);
    if (!encodedPassword)
        throw std::invalid_argument("the password has no Windows-1251 form");
    // CheckNewName already converted this same name successfully. The dereference relies on the
    // conversion giving that result again.
    const std::string cutName = CutToField(*Utf8ToCp1251(name));
    const std::string cutPassword = CutToField(*encodedPassword);

    // Everything that can fail comes before the first change to the record.
    std::array<std::uint8_t, 4> salt{};
    StoreLittleEndian(salt.data(), FreshSalt());
    // The salt and digest come before any write. A throw from here leaves bytes_ as it was.
    const PasswordDigestBytes digest = PasswordDigest(cutPassword, salt);

    int slot = 0;
    // Takes the lowest slot with a zero length byte, which is the slot just after the last player
    // while the slots stay unbroken.
    for (int p = 1; p <= MaxPlayers && slot == 0; ++p)
        if (bytes_[NameOffset(p)] == 0)
            slot = p;
    if (slot == 0) {
        // Drop slot 1: every other slot's whole entry moves up one.
        auto shift = [this](std::size_t offset, std::size_t entrySize) {
            // Source and destination overlap, hence memmove. For names, entries 2..50 (49 * 21 =
            // 1029 bytes) move to entries 1..49. Slot 50 keeps its old bytes until they are
            // overwritten below.
            std::memmove(bytes_.data() + offset, bytes_.data() + offset + entrySize,
                         entrySize * (MaxPlayers - 1));
        };
        shift(PlayerNamesOffset, PlayerFieldSize);
        shift(PlayerPasswordsOffset, PlayerFieldSize);
        shift(PasswordSaltsOffset, 4);
        shift(OpenedFlagsOffset, OpenedRowSize);
        slot = MaxPlayers;
    }

    // The rest of the name field is cleared so that no remnant of an earlier name stays in it.
    std::uint8_t* nameField = bytes_.data() + NameOffset(slot);
    std::memset(nameField, 0, PlayerFieldSize);
    nameField[0] = static_cast<std::uint8_t>(cutName.size());
    std::memcpy(nameField + 1, cutName.data(), cutName.size());

    std::uint8_t* passwordField = bytes_.data() + PasswordOffset(slot);
    // A length byte of 20 together with a nonzero salt marks the digest form.
    passwordField[0] = static_cast<std::uint8_t>(PasswordDigestSize);
    std::memcpy(passwordField + 1, digest.data(), digest.size());
    std::memcpy(bytes_.data() + SaltOffset(slot), salt.data(), salt.size());

    std::uint8_t* row = bytes_.data() + RowOffset(slot);
    // Clears the 24 picture bytes and leaves the 25th byte as it stands.
    std::memset(row, 0, PictureCount);
    for (const int picture : kStartPictures)
        row[picture - 1] = 1;
    return slot;
}

// The offsets are computed before the conversion, so a bad slot throws out_of_range even for text
// that cannot be converted.
bool PlayerRegistry::CheckPassword(int slot, const std::string& typed) {
    std::uint8_t* passwordField = bytes_.data() + PasswordOffset(slot);
    std::uint8_t* saltBytes = bytes_.data() + SaltOffset(slot);
    const auto encoded = Utf8ToCp1251(typed);
    if (!encoded)
        return false;

    // A nonzero salt means the field holds a digest of the Windows-1251 password.
    if (LoadLittleEndian(saltBytes) != 0) {
        const PasswordDigestBytes digest =
            PasswordDigest(*encoded, std::span<const std::uint8_t, 4>(saltBytes, 4));
        return DigestsEqual(
            digest, std::span<const std::uint8_t, PasswordDigestSize>(passwordField + 1, PasswordDigestSize));
    }

    // The clear form compares the stored text with the whole typed encoding. A different length
    // gives false at once.
    if (!SecretsEqual(FieldText(bytes_, PasswordOffset(slot)), *encoded))
        return false;
    // Accepted in the clear form: store it as a digest from now on. The accepted text is at most 20
    // bytes, since it equals the stored one.
    std::array<std::uint8_t, 4> salt{};
    try {
        StoreLittleEndian(salt.data(), FreshSalt());
    } catch (const std::exception&) {
        // Catches the runtime_error from FreshSalt and anything thrown by the salt source.
        return true; // stays clear this time; the next acceptance tries again
    }
    // A libcrypto failure here throws before the writes below, so the clear form stays intact.
    const PasswordDigestBytes digest = PasswordDigest(*encoded, salt);
    passwordField[0] = static_cast<std::uint8_t>(PasswordDigestSize);
    std::memcpy(passwordField + 1, digest.data(), digest.size());
    std::memcpy(saltBytes, salt.data(), salt.size());
    return true;
}

int PlayerRegistry::CountOpenedPictures(int slot) const {
    const auto row = OpenedRow(slot);
    // Counts only the first 24 bytes, and only bytes exactly equal to 1.
    return static_cast<int>(std::count(row.begin(), row.begin() + PictureCount, 1));
}

std::string PlayerRegistry::PlayerName(int slot) const {
    return Cp1251ToUtf8(FieldText(bytes_, NameOffset(slot)));
}

std::span<std::uint8_t, OpenedRowSize> PlayerRegistry::OpenedRow(int slot) {
    return std::span<std::uint8_t, OpenedRowSize>(bytes_.data() + RowOffset(slot), OpenedRowSize);
}

std::span<const std::uint8_t, OpenedRowSize> PlayerRegistry::OpenedRow(int slot) const {
    return std::span<const std::uint8_t, OpenedRowSize>(bytes_.data() + RowOffset(slot), OpenedRowSize);
}

bool PlayerRegistry::PictureOpened(int slot, int picture) const {
    CheckPicture(picture);
    return OpenedRow(slot)[picture - 1] == 1;
}

void PlayerRegistry::SetPictureOpened(int slot, int picture, bool open) {
    CheckPicture(picture);
    OpenedRow(slot)[picture - 1] = open ? 1 : 0;
}

// Reads the bytes as unsigned and casts them to signed, so FF FF FF FF gives -1.
std::int32_t PlayerRegistry::SkinNumber() const {
    return static_cast<std::int32_t>(LoadLittleEndian(bytes_.data() + SkinNumberOffset));
}

void PlayerRegistry::SetSkinNumber(std::int32_t skin) {
    StoreLittleEndian(bytes_.data() + SkinNumberOffset, static_cast<std::uint32_t>(skin));
}

std::uint32_t PlayerRegistry::PasswordSalt(int slot) const {
    return LoadLittleEndian(bytes_.data() + SaltOffset(slot));
}

void LoadPlayerRegistry(PlayerRegistry& registry, const std::filesystem::path& file) {
    // Clearing first means a file that fails to open leaves no earlier data behind.
    registry.Clear();
    try {
        ReadRecord(file, registry.Bytes());
    } catch (const FileError&) {
        // Clears again to drop the bytes that a partial read had already copied in.
        registry.Clear();
        throw;
    }
}

void SavePlayerRegistry(const PlayerRegistry& registry, const std::filesystem::path& file) {
    // Writes all 3560 bytes, including the padding and reserved bytes kept from the load.
    WriteRecordAtomic(file, registry.Bytes());
}

} // namespace tarvelo
