// Saving a project, saving it under a new name and renaming it.
#include <algorithm>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "storage/disk_state.h"
#include "storage/doc_export.h"
#include "storage/fingerprints.h"
#include "storage/ikb_addr_file.h"
#include "storage/project.h"
#include "storage/project_files_internal.h"
#include "storage/project_lock.h"
#include "storage/project_ops_internal.h"
#include "storage/project_paths.h"
#include "storage/save_version.h"
#include "storage/segment_text_file.h"
#include "text/format.h"

namespace trovana {

namespace {

namespace fs = std::filesystem;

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

// A table that never was used creates no file.
bool NeverUsed(ModelAccess& m, unsigned n) {
    const CTabPrj* tab = m.Table(n);
    if (tab == nullptr) return false;
    const uint8_t defMode = m.glob().tables[SplitCatalogueNumber(n).table].mode;
    return tab->mode == 0 && defMode == 0 && tab->mode == tab->modeAsRead;
}

// What the store part of a save writes, in order, taken under the lock: the device records,
// the tables and copies of the description sets of the devices in range.
struct SavePlan {
    std::vector<unsigned> devices;
    std::vector<unsigned> tables;
    std::vector<std::unique_ptr<CAnlTabSegmTextObj>> texts;
    bool textRefused = false;  // a description file kept unread whose set has changed
};

bool IsKept(ModelAccess& m, std::string_view name) {
    return m.keptFiles().count(KeptName(name)) != 0;
}

// Into another folder the kept files go as copies (CopyKeptFiles), not as what the store holds.
SavePlan PlanSave(ModelAccess& m, bool otherDir) {
    SavePlan plan;
    std::vector<unsigned> devices;
    for (int d = DeviceLoopMin(m.glob()); d <= m.glob().DeviceLoopMax(); ++d)
        devices.push_back(static_cast<unsigned>(d));
    for (const unsigned d : devices) {
        if (!otherDir || !IsKept(m, VokFileName(d))) plan.devices.push_back(d);
    }
    const auto add = [&](unsigned n) {
        if (otherDir && IsKept(m, TableFileName(SplitCatalogueNumber(n)))) return;
        if (!NeverUsed(m, n)) plan.tables.push_back(n);
    };
    for (const unsigned d : devices) {
        const unsigned n = CatalogueNumber(0, d, 0);
        if (!otherDir || !IsKept(m, TableFileName(SplitCatalogueNumber(n))))
            plan.tables.push_back(n);
    }
    for (unsigned t = 1; t < kFirstLayoutTable; ++t)
        add(CatalogueNumber(t, 0, 0));
    for (unsigned t = kFirstLayoutTable; t < kFirstVehicleTypeTable; ++t) {
        for (const unsigned d : plan.devices)
            add(CatalogueNumber(t, d, 0));
    }
    const int maxVehicleType = m.glob().VehicleTypeLoopMax();
    for (unsigned t = kFirstVehicleTypeTable; t < kDeviceTables; ++t) {
        for (int f = 0; f <= maxVehicleType; ++f)
            add(CatalogueNumber(t, 0, static_cast<unsigned>(f)));
    }
    for (const unsigned d : devices) {
        const CAnlTabSegmTextObj* set = m.segmentTexts().Find(static_cast<int>(d));
        if (set == nullptr) continue;
        if (otherDir) {
            if (IsKept(m, SegmentTextFileName(set->Device()))) continue;
        } else {
            const SegmentTextSave save = PlanSegmentTextSave(m, *set);
            plan.textRefused = plan.textRefused || save == SegmentTextSave::Refused;
            if (save != SegmentTextSave::Write) continue;
        }
        plan.texts.push_back(std::make_unique<CAnlTabSegmTextObj>(*set));
    }
    return plan;
}

WriteResult SaveTable(CTrovana3Doc& doc, const SaveTarget& target, unsigned n) {
    return target.otherDir ? SaveTabStoreTo(doc, n, 0, 0, 0, target.dir) : SaveTabStore(doc, n);
}

// Every file is written with the lock released.
void SaveStore(CTrovana3Doc& doc, const SaveTarget& target, SaveTally& tally) {
    SavePlan plan;
    {
        auto m = doc.LockModel();
        plan = PlanSave(m, target.otherDir);
    }
    if (plan.textRefused) tally.Note(false);
    for (const unsigned d : plan.devices)
        tally.Note(target.otherDir ? SaveVokPrjTo(doc, d, target.dir) : SaveVokPrj(doc, d));
    for (const unsigned n : plan.tables)
        tally.Note(SaveTable(doc, target, n));
    for (const auto& set : plan.texts) {
        if (WriteSegmentTextFile(*set, target.dir)) continue;
        const auto file = FindProjectFile(target.dir, SegmentTextFileName(set->Device()));
        doc.AddConsoleLine(FormatText("File not written <%s>", {file.string()}), kColourRed);
        tally.Note(false);
    }
}

void SaveHead(CTrovana3Doc& doc, const std::filesystem::path& dir, bool evenWithoutDevice,
              const std::filesystem::path* synupSource, SaveTally& tally) {
    const MainFileWrite head = WriteMainFile(doc, evenWithoutDevice, synupSource);
    if (head != MainFileWrite::Written) {
        doc.AddConsoleLine(kMainFileNotWritten,
                           head == MainFileWrite::Failed ? kColourRed : kColourCurrent);
        // No main file without a selected device is the rule, not a failed write.
        if (head == MainFileWrite::Failed) tally.Note(false);
    }
    if (!SaveGlobalPrj(doc, dir)) {
        doc.AddConsoleLine(kGlobalFileNotWritten, kColourRed);
        tally.Note(false);
    }
}

bool Finish(CTrovana3Doc& doc, const std::filesystem::path& dir, SaveTally& tally) {
    tally.Note(SaveIpConfig(doc, dir));
    doc.AddConsoleLine("Done");
    // A file that was not written keeps the project modified, and the save says so last.
    if (!tally.ok) {
        doc.AddConsoleLine(kNotSavedInFull, kColourRed);
        doc.SetModified();
    }
    RecordDiskFiles(doc);
    if (tally.ok) KeepSavedVersion(doc);
    return tally.ok;
}

bool HasProject(ModelAccess& m) {
    return m.Doc().TablesCreated() && m.location().HasLocation();
}

// The tables whose files are kept and that are as the open left them; a kept table changed
// since loses its mark (one whose file could not be read keeps it).
std::vector<std::pair<unsigned, CTabPrj>> UnchangedKeptTables(ModelAccess& m) {
    std::vector<std::pair<unsigned, CTabPrj>> kept;
    if (m.keptFiles().empty()) return kept;
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        const CTabPrj* tab = m.Table(n);
        if (tab == nullptr) continue;
        const std::string name = TableFileName(SplitCatalogueNumber(n));
        if (!IsKept(m, name)) continue;
        if (CheckKeptFile(m, name, KeptTableSignature(*tab)) == KeptCheck::Leave)
            kept.emplace_back(n, *tab);
    }
    return kept;
}

// The model part of every save: the parameters normalised and the checksums recomputed. A kept
// table is not normalised: its definition may be what the open could not take, and a table cut
// to it would no longer be what its file holds.
void PrepareSave(ModelAccess& m) {
    CTrovana3Doc& doc = m.Doc();
    doc.ClearModified();
    const bool globalKept =
        CheckKeptFile(m, kGlobalFileName, GlobalPrjSignature(m.glob())) == KeptCheck::Leave;
    auto kept = UnchangedKeptTables(m);
    doc.NormaliseParameters(m);
    for (auto& [n, tab] : kept)
        *m.Table(n) = std::move(tab);
    doc.RecalcPcCrc(m, 0, false);
    // What the normalisation changed in the parameters is no change of a person's.
    if (globalKept) KeepFile(m, kGlobalFileName, false, GlobalPrjSignature(m.glob()));
}

// Temporary files of a save that was killed are the next save's to remove.
void RemoveLeftovers(ModelAccess& m) {
    platform::RemoveLeftoverTemporaries(m.location().projectDir);
    platform::RemoveLeftoverTemporaries(m.location().ParentDir(), m.location().mainFile);
}

std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// The table files and device records of those names are written whatever their fingerprints
// say: the disk no longer holds what the project last read or wrote.
void ForgetFingerprints(ModelAccess& m, const std::vector<std::string>& paths) {
    std::set<std::string> names;
    for (const std::string& p : paths)
        names.insert(Lower(fs::path(p).filename().string()));
    if (names.empty()) return;
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        if (names.count(Lower(TableFileName(SplitCatalogueNumber(n)))) != 0)
            m.tableFingerprint()[n] = kUnknownFingerprint;
    }
    for (unsigned d = 0; d <= kMaxDevices; ++d) {
        if (names.count(Lower(VokFileName(d))) != 0) m.vokFingerprint()[d] = kUnknownFingerprint;
    }
}

