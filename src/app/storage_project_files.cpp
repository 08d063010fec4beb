#include "app/storage_project_files.h"

#include "storage/project.h"
#include "storage/segment_text_file.h"

namespace trovana {

bool StorageProjectFiles::Open(CTrovana3Doc& doc, const std::filesystem::path& mainFile,
                               Progress* progress) {
    return OpenProject(doc, mainFile, progress);
}

bool StorageProjectFiles::New(CTrovana3Doc& doc) {
    return NewProject(doc);
}

bool StorageProjectFiles::Save(CTrovana3Doc& doc) {
    return SaveProject(doc);
}

bool StorageProjectFiles::SaveAs(CTrovana3Doc& doc, const std::filesystem::path& dir,
                                 const std::string& name) {
    return SaveProjectAs(doc, dir, name);
}

void StorageProjectFiles::Close(CTrovana3Doc& doc) {
    CloseProject(doc);
}

bool StorageProjectFiles::SaveSegmentTexts(CTrovana3Doc& doc, int device) {
    return trovana::SaveSegmentTexts(doc, device);
}

}  // namespace trovana
