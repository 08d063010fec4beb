#pragma once
// Texts of the language module, looked up by export name at the point of use.
// Loaded modules stay loaded until the process ends; switching the language only changes which
// loaded module answers, so a text pointer handed out stays valid.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/module_loader.h"

namespace trovana {

class TextSource {
  public:
    // Loads (or finds again) the module at an absolute path and makes it the current one.
    // false when it cannot be loaded; the current module then stays as it was.
    bool Load(const std::filesystem::path& modulePath);
    bool HasModule() const { return current_.load() != nullptr; }
    std::filesystem::path CurrentPath() const;

    // Index export; the empty text when no module is loaded or it lacks the export.
    const char* Text(const char* exportName, uint32_t index) const;
    // Export without an argument.
    const char* Text(const char* exportName) const;
    // Slot of a record export of `slots` entries; the empty text outside the record.
    const char* RecordText(const char* exportName, size_t slots, size_t slot) const;
    std::vector<const char*> Record(const char* exportName, size_t slots) const;

  private:
    struct Module {
        std::filesystem::path path;
        platform::LoadedModule handle;
    };
    void* Find(const char* exportName) const;

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Module>> loaded_;  // never shrinks
    std::atomic<const Module*> current_{nullptr};
};

// The process-wide text source of the main program.
TextSource& Texts();

// Path of the module file for a language number, beside the executable's folder `programDir`.
std::filesystem::path TextModulePath(const std::filesystem::path& programDir, uint32_t language);

}  // namespace trovana
