#pragma once
// Simulated devices answering over loopback UDP from their own addresses, on a thread of the
// test, for tests of the communication thread.

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/udp_socket.h"
#include "sim/sim_plant.h"

namespace trovana::testing {

class UdpPlantPeer {
  public:
    // Devices `numbers` on 127.0.0.(base + n) at `port`.
    UdpPlantPeer(std::vector<uint8_t> numbers, uint8_t base, uint16_t port);
    ~UdpPlantPeer();
    bool Ok() const { return ok_; }
    // Runs `f` on the plant while the peer is not answering.
    template <typename F>
    auto WithPlant(F f) {
        std::lock_guard lock(mutex_);
        return f(plant_);
    }
    static uint32_t Address(uint8_t base, uint8_t device);
    int Requests() const { return requests_.load(); }

  private:
    void Loop();

    sim::SimPlant plant_;
    std::mutex mutex_;
    std::vector<std::pair<uint8_t, std::unique_ptr<platform::DatagramSocket>>> sockets_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    bool ok_ = true;
    std::thread thread_;
};

}  // namespace trovana::testing
