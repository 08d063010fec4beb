// Opening, creating and closing a project.
#include <system_error>

#include "storage/disk_state.h"
#include "storage/fingerprints.h"
#include "storage/ikb_addr_file.h"
#include "storage/project.h"
#include "storage/project_files_internal.h"
#include "storage/project_lock.h"
#include "storage/project_ops_internal.h"
#include "storage/project_paths.h"
#include "storage/segment_text_file.h"
#include "text/format.h"

namespace trovana {

namespace {

// A failed open or an abandoned new project leaves no half-open project behind; nothing is
// written (closing would write the main project file).
bool Abandon(CTrovana3Doc& doc) {
    doc.ReleaseProjectModel();
    return false;
}

void SwitchLanguage(CTrovana3Doc& doc) {
    LanguageSwitch* language = doc.GetLanguageSwitch();
    if (language == nullptr) return;
    const unsigned program = language->CurrentLanguage();
    uint32_t project = 0;
    {
        auto m = doc.LockModel();
        project = m.glob().language;
        if (project == program) return;
        if (project == kLanguageNotSet) {
            m.glob().language = program;
            return;
        }
    }
    // Unlocked: the switch belongs to the user interface.
    language->LoadLanguage(project);
}

// The most recent project first; an entry equal in name and path (the last such one) moves up.
void PutRecentProject(DocSettings& settings, const std::string& name, const std::string& path) {
    auto& recent = settings.recent;
    size_t k = recent.size() - 1;
    for (size_t i = recent.size(); i-- > 0;) {
        if (recent[i].name == name && recent[i].dir == path) {
            k = i;
            break;
        }
    }
    for (size_t i = k; i > 0; --i)
        recent[i] = recent[i - 1];
    recent[0] = RecentProject{name, path};
}

class OpenProgress {
  public:
    OpenProgress(Progress* progress, int total) : progress_(progress), total_(total) {
        if (progress_) progress_->Create("Progress", 100, total_, true);
    }
    ~OpenProgress() {
        if (progress_) progress_->Destroy();
    }
    OpenProgress(const OpenProgress&) = delete;
    OpenProgress& operator=(const OpenProgress&) = delete;
    void Count() {
        ++count_;
        if (!progress_) return;
        progress_->SetText(FormatText("%d%% complete", {count_ * 100 / total_}));
        progress_->Step();
    }

