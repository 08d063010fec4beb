#include "dialogs/vok_syn_dlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "comm/operator_session.h"
#include "comm/sync_run.h"
#include "comm/thread_queue.h"
#include "guikit/atol_like.h"
#include "guikit/model_events.h"
#include "guikit/qt_owned.h"
#include "guikit/qt_text.h"
#include "storage/sync_choice.h"

namespace trovana {
namespace {

constexpr size_t kSlots = 12;
constexpr int kListWidth = 112;  // 75 dialog units
const QString kItemPrefix = QStringLiteral("Vok ");

// The constructor uses slots 0 to 3 for the side buttons, 4 to 7 for the move buttons, 8 for the
// title, 9 for the group box and 10 and 11 for the list headings.
QString Slot(size_t slot) {
    return ModuleRecordText("GetSyncDlgText", kSlots, slot);
}

QTreeWidget* MakeList(QWidget* parent, const QString& column) {
    auto* list = MakeOwned<QTreeWidget>(parent);
    list->setColumnCount(1);
    list->setHeaderLabels({column});
    list->setRootIsDecorated(false);
    list->setMinimumWidth(kListWidth);
    return list;
}

QStringList Texts(const QTreeWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(0);
    return texts;
}

void Append(QTreeWidget* list, const QString& text) {
    list->addTopLevelItem(std::make_unique<QTreeWidgetItem>(QStringList{text}).release());
}

// The item's text after "Vok ": the persisted text, and read as a decimal number the device.
std::string ItemText(const QString& text) {
    // Undoes what the constructor does on restoring, where the prefix is put before the stored
    // text: "Vok 7" gives "7".
    return ToCp1252Lossy(text.mid(kItemPrefix.size()));
}

constexpr int kStepsPerDevice = 100;

// "Vok 3" or "Vok 3, 5".
QString DeviceList(const std::vector<unsigned>& devices) {
    QStringList numbers;
    for (unsigned d : devices)
        numbers << QString::number(d);
    return kItemPrefix + numbers.join(QStringLiteral(", "));
}

}  // namespace

QString SyncProgressText(const SyncProgress& p) {
    if (p.finished) {
        QString text = p.stopped ? QStringLiteral("Synchronisation angehalten")
                                 : QStringLiteral("Synchronisation beendet");
        QStringList left;
        if (!p.notReached.empty())
            left << QStringLiteral("%1 nicht erreicht").arg(DeviceList(p.notReached));
        if (!p.notInStep.empty())
            left << QStringLiteral("%1 nicht abgeglichen").arg(DeviceList(p.notInStep));
        if (!left.isEmpty()) text += QStringLiteral(": ") + left.join(QStringLiteral("; "));
        return text;
    }
    const QString device =
        QStringLiteral("Vok %1 (%2 von %3): ").arg(p.device).arg(p.deviceIndex).arg(p.deviceCount);
    // Before its first table: how many of the device's tables differ.
    if (p.table < 0) return device + QStringLiteral("%1 Tabellen zu senden").arg(p.tablesToDo);
    return device + QStringLiteral("Tabelle %1 gesendet (%2 von %3)")
                        .arg(p.table)
                        .arg(p.tablesDone)
                        .arg(p.tablesToDo);
}

int SyncProgressValue(const SyncProgress& p) {
    const size_t count = std::min<size_t>(p.deviceCount, 255);
    if (count == 0) return 0;
    if (p.finished && !p.stopped) {
        // A device not reached or left differing does not count as done.
        const size_t left = std::min(p.notReached.size() + p.notInStep.size(), count);
        return static_cast<int>(count - left) * kStepsPerDevice;
    }
    const size_t before = std::min(p.deviceIndex > 0 ? p.deviceIndex - 1 : 0, count);
    const size_t share =
        p.tablesToDo == 0 ? 0
                          : std::min(p.tablesDone, p.tablesToDo) * kStepsPerDevice / p.tablesToDo;
    return static_cast<int>(before * kStepsPerDevice + share);
}

SyncActions SessionSyncActions(OperatorSession& session) {
    return {
        [&session](const std::vector<uint8_t>& devices) { session.StartSyncRun(devices, false); },
        [&session] { session.StopSyncRun(); },
        [&session](const std::vector<uint8_t>& devices) { session.StartSyncRun(devices, true); }};
}

CVokSyn::CVokSyn(int lowest, int highest, std::filesystem::path mainFile, SyncActions actions,
                 QWidget* parent)
    : QDialog(parent),
      lowest_(lowest),
      highest_(highest),
      mainFile_(std::move(mainFile)),
      actions_(std::move(actions)) {
    setWindowTitle(Slot(8));
    auto* layout = MakeOwned<QHBoxLayout>(this);
    auto* group = MakeOwned<QGroupBox>(this, Slot(9));
    auto* grid = MakeOwned<QGridLayout>(group);
    grid->addWidget(MakeOwned<QLabel>(group, Slot(10)), 0, 0);
    grid->addWidget(MakeOwned<QLabel>(group, Slot(11)), 0, 2);
    available_ = MakeList(group, QStringLiteral("Vok's"));
    chosen_ = MakeList(group, QStringLiteral("ausgewählte Vok's"));
    grid->addWidget(available_, 1, 0);
    grid->addWidget(chosen_, 1, 2);
    auto moves = std::make_unique<QVBoxLayout>();
    auto* add = MakeOwned<QPushButton>(group, Slot(4));
    auto* addAll = MakeOwned<QPushButton>(group, Slot(5));
    auto* remove = MakeOwned<QPushButton>(group, Slot(6));
    auto* removeAll = MakeOwned<QPushButton>(group, Slot(7));
    for (QPushButton* b : {add, addAll, remove, removeAll}) {
        b->setAutoDefault(false);
        moves->addWidget(b);
    }
    moves->addStretch();
    grid->addLayout(moves.release(), 1, 1);
    layout->addWidget(group);

    auto side = std::make_unique<QVBoxLayout>();
    auto* ok = MakeOwned<QPushButton>(this, Slot(0));
    auto* cancel = MakeOwned<QPushButton>(this, Slot(1));
    auto* sync = MakeOwned<QPushButton>(this, Slot(2));
    auto* stop = MakeOwned<QPushButton>(this, Slot(3));
    stopButton_ = stop;
    syncButton_ = sync;
    ok->setDefault(true);
    for (QPushButton* b : {ok, cancel, sync, stop})
        side->addWidget(b);
    side->addStretch();
    layout->addLayout(side.release());

    // Under the lists: where a run stands.
    auto shown = std::make_unique<QVBoxLayout>();
    progressLabel_ = MakeOwned<QLabel>(group);
    progressLabel_->setAccessibleName(QStringLiteral("Stand der Synchronisation"));
    progressBar_ = MakeOwned<QProgressBar>(group);
    progressBar_->setAccessibleName(QStringLiteral("Fortschritt der Synchronisation"));
    progressBar_->setRange(0, kStepsPerDevice);
    progressBar_->setValue(0);
    shown->addWidget(progressLabel_);
    shown->addWidget(progressBar_);
    grid->addLayout(shown.release(), 2, 0, 1, 3);
    if (actions_.startParallel) {
        parallel_ = MakeOwned<QCheckBox>(group, QStringLiteral("Alle gleichzeitig"));
        parallel_->setToolTip(
            QStringLiteral("Alle ausgewählten Vok zugleich abgleichen, jeden im Takt eines "
                           "einzelnen Vok"));
        parallel_->setAccessibleDescription(parallel_->toolTip());
        grid->addWidget(parallel_, 3, 0, 1, 3);
    }
    progressLabel_->hide();
    progressBar_->hide();

    FillAvailable();
    // Restored from the main file; a device outside the project's range is kept and the run
    // skips it.
    for (const std::string& item : ReadSyncChoice(mainFile_)) {
        const QString text = kItemPrefix + FromCp1252(item);
        AppendChosen(text);
        for (int i = available_->topLevelItemCount() - 1; i >= 0; --i)
            if (available_->topLevelItem(i)->text(0) == text)
                std::unique_ptr<QTreeWidgetItem>(available_->takeTopLevelItem(i)).reset();
    }

    for (QTreeWidget* list : {available_, chosen_})
        connect(list, &QTreeWidget::itemClicked, this,
                [this, list](QTreeWidgetItem* item) { Remember(list->indexOfTopLevelItem(item)); });
    connect(add, &QPushButton::clicked, this, &CVokSyn::Add);
    connect(addAll, &QPushButton::clicked, this, &CVokSyn::AddAll);
    connect(remove, &QPushButton::clicked, this, &CVokSyn::Remove);
    connect(removeAll, &QPushButton::clicked, this, &CVokSyn::RemoveAll);
    connect(ok, &QPushButton::clicked, this, &CVokSyn::accept);
    connect(cancel, &QPushButton::clicked, this, &CVokSyn::reject);
    connect(sync, &QPushButton::clicked, this, &CVokSyn::Synchronise);
    connect(stop, &QPushButton::clicked, this, &CVokSyn::Stop);
}

QStringList CVokSyn::AvailableTexts() const {
    return Texts(available_);
}
QStringList CVokSyn::ChosenTexts() const {
    return Texts(chosen_);
}

void CVokSyn::FillAvailable() {
    available_->clear();
    for (int d = lowest_; d <= highest_; ++d)
        Append(available_, kItemPrefix + QString::number(d));
}

// Skipping known texts keeps the chosen list free of duplicates, also when the main file names a
// device twice.
void CVokSyn::AppendChosen(const QString& text) {
    if (!ChosenTexts().contains(text)) Append(chosen_, text);
}

void CVokSyn::Add() {
    // The number may stem from the other, longer list, so it is checked against this one. It is
    // reset afterwards because taking a row shifts those behind it, and a second press would
    // otherwise move a device nobody clicked.
    if (remembered_ >= 0 && remembered_ < available_->topLevelItemCount()) {
        std::unique_ptr<QTreeWidgetItem> item(available_->takeTopLevelItem(remembered_));
        AppendChosen(item->text(0));
    }
    remembered_ = -1;
}

void CVokSyn::AddAll() {
    for (const QString& text : AvailableTexts())
        AppendChosen(text);
    available_->clear();
}

void CVokSyn::Remove() {
    if (remembered_ >= 0 && remembered_ < chosen_->topLevelItemCount()) {
        std::unique_ptr<QTreeWidgetItem> item(chosen_->takeTopLevelItem(remembered_));
        // The device goes to the end, not back to its sorted place: with 2 and 3 available,
        // removing 1 gives 2, 3, 1.
        Append(available_, item->text(0));
    }
    remembered_ = -1;
}

void CVokSyn::RemoveAll() {
    // ChosenTexts() returns a copy of the texts, so they do not depend on the items that clear()
    // deletes.
    for (const QString& text : ChosenTexts())
        Append(available_, text);
    chosen_->clear();
}

void CVokSyn::Choose(const std::vector<unsigned>& devices) {
    RemoveAll();
    for (unsigned d : devices) {
        Remember(static_cast<int>(AvailableTexts().indexOf(kItemPrefix + QString::number(d))));
        Add();
    }
}

// Both lists follow the order of the chosen items but may differ in length: each text is
// persisted, while only numbers from 0 to 255 go to the run. An item "Vok 300" is thus written to
// the main file and left out of the devices.
void CVokSyn::StartAndPersist() {
    std::vector<uint8_t> devices;
    std::vector<std::string> items;
    for (const QString& text : ChosenTexts()) {
        items.push_back(ItemText(text));
        // The thread's list holds bytes; a number beyond them is no device of any project.
        if (const long n = AtolLike(items.back()); n >= 0 && n <= 0xFF)
            devices.push_back(static_cast<uint8_t>(n));
    }
    if (parallel_ && parallel_->isChecked())
        actions_.startParallel(devices);
    else if (actions_.start)
        actions_.start(devices);
    // A main file that cannot be rewritten keeps its old choice, as one that cannot be opened.
    (void)WriteSyncChoice(mainFile_, items);
}

void CVokSyn::accept() {
    // QDialog::accept() hides the dialog and sets its result but leaves the lists filled, so they
    // can still be read afterwards.
    QDialog::accept();
    StartAndPersist();
}

void CVokSyn::Synchronise() {
    // Has to come before the lists are reset, since it reads the chosen items. FillAvailable then
    // rebuilds the project's range in ascending order, and the remembered row no longer refers to
    // anything.
    StartAndPersist();
    chosen_->clear();
    FillAvailable();
    remembered_ = -1;
}

void CVokSyn::Stop() {
    if (actions_.stop) actions_.stop();
}

void CVokSyn::Follow(ModelEvents& events) {
    // Qt drops the connection when either object is destroyed, so closing and deleting the dialog
    // during a run needs no disconnect.
    connect(&events, &ModelEvents::syncProgress, this, &CVokSyn::ShowProgress);
}

void CVokSyn::ShowProgress(const SyncProgress& progress) {
    const QString text = SyncProgressText(progress);
    progressLabel_->setText(text);
    progressLabel_->setAccessibleDescription(text);
    // At least one device's worth of steps, because a range of 0 to 0 would turn the bar into a
    // busy indicator. The cap of 255 matches the one in SyncProgressValue, so value and range
    // share one scale.
    const int steps =
        static_cast<int>(std::max<size_t>(std::min<size_t>(progress.deviceCount, 255), 1));
    // The range is set before the value, since QProgressBar ignores a value outside its current
    // range.
    progressBar_->setRange(0, steps * kStepsPerDevice);
    progressBar_->setValue(SyncProgressValue(progress));
    progressBar_->setAccessibleDescription(text);
    progressLabel_->show();
    progressBar_->show();
}

}  // namespace trovana
