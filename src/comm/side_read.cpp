#include "comm/side_read.h"

#include <array>

#include "comm/evaluate_reply.h"

namespace trovana {

namespace {

// A lost datagram or a garbled frame is asked again before the table counts as unread.
constexpr int kTries = 3;

class SideRead {
  public:
    SideRead(CTelegram& t, SideReadLink* link, UiPort* ui, const SideReadRequest& r)
        : t_(t), link_(link), ui_(ui), r_(r), stopped_(link == nullptr) {}

    void Run() {
        for (uint16_t n : r_.tables) {
            SideReadReply reply{r_.id, false, n, SideReadStatus::Stopped, {}};
            if (!stopped_ && !link_->GoOn()) stopped_ = true;
            if (!stopped_) Table(n, reply);
            Post(reply);
        }
        PutBackSelection();
        Post(SideReadReply{r_.id, true, 0, SideReadStatus::Read, {}});
    }

  private:
    void Post(const SideReadReply& reply) {
        if (ui_) ui_->Post(SideReadReplyMessage(reply));
    }

    // Sends the request built in the telegram until a reply of `function` from the device
    // comes; false when none did.
    bool Ask(uint8_t function, std::span<const uint8_t> data, SideReadStatus& why) {
        const auto device = static_cast<uint8_t>(r_.device);
        why = SideReadStatus::NoReply;
        // A wrong reply uses up a try just as a missing one does. After a wrong reply, the reason
        // stays WrongReply even if the remaining tries bring no answer.
        for (int i = 0; i < kTries; ++i) {
            if (!BuildRequest(t_, device, function, data)) return false;
            if (!link_->ExchangeWith(r_.device)) {
                // An exchange also fails when the connection is ending, so GoOn() decides between
                // another try and giving up the whole request.
                if (!link_->GoOn()) {
                    stopped_ = true;
                    why = SideReadStatus::Stopped;
                    return false;
                }
                continue;
            }
            if (t_.replyAddress == device && t_.replyFunction == function) return true;
            why = SideReadStatus::WrongReply;
        }
        return false;
    }

    // The checksum list and vehicle type the device has selected, as its checksum list reply
    // names them, asked once before the first switch to a vehicle type.
    void NoteSelection() {
        if (selectionAsked_) return;
        selectionAsked_ = true;
        SideReadStatus why{};
        if (!Ask(kFnReadCrcList, {}, why)) return;
        const auto data = t_.ReplyData();
        if (data.size() >= 2) selection_ = std::array<uint8_t, 2>{data[0], data[1]};
    }

    // A device switched to another vehicle type gets back the selection it had.
    void PutBackSelection() {
        if (stopped_ || !switched_ || !selection_) return;
        SideReadStatus why{};
        (void)Ask(kFnSelectCrcList, *selection_, why);
    }

    void Table(uint16_t n, SideReadReply& reply) {
        const CatalogueKey k = SplitCatalogueNumber(n);
        if (!IsValidCatalogueNumber(n) || (k.device != 0 && k.device != r_.device)) {
            reply.status = SideReadStatus::NotATable;
            return;
        }
        const bool vehicleType = IsVehicleTypeTable(k.table);
        if (vehicleType) {
            NoteSelection();
            if (stopped_) {
                reply.status = SideReadStatus::Stopped;
                return;
            }
            const std::array<uint8_t, 2> select{k.table, k.vehicleType};
            if (!Ask(kFnSelectCrcList, select, reply.status)) return;
            if (ReplyStatusWord(t_.ReplyData()) != 0) {
                reply.status = SideReadStatus::Refused;
                return;
            }
            switched_ = true;
        }
        const uint8_t fn =
            k.table == 0 ? kFnReadParam : static_cast<uint8_t>(kFnReadTableBase + k.table);
        if (!Ask(fn, {}, reply.status)) return;
        auto data = t_.ReplyData();
        if (vehicleType) {
            // The table travels behind [0x00, vehicle type]; another type means the device did
            // not switch.
            if (data.size() < 2 || data[1] != k.vehicleType) {
                reply.status = SideReadStatus::Refused;
                return;
            }
            data = data.subspan(2);
        }
        if (data.size() > static_cast<size_t>(kMaxTableBytes)) {
            reply.status = SideReadStatus::TooLong;
            return;
        }
        reply.bytes.assign(data.begin(), data.end());
        reply.status = SideReadStatus::Read;
    }

