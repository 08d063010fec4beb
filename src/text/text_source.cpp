/*
 * Loads language modules and fetches texts from their exports. Load adds a module to a list and
 * publishes it through an atomic pointer; each lookup reads that pointer, finds the export by name
 * and calls it. A missing module, a missing export or a null result all end in the same empty
 * string, so callers never get a null text.
 */
#include "text/text_source.h"

#include <algorithm>
#include <memory>

namespace trovana {

namespace {
const char kEmpty[] = "";
using IndexExport = const char* (*)(uint32_t);
using NoArgExport = const char* (*)();
using RecordExport = const char** (*)(const char**);
}  // namespace

bool TextSource::Load(const std::filesystem::path& modulePath) {
    // Guards the list of modules; lookups use only the atomic pointer and take no lock.
    std::lock_guard lock(mutex_);
    for (const auto& m : loaded_) {
        if (m->path == modulePath) {
            current_.store(m.get());
            return true;
        }
    }
    auto handle = platform::LoadedModule::Open(modulePath);
    if (!handle.IsOpen()) return false;
    // Each module is allocated on its own, so current_ stays valid when the vector grows and moves
    // its entries.
    loaded_.push_back(std::make_unique<Module>(Module{modulePath, handle}));
    current_.store(loaded_.back().get());
    return true;
}

std::filesystem::path TextSource::CurrentPath() const {
    const Module* m = current_.load();
    return m ? m->path : std::filesystem::path();
}

void* TextSource::Find(const char* exportName) const {
    const Module* m = current_.load();
    return m ? m->handle.Find(exportName) : nullptr;
}

const char* TextSource::Text(const char* exportName, uint32_t index) const {
    auto fn = reinterpret_cast<IndexExport>(Find(exportName));
    const char* t = fn ? fn(index) : nullptr;
    return t ? t : kEmpty;
}

const char* TextSource::Text(const char* exportName) const {
    auto fn = reinterpret_cast<NoArgExport>(Find(exportName));
    const char* t = fn ? fn() : nullptr;
    return t ? t : kEmpty;
}

std::vector<const char*> TextSource::Record(const char* exportName, size_t slots) const {
    // Room beyond the known slots, in case a foreign module fills a longer record.
    std::vector<const char*> record(std::max<size_t>(slots, 64), kEmpty);
    auto fn = reinterpret_cast<RecordExport>(Find(exportName));
    if (fn) fn(record.data());
    record.resize(slots);
    for (auto& t : record) {
        // The export may have overwritten the preset empty text with null.
        if (t == nullptr) t = kEmpty;
    }
    return record;
}

const char* TextSource::RecordText(const char* exportName, size_t slots, size_t slot) const {
    // Tested before Record builds its vector, whose length is exactly slots.
    if (slot >= slots) return kEmpty;
    return Record(exportName, slots)[slot];
}

TextSource& Texts() {
    static TextSource source;
    return source;
}

std::filesystem::path TextModulePath(const std::filesystem::path& programDir, uint32_t language) {
    switch (language) {
        case 0:
            return programDir / "Dll" / "German.dll";
        case 1:
            return programDir / "Dll" / "English.dll";
        case 2:
            return programDir / "Dll" / "French.dll";
        // Other numbers fall back to English, taken from the program folder itself and not from
        // "Dll".
        default:
            return programDir / "English.dll";
    }
}

}  // namespace trovana