bool AgreeToReplace(CTrovana3Doc& doc, const std::vector<std::string>& changed) {
    UserInterface* ui = doc.GetUserInterface();
    if (ui == nullptr) return false;
    std::string list;
    for (const std::string& p : changed)
        list += "\n" + p;
    const std::string question =
        "Diese Dateien des Projekts wurden seit dem Lesen oder letzten Speichern von einem "
        "anderen Programm ge\xE4ndert:" +
        list +
        "\n\nMit dem Stand dieses Programms \xFC"
        "berschreiben ?";
    return ui->MessageBox(question, kProgramName, MsgIcon::Exclamation, MsgButtons::YesNo) ==
           MsgAnswer::Yes;
}

// The files on disk against what the project last read or wrote, before anything is written:
// a file gone is written again; one another program changed is replaced only when the person
// (or the caller's options) agree. false when the save must not go on (said on the console).
bool CheckDiskBeforeSave(CTrovana3Doc& doc, const SaveOptions& options) {
    fs::path dir;
    DiskFiles recorded;
    {
        auto m = doc.LockModel();
        dir = m.location().projectDir;
        recorded = m.diskFiles();
    }
    DiskFiles now = ReadDiskFiles(dir, recorded);
    // A project never read from disk nor written has nothing to compare with.
    DiskChanges changes;
    if (!recorded.empty()) changes = CompareDiskFiles(recorded, now);
    {
        // A kept file stays as it lies whatever it holds now.
        auto m = doc.LockModel();
        std::erase_if(changes.changed, [&](const std::string& p) {
            return IsKept(m, fs::path(p).filename().string());
        });
    }
    if (!changes.changed.empty() && !options.replaceChangedFiles &&
        !AgreeToReplace(doc, changes.changed)) {
        for (const std::string& p : changes.changed) {
            doc.AddConsoleLine(
                FormatText("SaveProject(): File changed by another program <%s>", {p}), kColourRed);
        }
        doc.AddConsoleLine(kNotSavedChangedOnDisk, kColourRed);
        doc.SetModified();
        return false;
    }
    auto m = doc.LockModel();
    ForgetFingerprints(m, changes.missing);
    ForgetFingerprints(m, changes.changed);
    // What the writers compare with: the files as they lie now.
    m.diskFiles() = std::move(now);
    return true;
}

