/*
 * Supplies the display text of a connection status and steps the countdowns that two threads
 * change.
 */
#include "comm/shared_state.h"

namespace trovana {

const char* ConnectionStatusText(ConnectionStatus status) {
    switch (status) {
        case ConnectionStatus::Online:
            return "ONLINE";
        case ConnectionStatus::Offline:
            return "OFFLINE";
        case ConnectionStatus::NotConnected:
            break;
    }
    return "NOT CONNECTED";
}

std::optional<int32_t> CountDown(std::atomic<int32_t>& countdown) {
    int32_t v = countdown.load();
    // A failed exchange reloads v, so a 4 stored meanwhile is stepped to 3 instead of being
    // overwritten.
    while (v != 0 && !countdown.compare_exchange_weak(v, v - 1)) {
    }
    if (v == 0) return std::nullopt;
    return v - 1;
}

}  // namespace trovana
