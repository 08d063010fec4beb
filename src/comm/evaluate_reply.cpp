#include "comm/evaluate_reply.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "comm/device_link.h"
#include "model/sync_judgement.h"
#include "model/table_status.h"
#include "text/format.h"
#include "text/text_source.h"

namespace trovana {

namespace {

// Given to retryCounter when a table that was just read is marked for writing back.
constexpr uint8_t kReadRetryBudget = 3;
// 33 tables give 2 + 66 = 68 bytes. CrcBlock reads up to byte 67 without a check of its own, so
// CrcList must refuse anything shorter.
constexpr size_t kCrcBlockBytes = 2 + 2 * kDeviceTables;  // list number, vehicle type, 33 words
// Limits how much of a checksum list is copied: one word per vehicle type, however long the reply
// is.
constexpr size_t kMaxVehicleTypeCrcBytes = 2 * kVehicleTypes;

const char* AnalyseText(uint32_t index) {
    return Texts().Text("GetTextSerialCommAnalyseData", index);
}

// The high byte comes first: 0x12, 0x34 give 0x1234. Both bytes are read unchecked, so the caller
// must have tested the length.
uint16_t Word(std::span<const uint8_t> d, size_t i) {
    return static_cast<uint16_t>(d[i] << 8 | d[i + 1]);
}

class Evaluation {
  public:
    Evaluation(ModelAccess& m, ReplyContext& c, const CTelegram& t, Deliveries& later)
        : m_(m),
          c_(c),
          t_(t),
          later_(later),
          address_(t.replyAddress),
          fn_(t.replyFunction),
          data_(t.ReplyData()),
          marks_(c.marks != nullptr ? *c.marks : ProjectMarks()) {}

    int Run();

  private:
    // Accepts a missing console, so the handlers can print without testing for one.
    void Print(const std::string& text) {
        if (c_.console) c_.console->AppendConsoleText(text, kColourCurrent, true);
    }
    int Len() const { return static_cast<int>(data_.size()); }

    void CrcList();
    void CrcBlock();
    void ReadParameterTable();
    void ReadTable(unsigned t);
    void SelectCrcListAck();
    void WriteParameterTableAck();
    void WriteTableAck(unsigned t);
    void VehicleCommandAck();
    void Extended();
    void LogParameters(std::span<const uint8_t> bytes);
    void Ignore(int length) { Print(FormatText(AnalyseText(15), {fn_, length})); }
    // Upload requested and allowed: clears Upload and returns true.
    bool TakeUpload(unsigned n, CTabPrj& table);
    // A table just read is written back by the next job pass: only a write tells the device
    // that its own change was taken (it reports 0xAAAA until then).
    void MarkWriteBack(unsigned n, CTabPrj& table) {
        marks_.Mark(n, table, kModeDownload, true);
        marks_.SetRetries(n, table, kReadRetryBudget);
    }
    void StoreChecksum(CTabPrj& table);
    // Table t (vehicle type f) of this device differs from the PC's now where it did not: the
    // console says so once, in the words of the synchronisation test's report.
    void NoteNewDifference(unsigned t, unsigned f, uint16_t before, uint16_t after);
    // The views showing the device's checksums refresh once the lock is released.
    void ChecksumsChanged() {
        later_.Post(c_.ui, RefreshMessage(RefreshWhat::DeviceChecksums, address_));
    }
    // Keeps a state record in its buffer and posts a copy to the view waiting for it.
    template <size_t N>
    void StateRecord(std::array<uint8_t, N>& buffer, std::span<const uint8_t> bytes);

