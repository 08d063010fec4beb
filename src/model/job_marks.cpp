#include "model/job_marks.h"

namespace trovana {

void TableMarks::Mark(unsigned, CTabPrj& tab, uint8_t bits, bool on) {
    tab.mode = WithBits(tab.mode, static_cast<uint8_t>(bits & kJobBits), on);
}

JobMarks& ProjectMarks() {
    static TableMarks marks;
    return marks;
}

}  // namespace trovana
