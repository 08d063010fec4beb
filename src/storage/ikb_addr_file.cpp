#include "storage/ikb_addr_file.h"

#include "storage/file_text.h"
#include "storage/line_syntax.h"
#include "storage/project_paths.h"

namespace trovana {

namespace {
constexpr std::string_view kFileName = "IpConfig.tab";
}

bool LoadIpConfig(ModelAccess& m) {
    const auto content = ReadProjectFile(FindProjectFile(m.location.projectDir, kFileName));
    if (!content) return false;
    CTrovana3Doc& doc = m.Doc();
    ForEachLine(*content, [&](std::string_view line) {
        const auto number = LineNumberOf(line);
        if (!number) return;
        const int32_t value = LineFields(line, 1).Number(0);
        if (*number == 0) {
            doc.udpPort.store(static_cast<uint32_t>(value));
        } else if (value != 0) {
            doc.ikbAddresses.Append(*number, static_cast<uint32_t>(value));
        }
    });
    return true;
}

bool LoadIpConfig(CTrovana3Doc& doc) {
    auto m = doc.LockModel();
    return LoadIpConfig(m);
}

bool SaveIpConfig(CTrovana3Doc& doc, const std::filesystem::path& dir) {
    FileText out;
    PutCommonHeader(out);
    out.LineNo(0).Field(static_cast<int32_t>(doc.udpPort.load())).End();
    const auto entries = doc.ikbAddresses.Snapshot();
    for (int32_t d = 1; d <= kMaxDevices; ++d) {
        uint32_t address = 0;
        for (const auto& e : *entries) {
            if (e.device == d) {
                address = e.address;
                break;
            }
        }
        // Signed decimal, as the file has always held it.
        out.LineNo(d).Field(static_cast<int32_t>(address)).End();
    }
    if (!WriteProjectFile(FindProjectFile(dir, kFileName), out.Bytes())) {
        doc.AddConsoleLine("IpConfig.tab: File not opened", kColourCurrent);
        return false;
    }
    return true;
}

}  // namespace trovana
