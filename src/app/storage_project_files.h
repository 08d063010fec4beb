#pragma once
// The project operations of the file layer for the main window's commands.

#include "app/project_files.h"

namespace trovana {

class StorageProjectFiles final : public ProjectFiles {
  public:
    bool Open(CTrovana3Doc& doc, const std::filesystem::path& mainFile,
              Progress* progress) override;
    bool New(CTrovana3Doc& doc) override;
    bool Save(CTrovana3Doc& doc) override;
    bool SaveAs(CTrovana3Doc& doc, const std::filesystem::path& dir,
                const std::string& name) override;
    void Close(CTrovana3Doc& doc) override;
    bool SaveSegmentTexts(CTrovana3Doc& doc, int device) override;
    bool Rename(CTrovana3Doc& doc) override;  // project settings: renaming
};

}  // namespace trovana
