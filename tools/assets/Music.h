#pragma once
// The four background music tracks: our own arrangements of public-domain Russian folk melodies,
// for General MIDI, kept quiet so they can play all the time.

#include <cstdint>
#include <string>
#include <vector>

namespace genassets {

struct MusicFile {
    std::string fileName; // as the game's sound code names it
    std::string title;    // the melody it arranges
    std::vector<std::uint8_t> bytes;
};

// kipyasvoboden.mid  "Kalinka" (I. Larionov, 1860): accordion and balalaika, speeding up.
// korni0.mid         "Svetit mesyats": a balalaika serenade that speeds up.
// poterjanniirai.mid "Ey, ukhnem" (the Volga boatmen's song), slow, passing by.
// plakalabereza.mid  "Vo pole beryoza stoyala" as a slow lament in D minor.
std::vector<MusicFile> MakeMusic();

} // namespace genassets
