/*
 * Plays one device: it keeps the parameter and table bytes, the vehicles, the poll list and the
 * event log, and answers requests from them. Handle is the entry for requests and passes vehicle
 * commands to VehicleCommand and function 0xFF to Extended. No timer moves the vehicles;
 * MoveVehicles brings them up to the clock's present time, and whatever reads or changes a drive
 * calls it first. The vehicle positions depend on the layout, which is rebuilt from the table
 * bytes when needed. The remaining public calls change tables or drives from the simulator's side.
 */
#include "sim/sim_device.h"

#include <algorithm>

#include "comm/state_decode_vehicle.h"
#include "model/catalogue.h"
#include "model/checksum.h"

namespace trovana::sim {

namespace {

// Stands for an empty or unknown table, and is also the start value when the checksums of the
// vehicle types are combined.
constexpr uint16_t kNone = 0xFFFF;
// Reported in place of a checksum from ChangeInDevice until the table is written again through
// SetTable.
constexpr uint16_t kChangedInDevice = 0xAAAA;
// Vehicle-type tables may hold two bytes less, 238, because they travel behind a two-byte prefix.
constexpr size_t kMaxTableBytes = 240;

// High byte first: 0x1234 is appended as 0x12, 0x34.
void PutWord(Bytes& b, uint16_t w) {
    b.push_back(static_cast<uint8_t>(w >> 8));
    b.push_back(static_cast<uint8_t>(w));
}

uint16_t Crc(const Bytes& b) {
    return b.empty() ? kNone : trovana::TableChecksum(b.data(), b.size());
}

// Log events of the device.
constexpr uint8_t kEventPosition = 11;
constexpr uint8_t kEventPollListIn = 40;
constexpr uint8_t kEventPollListOut = 41;
constexpr uint8_t kEventSegmentChanged = 44;
constexpr uint8_t kEventBoot = 250;
constexpr uint8_t kEventConfigure = 251;
constexpr uint8_t kEventOverrun = 254;

}  // namespace

// The boot record comes last because its time stamp is measured from start_, which in turn is read
// from clock_.
SimDevice::SimDevice(uint8_t number)
    : number_(number), clock_([] { return SimClock::now(); }), start_(clock_()) {
    AddLogRecord(kEventBoot, 0, 0, 0, number);
}

void SimDevice::SetShape(unsigned positionBits, unsigned layoutBlocks) {
    positionBits_ = positionBits;
    layoutBlocks_ = std::min(layoutBlocks, kMaxLayoutBlocks);
}

// The start is taken again from the new clock, since time stamps are differences to it and two
// clocks need not share a zero. Records already in the log keep their old stamps.
void SimDevice::SetClock(std::function<SimClock::time_point()> clock) {
    clock_ = std::move(clock);
    start_ = clock_();
}

// Built from the table bytes at every call, so a written layout table takes effect with the next
// one. Loops over vehicles therefore build it once and pass it on.
SimLayout SimDevice::Layout() const {
    std::vector<const Bytes*> blocks;
    for (unsigned b = 0; b < layoutBlocks_; ++b)
        blocks.push_back(&tables_[kFirstLayoutTable + b]);
    return SimLayout::FromBlocks(blocks);
}

// Table 0 is the parameter block, 1 to 28 are plain tables, and the vehicle-type tables start at
// 29. The vehicle type f matters for the last kind alone; an index out of range gives no bytes.
Bytes SimDevice::Table(unsigned t, unsigned f) const {
    if (t == 0) return Bytes(param_.begin(), param_.end());
    if (t < 29) return tables_[t];
    if (IsVehicleTypeTable(t) && f < kVehicleTypes) return vehicleTypeTables_[t - 29][f];
    return {};
}

// A refused write changes nothing. An accepted one clears the changed mark, so the real checksum
// is reported again. Only the parameter block needs an exact length; the others have an upper
// limit.
bool SimDevice::SetTable(unsigned t, unsigned f, const Bytes& bytes) {
    if (t == 0) {
        if (bytes.size() != kParamBytes) return false;
        std::copy(bytes.begin(), bytes.end(), param_.begin());
        changed_[0] = false;
        return true;
    }
    if (t < 29) {
        if (bytes.size() > kMaxTableBytes) return false;
        tables_[t] = bytes;
        changed_[t] = false;
        return true;
    }
    if (!IsVehicleTypeTable(t) || f >= kVehicleTypes || bytes.size() > kMaxTableBytes - 2) {
        return false;
    }
    vehicleTypeTables_[t - 29][f] = bytes;
    vehicleTypeChanged_[t - 29][f] = false;
    // The table's mark sums up its vehicle types: with types 0 and 2 changed, writing type 0
    // leaves it set until type 2 is written too.
    changed_[t] = std::any_of(vehicleTypeChanged_[t - 29].begin(),
                              vehicleTypeChanged_[t - 29].end(), [](bool c) { return c; });
    return true;
}

// Acts as if someone had altered the table at the device itself: the bytes differ afterwards and
// the checksum reads 0xAAAA. The limits are checked before anything is touched. Without a length
// the size stays, except that an empty table gets one byte.
bool SimDevice::ChangeInDevice(unsigned t, unsigned f, std::optional<size_t> length) {
    if (t >= kTables) return false;
    Bytes* bytes = nullptr;
    if (t == 0) {
        if (length && *length != kParamBytes) return false;
        param_[4] ^= 0x01;
    } else if (t < 29) {
        if (length && *length > kMaxTableBytes) return false;
        bytes = &tables_[t];
    } else {
        // A vehicle-type table travels behind [0x00, vehicle type].
        if (f >= kVehicleTypes || (length && *length > kMaxTableBytes - 2)) return false;
        bytes = &vehicleTypeTables_[t - 29][f];
        vehicleTypeChanged_[t - 29][f] = true;
    }
    if (bytes) {
        if (length) {
            // Bytes up to the shorter length survive and new ones are filled with t + i: table 5
            // grown from 2 to 4 bytes gets 7 and 8 at the end.
            const size_t kept = std::min(*length, bytes->size());
            bytes->resize(*length);
            for (size_t i = kept; i < *length; ++i)
                (*bytes)[i] = static_cast<uint8_t>(t + i);
        } else if (bytes->empty()) {
            bytes->push_back(0);
        }
        // Flipping a bit makes the content differ even when the length stays the same. A table cut
        // to length 0 has no byte to flip.
        if (!bytes->empty()) (*bytes)[0] ^= 0x01;
    }
    changed_[t] = true;
    return true;
}

unsigned SimDevice::MaxVehicleType() const {
    // The highest valid type, not a count, so loops over it run with <=. The cap keeps a large
    // parameter byte from indexing past the vehicle-type arrays.
    return std::min<unsigned>(param_[39], kVehicleTypes - 1);
}

uint16_t SimDevice::VehicleTypeChecksum(unsigned t, unsigned f) const {
    if (!IsVehicleTypeTable(t) || f >= kVehicleTypes) return kNone;
    if (vehicleTypeChanged_[t - 29][f]) return kChangedInDevice;
    return Crc(vehicleTypeTables_[t - 29][f]);
}

uint16_t SimDevice::TableChecksum(unsigned t) const {
    if (t >= kTables) return kNone;
    if (changed_[t]) return kChangedInDevice;
    if (t == 0) return trovana::TableChecksum(param_.data(), param_.size());
    if (t < 29) return Crc(tables_[t]);
    // One value over the vehicle types, as the PC combines its own.
    uint16_t c = kNone;
    // Only the low byte of each type's checksum enters the sum, in rising order of type. A single
    // empty table makes the whole result kNone. Types changed in the device do not get this far,
    // as the table's own mark has returned already.
    for (unsigned f = 0; f <= MaxVehicleType(); ++f) {
        const uint16_t one = VehicleTypeChecksum(t, f);
        if (one == kNone) return kNone;
        c = ChecksumStep(c, static_cast<uint8_t>(one & 0xFF));
    }
    return c;
}

// List 0 holds one word per table, a vehicle-type list one word per type: with a highest type of 3
// that is 2 + 4 * 2 = 10 bytes. Any other list number leaves just the two leading bytes.
Bytes SimDevice::ChecksumList(uint8_t list) const {
    Bytes b{list, currentVehicleType_};
    if (list == 0) {
        for (unsigned t = 0; t < kTables; ++t)
            PutWord(b, TableChecksum(t));
    } else if (IsVehicleTypeTable(list)) {
        for (unsigned f = 0; f <= MaxVehicleType(); ++f)
            PutWord(b, VehicleTypeChecksum(list, f));
    }
    return b;
}

uint32_t SimDevice::TimeStamp() const {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock_() - start_).count();
    // Counts steps of 10 ms in 24 bits: 1234 ms gives 123. The count returns to 0 after 16777216
    // steps, about 46.6 hours.
    return static_cast<uint32_t>(ms / 10) & 0xFFFFFF;
}

