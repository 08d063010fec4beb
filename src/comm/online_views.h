#pragma once
// The online views a user switches on: each asks the device for one state record per visit, in
// the step that serves it, and has the record posted to the window registered for it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "comm/comm_steps.h"
#include "comm/ui_port.h"

namespace trovana {

// In the order the steps serve them.
enum class ViewKind : uint8_t { VehicleByNumber, VehicleByIndex, Module, Ikb };
inline constexpr size_t kViewKinds = 4;

struct OnlineView {
    bool on = false;
    int64_t number = 0;  // the vehicle's number or poll-list index, the module, the IKB link
    int64_t window = 0;  // identifies the view to the user interface
};

// The extended request of a view: [sub-command, number] or [sub-command, 0, number low, high].
struct ViewRequest {
    std::array<uint8_t, 4> bytes{};
    uint8_t size = 0;
    std::span<const uint8_t> Data() const { return {bytes.data(), size}; }
};

// Where a state record goes.
struct ViewTarget {
    Msg message;
    int64_t window;
};

class OnlineViews {
  public:
    // One view per step: switching a kind on or off first switches off every kind its step
    // serves (the vehicle view asks by number or by index, never both).
    void Switch(ViewKind kind, bool on, int64_t number = 0, int64_t window = 0);
    void SwitchAllOff();
    bool AnyOn() const;
    const OnlineView& operator[](ViewKind kind) const;

    // The request of the view `step` serves; nullopt when none is on (or a vehicle view has no
    // vehicle yet).
    [[nodiscard]] std::optional<ViewRequest> RequestFor(CommStep step) const;
    // The window a state record answering `subCommand` goes to; nullopt when no view waits.
    [[nodiscard]] std::optional<ViewTarget> TargetOf(uint8_t subCommand) const;

  private:
    std::array<OnlineView, kViewKinds> views_{};
};

}  // namespace trovana
