// Internal to the text module: the texts that several exports return, and the two ways an
// export picks its texts from a constant table.
#pragma once

#include <cstddef>
#include <cstdint>

namespace textmodule {

// One object each, so that every export and slot that shows the word gets the same pointer.
extern const char kEmpty[];
extern const char kOk[];
extern const char kAbbrechen[];
extern const char kNr[];
extern const char kHilfe[];
extern const char kMode[];
extern const char kFz[];
extern const char kIkbAdresse[];
extern const char kGeschwFahren[];
extern const char kGeschwHeben[];
extern const char kGeschwDrehen[];

template <std::size_t N>
const char* SelectText(const char* const (&texts)[N], uint32_t index, const char* fallback) {
    return index < N ? texts[index] : fallback;
}

template <std::size_t N>
const char** FillRecord(const char* const (&texts)[N], const char** record) {
    for (std::size_t slot = 0; slot < N; ++slot)
        record[slot] = texts[slot];
    return record;
}

}  // namespace textmodule
