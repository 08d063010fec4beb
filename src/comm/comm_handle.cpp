#include "comm/comm_handle.h"

namespace trovana {

ThreadCommHandle::ThreadCommHandle(SharedState& shared, Console& console, ConfigSource config)
    : shared_(shared), console_(console), config_(std::move(config)) {}

ThreadCommHandle::~ThreadCommHandle() {
    Stop();
}

bool ThreadCommHandle::Start(CTrovana3Doc& doc, UiPort& ui, const ConnectionRequest& request) {
    Stop();
    CommConfig config = config_ ? config_() : CommConfig{};
    config.serialPort = request.serialPort;
    if (request.onReport) config.onReport = request.onReport;
    if (request.onProgress) config.onProgress = request.onProgress;
    config.plant = request.plant;
    comm_ = std::make_unique<CSerialComm>(doc, shared_, &ui, &console_);
    comm_->SetConfig(std::move(config));
    return comm_->Start(request.udp);
}

void ThreadCommHandle::Stop() {
    if (!comm_) return;
    comm_->Stop(true);
    comm_.reset();
}

bool ThreadCommHandle::Running() const {
    return comm_ && comm_->Running();
}

void ThreadCommHandle::Post(ThreadMessage message) {
    if (comm_) comm_->Post(std::move(message));
}

}  // namespace trovana