  private:
    Progress* progress_;
    int total_;
    int count_ = 0;
};

// A file of the project folder as the open finds it. Spellings holds the entries that differ
// from the name only in letter case when none is spelt exactly so (none is taken then).
struct Found {
    std::optional<std::filesystem::path> file;
    std::vector<std::string> spellings;
};

// The exact spelling first, else the only entry equal to the name ignoring case: the one the
// writers replace. Other spellings are named on the console, since they are never read.
Found LookUp(CTrovana3Doc& doc, const DirectoryIndex& files, const std::filesystem::path& dir,
             std::string_view name) {
    Found found;
    found.file = files.Find(name);
    std::vector<std::string> spellings = files.Spellings(name);
    if (spellings.size() < 2) return found;
    if (!found.file) {
        found.spellings = std::move(spellings);
        return found;
    }
    for (const std::string& other : spellings) {
        if (dir / other == *found.file) continue;
        doc.AddConsoleLine(FormatText(
            "OpenProject(): File neither read nor written <%s>: <%s> is, which differs from it "
            "only in letter case",
            {(dir / other).string(), found.file->string()}));
    }
    return found;
}

FileFinding SpellingsFinding(const std::filesystem::path& dir, std::string_view name,
                             const std::vector<std::string>& spellings) {
    std::string list;
    for (const std::string& s : spellings)
        list += (list.empty() ? "<" : ", <") + s + ">";
    FileFinding f;
    f.file = dir / name;
    f.problem = "no file is spelt so, and of " + list +
                ", which differ from it only in letter case, none is read";
    return f;
}

// Device records and tables whose several spellings leave none to read.
void KeepAmbiguous(ModelAccess& m, std::string_view name, uint32_t signature, const Found& found,
                   const std::filesystem::path& dir, FileFindings& findings) {
    if (found.spellings.empty()) return;
    findings.push_back(SpellingsFinding(dir, name, found.spellings));
    KeepFile(m, name, true, signature);
}

// Segment descriptions are read when a device's layout is shown; one that cannot be read is
// found and kept now, before a save could replace it with an empty set.
void CheckSegmentTexts(CTrovana3Doc& doc, const DirectoryIndex& files,
                       const std::filesystem::path& dir, int minDevice, int maxDevice,
                       FileFindings& findings) {
    for (int d = minDevice; d <= maxDevice; ++d) {
        const std::string name = SegmentTextFileName(d);
        const Found found = LookUp(doc, files, dir, name);
        const uint32_t empty = SegmentTextSignature(CAnlTabSegmTextObj(static_cast<int16_t>(d)));
        platform::FileRead read;
        if (found.file) read = ReadBoundedProjectFile(*found.file, ProjectFileKind::Texts);
        auto m = doc.LockModel();
        ReleaseKeptFile(m, name);
        KeepAmbiguous(m, name, empty, found, dir, findings);
        if (read.status == platform::FileReadStatus::Read ||
            read.status == platform::FileReadStatus::Missing) {
            continue;
        }
        findings.push_back(
            UnreadFinding(*found.file, read, ProjectFileLimit(ProjectFileKind::Texts)));
        KeepFile(m, name, true, empty);
    }
}

// The progress display may let the user interface run: the lock is released for every step.
void LoadStore(CTrovana3Doc& doc, Progress* progress, const DirectoryIndex& files,
               FileFindings& findings) {
    int minDevice = 0;
    int maxDevice = 0;
    uint8_t storedMax = 0;
    std::filesystem::path dir;
    {
        auto m = doc.LockModel();
        minDevice = DeviceLoopMin(m.glob());
        maxDevice = m.glob().DeviceLoopMax();
        storedMax = m.glob().maxDevice;
        dir = m.location().projectDir;
    }
    const int devices = maxDevice >= minDevice ? maxDevice - minDevice + 1 : 0;
    OpenProgress steps(progress, devices + kCatalogueSize + 2);
    for (int d = minDevice; d <= maxDevice; ++d) {
        const auto device = static_cast<unsigned>(d);
        const std::string name = VokFileName(device);
        const Found found = LookUp(doc, files, dir, name);
        {
            auto m = doc.LockModel();
            // A device without a readable record keeps the empty one the reader leaves.
            (void)LoadVokPrjFrom(m, device, found.file, &findings);
            KeepAmbiguous(m, name, VokFingerprint(*m.Vok(device)), found, dir, findings);
        }
        steps.Count();
    }
    steps.Count();
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        const CatalogueKey key = SplitCatalogueNumber(n);
        const std::string name = TableFileName(key);
        const Found found = LookUp(doc, files, dir, name);
        {
            auto m = doc.LockModel();
            const bool loaded = LoadTabStoreFrom(m, n, found.file, &findings) == 0;
            if (loaded && key.table == 0 && key.device <= storedMax) {
                m.Table(n)->mode |= kModeUsed | kModeAutosync;
                m.glob().tables[0].mode |= kModeUsed | kModeAutosync;
            }
            KeepAmbiguous(m, name, KeptTableSignature(*m.Table(n)), found, dir, findings);
        }
        steps.Count();
    }
    CheckSegmentTexts(doc, files, dir, minDevice, maxDevice, findings);
}

// "GlobPrj.inf" not taken in full, or without the definition of a table whose file holds data:
// a save would cut or empty such tables by their definitions. The file is kept, and every
// table file with it.
void CheckDefinitions(ModelAccess& m, const GlobPrjLoad& glob, const DirectoryIndex& files,
                      FileFindings& findings) {
    FileFinding finding = glob.damage;
    bool damaged = glob.damaged;
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        const CatalogueKey k = SplitCatalogueNumber(n);
        const CTabPrj* tab = m.Table(n);
        // Table 0's definition is the program's own.
        if (k.table == 0 || glob.definitions[k.table] || tab == nullptr || !tab->HasData())
            continue;
        if (damaged) {
            ++finding.more;
            continue;
        }
        damaged = true;
        finding.file = glob.file;
        finding.line = 0;
        finding.problem = FormatText("no definition of table %d (line %d), whose data %s holds",
                                     {k.table, k.table + 50, TableFileName(k)});
        finding.kept = KeptUntil::SettingsChanged;
    }
    if (!damaged) return;
    findings.push_back(finding);
    KeepFile(m, kGlobalFileName, false, GlobalPrjSignature(m.glob()));
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        const std::string name = TableFileName(SplitCatalogueNumber(n));
        if (!files.Spellings(name).empty())
            KeepFile(m, name, false, KeptTableSignature(*m.Table(n)));
    }
}