    ModelAccess& m_;
    ReplyContext& c_;
    const CTelegram& t_;
    Deliveries& later_;
    const uint8_t address_;
    const uint8_t fn_;
    const std::span<const uint8_t> data_;
    JobMarks& marks_;
};

int Evaluation::Run() {
    if (address_ > kMaxReplyAddress) return 0;
    if (fn_ == kFnPresence) return 1;
    c_.state.connectionCounter = kLinkBudget;
    if (fn_ == kFnReadCrcList) {
        CrcList();
        return 1;
    }
    if (fn_ == kFnReadParam) {
        ReadParameterTable();
    } else if (fn_ > kFnReadTableBase && fn_ <= kFnReadTableBase + 32) {
        ReadTable(fn_ - kFnReadTableBase);
    } else if (fn_ == kFnSelectCrcList) {
        SelectCrcListAck();
    } else if (fn_ == kFnWriteParam) {
        WriteParameterTableAck();
    } else if (fn_ > kFnWriteTableBase && fn_ <= kFnWriteTableBase + 32) {
        WriteTableAck(fn_ - kFnWriteTableBase);
    } else if (fn_ >= kFnLoginHard && fn_ <= kFnLogoutHard) {
        VehicleCommandAck();
    } else if (fn_ == kFnExtended) {
        Extended();
    } else {
        Ignore(Len());
    }
    return 0;
}

void Evaluation::CrcList() {
    if (data_.size() < 2) return;
    const uint8_t list = data_[0];
    // A short block would be compared and stored with words that never arrived.
    if (list == 0 && data_.size() < kCrcBlockBytes) return;
    PollRecord& poll = c_.state.poll[address_];
    poll.listNumber = list;
    poll.deviceVehicleType = data_[1];
    if (list == 0) {
        CrcBlock();
        return;
    }
    if (!IsVehicleTypeTable(list)) return;
    CVokPrj* vok = m_.Vok(address_);
    const size_t m = data_.size() - 2;
    poll.SetVehicleTypeListCurrent(list, true);
    const unsigned k = list - kFirstVehicleTypeTable;
    vok->vehicleTypeListLengths[k] = static_cast<uint8_t>(m / 2);
    auto& crcs = vok->vehicleTypeCrc[k];
    const auto before = crcs;
    crcs.fill(kNoChecksum);
    const size_t words = std::min(m, kMaxVehicleTypeCrcBytes) / 2;
    for (size_t i = 0; i < words; ++i)
        crcs[i] = Word(data_, 2 + 2 * i);
    if (crcs == before) return;
    ChecksumsChanged();
    const int maxType = m_.glob().VehicleTypeLoopMax();
    for (size_t f = 0; f < crcs.size() && static_cast<int>(f) <= maxType; ++f)
        NoteNewDifference(list, static_cast<unsigned>(f), before[f], crcs[f]);
}

void Evaluation::NoteNewDifference(unsigned t, unsigned f, uint16_t before, uint16_t after) {
    if (before == after) return;
    const uint16_t n = CatalogueNumber(t, address_, f);
    const CTabPrj* tab = m_.Table(n);
    if (tab == nullptr || !marks_.Has(n, *tab, kModeUsed)) return;
    if (JudgeTable(marks_, n, *tab, before).differs || !JudgeTable(marks_, n, *tab, after).differs)
        return;
    const uint32_t text = (after == 0xAAAA ? 1 : 2) + (IsVehicleTypeTable(t) ? 2 : 0);
    Print(FormatText(Texts().Text("GetTextSerialCommGetSendData", text), {address_, t}));
}

void Evaluation::CrcBlock() {
    PollRecord& poll = c_.state.poll[address_];
    CVokPrj* vok = m_.Vok(address_);
    poll.blockReceived = 1;
    bool differs = false;
    for (unsigned t = 0; t < kDeviceTables; ++t) {
        if (vok->deviceCrc[t] != Word(data_, 2 + 2 * t)) differs = true;
    }
    if (!differs) return;
    for (unsigned t = 0; t < kDeviceTables; ++t) {
        const uint16_t before = vok->deviceCrc[t];
        vok->deviceCrc[t] = Word(data_, 2 + 2 * t);
        // A vehicle-type table tells by its list of the vehicle types, read next.
        if (!IsVehicleTypeTable(t)) NoteNewDifference(t, 0, before, vok->deviceCrc[t]);
    }
    ChecksumsChanged();
    for (unsigned t = kFirstVehicleTypeTable; t <= kLastVehicleTypeTable; ++t) {
        if (vok->deviceCrc[t] != m_.crcStore().Get(address_, t)) {
            poll.SetVehicleTypeListCurrent(t, false);
        }
    }
}

bool Evaluation::TakeUpload(unsigned n, CTabPrj& table) {
    const uint8_t m = marks_.Mode(n, table);
    if (!(m & kModeUsed) || (m & kModeBlocked) || !(m & kModeUpload)) return false;
    marks_.Mark(n, table, kModeUpload, false);
    return true;
}

// Must run after the new bytes are in the table, because the checksum is computed from its
// contents. The store is refilled in either case, while the project is marked as modified only if
// the checksum changed.
void Evaluation::StoreChecksum(CTabPrj& table) {
    const uint16_t crc = CTrovana3Doc::ComputeTableCrc(table);
    const bool changed = crc != table.pcCrc;
    table.pcCrc = crc;
    m_.Doc().RefillCrcStore(m_);
    // Data taken from a device belong to the project: a close must offer to save them.
    if (changed) m_.Doc().SetModified();
}

void Evaluation::ReadParameterTable() {
    if (data_.size() > kParamTableBytes) return;
    const uint16_t n = CatalogueNumber(0, address_, 0);
    CTabPrj* table = m_.Table(n);
    if (table == nullptr || m_.TableClass(n) != kClassParam) {
        Print(FormatText(AnalyseText(0), {address_}));
        return;
    }
    if (!TakeUpload(n, *table)) return;
    if (table->SetTableLength(kParamTableBytes, kClassParam) != data_.size()) {
        Print(FormatText(AnalyseText(1), {address_, Len()}));
        Print(AnalyseText(2));
        return;
    }
    std::copy(data_.begin(), data_.end(), table->Data().begin());
    StoreChecksum(*table);
    Print(FormatText(AnalyseText(1), {address_, Len()}));
    c_.state.paramTableReceived = true;
    const unsigned configured = m_.glob().tables[0].byteCount;
    if (configured != table->Length()) {
        Print(FormatText(AnalyseText(3), {configured, table->Length()}));
    }
    // Written back like every table read (the upload would repeat for ever otherwise), and the
    // write's report is what announces the parameters received.
    MarkWriteBack(n, *table);
}

void Evaluation::ReadTable(unsigned t) {
    if (data_.size() > kMaxTableBytes) return;
    const bool vehicleType = IsVehicleTypeTable(t);
    if (vehicleType && data_.size() < 2) return;
    const unsigned f = vehicleType ? data_[1] : 0;
    const uint16_t n = CatalogueNumber(t, address_, f);
    CTabPrj* table = m_.Table(n);
    if (table == nullptr) {
        Print(FormatText(AnalyseText(4), {address_, t}));
        return;
    }
    if (!TakeUpload(n, *table)) return;
    const int cls = m_.TableClass(n);
    const unsigned code = fn_ & 0x7Fu;
    if (vehicleType) {
        const auto bytes = data_.subspan(2);
        const int count = static_cast<int>(bytes.size());
        if (table->SetTableLength(count, cls) != count) {
            Print(FormatText(AnalyseText(5), {address_, code, f, count}));
            Print(AnalyseText(2));
            return;
        }
        std::copy(bytes.begin(), bytes.end(), table->Data().begin());
        Print(FormatText(AnalyseText(5), {address_, code, f, count}));
    } else {
        if (table->SetTableLength(Len(), cls) != Len()) {
            Print(FormatText(AnalyseText(6), {address_, code, Len()}));
            Print(AnalyseText(2));
            return;
        }
        if (cls == kClassParam) return;
        // A layout block holds its rows 0..14 in exactly these 240 bytes.
        std::copy(data_.begin(), data_.end(), table->Data().begin());
        if (cls != kClassLayout) c_.state.plainTableReceived = true;
        if (cls == kClassLayout) c_.state.layoutTableReceived = true;
        Print(FormatText(AnalyseText(6), {address_, code, Len()}));
    }
    const unsigned configured = m_.glob().tables[t].byteCount;
    if (configured != table->Length()) {
        Print(FormatText(AnalyseText(3), {configured, table->Length()}));
    }
    StoreChecksum(*table);
    MarkWriteBack(n, *table);
}

// Prints only a status other than 0; an accepted selection leaves no line. A reply is dropped when
// the request in the buffer had another function.
void Evaluation::SelectCrcListAck() {
    if (t_.function != kFnSelectCrcList) return;
    const uint16_t status = ReplyStatusWord(data_);
    if (status != 0) Print(FormatText(AnalyseText(7), {status, address_, fn_, Len()}));
}

void Evaluation::WriteParameterTableAck() {
    if (t_.function != kFnWriteParam) return;
    const uint16_t n = CatalogueNumber(0, address_, 0);
    CTabPrj* table = m_.Table(n);
    if (table == nullptr) return;
    // A refused write is not repeated.
    marks_.Mark(n, *table, kModeDownload, false);
    const uint16_t status = ReplyStatusWord(data_);
    if (status != 0) {
        Print(FormatText(AnalyseText(7), {status, address_, fn_, Len()}));
    } else {
        Print(FormatText(AnalyseText(8), {address_, fn_, Len()}));
    }
}

void Evaluation::WriteTableAck(unsigned t) {
    if (t_.function != fn_) return;
    unsigned f = 0;
    if (IsVehicleTypeTable(t)) {
        // The vehicle type travelled in data byte 1 of the request still in the buffer.
        const auto sent = t_.RequestData();
        if (sent.size() < 2) return;
        f = sent[1];
    }
    const uint16_t n = CatalogueNumber(t, address_, f);
    CTabPrj* table = m_.Table(n);
    if (table == nullptr) return;
    marks_.Mark(n, *table, kModeDownload, false);
    const uint16_t status = ReplyStatusWord(data_);
    if (status != 0) {
        Print(FormatText(AnalyseText(9), {status, address_, fn_, Len()}));
        return;
    }
    Print(FormatText(AnalyseText(8), {address_, fn_, Len()}));
    c_.state.tableWritten = true;
}

// Reports the outcome on the console and changes neither tables nor state.
void Evaluation::VehicleCommandAck() {
    if (t_.function != fn_) return;
    const uint16_t status = ReplyStatusWord(data_);
    if (status != 0) {
        Print(FormatText(AnalyseText(9), {status, address_, fn_, Len()}));
    } else {
        Print(FormatText(AnalyseText(8), {address_, fn_, Len()}));
    }
}

// N fixes the exact length a record must have. The buffer is filled even when no view is waiting;
// the post carries a copy of its own, because the next record may overwrite the buffer before the
// view reads it.
template <size_t N>
void Evaluation::StateRecord(std::array<uint8_t, N>& buffer, std::span<const uint8_t> bytes) {
    if (bytes.size() != N) return;
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    const auto target = c_.state.views.TargetOf(data_[0]);
    if (!target) return;
    later_.Post(c_.ui, UiMessage{target->message, 0, target->window,
                                 std::vector<uint8_t>(buffer.begin(), buffer.end())});
}

// The first two bytes echo the sub-command and its parameter. If they differ from the last ones
// requested, the reply belongs to another request and is dropped.
void Evaluation::Extended() {
    if (t_.function != kFnExtended || data_.size() < 2) return;
    CommState& s = c_.state;
    if (data_[0] != s.subCommand || data_[1] != s.subParameter) return;
    const auto bytes = data_.subspan(2);
    switch (data_[0]) {
        case kSubSimulatedVehicle:
            if (bytes.size() != kVehicleStateBytes) return;
            std::copy(bytes.begin(), bytes.end(), s.vehicleState.begin());
            if (c_.simulation) {
                // The record is captured by value because the call runs after the lock is
                // released, when vehicleState may already hold something newer.
                later_.Add([sink = c_.simulation, state = s.vehicleState] {
                    sink->SimulatedVehicleState(state);
                });
            }
            return;
        case kSubVehicleState:
            return StateRecord(s.vehicleState, bytes);
        case kSubModuleState:
            return StateRecord(s.moduleState, bytes);
        case kSubIkbState:
            return StateRecord(s.ikbState, bytes);
        case kSubLogRecords:
            // The log writes its file: not under the model lock.
            if (c_.log) {
                // The bytes are copied because the span only points into the telegram, while the
                // call runs later.
                later_.Add(
                    [sink = c_.log, records = std::vector<uint8_t>(bytes.begin(), bytes.end())] {
                        sink->EvaluateLogRecords(records);
                    });
            }
            return;
        case kSubLogParameters:
            LogParameters(bytes);
            return;
        default:
            // Past the echo check the length counts the bytes after the two echo bytes.
            Ignore(static_cast<int>(bytes.size()));
    }
}

void Evaluation::LogParameters(std::span<const uint8_t> bytes) {
    const int count = static_cast<int>(bytes.size());
    auto& project = m_.glob().logParameters;
    if (CountDown(c_.shared.logParamWriteCountdown).has_value()) {
        if (bytes.size() != kLogParameterBytes) {
            Print(FormatText(AnalyseText(10), {address_, count}));
            return;
        }
        if (!std::equal(bytes.begin(), bytes.end(), project.begin())) {
            Print(FormatText(AnalyseText(11), {address_, count}));
            return;
        }
        c_.shared.logParamWriteCountdown = 0;
        Print(FormatText(AnalyseText(12), {address_}));
    }
    if (CountDown(c_.shared.logParamReadCountdown).has_value()) {
        if (bytes.size() != kLogParameterBytes) {
            Print(FormatText(AnalyseText(13), {address_, count}));
            return;
        }
        if (!std::equal(bytes.begin(), bytes.end(), project.begin())) {
            std::copy(bytes.begin(), bytes.end(), project.begin());
            m_.Doc().SetModified();
        }
        c_.shared.logParamReadCountdown = 0;
        Print(FormatText(AnalyseText(14), {address_}));
    }
}

}  // namespace

// Bytes 0x01, 0x02 give 0x0102 and a single 0x01 gives 0x0100. The handlers here take 0 as
// accepted.
uint16_t ReplyStatusWord(std::span<const uint8_t> d) {
    const unsigned hi = d.size() > 0 ? d[0] : 0;
    const unsigned lo = d.size() > 1 ? d[1] : 0;
    return static_cast<uint16_t>(hi << 8 | lo);
}

int EvaluateReply(ReplyContext& context, const CTelegram& telegram) {
    // Declared outside the locked block so that it outlives the lock; Deliver then runs the posts
    // and sink calls without holding the model.
    Deliveries later;
    int result = 0;
    {
        auto m = context.doc.LockModel();
        result = EvaluateReply(m, context, telegram, later);
    }
    later.Deliver();
    return result;
}

int EvaluateReply(ModelAccess& m, ReplyContext& context, const CTelegram& telegram,
                  Deliveries& later) {
    return Evaluation(m, context, telegram, later).Run();
}

}  // namespace trovana
