#include "dialogs/fz_sim_list_dlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/fz_simu_dlg.h"
#include "guikit/atol_like.h"
#include "guikit/model_events.h"
#include "guikit/qt_owned.h"
#include "guikit/qt_text.h"
#include "text/hex_status.h"

namespace trovana {
namespace {

// Counts lines, so vehicles that are switched off use up places too: with ten listed, the next
// insert is refused before its dialog opens.
constexpr int kMaxSimulated = 10;

QPushButton* Button(QWidget* parent, const QString& text) {
    auto* b = MakeOwned<QPushButton>(parent, text);
    b->setAutoDefault(false);  // Enter does nothing in this window
    return b;
}

QString SimText(uint32_t index) {
    return ModuleText("GetTextFzSimulation", index);
}

// Entry keys are never reused, not even by a later simulation window, so that a state still
// queued for a removed entry finds no other.
int64_t NextEntryKey() {
    static int64_t next = 0;
    // Incrementing first makes 1 the first key. That leaves 0 free to mean no entry, as EntryId
    // returns for a row out of range.
    return ++next;
}

}  // namespace

CFzSimListDlg::CFzSimListDlg(SimulationWindowParts parts, QWidget* parent)
    : QDialog(parent), parts_(std::move(parts)) {
    setObjectName(QStringLiteral("CFzSimListDlg"));
    setWindowTitle(QStringLiteral("Fahrzeug Simulation"));
    setModal(false);
    auto* layout = MakeOwned<QVBoxLayout>(this);

    auto* vehicle = MakeOwned<QGroupBox>(this, QStringLiteral("Simuliertes Fahrzeug"));
    auto* grid = MakeOwned<QGridLayout>(vehicle);
    vehicleLabel_ = MakeOwned<QLabel>(vehicle, QStringLiteral("Fz. Nr."));
    position_ = MakeDigitsField(vehicle, QString());
    statusA_ = MakeUpperCaseField(vehicle, QString(), 0);
    statusB_ = MakeUpperCaseField(vehicle, QString(), 0);
    routeTarget_ = MakeDigitsField(vehicle, QString());
    grid->addWidget(vehicleLabel_, 0, 0, 1, 3);
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"Fz. Postion:", position_},
        {"Fz. Status A:", statusA_},
        {"Fz. Status B:", statusB_},
        {"RoutZiel:", routeTarget_},
    };
    int r = 1;
    for (const auto& [label, field] : rows) {
        const QString text = QString::fromLatin1(label);
        grid->addWidget(MakeOwned<QLabel>(vehicle, text), r, 0);
        if (field == statusA_ || field == statusB_)
            grid->addWidget(MakeOwned<QLabel>(vehicle, QStringLiteral("0x")), r, 1);
        grid->addWidget(field, r, 2);
        field->setAccessibleName(text.chopped(1));
        ++r;
    }
    view_ = Button(vehicle, QStringLiteral("Fz. View"));
    update_ = Button(vehicle, QStringLiteral("Aktualisieren"));
    toggle_ = Button(vehicle, QStringLiteral("Sim. Off"));
    grid->addWidget(view_, 1, 3);
    grid->addWidget(update_, 2, 3);
    grid->addWidget(toggle_, 3, 3);
    layout->addWidget(vehicle);

    auto* listGroup = MakeOwned<QGroupBox>(this, QStringLiteral("Simulierte Fahrzeuge List"));
    auto* listLayout = MakeOwned<QHBoxLayout>(listGroup);
    list_ = MakeOwned<QListWidget>(listGroup);
    list_->setAccessibleName(listGroup->title());
    listLayout->addWidget(list_, 1);
    auto buttonsOwned = std::make_unique<QVBoxLayout>();
    QVBoxLayout* buttons = buttonsOwned.get();
    listLayout->addLayout(buttonsOwned.release());
    insert_ = Button(listGroup, QStringLiteral("Insert"));
    remove_ = Button(listGroup, QStringLiteral("Remove"));
    buttons->addWidget(insert_);
    buttons->addWidget(remove_);
    buttons->addStretch(1);
    layout->addWidget(listGroup, 1);

    heldNotice_ = MakeOwned<QLabel>(
        this, QStringLiteral("Vok-Log aktiv: die simulierten Fahrzeuge werden bis zur nächsten "
                             "Verbindung nicht gesendet"));
    heldNotice_->setObjectName(QStringLiteral("heldNotice"));
    heldNotice_->setWordWrap(true);
    heldNotice_->setAccessibleName(heldNotice_->text());
    heldNotice_->hide();
    layout->addWidget(heldNotice_);
    if (parts_.heldByDeviceLog) {
        auto* watch = MakeOwned<QTimer>(this);
        watch->setInterval(200);
        connect(watch, &QTimer::timeout, this,
                [this] { heldNotice_->setVisible(parts_.heldByDeviceLog()); });
        watch->start();
        heldNotice_->setVisible(parts_.heldByDeviceLog());
    }
    leave_ = Button(this, QStringLiteral("Simulation verlassen"));
    layout->addWidget(leave_, 0, Qt::AlignRight);
    vehicleLabel_->setAccessibleName(QStringLiteral("Fz. Nr."));
    vehicleLabel_->setAccessibleDescription(vehicleLabel_->text());

    connect(insert_, &QPushButton::clicked, this, &CFzSimListDlg::OnInsert);
    connect(remove_, &QPushButton::clicked, this, &CFzSimListDlg::OnRemove);
    connect(toggle_, &QPushButton::clicked, this, &CFzSimListDlg::OnToggle);
    connect(update_, &QPushButton::clicked, this, &CFzSimListDlg::OnUpdate);
    connect(view_, &QPushButton::clicked, this, &CFzSimListDlg::OnView);
    connect(leave_, &QPushButton::clicked, this, &CFzSimListDlg::reject);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int) {
        if (const Entry* e = Selected()) Show(*e);
    });
    if (parts_.events) {
        connect(parts_.events, &ModelEvents::simulatedVehicleState, this, &CFzSimListDlg::OnState);
    }
}

