#pragma once
// The UDP transport: one datagram socket, bound at the project's UDP port.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "comm/device_link.h"
#include "comm/telegram.h"
#include "model/console.h"
#include "model/ikb_addr_list.h"
#include "platform/udp_socket.h"

namespace trovana {

class CUDPSocket final : public DatagramLink {
  public:
    CUDPSocket();
    ~CUDPSocket() override;

    // Binds at `port` (0: any free port; above 65535 refused) on `bindAddress` when it is set
    // ("a.b.c.d"), else on the local address through which the system reaches `firstDevice`
    // (0 = none known), else on any address. A failed bind leaves no socket, so every send
    // fails. Returns 1 or 0.
    // `deviceAddresses` are the addresses of the IKB list: a device simulated on this machine
    // may sit on the very loopback address that routes to it, and the PC must not take it.
    int Open(uint32_t port, const std::string& bindAddress, uint32_t firstDevice,
             std::span<const uint32_t> deviceAddresses = {});
    // Uses a socket made elsewhere (tests).
    void Attach(std::unique_ptr<platform::DatagramSocket> socket);
    bool IsOpen() const { return socket_ != nullptr; }
    void Close();
    const std::string& OpenError() const { return openError_; }
    // The last Open found no UDP socket to be had at all (socket() failed), not merely a bind
    // that failed.
    bool NoSocket() const { return noSocket_; }
    uint32_t BoundAddress() const { return boundAddress_; }
    uint16_t BoundPort() const { return boundPort_; }

    // Where a reply of another device than the one asked is told.
    void SetConsole(Console* console) { console_ = console; }
    // false: a reply may come from any port of the address the request went to, for coupling
    // modules that answer from a port of their own.
    void SetCheckSourcePort(bool check) { checkSourcePort_ = check; }

    // The device address and the frame without end byte, to (address, port); false for a port
    // outside 1..65535.
    bool SendDatagram(uint32_t address, uint32_t port, const CTelegram& telegram) override;
    // Waits what remains of `timeoutMs` after the last send for the reply of the device that
    // send asked, from the address and port it went to. Datagrams from anywhere else and
    // malformed ones are dropped unevaluated; a reply naming another device is dropped too, and
    // told once per request.
    bool ReceiveReply(CTelegram& telegram, int timeoutMs);

    // --- Several requests in flight at once (the parallel synchronisation).
    Arrival ReceiveAny(std::chrono::steady_clock::time_point deadline, Incoming& out) override;
    bool CheckSourcePort() const override { return checkSourcePort_; }
    // The attached socket's clock.
    std::chrono::steady_clock::time_point Now() const override;
    // --- end of the parallel part.

  private:
    std::unique_ptr<platform::DatagramSocket> socket_;
    std::string openError_;
    bool noSocket_ = false;
    uint32_t boundAddress_ = 0;
    uint16_t boundPort_ = 0;
    Console* console_ = nullptr;
    bool checkSourcePort_ = true;
    uint32_t peer_ = 0;
    uint16_t peerPort_ = 0;
    uint8_t asked_ = 0;  // the device address of the request
    std::chrono::steady_clock::time_point sentAt_{};
};

// The project's UDP port as a datagram carries it; nullopt outside 1..65535, with the reason.
[[nodiscard]] std::optional<uint16_t> ProjectUdpPort(uint32_t port, std::string& error);

// The first device address of the list (0 when it holds none): the bind rule's guide.
uint32_t FirstDeviceAddress(const CIkbAddrList& list);
// Every address the list gives a device.
std::vector<uint32_t> DeviceAddresses(const CIkbAddrList& list);

}  // namespace trovana
