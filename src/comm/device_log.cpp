/*
 * Turns device log records into text lines for a file and, with echo on, the console. Start opens
 * the file and writes the START line, EvaluateLogRecords adds a line per record, and
 * CloseWithStopLine ends the log. Line tests open_ and echo_ separately, so records can still be
 * shown while no file is open.
 */
#include "comm/device_log.h"

#include "comm/log_records.h"
#include "model/last_cfg.h"
#include "platform/files.h"
#include "storage/file_text.h"
#include "text/format.h"

namespace trovana {

std::filesystem::path DeviceLogPath(const std::filesystem::path& projectDir) {
    CLastCfg cfg;
    cfg.projectDir = projectDir;
    return cfg.ParentDir() / "VokLog.log";
}

void DeviceLogRecorder::Print(const std::string& text, bool lineEnd) {
    if (console_) console_->AppendConsoleText(text, kColourCurrent, lineEnd);
}

// File lines carry their own line ends; the console shows a line without its final one.
void DeviceLogRecorder::Line(const std::string& text) {
    if (open_) {
        std::string crlf;
        for (char c : text) {
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        platform::AppendToFile(path_, crlf);
    }
    if (echo_) {
        std::string shown = text;
        // Strips every trailing newline: the STOP line ends in two and is shown without either.
        while (!shown.empty() && shown.back() == '\n')
            shown.pop_back();
        Print(shown);
    }
}

void DeviceLogRecorder::Start(int mode, bool echo, unsigned selectedDevice,
                              const std::filesystem::path& logFile) {
    mode_ = mode;
    echo_ = echo;
    // The new mode and echo are already in force here, but logFile is ignored and the open file is
    // neither replaced nor reopened.
    if (open_) {
        CloseWithStopLine(selectedDevice);
        return;
    }
    path_ = logFile;
    bool ok;
    if (mode == 1) {
        FileText header;
        PutCommonHeader(header);
        ok = platform::ReplaceFile(path_, header.Bytes());
    } else {
        // Appending nothing shows whether the file can be used before open_ is set.
        const platform::AppendResult appended = platform::AppendWithoutFollowing(path_, "");
        ok = appended == platform::AppendResult::Appended;
        // A link in the log's place could lead out of the project's folders: say why.
        if (appended == platform::AppendResult::Link)
            Print(path_.string() + " " + platform::AppendProblem(appended));
    }
    if (!ok) {
        // Records are then fetched and dropped, as after a stop.
        Print(FormatText("Can't open %s", {path_.string()}));
        return;
    }
    // Set before the START line, since Line writes to the file only while open_ is true.
    open_ = true;
    Line(FormatText("Vok: %d  - START %s\n", {selectedDevice, LogDateText(platform::NowLocal())}));
}

void DeviceLogRecorder::CloseWithStopLine(unsigned selectedDevice) {
    if (!open_) return;
    Line(FormatText("Vok: %d  - STOP %s\n\n", {selectedDevice, LogDateText(platform::NowLocal())}));
    open_ = false;
}

void DeviceLogRecorder::Stop(unsigned selectedDevice) {
    // The echo goes off afterwards, so the STOP line still reaches the console.
    CloseWithStopLine(selectedDevice);
    echo_ = false;
}

// Writes no STOP line and leaves echo_ as it was; a caller wanting the line calls
// CloseWithStopLine first.
void DeviceLogRecorder::Reset() {
    mode_ = 0;
    open_ = false;
}

void DeviceLogRecorder::EvaluateLogRecords(std::span<const uint8_t> records) {
    // A length that is no multiple of the record size is refused whole, with no record taken from
    // it.
    if (records.size() % kLogRecordBytes != 0) {
        Print(FormatText("VokLogError: len:%d ?", {records.size()}));
        return;
    }
    for (size_t i = 0; i + kLogRecordBytes <= records.size(); i += kLogRecordBytes) {
        const std::string time = LogTimeText(platform::NowLocal());
        Line(LogRecordLine(records.subspan(i).first<kLogRecordBytes>(), time));
    }
}

}  // namespace trovana
