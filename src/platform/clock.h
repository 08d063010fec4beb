#pragma once
// Local time for the "#Saved:" lines and the device log, with a fixed clock for tests.

#include <functional>

namespace trovana::platform {

struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4;  // 0 = Sunday
    int millisecond = 0;
};

LocalDateTime NowLocal();
// Replaces the clock (tests); an empty function restores the system clock.
void SetClockForTests(std::function<LocalDateTime()> clock);

}  // namespace trovana::platform