bool SimDevice::Records(uint8_t code) const {
    // Codes beyond the parameter list cannot be switched off; with 64 parameters this covers boot,
    // configure and overrun.
    if (code >= logParameters_.size()) return true;
    const uint8_t p = logParameters_[code];
    return p == 0 || p == 0x80;
}

void SimDevice::AddLogRecord(uint8_t code, uint8_t b1, uint8_t b2, uint8_t b3, uint16_t node) {
    if (!Records(code)) return;
    // A full log takes one more record, the overrun mark, and then drops events while that mark is
    // last. The queue can thus be one longer than the limit. Recording resumes once enough records
    // have been fetched to bring it below the limit.
    if (log_.size() >= kMaxQueuedLogRecords) {
        if (log_.back()[0] == kEventOverrun) return;
        code = kEventOverrun;
        b1 = b2 = b3 = 0;
    }
    const uint32_t t = TimeStamp();
    // Time stamp and node are stored low byte first, unlike the words from PutWord.
    log_.push_back(LogRecord{code, b1, b2, b3, static_cast<uint8_t>(t),
                             static_cast<uint8_t>(t >> 8), static_cast<uint8_t>(t >> 16), number_,
                             static_cast<uint8_t>(node), static_cast<uint8_t>(node >> 8)});
}

