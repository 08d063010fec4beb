// Opening, creating and closing a project.
#include <system_error>

#include "storage/ikb_addr_file.h"
#include "storage/project.h"
#include "storage/project_files_internal.h"
#include "storage/project_ops_internal.h"
#include "storage/project_paths.h"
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
        project = m.glob.language;
        if (project == program) return;
        if (project == kLanguageNotSet) {
            m.glob.language = program;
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

// The progress display may let the user interface run: the lock is released for every step.
void LoadStore(CTrovana3Doc& doc, Progress* progress) {
    int minDevice = 0;
    int maxDevice = 0;
    uint8_t storedMax = 0;
    std::filesystem::path dir;
    {
        auto m = doc.LockModel();
        minDevice = DeviceLoopMin(m.glob);
        maxDevice = m.glob.DeviceLoopMax();
        storedMax = m.glob.maxDevice;
        dir = m.location.projectDir;
    }
    const DirectoryIndex files(dir);
    const int devices = maxDevice >= minDevice ? maxDevice - minDevice + 1 : 0;
    OpenProgress steps(progress, devices + kCatalogueSize + 2);
    for (int d = minDevice; d <= maxDevice; ++d) {
        const auto device = static_cast<unsigned>(d);
        const auto file = files.Find(VokFileName(device));
        {
            auto m = doc.LockModel();
            // A device without a readable record keeps the empty one the reader leaves.
            (void)LoadVokPrjFrom(m, device, file);
        }
        steps.Count();
    }
    steps.Count();
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        const CatalogueKey key = SplitCatalogueNumber(n);
        const auto file = files.Find(TableFileName(key));
        {
            auto m = doc.LockModel();
            const bool loaded = LoadTabStoreFrom(m, n, file) == 0;
            if (loaded && key.table == 0 && key.device <= storedMax) {
                m.Table(n)->mode |= kModeUsed | kModeAutosync;
                m.glob.tables[0].mode |= kModeUsed | kModeAutosync;
            }
        }
        steps.Count();
    }
}

// The model part of an open: the tables, the location and the project parameters. false after
// the reason is on the console.
bool ReadProjectHead(ModelAccess& m, const std::filesystem::path& mainFile) {
    CTrovana3Doc& doc = m.Doc();
    if (!doc.CreateAllTables(m) || !LoadLastCfg(m, mainFile)) return false;
    if (LoadGlobalPrj(m)) return true;
    doc.AddConsoleLine(FormatText("Directory %s not found!", {m.location.projectDir.string()}));
    return false;
}

// What the settings dialog left, made a project beside the chosen main file; false (reported)
// for a name that would lead outside its folder.
bool PlaceNewProject(ModelAccess& m, const std::filesystem::path& mainFile) {
    const std::string name = m.location.projectName;
    if (!IsSafeProjectName(name)) {
        m.Doc().AddConsoleLine(FormatText("NewProject(): Project name refused <%s>", {name}));
        return false;
    }
    m.location.mainFile = mainFile.filename().string();
    // Always "<name>.vok", the spelling every reader looks for.
    m.location.projectDir = FindProjectDir(mainFile.parent_path(), name);
    const CGlobPrj& glob = m.glob;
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
    return "Vok Parameter - " + m.location.projectName + "  (" +
           m.location.MainFilePath().string() + ")";
}

std::string ProjectTitle(CTrovana3Doc& doc) {
    auto m = doc.LockModel();
    return ProjectTitle(m);
}

bool OpenProject(CTrovana3Doc& doc, const std::filesystem::path& mainFile, Progress* progress) {
    bool head = false;
    {
        auto m = doc.LockModel();
        head = ReadProjectHead(m, mainFile);
    }
    if (!head) return Abandon(doc);
    SwitchLanguage(doc);
    LoadStore(doc, progress);
    doc.AddConsoleLine("Done");
    std::string name;
    std::string mainPath;
    std::string title;
    {
        auto m = doc.LockModel();
        doc.RecalcPcCrc(m, 0, true);
        // A project without an address file keeps the default port and has no addresses.
        (void)LoadIpConfig(m);
        name = m.location.projectName;
        mainPath = m.location.MainFilePath().string();
        title = ProjectTitle(m);
    }
    PutRecentProject(doc.settings, name, mainPath);
    doc.SetTitle(title);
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
        dir = m.location.projectDir;
    }
    if (!placed) return Abandon(doc);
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
    // selected device) or cannot be written keeps its last state.
    (void)SaveLastCfg(doc);
    doc.ReleaseProjectModel();
}

bool WriteVehicleLimits(CTrovana3Doc& doc, unsigned device) {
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
