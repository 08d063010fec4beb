#pragma once
// Which table files the open of a project could not take in full: such a table holds what the
// open could read of it, if anything, and tells nothing about the file's own contents.

#include <cstdint>

#include "storage/project.h"

namespace trovana {

// The finding of the open for the file of catalogue entry n; null when the open took it.
const FileFinding* TableFileFinding(const OpenReport& report, uint16_t n);

}  // namespace trovana
