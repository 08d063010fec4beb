#include "dialogs/versions_dlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "dialogs/compare_value_model.h"
#include "guikit/model_events.h"
#include "guikit/qt_owned.h"
#include "guikit/qt_text.h"
#include "model/console.h"
#include "model/document.h"
#include "model/user_interface.h"
#include "storage/project.h"

namespace trovana {

namespace {

// The version is opened without a person (UnattendedUserInterface): its messages are not the
// project's, and a question of its opening gets the cautious answer.
class QuietConsole final : public Console {
  public:
    void AppendConsoleText(std::string_view, int, bool) override {}
};

QuietConsole quietConsole;
UnattendedUserInterface quietUi;

QTableView* MakeList(QWidget* parent, const QString& name, const QString& accessible) {
    auto* view = MakeOwned<QTableView>(parent);
    view->setObjectName(name);
    view->setAccessibleName(accessible);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

QList<QStandardItem*> Row(const QStringList& texts) {
    QList<QStandardItem*> row;
    for (const QString& t : texts) {
        auto item = std::make_unique<QStandardItem>(t);
        item->setData(t, Qt::AccessibleTextRole);
        row.append(item.release());
    }
    return row;
}

QString OutcomeText(const TableComparison& c) {
    switch (c.outcome) {
        case CompareOutcome::Equal:
            return QStringLiteral("gleich");
        case CompareOutcome::Differs: {
            const size_t n = c.DifferingCount();
            return n == 1 ? QStringLiteral("1 Wert") : QStringLiteral("%1 Werte").arg(n);
        }
        case CompareOutcome::NotReadable:
            return QStringLiteral("nicht vergleichbar: ") + FromCp1252(c.reason);
    }
    return {};
}

}  // namespace

VersionsDlg::VersionsDlg(CTrovana3Doc& doc, ModelEvents& events, MessageAsker& ask,
                         std::function<bool(uint16_t)> mayChange, QWidget* parent)
    : QDialog(parent), doc_(doc), events_(events), ask_(ask), mayChange_(std::move(mayChange)) {
    setObjectName(QStringLiteral("VersionsDlg"));
    setWindowTitle(QStringLiteral("Versionen"));
    auto* layout = MakeOwned<QVBoxLayout>(this);
    auto* versionsLabel = MakeOwned<QLabel>(this, QStringLiteral("Gespeicherte &Versionen:"));
    layout->addWidget(versionsLabel);
    versionRows_ = MakeOwned<QStandardItemModel>(this, 0, 4);
    versionRows_->setHorizontalHeaderLabels(
        {QStringLiteral("Version"), QStringLiteral("Gespeichert"), QStringLiteral("Benutzer"),
         QStringLiteral("Geänderte Dateien")});
    versions_ = MakeList(this, QStringLiteral("versionList"), QStringLiteral("Versionen"));
    versions_->setModel(versionRows_);
    versions_->setColumnWidth(0, 110);
    versions_->setColumnWidth(1, 140);
    versions_->setColumnWidth(2, 90);
    versionsLabel->setBuddy(versions_);
    layout->addWidget(versions_, 2);

    state_ = MakeOwned<QLabel>(this);
    state_->setObjectName(QStringLiteral("versionState"));
    state_->setWordWrap(true);
    layout->addWidget(state_);

    auto* tablesLabel = MakeOwned<QLabel>(this, QStringLiteral("&Abweichende Tabellen:"));
    layout->addWidget(tablesLabel);
    tableRows_ = MakeOwned<QStandardItemModel>(this, 0, 5);
    tableRows_->setHorizontalHeaderLabels({QStringLiteral("Tabelle"), QStringLiteral("Vok"),
                                           QStringLiteral("Fz.-Typ"), QStringLiteral("Name"),
                                           QStringLiteral("Unterschiede")});
    tables_ =
        MakeList(this, QStringLiteral("versionTables"), QStringLiteral("Abweichende Tabellen"));
    tables_->setModel(tableRows_);
    tables_->setColumnWidth(0, 60);
    tables_->setColumnWidth(1, 50);
    tables_->setColumnWidth(2, 60);
    tables_->setColumnWidth(3, 150);
    tablesLabel->setBuddy(tables_);
    layout->addWidget(tables_, 2);

    valueRows_ = MakeOwned<CompareValueModel>(this, QStringLiteral("Version"));
    values_ = MakeList(this, QStringLiteral("versionValues"),
                       QStringLiteral("Werte im Projekt und in der Version"));
    values_->setModel(valueRows_);
    SetCompareColumnWidths(*values_);
    layout->addWidget(values_, 3);

    // A button row of its own, so that on a small screen it stays below the scrolled content.
    auto* buttons = MakeOwned<QDialogButtonBox>(this);
    take_ = buttons->addButton(QStringLiteral("Tabelle aus der Version &übernehmen"),
                               QDialogButtonBox::ActionRole);
    take_->setObjectName(QStringLiteral("takeVersionTable"));
    take_->setAutoDefault(false);
    take_->setEnabled(false);
    QPushButton* close =
        buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("closeVersions"));
    layout->addWidget(buttons);
    resize(680, 620);

