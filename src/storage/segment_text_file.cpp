#include "storage/segment_text_file.h"

#include <memory>

#include "storage/disk_state.h"
#include "storage/file_text.h"
#include "storage/line_syntax.h"
#include "storage/open_findings.h"
#include "storage/project_paths.h"
#include "text/format.h"

namespace trovana {

namespace {

// Takes the next bracketed field from the remainder of a record line: the text after its first
// '[' (from its start when there is none) up to its first ']'; empty when there is no ']', when
// it comes first, or when it stands before the '['. The remainder then starts after that ']'.
std::string_view NextField(std::string_view& rest) {
    // Both searches start at the front of the remainder, so "1:[Gate][2]" yields "Gate" and leaves
    // "[2]". Without a ']' the remainder stays as it is, and further calls on that line yield
    // empty fields too.
    const size_t open = rest.find('[');
    const size_t close = rest.find(']');
    std::string_view field;
    if (close != std::string_view::npos && close != 0 &&
        (open == std::string_view::npos || close > open)) {
        // The test above puts any '[' before the ']', so begin is at most close and the length
        // cannot wrap; "[]" gives begin = close = 1 and an empty field.
        const size_t begin = open == std::string_view::npos ? 0 : open + 1;
        field = rest.substr(begin, close - begin);
    }
    if (close != std::string_view::npos) rest.remove_prefix(close + 1);
    return field;
}

// Needs no model access, so the load that releases the lock can use it as well.
std::unique_ptr<CAnlTabSegmTextObj> ReadSet(int device, const std::filesystem::path& dir) {
    auto set = std::make_unique<CAnlTabSegmTextObj>(static_cast<int16_t>(device));
    // Without a file the device gets an empty set.
    (void)ReadSegmentTextFile(*set, dir);
    return set;
}

}  // namespace

std::string SegmentTextFileName(int device) {
    // Device 7 gives "Vok_07.TXa".
    return FormatText("Vok_%02d.TXa", {device});
}

bool ReadSegmentTextFile(CAnlTabSegmTextObj& set, const std::filesystem::path& dir) {
    set.Clear();
    const auto content = ReadProjectFile(FindProjectFile(dir, SegmentTextFileName(set.Device())));
    if (!content) return false;
    ForEachLine(*content, [&](std::string_view line) {
        // Besides other lines without a record, this drops the bare "3:" lines that the writer
        // puts for records without a positive key, so those records do not come back from the
        // file.
        if (line.find(":[") == std::string_view::npos) return;
        std::string_view rest = line;
        CSegmentTextRecord record;
        // The calls must stay in the order in which SegmentTextFileText puts the fields, as each
        // one consumes its field. The number before the colon is not read; row comes from the
        // second field, the 1-based position.
        record.text = std::string(NextField(rest).substr(0, kSegmentTextMax));
        record.row = ReadDecimal(NextField(rest));
        record.key = ReadDecimal(NextField(rest));
        record.begin = ReadDecimal(NextField(rest));
        record.end = ReadDecimal(NextField(rest));
        // The first of several records with one key wins.
        for (const auto& r : set.Records()) {
            // Leaves the lambda alone: this line is dropped and reading goes on with the next.
            if (r.key == record.key) return;
        }
        set.Append(std::move(record));
    });
    return true;
}

namespace {

std::string SegmentTextFileText(const CAnlTabSegmTextObj& set) {
    FileText out;
    PutSegmentTextHeader(out);
    const auto& records = set.Records();
    for (size_t i = 0; i < records.size(); ++i) {
        const CSegmentTextRecord& r = records[i];
        const auto position = static_cast<int64_t>(i + 1);
        // Such a record still uses up its position, so the records after it keep index + 1. Its
        // line has no fields.
        if (r.key <= 0) {
            out.Number(position).Put(":");
        } else {
            // The record at index 2 with row 5, text "Gate", key 40, begin 10 and end 20 gives 5,
            // then the fields Gate, 3, 40, 10, 20.
            out.Number(r.row).Put(":");
            out.Field(r.text).Field(position).Field(r.key).Field(r.begin).Field(r.end);
        }
        out.End();
    }
    return out.Bytes();
}

// A kept file of the project folder stays while the set is as the open found it.
bool LeftAsItIs(ModelAccess& m, const CAnlTabSegmTextObj& set, bool& refused) {
    refused = false;
    const std::string name = SegmentTextFileName(set.Device());
    const auto kept = KeptFileOutcome(m, name, SegmentTextSignature(set), "SaveSegmentTexts()",
                                      FindProjectFile(m.location().projectDir, name));
    refused = kept == WriteResult::Failed;
    return kept.has_value();
}

}  // namespace

bool WriteSegmentTextFile(const CAnlTabSegmTextObj& set, const std::filesystem::path& dir) {
    return WriteProjectFile(FindProjectFile(dir, SegmentTextFileName(set.Device())),
                            SegmentTextFileText(set));
}

uint32_t SegmentTextSignature(const CAnlTabSegmTextObj& set) {
    // Taken over the text a save would write, so a change that does not reach the file, such as a
    // new text in a record with key 0, leaves the signature as it is.
    return TextSignature(SegmentTextFileText(set));
}

SegmentTextSave PlanSegmentTextSave(ModelAccess& m, const CAnlTabSegmTextObj& set) {
    bool refused = false;
    if (!LeftAsItIs(m, set, refused)) return SegmentTextSave::Write;
    return refused ? SegmentTextSave::Refused : SegmentTextSave::Leave;
}

void LoadSegmentTexts(ModelAccess& m, int device) {
    m.segmentTexts().Replace(ReadSet(device, m.location().projectDir));
}

void LoadSegmentTexts(CTrovana3Doc& doc, int device) {
    std::filesystem::path dir;
    {
        auto m = doc.LockModel();
        dir = m.location().projectDir;
    }
    auto set = ReadSet(device, dir);
    auto m = doc.LockModel();
    m.segmentTexts().Replace(std::move(set));
}

bool SaveSegmentTexts(CTrovana3Doc& doc, int device) {
    // A project opened read-only is another program's to write.
    if (doc.projectLock.ReadOnly()) return false;
    std::filesystem::path dir;
    std::unique_ptr<CAnlTabSegmTextObj> copy;
    {
        auto m = doc.LockModel();
        const CAnlTabSegmTextObj* set = m.segmentTexts().Find(device);
        if (set == nullptr) return true;
        switch (PlanSegmentTextSave(m, *set)) {
            case SegmentTextSave::Write:
                break;
            case SegmentTextSave::Leave:
                return true;
            case SegmentTextSave::Refused:
                return false;
        }
        copy = std::make_unique<CAnlTabSegmTextObj>(*set);
        dir = m.location().projectDir;
    }
    const auto path = FindProjectFile(dir, SegmentTextFileName(device));
    const std::string text = SegmentTextFileText(*copy);
    if (!WriteProjectFile(path, text)) return false;
    const auto state = WrittenDiskFile(path, text);
    auto m = doc.LockModel();
    NoteWrittenFile(m, path, state);
    return true;
}

std::string SegmentTextOf(ModelAccess& m, int32_t positionPoint) {
    const CAnlTabSegmTextObj* set = m.segmentTexts().Find(m.location().selectedDevice);
    return set ? set->TextOf(positionPoint) : std::string();
}

std::string SegmentTextOf(CTrovana3Doc& doc, int32_t positionPoint) {
    auto m = doc.LockModel();
    // Passing the held access picks the overload that does not lock, so the lock is taken once.
    return SegmentTextOf(m, positionPoint);
}

std::string SegmentTextAt(ModelAccess& m, int device, int64_t index) {
    const CAnlTabSegmTextObj* set = m.segmentTexts().Find(device);
    return set ? set->TextAt(index) : std::string();
}

std::string SegmentTextAt(CTrovana3Doc& doc, int device, int64_t index) {
    auto m = doc.LockModel();
    return SegmentTextAt(m, device, index);
}

void ClearSegmentTexts(ModelAccess& m, int device) {
    if (CAnlTabSegmTextObj* set = m.segmentTexts().Find(device)) set->Clear();
}

void ClearSegmentTexts(CTrovana3Doc& doc, int device) {
    auto m = doc.LockModel();
    ClearSegmentTexts(m, device);
}

void PutSegmentText(ModelAccess& m, int device, const CSegmentTextRecord& record) {
    if (CAnlTabSegmTextObj* set = m.segmentTexts().Find(device)) set->Put(record);
}

void PutSegmentText(CTrovana3Doc& doc, int device, const CSegmentTextRecord& record) {
    auto m = doc.LockModel();
    PutSegmentText(m, device, record);
}

void ClearAllSegmentTexts(ModelAccess& m) {
    m.segmentTexts().ClearAll();
}

void ClearAllSegmentTexts(CTrovana3Doc& doc) {
    auto m = doc.LockModel();
    ClearAllSegmentTexts(m);
}

}  // namespace trovana
