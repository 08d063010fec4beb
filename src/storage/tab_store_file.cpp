// "DD_TT_FF.tab": one stored table, its mode, editor geometry, length, checksum and data.
#include "storage/file_text.h"
#include "storage/fingerprints.h"
#include "storage/line_syntax.h"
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
constexpr uint8_t kAutoSyncUpFileMode = 129;

struct TableReader {
    CTrovana3Doc& doc;
    CTabPrj& tab;
    unsigned n;
    int tableClass;
    uint8_t modeRead = 0;
    bool lengthRead = false;

    void SetGeometry(int32_t& field, int32_t value) {
        if (field != value) tab.changed = 1;
        field = value;
    }

    // false stops the reading: the table cannot take the length the file gives.
    bool Length(uint8_t length) {
        if (tableClass == kClassParam) {
            if (length != kParamTableBytes) return false;
            tab.SetTableLength(kParamTableBytes, kClassParam);
        } else if (tableClass == kClassLayout) {
            if (tab.SetTableLength(length, kClassLayout) == 0) return false;
        } else if (tab.SetTableLength(length, tableClass) != length) {
            return false;
        }
        lengthRead = true;
        return true;
    }

    void Data(int row, const LineFields& f) {
        auto data = tab.Data();
        for (size_t j = 0; j < kBytesPerLine && j < f.Count(); ++j) {
            const size_t p = static_cast<size_t>(row) * kBytesPerLine + j;
            if (p >= data.size()) break;
            const int32_t v = f.Number(j);
            if (v != -1) data[p] = static_cast<uint8_t>(v);
        }
    }

    // false stops the reading.
    bool Line(int32_t number, std::string_view line) {
        if (number >= kFirstDataLine && number <= kLastDataLine) {
            if (lengthRead) Data(number - kFirstDataLine, LineFields(line, kBytesPerLine));
            return true;
        }
        const LineFields f(line, 4);
        switch (number) {
            case kModeLine:
                modeRead = static_cast<uint8_t>(f.Number(0));
                return true;
            case kGeometryLine:
                SetGeometry(tab.editorWidth, f.Number(0));
                SetGeometry(tab.editorHeight, f.Number(1));
                SetGeometry(tab.editorLeft, f.Number(2));
                SetGeometry(tab.editorTop, f.Number(3));
                return true;
            case kLengthLine:
                return Length(static_cast<uint8_t>(f.Number(0)));
            case kChecksumLine:
                tab.pcCrc = static_cast<uint16_t>(f.Number(0));
                return true;
            default:
                doc.AddConsoleLine(FormatText("LoadTabStore(%d):Error Nr=%d\n", {n, number}));
                return true;
        }
    }
};

std::string TableText(const CTabPrj& tab) {
    FileText out;
    PutCommonHeader(out);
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
        FindProjectFile(dir ? *dir : m.location.projectDir, TableFileName(SplitCatalogueNumber(n)));
    const CTabPrj* tab = m.Table(n);
    if (tab == nullptr) {
        // Nothing is written: an empty file would replace the table's last saved state.
        m.Doc().AddConsoleLine(
            FormatText("SaveTabStore(%d): No Table <%s>", {n, image.path.string()}));
        image.done = WriteResult::Failed;
        return image;
    }
    image.fingerprint = TableFingerprint(*tab);
    if (dir == nullptr && image.fingerprint == m.tableFingerprint[n] && tab->changed == 0) {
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
    return image;
}

WriteResult RecordTable(ModelAccess& m, unsigned n, const TableImage& image, bool written) {
    // Only a file that was written counts as saved.
    m.tableFingerprint[n] = written ? image.fingerprint : kUnknownFingerprint;
    CTrovana3Doc& doc = m.Doc();
    if (!written) {
        doc.AddConsoleLine(
            FormatText("SaveTabStore(%d): File not opened <%s>", {n, image.path.string()}));
        return WriteResult::Failed;
    }
    if (CTabPrj* tab = m.Table(n)) tab->changed = 0;
    // Said of the file written, which then holds only the header.
    if (image.noData)
        doc.AddConsoleLine(FormatText("SaveTabStore(%d): No Data <%s>", {n, image.path.string()}));
    return WriteResult::Written;
}

WriteResult WriteTable(ModelAccess& m, unsigned n, const std::filesystem::path* dir) {
    const TableImage image = PrepareTable(m, n, dir);
    if (image.done) return *image.done;
    return RecordTable(m, n, image, WriteProjectFile(image.path, image.bytes));
}

// The file is written with the lock released.
WriteResult WriteTable(CTrovana3Doc& doc, unsigned n, const std::filesystem::path* dir) {
    TableImage image;
    {
        auto m = doc.LockModel();
        image = PrepareTable(m, n, dir);
    }
    if (image.done) return *image.done;
    const bool written = WriteProjectFile(image.path, image.bytes);
    auto m = doc.LockModel();
    return RecordTable(m, n, image, written);
}

// The catalogue number of a reader's arguments; 0 after reporting a wrong index.
unsigned LoadIndex(CTrovana3Doc& doc, unsigned n, unsigned t, unsigned d, unsigned f) {
    if (n != 0) return n;
    n = CatalogueNumber(t, d, f);
    if (n == 0)
        doc.AddConsoleLine(FormatText("LoadTabStore(%d,%d,%d,%d): Index wrong", {0, t, d, f}));
    return n;
}

}  // namespace

