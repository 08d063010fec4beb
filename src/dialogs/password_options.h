#pragma once
// The password settings dialog's presets and results.

#include <cstdint>
#include <string>

namespace trovana {

struct PasswordOptions {
    enum class Change { Keep, Clear, New };
    uint32_t adminMinutes = 15;
    uint32_t userMinutes = 15;
    bool adminSet = false;  // shown as a masked placeholder
    bool userSet = false;
    Change admin = Change::Keep;
    Change user = Change::Keep;
    std::string newAdmin;  // UTF-8, with Change::New
    std::string newUser;
};

}  // namespace trovana