Reply SimDevice::Status(const Request& r, uint16_t status) const {
    Reply reply{number_, r.function, {}};
    PutWord(reply.data, status);
    return reply;
}

// Requests to address 0 are carried out like the others but get no answer. An unknown function is
// answered with function 0x01 and no data.
std::optional<Reply> SimDevice::Handle(const Request& r) {
    const bool broadcast = r.address == 0;
    std::optional<Reply> reply;
    const uint8_t fn = r.function;
    if (fn == 0x00) {
        const bool ok = SetTable(0, 0, r.data);
        if (ok) AddLogRecord(kEventConfigure, 0, 0, 0, 0);
        reply = Status(r, ok ? 0 : kStatusBadLength);
    } else if (fn == 0x0E) {
        uint16_t status = kStatusUnknownList;
        if (r.data.size() >= 2 && (r.data[0] == 0 || IsVehicleTypeTable(r.data[0]))) {
            selectedList_ = r.data[0];
            // A type above the highest one is ignored, while the list is still selected and the
            // status is 0. This check also keeps currentVehicleType_ usable as an index when a
            // table is read.
            if (r.data[1] <= MaxVehicleType()) currentVehicleType_ = r.data[1];
            status = 0;
        }
        reply = Status(r, status);
    } else if (fn > 0x0F && fn <= 0x0F + 32) {
        // Functions 0x10 to 0x2F write tables 1 to 32: 0x2C is 44 - 15 = 29, the first
        // vehicle-type table. Reading uses the same step from 0x8F.
        const unsigned t = fn - 0x0Fu;
        uint16_t status = 0;
        if (IsVehicleTypeTable(t)) {
            if (r.data.size() < 2 || r.data[1] >= kVehicleTypes) {
                status = kStatusBadVehicleType;
            } else if (!SetTable(t, r.data[1], Bytes(r.data.begin() + 2, r.data.end()))) {
                status = kStatusBadLength;
            }
        } else if (!SetTable(t, 0, r.data)) {
            status = kStatusBadLength;
        }
        reply = Status(r, status);
    } else if (fn >= 0x4B && fn <= 0x4E) {
        reply = VehicleCommand(r);
    } else if (fn == 0x80) {
        reply = Reply{number_, fn, Bytes(param_.begin(), param_.end())};
    } else if (fn == 0x8E) {
        reply = Reply{number_, fn, ChecksumList(selectedList_)};
    } else if (fn > 0x8F && fn <= 0x8F + 32) {
        const unsigned t = fn - 0x8Fu;
        Bytes data;
        if (IsVehicleTypeTable(t)) {
            data = {0x00, currentVehicleType_};
            // A read request names no vehicle type; the type chosen last through 0x0E decides
            // which table is sent.
            const Bytes& b = vehicleTypeTables_[t - 29][currentVehicleType_];
            data.insert(data.end(), b.begin(), b.end());
        } else {
            data = tables_[t];
        }
        reply = Reply{number_, fn, std::move(data)};
    } else if (fn == 0xFF && r.data.size() >= 2) {
        reply = Extended(r);
    } else {
        reply = Reply{number_, 0x01, {}};
    }
    // Tested at the end, so that a broadcast has had its full effect before the reply is dropped.
    if (broadcast) return std::nullopt;
    return reply;
}