// The kept files stand for what they hold at the end of the open (checksums recomputed, the
// parameter tables marked used, the language set).
void SettleKeptSignatures(ModelAccess& m) {
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        const auto it = m.keptFiles().find(KeptName(TableFileName(SplitCatalogueNumber(n))));
        if (it != m.keptFiles().end()) it->second.signature = KeptTableSignature(*m.Table(n));
    }
    if (const auto it = m.keptFiles().find(KeptName(kGlobalFileName)); it != m.keptFiles().end())
        it->second.signature = GlobalPrjSignature(m.glob());
}

// A device count "GlobPrj.inf" does not give: the project has the devices whose records lie in
// its folder, so that no device is cut. The file is kept until the settings are changed.
void TakeDeviceRangeFromFiles(ModelAccess& m, GlobPrjLoad& glob, const DirectoryIndex& files) {
    unsigned lowest = 0;
    unsigned highest = 0;
    for (unsigned d = 1; d <= kMaxDevices; ++d) {
        if (!files.Spellings(VokFileName(d)).empty() ||
            !files.Spellings(TableFileName(SplitCatalogueNumber(CatalogueNumber(0, d, 0))))
                 .empty()) {
            if (lowest == 0) lowest = d;
            highest = d;
        }
    }
    FileFinding& finding = glob.deviceRange;
    if (highest > 0) {
        m.glob().maxDevice = static_cast<uint8_t>(highest);
        // A file without the lowest device number either gives no empty devices below it.
        if (m.glob().minDevice == 0) m.glob().minDevice = static_cast<uint8_t>(lowest);
        finding.problem += FormatText(
            "; the project has the devices up to %d whose files lie in "
            "its folder",
            {highest});
    } else {
        finding.problem += "; no device has files in its folder";
    }
    KeepFile(m, kGlobalFileName, false, GlobalPrjSignature(m.glob()));
}

// Device records the open did not read lie outside the device range: none of them is written,
// whatever the range becomes.
void KeepUnreadDeviceRecords(ModelAccess& m, const DirectoryIndex& files) {
    const int low = DeviceLoopMin(m.glob());
    const int high = m.glob().DeviceLoopMax();
    for (int d = 1; d <= static_cast<int>(kMaxDevices); ++d) {
        if (d >= low && d <= high) continue;
        const std::string name = VokFileName(static_cast<unsigned>(d));
        if (files.Spellings(name).empty()) continue;
        KeepFile(m, name, true, VokFingerprint(*m.Vok(static_cast<unsigned>(d))));
    }
}

// The model part of an open: the tables, the location and the project parameters. false after
// the reason is on the console (and in the report).
bool ReadProjectHead(ModelAccess& m, const std::filesystem::path& mainFile, OpenReport& report,
                     GlobPrjLoad& glob, std::optional<DirectoryIndex>& files) {
    CTrovana3Doc& doc = m.Doc();
    m.keptFiles().clear();
    m.diskFiles().clear();
    if (!doc.CreateAllTables(m) || !LoadLastCfg(m, mainFile, &report.failure)) return false;
    const auto fail = [&](const std::string& line) {
        doc.AddConsoleLine(line);
        report.failure = line;
        return false;
    };
    const std::filesystem::path dir = m.location().projectDir;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        return fail(FormatText("Directory %s not found!", {dir.string()}));
    files.emplace(dir);
    const Found found = LookUp(doc, *files, dir, kGlobalFileName);
    const std::filesystem::path file = found.file.value_or(dir / kGlobalFileName);
    if (!found.spellings.empty()) {
        return fail("LoadGlobalPrj(): File not found <" + file.string() +
                    ">: " + SpellingsFinding(dir, kGlobalFileName, found.spellings).problem);
    }
    glob = LoadGlobalPrjFrom(m, file);
    switch (glob.status) {
        case GlobPrjLoad::Status::Loaded:
            if (glob.deviceRangeDamaged) TakeDeviceRangeFromFiles(m, glob, *files);
            return true;
        case GlobPrjLoad::Status::Missing:
            return fail(FormatText("LoadGlobalPrj(): File not found <%s>", {file.string()}));
        case GlobPrjLoad::Status::Unreadable:
            break;
    }
    return fail(FormatText("LoadGlobalPrj(): File not read <%s>: the file %s",
                           {file.string(), glob.problem}));
}

