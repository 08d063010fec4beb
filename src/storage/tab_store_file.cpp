// "DD_TT_FF.tab": one stored table, its mode, editor geometry, length, checksum and data.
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

constexpr int kModeLine = 1;
constexpr int kGeometryLine = 2;
constexpr int kLengthLine = 13;
constexpr int kChecksumLine = 14;
constexpr int kFirstDataLine = 20;
constexpr int kLastDataLine = 35;  // readers accept one line more than writers emit
constexpr int kWrittenDataLines = 15;
constexpr int kBytesPerLine = 16;
constexpr uint8_t kAutoSyncUpMark = 0x80;
// 129 has the bit 0x80 set, so the loader recognises a table written with this mode as an
// automatic one.
constexpr uint8_t kAutoSyncUpFileMode = 129;

// Applies the lines of one file directly to the table as they arrive, so a reading that stops
// early leaves the earlier lines' values in it. The mode is the exception: it waits in modeRead
// until the loader has seen the whole file.
struct TableReader {
    CTrovana3Doc& doc;
    CTabPrj& tab;
    unsigned n;
    int tableClass;
    FileProblems& problems;
    int at = 0;  // the line of the file being read
    uint8_t modeRead = 0;
    bool lengthRead = false;

    void SetGeometry(int32_t& field, int32_t value) {
        // A differing value marks the table as changed, which keeps PrepareTable from skipping its
        // next save to the project folder as unchanged.
        if (field != value) tab.changed = 1;
        field = value;
    }

    // Makes a note and nothing more; the caller goes on to use the number of the field in either
    // case.
    void CheckNumber(const LineFields& f, const char* what, int64_t high) {
        if (IsDecimalIn(f.Raw(0), 0, high)) return;
        problems.Note(at, f.Has(0) ? FormatText("%s \"%s\" is not a number from 0 to %d",
                                                {what, ShownText(f.Raw(0)), high})
                                   : FormatText("no %s", {what}));
    }

    // false stops the reading: the table cannot take the length the file gives.
    bool Length(const LineFields& f) {
        CheckNumber(f, "length", 255);
        const auto length = static_cast<uint8_t>(f.Number(0));
        // The class decides what counts as accepted: a parameter table needs its one fixed length,
        // a layout table takes what SetTableLength answers with a nonzero result, and other tables
        // need the very length back.
        bool taken = true;
        if (tableClass == kClassParam) {
            taken = length == kParamTableBytes;
            if (taken) tab.SetTableLength(kParamTableBytes, kClassParam);
        } else if (tableClass == kClassLayout) {
            taken = tab.SetTableLength(length, kClassLayout) != 0;
        } else {
            taken = tab.SetTableLength(length, tableClass) == length;
        }
        if (!taken) {
            problems.Note(at, tableClass == kClassParam
                                  ? FormatText("length %d; a parameter table holds %d bytes",
                                               {length, kParamTableBytes})
                                  : FormatText("length %d cannot be taken", {length}));
            return false;
        }
        // Opens the way for the data lines, which have no settled size to be checked against
        // before this.
        lengthRead = true;
        return true;
    }

    void Data(int row, std::string_view line) {
        // One field more than a line carries, to see one that would be dropped.
        const LineFields f(line, kBytesPerLine + 1);
        // An empty data line ahead of the length is passed over without a note; one with values is
        // noted and its values are not stored.
        if (!lengthRead) {
            if (f.Count() > 0) problems.Note(at, "data before the length line");
            return;
        }
        if (f.Count() > kBytesPerLine) problems.Note(at, "more than 16 values");
        auto data = tab.Data();
        for (size_t j = 0; j < kBytesPerLine && j < f.Count(); ++j) {
            const size_t p = static_cast<size_t>(row) * kBytesPerLine + j;
            if (p >= data.size()) {
                problems.Note(at, FormatText("a value beyond the length %d", {data.size()}));
                break;
            }
            if (!IsDecimalIn(f.Raw(j), 0, 255)) {
                problems.Note(at, FormatText("\"%s\" is not a byte value", {ShownText(f.Raw(j))}));
            }
            const int32_t v = f.Number(j);
            // A result of -1 leaves the byte as the table had it.
            if (v != -1) data[p] = static_cast<uint8_t>(v);
        }
    }

