/*
 * Owns at most one communication thread object: a start first ends the former one, then hands the
 * new one a fresh configuration before it runs, and Stop discards the object.
 */
#include "app/core_comm_control.h"

namespace trovana {

CoreCommControl::CoreCommControl(SharedState& shared, Console& console,
                                 std::function<CommConfig()> config)
    : shared_(shared), console_(console), config_(std::move(config)) {}

CoreCommControl::~CoreCommControl() {
    Stop();
}

bool CoreCommControl::Start(CTrovana3Doc& doc, UiPort& ui, bool udp) {
    Stop();
    comm_ = std::make_unique<CSerialComm>(doc, shared_, &ui, &console_);
    if (config_) comm_->SetConfig(config_());
    return comm_->Start(udp);
}

void CoreCommControl::Stop() {
    if (!comm_) return;
    comm_->Stop(true);
    comm_.reset();
}

bool CoreCommControl::Running() const {
    // The object stays after a failed start, so its existence alone does not mean a running
    // thread.
    return comm_ && comm_->Running();
}

void CoreCommControl::Post(Msg id, int64_t first, int64_t second) {
    if (comm_) comm_->Post(ThreadMessage{id, first, second, {}});
}

}  // namespace trovana