// What the settings dialog left, made a project beside the chosen main file; false (reported)
// for a name that would lead outside its folder.
bool PlaceNewProject(ModelAccess& m, const std::filesystem::path& mainFile) {
    const std::string name = m.location().projectName;
    // Nothing of a project opened before is kept in the new one.
    m.keptFiles().clear();
    m.diskFiles().clear();
    if (!IsSafeProjectName(name)) {
        m.Doc().AddConsoleLine(FormatText("NewProject(): Project name refused <%s>", {name}));
        return false;
    }
    m.location().mainFile = mainFile.filename().string();
    // Always "<name>.vok", the spelling every reader looks for.
    m.location().projectDir = FindProjectDir(mainFile.parent_path(), name);
    const CGlobPrj& glob = m.glob();
    for (int d = DeviceLoopMin(glob); d <= glob.DeviceLoopMax(); ++d) {
        const auto device = static_cast<unsigned>(d);
        CTabPrj* param = m.Table(0, device, 0);
        param->SetTableLength(kParamTableBytes, kClassParam);
        CPARAM_TAB_VOK image(param->Data());
        for (int t = 1; t < kDeviceTables; ++t)
            image.SetTableBytes(t, glob.tables[static_cast<size_t>(t)].byteCount);
        image.SetMaxVehicleNumber(glob.maxVehicleNumber);
        image.SetMaxVehicleType(glob.maxVehicleType);
        for (unsigned t = 1; t < kDeviceTables; ++t)
            m.Table(t, device, 0)->mode = glob.tables[t].mode;
    }
    for (unsigned n = 1; n <= kCatalogueSize; ++n)
        m.Table(n)->pcCrc = kNoChecksum;
    return true;
}

}  // namespace

std::string ProjectTitle(ModelAccess& m) {
    return "Vok Parameter - " + m.location().projectName + "  (" +
           m.location().MainFilePath().string() + ")";
}

std::string ProjectTitle(CTrovana3Doc& doc) {
    auto m = doc.LockModel();
    return ProjectTitle(m);
}

bool OpenReport::Unreadable() const {
    for (const FileFinding& f : findings) {
        if (f.kept == KeptUntil::Always) return true;
    }
    return false;
}

bool OpenProject(CTrovana3Doc& doc, const std::filesystem::path& mainFile, Progress* progress) {
    OpenReport report;
    return OpenProject(doc, mainFile, progress, report);
}

bool OpenProject(CTrovana3Doc& doc, const std::filesystem::path& mainFile, Progress* progress,
                 OpenReport& report) {
    report = OpenReport();
    std::string lockLine;
    switch (LockProjectForOpen(doc, mainFile, lockLine)) {
        case ProjectLockResult::Taken:
            break;
        case ProjectLockResult::ReadOnly:
            doc.AddConsoleLine(lockLine, kColourRed);
            break;
        case ProjectLockResult::Refused:
            doc.AddConsoleLine(lockLine, kColourRed);
            report.failure = lockLine;
            report.inUse = true;
            return Abandon(doc);
    }
    bool head = false;
    GlobPrjLoad glob;
    std::optional<DirectoryIndex> files;
    {
        auto m = doc.LockModel();
        head = ReadProjectHead(m, mainFile, report, glob, files);
    }
    if (!head) return Abandon(doc);
    SwitchLanguage(doc);
    LoadStore(doc, progress, *files, report.findings);
    doc.AddConsoleLine("Done");
    std::string name;
    std::string mainPath;
    std::string title;
    {
        auto m = doc.LockModel();
        doc.RecalcPcCrc(m, 0, true);
        const std::filesystem::path dir = m.location().projectDir;
        const Found addresses = LookUp(doc, *files, dir, kIpConfigFileName);
        // A project without an address file keeps the default port and has no addresses.
        (void)LoadIpConfigFrom(m, addresses.file, &report.findings);
        KeepAmbiguous(m, kIpConfigFileName, IpConfigSignature(doc), addresses, dir,
                      report.findings);
        CheckDefinitions(m, glob, *files, report.findings);
        if (glob.deviceRangeDamaged) report.findings.push_back(glob.deviceRange);
        KeepUnreadDeviceRecords(m, *files);
        SettleKeptSignatures(m);
        name = m.location().projectName;
        mainPath = m.location().MainFilePath().string();
        title = ProjectTitle(m);
    }
    // The list comes last, so that it is what a person reads when the open is done.
    for (const FileFinding& f : report.findings)
        doc.AddConsoleLine(FindingLine(f), kColourRed);
    PutRecentProject(doc.settings, name, mainPath);
    doc.SetTitle(title);
    RecordDiskFiles(doc);
    return true;
}

