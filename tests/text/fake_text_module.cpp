// A language module that lacks most exports and carries a template with foreign conversions.
#include <cstdint>

extern "C" {
__attribute__((visibility("default"))) const char* GetTextGeneral(uint32_t i) {
    return i == 0 ? "%s %s %s %d %n" : "";
}
__attribute__((visibility("default"))) const char** GetOpeningText(const char** r) {
    for (int i = 0; i < 7; ++i)
        r[i] = "fake";
    r[7] = "beyond";  // writes past the known record
    return r;
}
}
