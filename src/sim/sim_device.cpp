#include "sim/sim_device.h"

#include <algorithm>

#include "model/catalogue.h"
#include "model/checksum.h"

namespace trovana::sim {

namespace {

constexpr uint16_t kNone = 0xFFFF;
constexpr uint16_t kChangedInDevice = 0xAAAA;
constexpr size_t kMaxTableBytes = 240;

void PutWord(Bytes& b, uint16_t w) {
    b.push_back(static_cast<uint8_t>(w >> 8));
    b.push_back(static_cast<uint8_t>(w));
}

void Put16Le(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

void Put32Le(uint8_t* at, uint32_t v) {
    Put16Le(at, v);
    Put16Le(at + 2, v >> 16);
}

uint16_t Crc(const Bytes& b) {
    return b.empty() ? kNone : trovana::TableChecksum(b.data(), b.size());
}

// Log events of the device.
constexpr uint8_t kEventPosition = 11;
constexpr uint8_t kEventPollListIn = 40;
constexpr uint8_t kEventPollListOut = 41;
constexpr uint8_t kEventBoot = 250;
constexpr uint8_t kEventConfigure = 251;
constexpr uint8_t kEventOverrun = 254;

}  // namespace

SimDevice::SimDevice(uint8_t number) : number_(number), start_(std::chrono::steady_clock::now()) {
    AddLogRecord(kEventBoot, 0, 0, 0, number);
}

Bytes SimDevice::Table(unsigned t, unsigned f) const {
    if (t == 0) return Bytes(param_.begin(), param_.end());
    if (t < 29) return tables_[t];
    if (IsVehicleTypeTable(t) && f < kVehicleTypes) return vehicleTypeTables_[t - 29][f];
    return {};
}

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
    changed_[t] = std::any_of(vehicleTypeChanged_[t - 29].begin(),
                              vehicleTypeChanged_[t - 29].end(), [](bool c) { return c; });
    return true;
}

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
            const size_t kept = std::min(*length, bytes->size());
            bytes->resize(*length);
            for (size_t i = kept; i < *length; ++i)
                (*bytes)[i] = static_cast<uint8_t>(t + i);
        } else if (bytes->empty()) {
            bytes->push_back(0);
        }
        if (!bytes->empty()) (*bytes)[0] ^= 0x01;
    }
    changed_[t] = true;
    return true;
}

unsigned SimDevice::MaxVehicleType() const {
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
    for (unsigned f = 0; f <= MaxVehicleType(); ++f) {
        const uint16_t one = VehicleTypeChecksum(t, f);
        if (one == kNone) return kNone;
        c = ChecksumStep(c, static_cast<uint8_t>(one & 0xFF));
    }
    return c;
}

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
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start_)
                        .count();
    return static_cast<uint32_t>(ms / 10) & 0xFFFFFF;
}

bool SimDevice::Records(uint8_t code) const {
    if (code >= logParameters_.size()) return true;
    const uint8_t p = logParameters_[code];
    return p == 0 || p == 0x80;
}

void SimDevice::AddLogRecord(uint8_t code, uint8_t b1, uint8_t b2, uint8_t b3, uint16_t node) {
    if (!Records(code)) return;
    if (log_.size() >= kMaxQueuedLogRecords) {
        if (log_.back()[0] == kEventOverrun) return;
        code = kEventOverrun;
        b1 = b2 = b3 = 0;
    }
    const uint32_t t = TimeStamp();
    log_.push_back(LogRecord{code, b1, b2, b3, static_cast<uint8_t>(t),
                             static_cast<uint8_t>(t >> 8), static_cast<uint8_t>(t >> 16), number_,
                             static_cast<uint8_t>(node), static_cast<uint8_t>(node >> 8)});
}

