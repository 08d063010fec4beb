#pragma once
// The project settings dialog's part of the model: what the form shows, how its cells and number
// fields are limited, and what OK does to the definitions and the stored tables. The dialog asks
// its questions unlocked and calls ApplyProjectSettings with the answers.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/document.h"

namespace trovana {

inline constexpr int kSettingsRows = 32;

struct SettingsRow {
    std::string name;
    std::string modeText;
    // The stored mode byte when filled from the project, the chosen selector value after a choice.
    uint8_t modeValue = 0;
    unsigned length = 0;
    uint8_t type = 0;
    unsigned headerBytes = 0;
    bool release = false;
    bool Grey() const { return modeValue == 0; }
};

struct ProjectSettingsForm {
    bool newProject = false;
    std::string projectName;
    unsigned language = 0;
    int positionBitsIndex = 0;  // -1: a stored count outside 18..22, the list disabled
    uint8_t commType = kCommSerial;
    uint8_t protocol = kProtocolOddParity;
    // The number fields as typed.
    std::string minDevice;
    std::string maxDevice;
    std::string maxVehicleNumber;
    std::string maxVehicleType;
    std::string minVehicleLength;
    std::array<SettingsRow, kSettingsRows> rows{};
};

// The nine default table names (slots 0..8 of the default name record; 5 and 6 are templates
// taking one number).
using DefaultTableNames = std::array<std::string, 9>;

// Factory defaults of a new project.
[[nodiscard]] ProjectSettingsForm NewProjectForm(const DefaultTableNames& names, unsigned language);
// Rewrites the default names after a language change in new-project mode.
void RenameDefaultTables(ProjectSettingsForm& form, const DefaultTableNames& names);
// The open project's settings.
[[nodiscard]] ProjectSettingsForm ReadProjectSettings(ModelAccess& m, unsigned currentLanguage);

// Mode text of a stored mode byte with its AutoSync/Up flag as the table configuration shows it.
[[nodiscard]] std::string SettingsModeText(uint8_t mode, uint32_t autoSyncUp);
// A choice in the mode selector (an index into kModeChoices).
void ChooseRowMode(SettingsRow& row, int choice);
// Tables 21..24 are always layout tables: no length, type or header edits.
[[nodiscard]] bool RowCellEditable(int row);
// A committed "AnzBytes" cell: 2..240, 2..238 for tables 29..32.
[[nodiscard]] unsigned LimitRowLength(int row, const std::string& typed);
// A committed "Header" cell: at most the row's length.
[[nodiscard]] unsigned LimitRowHeader(const std::string& typed, unsigned length);
// Project and table names end up between brackets in the project files and in folder and file
// names: "[", "]", path separators and control characters are refused where they are typed.
[[nodiscard]] bool IsRefusedNameCharacter(char c);
[[nodiscard]] std::string WithoutRefusedNameCharacters(const std::string& typed);
// The project name OK takes: the typed one without refused characters; the previous one when
// nothing, "." or ".." is left (no folder could be named after it).
[[nodiscard]] std::string AcceptedProjectName(const std::string& typed,
                                              const std::string& previous);
// The leave-field checks of the highest device number and vehicle type.
[[nodiscard]] std::string LimitMaxDeviceField(const std::string& typed);
[[nodiscard]] std::string LimitMaxVehicleTypeField(const std::string& typed);

struct SettingsNumbers {
    int minDevice = 1;
    int maxDevice = 1;
    int maxVehicleNumber = 0;
    int maxVehicleType = 0;
    int minVehicleLength = 1;
    // Indices of the warning texts to show, in order, one per failed field.
    std::vector<int> warnings;
};

// The number fields read and limited as OK does it.
[[nodiscard]] SettingsNumbers ValidateSettingsNumbers(const ProjectSettingsForm& form);

// Whether OK must ask about a changed name (open project only).
[[nodiscard]] bool ProjectNameChanged(ModelAccess& m, const ProjectSettingsForm& form);

struct SettingsApplied {
    bool commChanged = false;     // the caller stops the old and starts the new communication
    bool releaseChanged = false;  // the caller marks the project modified
    bool anyReleased = false;     // with no administrator password: the password dialog
    int resizeErrors = 0;         // "Error Rezise Table Data Len" lines written
    std::vector<int> addedDevices;
};

// OK's changes to the project (steps 3 to 11 and the checksums). keepName: a changed name
// answered "No" keeps the previous one, so the project directory still matches its name.
[[nodiscard]] SettingsApplied ApplyProjectSettings(ModelAccess& m, const ProjectSettingsForm& form,
                                                   const SettingsNumbers& numbers, bool keepName,
                                                   unsigned currentLanguage);

}  // namespace trovana