Reply SimDevice::VehicleCommand(const Request& r) {
    if (r.data.size() != 2) return Status(r, kStatusBadLength);
    // High byte first here, whereas the extended functions 0x83 and 0x8F carry the vehicle number
    // low byte first.
    const auto vehicle = static_cast<uint16_t>(r.data[0] << 8 | r.data[1]);
    if (vehicle == 0) return Status(r, kStatusBadLength);
    const bool login = r.function == 0x4B || r.function == 0x4C;
    const auto at = std::find(pollList_.begin(), pollList_.end(), vehicle);
    if (login) {
        // A repeated log-in adds no second entry and no log record, and succeeds even with a full
        // list.
        if (at == pollList_.end()) {
            if (pollList_.size() >= kMaxPollList) return Status(r, kStatusPollListFull);
            pollList_.push_back(vehicle);
            AddLogRecord(kEventPollListIn, 0, 0, static_cast<uint8_t>(pollList_.size()), vehicle);
        }
        vehicles_[vehicle].number = vehicle;
        return Status(r, 0);
    }
    if (at != pollList_.end()) {
        // Worked out before the erase, which invalidates the iterator. The index in the log counts
        // from 1, as the poll-list index in Extended does.
        const auto index = static_cast<uint8_t>(at - pollList_.begin() + 1);
        pollList_.erase(at);
        AddLogRecord(kEventPollListOut, 0, 0, index, vehicle);
    }
    // A soft log-out leaves the vehicle standing where it is; a hard one forgets it.
    if (r.function == 0x4E) {
        vehicles_.erase(vehicle);
    } else if (const auto known = vehicles_.find(vehicle); known != vehicles_.end()) {
        // The way driven up to now must be counted before the drive ends, or the vehicle would
        // stop at the place of its last update.
        MoveVehicles();
        known->second.driving = false;
    }
    return Status(r, 0);
}

// Carries the vehicles forward to the present and books every segment change in the counters and
// the log. One clock reading serves them all, so their positions belong to the same moment. With
// nobody driving it returns before building the layout.
void SimDevice::MoveVehicles() {
    const bool anyDriving = std::any_of(vehicles_.begin(), vehicles_.end(),
                                        [](const auto& entry) { return entry.second.driving; });
    if (!anyDriving) return;
    const SimLayout layout = Layout();
    const auto now = clock_();
    for (auto& [number, v] : vehicles_) {
        for (const SegmentChange& c : DriveOn(v, layout, now)) {
            ++left_[c.from];
            ++entered_[c.to];
            AddLogRecord(kEventSegmentChanged, c.to, c.from, 0, number);
        }
    }
}

Bytes SimDevice::VehicleState(uint16_t number) {
    MoveVehicles();
    const auto it = vehicles_.find(number);
    if (number == 0 || it == vehicles_.end()) {
        return VehicleStateBytes(number_, number, nullptr, positionBits_, SimLayout{});
    }
    Bytes s = VehicleStateBytes(number_, number, &it->second, positionBits_, Layout());
    // Set after the bytes are built, so that VehicleStateBytes still sees the position of the
    // previous query.
    it->second.lastPosition = it->second.position;
    return s;
}