Reply SimDevice::Status(const Request& r, uint16_t status) const {
    Reply reply{number_, r.function, {}};
    PutWord(reply.data, status);
    return reply;
}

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
            if (r.data[1] <= MaxVehicleType()) currentVehicleType_ = r.data[1];
            status = 0;
        }
        reply = Status(r, status);
    } else if (fn > 0x0F && fn <= 0x0F + 32) {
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
        const uint16_t vehicle =
            r.data.size() >= 2 ? static_cast<uint16_t>(r.data[0] << 8 | r.data[1]) : 0;
        const bool login = fn <= 0x4C;
        const auto at = std::find(pollList_.begin(), pollList_.end(), vehicle);
        if (login && at == pollList_.end()) pollList_.push_back(vehicle);
        if (!login && at != pollList_.end()) pollList_.erase(at);
        AddLogRecord(login ? kEventPollListIn : kEventPollListOut, 0, 0,
                     static_cast<uint8_t>(pollList_.size()), vehicle);
        reply = Status(r, vehicle == 0 ? kStatusBadLength : 0);
    } else if (fn == 0x80) {
        reply = Reply{number_, fn, Bytes(param_.begin(), param_.end())};
    } else if (fn == 0x8E) {
        reply = Reply{number_, fn, ChecksumList(selectedList_)};
    } else if (fn > 0x8F && fn <= 0x8F + 32) {
        const unsigned t = fn - 0x8Fu;
        Bytes data;
        if (IsVehicleTypeTable(t)) {
            data = {0x00, currentVehicleType_};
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
    if (broadcast) return std::nullopt;
    return reply;
}

Bytes SimDevice::VehicleState(uint16_t number) {
    Bytes s(90, 0);
    s[0] = number_;
    Put16Le(&s[2], number);
    const bool known = vehicles_.count(number) != 0 ||
                       std::find(pollList_.begin(), pollList_.end(), number) != pollList_.end();
    if (number == 0 || !known) return s;
    Vehicle& v = vehicles_[number];
    // Vehicles of the poll list creep along so that the views have something to show.
    if (!v.simulated) v.position = (v.position + 100) & 0x3FFFF;
    s[4] = v.statusA;
    s[5] = static_cast<uint8_t>((v.statusB & 0xFC) | ((v.position >> 16) & 0x03));
    s[6] = static_cast<uint8_t>(v.position >> 8);
    s[7] = static_cast<uint8_t>(v.position);
    s[8] = v.statusB;
    s[14] = static_cast<uint8_t>(1 + v.position / 10000 % 90);
    s[15] = s[14] > 1 ? static_cast<uint8_t>(s[14] - 1) : 0;
    s[16] = static_cast<uint8_t>(v.target);
    Put32Le(&s[22], v.position);
    Put32Le(&s[30], 0);
    return s;
}

Reply SimDevice::Extended(const Request& r) {
    const uint8_t sub = r.data[0];
    const uint8_t param = r.data[1];
    Reply reply{number_, r.function, {sub, param}};
    Bytes& d = reply.data;
    switch (sub) {
        case 0x81: {  // power module
            Bytes m(28, 0);
            m[0] = param;
            const size_t at = 44 + 4u * (param % 16);
            std::copy_n(param_.begin() + static_cast<long>(at), 4, m.begin() + 1);
            m[5] = static_cast<uint8_t>(TimeStamp());
            d.insert(d.end(), m.begin(), m.end());
            break;
        }
        case 0x82: {  // IKB coupling
            Bytes k(14, 0);
            const size_t at = 108 + 4u * (param % 20);
            k[0] = number_;
            k[1] = param_[at + 2];  // neighbouring device
            k[2] = param_[at + 1];
            k[3] = param_[at + 3];
            k[4] = 0x01;  // link up
            d.insert(d.end(), k.begin(), k.end());
            break;
        }
        case 0x83: {
            uint16_t vehicle = 0;
            if (r.data.size() >= 4 && param == 0) {
                vehicle = static_cast<uint16_t>(r.data[2] | r.data[3] << 8);
            } else if (param < pollList_.size()) {
                vehicle = pollList_[param];
            }
            const Bytes s = VehicleState(vehicle);
            d.insert(d.end(), s.begin(), s.end());
            break;
        }
        case 0x84: {
            for (size_t i = 0; i < kMaxLogRecordsPerReply && !log_.empty(); ++i) {
                d.insert(d.end(), log_.front().begin(), log_.front().end());
                log_.pop_front();
            }
            break;
        }
        case 0x85:
            if (r.data.size() == 2 + logParameters_.size()) {
                std::copy(r.data.begin() + 2, r.data.end(), logParameters_.begin());
            }
            d.insert(d.end(), logParameters_.begin(), logParameters_.end());
            break;
        case 0x8F: {
            if (r.data.size() < 12) return Reply{number_, 0x01, {}};
            const uint8_t* rec = &r.data[2];
            const auto vehicle = static_cast<uint16_t>(rec[0] | rec[1] << 8);
            Vehicle& v = vehicles_[vehicle];
            v.statusA = rec[2];
            v.statusB = rec[3] & 0xFC;
            v.position = static_cast<uint32_t>((rec[3] & 0x03) << 16 | rec[4] << 8 | rec[5]);
            v.target = static_cast<uint16_t>(rec[6] << 8 | rec[7]);
            v.simulated = true;
            AddLogRecord(kEventPosition, rec[5], rec[4], rec[3] & 0x03, vehicle);
            const Bytes s = VehicleState(vehicle);
            d.insert(d.end(), s.begin(), s.end());
            break;
        }
        default:
            return Reply{number_, 0x01, {}};
    }
    return reply;
}

}  // namespace trovana::sim
