#include "dialogs/online_view_parts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <atomic>

#include "guikit/qt_owned.h"

namespace trovana {

namespace {

constexpr int kAgeTickMs = 200;

// Unique over the program's life, so that a record asked for by a view that has gone is never
// shown by the next one.
int64_t NextRegistration() {
    // The first view gets 0x5001; the atomic increment gives distinct numbers even to callers on
    // different threads.
    static std::atomic<int64_t> next{0x5000};
    return ++next;
}

}  // namespace

RecordAge::RecordAge(std::function<bool()> held, QWidget* parent)
    : QLabel(parent), held_(std::move(held)) {
    setAccessibleName(QStringLiteral("Letzter Datensatz"));
    setWordWrap(true);
    tick_.setInterval(kAgeTickMs);
    connect(&tick_, &QTimer::timeout, this, &RecordAge::Refresh);
    // The device log may hold the records back before the first one comes.
    if (held_) tick_.start();
    Refresh();
}

void RecordAge::Arrived() {
    ++count_;
    since_.start();
    // The ticking starts with the first record, as the text before it does not change with time.
    // Refresh() then shows the new age at once instead of at the next tick.
    if (!tick_.isActive()) tick_.start();
    Refresh();
}

QString RecordAge::Text(std::optional<qint64> ms, bool heldByDeviceLog) {
    QString text;
    if (!ms) {
        text = QStringLiteral("noch kein Datensatz");
    } else {
        const qint64 tenths = std::max<qint64>(0, *ms) / 100;
        const QString age = tenths < 100 ? QStringLiteral("%1,%2").arg(tenths / 10).arg(tenths % 10)
                                         : QString::number(tenths / 10);
        text = QStringLiteral("letzter Datensatz vor %1 s").arg(age);
    }
    if (!heldByDeviceLog) return text;
    return QStringLiteral("Vok-Log aktiv: keine Datensätze bis zur nächsten Verbindung (%1)")
        .arg(text);
}

void RecordAge::Refresh() {
    const QString text =
        Text(since_.isValid() ? std::optional<qint64>(since_.elapsed()) : std::nullopt,
             held_ && held_());
    if (text == this->text()) return;
    setText(text);
    setAccessibleDescription(text);
}

// headers_ is declared before cells_ and so is filled first; cells_ takes its column count from
// it, not from the parameter, which has been moved from.
TextGridModel::TextGridModel(QStringList headers, int rows, QObject* parent)
    : QAbstractTableModel(parent),
      headers_(std::move(headers)),
      cells_(static_cast<size_t>(rows), QStringList(headers_.size(), QString())) {}

int TextGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(cells_.size());
}

int TextGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant TextGridModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return Cell(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size()) return {};
    if (role == Qt::DisplayRole) return headers_[section];
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}

void TextGridModel::SetCell(int row, int column, const QString& text) {
    // A position outside the grid is ignored; Cell() answers it with a null text.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return;
    QString& cell = cells_[static_cast<size_t>(row)][column];
    if (cell == text) return;
    cell = text;
    const QModelIndex i = index(row, column);
    Q_EMIT dataChanged(i, i, {Qt::DisplayRole});
}

QString TextGridModel::Cell(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
    return cells_[static_cast<size_t>(row)][column];
}

// Both scroll bars are off, so the minimum size has to fit the columns and rows. The model must
// therefore have its final row count when it is passed in.
QTableView* MakeStateList(QWidget* parent, TextGridModel* model, std::initializer_list<int> units) {
    auto* view = MakeOwned<QTableView>(parent);
    view->setAccessibleName(QStringLiteral("Liste"));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(true);
    view->verticalHeader()->hide();
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int average = view->fontMetrics().averageCharWidth();
    int total = 0;
    int column = 0;
    for (const int u : units) {
        // Multiplied before dividing to keep the fraction: 60 units at an average of 7 pixels give
        // 105, where 7 / 4 first would give 60.
        const int width = u * average / 4;
        view->setColumnWidth(column++, width);
        total += width;
    }
    view->horizontalHeader()->setStretchLastSection(true);
    view->setMinimumWidth(total + 2 * view->frameWidth());
    view->setMinimumHeight(view->horizontalHeader()->sizeHint().height() +
                           model->rowCount() * view->verticalHeader()->defaultSectionSize() +
                           2 * view->frameWidth());
    return view;
}