bool NewProject(CTrovana3Doc& doc) {
    UserInterface* ui = doc.GetUserInterface();
    if (ui == nullptr) return false;
    if (!doc.CreateAllTables()) return Abandon(doc);
    // The dialogs run unlocked: the settings dialog reads and writes the model itself.
    if (!ui->RunProjectSettings(doc, true)) return Abandon(doc);
    const auto chosen = ui->ChooseSaveFile(MainFileChoice({}));
    if (!chosen) return Abandon(doc);
    const std::filesystem::path mainFile = WithMainFileSuffix(*chosen);
    bool placed = false;
    std::filesystem::path dir;
    {
        auto m = doc.LockModel();
        placed = PlaceNewProject(m, mainFile);
        dir = m.location().projectDir;
    }
    if (!placed) return Abandon(doc);
    std::string lockLine;
    auto lock = LockNewMainFile(doc, mainFile, lockLine);
    if (!lockLine.empty()) {
        doc.AddConsoleLine(lockLine, kColourRed);
        return Abandon(doc);
    }
    if (lock) doc.projectLock.held = std::move(lock);
    bool written = true;
    // No main file without a selected device is the rule, not a failed write.
    if (WriteMainFile(doc, false, nullptr) == MainFileWrite::Failed) {
        doc.AddConsoleLine(kMainFileNotWritten);
        written = false;
    }
    std::error_code ec;
    std::filesystem::create_directory(dir, ec);
    if (ec) {
        doc.AddConsoleLine(FormatText("NewProject(): Directory %s not created", {dir.string()}));
        return Abandon(doc);
    }
    if (!SaveGlobalPrj(doc, dir)) {
        doc.AddConsoleLine(kGlobalFileNotWritten);
        written = false;
    }
    doc.SetTitle(ProjectTitle(doc));
    doc.RecalcPcCrc(0, true);
    const bool saved = SaveProject(doc);
    // A file that was not written keeps the project modified, as after a failed save.
    if (!written) doc.SetModified();
    doc.SetTitle(ProjectTitle(doc) + (doc.IsModified() ? "*" : ""));
    return written && saved;
}

void CloseProject(CTrovana3Doc& doc) {
    // The project is released whatever the write gives: a main file that is refused (no
    // selected device) or cannot be written keeps its last state; one opened read-only is
    // another program's.
    if (!doc.projectLock.ReadOnly()) (void)SaveLastCfg(doc);
    doc.ReleaseProjectModel();
}

bool WriteVehicleLimits(CTrovana3Doc& doc, unsigned device) {
    if (doc.projectLock.ReadOnly()) {
        doc.AddConsoleLine(ReadOnlyLine(doc), kColourRed);
        return false;
    }
    {
        auto m = doc.LockModel();
        doc.CopyVehicleLimits(m, device);
        // The fingerprint sees new data only through its checksum: without it the save would
        // skip the table.
        if (const unsigned n = CatalogueNumber(0, device, 0)) doc.RecalcPcCrc(m, n, false);
    }
    const bool saved = SaveTabStore(doc, 0, 0, device, 0) != WriteResult::Failed;
    doc.RecalcPcCrc(0, false);
    return saved;
}

}  // namespace trovana
