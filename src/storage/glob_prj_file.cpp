// "GlobPrj.inf": the project parameters and the 33 table definitions.
#include "storage/file_text.h"
#include "storage/line_syntax.h"
#include "storage/project_files.h"
#include "storage/project_paths.h"

namespace trovana {

namespace {

constexpr int kDefinitionLine = 50;
constexpr int kLogParameterLine = 100;
constexpr int kPerDeviceLine = 40;

uint8_t U8(int32_t v) {
    return static_cast<uint8_t>(v);
}
uint16_t U16(int32_t v) {
    return static_cast<uint16_t>(v);
}
uint32_t U32(int32_t v) {
    return static_cast<uint32_t>(v);
}

// A flag read as 255 or missing is cleared.
uint32_t FlagValue(const LineFields& f, size_t k) {
    const int32_t v = f.Number(k);
    return (v == -1 || v == 255) ? 0 : U32(v);
}

void ReadDefinition(CGlobPrj& glob, int t, const LineFields& f) {
    CTableDef& def = glob.tables[static_cast<size_t>(t)];
    // The longest length the settings dialog accepts; anything longer cannot be sent.
    const uint8_t limit = t >= kFirstVehicleTypeTable ? 238 : kMaxTableBytes;
    const uint8_t count = U8(f.Number(0));
    def.byteCount = count > limit ? limit : count;
    def.mode = U8(f.Number(1));
    def.name = f.Text(2);
    if (const uint8_t type = U8(f.Number(3)); type != 255) def.type = type;
    if (const uint8_t header = U8(f.Number(4)); header != 255) def.headerBytes = header;
    def.autoSyncUp = FlagValue(f, 5);
    glob.releaseFlags[static_cast<size_t>(t)] = FlagValue(f, 6);
}

void ReadLine(CGlobPrj& glob, int32_t number, std::string_view line) {
    const LineFields f(line);
    const int32_t v = f.Number(0);
    switch (number) {
        case 1:
            glob.firstValue = U8(v);
            return;
        case 2:
            glob.maxDevice = U8(v);
            return;
        case 3:
            glob.maxVehicleType = U8(v);
            return;
        case 4:
            glob.maxVehicleNumber = U16(v);
            return;
        case 5:
            glob.minVehicleLength = U16(v);
            return;
        case 6:
            glob.positionBits = U8(v);
            return;
        case 10:
            glob.reserved2 = U32(v);
            return;
        case 11:
            glob.reserved1 = U32(v);
            return;
        case 12:
            glob.protocol = U8(v);
            return;
        case 13:
            glob.language = U32(v);
            return;
        case 14:
            glob.minDevice = U8(v);
            return;
        case 15:
            glob.commType = U8(v);
            return;
        case 16:
            for (size_t i = 0; i < glob.networkAddress.size(); ++i)
                glob.networkAddress[i] = U8(f.Number(i));
            return;
        case kPerDeviceLine:
            for (size_t i = 0; i < glob.perDeviceBytes.size(); ++i)
                glob.perDeviceBytes[i] = U8(f.Number(i));
            return;
        default:
            break;
    }
    if (number >= kDefinitionLine && number < kDefinitionLine + kDeviceTables) {
        ReadDefinition(glob, number - kDefinitionLine, f);
    } else if (number >= kLogParameterLine &&
               number < kLogParameterLine + static_cast<int>(glob.logParameters.size())) {
        glob.logParameters[static_cast<size_t>(number - kLogParameterLine)] = U8(v);
    }
}

std::string GlobText(const CGlobPrj& g) {
    FileText out;
    PutCommonHeader(out);
    const auto single = [&](int line, int64_t value) { out.LineNo(line).Field(value).BlankEnd(); };
    single(1, g.firstValue);
    single(2, g.maxDevice);
    single(3, g.maxVehicleType);
    single(4, g.maxVehicleNumber);
    single(5, g.minVehicleLength);
    single(6, g.positionBits);
    // 32-bit values are written as signed decimals, as they are read back.
    single(10, static_cast<int32_t>(g.reserved2));
    single(11, static_cast<int32_t>(g.reserved1));
    single(12, g.protocol);
    single(13, static_cast<int32_t>(g.language));
    single(14, g.minDevice);
    single(15, g.commType);
    out.LineNo(16);
    for (uint8_t octet : g.networkAddress)
        out.Field(octet);
    out.BlankEnd();
    out.LineNo(kPerDeviceLine);
    for (uint8_t b : g.perDeviceBytes)
        out.Field(b);
    out.BlankEnd();
    for (int t = 0; t < kDeviceTables; ++t) {
        const CTableDef& def = g.tables[static_cast<size_t>(t)];
        out.LineNo(kDefinitionLine + t)
            .Field(def.byteCount)
            .Field(def.mode)
            .Field(def.name)
            .Field(def.type)
            .Field(def.headerBytes)
            .Field(static_cast<int32_t>(def.autoSyncUp))
            .Field(static_cast<int32_t>(g.releaseFlags[static_cast<size_t>(t)]))
            .BlankEnd();
    }
    for (size_t k = 0; k < g.logParameters.size(); ++k)
        single(kLogParameterLine + static_cast<int>(k), g.logParameters[k]);
    return out.Bytes();
}

std::filesystem::path GlobFile(const std::filesystem::path& dir) {
    return FindProjectFile(dir, "GlobPrj.inf");
}

}  // namespace

bool LoadGlobalPrj(ModelAccess& m) {
    const auto content = ReadProjectFile(FindProjectFile(m.location.projectDir, "globprj.inf"));
    if (!content) return false;
    CGlobPrj& glob = m.glob;
    glob.ResetParameters(0);
    glob.layoutBlocks = 0;
    ForEachLine(*content, [&](std::string_view line) {
        if (const auto number = LineNumberOf(line)) ReadLine(glob, *number, line);
    });
    return true;
}

bool LoadGlobalPrj(CTrovana3Doc& doc) {
    auto m = doc.LockModel();
    return LoadGlobalPrj(m);
}

bool SaveGlobalPrj(ModelAccess& m, const std::filesystem::path& dir) {
    return WriteProjectFile(GlobFile(dir), GlobText(m.glob));
}

bool SaveGlobalPrj(CTrovana3Doc& doc, const std::filesystem::path& dir) {
    std::string bytes;
    {
        auto m = doc.LockModel();
        bytes = GlobText(m.glob);
    }
    return WriteProjectFile(GlobFile(dir), bytes);
}

}  // namespace trovana