COnlineViewDlg::COnlineViewDlg(OnlineViewLinks links, const QString& title, int helpContext,
                               QWidget* parent)
    : QDialog(parent),
      links_(std::move(links)),
      helpContext_(helpContext),
      registration_(NextRegistration()) {
    setWindowTitle(title);
    setAccessibleName(title);
    body_ = MakeOwned<QVBoxLayout>(this);
    // Room for the caption beside the window manager's buttons.
    setMinimumWidth(fontMetrics().horizontalAdvance(title) + 10 * fontMetrics().averageCharWidth());
}

COnlineViewDlg::~COnlineViewDlg() {
    // A view destroyed without being left (its owner went first) still stops its requests.
    SwitchRequestsOff();
}

QString COnlineViewDlg::FieldText(const QString& name) const {
    const auto it = fields_.find(name);
    return it == fields_.end() ? QString() : it->second->text();
}

QLabel* COnlineViewDlg::AddField(QFormLayout* form, const StateFieldInfo& info) {
    auto* field = MakeOwned<QLabel>(this, QString::fromLatin1(info.placeholder));
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("00000000h")));
    // Fixed-width digits keep the columns of a changing value still.
    QFont mono = field->font();
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFamily(QStringLiteral("Monospace"));
    field->setFont(mono);
    const QString name = QString::fromLatin1(info.name);
    field->setAccessibleName(name);
    field->setAccessibleDescription(field->text());
    form->addRow(QString::fromLatin1(info.label), field);
    // Keyed by name for FieldText(); a second field of the same name would take the first one's
    // place here.
    fields_[name] = field;
    return field;
}

void COnlineViewDlg::SetField(QLabel* field, const QString& text) {
    if (field->text() == text) return;
    field->setText(text);
    field->setAccessibleDescription(text);
}

void COnlineViewDlg::AddFooter() {
    age_ = MakeOwned<RecordAge>(this, links_.heldByDeviceLog);
    layout()->addWidget(age_);
    auto* box = MakeOwned<QDialogButtonBox>(this);
    QPushButton* cancel = box->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    QPushButton* help = box->addButton(QStringLiteral("Hilfe"), QDialogButtonBox::HelpRole);
    cancel->setDefault(true);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] {
        if (links_.help) links_.help(this, helpContext_);
    });
    layout()->addWidget(box);
}

// SwitchOn() is virtual and can be called here, but not in the constructor, where the derived part
// does not exist yet.
void COnlineViewDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Hiding and showing again must not register a second time; after done() a new showing sends
    // nothing either.
    if (shownOnce_) return;
    shownOnce_ = true;
    const std::optional<ThreadMessage> on = SwitchOn();
    // Without a message or a post function registered_ stays false, so that no off message follows
    // later.
    if (!on || !links_.post) return;
    links_.post(*on);
    // Kept now: the destructor must not ask the derived class.
    off_ = SwitchOff();
    registered_ = true;
}

void COnlineViewDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        if (links_.help) links_.help(this, helpContext_);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void COnlineViewDlg::SwitchRequestsOff() {
    if (!registered_) return;
    // Cleared first, so that done() and the destructor after it send one off message between them.
    registered_ = false;
    if (links_.post) links_.post(ThreadMessage{off_, 0, 0, {}});
}

void COnlineViewDlg::done(int result) {
    SwitchRequestsOff();
    QDialog::done(result);
}

}  // namespace trovana
