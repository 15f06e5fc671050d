#pragma once
// The player's two files, Opt.dat and Rec.dat: loaded together at start-up and saved together, in
// their order, by the game session.

#include "data/FileError.h"
#include "data/PlayerRegistry.h"
#include "data/RuntimeFiles.h"
#include "data/Settings.h"

#include <filesystem>
#include <vector>

namespace tarvelo {

// LoadSettings, then LoadPlayerRegistry, from `folder` (the working directory when empty). The
// registry is read even when the settings failed, so each record ends up as complete as its file
// allows. Returns the failures in that order, empty when both loaded; show each what() captioned
// "Tarvelo".
std::vector<FileError> LoadPlayerFiles(SettingsRecord& settings, PlayerRegistry& registry,
                                       const std::filesystem::path& folder = {});

// Removes what cut-short saves of earlier runs left beside both data files in `folder` (see
// RemoveLeftoverTemporaries). The start-up runs it before it loads them.
void RemoveSaveLeftovers(const std::filesystem::path& folder = {});

// SaveSettings, then SavePlayerRegistry, into `folder` (the working directory when empty). The
// registry save is attempted even when the settings save failed, so a settings problem never costs
// the players' changes. Returns the failures in that order, empty when both saved.
std::vector<FileError> SavePlayerFiles(SettingsRecord& settings, const PlayerRegistry& registry,
                                       const std::filesystem::path& folder = {});

} // namespace tarvelo
