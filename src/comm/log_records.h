#pragma once
// The device's event log: one text line per 10-byte record.

#include <cstdint>
#include <span>
#include <string>

#include "platform/clock.h"

namespace trovana {

inline constexpr size_t kLogRecordBytes = 10;

// "%02d-%02d-%d %02d:%02d:%02d.%03d" of the PC's local time.
std::string LogTimeText(const platform::LocalDateTime& now);
// "%02d/%02d/%d %02d:%02d:%02d" for the START and STOP lines.
std::string LogDateText(const platform::LocalDateTime& now);

// The event's description: the module's template filled with the event name and its values,
// or the name alone for the name-only events.
std::string LogRecordDescription(std::span<const uint8_t, kLogRecordBytes> record);
// "K %02Xh T %6lu <time> <description> CP %u\n".
std::string LogRecordLine(std::span<const uint8_t, kLogRecordBytes> record,
                          const std::string& timeText);

}  // namespace trovana
