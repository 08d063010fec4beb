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
        auto lock = doc.LockModel();
        project = doc.glob.language;
        if (project == program) return;
        if (project == kLanguageNotSet) {
            doc.glob.language = program;
            return;
        }
    }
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

void LoadStore(CTrovana3Doc& doc, Progress* progress) {
    int minDevice = 0;
    int maxDevice = 0;
    uint8_t storedMax = 0;
    std::filesystem::path dir;
    {
        auto lock = doc.LockModel();
        minDevice = DeviceLoopMin(doc.glob);
        maxDevice = doc.glob.DeviceLoopMax();
        storedMax = doc.glob.maxDevice;
        dir = doc.location.projectDir;
    }
    const DirectoryIndex files(dir);
    const int devices = maxDevice >= minDevice ? maxDevice - minDevice + 1 : 0;
    OpenProgress steps(progress, devices + kCatalogueSize + 2);
    for (int d = minDevice; d <= maxDevice; ++d) {
        const auto device = static_cast<unsigned>(d);
        LoadVokPrjFrom(doc, device, files.Find(VokFileName(device)));
        steps.Count();
    }
    steps.Count();
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        const CatalogueKey key = SplitCatalogueNumber(n);
        const bool loaded = LoadTabStoreFrom(doc, n, files.Find(TableFileName(key))) == 0;
        steps.Count();
        if (loaded && key.table == 0 && key.device <= storedMax) {
            auto lock = doc.LockModel();
            doc.Table(n)->mode |= kModeUsed | kModeAutosync;
            doc.glob.tables[0].mode |= kModeUsed | kModeAutosync;
        }
    }
}

}  // namespace

std::string ProjectTitle(CTrovana3Doc& doc) {
    auto lock = doc.LockModel();
    return "Vok Parameter - " + doc.location.projectName + "  (" +
           doc.location.MainFilePath().string() + ")";
}

bool OpenProject(CTrovana3Doc& doc, const std::filesystem::path& mainFile, Progress* progress) {
    if (!doc.CreateAllTables()) return Abandon(doc);
    if (!LoadLastCfg(doc, mainFile)) return Abandon(doc);
    if (!LoadGlobalPrj(doc)) {
        doc.AddConsoleLine(
            FormatText("Directory %s not found!", {doc.location.projectDir.string()}));
        return Abandon(doc);
    }
    SwitchLanguage(doc);
    LoadStore(doc, progress);
    doc.AddConsoleLine("Done");
    doc.RecalcPcCrc(0, true);
    LoadIpConfig(doc);
    {
        auto lock = doc.LockModel();
        PutRecentProject(doc.settings, doc.location.projectName,
                         doc.location.MainFilePath().string());
    }
    doc.SetTitle(ProjectTitle(doc));
    return true;
}

bool NewProject(CTrovana3Doc& doc) {
    UserInterface* ui = doc.GetUserInterface();
    if (ui == nullptr) return false;
    if (!doc.CreateAllTables()) return Abandon(doc);
    if (!ui->RunProjectSettings(doc, true)) return Abandon(doc);
    const auto chosen = ui->ChooseSaveFile(MainFileChoice({}));
    if (!chosen) return Abandon(doc);
    const std::filesystem::path mainFile = WithMainFileSuffix(*chosen);
    const std::string name = doc.location.projectName;
    if (!IsSafeProjectName(name)) {
        doc.AddConsoleLine(FormatText("NewProject(): Project name refused <%s>", {name}));
        return Abandon(doc);
    }
    std::filesystem::path dir;
    {
        auto lock = doc.LockModel();
        doc.location.mainFile = mainFile.filename().string();
        // Always "<name>.vok", the spelling every reader looks for.
        doc.location.projectDir = FindProjectDir(mainFile.parent_path(), name);
        dir = doc.location.projectDir;
        CGlobPrj& glob = doc.glob;
        for (int d = DeviceLoopMin(glob); d <= glob.DeviceLoopMax(); ++d) {
            const auto device = static_cast<unsigned>(d);
            CTabPrj* param = doc.Table(0, device, 0);
            param->SetTableLength(kParamTableBytes, kClassParam);
            CPARAM_TAB_VOK image(param->Data());
            for (int t = 1; t < kDeviceTables; ++t)
                image.SetTableBytes(t, glob.tables[static_cast<size_t>(t)].byteCount);
            image.SetMaxVehicleNumber(glob.maxVehicleNumber);
            image.SetMaxVehicleType(glob.maxVehicleType);
            for (unsigned t = 1; t < kDeviceTables; ++t)
                doc.Table(t, device, 0)->mode = glob.tables[t].mode;
        }
        for (unsigned n = 1; n <= kCatalogueSize; ++n)
            doc.Table(n)->pcCrc = kNoChecksum;
    }
    SaveLastCfg(doc);
    std::error_code ec;
    std::filesystem::create_directory(dir, ec);
    if (ec) {
        doc.AddConsoleLine(FormatText("NewProject(): Directory %s not created", {dir.string()}));
        return Abandon(doc);
    }
    SaveGlobalPrj(doc, dir);
    doc.SetTitle(ProjectTitle(doc));
    doc.RecalcPcCrc(0, true);
    const bool saved = SaveProject(doc);
    doc.SetTitle(ProjectTitle(doc) + (doc.IsModified() ? "*" : ""));
    return saved;
}

void CloseProject(CTrovana3Doc& doc) {
    SaveLastCfg(doc);
    doc.ReleaseProjectModel();
}

void WriteVehicleLimits(CTrovana3Doc& doc, unsigned device) {
    doc.CopyVehicleLimits(device);
    // The fingerprint sees new data only through its checksum: without it the save would skip
    // the table.
    if (const unsigned n = CatalogueNumber(0, device, 0)) doc.RecalcPcCrc(n, false);
    SaveTabStore(doc, 0, 0, device, 0);
    doc.RecalcPcCrc(0, false);
}

}  // namespace trovana