CFzSimListDlg::~CFzSimListDlg() = default;

int CFzSimListDlg::CurrentRow() const {
    return list_->currentRow();
}
void CFzSimListDlg::SelectRow(int row) {
    list_->setCurrentRow(row);
}
QString CFzSimListDlg::LineText(int row) const {
    const QListWidgetItem* item = list_->item(row);
    return item ? item->text() : QString();
}
SimRecord CFzSimListDlg::Record(int row) const {
    return row >= 0 && row < EntryCount() ? entries_[static_cast<size_t>(row)]->record
                                          : SimRecord{};
}
bool CFzSimListDlg::Active(int row) const {
    return row >= 0 && row < EntryCount() && entries_[static_cast<size_t>(row)]->active;
}
int64_t CFzSimListDlg::EntryId(int row) const {
    return row >= 0 && row < EntryCount() ? entries_[static_cast<size_t>(row)]->id : 0;
}

// The upper bound matters as well as the lower one: while a line is being removed or the list
// cleared, the widget can briefly have more lines than entries_.
CFzSimListDlg::Entry* CFzSimListDlg::Selected() {
    const int row = list_->currentRow();
    if (row < 0 || row >= EntryCount()) return nullptr;
    return entries_[static_cast<size_t>(row)].get();
}

// The message gets its own copy of the record bytes, so later edits to the entry do not change a
// message already posted.
void CFzSimListDlg::PostAdd(const Entry& e) {
    if (parts_.post)
        parts_.post({Msg::SimAdd, 0, e.id, std::vector<uint8_t>(e.record.begin(), e.record.end())});
}

void CFzSimListDlg::PostRemove(const Entry& e) {
    if (parts_.post) parts_.post({Msg::SimRemove, 0, e.id, {}});
}

void CFzSimListDlg::Show(const Entry& e) {
    // The caption names what the next click does, not the present state: an active entry offers
    // "Off".
    toggle_->setText(e.active ? QStringLiteral("Off") : QStringLiteral("On"));
    const unsigned vehicle = SimRecordVehicle(e.record);
    vehicleLabel_->setText(e.active ? QString::number(vehicle)
                                    : FormatModuleText("GetTextFzSimulation", 5, {vehicle}));
    vehicleLabel_->setAccessibleDescription(vehicleLabel_->text());
    const SimRecordTexts t = ShowSimRecord(e.record);
    position_->setText(FromCp1252(t.position));
    statusB_->setText(FromCp1252(t.statusB));
    statusA_->setText(FromCp1252(t.statusA));
    routeTarget_->setText(FromCp1252(t.routeTarget));
}

void CFzSimListDlg::ShowNone() {
    vehicleLabel_->setText(SimText(3));
    vehicleLabel_->setAccessibleDescription(vehicleLabel_->text());
    for (QLineEdit* f : {position_, statusA_, statusB_, routeTarget_})
        f->clear();
}

