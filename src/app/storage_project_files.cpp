#include "app/storage_project_files.h"

#include "storage/project.h"
#include "storage/segment_text_file.h"

namespace trovana {

bool StorageProjectFiles::Open(CTrovana3Doc& doc, const std::filesystem::path& mainFile,
                               Progress* progress) {
    // The program shares projects with other programs through their lock files.
    doc.projectLock.used = true;
    OpenReport report;
    if (OpenProject(doc, mainFile, progress, report)) return true;
    // A failed open leaves the window as it was: the console line alone is easily missed. A
    // project in use was the person's answer already.
    UserInterface* ui = doc.GetUserInterface();
    if (ui && !report.failure.empty() && !report.inUse)
        ui->MessageBox(report.failure, std::string(), MsgIcon::Stop, MsgButtons::Ok);
    return false;
}

bool StorageProjectFiles::New(CTrovana3Doc& doc) {
    doc.projectLock.used = true;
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

bool StorageProjectFiles::Rename(CTrovana3Doc& doc) {
    return RenameProject(doc);
}

}  // namespace trovana
