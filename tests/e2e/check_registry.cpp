// Checks the Rec.dat that the end-to-end game wrote: the new player in slot 1 with a password in
// the digest form that verifies, the first picture of every category open, and 4 or 5 open pictures
// (5 only with picture 2 won open); with OPEN_PICTURES given, exactly that many, the first pictures of
// Cars won one after another.
//
//   e2e_check_registry REC_DAT NAME PASSWORD [OPEN_PICTURES]

#include "data/FileError.h"
#include "data/PlayerRegistry.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: e2e_check_registry REC_DAT NAME PASSWORD [OPEN_PICTURES]\n");
        return 2;
    }
    tarvelo::PlayerRegistry registry;
    try {
        tarvelo::LoadPlayerRegistry(registry, argv[1]);
    } catch (const tarvelo::FileError& e) {
        std::fprintf(stderr, "Rec.dat: %s\n", e.what());
        return 1;
    }
    int failures = 0;
    auto expect = [&failures](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "FAILED: %s\n", what);
            ++failures;
        }
    };
    const auto& bytes = registry.Bytes();
    std::uint32_t salt = 0;
    std::memcpy(&salt, bytes.data() + tarvelo::PasswordSaltsOffset, 4);
    expect(registry.PlayerName(1) == argv[2], "slot 1 holds the new player");
    expect(registry.PlayerName(2).empty(), "slot 2 is free");
    expect(salt != 0, "the password is stored in the digest form");
    expect(bytes[tarvelo::PlayerPasswordsOffset] == 20, "the digest entry is 20 bytes long");
    const int open = registry.CountOpenedPictures(1);
    expect(registry.PictureOpened(1, 1) && registry.PictureOpened(1, 7) && registry.PictureOpened(1, 13) &&
               registry.PictureOpened(1, 19),
           "the first picture of every category is open");
    if (argc == 5) {
        const int expected = std::atoi(argv[4]);
        expect(open == expected, "the number of open pictures the game should have left");
        for (int won = 2; won <= expected - 3; ++won)
            expect(registry.PictureOpened(1, won), "the Cars pictures won are open");
    } else {
        expect(open == 4 || open == 5, "4 or 5 open pictures");
        expect((open == 5) == registry.PictureOpened(1, 2), "a fifth open picture is picture 2, won");
    }
    expect(registry.CheckPassword(1, argv[3]), "the password verifies");
    expect(!registry.CheckPassword(1, "not the password"), "another password does not");
    std::printf("Rec.dat: player %s, %d open pictures (%s)\n", argv[2], open, open == 5 ? "won" : "not won");
    return failures == 0 ? 0 : 1;
}
