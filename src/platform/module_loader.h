#pragma once
// Loading shared modules by absolute path and looking up their exports by name.

#include <filesystem>
#include <string>

namespace trovana::platform {

class LoadedModule {
  public:
    // Opens the module at an absolute path; an invalid module (IsOpen() false) on failure.
    static LoadedModule Open(const std::filesystem::path& path);
    bool IsOpen() const { return handle_ != nullptr; }
    // The export's address, or nullptr when the module lacks it.
    void* Find(const char* exportName) const;
    const std::string& Error() const { return error_; }
    // Modules stay loaded until the process ends: no close.

  private:
    void* handle_ = nullptr;
    std::string error_;
};

// Directory of the running executable (from /proc/self/exe).
std::filesystem::path ExecutableDir();

}  // namespace trovana::platform
