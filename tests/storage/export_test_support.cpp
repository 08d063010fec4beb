#include "export_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/clock.h"

namespace trovana::testing {

namespace {
// Continues behind the inserted text, so a replacement that contains the searched text is not
// replaced again. The searched text must not be empty, as it would match everywhere and the loop
// would not end.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
        s.replace(pos, from.size(), to);
}
}  // namespace

ExportProject::ExportProject(int maxDevice, int blocks) : LayoutProject(maxDevice, blocks) {
    platform::SetClockForTests([] { return platform::LocalDateTime{2026, 3, 7, 9, 5, 2, 6}; });
    auto m = doc.LockModel();
    m.location().projectName = "Plant";
    m.location().projectDir = ProjectDir();
    std::filesystem::create_directory(ProjectDir());
}

ExportProject::~ExportProject() {
    // The clock is shared by the whole process, so an empty function has to remove it before other
    // tests run.
    platform::SetClockForTests({});
}

void ExportProject::WriteTableFile(const std::string& name, int mode,
                                   const std::vector<int>& bytes) {
    std::string text =
        "#Copyright\r\n#Konfiguration VOK System\r\n#Saved: 01/01/2026 00:00:00\r\n\r\n";
    text += "1:[" + std::to_string(mode) + "]\r\n2:[0][0][0][0]\r\n";
    text += "13:[" + std::to_string(bytes.size()) + "]\r\n14:[0]\r\n";
    for (int line = 0; line < 15; ++line) {
        text += std::to_string(20 + line) + ":";
        for (size_t i = static_cast<size_t>(16 * line); i < bytes.size() && i < 16u * (line + 1);
             ++i)
            text += "[" + std::to_string(bytes[i]) + "]";
        text += " \r\n";
    }
    WriteFileBytes(ProjectDir() / name, text);
}

void ExportProject::WriteTextFile(const std::string& name, const std::string& text) {
    WriteFileBytes(ProjectDir() / name, text);
}

std::string Golden(const std::string& name) {
    std::string bytes = ReadFileBytes(std::filesystem::path(EXPORT_GOLDEN_DIR) / name);
    // Reports an empty golden file by name, since the comparison alone would not say which side is
    // at fault.
    EXPECT_FALSE(bytes.empty()) << name;
    ReplaceAll(bytes, "@NOTICE@", TROVANA_EXPORT_NOTICE);
    ReplaceAll(bytes, "@AUTHOR@", TROVANA_SCL_AUTHOR);
    return bytes;
}

void ExpectGolden(const std::string& actual, const std::string& name) {
    const char* update = std::getenv("TROVANA_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        std::string golden = actual;
        ReplaceAll(golden, TROVANA_EXPORT_NOTICE, "@NOTICE@");
        // Only the author in the AUTHOR line is replaced, so the same text elsewhere in the file
        // stays as it is.
        ReplaceAll(golden, std::string("AUTHOR\t: ") + TROVANA_SCL_AUTHOR, "AUTHOR\t: @AUTHOR@");
        const auto path = std::filesystem::path(EXPORT_GOLDEN_DIR) / name;
        std::filesystem::create_directories(path.parent_path());
        WriteFileBytes(path, golden);
        return;
    }
    EXPECT_EQ(actual, Golden(name)) << name;
}

std::vector<std::string> CrlfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t pos = 0;
    // The bound includes the end, so "a\r\nb\r\n" gives a, b and an empty rest, which is removed
    // after the loop. Only one is removed: a blank line at the end of the text is kept.
    while (pos <= bytes.size()) {
        size_t end = bytes.find("\r\n", pos);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        EXPECT_EQ(line.find('\n'), std::string::npos) << "bare line feed in: " << line;
        lines.push_back(std::move(line));
        pos = end + 2;
    }
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

}  // namespace trovana::testing
