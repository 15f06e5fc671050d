/*
 * Loads and saves the settings record and the player registry as a pair inside `folder`, settings
 * first. Each step has its own try, so a FileError from the first never stops the second. The
 * caught errors come back in step order, and the list is empty when both steps succeed.
 */
#include "data/GameFiles.h"

namespace tarvelo {

std::vector<FileError> LoadGameFiles(SettingsRecord& settings, PlayerRegistry& registry,
                                     const std::filesystem::path& folder) {
    std::vector<FileError> failures;
    try {
        // Only FileError is caught here; any other exception leaves the function and skips the
        // registry step.
        LoadSettings(settings, folder / SettingsFileName);
    } catch (const FileError& error) {
        failures.push_back(error);
    }
    try {
        LoadPlayerRegistry(registry, folder / RegistryFileName);
    } catch (const FileError& error) {
        failures.push_back(error);
    }
    return failures;
}

std::vector<FileError> SaveGameFiles(SettingsRecord& settings, const PlayerRegistry& registry,
                                     const std::filesystem::path& folder) {
    std::vector<FileError> failures;
    try {
        SaveSettings(settings, folder / SettingsFileName);
    } catch (const FileError& error) {
        failures.push_back(error);
    }
    try {
        SavePlayerRegistry(registry, folder / RegistryFileName);
    } catch (const FileError& error) {
        failures.push_back(error);
    }
    return failures;
}

} // namespace tarvelo
