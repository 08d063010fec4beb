/*
 * Plays devices on loopback with one socket per number and a single thread that polls the sockets
 * in turn, lets the plant answer and replies to the sender. The mutex guards the plant, which
 * tests also reach while the thread runs.
 */
#include "udp_plant_peer.h"

#include <chrono>

#include "model/ikb_addr_list.h"
#include "sim/sim_frames.h"

namespace trovana::testing {

uint32_t UdpPlantPeer::Address(uint8_t base, uint8_t device) {
    // The sum is cut to 8 bits, so base + device has to stay within 255 to keep the addresses
    // apart.
    return IpFromOctets(127, 0, 0, static_cast<uint8_t>(base + device));
}

UdpPlantPeer::UdpPlantPeer(std::vector<uint8_t> numbers, uint8_t base, uint16_t port) {
    for (uint8_t n : numbers) {
        plant_.Add(n);
        auto opened = platform::OpenUdpSocket(Address(base, n), port, true);
        if (!opened.socket) {
            // The other devices still start; Ok() tells the test that one has no socket.
            ok_ = false;
            continue;
        }
        sockets_.emplace_back(n, std::move(opened.socket));
    }
    // Started last, because Loop() walks the sockets without a lock.
    thread_ = std::thread([this] { Loop(); });
}

UdpPlantPeer::~UdpPlantPeer() {
    stop_ = true;
    thread_.join();
}

void UdpPlantPeer::Loop() {
    using namespace std::chrono;
    std::array<uint8_t, 512> buffer{};
    while (!stop_) {
        bool any = false;
        for (auto& [number, socket] : sockets_) {
            // A silent socket holds up the round for about 2 ms, which also bounds how late an
            // idle loop sees stop_.
            if (socket->WaitReadable(steady_clock::now() + milliseconds(2)) !=
                platform::DatagramSocket::Wait::Readable) {
                continue;
            }
            const auto got = socket->ReceiveFrom(buffer);
            if (got.status != platform::DatagramSocket::Status::Datagram) continue;
            any = true;
            const auto request = sim::ParseUdpRequest(std::span(buffer.data(), got.size));
            if (!request) continue;
            ++requests_;
            std::optional<sim::Outgoing> out;
            {
                // The lock ends before the delay and the sending, so WithPlant() does not have to
                // wait for them.
                std::lock_guard lock(mutex_);
                out = plant_.Answer(*request, false);
            }
            if (!out) continue;
            if (out->delayMs > 0) std::this_thread::sleep_for(milliseconds(out->delayMs));
            socket->SendTo(got.fromAddress, got.fromPort, out->bytes);
        }
        (void)any;
    }
}

}  // namespace trovana::testing
