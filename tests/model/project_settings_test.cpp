// The project settings dialog's core: the defaults, the limits of cells and number fields, and
// what OK does to the definitions and the stored tables.
#include <gtest/gtest.h>

#include "model/mode_choice.h"
#include "model/param_tab.h"
#include "model/project_settings.h"

namespace trovana {
namespace {

// The %d takes the number within its group, counted from 1: table 11 is routing table 2, and table
// 24 is layout table 4.
const DefaultTableNames kNames{"Fz. Parameter",     "Geschw. fahren", "Geschw. heben",
                               "Geschw. drehen",    "Abstand",        "Routing Tabelle %d",
                               "Anlage Tabelle %d", "Hubtabelle",     "Drehtabelle"};

// Turns the visible text of a mode into the list index that ChooseRowMode takes, so the cases stay
// readable and do not depend on the order of the list. A text that is not in the list gives -1.
int Choice(const char* text) {
    for (size_t i = 0; i < kModeChoices.size(); ++i)
        if (std::string(kModeChoices[i].text) == text) return static_cast<int>(i);
    return -1;
}

// A project of devices 1..3 made as the new-project dialog makes it.
class Settings : public ::testing::Test {
  protected:
    // The tables have to exist before the form is applied, because applying it sets up the stored
    // tables as well as the definitions. Three devices and a highest vehicle type of 2 are the
    // ranges that the loops in the tests below rely on.
    void SetUp() override {
        ASSERT_TRUE(doc.CreateAllTables());
        ProjectSettingsForm form = NewProjectForm(kNames, 0);
        form.maxDevice = "3";
        form.maxVehicleType = "2";
        auto m = doc.LockModel();
        (void)ApplyProjectSettings(m, form, ValidateSettingsNumbers(form), false, 0);
    }
    // Locks for this one read and releases before returning. The tests therefore close their own
    // lock blocks before calling it or Apply.
    ProjectSettingsForm Current() {
        auto m = doc.LockModel();
        return ReadProjectSettings(m, 0);
    }
    // Follows the path of the dialog's OK: the number fields are validated first and the result is
    // handed over next to the form. With keepName the stored project name stays, while the rest of
    // the form is still applied.
    SettingsApplied Apply(const ProjectSettingsForm& form, bool keepName = false) {
        auto m = doc.LockModel();
        return ApplyProjectSettings(m, form, ValidateSettingsNumbers(form), keepName, 0);
    }
    CTrovana3Doc doc;
};

TEST(SettingsForm, NewProjectDefaults) {
    const ProjectSettingsForm f = NewProjectForm(kNames, 1);
    EXPECT_EQ(f.projectName, "New Project");
    EXPECT_EQ(f.maxVehicleNumber, "1");
    EXPECT_EQ(f.positionBitsIndex, 0);
    const struct {
        int table;
        const char* name;
        const char* mode;
        uint8_t value;
        unsigned length;
        uint8_t type;
    } rows[] = {
        {1, "Fz. Parameter", "Used", 1, 128, 4},
        {3, "Geschw. heben", "Not Used", 0, 0, 0},
        {5, "Abstand", "Used", 1, 32, 4},
        {7, "", "Not Used", 0, 0, 0},
        {11, "Routing Tabelle 2", "Used", 1, 240, 4},
        {24, "Anlage Tabelle 4", "Autosync", 4, 240, 1},
        {26, "Anlage Tabelle 6", "Not Used", 0, 240, 0},
        {29, "Hubtabelle", "Not Used", 0, 0, 0},
        {30, "Drehtabelle", "Not Used", 0, 0, 0},
        {32, "", "Not Used", 0, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.table);
        // The form has no row for table 0, so table t sits at index t - 1. The definitions in
        // glob.tables are indexed by the table number itself.
        const SettingsRow& row = f.rows[static_cast<size_t>(r.table - 1)];
        EXPECT_EQ(row.name, r.name);
        EXPECT_EQ(row.modeText, r.mode);
        EXPECT_EQ(row.modeValue, r.value);
        // A row is grey exactly when its mode value is 0, even if it still shows a length, as
        // table 26 does with 240.
        EXPECT_EQ(row.Grey(), r.value == 0);
        EXPECT_EQ(row.length, r.length);
        EXPECT_EQ(row.type, r.type);
        EXPECT_EQ(row.headerBytes, 0u);
        EXPECT_FALSE(row.release);
    }
}

// The row argument is the zero-based index, not the table number. Values are clamped to the
// nearest limit instead of being refused, and a text without a number ends at the lower limit, so
// "abc" gives 2.
TEST(SettingsForm, CellAndFieldLimits) {
    EXPECT_EQ(LimitRowLength(0, "300"), 240u);
    EXPECT_EQ(LimitRowLength(0, "1"), 2u);
    EXPECT_EQ(LimitRowLength(27, "239"), 239u);  // table 28: up to 240
    EXPECT_EQ(LimitRowLength(28, "239"), 238u);  // table 29: up to 238
    EXPECT_EQ(LimitRowLength(0, "abc"), 2u);
    // The second argument is the upper limit: 50 is cut to 32, and -3 rises to 0.
    EXPECT_EQ(LimitRowHeader("50", 32), 32u);
    EXPECT_EQ(LimitRowHeader("-3", 32), 0u);
    EXPECT_EQ(LimitMaxDeviceField("99"), "75");
    EXPECT_EQ(LimitMaxDeviceField("0"), "1");
    EXPECT_EQ(LimitMaxVehicleTypeField("60"), "50");
    // Indexes 20 and 23 are tables 21 and 24, the first and last of the four layout blocks a new
    // project starts with. Table 25 is the first of the optional ones and can be edited.
    EXPECT_FALSE(RowCellEditable(20));
    EXPECT_FALSE(RowCellEditable(23));
    EXPECT_TRUE(RowCellEditable(24));
    // The second argument is the autosync-up flag, which has no effect once the blocked bit 0x02
    // is set. In 0x35 both the download bit 0x10 and the upload bit 0x20 are set, and upload wins.
    EXPECT_EQ(SettingsModeText(0x07, 1), "Blocked");
    EXPECT_EQ(SettingsModeText(0x05, 1), "AutoSync/Up");
    EXPECT_EQ(SettingsModeText(0x35, 0), "Upload");
    EXPECT_EQ(SettingsModeText(0, 0), "Not used");
}

TEST(SettingsForm, NamesKeepNoBracketsSeparatorsOrControls) {
    // The first literal is split after \xfc because a hex escape would otherwise take the
    // following d as one more digit.
    const struct {
        const char* typed;
        const char* kept;
        const char* project;  // as OK takes it with the previous name "Alt"
    } cases[] = {
        {"Anlage S\xfc"
         "d",
         "Anlage S\xfc"
         "d",
         "Anlage S\xfc"
         "d"},
        {"a[1]", "a1", "a1"},
        {"a/b\\c", "abc", "abc"},
        {"Tab\tLine\r\n", "TabLine", "TabLine"},
        {"[..]", "..", "Alt"},
        {"/.", ".", "Alt"},
        {"[]", "", "Alt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(WithoutRefusedNameCharacters(c.typed), c.kept);
        // The previous name is kept when the cleaned one is empty or consists of dots alone:
        // "[..]" becomes "..", which a file system reads as the parent directory.
        EXPECT_EQ(AcceptedProjectName(c.typed, "Alt"), c.project);
    }
}

// Each number is clamped to its own range, and a lowest device above the highest is swapped with
// it, so 5 and 3 become 3 and 5. In the third case 80 and 90 both end at 75, 1000 at 999 and 51 at
// 50. The warnings are compared in order, since a new project checks the lowest device first and
// reports the same pair reversed.
TEST(SettingsForm, NumberValidationOnOk) {
    const struct {
        bool newProject;
        const char *minD, *maxD, *number, *type, *length;
        std::vector<int> warnings;
        int minDevice, maxDevice, maxNumber, maxType, minLength;
    } cases[] = {
        {false, "1", "3", "10", "2", "5", {}, 1, 3, 10, 2, 5},
        {false, "0", "0", "-1", "-1", "0", {0, 2, 9, 7, 10}, 1, 1, 0, 0, 1},
        {false, "80", "90", "1000", "51", "1", {4, 5, 8, 6}, 75, 75, 999, 50, 1},
        {false, "5", "3", "1", "1", "1", {1, 3}, 3, 5, 1, 1, 1},
        {true, "5", "3", "1", "1", "1", {3, 1}, 3, 5, 1, 1, 1},  // a new project: lowest first
        {false, "0", "3", "1", "1", "1", {2}, 1, 3, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.minD) + "/" + c.maxD);
        ProjectSettingsForm f;
        f.newProject = c.newProject;
        f.minDevice = c.minD;
        f.maxDevice = c.maxD;
        f.maxVehicleNumber = c.number;
        f.maxVehicleType = c.type;
        f.minVehicleLength = c.length;
        const SettingsNumbers n = ValidateSettingsNumbers(f);
        EXPECT_EQ(n.warnings, c.warnings);
        EXPECT_EQ(n.minDevice, c.minDevice);
        EXPECT_EQ(n.maxDevice, c.maxDevice);
        EXPECT_EQ(n.maxVehicleNumber, c.maxNumber);
        EXPECT_EQ(n.maxVehicleType, c.maxType);
        EXPECT_EQ(n.minVehicleLength, c.minLength);
    }
}

TEST_F(Settings, ModeChoicesOnTheDefinitionAndEveryStoredTable) {
    const struct {
        int table;
        uint8_t before;  // definition mode set first
        const char* choice;
        uint8_t mode;
        uint32_t flag;
    } cases[] = {
        {2, 0x05, "Blocked", 0x07, 0},   {2, 0x07, "Unblocked", 0x05, 0},
        {2, 0x07, "AutoSync", 0x05, 0},  {2, 0x01, "AutoSync/Up", 0x05, 1},
        {22, 0x05, "Download", 0x11, 0}, {22, 0x05, "Upload", 0x21, 0},
        {30, 0x00, "Used", 0x01, 0},     {22, 0x05, "Not Used", 0x00, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.table) + " " + c.choice);
        {
            auto m = doc.LockModel();
            m.glob().tables[static_cast<size_t>(c.table)].mode = c.before;
        }
        ProjectSettingsForm f = Current();
        ChooseRowMode(f.rows[static_cast<size_t>(c.table - 1)], Choice(c.choice));
        (void)Apply(f);
        auto m = doc.LockModel();
        EXPECT_EQ(m.glob().tables[static_cast<size_t>(c.table)].mode, c.mode);
        EXPECT_EQ(m.glob().tables[static_cast<size_t>(c.table)].autoSyncUp, c.flag);
        const unsigned last = IsVehicleTypeTable(static_cast<unsigned>(c.table)) ? 2 : 3;
        for (unsigned k = 0; k <= last; ++k) {
            const unsigned d = c.table <= 20 || c.table >= 29 ? 0 : k;
            const unsigned v = c.table >= 29 ? k : 0;
            if (c.table > 20 && c.table < 29 && k == 0) continue;
            CTabPrj* tab = m.Table(static_cast<unsigned>(c.table), d, v);
            ASSERT_NE(tab, nullptr);
            EXPECT_EQ(tab->mode, c.mode);
            EXPECT_EQ(tab->autoSyncUp, c.flag);
            if (c.mode != 0) {
                EXPECT_EQ(tab->Length(), m.glob().tables[static_cast<size_t>(c.table)].byteCount);
            }
        }
    }
}

TEST_F(Settings, LengthAndTypeChangesReachTheStoredTables) {
    ProjectSettingsForm f = Current();
    f.rows[1].length = 64;          // table 2: plain, used
    f.rows[24].type = kTypeLayout;  // table 25 becomes a layout block
    ChooseRowMode(f.rows[24], Choice("AutoSync"));
    f.rows[25].type = kTypeLayout;  // table 26 follows it
    f.rows[26].type = 4;            // table 27: plain bytes
    f.rows[26].length = 40;
    ChooseRowMode(f.rows[26], Choice("Used"));
    f.rows[3].headerBytes = 7;
    const SettingsApplied r = Apply(f);
    EXPECT_EQ(r.resizeErrors, 0);
    auto m = doc.LockModel();
    EXPECT_EQ(m.Table(2, 0, 0)->Length(), 64);
    EXPECT_EQ(m.glob().layoutBlocks, 6);
    for (unsigned d = 1; d <= 3; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(m.TableClass(CatalogueNumber(25, d, 0)), kClassLayout);
        EXPECT_EQ(m.Table(25, d, 0)->Length(), 240);
        EXPECT_EQ(m.Table(25, d, 0)->storageKind, 2);
        EXPECT_EQ(m.Table(27, d, 0)->Length(), 40);
        EXPECT_EQ(m.Table(27, d, 0)->storageKind, 3);
        // The device parameter tables record the new lengths and the autosync mask.
        const CPARAM_TAB_VOK image(m.Table(0, d, 0)->Data());
        EXPECT_EQ(image.TableBytes(2), 64);
        EXPECT_EQ(image.TableBytes(27), 40);
        EXPECT_EQ(image.AutosyncMask(), 0xFu << 20 | 1u << 24);
    }
    EXPECT_EQ(m.glob().tables[4].headerBytes, 7);
    EXPECT_EQ(m.glob().tables[25].type, kTypeLayout);
}

TEST_F(Settings, LoweringTheLowestDeviceCreatesItsTables) {
    {
        ProjectSettingsForm f = Current();
        f.minDevice = "3";
        (void)Apply(f);
    }
    ProjectSettingsForm f = Current();
    f.minDevice = "1";
    const SettingsApplied r = Apply(f);
    EXPECT_EQ(r.addedDevices, (std::vector<int>{1, 2}));
    auto m = doc.LockModel();
    for (unsigned d = 1; d <= 2; ++d) {
        EXPECT_EQ(m.Table(0, d, 0)->Length(), kParamTableBytes);
        EXPECT_EQ(m.Table(0, d, 0)->mode, kModeUsed | kModeAutosync);
        EXPECT_EQ(m.Table(21, d, 0)->mode, m.glob().tables[21].mode);
    }
}

TEST_F(Settings, RenameKeptOrTakenAndReleaseFlags) {
    {
        auto m = doc.LockModel();
        m.location().projectName = "Old";
    }
    ProjectSettingsForm f = Current();
    f.projectName = "New";
    f.rows[4].release = true;
    {
        auto m = doc.LockModel();
        EXPECT_TRUE(ProjectNameChanged(m, f));
    }
    const SettingsApplied r = Apply(f, true);  // answered "No": the folder still matches
    EXPECT_TRUE(r.releaseChanged);
    EXPECT_TRUE(r.anyReleased);
    EXPECT_TRUE(doc.IsModified());
    {
        auto m = doc.LockModel();
        EXPECT_EQ(m.location().projectName, "Old");
        EXPECT_EQ(m.glob().releaseFlags[4], 1u);
    }
    (void)Apply(f, false);
    auto m = doc.LockModel();
    EXPECT_EQ(m.location().projectName, "New");
    EXPECT_FALSE(ProjectNameChanged(m, ReadProjectSettings(m, 0)));
}

}  // namespace
}  // namespace trovana
