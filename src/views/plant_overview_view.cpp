#include "views/plant_overview_view.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

#include "comm/operator_session.h"
#include "guikit/qt_owned.h"
#include "model/document.h"
#include "views/plant_overview_model.h"

namespace trovana {

namespace {
// At most 25 refills a second.
constexpr int kRefreshMs = 40;
}  // namespace

CAnlagenUebersicht::CAnlagenUebersicht(CTrovana3Doc& doc, OperatorSession& session,
                                       std::unique_ptr<PlantOverviewHost> host, QWidget* parent)
    : QWidget(parent), doc_(doc), session_(session), host_(std::move(host)) {
    setObjectName(QStringLiteral("plantOverview"));
    setAccessibleName(QStringLiteral("Anlagenübersicht"));
    auto* layout = MakeOwned<QVBoxLayout>(this);
    auto* title = MakeOwned<QLabel>(this, QStringLiteral("Anlagenübersicht"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    summary_ = MakeOwned<QLabel>(this);
    summary_->setObjectName(QStringLiteral("plantSummary"));
    auto head = std::make_unique<QHBoxLayout>();
    head->addWidget(title);
    head->addSpacing(16);
    head->addWidget(summary_, 1);
    layout->addLayout(head.release());

    model_ = MakeOwned<PlantOverviewModel>(this);
    list_ = MakeOwned<QTableView>(this);
    list_->setObjectName(QStringLiteral("plantList"));
    list_->setAccessibleName(QStringLiteral("Vok der Anlage"));
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
    list_->horizontalHeader()->setStretchLastSection(false);
    list_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    // The columns whose texts change keep the width of their longest text: the list does not
    // jump while a sweep fills it.
    const auto fixed = [this](int column, const QString& longest) {
        list_->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
        list_->setColumnWidth(column, list_->fontMetrics().horizontalAdvance(longest) + 16);
    };
    fixed(1, QStringLiteral("noch nicht geprüft"));
    fixed(2, QStringLiteral("Prüfsummen nicht lesbar"));
    list_->installEventFilter(this);
    // Keys go to the list whenever the view is given the focus.
    setFocusProxy(list_);
    connect(list_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { RowChosen(index.row()); });
    layout->addWidget(list_, 1);

    auto buttons = std::make_unique<QHBoxLayout>();
    sweepButton_ = MakeOwned<QPushButton>(this, QStringLiteral("Anlage jetzt prüfen"));
    sweepButton_->setObjectName(QStringLiteral("plantSweep"));
    stopButton_ = MakeOwned<QPushButton>(this, QStringLiteral("Prüfung anhalten"));
    stopButton_->setObjectName(QStringLiteral("plantStop"));
    syncButton_ = MakeOwned<QPushButton>(this, QStringLiteral("Abweichende synchronisieren ..."));
    syncButton_->setObjectName(QStringLiteral("plantSync"));
    progress_ = MakeOwned<QProgressBar>(this);
    progress_->setObjectName(QStringLiteral("plantProgress"));
    progress_->setAccessibleName(QStringLiteral("Fortschritt der Prüfung"));
    progress_->setTextVisible(false);
    progress_->setMaximumWidth(220);
    progressLabel_ = MakeOwned<QLabel>(this);
    progressLabel_->setObjectName(QStringLiteral("plantProgressText"));
    buttons->addWidget(sweepButton_);
    buttons->addWidget(stopButton_);
    buttons->addWidget(progress_);
    buttons->addWidget(progressLabel_, 1);
    buttons->addWidget(syncButton_);
    layout->addLayout(buttons.release());
    connect(sweepButton_, &QPushButton::clicked, this, &CAnlagenUebersicht::StartSweep);
    connect(stopButton_, &QPushButton::clicked, this, &CAnlagenUebersicht::StopSweep);
    connect(syncButton_, &QPushButton::clicked, this,
            [this] { host_->Synchronise(DevicesToSynchronise()); });

    refresh_.setInterval(kRefreshMs);
    connect(&refresh_, &QTimer::timeout, this, &CAnlagenUebersicht::Refresh);
    Refresh();
}

CAnlagenUebersicht::~CAnlagenUebersicht() = default;

void CAnlagenUebersicht::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
    refresh_.start();
    // Without a row of its own the list starts at the selected device, so that the keys move
    // from there.
    if (!list_->currentIndex().isValid()) {
        const unsigned selected = session_.SelectedDevice();
        int row = 0;
        for (int r = 0; r < model_->rowCount(); ++r) {
            if (model_->Row(r).device == selected) row = r;
        }
        if (model_->rowCount() > 0) list_->setCurrentIndex(model_->index(row, 0));
    }
}

void CAnlagenUebersicht::hideEvent(QHideEvent* event) {
    refresh_.stop();
    QWidget::hideEvent(event);
}

void CAnlagenUebersicht::Refresh() {
    PlantWatch& watch = session_.Plant();
    DeviceRange range;
    if (doc_.TablesCreated()) {
        auto m = doc_.LockModel();
        range = ProjectDeviceRange(m);
    }
    const int lowest = std::max(range.lowest, 1);
    const uint64_t version = watch.Version();
    const bool running = session_.ConnectionRunning();
    if (version != shownVersion_ || lowest != shownLowest_ || range.highest != shownHighest_) {
        shownVersion_ = version;
        shownLowest_ = lowest;
        shownHighest_ = range.highest;
        std::vector<PlantRow> rows;
        for (int d = lowest; d <= range.highest; ++d)
            rows.push_back(watch.Row(static_cast<unsigned>(d)));
        model_->Refill(std::move(rows));
        size_t online = 0, offline = 0, differing = 0;
        for (int r = 0; r < model_->rowCount(); ++r) {
            const PlantRow& row = model_->Row(r);
            if (row.seen == PlantSeen::Offline) ++offline;
            if (row.seen != PlantSeen::Online) continue;
            ++online;
            if (!row.judged || !row.standing.InStep()) ++differing;
        }
        const QString summary = QStringLiteral("%1 Vok: %2 ONLINE, %3 OFFLINE, %4 abweichend")
                                    .arg(model_->rowCount())
                                    .arg(online)
                                    .arg(offline)
                                    .arg(differing);
        summary_->setText(summary);
        summary_->setAccessibleDescription(summary);
        ShowSweep();
    } else if (running != shownRunning_) {
        ShowSweep();
    }
    shownRunning_ = running;
}

void CAnlagenUebersicht::ShowSweep() {
    const PlantSweepState sweep = session_.Plant().Sweep();
    const bool connected = session_.ConnectionRunning();
    sweepButton_->setEnabled(connected && !sweep.running && model_->rowCount() > 0);
    stopButton_->setEnabled(connected && sweep.running);
    syncButton_->setEnabled(connected && session_.UsesUdp() && !DevicesToSynchronise().empty());
    progress_->setRange(0, static_cast<int>(std::max<size_t>(sweep.total, 1)));
    progress_->setValue(static_cast<int>(sweep.done));
    QString text;
    if (sweep.running) {
        text = QStringLiteral("%1 von %2 Vok geprüft").arg(sweep.done).arg(sweep.total);
    } else if (sweep.total > 0) {
        text = sweep.stopped ? QStringLiteral("Prüfung angehalten: %1 von %2 Vok geprüft")
                                   .arg(sweep.done)
                                   .arg(sweep.total)
                             : QStringLiteral("Prüfung beendet: %1 Vok geprüft").arg(sweep.done);
    }
    progressLabel_->setText(text);
    progressLabel_->setAccessibleDescription(text);
    progress_->setAccessibleDescription(text);
}

std::vector<unsigned> CAnlagenUebersicht::DevicesToSynchronise() const {
    std::vector<unsigned> devices;
    for (int r = 0; r < model_->rowCount(); ++r) {
        const PlantRow& row = model_->Row(r);
        const bool differs = row.seen == PlantSeen::Online && row.judged && !row.standing.InStep();
        if (differs || row.seen == PlantSeen::Offline) devices.push_back(row.device);
    }
    return devices;
}

void CAnlagenUebersicht::StartSweep() {
    session_.Post(ThreadMessage{Msg::PlantSweep, 0, 0, {}});
}

void CAnlagenUebersicht::StopSweep() {
    session_.Post(ThreadMessage{Msg::PlantSweepStop, 0, 0, {}});
}

void CAnlagenUebersicht::RowChosen(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    host_->SelectDevice(model_->Row(row).device);
}

bool CAnlagenUebersicht::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            RowChosen(list_->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace trovana
