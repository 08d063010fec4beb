// A project made as a new user makes it (new project with the settings dialog's defaults, a table
// edited, saved) opens again and passes trovana-cli's check and resave without warnings.
#include <gtest/gtest.h>

#include "model/project_settings.h"
#include "process.h"
#include "scripted_ui.h"
#include "storage/project.h"
#include "test_support.h"
#include "text/text_source.h"

namespace trovana {
namespace {

namespace fs = std::filesystem;

// Reads the names from the loaded texts, so LoadGermanTexts has to succeed before the first call.
DefaultTableNames GermanNames() {
    DefaultTableNames names;
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = Texts().RecordText("GetDefaultTableName", names.size(), i);
    return names;
}

TEST(NewProjectCli, MadeWithTheDefaultsItOpensAndPassesCheckAndResave) {
    ASSERT_TRUE(testing::LoadGermanTexts());
    testing::TempDir dir;
    testing::ScriptedUi ui;
    ui.settings = [](CTrovana3Doc& d, bool newProject) {
        ProjectSettingsForm form = NewProjectForm(GermanNames(), 0);
        form.newProject = newProject;
        form.projectName = "Anlage";
        form.maxDevice = "2";
        form.minVehicleLength = "800";  // below 700 mm the check warns, as it should
        auto m = d.LockModel();
        (void)ApplyProjectSettings(m, form, ValidateSettingsNumbers(form), false, 0);
        return true;
    };
    ui.saveFiles.push_back(dir.Path() / "VokCfg.inf");
    {
        CTrovana3Doc doc;
        doc.SetUserInterface(&ui);
        ASSERT_TRUE(NewProject(doc));
        {
            auto m = doc.LockModel();
            CTabPrj* tab = m.Table(22, 2, 0);
            ASSERT_NE(tab, nullptr);
            ASSERT_EQ(tab->Length(), 240);
            tab->Row(0)[0] = 7;
            m.Table(2, 0, 0)->Data()[1] = 9;
        }
        doc.RecalcPcCrc(0, false);
        ASSERT_TRUE(SaveProject(doc));
    }
    CTrovana3Doc again;
    again.SetUserInterface(&ui);
    ASSERT_TRUE(OpenProject(again, dir.Path() / "VokCfg.inf", nullptr));
    {
        auto m = again.LockModel();
        EXPECT_EQ(m.location().projectName, "Anlage");
        EXPECT_EQ(m.glob().maxDevice, 2);
        EXPECT_EQ(m.Table(2, 0, 0)->Data()[1], 9);
        EXPECT_EQ(m.Table(22, 2, 0)->Row(0)[0], 7);
        EXPECT_EQ(m.Table(22, 2, 0)->mode, 0x05);
    }
    EXPECT_TRUE(ui.boxes.empty());
    // A length and a mode changed in the settings of the open project survive a save.
    {
        auto m = again.LockModel();
        ProjectSettingsForm form = ReadProjectSettings(m, 0);
        form.rows[1].length = LimitRowLength(1, "64");
        ChooseRowMode(form.rows[2], 1);  // table 3: "Used"
        form.rows[2].length = 16;
        (void)ApplyProjectSettings(m, form, ValidateSettingsNumbers(form), false, 0);
    }
    ASSERT_TRUE(SaveProject(again));
    {
        CTrovana3Doc third;
        third.SetUserInterface(&ui);
        ASSERT_TRUE(OpenProject(third, dir.Path() / "VokCfg.inf", nullptr));
        auto m = third.LockModel();
        EXPECT_EQ(m.Table(2, 0, 0)->Length(), 64);
        EXPECT_EQ(m.Table(2, 0, 0)->Data()[1], 9);
        EXPECT_EQ(m.Table(3, 0, 0)->Length(), 16);
        EXPECT_EQ(m.Table(3, 0, 0)->mode, 0x01);
        EXPECT_EQ(m.glob().tables[2].byteCount, 64);
    }
    const auto check =
        testing::RunProgram("trovana-cli", {"check", (dir.Path() / "VokCfg.inf").string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_EQ(check.out.find("Warning:"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("Done: 0 Errors/Warnings"), std::string::npos) << check.out;
    const auto resave =
        testing::RunProgram("trovana-cli", {"resave", (dir.Path() / "VokCfg.inf").string()});
    EXPECT_EQ(resave.exitCode, 0) << resave.err;
    EXPECT_EQ(resave.out, "Done\nDone\n");
    EXPECT_EQ(resave.err, "");
}

}  // namespace
}  // namespace trovana
