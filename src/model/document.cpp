#include "model/document.h"

#include <new>

namespace trovana {

ModelAccess::ModelAccess(CTrovana3Doc& doc)
    : glob(doc.glob),
      location(doc.location),
      crcStore(doc.crcStore),
      layoutEdit(doc.layoutEdit),
      tableFingerprint(doc.tableFingerprint),
      vokFingerprint(doc.vokFingerprint),
      segmentClipboard(doc.segmentClipboard),
      segmentTexts(doc.segmentTexts),
      doc_(doc),
      lock_(doc.modelMutex_) {}

ModelAccess::~ModelAccess() = default;

ModelAccess CTrovana3Doc::LockModel() {
    return ModelAccess(*this);
}

CTrovana3Doc::CTrovana3Doc() = default;
CTrovana3Doc::~CTrovana3Doc() = default;

CTabPrj* CTrovana3Doc::Table(unsigned n) {
    return IsValidCatalogueNumber(n) ? tables_[n].get() : nullptr;
}

const CTabPrj* CTrovana3Doc::Table(unsigned n) const {
    return IsValidCatalogueNumber(n) ? tables_[n].get() : nullptr;
}

CVokPrj* CTrovana3Doc::Vok(unsigned d) {
    return d <= kMaxDevices ? &voks_[d] : nullptr;
}

const CVokPrj* CTrovana3Doc::Vok(unsigned d) const {
    return d <= kMaxDevices ? &voks_[d] : nullptr;
}

bool CTrovana3Doc::CreateAllTables() {
    auto lock = LockModel();
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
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

void CTrovana3Doc::DestroyAllTables() {
    auto lock = LockModel();
    for (auto& t : tables_)
        t.reset();
    tablesCreated_.store(false);
}

void CTrovana3Doc::NormaliseParameters() {
    auto lock = LockModel();
    glob.NormaliseDefinitions();
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        CTabPrj* tab = tables_[n].get();
        if (tab == nullptr || !(tab->mode & kModeAutosync)) continue;
        const CatalogueKey k = SplitCatalogueNumber(n);
        const uint8_t wanted = glob.tables[k.table].byteCount;
        if (tab->Length() != wanted) tab->SetTableLength(wanted, TableClass(n));
    }
    for (int d = 1; d <= glob.DeviceLoopMax(); ++d) {
        if (CTabPrj* tab = Table(0, static_cast<unsigned>(d), 0))
            tab->mode = kModeUsed | kModeAutosync;
    }
    for (unsigned d = 1; d <= kMaxDevices; ++d) {
        if (CTabPrj* tab = Table(kFirstLayoutTable, d, 0)) tab->mode |= kModeUsed;
    }
}

void CTrovana3Doc::SetModified() {
    if (modified_.exchange(true)) return;
    std::string title;
    {
        std::lock_guard lock(titleMutex_);
        title_ += "*";
        title = title_;
    }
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

void CTrovana3Doc::CopyVehicleLimits(unsigned d) {
    auto lock = LockModel();
    CTabPrj* tab = Table(0, d, 0);
    if (tab == nullptr) return;
    if (tab->Length() < kParamTableBytes) tab->SetTableLength(kParamTableBytes, kClassParam);
    CPARAM_TAB_VOK image(tab->Data());
    image.SetMaxVehicleNumber(glob.maxVehicleNumber);
    image.SetMaxVehicleType(glob.maxVehicleType);
}

void CTrovana3Doc::ReleaseProjectModel() {
    modified_.store(false);
    {
        auto lock = LockModel();
        location.Reset();
        glob.ResetParameters(0);
        for (unsigned n = 1; n <= kCatalogueSize; ++n) {
            if (tables_[n]) tables_[n]->ReleaseTableData(glob.TableClass(n));
            tables_[n].reset();
        }
        tablesCreated_.store(false);
        // The next project starts from empty device records, and none of its files may count
        // as saved by what this one wrote or read.
        for (CVokPrj& vok : voks_)
            vok.Reset();
        tableFingerprint.fill(0xFFFF);
        vokFingerprint.fill(0xFFFF);
        segmentClipboard.clear();
    }
    if (ui_) ui_->CloseTableEditors();
    ikbAddresses.RemoveAll();
    SetTitle(kProgramName);
    {
        auto lock = LockModel();
        segmentTexts.ClearAll();
    }
}

void CTrovana3Doc::AddConsoleLine(std::string_view text, int colour) {
    lastColour_ = colour;
    if (console_) console_->AppendConsoleText(text, colour, true);
    if (views_) views_->UpdateAllViews(kHintConsole, this);
}

}  // namespace trovana
