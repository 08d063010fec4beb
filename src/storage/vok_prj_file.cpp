// "vok_NN.inf": the device record of one device, with the checksums the device reported.
#include "storage/file_text.h"
#include "storage/fingerprints.h"
#include "storage/line_syntax.h"
#include "storage/project_files_internal.h"
#include "storage/project_paths.h"
#include "text/format.h"

namespace trovana {

namespace {

void ReadLine(CVokPrj& vok, int32_t number, std::string_view line, uint8_t& deviceValue) {
    const LineFields f(line);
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
        if (t == 32) {
            out.BlankEnd();
        } else {
            out.End();
        }
    }
    return out.Bytes();
}

// Writes the record into dir; skipUnchanged compares with the stored fingerprint first.
WriteResult WriteVok(CTrovana3Doc& doc, unsigned device, const std::filesystem::path& dir,
                     bool skipUnchanged) {
    if (device > kMaxDevices) {
        doc.AddConsoleLine(FormatText("SaveVokPrj(%d): VokNr zu gross", {device}));
        return WriteResult::Failed;
    }
    std::string bytes;
    uint16_t fingerprint = 0;
    {
        auto lock = doc.LockModel();
        const CVokPrj& vok = *doc.Vok(device);
        fingerprint = VokFingerprint(vok);
        if (skipUnchanged && fingerprint == doc.vokFingerprint[device]) {
            return WriteResult::Unchanged;
        }
        bytes = VokText(vok);
    }
    const auto path = FindProjectFile(dir, VokFileName(device));
    const bool ok = WriteProjectFile(path, bytes);
    {
        auto lock = doc.LockModel();
        // Only a file that was written counts as saved.
        doc.vokFingerprint[device] = ok ? fingerprint : kUnknownFingerprint;
    }
    if (!ok) {
        doc.AddConsoleLine(
            FormatText("SaveVokPrj(%d): File not opened <%s>", {device, path.string()}));
        return WriteResult::Failed;
    }
    return WriteResult::Written;
}

}  // namespace

int LoadVokPrjFrom(CTrovana3Doc& doc, unsigned device,
                   const std::optional<std::filesystem::path>& file) {
    if (device > kMaxDevices) return -1;
    {
        auto lock = doc.LockModel();
        doc.Vok(device)->Reset();
        doc.vokFingerprint[device] = kUnknownFingerprint;
    }
    const auto content = file ? ReadProjectFile(*file) : std::nullopt;
    if (!content) return -1;
    auto lock = doc.LockModel();
    CVokPrj& vok = *doc.Vok(device);
    uint8_t deviceValue = 0;
    ForEachLine(*content, [&](std::string_view line) {
        if (const auto number = LineNumberOf(line)) ReadLine(vok, *number, line, deviceValue);
    });
    vok.deviceValue = deviceValue;
    doc.vokFingerprint[device] = VokFingerprint(vok);
    return 0;
}

int LoadVokPrj(CTrovana3Doc& doc, unsigned device) {
    if (device > kMaxDevices) return -1;
    std::filesystem::path dir;
    {
        auto lock = doc.LockModel();
        dir = doc.location.projectDir;
    }
    return LoadVokPrjFrom(doc, device, FindProjectFile(dir, VokFileName(device)));
}

WriteResult SaveVokPrj(CTrovana3Doc& doc, unsigned device) {
    std::filesystem::path dir;
    {
        auto lock = doc.LockModel();
        dir = doc.location.projectDir;
    }
    return WriteVok(doc, device, dir, true);
}

WriteResult SaveVokPrjTo(CTrovana3Doc& doc, unsigned device, const std::filesystem::path& dir) {
    return WriteVok(doc, device, dir, false);
}

}  // namespace trovana