    // false stops the reading.
    bool Line(int32_t number, std::string_view line) {
        // Tested ahead of the switch because data lines are split into up to 17 fields, while four
        // are enough for the others.
        if (number >= kFirstDataLine && number <= kLastDataLine) {
            Data(number - kFirstDataLine, line);
            return true;
        }
        const LineFields f(line, 4);
        switch (number) {
            case kModeLine:
                CheckNumber(f, "mode", 255);
                modeRead = static_cast<uint8_t>(f.Number(0));
                return true;
            case kGeometryLine:
                SetGeometry(tab.editorWidth, f.Number(0));
                SetGeometry(tab.editorHeight, f.Number(1));
                SetGeometry(tab.editorLeft, f.Number(2));
                SetGeometry(tab.editorTop, f.Number(3));
                return true;
            case kLengthLine:
                return Length(f);
            case kChecksumLine:
                CheckNumber(f, "checksum", 65535);
                tab.pcCrc = static_cast<uint16_t>(f.Number(0));
                return true;
            default:
                // An unknown line number is reported on the console and as a problem, but does not
                // stop the reading.
                doc.AddConsoleLine(FormatText("LoadTabStore(%d):Error Nr=%d\n", {n, number}));
                problems.Note(at,
                              FormatText("line number %d is not one of a table file", {number}));
                return true;
        }
    }
};

std::string TableText(const CTabPrj& tab) {
    FileText out;
    PutCommonHeader(out);
    // For an automatic table the fixed file mode stands in for tab.mode; the loader sets the mode
    // flags again from its top bit.
    out.LineNo(kModeLine).Field(tab.autoSyncUp ? kAutoSyncUpFileMode : tab.mode).End();
    out.LineNo(kGeometryLine)
        .Field(tab.editorWidth)
        .Field(tab.editorHeight)
        .Field(tab.editorLeft)
        .Field(tab.editorTop)
        .End();
    out.LineNo(kLengthLine).Field(tab.Length()).End();
    out.LineNo(kChecksumLine).Field(tab.pcCrc).End();
    const auto data = tab.Data();
    // The number of rows does not depend on the length. With 20 bytes, row 0 has 16 values, row 1
    // has 4, and rows 2 to 14 are written without values.
    for (int r = 0; r < kWrittenDataLines; ++r) {
        out.LineNo(kFirstDataLine + r);
        for (size_t p = static_cast<size_t>(r) * kBytesPerLine;
             p < data.size() && p < static_cast<size_t>(r + 1) * kBytesPerLine; ++p) {
            out.Field(data[p]);
        }
        out.BlankEnd();
    }
    return out.Bytes();
}

// Resolves the catalogue number of the writers' arguments; 0 after reporting a wrong index.
unsigned SaveIndex(CTrovana3Doc& doc, unsigned n, unsigned t, unsigned d, unsigned f) {
    // A number that is given takes precedence; t, d and f are looked at when n is 0.
    if (n == 0) {
        n = CatalogueNumber(t, d, f);
        if (n == 0) {
            doc.AddConsoleLine(
                FormatText("SaveTabStore(%d,%d,%d,%d): Index wrong \n", {0, t, d, f}));
            return 0;
        }
    }
    if (!IsValidCatalogueNumber(n)) {
        doc.AddConsoleLine(FormatText("SaveTabStore(%d,%d,%d,%d): Index wrong", {n, 0, 0, 0}));
        return 0;
    }
    return n;
}

// A table's write: what goes where, taken under the lock; done when the save ends without
// writing.
struct TableImage {
    // When set, this is the result of the save, and bytes is left empty.
    std::optional<WriteResult> done;
    std::filesystem::path path;
    std::string bytes;
    uint16_t fingerprint = 0;
    bool noData = false;
};

