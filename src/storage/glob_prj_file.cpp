// "GlobPrj.inf": the project parameters and the 33 table definitions.
#include "storage/file_text.h"
#include "storage/line_syntax.h"
#include "storage/open_findings.h"
#include "storage/project_files_internal.h"
#include "storage/project_paths.h"
#include "text/format.h"

namespace trovana {

namespace {

constexpr int kDefinitionLine = 50;
constexpr int kLogParameterLine = 100;
constexpr int kPerDeviceLine = 40;

// Narrowing keeps the low 8 bits, so the -1 that LineFields gives for an absent field becomes 255.
// ReadDefinition relies on this when it tests for 255.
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

// The caller must pass t within 0 to kDeviceTables - 1, since it is used as an index unchecked;
// ReadLine's range test ensures that. The field positions 0 to 6 must match the order in which
// GlobText writes them.
void ReadDefinition(CGlobPrj& glob, int t, const LineFields& f) {
    CTableDef& def = glob.tables[static_cast<size_t>(t)];
    // The longest length the settings dialog accepts; anything longer cannot be sent.
    const uint8_t limit = t >= kFirstVehicleTypeTable ? 238 : kMaxTableBytes;
    // An absent length arrives here as 255 and is cut to the limit, which gives 238 for a vehicle
    // type table.
    const uint8_t count = U8(f.Number(0));
    def.byteCount = count > limit ? limit : count;
    def.mode = U8(f.Number(1));
    def.name = f.Text(2);
    // For the type and the header length, 255 or an absent field means no value: the definition
    // keeps what it held before this line, which in a load is what the reset left there.
    if (const uint8_t type = U8(f.Number(3)); type != 255) def.type = type;
    if (const uint8_t header = U8(f.Number(4)); header != 255) def.headerBytes = header;
    def.autoSyncUp = FlagValue(f, 5);
    // The seventh field belongs to the table but is stored in the project parameters, outside the
    // table definition.
    glob.releaseFlags[static_cast<size_t>(t)] = FlagValue(f, 6);
}

// Takes one numbered line into glob. A number that matches no case and no range is ignored without
// a report, and when a number occurs twice the later line overwrites the earlier one.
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
    // The number comes straight from the file and may be negative or large, so both bounds are
    // needed before it becomes an index.
    if (number >= kDefinitionLine && number < kDefinitionLine + kDeviceTables) {
        ReadDefinition(glob, number - kDefinitionLine, f);
    } else if (number >= kLogParameterLine &&
               number < kLogParameterLine + static_cast<int>(glob.logParameters.size())) {
        glob.logParameters[static_cast<size_t>(number - kLogParameterLine)] = U8(v);
    }
}

// The lines in the order the writer puts them.
constexpr int kFirstWrittenLine = 1;
int NextWrittenLine(int line) {
    if (line == 6) return 10;
    if (line == 16) return kPerDeviceLine;
    if (line == kPerDeviceLine) return kDefinitionLine;
    if (line == kDefinitionLine + kDeviceTables - 1) return kLogParameterLine;
    if (line == kLogParameterLine + 63) return 0;
    return line + 1;
}

// Whether the numbered lines of a file are the writer's from its first on, stopping short of
// its last: a file cut at a line end. Files made by other hands leave lines out anywhere.
class WrittenOrder {
  public:
    void See(int32_t number) {
        if (number == next_) {
            next_ = NextWrittenLine(next_);
        } else {
            inOrder_ = false;
        }
    }
    // Also true when no numbered line was seen at all; Next() is then still kFirstWrittenLine,
    // which the loader uses to word that case differently.
    bool Cut() const { return inOrder_ && next_ != 0; }
    int Next() const { return next_; }

  private:
    int next_ = kFirstWrittenLine;
    bool inOrder_ = true;
};

// Builds the complete file in memory. The same text is written by the saves and hashed for the
// signature, so a change of layout or number format here also changes the signature of unchanged
// parameters.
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
    return FindProjectFile(dir, kGlobalFileName);
}

