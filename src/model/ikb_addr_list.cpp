/*
 * Keeps device addresses in a list that is replaced as a whole: Modify copies it under the mutex,
 * changes the copy and publishes that, so a reader's earlier snapshot stays unchanged. Lookup and
 * removal both act on the first entry for a device.
 */
#include "model/ikb_addr_list.h"

#include <string>

namespace trovana {

// An empty list, not a null pointer, so a lookup can dereference it before anything is stored.
CIkbAddrList::CIkbAddrList() : entries_(std::make_shared<const Entries>()) {}

std::shared_ptr<const CIkbAddrList::Entries> CIkbAddrList::Snapshot() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

uint32_t CIkbAddrList::LookupAddress(int32_t device) const {
    const auto entries = Snapshot();
    for (const auto& e : *entries) {
        if (e.device == device) return e.address;
    }
    return 0;
}

template <typename Change>
void CIkbAddrList::Modify(Change change) {
    std::lock_guard lock(mutex_);
    auto copy = std::make_shared<Entries>(*entries_);
    change(*copy);
    entries_ = std::move(copy);
}

// Does not look for an existing entry: a second one for the same device stays hidden behind the
// first until that is removed.
void CIkbAddrList::Append(int32_t device, uint32_t address) {
    Modify([&](Entries& e) { e.push_back({device, address}); });
}

void CIkbAddrList::StoreAddress(int32_t device, uint32_t address) {
    Modify([&](Entries& e) {
        for (auto& entry : e) {
            if (entry.device == device) {
                entry.address = address;
                return;
            }
        }
        e.push_back({device, address});
    });
}

void CIkbAddrList::Remove(int32_t device) {
    Modify([&](Entries& e) {
        for (auto it = e.begin(); it != e.end(); ++it) {
            if (it->device == device) {
                e.erase(it);
                return;
            }
        }
    });
}

void CIkbAddrList::RemoveAll() {
    Modify([](Entries& e) { e.clear(); });
}

uint32_t IpFromOctets(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    // Widened before the shift, as an octet from 128 up shifted by 24 would not fit an int; octets
    // 1, 2, 3, 4 give 0x04030201.
    return uint32_t{a} | uint32_t{b} << 8 | uint32_t{c} << 16 | uint32_t{d} << 24;
}

std::string IpToText(uint32_t v) {
    return std::to_string(v & 0xFF) + "." + std::to_string(v >> 8 & 0xFF) + "." +
           std::to_string(v >> 16 & 0xFF) + "." + std::to_string(v >> 24 & 0xFF);
}

}  // namespace trovana