    connect(versions_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { ChooseVersion(current.row()); });
    connect(tables_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { ChooseTable(current.row()); });
    connect(take_, &QPushButton::clicked, this, [this] { TakeBack(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The project's side may change while the dialog is open.
    connect(&events_, &ModelEvents::tablesChanged, this, [this] { Compare(); });
    connect(&events_, &ModelEvents::projectClosed, this, &QDialog::reject);
    LoadVersions();
}

VersionsDlg::~VersionsDlg() = default;

void VersionsDlg::ShowState(const QString& text) {
    state_->setText(text);
    state_->setAccessibleName(text);
}

void VersionsDlg::LoadVersions() {
    std::filesystem::path dir;
    {
        auto m = doc_.LockModel();
        dir = m.location().projectDir;
    }
    std::string error;
    const auto versions = ListProjectVersions(dir, error);
    list_ = versions.value_or(std::vector<ProjectVersion>{});
    for (const ProjectVersion& v : list_) {
        QStringList changed;
        for (const std::string& c : v.changed)
            changed << FromPathBytes(c);
        // The oldest version holds every file as new.
        if (&v == &list_.back()) changed = QStringList{QStringLiteral("erste Version")};
        versionRows_->appendRow(Row({QString::fromStdString(v.id), QString::fromStdString(v.when),
                                     FromPathBytes(v.user), changed.join(QStringLiteral(", "))}));
    }
    if (!versions) {
        ShowState(error == "no history"
                      ? QStringLiteral("Das Projekt hat noch keine Versionen: jede Speicherung "
                                       "legt eine an.")
                      : QStringLiteral("Die Versionen können nicht gelesen werden (%1).")
                            .arg(FromPathBytes(error)));
    } else if (list_.empty()) {
        ShowState(QStringLiteral("Das Projekt hat noch keine Versionen."));
    } else {
        ShowState(QStringLiteral("%1 Versionen. Wählen Sie eine, um sie mit dem Projekt zu "
                                 "vergleichen.")
                      .arg(list_.size()));
    }
}

void VersionsDlg::ChooseVersion(int row) {
    chosen_ = -1;
    version_.reset();
    scratch_.reset();
    differing_.clear();
    if (row < 0 || row >= static_cast<int>(list_.size())) {
        Compare();
        return;
    }
    std::filesystem::path dir;
    {
        auto m = doc_.LockModel();
        dir = m.location().projectDir;
    }
    scratch_ = std::make_unique<QTemporaryDir>();
    std::string error;
    std::optional<std::filesystem::path> mainFile;
    if (scratch_->isValid()) {
        mainFile = ExtractProjectVersion(dir, list_[static_cast<size_t>(row)].id,
                                         ToPathBytes(scratch_->path()), error);
    } else {
        error = "kein Ordner für die Version";
    }
    auto version = std::make_unique<CTrovana3Doc>();
    version->SetConsole(&quietConsole);
    version->SetUserInterface(&quietUi);
    if (!mainFile || !OpenProject(*version, *mainFile, nullptr)) {
        if (error.empty()) error = "die Version lässt sich nicht öffnen";
        ShowState(QStringLiteral("Version %1: %2")
                      .arg(QString::fromStdString(list_[static_cast<size_t>(row)].id),
                           FromPathBytes(error)));
        Compare();
        return;
    }
    chosen_ = row;
    version_ = std::move(version);
    Compare();
}

void VersionsDlg::Compare() {
    differing_.clear();
    tableRows_->removeRows(0, tableRows_->rowCount());
    valueRows_->Refill({});
    take_->setEnabled(false);
    if (!version_ || chosen_ < 0) return;
    std::vector<StateComparisonBlock> blocks;
    {
        auto a = doc_.LockModel();
        auto b = version_->LockModel();
        blocks = CompareProjectStates(a, b, {}, "nicht in der Version");
    }
    for (StateComparisonBlock& block : blocks) {
        for (TableComparison& c : block.tables) {
            if (c.outcome == CompareOutcome::Equal) continue;
            const CatalogueKey& k = c.key;
            tableRows_->appendRow(
                Row({QString::number(k.table),
                     k.device == 0 ? QStringLiteral("alle") : QString::number(k.device),
                     IsVehicleTypeTable(k.table) ? QString::number(k.vehicleType) : QString(),
                     FromCp1252(c.name), OutcomeText(c)}));
            differing_.push_back(std::move(c));
        }
    }
    const QString id = QString::fromStdString(list_[static_cast<size_t>(chosen_)].id);
    if (differing_.empty()) {
        ShowState(
            QStringLiteral("Version %1: keine Tabelle unterscheidet sich vom Projekt.").arg(id));
    } else {
        ShowState(
            differing_.size() == 1
                ? QStringLiteral("Version %1: 1 Tabelle unterscheidet sich vom Projekt.").arg(id)
                : QStringLiteral("Version %1: %2 Tabellen unterscheiden sich vom Projekt.")
                      .arg(id)
                      .arg(differing_.size()));
        tables_->setCurrentIndex(tableRows_->index(0, 0));
    }
}

void VersionsDlg::ChooseTable(int row) {
    if (row < 0 || row >= static_cast<int>(differing_.size())) {
        valueRows_->Refill({});
        take_->setEnabled(false);
        return;
    }
    const TableComparison& c = differing_[static_cast<size_t>(row)];
    valueRows_->Refill(c.values);
    // A table the version does not hold has nothing to take back.
    bool inVersion = false;
    {
        auto b = version_->LockModel();
        const CTabPrj* tab = b.Table(c.catalogue);
        inVersion = tab != nullptr && tab->HasData();
    }
    take_->setEnabled(inVersion);
}

void VersionsDlg::TakeBack() {
    const int row = tables_->currentIndex().row();
    if (!version_ || row < 0 || row >= static_cast<int>(differing_.size())) return;
    const TableComparison c = differing_[static_cast<size_t>(row)];
    if (mayChange_ && !mayChange_(c.catalogue)) return;
    const QString where = c.key.device == 0 ? QStringLiteral("aller Vok")
                                            : QStringLiteral("des Vok %1").arg(c.key.device);
    QString table = QStringLiteral("Tabelle %1 %2").arg(c.key.table).arg(where);
    if (IsVehicleTypeTable(c.key.table))
        table += QStringLiteral(" (Fz.-Typ %1)").arg(c.key.vehicleType);
    const ProjectVersion& v = list_[static_cast<size_t>(chosen_)];
    const MsgAnswer a =
        ask_.Ask(QStringLiteral("%1 wird im Projekt durch die der Version %2 vom %3 ersetzt.\n"
                                "Tabelle aus der Version übernehmen ?")
                     .arg(table, QString::fromStdString(v.id), QString::fromStdString(v.when)),
                 QString(), MsgIcon::Question, MsgButtons::YesNo);
    if (a != MsgAnswer::Yes) return;
    std::vector<uint8_t> bytes;
    {
        auto b = version_->LockModel();
        if (const CTabPrj* tab = b.Table(c.catalogue))
            bytes.assign(tab->Data().begin(), tab->Data().end());
    }
    AdoptResult result = AdoptResult::NoTable;
    {
        auto m = doc_.LockModel();
        result = ReplaceTableData(m, c.catalogue, bytes);
    }
    if (result != AdoptResult::Adopted) {
        ask_.Ask(QStringLiteral("Die Tabelle der Version passt nicht in das Projekt (Länge %1).")
                     .arg(bytes.size()),
                 QString(), MsgIcon::Exclamation, MsgButtons::Ok);
        return;
    }
    events_.TablesChanged(static_cast<int>(c.key.device));
    Compare();
}

}  // namespace trovana