Bytes SimDevice::SimulatedVehicle(const uint8_t* rec) {
    const auto vehicle = static_cast<uint16_t>(rec[0] | rec[1] << 8);
    const uint8_t high = PositionMask(positionBits_);
    // Must be asked before the next line, where the index operator creates a missing vehicle.
    const bool fresh = vehicles_.count(vehicle) == 0;
    SimVehicle& v = vehicles_[vehicle];
    v.number = vehicle;
    v.simulated = true;
    v.driving = false;
    v.statusA = rec[2];
    v.statusB = static_cast<uint8_t>(rec[3] & ~high);
    // The byte rec[3] is shared: bits under the mask are the top of the position, the others
    // belong to statusB. With a mask of 0x0F, the bytes A3 12 34 give position 0x031234 and
    // statusB 0xA0.
    v.position = static_cast<uint32_t>((rec[3] & high) << 16 | rec[4] << 8 | rec[5]);
    v.routeTarget = static_cast<uint16_t>(rec[6] << 8 | rec[7]);
    if (fresh) v.firstPosition = v.lastPosition = v.position;
    const SimLayout layout = Layout();
    const SimSegment* in = layout.Containing(v.position);
    // Segment 0 means that the position lies in no segment. Staying in the same segment leaves the
    // counters alone.
    const uint8_t segment = in != nullptr ? in->number : 0;
    if (segment != v.segment) {
        ++left_[v.segment];
        ++entered_[segment];
        v.lastSegment = v.segment;
        v.segment = segment;
    }
    AddLogRecord(kEventPosition, static_cast<uint8_t>(v.position),
                 static_cast<uint8_t>(v.position >> 8), static_cast<uint8_t>(v.position >> 16),
                 vehicle);
    return VehicleState(vehicle);
}

ModuleTraffic SimDevice::TrafficOfModule(unsigned module) const {
    ModuleTraffic t;
    const uint8_t* e = ModuleEntry(param_, module);
    if (e == nullptr || e[2] == 0) return t;
    t.entered = entered_[e[2]];
    t.left = left_[e[2]];
    // The first vehicle found in the module's segment is reported as holding it; further ones do
    // not show.
    for (const auto& [number, v] : vehicles_) {
        if (v.segment == e[2]) {
            t.lockedBy = number;
            break;
        }
    }
    return t;
}

CouplingTraffic SimDevice::TrafficOfCoupling(unsigned link, const SimLayout& layout) const {
    CouplingTraffic t;
    const uint8_t* e = CouplingEntry(param_, link);
    const SimSegment* segment = e != nullptr ? layout.Find(e[1]) : nullptr;
    if (segment == nullptr) return t;
    for (const auto& [number, v] : vehicles_) {
        if (v.segment == segment->number && v.position >= segment->begin) {
            t.vehicle = number;
            // The distance from the segment's start, held to 16 bits: position 1500 in a segment
            // from 1200 gives 300, and 70000 would be sent as 65535.
            t.way = static_cast<uint16_t>(std::min<uint32_t>(v.position - segment->begin, 0xFFFF));
            break;
        }
    }
    return t;
}

