#pragma once
// The UDP transport: one datagram socket, bound at the project's UDP port.

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "comm/telegram.h"
#include "model/ikb_addr_list.h"
#include "platform/udp_socket.h"

namespace trovana {

class CUDPSocket {
  public:
    CUDPSocket();
    virtual ~CUDPSocket();

    // Binds at `port` on `bindAddress` when it is set ("a.b.c.d"), else on the local address
    // through which the system reaches `firstDevice` (0 = none known), else on any address. A
    // failed bind leaves no socket, so every send fails. Returns 1 or 0.
    // `deviceAddresses` are the addresses of the IKB list: a device simulated on this machine
    // may sit on the very loopback address that routes to it, and the PC must not take it.
    int Open(uint32_t port, const std::string& bindAddress, uint32_t firstDevice,
             std::span<const uint32_t> deviceAddresses = {});
    // Uses a socket made elsewhere (tests).
    void Attach(std::unique_ptr<platform::DatagramSocket> socket);
    bool IsOpen() const { return socket_ != nullptr; }
    void Close();
    const std::string& OpenError() const { return openError_; }
    uint32_t BoundAddress() const { return boundAddress_; }
    uint16_t BoundPort() const { return boundPort_; }

    // The device address and the frame without end byte, to (address, port).
    bool SendDatagram(uint32_t address, uint32_t port, const CTelegram& telegram);
    // Waits what remains of `timeoutMs` after the last send for a datagram from the address that
    // send went to; datagrams from anywhere else, and malformed ones, are dropped unevaluated.
    bool ReceiveReply(CTelegram& telegram, int timeoutMs);

  private:
    std::unique_ptr<platform::DatagramSocket> socket_;
    std::string openError_;
    uint32_t boundAddress_ = 0;
    uint16_t boundPort_ = 0;
    uint32_t peer_ = 0;
    std::chrono::steady_clock::time_point sentAt_{};
};

// The first device address of the list (0 when it holds none): the bind rule's guide.
uint32_t FirstDeviceAddress(const CIkbAddrList& list);
// Every address the list gives a device.
std::vector<uint32_t> DeviceAddresses(const CIkbAddrList& list);

}  // namespace trovana
