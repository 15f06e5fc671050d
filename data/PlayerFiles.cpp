/*
 * Runs the load, cleanup and save steps for the settings file and the registry file under one
 * folder, settings always first. Load and save catch each step's FileError separately, so the
 * second file is handled whatever became of the first. The errors come back in step order.
 */
#include "data/PlayerFiles.h"

#include "data/RecordFile.h"

namespace tarvelo {

std::vector<FileError> LoadPlayerFiles(SettingsRecord& settings, PlayerRegistry& registry,
                                       const std::filesystem::path& folder) {
    std::vector<FileError> failures;
    try {
        // Only FileError is collected; any other exception type passes straight to the caller.
        LoadSettings(settings, folder / files::Settings);
    } catch (const FileError& error) {
        failures.push_back(error);
    }
    try {
        LoadPlayerRegistry(registry, folder / files::Registry);
    } catch (const FileError& error) {
        failures.push_back(error);
    }
    return failures;
}

void RemoveSaveLeftovers(const std::filesystem::path& folder) {
    // RemoveLeftoverTemporaries gets each data file's own path, not the folder. With no try here,
    // anything it throws reaches the caller and the second call is skipped.
    RemoveLeftoverTemporaries(folder / files::Settings);
    RemoveLeftoverTemporaries(folder / files::Registry);
}

std::vector<FileError> SavePlayerFiles(SettingsRecord& settings, const PlayerRegistry& registry,
                                       const std::filesystem::path& folder) {
    std::vector<FileError> failures;
    try {
        SaveSettings(settings, folder / files::Settings);
    } catch (const FileError& error) {
        failures.push_back(error);
    }
    try {
        SavePlayerRegistry(registry, folder / files::Registry);
    } catch (const FileError& error) {
        failures.push_back(error);
    }
    return failures;
}

} // namespace tarvelo