// The reply begins by repeating both request bytes, so the request must have at least two; Handle
// sees to that.
Reply SimDevice::Extended(const Request& r) {
    const uint8_t sub = r.data[0];
    const uint8_t param = r.data[1];
    Reply reply{number_, r.function, {sub, param}};
    Bytes& d = reply.data;
    auto append = [&d](const Bytes& b) { d.insert(d.end(), b.begin(), b.end()); };
    switch (sub) {
        case 0x81:  // power module 1..16
            // Brings the counters and positions up to date, since the traffic helpers only read
            // what is stored.
            MoveVehicles();
            append(ModuleStateBytes(param_, param, ++moduleCounter_, TrafficOfModule(param)));
            break;
        case 0x82:  // IKB coupling 1..20
            MoveVehicles();
            append(IkbStateBytes(number_, param_, param, ++ikbCounter_,
                                 TrafficOfCoupling(param, Layout())));
            break;
        case 0x83: {
            // By number: [0x83, 0, low, high]; by poll-list index: [0x83, index], the first
            // vehicle of the list at index 1 (and 0).
            uint16_t vehicle = 0;
            if (r.data.size() >= 4 && param == 0) {
                vehicle = static_cast<uint16_t>(r.data[2] | r.data[3] << 8);
            } else {
                const size_t index = param == 0 ? 1 : param;
                if (index <= pollList_.size()) vehicle = pollList_[index - 1];
            }
            append(VehicleState(vehicle));
            break;
        }
        case 0x84:
            MoveVehicles();
            // Records leave the queue as they are copied, oldest first, so a record is sent once
            // and the next request goes on behind it.
            for (size_t i = 0; i < kMaxLogRecordsPerReply && !log_.empty(); ++i) {
                d.insert(d.end(), log_.front().begin(), log_.front().end());
                log_.pop_front();
            }
            break;
        case 0x85:
            // A write with another count than 64 changes nothing; the answer shows it.
            if (r.data.size() == 2 + logParameters_.size()) {
                std::copy(r.data.begin() + 2, r.data.end(), logParameters_.begin());
            }
            append(Bytes(logParameters_.begin(), logParameters_.end()));
            break;
        case 0x8F:
            // Two leading bytes and a record of ten; SimulatedVehicle gets a bare pointer and
            // relies on this length.
            if (r.data.size() != 12) return Reply{number_, 0x01, {}};
            append(SimulatedVehicle(&r.data[2]));
            break;
        default:
            return Reply{number_, 0x01, {}};
    }
    return reply;
}

// Returns an empty string on success, otherwise the reason. The checks come before the poll list
// or the vehicle is touched, so a refused drive leaves no half-made entry.
std::string SimDevice::Drive(uint16_t vehicle, uint32_t speed, std::optional<unsigned> segment) {
    if (vehicle == 0) return "vehicle 0 cannot drive";
    MoveVehicles();
    const SimLayout layout = Layout();
    if (layout.Empty()) return "no segments in the layout blocks";
    const SimSegment* from = segment ? layout.Find(*segment) : nullptr;
    if (segment && from == nullptr) return "no segment " + std::to_string(*segment);
    const bool listed = std::find(pollList_.begin(), pollList_.end(), vehicle) != pollList_.end();
    if (!listed && pollList_.size() >= kMaxPollList) return "the poll list is full";
    if (!listed) {
        pollList_.push_back(vehicle);
        AddLogRecord(kEventPollListIn, 0, 0, static_cast<uint8_t>(pollList_.size()), vehicle);
    }
    SimVehicle& v = vehicles_[vehicle];
    v.number = vehicle;
    const SimSegment* at = layout.Find(v.segment);
    const auto now = clock_();
    // With no segment asked for, a vehicle inside its known segment continues from its place; one
    // that is new or outside starts anew.
    if (from == nullptr && at != nullptr && v.position >= at->begin && v.position <= at->end) {
        // Drives on from where it stands.
        v.simulated = false;
        v.driving = true;
        v.speed = std::min(speed, kMaxSpeed);
        v.since = now;
        v.carried = 0;
    } else {
        // First() can be dereferenced because an empty layout was turned away above.
        StartDriving(v, from != nullptr ? *from : *layout.First(), speed, now);
    }
    return "";
}

// The vehicle halts where it is at this moment and stays in the poll list. An unknown or already
// standing one gives false.
bool SimDevice::StopDriving(uint16_t vehicle) {
    MoveVehicles();
    const auto it = vehicles_.find(vehicle);
    if (it == vehicles_.end() || !it->second.driving) return false;
    it->second.driving = false;
    return true;
}

// Returns a copy and leaves lastPosition alone, so looking at a vehicle this way does not disturb
// the next state reply.
std::optional<SimVehicle> SimDevice::VehicleNow(uint16_t vehicle) {
    MoveVehicles();
    const auto it = vehicles_.find(vehicle);
    if (it == vehicles_.end()) return std::nullopt;
    return it->second;
}

}  // namespace trovana::sim
