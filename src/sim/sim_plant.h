#pragma once
// The simulated plant: the devices, how each of them misbehaves on request, and the control
// commands that change them.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/sim_device.h"
#include "sim/sim_frames.h"

namespace trovana::sim {

struct Faults {
    bool silent = false;
    int delayMs = 0;
    BadReply bad = BadReply::None;
    int badCount = 0;  // replies still to spoil; 0 with `bad` set = every reply
};

// What the plant sends back for one request.
struct Outgoing {
    Bytes bytes;
    int delayMs = 0;
    bool foreign = false;  // send from another address
};

class SimPlant {
  public:
    // Devices 1..75; an existing device is kept.
    SimDevice& Add(uint8_t number);
    SimDevice* Device(uint8_t number);
    std::vector<uint8_t> Numbers() const;

    // The reply, as it goes on the bus or into a datagram, to a request; the request's address
    // decides which device answers (over UDP the module in front of a device passes on what its
    // bus carries). nullopt: no answer.
    std::optional<Outgoing> Answer(const Request& request, bool bus);

    // One control command line; the answer is one or more lines ("OK ...", "ERR ...").
    std::string Command(const std::string& line);
    bool QuitRequested() const { return quit_; }

    Faults& FaultsOf(uint8_t number) { return faults_[number]; }

  private:
    std::string DeviceCommand(const std::vector<std::string>& words);
    std::vector<uint8_t> Targets(const std::string& word) const;

    std::map<uint8_t, std::unique_ptr<SimDevice>> devices_;
    std::map<uint8_t, Faults> faults_;
    bool quit_ = false;
};

// "1-3,5" -> 1 2 3 5 (devices 1..75); nullopt when the list is malformed.
std::optional<std::vector<uint8_t>> ParseDeviceList(const std::string& text);

// The commands, for --help and the "help" command.
const char* ControlHelp();

}  // namespace trovana::sim
