#pragma once
// What the files a save writes held on disk when the project last read or wrote them, so that a
// save sees a file that went missing or that another program changed since.

#include <cstdint>
#include <map>
#include <string>

namespace trovana {

struct DiskFile {
    uintmax_t size = 0;
    int64_t modified = 0;  // modification time, nanoseconds
    // What the file holds below its header (which carries the time of writing), as
    // storage/ reckons it.
    uint32_t signature = 0;
    size_t bodySize = 0;
};

// By the path of the file as it lies.
using DiskFiles = std::map<std::string, DiskFile>;

}  // namespace trovana
