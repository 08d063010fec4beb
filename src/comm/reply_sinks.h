#pragma once
// Consumers of reply contents that live outside the reply evaluation.

#include <cstdint>
#include <span>

#include "comm/telegram.h"

namespace trovana {

// The device log evaluation: the record bytes of a log reply (after the two echo bytes).
class DeviceLogSink {
  public:
    virtual ~DeviceLogSink() = default;
    virtual void EvaluateLogRecords(std::span<const uint8_t> records) = 0;
};

// The vehicle simulation: the vehicle state answering the simulated vehicle last sent. The
// implementation knows which entry that was and routes a copy to its view.
class SimulationSink {
  public:
    virtual ~SimulationSink() = default;
    virtual void SimulatedVehicleState(std::span<const uint8_t, kVehicleStateBytes> state) = 0;
};

}  // namespace trovana