    CTelegram& t_;
    SideReadLink* link_;
    UiPort* ui_;
    const SideReadRequest& r_;
    bool stopped_ = false;
    bool selectionAsked_ = false;
    bool switched_ = false;
    std::optional<std::array<uint8_t, 2>> selection_;
};

}  // namespace

// Each catalogue number becomes two bytes, high byte first: 0x0102 is sent as 01 02.
// SideReadFromMessage relies on this order.
ThreadMessage SideReadMessage(const SideReadRequest& r) {
    ThreadMessage m{Msg::SideRead, static_cast<int64_t>(r.device), r.id, {}};
    m.bytes.reserve(2 * r.tables.size());
    for (uint16_t n : r.tables) {
        m.bytes.push_back(static_cast<uint8_t>(n >> 8));
        m.bytes.push_back(static_cast<uint8_t>(n));
    }
    return m;
}

std::optional<SideReadRequest> SideReadFromMessage(const ThreadMessage& m) {
    if (m.id != Msg::SideRead || m.bytes.size() % 2 != 0) return std::nullopt;
    // Checked while still 64 bits wide, because the cast below could turn a negative or oversized
    // value into a valid device number.
    if (m.first < 1 || m.first > kMaxDevices) return std::nullopt;
    SideReadRequest r;
    r.device = static_cast<unsigned>(m.first);
    r.id = m.second;
    for (size_t i = 0; i + 1 < m.bytes.size(); i += 2)
        r.tables.push_back(static_cast<uint16_t>(m.bytes[i] << 8 | m.bytes[i + 1]));
    return r;
}

const char* SideReadStatusText(SideReadStatus status) {
    switch (status) {
        case SideReadStatus::Read:
            return "read";
        case SideReadStatus::NoReply:
            return "the device did not answer";
        case SideReadStatus::WrongReply:
            return "the device answered with something else";
        case SideReadStatus::Refused:
            return "the device did not switch to the vehicle type";
        case SideReadStatus::TooLong:
            return "the device sent more bytes than a table holds";
        case SideReadStatus::NotATable:
            return "not a table of this device";
        case SideReadStatus::Stopped:
            return "the connection ended first";
    }
    return "";
}

UiMessage SideReadReplyMessage(const SideReadReply& r) {
    if (r.done) return UiMessage{Msg::SideReadDone, r.id, 0, {}};
    // The catalogue number fills the low 16 bits and the status sits above them: number 0x0105
    // with Refused (3) gives 0x30105.
    const int64_t second = int64_t{r.catalogue} | int64_t{static_cast<uint8_t>(r.status)} << 16;
    return UiMessage{Msg::SideReadTable, r.id, second, r.bytes};
}

std::optional<SideReadReply> SideReadReplyFromMessage(const UiMessage& m) {
    SideReadReply r;
    r.id = m.first;
    if (m.id == Msg::SideReadDone) {
        r.done = true;
        return r;
    }
    if (m.id != Msg::SideReadTable) return std::nullopt;
    const int64_t status = m.second >> 16;
    // Stopped must remain the highest status, or replies with a later one are dropped here.
    if (status < 0 || status > static_cast<int64_t>(SideReadStatus::Stopped)) return std::nullopt;
    if (m.record.size() > static_cast<size_t>(kMaxTableBytes)) return std::nullopt;
    r.catalogue = static_cast<uint16_t>(m.second & 0xFFFF);
    r.status = static_cast<SideReadStatus>(status);
    r.bytes = m.record;
    return r;
}

void RunSideRead(CommSession& session, SideReadLink& link, UiPort* ui,
                 const SideReadRequest& request) {
    SideRead(session.telegram, &link, ui, request).Run();
    // The pass that follows starts over: the telegram no longer holds its request.
    session.step = CommStep::ChooseDevice;
}

void AbandonSideRead(UiPort* ui, const SideReadRequest& request) {
    CTelegram unused;
    SideRead(unused, nullptr, ui, request).Run();
}

// Messages of another request leave the copy unchanged. A second reply for the same table replaces
// the first.
bool SideCopy::Take(const UiMessage& message) {
    const auto reply = SideReadReplyFromMessage(message);
    if (!reply || reply->id != request_.id) return false;
    if (reply->done) {
        done_ = true;
        return true;
    }
    replies_[reply->catalogue] = *reply;
    return true;
}

// The pointer leads into replies_, whose entries are never erased; a later reply for the same
// table changes what it points to.
const SideReadReply* SideCopy::Table(uint16_t n) const {
    const auto it = replies_.find(n);
    return it == replies_.end() ? nullptr : &it->second;
}

}  // namespace trovana
