// Saving a project, saving it under a new name and renaming it.
#include <memory>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "storage/ikb_addr_file.h"
#include "storage/project.h"
#include "storage/project_files_internal.h"
#include "storage/project_ops_internal.h"
#include "storage/project_paths.h"
#include "storage/segment_text_file.h"
#include "text/format.h"

namespace trovana {

namespace {

// Collects whether every write of a save succeeded.
struct SaveTally {
    bool ok = true;
    void Note(bool written) { ok = ok && written; }
    void Note(WriteResult r) { ok = ok && r != WriteResult::Failed; }
};

// Where the store goes: the project folder (skipping unchanged files) or another folder
// (writing everything).
struct SaveTarget {
    std::filesystem::path dir;
    bool otherDir = false;
};

struct Ranges {
    int minDevice = 1;
    int maxDevice = 0;
    int maxVehicleType = 0;
};

Ranges LoopRanges(CTrovana3Doc& doc) {
    auto lock = doc.LockModel();
    return {DeviceLoopMin(doc.glob), doc.glob.DeviceLoopMax(), doc.glob.VehicleTypeLoopMax()};
}

// A table that never was used creates no file.
bool NeverUsed(CTrovana3Doc& doc, unsigned n) {
    auto lock = doc.LockModel();
    const CTabPrj* tab = doc.Table(n);
    if (tab == nullptr) return false;
    const uint8_t defMode = doc.glob.tables[SplitCatalogueNumber(n).table].mode;
    return tab->mode == 0 && defMode == 0 && tab->mode == tab->modeAsRead;
}

WriteResult SaveTable(CTrovana3Doc& doc, const SaveTarget& target, unsigned n) {
    return target.otherDir ? SaveTabStoreTo(doc, n, 0, 0, 0, target.dir) : SaveTabStore(doc, n);
}

void SaveStore(CTrovana3Doc& doc, const SaveTarget& target, SaveTally& tally) {
    const Ranges r = LoopRanges(doc);
    for (int d = r.minDevice; d <= r.maxDevice; ++d) {
        const auto device = static_cast<unsigned>(d);
        tally.Note(target.otherDir ? SaveVokPrjTo(doc, device, target.dir)
                                   : SaveVokPrj(doc, device));
    }
    for (int d = r.minDevice; d <= r.maxDevice; ++d)
        tally.Note(SaveTable(doc, target, CatalogueNumber(0, static_cast<unsigned>(d), 0)));
    const auto save = [&](unsigned n) {
        if (!NeverUsed(doc, n)) tally.Note(SaveTable(doc, target, n));
    };
    for (unsigned t = 1; t < kFirstLayoutTable; ++t)
        save(CatalogueNumber(t, 0, 0));
    for (unsigned t = kFirstLayoutTable; t < kFirstVehicleTypeTable; ++t) {
        for (int d = r.minDevice; d <= r.maxDevice; ++d)
            save(CatalogueNumber(t, static_cast<unsigned>(d), 0));
    }
    for (unsigned t = kFirstVehicleTypeTable; t < kDeviceTables; ++t) {
        for (int f = 0; f <= r.maxVehicleType; ++f)
            save(CatalogueNumber(t, 0, static_cast<unsigned>(f)));
    }
    // The description sets of the devices in range.
    std::vector<std::unique_ptr<CAnlTabSegmTextObj>> sets;
    {
        auto lock = doc.LockModel();
        for (int d = r.minDevice; d <= r.maxDevice; ++d) {
            if (const CAnlTabSegmTextObj* set = doc.segmentTexts.Find(d))
                sets.push_back(std::make_unique<CAnlTabSegmTextObj>(*set));
        }
    }
    for (const auto& set : sets)
        tally.Note(WriteSegmentTextFile(*set, target.dir));
}

bool MainFileRefused(CTrovana3Doc& doc, bool evenWithoutDevice) {
    auto lock = doc.LockModel();
    return doc.location.projectName.empty() ||
           (doc.location.selectedDevice == 0 && !evenWithoutDevice);
}

void SaveHead(CTrovana3Doc& doc, const std::filesystem::path& dir, bool evenWithoutDevice,
              const std::filesystem::path* synupSource, SaveTally& tally) {
    const bool refused = MainFileRefused(doc, evenWithoutDevice);
    if (!WriteMainFile(doc, evenWithoutDevice, synupSource)) {
        // The file name in this message has always been the default one.
        doc.AddConsoleLine("SaveLastCfg(): File not opened <VokCfg.inf>");
        // No main file without a selected device is the rule, not a failed write.
        if (!refused) tally.Note(false);
    }
    if (!SaveGlobalPrj(doc, dir)) {
        doc.AddConsoleLine("SaveGlobalPrj(): File not opened <GlobPrj.inf>");
        tally.Note(false);
    }
}

bool Finish(CTrovana3Doc& doc, const std::filesystem::path& dir, SaveTally& tally) {
    tally.Note(SaveIpConfig(doc, dir));
    doc.AddConsoleLine("Done");
    // A file that was not written keeps the project modified.
    if (!tally.ok) doc.SetModified();
    return tally.ok;
}

bool HasProject(CTrovana3Doc& doc) {
    auto lock = doc.LockModel();
    return doc.TablesCreated() && doc.location.HasLocation();
}

bool SaveInPlace(CTrovana3Doc& doc, bool mainFileEvenWithoutDevice) {
    if (!HasProject(doc)) return false;
    doc.ClearModified();
    doc.NormaliseParameters();
    doc.RecalcPcCrc(0, false);
    const std::filesystem::path dir = [&] {
        auto lock = doc.LockModel();
        return doc.location.projectDir;
    }();
    SaveTally tally;
    SaveHead(doc, dir, mainFileEvenWithoutDevice, nullptr, tally);
    SaveStore(doc, {dir, false}, tally);
    return Finish(doc, dir, tally);
}

bool IsValueDescriptionFile(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return ext == ".txd";
}

// Copies the files of one folder into another byte for byte; never a folder onto itself.
void CopyFolderFiles(CTrovana3Doc& doc, const std::filesystem::path& from,
                     const std::filesystem::path& to, bool onlyValueDescriptions,
                     SaveTally& tally) {
    if (platform::SamePath(from, to)) return;
    std::error_code ec;
    std::filesystem::create_directory(to, ec);
    for (const auto& entry : std::filesystem::directory_iterator(from, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        if (onlyValueDescriptions && !IsValueDescriptionFile(entry.path())) continue;
        const auto target = FindProjectFile(to, entry.path().filename().string());
        const auto bytes = ReadProjectFile(entry.path());
        if (!bytes || !WriteProjectFile(target, *bytes)) {
            doc.AddConsoleLine(FormatText("File not copied <%s>", {entry.path().string()}));
            tally.Note(false);
        }
    }
}

}  // namespace

FileChoice MainFileChoice(const std::filesystem::path& initialDir) {
    FileChoice c;
    c.title = "Choose the directory for the main project file";
    c.initialDir = initialDir;
    c.initialName = "VokCfg";
    c.filters = {{"VOK conf. file", "*.inf"}};
    c.defaultSuffix = "inf";
    return c;
}

std::filesystem::path WithMainFileSuffix(const std::filesystem::path& chosen) {
    if (chosen.has_extension()) return chosen;
    std::filesystem::path p = chosen;
    p += ".inf";
    return p;
}

int DeviceLoopMin(const CGlobPrj& glob) {
    return glob.minDevice < 1 ? 1 : glob.minDevice;
}

bool SaveProject(CTrovana3Doc& doc) {
    return SaveInPlace(doc, false);
}

bool SaveProjectAs(CTrovana3Doc& doc, const std::filesystem::path& dir, const std::string& name) {
    if (!HasProject(doc)) return false;
    if (!IsSafeProjectName(name)) {
        doc.AddConsoleLine(FormatText("SaveProjectAs(): Project name refused <%s>", {name}));
        return false;
    }
    const auto newDir = FindProjectDir(dir, name);
    std::error_code ec;
    std::filesystem::create_directory(newDir, ec);
    if (ec) return false;  // the chosen folder does not exist

    doc.SetTitle(name);
    doc.ClearModified();
    doc.NormaliseParameters();
    doc.RecalcPcCrc(0, false);
    std::filesystem::path oldDir;
    std::filesystem::path oldMainFile;
    {
        auto lock = doc.LockModel();
        oldDir = doc.location.projectDir;
        oldMainFile = doc.location.MainFilePath();
        doc.location.projectDir = newDir;
        doc.location.projectName = name;
        doc.location.mainFile = name + ".inf";
    }
    SaveTally tally;
    // The copy gets its main file also without a selected device, with the old file's
    // synchronisation choice.
    SaveHead(doc, newDir, true, &oldMainFile, tally);
    SaveStore(doc, {newDir, true}, tally);
    CopyFolderFiles(doc, oldDir, newDir, true, tally);
    std::filesystem::create_directory(dir / "Doc", ec);
    return Finish(doc, newDir, tally);
}

bool RenameProject(CTrovana3Doc& doc) {
    UserInterface* ui = doc.GetUserInterface();
    if (ui == nullptr || !HasProject(doc)) return false;
    std::filesystem::path oldDir;
    std::filesystem::path oldMainFile;
    std::string name;
    {
        auto lock = doc.LockModel();
        oldDir = doc.location.projectDir;
        oldMainFile = doc.location.MainFilePath();
        name = doc.location.projectName;
    }
    if (!IsSafeProjectName(name)) {
        doc.AddConsoleLine(FormatText("RenameProject(): Project name refused <%s>", {name}));
        return false;
    }
    const auto chosen = ui->ChooseSaveFile(MainFileChoice(oldMainFile.parent_path()));
    if (!chosen) return false;
    const auto mainFile = WithMainFileSuffix(*chosen);
    // The main file under its real name; a missing one is not reported.
    if (!platform::SamePath(oldMainFile, mainFile)) {
        if (const auto bytes = ReadProjectFile(oldMainFile)) WriteProjectFile(mainFile, *bytes);
    }
    const auto newDir = FindProjectDir(mainFile.parent_path(), name);
    SaveTally tally;
    CopyFolderFiles(doc, oldDir, newDir, false, tally);
    {
        auto lock = doc.LockModel();
        doc.location.projectDir = newDir;
        // The chosen file is the one that names the renamed project from now on.
        doc.location.mainFile = mainFile.filename().string();
    }
    const bool saved = SaveInPlace(doc, true);
    if (!tally.ok) doc.SetModified();
    return saved && tally.ok;
}

}  // namespace trovana
