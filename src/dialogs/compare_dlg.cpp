#include "dialogs/compare_dlg.h"

#include "dialogs/compare_value_model.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QDialogButtonBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>

#include "comm/operator_session.h"
#include "guikit/model_events.h"
#include "guikit/qt_owned.h"
#include "guikit/qt_text.h"
#include "model/document.h"
#include "model/mode_choice.h"

namespace trovana {

namespace {

// Why the device's copy could not be read, for the person at the window.
QString StatusText(SideReadStatus status) {
    switch (status) {
        case SideReadStatus::Read:
            return QString();
        case SideReadStatus::NoReply:
            return QStringLiteral("der Vok antwortet nicht");
        case SideReadStatus::WrongReply:
            return QStringLiteral("der Vok antwortet mit etwas anderem");
        case SideReadStatus::Refused:
            return QStringLiteral("der Vok wechselt nicht auf den Fahrzeugtyp");
        case SideReadStatus::TooLong:
            return QStringLiteral("der Vok sendet mehr Bytes, als eine Tabelle fasst");
        case SideReadStatus::NotATable:
            return QStringLiteral("keine Tabelle dieses Vok");
        case SideReadStatus::Stopped:
            return QStringLiteral("die Verbindung endete vorher");
    }
    // Reached only for a value outside the enumerators handled above.
    return QString();
}

// Every dialog's read has its own number, so that a late reply of an earlier one is ignored.
std::atomic<int64_t> nextRequestId{1};

}  // namespace

CompareDlg::CompareDlg(CTrovana3Doc& doc, OperatorSession& session, ModelEvents& events,
                       MessageAsker& ask, std::function<bool()> mayChange, uint16_t catalogue,
                       unsigned device, QWidget* parent)
    : QDialog(parent),
      doc_(doc),
      session_(session),
      events_(events),
      ask_(ask),
      mayChange_(std::move(mayChange)),
      catalogue_(catalogue),
      device_(device) {
    setObjectName(QStringLiteral("CompareDlg"));
    setWindowTitle(QStringLiteral("Vergleichen"));
    auto* layout = MakeOwned<QVBoxLayout>(this);
    title_ = MakeOwned<QLabel>(this);
    title_->setObjectName(QStringLiteral("compareTitle"));
    layout->addWidget(title_);
    state_ = MakeOwned<QLabel>(this);
    state_->setObjectName(QStringLiteral("compareState"));
    state_->setWordWrap(true);
    layout->addWidget(state_);
    onlyDiffering_ = MakeOwned<QCheckBox>(this);
    onlyDiffering_->setObjectName(QStringLiteral("onlyDiffering"));
    onlyDiffering_->setText(QStringLiteral("Nur abweichende Werte zeigen"));
    layout->addWidget(onlyDiffering_);

    model_ = MakeOwned<CompareValueModel>(this, QStringLiteral("Vok"));
    values_ = MakeOwned<QTableView>(this);
    values_->setObjectName(QStringLiteral("compareValues"));
    values_->setAccessibleName(QStringLiteral("PC- und Vok-Werte"));
    values_->setModel(model_);
    values_->setSelectionBehavior(QAbstractItemView::SelectRows);
    values_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    values_->verticalHeader()->hide();
    values_->horizontalHeader()->setStretchLastSection(true);
    SetCompareColumnWidths(*values_);
    layout->addWidget(values_, 1);

    auto buttons = std::make_unique<QHBoxLayout>();
    read_ = MakeOwned<QPushButton>(this);
    read_->setObjectName(QStringLiteral("readDevice"));
    read_->setText(QStringLiteral("Neu lesen"));
    take_ = MakeOwned<QPushButton>(this);
    take_->setObjectName(QStringLiteral("takeDeviceTable"));
    take_->setText(QStringLiteral("Vok-Tabelle ins Projekt übernehmen"));
    send_ = MakeOwned<QPushButton>(this);
    send_->setObjectName(QStringLiteral("sendProjectTable"));
    send_->setText(QStringLiteral("Projekt-Tabelle zum Vok senden"));
    auto* close = MakeOwned<QPushButton>(this);
    close->setObjectName(QStringLiteral("closeCompare"));
    close->setText(QStringLiteral("Schließen"));
    for (QPushButton* b : {read_, take_, send_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons.release());
    resize(620, 520);

    connect(read_, &QPushButton::clicked, this, [this] { ReadDevice(); });
    connect(onlyDiffering_, &QCheckBox::toggled, this, [this] { ShowValues(); });
    connect(take_, &QPushButton::clicked, this, [this] { TakeDeviceTable(); });
    connect(send_, &QPushButton::clicked, this, [this] { SendProjectTable(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(&events_, &ModelEvents::sideReadReply, this,
            [this](const SideReadReply& r) { Received(r); });
    // The project's side may change while the dialog is open.
    connect(&events_, &ModelEvents::tablesChanged, this, [this] { Compare(); });
    connect(&events_, &ModelEvents::tablesStored, this, [this] { Compare(); });
    connect(&events_, &ModelEvents::projectClosed, this, &QDialog::reject);
    // A sent table is followed until the thread has its write done.
    writeWatch_ = MakeOwned<QTimer>(this);
    writeWatch_->setInterval(200);
    connect(writeWatch_, &QTimer::timeout, this, [this] { CheckWrite(); });
    connect(&events_, &ModelEvents::deviceChecksumsChanged, this, [this] { CheckWrite(); });
    connect(&events_, &ModelEvents::connectionDown, this, [this] { CheckWrite(); });

    const CatalogueKey k = SplitCatalogueNumber(catalogue_);
    std::string name;
    {
        auto m = doc_.LockModel();
        if (k.table < kDeviceTables) name = m.glob().tables[k.table].name;
    }
    QString title =
        QStringLiteral("Tabelle %1 (%2) – Vok %3").arg(k.table).arg(FromCp1252(name)).arg(device_);
    if (IsVehicleTypeTable(k.table)) title += QStringLiteral(", Fz.-Typ %1").arg(k.vehicleType);
    title_->setText(title);
    title_->setAccessibleName(title);
    ReadDevice();
}

CompareDlg::~CompareDlg() = default;

// Sets the accessible name along with the visible text, so that assistive tools do not keep
// announcing an earlier state.
void CompareDlg::ShowState(const QString& text) {
    state_->setText(text);
    state_->setAccessibleName(text);
}

void CompareDlg::ReadDevice() {
    awaitingWrite_ = false;
    writeWatch_->stop();
    deviceBytes_.reset();
    unreadable_.clear();
    model_->Refill({});
    comparison_ = {};
    EnableChoices();
    if (device_ < 1 || device_ > static_cast<unsigned>(kMaxDevices)) {
        pending_.reset();
        unreadable_ = QStringLiteral("kein Vok gewählt");
        ShowState(QStringLiteral("Kein Vok gewählt: es gibt nichts zu vergleichen."));
        return;
    }
    if (!session_.ConnectionRunning()) {
        pending_.reset();
        unreadable_ = QStringLiteral("keine Verbindung");
        ShowState(
            QStringLiteral("Keine Verbindung: die Tabelle des Vok kann nicht gelesen werden."));
        return;
    }
    pending_ = SideReadRequest{device_, nextRequestId++, {catalogue_}};
    // "Neu lesen" stays available: a reply that never comes must not hold the window.
    session_.Post(SideReadMessage(*pending_));
    ShowState(QStringLiteral("Die Tabelle wird vom Vok %1 gelesen …").arg(device_));
}

// A read is answered in steps: a reply with the result of the table, then one with done set that
// ends the request. Results are only stored here; the window is updated when done arrives.
void CompareDlg::Received(const SideReadReply& reply) {
    if (!pending_ || reply.id != pending_->id) return;
    if (reply.done) {
        // This has to come before Compare, which returns at once while a request is pending.
        pending_.reset();
        // The request ended without any result for this table, so a reason of its own is supplied.
        // A reason stored by an earlier reply is kept.
        if (!deviceBytes_ && unreadable_.isEmpty()) unreadable_ = QStringLiteral("keine Antwort");
        Compare();
        return;
    }
    if (reply.catalogue != catalogue_) return;
    if (reply.status == SideReadStatus::Read) {
        deviceBytes_ = reply.bytes;
        unreadable_.clear();
    } else {
        // Bytes and reason exclude each other: storing one clears the other, so Compare never sees
        // a failed read together with old bytes.
        deviceBytes_.reset();
        unreadable_ = StatusText(reply.status);
    }
}

void CompareDlg::Compare() {
    // Nothing to show before the device's copy has come, nor while the copy shown is older
    // than a write under way.
    if (pending_ || awaitingWrite_) return;
    {
        auto m = doc_.LockModel();
        comparison_ = CompareWithProject(m, catalogue_, deviceBytes_, ToCp1252Lossy(unreadable_));
    }
    ShowValues();
    switch (comparison_.outcome) {
        case CompareOutcome::Equal:
            ShowState(QStringLiteral("PC und Vok %1 haben dieselben Werte.").arg(device_));
            break;
        case CompareOutcome::Differs:
            ShowState(comparison_.DifferingCount() == 1
                          ? QStringLiteral("1 Wert unterscheidet sich (markiert).")
                          : QStringLiteral("%1 Werte unterscheiden sich (markiert).")
                                .arg(comparison_.DifferingCount()));
            break;
        case CompareOutcome::NotReadable:
            ShowState(QStringLiteral("Nicht lesbar: %1").arg(FromCp1252(comparison_.reason)));
            break;
    }
    EnableChoices();
}

// Filters only what is displayed. comparison_ keeps the full list, so toggling the check box needs
// no new comparison and does not affect the count in the state line.
void CompareDlg::ShowValues() {
    std::vector<ComparedValue> shown;
    for (const ComparedValue& v : comparison_.values) {
        if (v.differs || !onlyDiffering_->isChecked()) shown.push_back(v);
    }
    model_->Refill(std::move(shown));
}

void CompareDlg::EnableChoices() {
    const bool differs = comparison_.outcome == CompareOutcome::Differs;
    // Taking needs the device's bytes as well as a difference; sending uses the project's table
    // and needs only the difference.
    take_->setEnabled(differs && deviceBytes_.has_value());
    send_->setEnabled(differs);
}

// Replaces the project's table with the bytes last read. The conditions are tested again although
// the button follows them, because the method is public and can be called without it. Then come
// the access check and the question, and the document is changed only after a Yes.
void CompareDlg::TakeDeviceTable() {
    if (!deviceBytes_ || comparison_.outcome != CompareOutcome::Differs) return;
    // An empty callback counts as permission.
    if (mayChange_ && !mayChange_()) return;
    const MsgAnswer a =
        ask_.Ask(QStringLiteral("Die Tabelle des Projekts wird mit der des Vok %1 "
                                "überschrieben und danach an ihn zurückgeschrieben, "
                                "damit er die Übernahme kennt.\nVok-Tabelle "
                                "übernehmen ?")
                     .arg(device_),
                 QString(), MsgIcon::Question, MsgButtons::YesNo);
    if (a != MsgAnswer::Yes) return;
    // The result is carried out of the locked block, so that the message below does not wait for
    // the user with the document locked.
    AdoptResult result = AdoptResult::NoTable;
    {
        auto m = doc_.LockModel();
        result = AdoptDeviceTable(m, catalogue_, *deviceBytes_);
    }
    if (result != AdoptResult::Adopted) {
        ask_.Ask(QStringLiteral("Die Tabelle des Vok passt nicht in das Projekt (Länge %1).")
                     .arg(deviceBytes_->size()),
                 QString(), MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    // Announced only after a successful adoption and with the lock released, since receivers such
    // as Compare lock the document themselves.
    events_.TablesChanged(static_cast<int>(device_));
    Compare();
}

void CompareDlg::SendProjectTable() {
    if (comparison_.outcome != CompareOutcome::Differs) return;
    if (mayChange_ && !mayChange_()) return;
    bool blocked = true;
    {
        auto m = doc_.LockModel();
        const CTabPrj* tab = m.Table(catalogue_);
        blocked = tab == nullptr || (tab->mode & kModeBlocked) != 0;
    }
    if (blocked) {
        ask_.Ask(QStringLiteral("Die Tabelle ist gesperrt (Blocked) und wird nicht gesendet."),
                 QString(), MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    const MsgAnswer a = ask_.Ask(QStringLiteral("Die Tabelle im Vok %1 wird mit der des Projekts "
                                                "überschrieben.\nProjekt-Tabelle senden ?")
                                     .arg(device_),
                                 QString(), MsgIcon::Question, MsgButtons::YesNo);
    if (a != MsgAnswer::Yes) return;
    {
        auto m = doc_.LockModel();
        if (CTabPrj* tab = m.Table(catalogue_)) ApplyModeChoice(*tab, kChoiceDownload);
    }
    awaitingWrite_ = true;
    take_->setEnabled(false);
    send_->setEnabled(false);
    ShowState(QStringLiteral("Die Tabelle wird zum Vok %1 gesendet (Download); sobald er sie "
                             "bestätigt, wird sie neu gelesen …")
                  .arg(device_));
    writeWatch_->start();
    events_.TablesChanged(static_cast<int>(device_));
}

void CompareDlg::CheckWrite() {
    if (!awaitingWrite_) return;
    bool waiting = false;
    {
        auto m = doc_.LockModel();
        const CTabPrj* tab = m.Table(catalogue_);
        waiting = tab != nullptr && (tab->mode & kModeDownload) && !(tab->mode & kModeBlocked);
    }
    if (waiting && session_.ConnectionRunning()) return;
    if (waiting) {
        awaitingWrite_ = false;
        writeWatch_->stop();
        ShowState(QStringLiteral("Die Verbindung endete, bevor der Vok %1 die Tabelle "
                                 "bestätigte; \"Neu lesen\" zeigt den Stand im Vok.")
                      .arg(device_));
        return;
    }
    // Written, refused or given up: what the device holds now is read again.
    ReadDevice();
}

}  // namespace trovana
