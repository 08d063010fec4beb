#pragma once
// One simulated device: its tables and checksums, its log, the vehicles it knows, and its answer
// to every request.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/sim_frames.h"
#include "sim/sim_layout.h"
#include "sim/sim_requests.h"
#include "sim/sim_states.h"
#include "sim/sim_vehicle.h"

namespace trovana::sim {

inline constexpr int kTables = 33;
inline constexpr int kVehicleTypes = 51;
inline constexpr int kLogRecordBytes = 10;
inline constexpr size_t kMaxLogRecordsPerReply = 24;  // 240 bytes
inline constexpr size_t kMaxQueuedLogRecords = 1000;
inline constexpr size_t kMaxPollList = 40;

// Status words of refused writes.
inline constexpr uint16_t kStatusBadLength = 0x0001;
inline constexpr uint16_t kStatusBadVehicleType = 0x0002;
inline constexpr uint16_t kStatusUnknownList = 0x0003;
inline constexpr uint16_t kStatusPollListFull = 0x0004;

using LogRecord = std::array<uint8_t, kLogRecordBytes>;

class SimDevice {
  public:
    explicit SimDevice(uint8_t number);

    uint8_t Number() const { return number_; }

    // The answer to a request addressed to this device (or to all, address 0). Broadcasts are
    // carried out but not answered.
    std::optional<Reply> Handle(const Request& request);

    // Tables: 0 the parameter table (188 bytes), 1..28 plain or layout bytes, 29..32 one table
    // per vehicle type.
    Bytes Table(unsigned table, unsigned vehicleType = 0) const;
    bool SetTable(unsigned table, unsigned vehicleType, const Bytes& bytes);
    // A change made at the device itself: it then reports 0xAAAA for the table until the PC
    // writes it again. With a length the table also takes that many bytes (the parameter table
    // only its own 188); false for a length the table cannot take.
    [[nodiscard]] bool ChangeInDevice(unsigned table, unsigned vehicleType,
                                      std::optional<size_t> length = std::nullopt);

    // 0xFFFF for a table without data, 0xAAAA for one changed in the device.
    uint16_t TableChecksum(unsigned table) const;
    uint16_t VehicleTypeChecksum(unsigned table, unsigned vehicleType) const;
    unsigned MaxVehicleType() const;
    uint8_t CurrentVehicleType() const { return currentVehicleType_; }
    uint8_t SelectedList() const { return selectedList_; }

    // The data of the checksum list reply for a list number (0 or 29..32).
    Bytes ChecksumList(uint8_t list) const;

    void AddLogRecord(uint8_t code, uint8_t b1, uint8_t b2, uint8_t b3, uint16_t node);
    size_t QueuedLogRecords() const { return log_.size(); }
    const std::array<uint8_t, 64>& LogParameters() const { return logParameters_; }

    // The project's number of position bits (the raw position of the vehicle state) and its
    // layout block count (tables 21 .. 21 + count - 1 hold the segments). 18 and 4 at first.
    void SetShape(unsigned positionBits, unsigned layoutBlocks);
    unsigned PositionBits() const { return positionBits_; }
    unsigned LayoutBlocks() const { return layoutBlocks_; }
    // The segments of the layout blocks as the device holds them now.
    SimLayout Layout() const;

    // The device's time; tests give their own clock.
    void SetClock(std::function<SimClock::time_point()> clock);

    // Counts a request that reached the device (also one it does not answer).
    void Count(const Request& request) { ++counts_[static_cast<size_t>(KindOf(request))]; }
    const RequestCounts& Counts() const { return counts_; }

    const std::vector<uint16_t>& PollList() const { return pollList_; }

    // Lets a vehicle drive at `speed` millimetres per second from the beginning of `segment`
    // (default: the segment it is in, else the first one); it joins the poll list. An empty
    // text, or why it cannot drive.
    std::string Drive(uint16_t vehicle, uint32_t speed, std::optional<unsigned> segment);
    // The vehicle stops where it is; false when it does not drive.
    bool StopDriving(uint16_t vehicle);
    // A vehicle the device knows, moved on to now; nullopt when it knows none of that number.
    std::optional<SimVehicle> VehicleNow(uint16_t vehicle);

  private:
    Reply Status(const Request& r, uint16_t status) const;
    Reply Extended(const Request& r);
    Reply VehicleCommand(const Request& r);
    Bytes VehicleState(uint16_t number);
    Bytes SimulatedVehicle(const uint8_t* record);
    void MoveVehicles();
    ModuleTraffic TrafficOfModule(unsigned module) const;
    CouplingTraffic TrafficOfCoupling(unsigned link, const SimLayout& layout) const;
    uint32_t TimeStamp() const;
    bool Records(uint8_t code) const;

    uint8_t number_;
    std::function<SimClock::time_point()> clock_;
    SimClock::time_point start_;
    unsigned positionBits_ = 18;
    unsigned layoutBlocks_ = 4;
    std::array<uint8_t, kParamBytes> param_{};
    std::array<Bytes, 29> tables_{};  // 1..28
    std::array<std::array<Bytes, kVehicleTypes>, 4> vehicleTypeTables_{};
    std::array<bool, kTables> changed_{};
    std::array<std::array<bool, kVehicleTypes>, 4> vehicleTypeChanged_{};
    uint8_t selectedList_ = 0;
    uint8_t currentVehicleType_ = 0;
    std::array<uint8_t, 64> logParameters_{};
    std::deque<LogRecord> log_;
    std::vector<uint16_t> pollList_;
    std::map<uint16_t, SimVehicle> vehicles_;
    RequestCounts counts_{};
    uint8_t moduleCounter_ = 0;
    uint8_t ikbCounter_ = 0;
    // Vehicles that drove into and out of each segment, modulo 256.
    std::array<uint8_t, 256> entered_{};
    std::array<uint8_t, 256> left_{};
};

}  // namespace trovana::sim