// dir null: the project folder, skipping a table unchanged since it was last read or written.
TableImage PrepareTable(ModelAccess& m, unsigned n, const std::filesystem::path* dir) {
    TableImage image;
    image.path =
        FindProjectFile(dir ? *dir : m.location().projectDir, TableFileName(SplitCatalogueNumber(n)));
    CTabPrj* tab = m.Table(n);
    if (tab == nullptr) {
        // Nothing is written: an empty file would replace the table's last saved state.
        m.Doc().AddConsoleLine(
            FormatText("SaveTabStore(%d): No Table <%s>", {n, image.path.string()}));
        image.done = WriteResult::Failed;
        return image;
    }
    if (dir == nullptr) {
        if (const auto kept =
                KeptFileOutcome(m, TableFileName(SplitCatalogueNumber(n)), KeptTableSignature(*tab),
                                FormatText("SaveTabStore(%d)", {n}), image.path)) {
            image.done = *kept;
            return image;
        }
    }
    image.fingerprint = TableFingerprint(*tab);
    if (dir == nullptr && image.fingerprint == m.tableFingerprint()[n] && tab->changed == 0) {
        image.done = WriteResult::Unchanged;
        return image;
    }
    image.noData = !tab->HasData();
    if (image.noData) {
        FileText header;
        PutCommonHeader(header);
        image.bytes = header.Bytes();
    } else {
        image.bytes = TableText(*tab);
    }
    // A file that already holds this table below its header stays as it lies: rewriting it
    // would change nothing but its time of writing.
    if (dir == nullptr && HoldsSameText(m.diskFiles(), image.path, image.bytes)) {
        m.tableFingerprint()[n] = image.fingerprint;
        tab->changed = 0;
        image.done = WriteResult::Unchanged;
    }
    return image;
}

WriteResult RecordTable(ModelAccess& m, unsigned n, const TableImage& image, bool written) {
    // Only a file that was written counts as saved.
    m.tableFingerprint()[n] = written ? image.fingerprint : kUnknownFingerprint;
    CTrovana3Doc& doc = m.Doc();
    if (!written) {
        doc.AddConsoleLine(
            FormatText("SaveTabStore(%d): File not opened <%s>", {n, image.path.string()}),
            kColourRed);
        return WriteResult::Failed;
    }
    if (CTabPrj* tab = m.Table(n)) tab->changed = 0;
    // Said of the file written, which then holds only the header.
    if (image.noData)
        doc.AddConsoleLine(FormatText("SaveTabStore(%d): No Data <%s>", {n, image.path.string()}));
    return WriteResult::Written;
}

// Serves both the callers that hold the model access and those that have just the document.
// WriteStaged gets the same two steps, prepare and record, whichever owner is passed.
template <typename Owner>
WriteResult WriteTable(Owner& owner, unsigned n, const std::filesystem::path* dir) {
    return WriteStaged(
        owner, [&](ModelAccess& m) { return PrepareTable(m, n, dir); },
        [&](ModelAccess& m, const TableImage& image, bool written) {
            return RecordTable(m, n, image, written);
        });
}

// The catalogue number of a reader's arguments; 0 after reporting a wrong index.
unsigned LoadIndex(CTrovana3Doc& doc, unsigned n, unsigned t, unsigned d, unsigned f) {
    // A given number is handed on unchecked; LoadTabStoreFrom tests its range.
    if (n != 0) return n;
    n = CatalogueNumber(t, d, f);
    if (n == 0)
        doc.AddConsoleLine(FormatText("LoadTabStore(%d,%d,%d,%d): Index wrong", {0, t, d, f}));
    return n;
}

}  // namespace

