#include "comm/plant_sweep.h"

#include <algorithm>
#include <array>
#include <optional>
#include <thread>

#include "comm/reply_origin.h"
#include "comm/telegram.h"

namespace trovana {

namespace {

using Clock = std::chrono::steady_clock;

// The checksum list (0) and the lists of the vehicle-type tables, in the order they are asked.
constexpr std::array<uint8_t, 5> kLists{0, 29, 30, 31, 32};
// The device's own selection is read first and selected again last.
static_assert(kSweepRequests == 2 * kLists.size() + 2);
constexpr size_t kPutBackStep = kSweepRequests - 1;
// A list number, a vehicle type and 33 words.
constexpr size_t kBlockBytes = 2 + 2 * kDeviceTables;
// How often one list is asked for again when the device sends another one.
constexpr int kWrongListTries = 3;
// The longest the sweep waits without asking whether to go on.
constexpr std::chrono::milliseconds kLookPeriod{50};

uint16_t Word(std::span<const uint8_t> d, size_t i) {
    return static_cast<uint16_t>(d[i] << 8 | d[i + 1]);
}

struct Lane {
    enum class Phase : uint8_t { Ready, Waiting, Done };
    SweptDevice out;
    CVokPrj vok;  // a copy: only the checksums the sweep reads are filled in
    CTelegram telegram;
    Phase phase = Phase::Ready;
    Clock::time_point due{};
    uint32_t sentTo = 0;
    // 0: read the selection; odd: select list (step - 1) / 2; even: read it; last: put back.
    size_t step = 0;
    std::optional<std::array<uint8_t, 2>> selection;
    uint8_t counter = kLinkBudget;
    int wrong = 0;
    bool judged = false;
    // The sweep was asked to end: the device's own selection is put back, nothing more asked.
    bool windDown = false;
    // Steps were left out: the device's tables were not all read.
    bool cut = false;
};

class Sweep {
  public:
    explicit Sweep(PlantSweepContext& c) : c_(c) {}
    std::vector<SweptDevice> Run(const std::vector<uint8_t>& devices);

  private:
    void Advance(Lane& lane, Clock::time_point now);
    void Route(const CUDPSocket::Incoming& in, Clock::time_point now);
    void Replied(Lane& lane, Clock::time_point now);
    void NoReply(Lane& lane, Clock::time_point now);

