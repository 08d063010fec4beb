#include "storage/ikb_addr_file.h"

#include "storage/file_text.h"
#include "storage/line_syntax.h"
#include "storage/open_findings.h"
#include "storage/project_paths.h"
#include "text/format.h"

namespace trovana {

namespace {

constexpr std::string_view kFileName = kIpConfigFileName;

std::string IpConfigText(CTrovana3Doc& doc) {
    FileText out;
    PutCommonHeader(out);
    out.LineNo(0).Field(static_cast<int32_t>(doc.udpPort.load())).End();
    const auto entries = doc.ikbAddresses.Snapshot();
    for (int32_t d = 1; d <= kMaxDevices; ++d) {
        uint32_t address = 0;
        // The first entry for a device wins if the list holds several. A device without an entry
        // is written as 0, which the loader does not add to the list.
        for (const auto& e : *entries) {
            if (e.device == d) {
                address = e.address;
                break;
            }
        }
        // Signed decimal, as the file has always held it.
        out.LineNo(d).Field(static_cast<int32_t>(address)).End();
    }
    return out.Bytes();
}

}  // namespace

bool LoadIpConfigFrom(ModelAccess& m, const std::optional<std::filesystem::path>& file,
                      FileFindings* findings) {
    CTrovana3Doc& doc = m.Doc();
    ReleaseKeptFile(m, kFileName);
    if (!file) return false;
    const platform::FileRead read = ReadBoundedProjectFile(*file, ProjectFileKind::Addresses);
    if (read.status == platform::FileReadStatus::Missing) return false;
    if (read.status != platform::FileReadStatus::Read) {
        AddFinding(findings,
                   UnreadFinding(*file, read, ProjectFileLimit(ProjectFileKind::Addresses)));
        // Nothing was taken, so the signature describes the port and list as they already stood. A
        // save leaves the file alone while they still match, and fails once they differ.
        KeepFile(m, kFileName, true, TextSignature(IpConfigText(doc)));
        return false;
    }
    FileProblems problems;
    int at = 0;
    ForEachLine(read.bytes, [&](std::string_view line) {
        ++at;
        const auto number = LineNumberOf(line);
        if (!number) {
            if (!IsSkippedLine(line)) problems.Note(at, "not a line of the address list");
            return;
        }
        const LineFields fields(line, 1);
        // The problem is noted but the line is not dropped: "12x" is reported and still stored as
        // 12.
        if (!IsDecimal(fields.Raw(0))) {
            problems.Note(at, FormatText("\"%s\" is not a number", {ShownText(fields.Raw(0))}));
        }
        const int32_t value = fields.Number(0);
        if (*number == 0) {
            doc.udpPort.store(static_cast<uint32_t>(value));
        } else if (value != 0) {
            doc.ikbAddresses.Append(*number, static_cast<uint32_t>(value));
        }
    });
    if (EndsInsideLine(read.bytes)) problems.Note(at, "the file ends inside this line");
    if (problems.Any()) {
        AddFinding(findings, problems.Finding(*file, KeptUntil::ListChanged));
        // Must come after the whole file is read, because the signature has to cover the port and
        // list that resulted from it.
        KeepFile(m, kFileName, false, TextSignature(IpConfigText(doc)));
    }
    return true;
}

bool LoadIpConfig(ModelAccess& m) {
    return LoadIpConfigFrom(m, FindProjectFile(m.location().projectDir, kFileName), nullptr);
}

bool LoadIpConfig(CTrovana3Doc& doc) {
    auto m = doc.LockModel();
    return LoadIpConfig(m);
}

bool SaveIpConfig(CTrovana3Doc& doc, const std::filesystem::path& dir) {
    const std::string text = IpConfigText(doc);
    const auto file = FindProjectFile(dir, kFileName);
    {
        auto m = doc.LockModel();
        if (dir == m.location().projectDir) {
            if (const auto kept =
                    KeptFileOutcome(m, kFileName, TextSignature(text), "SaveIpConfig()", file))
                return kept == WriteResult::Unchanged;
        }
    }
    if (!WriteProjectFile(file, text)) {
        doc.AddConsoleLine("IpConfig.tab: File not opened", kColourCurrent);
        return false;
    }
    return true;
}

uint32_t IpConfigSignature(CTrovana3Doc& doc) {
    return TextSignature(IpConfigText(doc));
}

}  // namespace trovana
