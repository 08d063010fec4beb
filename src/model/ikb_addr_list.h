#pragma once
// IKB address list: the IP address of the IKB module in front of each device (UDP connection).
// Published as immutable snapshots: the communication thread looks addresses up while the user
// interface changes the list, and a lookup sees the old or the new list, never a half-changed one.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace trovana {

struct CVokNrIPAddr {
    int32_t device = 0;
    // a.b.c.d with a in the lowest byte (the bytes in memory are network order); 0 = none.
    uint32_t address = 0;
    bool operator==(const CVokNrIPAddr&) const = default;
};

class CIkbAddrList {
  public:
    using Entries = std::vector<CVokNrIPAddr>;

    CIkbAddrList();
    // Address of the first entry for the device; 0 when there is none.
    uint32_t LookupAddress(int32_t device) const;
    void Append(int32_t device, uint32_t address);
    void StoreAddress(int32_t device, uint32_t address);
    void Remove(int32_t device);
    void RemoveAll();
    std::shared_ptr<const Entries> Snapshot() const;

  private:
    template <typename Change>
    void Modify(Change change);

    mutable std::mutex mutex_;
    std::shared_ptr<const Entries> entries_;
};

// a | b << 8 | c << 16 | d << 24.
uint32_t IpFromOctets(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
// "a.b.c.d".
std::string IpToText(uint32_t address);

}  // namespace trovana
