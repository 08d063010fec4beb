#pragma once
// The project operations of the file layer, as the main window's commands call them.

#include <filesystem>
#include <string>

namespace trovana {

class CTrovana3Doc;
class Progress;

class ProjectFiles {
  public:
    virtual ~ProjectFiles() = default;
    virtual bool Open(CTrovana3Doc& doc, const std::filesystem::path& mainFile,
                      Progress* progress) = 0;
    // Runs the project settings dialog first (through the document's user interface).
    virtual bool New(CTrovana3Doc& doc) = 0;
    virtual bool Save(CTrovana3Doc& doc) = 0;
    virtual bool SaveAs(CTrovana3Doc& doc, const std::filesystem::path& dir,
                        const std::string& name) = 0;
    // Writes the main project file and releases the project.
    virtual void Close(CTrovana3Doc& doc) = 0;
    // Writes the segment description file of the device.
    virtual bool SaveSegmentTexts(CTrovana3Doc& doc, int device) = 0;
    // Copies the project to a main project file the user chooses, under the project name the
    // settings gave it, and saves it there. false when nothing was chosen or it failed.
    virtual bool Rename(CTrovana3Doc& doc) {
        (void)doc;
        return false;
    }
};

}  // namespace trovana
