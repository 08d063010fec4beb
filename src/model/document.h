#pragma once
// The document: the whole project model of one open project, and the operations on it.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "model/anlage_tabelle_edit.h"
#include "model/catalogue.h"
#include "model/console.h"
#include "model/disk_files.h"
#include "model/doc_sinks.h"
#include "model/glob_prj.h"
#include "model/ikb_addr_list.h"
#include "model/kept_files.h"
#include "model/last_cfg.h"
#include "model/segment_texts.h"
#include "model/tab_crc.h"
#include "model/tab_prj.h"
#include "model/user_interface.h"
#include "model/vok_prj.h"

namespace trovana {

inline constexpr const char* kProgramName = "Trovana";
inline constexpr uint32_t kDefaultUdpPort = 10001;

struct RecentProject {
    std::string name = "...";
    std::string dir;
};

// The user settings the document carries (read and written by the application).
struct DocSettings {
    std::string adminPassword;  // stored one-way form; "" = none
    std::string userPassword;
    uint32_t adminMinutes = 15;
    uint32_t userMinutes = 15;
    std::array<RecentProject, 4> recent{};
    std::string serialPort = "COM1";
    // Every save is kept as a version in the project's history.
    bool keepVersions = true;
};

class ModelAccess;

// A lock on the open project's main file that other programs see (storage/project_lock.h).
class HeldProjectLock {
  public:
    virtual ~HeldProjectLock() = default;
};

// How the program shares projects with other programs; set by the shell, used by the project
// operations on the user-interface thread.
struct ProjectLockState {
    // Opening takes a lock on the project, a save refuses a project opened read-only.
    bool used = false;
    // A lock held by another program is taken over (trovana-cli --force).
    bool takeOver = false;
    std::unique_ptr<HeldProjectLock> held;
    // Who holds the project opened read-only ("" when it is not).
    std::string readOnlyHolder;
    bool ReadOnly() const { return !readOnlyHolder.empty(); }
};

class CTrovana3Doc {
  public:
    CTrovana3Doc();
    ~CTrovana3Doc();
    CTrovana3Doc(const CTrovana3Doc&) = delete;
    CTrovana3Doc& operator=(const CTrovana3Doc&) = delete;

    // Wiring to the layers around the document; every pointer may stay null.
    void SetConsole(Console* console) { console_ = console; }
    void SetUserInterface(UserInterface* ui) { ui_ = ui; }
    void SetTitleSink(TitleSink* sink) { titleSink_ = sink; }
    void SetViewUpdater(ViewUpdater* views) { views_ = views; }
    void SetLanguageSwitch(LanguageSwitch* language) { language_ = language; }
    LanguageSwitch* GetLanguageSwitch() const { return language_; }
    ViewUpdater* GetViewUpdater() const { return views_; }
    Console* GetConsole() const { return console_; }
    UserInterface* GetUserInterface() const { return ui_; }

    // The model lock. The store below is reachable only through the access object it returns;
    // the lock is held as long as that object lives. The communication thread holds it only
    // while it builds a request or evaluates a reply, the user interface while it copies rows
    // to show them or changes them. Never taken twice on one thread.
    [[nodiscard]] ModelAccess LockModel();

    // IP addresses of the devices' IKB modules and the UDP port of all of them.
    CIkbAddrList ikbAddresses;
    std::atomic<uint32_t> udpPort{kDefaultUdpPort};
    DocSettings settings;
    ProjectLockState projectLock;

    // The project-open flag: all stored table objects exist.
    bool TablesCreated() const { return tablesCreated_.load(); }

    // Each operation on the store comes in two forms: one for a caller that holds the lock
    // (it takes the access object and never locks), and one that takes the lock itself.
    [[nodiscard]] bool CreateAllTables(ModelAccess& m);
    bool CreateAllTables();
    // Releases every stored table (a failed open leaves no half-open project).
    void DestroyAllTables(ModelAccess& m);
    void DestroyAllTables();

    void ResetParameters(ModelAccess& m);
    void NormaliseParameters(ModelAccess& m);
    void NormaliseParameters();

    bool IsModified() const { return modified_.load(); }
    void SetModified();
    // Clears the flag and removes a trailing "*" from the title (after a save).
    void ClearModified();
    std::string Title() const;
    void SetTitle(const std::string& title);

    // Copies the vehicle limits into device d's parameter table (the model part of
    // WriteVehicleLimits, which also saves that table and recomputes the checksums).
    void CopyVehicleLimits(ModelAccess& m, unsigned d);
    void CopyVehicleLimits(unsigned d);
    // The model side of closing a project: everything except writing the main project file.
    // Takes the lock itself; closes the table editors through the user interface unlocked.
    void ReleaseProjectModel();

    // Checksums: n = 0 recomputes every stored table, otherwise table n; quiet = false reports
    // changed checksums. Refills the PC checksum store afterwards.
    void RecalcPcCrc(ModelAccess& m, unsigned n, bool quiet);
    void RecalcPcCrc(unsigned n, bool quiet);
    // The checksum of a table's data over the bytes of its class (0xFFFF when it has none).
    static uint16_t ComputeTableCrc(const CTabPrj& table);
    void RefillCrcStore(ModelAccess& m);
    void RefillCrcStore();

