#pragma once
// Sleep precision of the calling thread.

namespace trovana::platform {

// Lets the calling thread's sleeps end within a few microseconds of their time instead of the
// default 50 us slack: the serial transport's 1 ms pauses are then 1 ms, not 1.08.
void UseFineTimerSlack();

}  // namespace trovana::platform
