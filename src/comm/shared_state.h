#pragma once
// The program-wide values that the user interface and the communication thread share.
// Each is written whole by one side and read by the other; atomics make that well defined.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace trovana {

enum class ConnectionStatus : uint8_t { NotConnected, Online, Offline };

// "ONLINE", "OFFLINE" or "NOT CONNECTED".
const char* ConnectionStatusText(ConnectionStatus status);

struct SharedState {
    std::atomic<ConnectionStatus> connection{ConnectionStatus::NotConnected};
    // At most one release is set at a time (the main window keeps them exclusive).
    std::atomic<bool> downloadRelease{false};
    std::atomic<bool> uploadRelease{false};
    std::atomic<bool> autosyncRelease{false};
    // 0 = none: requests go out as broadcast.
    std::atomic<uint8_t> selectedDevice{0};
    // Vehicle number for the next vehicle command; the thread takes it with exchange(0).
    std::atomic<uint16_t> loginSoft{0};
    std::atomic<uint16_t> loginHard{0};
    std::atomic<uint16_t> logoutSoft{0};
    std::atomic<uint16_t> logoutHard{0};
    // Set to kLogParamTries by the commands; the thread sends or reads the log parameters while not
    // 0.
    std::atomic<int32_t> logParamWriteCountdown{0};
    std::atomic<int32_t> logParamReadCountdown{0};
    // Set to 5 on each UDP reply, counted down per request; 0 = no IKB TCP connection.
    std::atomic<uint8_t> udpLinkCounter{0};
    std::atomic<bool> autoDisconnect{false};
    // The thread's device log mode (0: none; 1 or 2 once the log was started on this
    // connection). It stays after the log is stopped, until the next connection.
    std::atomic<uint8_t> deviceLogMode{0};

    void ClearReleases() {
        downloadRelease = false;
        uploadRelease = false;
        autosyncRelease = false;
    }
};

// The requests a log parameter transfer is tried for.
inline constexpr int32_t kLogParamTries = 4;

// Takes one step off a countdown that the user interface may set at any time: the value after
// the step, or nullopt when it already stood at 0.
[[nodiscard]] std::optional<int32_t> CountDown(std::atomic<int32_t>& countdown);

}  // namespace trovana
