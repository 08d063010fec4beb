#pragma once
// What work under the model lock has to tell others: window messages, reports to observers,
// records handed on to sinks. Collected while the lock is held and delivered in the order given
// once it is released, so that nothing outside the model ever runs under its lock.

#include <functional>
#include <vector>

#include "comm/ui_port.h"

namespace trovana {

class Deliveries {
  public:
    // Nothing is kept for a null port.
    void Post(UiPort* ui, UiMessage message);
    void Add(std::function<void()> delivery);
    // Runs them in order and forgets them; call with the model lock released.
    void Deliver();

  private:
    std::vector<std::function<void()>> pending_;
};

}  // namespace trovana
