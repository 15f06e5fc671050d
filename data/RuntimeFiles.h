#pragma once
// Every file of the game's runtime folder, named in one place: the game reads them, the asset tool
// writes the generated ones, and the tests check that the build lays out all of them. Names are
// relative to the folder that holds them (the game's own files, or the player's files for the two
// data files).

#include "match/Levels.h"

#include <array>
#include <string>
#include <vector>

namespace tarvelo::files {

// The player's files.
inline constexpr const char* Settings = "Opt.dat";
inline constexpr const char* Registry = "Rec.dat";

// The four pictures of a skin, in the order the game replaces them.
struct SkinPictures {
    const char* digitSheet; // nine digit tiles, 707 x 707
    const char* background; // the board area's background
    const char* dot;        // one dot of the line frames, keyed by its bottom-left colour
    const char* header;     // the score panel's picture, keyed by its bottom-left colour
};
inline constexpr SkinPictures SkinOne{"datas/Numbers.jpg", "datas/fon.jpg", "datas/Border.bmp",
                                      "datas/Borderup.bmp"};
inline constexpr SkinPictures SkinTwo{"datas/NumbersS.jpg", "datas/fonS.jpg", "datas/BorderS.bmp",
                                      "datas/BorderupS.bmp"};
// Skin 2 for 2, skin 1 for anything else.
constexpr const SkinPictures& SkinPicturesOf(int skin) {
    return skin == 2 ? SkinTwo : SkinOne;
}

inline constexpr const char* LockPicture = "datas/close.bmp";  // white is see-through
inline constexpr const char* AboutPicture = "datas/about.bmp"; // 33 x 33

// The category folders in gallery order (the second is spelled so on purpose: it is the folder's
// name), and the prefix of each category's thumbnails.
inline constexpr std::array<const char*, CategoryCount> CategoryFolders{"cars", "bulding", "nature", "girls"};
inline constexpr std::array<const char*, CategoryCount> ThumbnailPrefixes{"car", "bulding", "nature",
                                                                          "girls"};

// The full picture ("datas/cars/1.jpg") or the thumbnail ("datas/cars/car1.jpg") of picture
// 1..PictureCount; "" for any other number.
inline std::string PictureFile(int picture, bool thumbnail) {
    if (picture < 1 || picture > PictureCount)
        return {};
    const int category = (picture - 1) / PicturesPerCategory;
    const std::string place = std::to_string(PictureLevel(picture));
    const std::string folder = std::string("datas/") + CategoryFolders[category] + "/";
    return folder + (thumbnail ? ThumbnailPrefixes[category] + place : place) + ".jpg";
}

// The same picture drawn at twice the pixels, for a board drawn at more than 1x: "datas/fon.jpg"
// becomes "datas/fon@2x.jpg". Every picture of the game has one beside it; the sound, the music
// and the rules have none.
inline std::string DoubleSizeFile(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name + "@2x";
    return name.substr(0, dot) + "@2x" + name.substr(dot);
}

inline constexpr const char* MoveSound = "gib_drop.WAV";
// Music tracks 1..4 in the order of the rotation.
inline constexpr std::array<const char*, 4> MusicTracks{"kipyasvoboden.mid", "korni0.mid",
                                                        "poterjanniirai.mid", "plakalabereza.mid"};

// The rules of language 1 (English, "help.1") or 2 (Russian, "help.2"). Any other index reads
// English, as the language table does, so it gets help.1 too.
inline std::string RulesFile(int languageIndex) {
    return languageIndex == 2 ? "help.2" : "help.1";
}

// The files the asset tool generates: both skins, the lock and the about picture, each picture with
// its double-size file, then the move sound and the tracks.
inline std::vector<std::string> GeneratedFiles() {
    std::vector<std::string> pictures;
    for (const SkinPictures& skin : {SkinOne, SkinTwo})
        pictures.insert(pictures.end(), {skin.digitSheet, skin.background, skin.dot, skin.header});
    pictures.insert(pictures.end(), {LockPicture, AboutPicture});
    std::vector<std::string> names;
    for (const std::string& picture : pictures)
        names.insert(names.end(), {picture, DoubleSizeFile(picture)});
    names.push_back(MoveSound);
    names.insert(names.end(), MusicTracks.begin(), MusicTracks.end());
    return names;
}

// Every file of the game's own files: the generated ones, the 24 full pictures and 24 thumbnails
// with their double-size files, and the rules in both languages.
inline std::vector<std::string> GameFiles() {
    std::vector<std::string> names = GeneratedFiles();
    for (int picture = 1; picture <= PictureCount; ++picture)
        for (const bool thumbnail : {false, true}) {
            const std::string file = PictureFile(picture, thumbnail);
            names.insert(names.end(), {file, DoubleSizeFile(file)});
        }
    names.insert(names.end(), {RulesFile(1), RulesFile(2)});
    return names;
}

} // namespace tarvelo::files
