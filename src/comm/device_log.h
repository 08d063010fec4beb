#pragma once
// Recording the device log into "VokLog.log" beside the project folder, and on request onto the
// console.

#include <cstdint>
#include <filesystem>
#include <span>

#include "comm/reply_sinks.h"
#include "model/console.h"

namespace trovana {

class DeviceLogRecorder : public DeviceLogSink {
  public:
    explicit DeviceLogRecorder(Console* console) : console_(console) {}

    // 0x467: log mode 1 (new file) or 2 (append) and the echo switch. A second start while the
    // file is open closes it with its STOP line instead.
    void Start(int mode, bool echo, unsigned selectedDevice, const std::filesystem::path& logFile);
    // 0x469: STOP line and close; echo off. The log mode stays: records are fetched and dropped.
    void Stop(unsigned selectedDevice);
    // The STOP line and close, when the file is open (serial stop, restart).
    void CloseWithStopLine(unsigned selectedDevice);
    // A new connection: log mode 0, file closed.
    void Reset();

    int Mode() const { return mode_; }
    bool FileOpen() const { return open_; }
    bool Echo() const { return echo_; }

    void EvaluateLogRecords(std::span<const uint8_t> records) override;

  private:
    void Line(const std::string& text);  // into the file, and onto the console with the echo
    void Print(const std::string& text, bool lineEnd = true);

    Console* console_;
    int mode_ = 0;
    bool echo_ = false;
    bool open_ = false;
    std::filesystem::path path_;
};

// The log file of a project: "VokLog.log" in the folder that holds the project folder.
std::filesystem::path DeviceLogPath(const std::filesystem::path& projectDir);

}  // namespace trovana