uint16_t LoadTabStoreFrom(ModelAccess& m, unsigned n,
                          const std::optional<std::filesystem::path>& file) {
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
    m.tableFingerprint[n] = kUnknownFingerprint;
    tab->mode = 0;
    tab->pcCrc = 0;
    tab->tableNo = 0;
    tab->device = 0;
    tab->vehicleType = 0;
    tab->retryCounter = 0;
    const auto content = file ? ReadProjectFile(*file) : std::nullopt;
    if (!content) return kInvalidCatalogueNumber;

    TableReader reader{doc, *tab, n, m.TableClass(n)};
    bool ok = true;
    ForEachLine(*content, [&](std::string_view line) {
        if (!ok) return;
        if (const auto number = LineNumberOf(line)) ok = reader.Line(*number, line);
    });
    if (!ok) return kInvalidCatalogueNumber;
    if (reader.modeRead & kAutoSyncUpMark) {
        tab->mode = kModeUsed | kModeAutosync;
        tab->autoSyncUp = 1;
    } else {
        tab->autoSyncUp = 0;
        tab->mode = reader.modeRead;
        tab->modeAsRead = reader.modeRead;
    }
    m.tableFingerprint[n] = TableFingerprint(*tab);
    return 0;
}

uint16_t LoadTabStore(ModelAccess& m, unsigned n, unsigned t, unsigned d, unsigned f) {
    n = LoadIndex(m.Doc(), n, t, d, f);
    if (n == 0) return kInvalidCatalogueNumber;
    std::optional<std::filesystem::path> file;
    if (IsValidCatalogueNumber(n))
        file = FindProjectFile(m.location.projectDir, TableFileName(SplitCatalogueNumber(n)));
    return LoadTabStoreFrom(m, n, file);
}

uint16_t LoadTabStore(CTrovana3Doc& doc, unsigned n, unsigned t, unsigned d, unsigned f) {
    auto m = doc.LockModel();
    return LoadTabStore(m, n, t, d, f);
}

WriteResult SaveTabStore(ModelAccess& m, unsigned n, unsigned t, unsigned d, unsigned f) {
    n = SaveIndex(m.Doc(), n, t, d, f);
    return n == 0 ? WriteResult::Failed : WriteTable(m, n, nullptr);
}

WriteResult SaveTabStore(CTrovana3Doc& doc, unsigned n, unsigned t, unsigned d, unsigned f) {
    n = SaveIndex(doc, n, t, d, f);
    return n == 0 ? WriteResult::Failed : WriteTable(doc, n, nullptr);
}

WriteResult SaveTabStoreTo(ModelAccess& m, unsigned n, unsigned t, unsigned d, unsigned f,
                           const std::filesystem::path& dir) {
    n = SaveIndex(m.Doc(), n, t, d, f);
    return n == 0 ? WriteResult::Failed : WriteTable(m, n, &dir);
}

WriteResult SaveTabStoreTo(CTrovana3Doc& doc, unsigned n, unsigned t, unsigned d, unsigned f,
                           const std::filesystem::path& dir) {
    n = SaveIndex(doc, n, t, d, f);
    return n == 0 ? WriteResult::Failed : WriteTable(doc, n, &dir);
}

}  // namespace trovana