    PlantSweepContext& c_;
    std::vector<Lane> lanes_;
    TableFactsList tables_;
    int maxType_ = 0;
    uint16_t port_ = 0;
};

// The lane's next request into its telegram; false when its sweep is done.
bool BuildNext(Lane& lane) {
    if (lane.windDown && lane.step < kPutBackStep) {
        // Nothing selected yet: nothing to put back.
        lane.step = lane.step == 0 ? kSweepRequests : kPutBackStep;
        lane.cut = true;
    }
    if (lane.step == kPutBackStep && !lane.selection) lane.step = kSweepRequests;
    if (lane.step >= kSweepRequests) {
        lane.phase = Lane::Phase::Done;
        // A device left out by the end of the sweep was not seen whole: it stays unchecked.
        lane.out.online = !lane.cut || lane.out.unreadable;
        return false;
    }
    const auto device = static_cast<uint8_t>(lane.out.device);
    if (lane.step == kPutBackStep) {
        BuildRequest(lane.telegram, device, kFnSelectCrcList, *lane.selection);
    } else if (lane.step % 2 == 1) {
        const std::array<uint8_t, 2> data{kLists[(lane.step - 1) / 2], 0};
        BuildRequest(lane.telegram, device, kFnSelectCrcList, data);
    } else {
        BuildRequest(lane.telegram, device, kFnReadCrcList, {});
    }
    return true;
}

void Sweep::Advance(Lane& lane, Clock::time_point now) {
    if (!BuildNext(lane)) return;
    const auto device = static_cast<uint8_t>(lane.out.device);
    const uint32_t address = c_.doc.ikbAddresses.LookupAddress(static_cast<int32_t>(device));
    if (address == 0 || port_ == 0 || !c_.socket.SendDatagram(address, port_, lane.telegram)) {
        // No address, or no way to send: the device cannot be reached.
        lane.phase = Lane::Phase::Done;
        return;
    }
    ++lane.out.requests;
    if (c_.requests) ++*c_.requests;
    lane.sentTo = address;
    lane.phase = Lane::Phase::Waiting;
    lane.due = now + c_.timing.replyWait;
}

void Sweep::Route(const CUDPSocket::Incoming& in, Clock::time_point now) {
    const auto from = OriginOf(c_.socket, in, port_);
    if (!from) return;
    for (Lane& lane : lanes_) {
        if (lane.phase != Lane::Phase::Waiting || lane.sentTo != from->address ||
            lane.out.device != from->device || lane.telegram.function != from->function) {
            continue;
        }
        if (!ParseUdpReply(lane.telegram, {in.bytes.data(), in.size}, in.truncated)) return;
        Replied(lane, now);
        return;
    }
}

bool TakeList(Lane& lane) {
    const auto data = lane.telegram.ReplyData();
    const uint8_t list = kLists[(lane.step - 1) / 2];
    if (data.size() < 2 || data[0] != list) return false;
    if (list == 0) {
        if (data.size() < kBlockBytes) return false;
        for (unsigned t = 0; t < kDeviceTables; ++t)
            lane.vok.deviceCrc[t] = Word(data, 2 + 2 * t);
        return true;
    }
    const unsigned k = list - kFirstVehicleTypeTable;
    const size_t bytes = data.size() - 2;
    lane.vok.vehicleTypeListLengths[k] = static_cast<uint8_t>(std::min<size_t>(bytes / 2, 255));
    auto& crcs = lane.vok.vehicleTypeCrc[k];
    crcs.fill(kNoChecksum);
    const size_t words = std::min<size_t>(bytes / 2, crcs.size());
    for (size_t i = 0; i < words; ++i)
        crcs[i] = Word(data, 2 + 2 * i);
    return true;
}

// A reply to the lane's request came: its step goes on.
void TakeReply(Lane& lane) {
    lane.counter = kLinkBudget;
    if (lane.step == 0) {
        const auto data = lane.telegram.ReplyData();
        if (data.size() >= 2) lane.selection = std::array<uint8_t, 2>{data[0], data[1]};
        ++lane.step;
        return;
    }
    if (lane.step % 2 == 1 || lane.step == kPutBackStep) {
        ++lane.step;
        return;
    }
    if (TakeList(lane)) {
        lane.wrong = 0;
        ++lane.step;
        return;
    }
    // Another list than the one selected: select it again, a few times; then the device's own
    // selection is put back all the same.
    if (++lane.wrong >= kWrongListTries) {
        lane.out.unreadable = true;
        lane.step = kPutBackStep;
        return;
    }
    --lane.step;
}

// No reply: the connection counter runs out as the connection's does, and the device is
// OFFLINE.
void Missed(Lane& lane) {
    if (lane.counter > 0) --lane.counter;
    if (lane.counter == 0) lane.phase = Lane::Phase::Done;
}

void Sweep::Replied(Lane& lane, Clock::time_point now) {
    lane.phase = Lane::Phase::Ready;
    lane.due = now + PauseAfter(c_.timing, LinkOutcome::Replied);
    TakeReply(lane);
}

void Sweep::NoReply(Lane& lane, Clock::time_point now) {
    lane.phase = Lane::Phase::Ready;
    lane.due = now + PauseAfter(c_.timing, LinkOutcome::NoReply);
    Missed(lane);
}

// The copies the sweep works on: the tables' facts, and per device its record with the
// checksums emptied, since only what the device reports now is judged.
void Prepare(CTrovana3Doc& doc, const std::vector<uint8_t>& devices, std::vector<Lane>& lanes,
             TableFactsList& tables, int& maxType) {
    auto m = doc.LockModel();
    tables = TableFactsOf(m);
    maxType = m.glob().VehicleTypeLoopMax();
    for (uint8_t d : devices) {
        // A device named twice is asked once: two lanes would double its traffic.
        if (std::any_of(lanes.begin(), lanes.end(),
                        [d](const Lane& l) { return l.out.device == d; })) {
            continue;
        }
        Lane lane;
        lane.out.device = d;
        if (const CVokPrj* vok = m.Vok(d)) lane.vok = *vok;
        lane.vok.deviceCrc.fill(kNoChecksum);
        for (auto& list : lane.vok.vehicleTypeCrc)
            list.fill(kNoChecksum);
        lanes.push_back(std::move(lane));
    }
}

// A lane whose sweep is done judged once, and told when someone asks.
void Judge(Lane& lane, const TableFactsList& tables, int maxType, const SyncReleases& releases,
           const std::function<void(const SweptDevice&)>& tell) {
    if (lane.judged || lane.phase != Lane::Phase::Done) return;
    lane.judged = true;
    // Cut short by the end of the sweep: not seen, so nobody is told.
    if (lane.cut && !lane.out.unreadable) return;
    if (lane.out.online && !lane.out.unreadable) {
        lane.out.standing = StandingFrom(lane.out.device, lane.vok, tables, maxType, releases);
    }
    lane.out.standing.device = lane.out.device;
    if (tell) tell(lane.out);
}

std::vector<SweptDevice> Judged(std::vector<Lane>& lanes, const TableFactsList& tables, int maxType,
                                const SyncReleases& releases,
                                const std::function<void(const SweptDevice&)>& tell) {
    std::vector<SweptDevice> out;
    for (Lane& lane : lanes) {
        Judge(lane, tables, maxType, releases, tell);
        lane.out.standing.device = lane.out.device;
        out.push_back(std::move(lane.out));
    }
    return out;
}

std::vector<SweptDevice> Sweep::Run(const std::vector<uint8_t>& devices) {
    Prepare(c_.doc, devices, lanes_, tables_, maxType_);
    std::string error;
    port_ = ProjectUdpPort(c_.doc.udpPort.load(), error).value_or(0);
    const Clock::time_point start = c_.socket.Now();
    for (Lane& lane : lanes_)
        lane.due = start;
    CUDPSocket::Incoming in;
    const auto allDone = [this] {
        return std::all_of(lanes_.begin(), lanes_.end(),
                           [](const Lane& l) { return l.phase == Lane::Phase::Done; });
    };
    bool ending = false;
    while (!allDone()) {
        if (!ending && c_.goOn && !c_.goOn()) {
            // The devices under way get their own selection back before the sweep ends.
            ending = true;
            for (Lane& lane : lanes_)
                lane.windDown = true;
        }
        // A reply that came in time counts even when the sweep looks at it late.
        while (c_.socket.ReceiveAny(c_.socket.Now(), in) == CUDPSocket::Arrival::Datagram)
            Route(in, c_.socket.Now());
        Clock::time_point now = c_.socket.Now();
        for (Lane& lane : lanes_) {
            if (lane.phase == Lane::Phase::Waiting && lane.due <= now) NoReply(lane, now);
        }
        for (Lane& lane : lanes_) {
            if (lane.phase == Lane::Phase::Ready && lane.due <= now) Advance(lane, now);
            Judge(lane, tables_, maxType_, c_.releases, c_.onDevice);
        }
        if (allDone()) break;
        now = c_.socket.Now();
        Clock::time_point until = now + kLookPeriod;
        for (const Lane& lane : lanes_) {
            if (lane.phase != Lane::Phase::Done) until = std::min(until, lane.due);
        }
        if (until <= now) continue;
        c_.socket.ReceiveUntil(
            until, in,
            [this](const CUDPSocket::Incoming& d, Clock::time_point at) { Route(d, at); });
    }
    return Judged(lanes_, tables_, maxType_, c_.releases, c_.onDevice);
}

}  // namespace

std::vector<SweptDevice> SweepPlantUdp(PlantSweepContext& context,
                                       const std::vector<uint8_t>& devices) {
    return Sweep(context).Run(devices);
}

std::vector<SweptDevice> SweepPlantSerial(SerialSweepContext& c,
                                          const std::vector<uint8_t>& devices) {
    std::vector<Lane> lanes;
    TableFactsList tables;
    int maxType = 0;
    Prepare(c.doc, devices, lanes, tables, maxType);
    uint8_t protocol = 0;
    {
        auto m = c.doc.LockModel();
        protocol = m.glob().protocol;
    }
    // One device after the other on the bus, each request waited for before the next.
    bool ending = false;
    for (Lane& lane : lanes) {
        if (ending) break;  // not started: nothing to put back
        while (lane.phase != Lane::Phase::Done) {
            if (!ending && c.goOn && !c.goOn()) ending = true;
            lane.windDown = ending;
            if (!BuildNext(lane)) break;
            c.serial.SendRequest(lane.telegram, protocol);
            ++lane.out.requests;
            if (c.requests) ++*c.requests;
            const CTelegram& t = lane.telegram;
            if (c.serial.ReceiveReply(lane.telegram) == CSerialIO::kReplyOk &&
                t.replyAddress == lane.out.device && t.replyFunction == t.function) {
                TakeReply(lane);
                std::this_thread::sleep_for(c.afterReplyPause);
            } else {
                Missed(lane);
            }
        }
        Judge(lane, tables, maxType, c.releases, c.onDevice);
    }
    return Judged(lanes, tables, maxType, c.releases, c.onDevice);
}

}  // namespace trovana