bool SaveInPlace(CTrovana3Doc& doc, bool mainFileEvenWithoutDevice,
                 const SaveOptions& options = {}) {
    std::filesystem::path dir;
    {
        auto m = doc.LockModel();
        if (!HasProject(m)) return false;
    }
    if (doc.projectLock.ReadOnly()) {
        doc.AddConsoleLine(ReadOnlyLine(doc), kColourRed);
        return false;
    }
    if (!CheckDiskBeforeSave(doc, options)) return false;
    {
        auto m = doc.LockModel();
        PrepareSave(m);
        dir = m.location().projectDir;
        RemoveLeftovers(m);
    }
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
            doc.AddConsoleLine(FormatText("File not copied <%s>", {entry.path().string()}),
                               kColourRed);
            tally.Note(false);
        }
    }
}

// The kept files go into another folder byte for byte: the store holds less than they do.
void CopyKeptFiles(CTrovana3Doc& doc, const std::filesystem::path& from,
                   const std::filesystem::path& to, SaveTally& tally) {
    if (platform::SamePath(from, to)) return;
    std::vector<std::string> names;
    {
        auto m = doc.LockModel();
        for (const auto& [name, kept] : m.keptFiles())
            names.push_back(name);
    }
    for (const std::string& name : names) {
        const auto source = FindProjectFile(from, name);
        const auto read = ReadBoundedProjectFile(source, ProjectFileKind::Texts);
        if (read.status != platform::FileReadStatus::Read ||
            !WriteProjectFile(to / source.filename(), read.bytes)) {
            doc.AddConsoleLine(FormatText("File not copied <%s>", {source.string()}), kColourRed);
            tally.Note(false);
        }
    }
}

// The files of a project in a folder: those a save writes and the value descriptions.
std::vector<fs::path> OtherProjectFiles(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string name = entry.path().filename().string();
        if (IsSavedFileName(name) || IsValueDescriptionFile(entry.path()))
            files.push_back(entry.path());
    }
    return files;
}