void CFzSimListDlg::OnInsert() {
    if (list_->count() >= kMaxSimulated) {
        (void)parts_.ui->Ask(SimText(0), QString(), MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    CFzSimuDlg dialog(*parts_.ui, parts_.positionBits ? parts_.positionBits() : 0, this);
    if (!(parts_.runModal ? parts_.runModal(dialog) : dialog.exec() == QDialog::Accepted)) return;
    // Refers into the dialog object, which lives until this function returns, so the values stay
    // valid through the steps below.
    const SimVehicleValues& values = dialog.Values();
    // A vehicle number may be listed only once, and an entry that is switched off still holds its
    // number. The check has to wait until the dialog has supplied the number.
    const bool listed = std::any_of(entries_.begin(), entries_.end(), [&values](const auto& e) {
        return SimRecordVehicle(e->record) == values.vehicle;
    });
    if (listed) {
        (void)parts_.ui->Ask(SimText(2), QString(), MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    auto entry = std::make_unique<Entry>();
    entry->id = NextEntryKey();
    entry->record = EncodeSimRecord(values);
    if (parts_.makeView) entry->view = parts_.makeView(static_cast<uint16_t>(values.vehicle));
    // The entry lives on the heap, so this reference stays good after the pointer moves into
    // entries_ and when the vector grows.
    const Entry& e = *entry;
    entries_.push_back(std::move(entry));
    list_->addItem(FormatModuleText("GetTextFzSimulation", 4, {values.vehicle}));
    list_->setCurrentRow(list_->count() - 1);
    Show(e);
    PostAdd(e);
}

void CFzSimListDlg::OnRemove() {
    const int row = list_->currentRow();
    Entry* e = Selected();
    if (e == nullptr) return;
    // Posted for an entry that is already off as well; the key must be read before the entry is
    // destroyed.
    PostRemove(*e);
    // The entry and its view go before the line, so that the selection moving to another line
    // shows a live entry.
    std::unique_ptr<Entry> gone = std::move(entries_[static_cast<size_t>(row)]);
    // Erasing shifts the later entries down while the widget still has the old line. Removing row
    // 1 of 3 can make row 2 current for a moment; entries_ then has two elements, so Selected()
    // returns null instead of reading past the end.
    entries_.erase(entries_.begin() + row);
    delete list_->takeItem(row);
    gone.reset();
    if (!entries_.empty()) {
        list_->setCurrentRow(0);
        // Shown explicitly because setCurrentRow emits no signal when row 0 is already current,
        // and the fields would keep the values of another entry.
        Show(*entries_.front());
    } else {
        ShowNone();
    }
}

// Switching off keeps the entry, its key and its record, so switching on again posts the same key
// with the bytes held at that time.
void CFzSimListDlg::OnToggle() {
    Entry* e = Selected();
    if (e == nullptr) return;
    e->active = !e->active;
    if (e->active)
        PostAdd(*e);
    else
        PostRemove(*e);
    Show(*e);
}

void CFzSimListDlg::SimulationStopped(const std::vector<int64_t>& entries) {
    for (const std::unique_ptr<Entry>& e : entries_) {
        if (!e->active || std::find(entries.begin(), entries.end(), e->id) == entries.end())
            continue;
        e->active = false;
        PostRemove(*e);
    }
    if (const Entry* e = Selected()) Show(*e);
}

void CFzSimListDlg::ConnectionStarted() {
    for (const std::unique_ptr<Entry>& e : entries_) {
        if (!e->active) continue;
        e->active = false;
        PostRemove(*e);
    }
    if (const Entry* e = Selected()) Show(*e);
}

void CFzSimListDlg::OnUpdate() {
    Entry* e = Selected();
    if (e == nullptr) return;
    SimVehicleValues v;
    // The number is taken from the old record since the window has no field for it; an update
    // therefore cannot create a duplicate vehicle.
    v.vehicle = SimRecordVehicle(e->record);
    // No range check here: the values are cut to their bytes as they stand.
    v.position = static_cast<uint32_t>(AtolLike(position_->text().toStdString()));
    v.statusB = ReadHexStatus(ToCp1252Lossy(statusB_->text()));
    v.statusA = ReadHexStatus(ToCp1252Lossy(statusA_->text()));
    v.routeTarget = static_cast<uint32_t>(AtolLike(routeTarget_->text().toStdString()));
    e->record = EncodeSimRecord(v);
    // Refills the fields from the encoded record, so the user sees what was kept rather than what
    // was typed.
    Show(*e);
    // The thread sends the new bytes with its next request for this entry.
    if (e->active) PostAdd(*e);
}

void CFzSimListDlg::OnView() {
    Entry* e = Selected();
    if (e && e->view) e->view->ShowView();
}

// Finds the entry by key. A state whose entry has been removed matches nothing and is dropped, and
// an entry without a view ignores its state.
void CFzSimListDlg::OnState(const SimulatedVehicleRecord& record) {
    for (const auto& e : entries_) {
        if (e->id != record.entry) continue;
        if (e->view) e->view->ShowState(record);
        return;
    }
}

// Leaving by the button or by Escape ends here. One message with key 0 is posted instead of a
// remove for each entry. entries_ is emptied before the widget, so selection changes during the
// clearing find no entry to show.
void CFzSimListDlg::reject() {
    if (parts_.post) parts_.post({Msg::SimUpdate, 0, 0, {}});
    entries_.clear();
    list_->clear();
    ShowNone();
    QDialog::reject();
}

// Swallows both Enter keys before QDialog can press a button with them. Other keys pass on, so
// Escape still closes the window through reject().
void CFzSimListDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace trovana
