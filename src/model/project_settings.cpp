#include "model/project_settings.h"

#include <algorithm>

#include "model/mode_choice.h"
#include "model/param_tab.h"

namespace trovana {
namespace {

constexpr unsigned kFirstSharedLayout = 21;
constexpr unsigned kLastFixedLayout = 24;
constexpr unsigned kLastDeviceTable = 28;

bool FixedLayoutTable(unsigned t) {
    return t >= kFirstSharedLayout && t <= kLastFixedLayout;
}

// A decimal integer as atol reads it: leading blanks, a sign, digits up to the first other
// character; 0 when there are none.
long ReadDecimal(const std::string& text) {
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = std::min<long>(value * 10 + (text[i] - '0'), 1'000'000'000L);
    }
    return negative ? -value : value;
}

// Replaces only the first "%d" by plain text substitution, so other percent signs in a name stay
// as they are. A pattern without "%d" comes back unchanged, and all tables named from it then
// share one name.
std::string WithNumber(const std::string& pattern, int number) {
    const size_t at = pattern.find("%d");
    if (at == std::string::npos) return pattern;
    return pattern.substr(0, at) + std::to_string(number) + pattern.substr(at + 2);
}

void SetDefaultNames(ProjectSettingsForm& form, const DefaultTableNames& names) {
    for (int t = 1; t <= 5; ++t)
        form.rows[static_cast<size_t>(t - 1)].name = names[static_cast<size_t>(t - 1)];
    for (int k = 1; k <= 3; ++k)
        form.rows[static_cast<size_t>(9 + k - 1)].name = WithNumber(names[5], k);
    for (int k = 1; k <= 6; ++k)
        form.rows[static_cast<size_t>(20 + k - 1)].name = WithNumber(names[6], k);
    form.rows[28].name = names[7];
    form.rows[29].name = names[8];
}

// Every stored table of definition t: the shared one, one per device or one per vehicle type.
template <class F>
void ForEachStoredTable(ModelAccess& m, unsigned t, F&& f) {
    if (t <= 20) {
        if (CTabPrj* tab = m.Table(t, 0, 0)) f(CatalogueNumber(t, 0, 0), *tab);
    } else if (t <= kLastDeviceTable) {
        for (int d = m.glob().minDevice; d <= m.glob().DeviceLoopMax(); ++d) {
            const auto n = CatalogueNumber(t, static_cast<unsigned>(d), 0);
            if (CTabPrj* tab = m.Table(n)) f(n, *tab);
        }
    } else {
        for (int v = 0; v <= m.glob().VehicleTypeLoopMax(); ++v) {
            const auto n = CatalogueNumber(t, 0, static_cast<unsigned>(v));
            if (CTabPrj* tab = m.Table(n)) f(n, *tab);
        }
    }
}

// The definition mapping of a selector value: unlike the status lists' selector, "AutoSync",
// "Download" and "Upload" replace the mode.
void MapModeValue(uint8_t v, uint8_t& mode, uint32_t& flag) {
    // The two blocking choices change one bit of the mode passed in, while the other choices
    // replace it whole. The flag is written only by the AutoSync, Download and Upload choices.
    switch (v) {
        case kChoiceNotUsed:
            mode = 0;
            break;
        case kChoiceUsed:
            mode = kModeUsed;
            break;
        case kChoiceBlocked:
            mode |= kModeBlocked;
            break;
        case kChoiceUnblocked:
            mode &= static_cast<uint8_t>(~kModeBlocked);
            break;
        case kChoiceAutoSync:
            mode = kModeUsed | kModeAutosync, flag = 0;
            break;
        case kChoiceAutoSyncUp:
            mode = kModeUsed | kModeAutosync, flag = 1;
            break;
        case kChoiceDownload:
            mode = kModeUsed | kModeDownload, flag = 0;
            break;
        case kChoiceUpload:
            mode = kModeUsed | kModeUpload, flag = 0;
            break;
        default:
            break;  // a stored mode byte left as it was
    }
}

}  // namespace

std::string SettingsModeText(uint8_t mode, uint32_t autoSyncUp) {
    // The order of the tests is the priority: a later match overwrites the text, so used plus
    // autosync reads "AutoSync". Blocked returns at once and hides all the others, and mode 0
    // ignores the flag.
    if (mode == 0) return "Not used";
    std::string text;
    if (mode & kModeUsed) text = "Used";
    if (mode & kModeBlocked) return "Blocked";
    if (mode & kModeAutosync) text = "AutoSync";
    if (mode & kModeDownload) text = "Download";
    if (mode & kModeUpload) text = "Upload";
    if (autoSyncUp != 0) text = "AutoSync/Up";
    return text;
}

ProjectSettingsForm NewProjectForm(const DefaultTableNames& names, unsigned language) {
    ProjectSettingsForm form;
    form.newProject = true;
    form.projectName = "New Project";
    form.language = language;
    form.minDevice = form.maxDevice = form.maxVehicleNumber = form.maxVehicleType =
        form.minVehicleLength = "1";
    for (SettingsRow& row : form.rows)
        row.modeText = "Not Used";
    // Takes a table number, not a row index. The text and the selector value are set together
    // because the form shows one and ApplyProjectSettings evaluates the other.
    const auto used = [&](int t, unsigned length) {
        SettingsRow& row = form.rows[static_cast<size_t>(t - 1)];
        row.modeText = "Used";
        row.modeValue = kChoiceUsed;
        row.length = length;
        row.type = 4;
    };
    used(1, 128);
    used(2, 32);
    used(5, 32);
    for (int t = 10; t <= 12; ++t)
        used(t, 240);
    // All six tables get 240 bytes, but only 21..24 start as AutoSync layout tables; 25 and 26
    // keep the "Not Used" text and type 0.
    for (int t = 21; t <= 26; ++t) {
        SettingsRow& row = form.rows[static_cast<size_t>(t - 1)];
        row.length = 240;
        if (t <= 24) {
            row.modeText = "Autosync";
            row.modeValue = kChoiceAutoSync;
            row.type = kTypeLayout;
        }
    }
    SetDefaultNames(form, names);
    return form;
}

void RenameDefaultTables(ProjectSettingsForm& form, const DefaultTableNames& names) {
    SetDefaultNames(form, names);
}

ProjectSettingsForm ReadProjectSettings(ModelAccess& m, unsigned currentLanguage) {
    ProjectSettingsForm form;
    const CGlobPrj& g = m.glob();
    form.projectName = m.location().projectName;
    form.language = g.language == kLanguageNotSet ? currentLanguage : g.language;
    form.positionBitsIndex =
        g.positionBits >= 18 && g.positionBits <= 22 ? g.positionBits - 18 : -1;
    form.commType = g.commType;
    form.protocol = g.protocol != 0 ? kProtocolMasterBit : kProtocolOddParity;
    form.minDevice = std::to_string(g.minDevice);
    form.maxDevice = std::to_string(g.maxDevice);
    form.maxVehicleNumber = std::to_string(g.maxVehicleNumber);
    form.maxVehicleType = std::to_string(g.maxVehicleType);
    form.minVehicleLength = std::to_string(g.minVehicleLength);
    for (unsigned t = 1; t <= kSettingsRows; ++t) {
        const CTableDef& def = g.tables[t];
        SettingsRow& row = form.rows[t - 1];
        row.name = def.name;
        row.modeText = SettingsModeText(def.mode, def.autoSyncUp);
        row.modeValue = def.mode;
        row.length = def.byteCount;
        row.type = FixedLayoutTable(t) ? uint8_t{kTypeLayout} : def.type;
        row.headerBytes = def.headerBytes;
        row.release = g.releaseFlags[t - 1] != 0;
    }
    return form;
}

void ChooseRowMode(SettingsRow& row, int choice) {
    // An index outside kModeChoices leaves the row as it was. After a valid choice modeValue holds
    // a selector value instead of a mode byte.
    if (choice < 0 || choice >= static_cast<int>(kModeChoices.size())) return;
    row.modeValue = kModeChoices[static_cast<size_t>(choice)].value;
    row.modeText = kModeChoices[static_cast<size_t>(choice)].text;
}

bool RowCellEditable(int row) {
    return !FixedLayoutTable(static_cast<unsigned>(row + 1));
}

// The row index counts from 0, so row 28 is table 29, where a typed "500" becomes 238. Text
// without digits reads as 0 and becomes 2.
unsigned LimitRowLength(int row, const std::string& typed) {
    const long most = IsVehicleTypeTable(static_cast<unsigned>(row + 1)) ? 238 : 240;
    return static_cast<unsigned>(std::clamp(ReadDecimal(typed), 2L, most));
}

unsigned LimitRowHeader(const std::string& typed, unsigned length) {
    // The stored field is an unsigned byte: a negative count becomes 0.
    return static_cast<unsigned>(std::clamp(ReadDecimal(typed), 0L, static_cast<long>(length)));
}

bool IsRefusedNameCharacter(char c) {
    // The unsigned value keeps bytes from 0x80 up, such as those of accented letters, from
    // comparing as negative and being refused as control characters.
    const auto byte = static_cast<unsigned char>(c);
    return c == '[' || c == ']' || c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
}

std::string WithoutRefusedNameCharacters(const std::string& typed) {
    std::string kept;
    for (char c : typed)
        if (!IsRefusedNameCharacter(c)) kept += c;
    return kept;
}

std::string AcceptedProjectName(const std::string& typed, const std::string& previous) {
    std::string name = WithoutRefusedNameCharacters(typed);
    if (name.empty() || name == "." || name == "..") return previous;
    return name;
}

std::string LimitMaxDeviceField(const std::string& typed) {
    return std::to_string(std::clamp(ReadDecimal(typed), 1L, long{kMaxDevices}));
}

std::string LimitMaxVehicleTypeField(const std::string& typed) {
    // Only the upper end is limited here. A negative number stays in the field until
    // ValidateSettingsNumbers replaces it with 0 and adds its warning.
    return std::to_string(std::min(ReadDecimal(typed), long{kVehicleTypes - 1}));
}

SettingsNumbers ValidateSettingsNumbers(const ProjectSettingsForm& form) {
    SettingsNumbers out;
    const long typedMin = ReadDecimal(form.minDevice);
    const long typedMax = ReadDecimal(form.maxDevice);
    // The lists run in parallel: the first failing test adds its warning index and returns the
    // value at the same position in used, which therefore needs at least as many entries as there
    // are tests. Later tests are not reached, so a field yields at most one warning.
    const auto check = [&](long value, std::initializer_list<std::pair<bool, int>> tests,
                           std::initializer_list<long> used) -> int {
        auto u = used.begin();
        for (const auto& [fails, index] : tests) {
            if (fails) {
                out.warnings.push_back(index);
                return static_cast<int>(*u);
            }
            ++u;
        }
        return static_cast<int>(value);
    };
    // Both device fields are compared as typed, not as already corrected. Minimum 5 with maximum 3
    // gives two warnings and swaps them to 3 and 5.
    const auto minDevice = [&] {
        out.minDevice =
            check(typedMin, {{typedMin < 1, 2}, {typedMin > 75, 5}, {typedMin > typedMax, 3}},
                  {1, 75, typedMax});
    };
    // The minimum is checked first for a new project and after the maximum for an open one. This
    // changes only the order of the warnings, as neither check uses the other's result.
    if (form.newProject) minDevice();
    out.maxDevice =
        check(typedMax,
              {{typedMax < 1, 0}, {typedMax > 75, 4}, {typedMin >= 1 && typedMax < typedMin, 1}},
              {1, 75, typedMin});
    if (!form.newProject) minDevice();
    const long type = ReadDecimal(form.maxVehicleType);
    out.maxVehicleType = check(type, {{type < 0, 9}, {type > 50, 8}}, {0, 50});
    const long number = ReadDecimal(form.maxVehicleNumber);
    out.maxVehicleNumber = check(number, {{number < 0, 7}, {number > 999, 6}}, {0, 999});
    const long length = ReadDecimal(form.minVehicleLength);
    out.minVehicleLength = check(length, {{length < 1, 10}}, {1});
    return out;
}

bool ProjectNameChanged(ModelAccess& m, const ProjectSettingsForm& form) {
    return !form.newProject && form.projectName != m.location().projectName;
}

SettingsApplied ApplyProjectSettings(ModelAccess& m, const ProjectSettingsForm& form,
                                     const SettingsNumbers& numbers, bool keepName,
                                     unsigned currentLanguage) {
    SettingsApplied out;
    CGlobPrj& g = m.glob();
    CTrovana3Doc& doc = m.Doc();
    if (form.newProject || !keepName) m.location().projectName = form.projectName;
    if (form.newProject) g.commType = form.commType == kCommUdp ? kCommUdp : kCommSerial;
    if (form.newProject)
        m.location().selectedDevice =
            static_cast<uint8_t>(std::clamp(numbers.minDevice, 1, kMaxDevices));

    const int oldMin = g.minDevice;
    const int oldMax = g.DeviceLoopMax();
    const int newMin = std::clamp(numbers.minDevice, 1, kMaxDevices);
    const int newMax = std::clamp(numbers.maxDevice, 1, kMaxDevices);
    for (int d = oldMax + 1; d <= newMax; ++d)
        out.addedDevices.push_back(d);
    for (int d = newMin; d <= std::min(oldMin - 1, newMax); ++d) {
        if (std::find(out.addedDevices.begin(), out.addedDevices.end(), d) ==
            out.addedDevices.end())
            out.addedDevices.push_back(d);
    }
    for (int d : out.addedDevices) {
        if (CTabPrj* tab = m.Table(0, static_cast<unsigned>(d), 0))
            (void)tab->SetTableLength(kParamTableBytes, kClassParam);
    }

    g.protocol = form.protocol != 0 ? kProtocolMasterBit : kProtocolOddParity;
    g.language = form.language;
    if (form.positionBitsIndex >= 0)
        g.positionBits = static_cast<uint8_t>(form.positionBitsIndex + 18);
    g.maxDevice = static_cast<uint8_t>(newMax);
    g.minDevice = static_cast<uint8_t>(newMin);
    g.maxVehicleType = static_cast<uint8_t>(std::clamp(numbers.maxVehicleType, 0, 50));
    g.maxVehicleNumber = static_cast<uint16_t>(std::clamp(numbers.maxVehicleNumber, 0, 999));
    g.minVehicleLength = static_cast<uint16_t>(std::clamp(numbers.minVehicleLength, 1, 0xFFFF));

    uint8_t layoutBlocks = 0;
    for (unsigned t = kFirstSharedLayout; t <= 26; ++t) {
        if (form.rows[t - 1].type != kTypeLayout) break;
        ++layoutBlocks;
    }
    g.layoutBlocks = layoutBlocks;

    // The lengths the devices' parameter tables recorded before, for the checksums below.
    std::array<uint8_t, kSettingsRows + 1> recorded{};
    if (CTabPrj* param = m.Table(0, static_cast<unsigned>(oldMin), 0)) {
        const CPARAM_TAB_VOK image(param->Data());
        for (int t = 1; t <= kSettingsRows; ++t)
            recorded[static_cast<size_t>(t)] = image.TableBytes(t);
    }

    for (unsigned t = 1; t <= kSettingsRows; ++t) {
        const SettingsRow& row = form.rows[t - 1];
        CTableDef& def = g.tables[t];
        const uint8_t storedType = def.type;
        def.name = row.name;
        def.byteCount = static_cast<uint8_t>(std::min(row.length, 255U));
        uint8_t mode = def.mode;
        uint32_t flag = def.autoSyncUp;
        MapModeValue(row.modeValue, mode, flag);
        ForEachStoredTable(m, t, [&](unsigned n, CTabPrj& tab) {
            tab.mode = mode;
            tab.autoSyncUp = flag;
            const int cls = m.TableClass(n);
            if (cls == kClassLayout && mode != 0 && def.byteCount != kMaxTableBytes) {
                def.byteCount = kMaxTableBytes;
                (void)tab.SetTableLength(kMaxTableBytes, kClassLayout);
            }
            if (mode != 0 && tab.SetTableLength(def.byteCount, cls) != def.byteCount) {
                doc.AddConsoleLine("Error Rezise Table Data Len");
                ++out.resizeErrors;
            }
        });
        def.mode = mode;
        def.autoSyncUp = flag;
        const uint8_t rowType = FixedLayoutTable(t) ? uint8_t{kTypeLayout} : row.type;
        if (t >= kFirstSharedLayout && t <= kLastDeviceTable && rowType != 0 &&
            ((rowType == kTypeLayout) != (storedType == kTypeLayout))) {
            for (int d = 1; d <= g.DeviceLoopMax(); ++d) {
                if (CTabPrj* tab = m.Table(t, static_cast<unsigned>(d), 0)) {
                    (void)tab->SetTableLength(
                        static_cast<int>(row.length),
                        rowType == kTypeLayout ? kClassLayout : kClassDevicePlain);
                }
            }
        }
        def.type = rowType;
        def.headerBytes = static_cast<uint8_t>(std::min(row.headerBytes, 255U));
    }

    for (int d : out.addedDevices) {
        if (CTabPrj* param = m.Table(0, static_cast<unsigned>(d), 0))
            param->mode = kModeUsed | kModeAutosync;
        for (unsigned t = 1; t <= kSettingsRows; ++t) {
            if (CTabPrj* tab = m.Table(t, static_cast<unsigned>(d), 0))
                tab->mode = g.tables[t].mode;
        }
    }

    if (!form.newProject) {
        for (unsigned t = 1; t <= kFirstSharedLayout; ++t) {
            if (recorded[t] == g.tables[t].byteCount) continue;
            doc.RecalcPcCrc(m, t == kFirstSharedLayout ? 0 : CatalogueNumber(t, 0, 0), false);
        }
    }

    for (int d = newMin; d <= newMax; ++d) {
        CTabPrj* param = m.Table(0, static_cast<unsigned>(d), 0);
        if (param == nullptr) continue;
        if (param->Length() < kParamTableBytes)
            (void)param->SetTableLength(kParamTableBytes, kClassParam);
        CPARAM_TAB_VOK image(param->Data());
        uint32_t mask = 0;
        for (unsigned t = 1; t <= kSettingsRows; ++t) {
            if (g.tables[t].mode & kModeAutosync) mask |= 1U << (t - 1);
            image.SetTableBytes(static_cast<int>(t), g.tables[t].byteCount);
        }
        image.SetAutosyncMask(mask);
        image.SetLanguage(static_cast<uint8_t>(currentLanguage));
        if (!form.newProject) doc.RecalcPcCrc(m, static_cast<unsigned>(d), false);
    }

    if (!form.newProject) out.commChanged = form.commType != g.commType;
    g.commType = form.commType == kCommUdp ? kCommUdp : kCommSerial;

    for (unsigned t = 1; t <= kSettingsRows; ++t) {
        const uint32_t ticked = form.rows[t - 1].release ? 1 : 0;
        if (ticked) out.anyReleased = true;
        if ((g.releaseFlags[t - 1] != 0) != (ticked != 0)) {
            g.releaseFlags[t - 1] = ticked;
            out.releaseChanged = true;
        }
    }
    if (out.releaseChanged) doc.SetModified();
    const unsigned selected = static_cast<unsigned>(m.location().selectedDevice);
    if (selected >= 1 && selected <= static_cast<unsigned>(g.DeviceLoopMax()))
        doc.CopyVehicleLimits(m, selected);
    doc.RecalcPcCrc(m, 0, false);
    return out;
}

}  // namespace trovana