// The write of a kept file is skipped while the parameters are as the open left them.
bool LeftAsItIs(ModelAccess& m, const std::filesystem::path& dir, const std::string& bytes) {
    if (dir != m.location().projectDir) return false;
    return CheckKeptFile(m, kGlobalFileName, TextSignature(bytes)) != KeptCheck::Write;
}

}  // namespace

GlobPrjLoad LoadGlobalPrjFrom(ModelAccess& m, const std::filesystem::path& file) {
    GlobPrjLoad load;
    load.file = file;
    ReleaseKeptFile(m, kGlobalFileName);
    const platform::FileRead read = ReadBoundedProjectFile(file, ProjectFileKind::Parameters);
    if (read.status == platform::FileReadStatus::Missing) {
        load.status = GlobPrjLoad::Status::Missing;
        return load;
    }
    if (read.status != platform::FileReadStatus::Read) {
        load.status = GlobPrjLoad::Status::Unreadable;
        load.problem =
            platform::FileReadProblem(read, ProjectFileLimit(ProjectFileKind::Parameters));
        return load;
    }
    load.status = GlobPrjLoad::Status::Loaded;
    CGlobPrj& glob = m.glob();
    glob.ResetParameters(0);
    glob.layoutBlocks = 0;
    FileProblems problems;
    int at = 0;
    WrittenOrder order;
    int deviceCountAt = 0;
    std::string deviceCount;
    bool deviceCountTaken = false;
    ForEachLine(read.bytes, [&](std::string_view line) {
        ++at;
        const auto number = LineNumberOf(line);
        if (!number) {
            if (!IsSkippedLine(line)) problems.Note(at, "not a line of the project parameters");
            return;
        }
        if (*number == 2 && deviceCountAt == 0) {
            // Every device record and table of a device hangs on this count.
            deviceCountAt = at;
            const LineFields f(line);
            deviceCount = std::string(f.Raw(0));
            deviceCountTaken =
                line.find('\0') == std::string_view::npos && IsDecimalIn(f.Raw(0), 1, 255);
        }
        ReadLine(glob, *number, line);
        order.See(*number);
        if (*number >= kDefinitionLine && *number < kDefinitionLine + kDeviceTables)
            load.definitions.set(static_cast<size_t>(*number - kDefinitionLine));
    });
    if (EndsInsideLine(read.bytes)) {
        problems.Note(at, "the file ends inside this line");
    } else if (order.Cut()) {
        problems.Note(at, order.Next() == kFirstWrittenLine
                              ? std::string("the file holds no parameters")
                              : FormatText("the file ends before line %d", {order.Next()}));
    }
    if (problems.Any()) {
        load.damage = problems.Finding(file, KeptUntil::SettingsChanged);
        load.damaged = true;
    }
    if (!deviceCountTaken) {
        load.deviceRangeDamaged = true;
        load.deviceRange.file = file;
        load.deviceRange.line = deviceCountAt;
        load.deviceRange.problem =
            deviceCountAt == 0 ? std::string("no device count (line 2)")
                               : FormatText("device count \"%s\" is not a number from 1 to 255",
                                            {ShownText(deviceCount)});
        load.deviceRange.kept = KeptUntil::ParametersChanged;
    }
    return load;
}

bool LoadGlobalPrj(ModelAccess& m) {
    return LoadGlobalPrjFrom(m, GlobFile(m.location().projectDir)).status ==
           GlobPrjLoad::Status::Loaded;
}

bool LoadGlobalPrj(CTrovana3Doc& doc) {
    auto m = doc.LockModel();
    return LoadGlobalPrj(m);
}

uint32_t GlobalPrjSignature(const CGlobPrj& glob) {
    return TextSignature(GlobText(glob));
}

bool SaveGlobalPrj(CTrovana3Doc& doc, const std::filesystem::path& dir) {
    std::string bytes;
    {
        auto m = doc.LockModel();
        bytes = GlobText(m.glob());
        if (LeftAsItIs(m, dir, bytes)) return true;
    }
    return WriteProjectFile(GlobFile(dir), bytes);
}

}  // namespace trovana