    // Console output of the user-interface thread.
    void AddConsoleLine(std::string_view text, int colour = kColourCurrent);
    int LastConsoleColour() const { return lastColour_; }

  private:
    friend class ModelAccess;
    // --- The store: reachable only through LockModel() -----------------------------------
    CGlobPrj glob;
    CLastCfg location;
    CTabCrc crcStore;
    CAnlageTabelleEdit layoutEdit;
    // Store fingerprints of the table files (by catalogue number) and device record files.
    std::array<uint16_t, kCatalogueSize + 1> tableFingerprint{};
    std::array<uint16_t, kMaxDevices + 1> vokFingerprint{};
    // Rows last copied from the segment list: the texts of columns 1..15 of each row.
    std::vector<std::array<std::string, 15>> segmentClipboard;
    // Segment descriptions of the devices that have been loaded.
    CAnlTabSegmTextAyObj segmentTexts;
    // Files the open could not take in full, which a save leaves as they are.
    KeptFiles keptFiles;
    // The files a save writes as the project last read or wrote them.
    DiskFiles diskFiles;
    uint16_t CheckedChecksum(unsigned n, CTabPrj& table);
    void ReportCrcChanged(unsigned n);

    std::mutex modelMutex_;
    // The thread that holds the lock: a second lock on that thread is a fault, not a wait.
    std::atomic<std::thread::id> lockOwner_{};
    std::array<std::unique_ptr<CTabPrj>, kCatalogueSize + 1> tables_;
    std::array<CVokPrj, kMaxDevices + 1> voks_;
    std::atomic<bool> tablesCreated_{false};
    std::atomic<bool> modified_{false};
    mutable std::mutex titleMutex_;
    std::string title_ = kProgramName;
    int lastColour_ = 0;

    Console* console_ = nullptr;
    UserInterface* ui_ = nullptr;
    TitleSink* titleSink_ = nullptr;
    ViewUpdater* views_ = nullptr;
    LanguageSwitch* language_ = nullptr;
};

// Proof of the held model lock and the only way to the store. Functions that work under the
// lock take it by reference; pointers and references obtained from it are valid only while it
// lives (a view copies what it shows).
class ModelAccess {
  public:
    ModelAccess(const ModelAccess&) = delete;
    ModelAccess& operator=(const ModelAccess&) = delete;
    ~ModelAccess();

    // The store is reached only through a named access object: what a temporary one gives
    // would outlive its lock (`CGlobPrj& g = doc.LockModel().glob();` does not compile).
    CGlobPrj& glob() const& { return doc_.glob; }
    CLastCfg& location() const& { return doc_.location; }
    CTabCrc& crcStore() const& { return doc_.crcStore; }
    CAnlageTabelleEdit& layoutEdit() const& { return doc_.layoutEdit; }
    std::array<uint16_t, kCatalogueSize + 1>& tableFingerprint() const& {
        return doc_.tableFingerprint;
    }
    std::array<uint16_t, kMaxDevices + 1>& vokFingerprint() const& { return doc_.vokFingerprint; }
    std::vector<std::array<std::string, 15>>& segmentClipboard() const& {
        return doc_.segmentClipboard;
    }
    CAnlTabSegmTextAyObj& segmentTexts() const& { return doc_.segmentTexts; }
    KeptFiles& keptFiles() const& { return doc_.keptFiles; }
    DiskFiles& diskFiles() const& { return doc_.diskFiles; }
    void glob() && = delete;
    void location() && = delete;
    void crcStore() && = delete;
    void layoutEdit() && = delete;
    void tableFingerprint() && = delete;
    void vokFingerprint() && = delete;
    void segmentClipboard() && = delete;
    void segmentTexts() && = delete;
    void keptFiles() && = delete;
    void diskFiles() && = delete;

    // Stored table of catalogue number n; nullptr for an invalid number or before creation.
    CTabPrj* Table(unsigned n) const&;
    CTabPrj* Table(unsigned t, unsigned d, unsigned f) const& {
        return Table(CatalogueNumber(t, d, f));
    }
    // Device record 0..75; nullptr above 75.
    CVokPrj* Vok(unsigned d) const&;
    int TableClass(unsigned n) const& { return glob().TableClass(n); }
    uint8_t LayoutBlockCount() const& { return glob().LayoutBlockCount(); }
    int MaxSegmentCount() const& { return glob().MaxSegmentCount(); }
    CTrovana3Doc& Doc() const& { return doc_; }
    void Table(unsigned) && = delete;
    void Table(unsigned, unsigned, unsigned) && = delete;
    void Vok(unsigned) && = delete;
    void TableClass(unsigned) && = delete;
    void LayoutBlockCount() && = delete;
    void MaxSegmentCount() && = delete;
    void Doc() && = delete;

  private:
    friend class CTrovana3Doc;
    explicit ModelAccess(CTrovana3Doc& doc);

    CTrovana3Doc& doc_;
    std::unique_lock<std::mutex> lock_;
};

}  // namespace trovana
