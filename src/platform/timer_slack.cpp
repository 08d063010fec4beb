/*
 * Asks for 1 ns of slack, because 0 would restore the default.
 */
#include "platform/timer_slack.h"

#include <sys/prctl.h>

namespace trovana::platform {

void UseFineTimerSlack() {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

}  // namespace trovana::platform
