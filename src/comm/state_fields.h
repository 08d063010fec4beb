#pragma once
// What an online view needs to lay out one shown field of a state record.

namespace trovana {

struct StateFieldInfo {
    const char* group;        // the frame the field sits in
    const char* label;        // the caption beside it; may be empty
    const char* name;         // what assistive technology calls it
    const char* placeholder;  // shown until a record arrives
};

}  // namespace trovana
