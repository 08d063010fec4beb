/*
 * Queues calls and runs them later in order.
 */
#include "comm/deliveries.h"

#include <utility>

namespace trovana {

void Deliveries::Post(UiPort* ui, UiMessage message) {
    if (ui == nullptr) return;
    pending_.emplace_back([ui, m = std::move(message)]() mutable { ui->Post(std::move(m)); });
}

void Deliveries::Add(std::function<void()> delivery) {
    if (delivery) pending_.push_back(std::move(delivery));
}

void Deliveries::Deliver() {
    // Emptied before the loop, so a delivery added by a running one waits for the next Deliver.
    auto due = std::exchange(pending_, {});
    for (auto& d : due)
        d();
}

}  // namespace trovana