uint16_t LoadTabStoreFrom(ModelAccess& m, unsigned n,
                          const std::optional<std::filesystem::path>& file,
                          FileFindings* findings) {
    CTrovana3Doc& doc = m.Doc();
    if (n >= kCatalogueSize + 1) {
        doc.AddConsoleLine(FormatText("LoadTabStore(%d): (tab>TAB_ANZ)", {n}));
        return kInvalidCatalogueNumber;
    }
    CTabPrj* tab = m.Table(n);
    if (tab == nullptr) {
        doc.AddConsoleLine(FormatText("LoadTabStore(%d): (Ptr==NULL)", {n}));
        return kInvalidCatalogueNumber;
    }
    const std::string name = TableFileName(SplitCatalogueNumber(n));
    ReleaseKeptFile(m, name);
    m.tableFingerprint()[n] = kUnknownFingerprint;
    tab->mode = 0;
    tab->pcCrc = 0;
    tab->tableNo = 0;
    tab->device = 0;
    tab->vehicleType = 0;
    tab->retryCounter = 0;
    if (!file) return kInvalidCatalogueNumber;
    const platform::FileRead read = ReadBoundedProjectFile(*file, ProjectFileKind::Table);
    if (read.status == platform::FileReadStatus::Missing) return kInvalidCatalogueNumber;
    if (read.status != platform::FileReadStatus::Read) {
        AddFinding(findings, UnreadFinding(*file, read, ProjectFileLimit(ProjectFileKind::Table)));
        KeepFile(m, name, true, KeptTableSignature(*tab));
        return kInvalidCatalogueNumber;
    }

    FileProblems problems;
    TableReader reader{doc, *tab, n, m.TableClass(n), problems};
    bool ok = true;
    ForEachLine(read.bytes, [&](std::string_view line) {
        if (!ok) return;
        ++reader.at;
        if (const auto number = LineNumberOf(line)) {
            ok = reader.Line(*number, line);
        } else if (!IsSkippedLine(line)) {
            problems.Note(reader.at, "not a line of a table file");
        }
    });
    if (ok && EndsInsideLine(read.bytes))
        problems.Note(reader.at, "the file ends inside this line");
    const auto keepDamaged = [&] {
        AddFinding(findings, problems.Finding(*file, KeptUntil::TableChanged));
        KeepFile(m, name, false, KeptTableSignature(*tab));
    };
    if (!ok) {
        keepDamaged();
        return kInvalidCatalogueNumber;
    }
    if (reader.modeRead & kAutoSyncUpMark) {
        tab->mode = kModeUsed | kModeAutosync;
        tab->autoSyncUp = 1;
    } else {
        tab->autoSyncUp = 0;
        tab->mode = reader.modeRead;
        tab->modeAsRead = reader.modeRead;
    }
    m.tableFingerprint()[n] = TableFingerprint(*tab);
    if (problems.Any()) keepDamaged();
    return 0;
}

uint16_t LoadTabStore(ModelAccess& m, unsigned n, unsigned t, unsigned d, unsigned f) {
    n = LoadIndex(m.Doc(), n, t, d, f);
    if (n == 0) return kInvalidCatalogueNumber;
    std::optional<std::filesystem::path> file;
    if (IsValidCatalogueNumber(n))
        file = FindProjectFile(m.location().projectDir, TableFileName(SplitCatalogueNumber(n)));
    return LoadTabStoreFrom(m, n, file, nullptr);
}

uint16_t LoadTabStore(CTrovana3Doc& doc, unsigned n, unsigned t, unsigned d, unsigned f) {
    // Held for the whole load, including the reading of the file.
    auto m = doc.LockModel();
    return LoadTabStore(m, n, t, d, f);
}

WriteResult SaveTabStore(CTrovana3Doc& doc, unsigned n, unsigned t, unsigned d, unsigned f) {
    n = SaveIndex(doc, n, t, d, f);
    return n == 0 ? WriteResult::Failed : WriteTable(doc, n, nullptr);
}

WriteResult SaveTabStoreTo(CTrovana3Doc& doc, unsigned n, unsigned t, unsigned d, unsigned f,
                           const std::filesystem::path& dir) {
    n = SaveIndex(doc, n, t, d, f);
    return n == 0 ? WriteResult::Failed : WriteTable(doc, n, &dir);
}

}  // namespace trovana
