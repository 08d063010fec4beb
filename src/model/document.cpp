#include "model/document.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace trovana {

ModelAccess::ModelAccess(CTrovana3Doc& doc) : doc_(doc), lock_(doc.modelMutex_, std::defer_lock) {
    if (doc.lockOwner_.load() == std::this_thread::get_id()) {
        // Waiting here would wait for ourselves; the caller must pass its access object on.
        std::fputs("model lock taken twice on one thread\n", stderr);
        std::abort();
    }
    lock_.lock();
    doc.lockOwner_.store(std::this_thread::get_id());
}

ModelAccess::~ModelAccess() {
    // Runs before the member lock_ is destroyed and unlocks. Clearing the owner after unlocking
    // could wipe out the id of the next holder.
    doc_.lockOwner_.store(std::thread::id{});
}

CTabPrj* ModelAccess::Table(unsigned n) const& {
    return IsValidCatalogueNumber(n) ? doc_.tables_[n].get() : nullptr;
}

CVokPrj* ModelAccess::Vok(unsigned d) const& {
    return d <= kMaxDevices ? &doc_.voks_[d] : nullptr;
}

ModelAccess CTrovana3Doc::LockModel() {
    return ModelAccess(*this);
}

CTrovana3Doc::CTrovana3Doc() = default;
CTrovana3Doc::~CTrovana3Doc() = default;

bool CTrovana3Doc::CreateAllTables(ModelAccess&) {
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        // Existing tables are kept, so a call after a failure only fills the gaps. On failure the
        // tables made so far remain and tablesCreated_ is not set.
        if (tables_[n]) continue;
        try {
            tables_[n] = std::make_unique<CTabPrj>();
        } catch (const std::bad_alloc&) {
            AddConsoleLine("Not enough Memory");
            return false;
        }
    }
    tablesCreated_.store(true);
    return true;
}

bool CTrovana3Doc::CreateAllTables() {
    auto m = LockModel();
    return CreateAllTables(m);
}

void CTrovana3Doc::DestroyAllTables(ModelAccess&) {
    for (auto& t : tables_)
        t.reset();
    tablesCreated_.store(false);
}

void CTrovana3Doc::DestroyAllTables() {
    auto m = LockModel();
    DestroyAllTables(m);
}

void CTrovana3Doc::ResetParameters(ModelAccess& m) {
    m.glob().ResetParameters(0);
}

void CTrovana3Doc::NormaliseParameters(ModelAccess& m) {
    m.glob().NormaliseDefinitions();
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        CTabPrj* tab = m.Table(n);
        if (tab == nullptr || !(tab->mode & kModeAutosync)) continue;
        const CatalogueKey k = SplitCatalogueNumber(n);
        const uint8_t wanted = m.glob().tables[k.table].byteCount;
        if (tab->Length() != wanted) tab->SetTableLength(wanted, m.TableClass(n));
    }
    for (int d = 1; d <= m.glob().DeviceLoopMax(); ++d) {
        if (CTabPrj* tab = m.Table(0, static_cast<unsigned>(d), 0))
            tab->mode = kModeUsed | kModeAutosync;
    }
    for (unsigned d = 1; d <= kMaxDevices; ++d) {
        if (CTabPrj* tab = m.Table(kFirstLayoutTable, d, 0)) tab->mode |= kModeUsed;
    }
}

void CTrovana3Doc::NormaliseParameters() {
    auto m = LockModel();
    NormaliseParameters(m);
}

void CTrovana3Doc::SetModified() {
    // The exchange lets just the first of several callers add the star, so it cannot pile up.
    if (modified_.exchange(true)) return;
    std::string title;
    {
        std::lock_guard lock(titleMutex_);
        title_ += "*";
        title = title_;
    }
    // Called after titleMutex_ is released, so a sink that reads Title() does not wait on a lock
    // held here.
    if (titleSink_) titleSink_->SetTitle(title);
}

void CTrovana3Doc::ClearModified() {
    modified_.store(false);
    std::string title;
    {
        std::lock_guard lock(titleMutex_);
        if (!title_.empty() && title_.back() == '*') title_.pop_back();
        title = title_;
    }
    if (titleSink_) titleSink_->SetTitle(title);
}

std::string CTrovana3Doc::Title() const {
    std::lock_guard lock(titleMutex_);
    return title_;
}

void CTrovana3Doc::SetTitle(const std::string& title) {
    {
        std::lock_guard lock(titleMutex_);
        title_ = title;
    }
    if (titleSink_) titleSink_->SetTitle(title);
}

void CTrovana3Doc::CopyVehicleLimits(ModelAccess& m, unsigned d) {
    CTabPrj* tab = m.Table(0, d, 0);
    if (tab == nullptr) return;
    if (tab->Length() < kParamTableBytes) tab->SetTableLength(kParamTableBytes, kClassParam);
    CPARAM_TAB_VOK image(tab->Data());
    image.SetMaxVehicleNumber(m.glob().maxVehicleNumber);
    image.SetMaxVehicleType(m.glob().maxVehicleType);
}

void CTrovana3Doc::CopyVehicleLimits(unsigned d) {
    auto m = LockModel();
    CopyVehicleLimits(m, d);
}

void CTrovana3Doc::ReleaseProjectModel() {
    modified_.store(false);
    {
        auto m = LockModel();
        m.location().Reset();
        m.glob().ResetParameters(0);
        for (unsigned n = 1; n <= kCatalogueSize; ++n) {
            if (tables_[n]) tables_[n]->ReleaseTableData(m.glob().TableClass(n));
            tables_[n].reset();
        }
        tablesCreated_.store(false);
        // The next project starts from empty device records, and none of its files may count
        // as saved by what this one wrote or read.
        for (CVokPrj& vok : voks_)
            vok.Reset();
        m.tableFingerprint().fill(0xFFFF);
        m.vokFingerprint().fill(0xFFFF);
        m.segmentClipboard().clear();
        m.segmentTexts().ClearAll();
        m.keptFiles().clear();
        m.diskFiles().clear();
    }
    if (ui_) ui_->CloseTableEditors();
    ikbAddresses.RemoveAll();
    projectLock.held.reset();
    projectLock.readOnlyHolder.clear();
    SetTitle(kProgramName);
}

void CTrovana3Doc::AddConsoleLine(std::string_view text, int colour) {
    lastColour_ = colour;
    if (console_) console_->AppendConsoleText(text, colour, true);
    if (views_) views_->UpdateViews(ViewUpdate::ConsoleLine);
}

}  // namespace trovana
