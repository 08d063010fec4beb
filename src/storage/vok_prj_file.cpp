// "vok_NN.inf": the device record of one device, with the checksums the device reported.
#include "storage/disk_state.h"
#include "storage/file_text.h"
#include "storage/fingerprints.h"
#include "storage/line_syntax.h"
#include "storage/open_findings.h"
#include "storage/project_files_internal.h"
#include "storage/project_paths.h"
#include "text/format.h"

namespace trovana {

namespace {

// Numbers that are there but no numbers: a missing field is a described default, junk is not.
void CheckNumbers(const LineFields& f, FileProblems& problems, int at) {
    // Stops at the first bad field, so a line adds at most one note here.
    for (size_t k = 0; k < f.Count(); ++k) {
        if (!IsDecimal(f.Raw(k))) {
            problems.Note(at, FormatText("\"%s\" is not a number", {ShownText(f.Raw(k))}));
            return;
        }
    }
}

// Stores one numbered line in the record. The device value goes to a separate variable, which the
// loader copies into the record after the last line. Unknown line numbers change nothing, though
// their fields are still checked.
void ReadLine(CVokPrj& vok, int32_t number, std::string_view line, uint8_t& deviceValue,
              FileProblems& problems, int at) {
    const LineFields f(line);
    if (number < 10 || number > 12) CheckNumbers(f, problems, at);
    switch (number) {
        case 1:
            deviceValue = static_cast<uint8_t>(f.Number(0));
            return;
        case 5:
            vok.firstIkbAddress = static_cast<uint8_t>(f.Number(0));
            return;
        case 6:
            vok.powerModuleOffset = static_cast<uint16_t>(f.Number(0));
            return;
        case 7:
            vok.typeCode = static_cast<uint16_t>(f.Number(0));
            return;
        case 10:
            vok.texts[2] = f.Text(0);
            return;
        case 11:
            vok.texts[1] = f.Text(0);
            return;
        case 12:
            vok.texts[0] = f.Text(0);
            return;
        case 20:
            // Runs over the size of the array, not over the fields present, so a short line still
            // sets every entry.
            for (size_t t = 0; t < vok.deviceCrc.size(); ++t)
                vok.deviceCrc[t] = static_cast<uint16_t>(f.Number(t));
            return;
        case 29:
        case 30:
        case 31:
        case 32: {
            auto& list = vok.vehicleTypeCrc[static_cast<size_t>(number - 29)];
            for (size_t v = 0; v < list.size(); ++v)
                list[v] = static_cast<uint16_t>(f.Number(v));
            return;
        }
        default:
            return;
    }
}

// The counterpart of ReadLine: line numbers, field order and the reversed texts have to match
// there, or a saved record loads differently.
std::string VokText(const CVokPrj& vok) {
    FileText out;
    PutCommonHeader(out);
    out.LineNo(1).Field(vok.deviceValue).End();
    out.LineNo(5).Field(vok.firstIkbAddress).End();
    out.LineNo(6).Field(vok.powerModuleOffset).End();
    out.LineNo(7).Field(vok.typeCode).End();
    out.LineNo(10).Field(vok.texts[2]).End();
    out.LineNo(11).Field(vok.texts[1]).End();
    out.LineNo(12).Field(vok.texts[0]).End();
    out.LineNo(20);
    for (uint16_t crc : vok.deviceCrc)
        out.Field(crc);
    out.End();
    for (int t = 29; t <= 32; ++t) {
        out.LineNo(t);
        for (uint16_t crc : vok.vehicleTypeCrc[static_cast<size_t>(t - 29)])
            out.Field(crc);
        // The last line of the file is closed with BlankEnd instead of End.
        if (t == 32) {
            out.BlankEnd();
        } else {
            out.End();
        }
    }
    return out.Bytes();
}

// A record's write: what goes where, taken under the lock; done when the save ends without
// writing.
struct VokImage {
    std::optional<WriteResult> done;
    std::filesystem::path path;
    std::string bytes;
    uint16_t fingerprint = 0;
};

// dir null: the project folder, skipping a record unchanged since it was last read or written.
VokImage PrepareVok(ModelAccess& m, unsigned device, const std::filesystem::path* dir) {
    VokImage image;
    if (device > kMaxDevices) {
        m.Doc().AddConsoleLine(FormatText("SaveVokPrj(%d): VokNr zu gross", {device}));
        image.done = WriteResult::Failed;
        return image;
    }
    const CVokPrj& vok = *m.Vok(device);
    image.path = FindProjectFile(dir ? *dir : m.location().projectDir, VokFileName(device));
    image.fingerprint = VokFingerprint(vok);
    if (dir == nullptr) {
        if (const auto kept = KeptFileOutcome(m, VokFileName(device), image.fingerprint,
                                              FormatText("SaveVokPrj(%d)", {device}), image.path)) {
            image.done = *kept;
            return image;
        }
    }
    if (dir == nullptr && image.fingerprint == m.vokFingerprint()[device]) {
        image.done = WriteResult::Unchanged;
        return image;
    }
    image.bytes = VokText(vok);
    // A file that already holds this record below its header stays as it lies.
    if (dir == nullptr && HoldsSameText(m.diskFiles(), image.path, image.bytes)) {
        m.vokFingerprint()[device] = image.fingerprint;
        image.done = WriteResult::Unchanged;
    }
    return image;
}

WriteResult RecordVok(ModelAccess& m, unsigned device, const VokImage& image, bool written) {
    // Only a file that was written counts as saved.
    m.vokFingerprint()[device] = written ? image.fingerprint : kUnknownFingerprint;
    if (!written) {
        m.Doc().AddConsoleLine(
            FormatText("SaveVokPrj(%d): File not opened <%s>", {device, image.path.string()}),
            kColourRed);
        return WriteResult::Failed;
    }
    return WriteResult::Written;
}

// Owner is either an access to the locked model or the document itself, so both kinds of save
// share the same preparing and recording steps.
template <typename Owner>
WriteResult WriteVok(Owner& owner, unsigned device, const std::filesystem::path* dir) {
    return WriteStaged(
        owner, [&](ModelAccess& m) { return PrepareVok(m, device, dir); },
        [&](ModelAccess& m, const VokImage& image, bool written) {
            return RecordVok(m, device, image, written);
        });
}

}  // namespace

int LoadVokPrjFrom(ModelAccess& m, unsigned device,
                   const std::optional<std::filesystem::path>& file, FileFindings* findings) {
    if (device > kMaxDevices) return -1;
    CVokPrj& vok = *m.Vok(device);
    vok.Reset();
    const std::string name = VokFileName(device);
    ReleaseKeptFile(m, name);
    m.vokFingerprint()[device] = kUnknownFingerprint;
    if (!file) return -1;
    const platform::FileRead read = ReadBoundedProjectFile(*file, ProjectFileKind::DeviceRecord);
    if (read.status == platform::FileReadStatus::Missing) return -1;
    if (read.status != platform::FileReadStatus::Read) {
        AddFinding(findings,
                   UnreadFinding(*file, read, ProjectFileLimit(ProjectFileKind::DeviceRecord)));
        KeepFile(m, name, true, VokFingerprint(vok));
        return -1;
    }
    FileProblems problems;
    int at = 0;
    uint8_t deviceValue = 0;
    ForEachLine(read.bytes, [&](std::string_view line) {
        ++at;
        if (const auto number = LineNumberOf(line)) {
            ReadLine(vok, *number, line, deviceValue, problems, at);
        } else if (!IsSkippedLine(line)) {
            problems.Note(at, "not a line of a device record");
        }
    });
    if (EndsInsideLine(read.bytes)) problems.Note(at, "the file ends inside this line");
    vok.deviceValue = deviceValue;
    m.vokFingerprint()[device] = VokFingerprint(vok);
    if (problems.Any()) {
        AddFinding(findings, problems.Finding(*file, KeptUntil::RecordChanged));
        KeepFile(m, name, false, m.vokFingerprint()[device]);
    }
    return 0;
}

int LoadVokPrj(ModelAccess& m, unsigned device) {
    if (device > kMaxDevices) return -1;
    return LoadVokPrjFrom(m, device, FindProjectFile(m.location().projectDir, VokFileName(device)),
                          nullptr);
}

int LoadVokPrj(CTrovana3Doc& doc, unsigned device) {
    // The lock is held for the whole load, including the reading of the file.
    auto m = doc.LockModel();
    return LoadVokPrj(m, device);
}

WriteResult SaveVokPrj(CTrovana3Doc& doc, unsigned device) {
    return WriteVok(doc, device, nullptr);
}

WriteResult SaveVokPrjTo(CTrovana3Doc& doc, unsigned device, const std::filesystem::path& dir) {
    return WriteVok(doc, device, &dir);
}

}  // namespace trovana