bool AgreeToReplaceProject(UserInterface& ui, const fs::path& dir) {
    const std::string question = "Der Ordner " + dir.string() +
                                 " enth\xE4lt schon ein anderes Projekt.\nSeine Dateien werden "
                                 "gel\xF6scht und durch dieses Projekt ersetzt.\n\nFortfahren ?";
    return ui.MessageBox(question, kProgramName, MsgIcon::Exclamation, MsgButtons::YesNo) ==
           MsgAnswer::Yes;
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

uint32_t ProjectSettingsState(CTrovana3Doc& doc) {
    uint32_t glob = 0;
    {
        auto m = doc.LockModel();
        glob = GlobalPrjSignature(m.glob());
    }
    return glob ^ (IpConfigSignature(doc) * 16777619u);
}

bool SaveProject(CTrovana3Doc& doc) {
    return SaveInPlace(doc, false);
}

bool SaveProject(CTrovana3Doc& doc, const SaveOptions& options) {
    return SaveInPlace(doc, false, options);
}

bool SaveProjectAs(CTrovana3Doc& doc, const std::filesystem::path& dir, const std::string& name) {
    {
        auto m = doc.LockModel();
        if (!HasProject(m)) return false;
    }
    if (!IsSafeProjectName(name)) {
        doc.AddConsoleLine(FormatText("SaveProjectAs(): Project name refused <%s>", {name}));
        return false;
    }
    const auto newDir = FindProjectDir(dir, name);
    std::string lockLine;
    auto lock = LockNewMainFile(doc, dir / (name + ".inf"), lockLine);
    if (!lockLine.empty()) {
        doc.AddConsoleLine(lockLine, kColourRed);
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directory(newDir, ec);
    if (ec) return false;  // the chosen folder does not exist
    // The copy is the project from now on, and this program's to write.
    if (lock) doc.projectLock.held = std::move(lock);
    doc.projectLock.readOnlyHolder.clear();

    doc.SetTitle(name);
    std::filesystem::path oldDir;
    std::filesystem::path oldMainFile;
    {
        auto m = doc.LockModel();
        PrepareSave(m);
        oldDir = m.location().projectDir;
        oldMainFile = m.location().MainFilePath();
        m.location().projectDir = newDir;
        m.location().projectName = name;
        m.location().mainFile = name + ".inf";
        RemoveLeftovers(m);
    }
    SaveTally tally;
    CopyKeptFiles(doc, oldDir, newDir, tally);
    // The copy gets its main file also without a selected device, with the old file's
    // synchronisation choice.
    SaveHead(doc, newDir, true, &oldMainFile, tally);
    SaveStore(doc, {newDir, true}, tally);
    CopyFolderFiles(doc, oldDir, newDir, true, tally);
    std::filesystem::create_directory(dir / "Doc", ec);
    ExportTableDocumentation(doc, dir);
    return Finish(doc, newDir, tally);
}

bool RenameProject(CTrovana3Doc& doc) {
    UserInterface* ui = doc.GetUserInterface();
    if (ui == nullptr) return false;
    std::filesystem::path oldDir;
    std::filesystem::path oldMainFile;
    std::string name;
    {
        auto m = doc.LockModel();
        if (!HasProject(m)) return false;
        oldDir = m.location().projectDir;
        oldMainFile = m.location().MainFilePath();
        name = m.location().projectName;
    }
    if (!IsSafeProjectName(name)) {
        doc.AddConsoleLine(FormatText("RenameProject(): Project name refused <%s>", {name}));
        return false;
    }
    const auto chosen = ui->ChooseSaveFile(MainFileChoice(oldMainFile.parent_path()));
    if (!chosen) return false;
    const auto mainFile = WithMainFileSuffix(*chosen);
    const auto newDir = FindProjectDir(mainFile.parent_path(), name);
    std::string lockLine;
    auto lock = LockNewMainFile(doc, mainFile, lockLine);
    if (!lockLine.empty()) {
        doc.AddConsoleLine(lockLine, kColourRed);
        return false;
    }
    // Two projects never share a folder: another project's files there go, once the person
    // agrees, before anything is written.
    if (!platform::SamePath(oldDir, newDir)) {
        const auto others = OtherProjectFiles(newDir);
        if (!others.empty()) {
            if (!AgreeToReplaceProject(*ui, newDir)) {
                doc.AddConsoleLine(
                    FormatText(
                        "RenameProject(): Folder holds another project <%s>: nothing written",
                        {newDir.string()}),
                    kColourRed);
                return false;
            }
            for (const auto& f : others) {
                std::error_code gone;
                std::filesystem::remove(f, gone);
            }
        }
    }
    // The main file under its real name; a missing one is not reported.
    if (!platform::SamePath(oldMainFile, mainFile)) {
        if (const auto bytes = ReadProjectFile(oldMainFile)) WriteProjectFile(mainFile, *bytes);
    }
    if (lock) doc.projectLock.held = std::move(lock);
    doc.projectLock.readOnlyHolder.clear();
    SaveTally tally;
    CopyFolderFiles(doc, oldDir, newDir, false, tally);
    {
        auto m = doc.LockModel();
        m.location().projectDir = newDir;
        // The chosen file is the one that names the renamed project from now on.
        m.location().mainFile = mainFile.filename().string();
        // The copy is a new place: what the old one held on disk says nothing of it.
        m.diskFiles().clear();
    }
    const bool saved = SaveInPlace(doc, true);
    if (!tally.ok) doc.SetModified();
    return saved && tally.ok;
}

}  // namespace trovana
