#include "dialogs/log_param_dlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "guikit/beside_or_below_layout.h"
#include "guikit/ok_cancel_box.h"
#include "guikit/qt_owned.h"
#include "guikit/qt_text.h"
#include "text/format.h"
#include "text/text_source.h"

namespace trovana {
namespace {

std::array<std::string, kLogParamRows> EventNames() {
    std::array<std::string, kLogParamRows> names;
    for (uint32_t code = 0; code < kLogParamRows; ++code)
        names[code] = Texts().Text("GetTextVokLogPar", code);
    return names;
}

bool ChoiceColumn(int column) {
    return column >= kLogParamColumnOff && column <= kLogParamColumnRepeat;
}

}  // namespace

LogParamModel::LogParamModel(const LogParamValues& project, QObject* parent)
    : QAbstractTableModel(parent), rows_(project, EventNames()) {}

int LogParamModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kLogParamRows);
}

int LogParamModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kLogParamColumns;
}

QVariant LogParamModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto code = static_cast<size_t>(index.row());
    const int column = index.column();
    const uint8_t value = rows_.Value(code);
    switch (role) {
        case Qt::DisplayRole:
            if (column == kLogParamColumnCode) return FromCp1252(FormatText("0x%02X", {code}));
            if (column == kLogParamColumnName) return FromCp1252(rows_.Name(code));
            // Without an event the three choice cells stay empty, and the delegate takes the empty
            // text as the sign to draw no radio button.
            if (!rows_.HasEvent(code)) return QString();
            // Compares the column marked by the stored value with this one; the "(x)" is what the
            // delegate looks for.
            return LogParamRows::MarkedColumn(value) == column ? QStringLiteral("(x)")
                                                               : QStringLiteral("( )");
        case Qt::ForegroundRole:
            return LogParamRows::Recorded(value) ? QColor(Qt::black) : QColor(0x99, 0x66, 0x66);
        case Qt::FontRole: {
            QFont font(QStringLiteral("Arial"));
            font.setPixelSize(14);
            font.setWeight(QFont::Medium);
            return font;
        }
        case Qt::TextAlignmentRole:
            return column == kLogParamColumnName ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                 : QVariant(Qt::AlignCenter);
        default:
            return {};
    }
}

QVariant LogParamModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case kLogParamColumnCode:
            return ModuleText("GetLogParamText", 0);
        case kLogParamColumnName:
            return ModuleText("GetLogParamText", 1);
        case kLogParamColumnOff:
            return QStringLiteral("Aus");
        case kLogParamColumnOn:
            return QStringLiteral("Ein");
        case kLogParamColumnRepeat:
            return QStringLiteral("Ein mit Repeat");
        default:
            return {};
    }
}

void LogParamModel::Click(const QModelIndex& index) {
    if (!index.isValid() || !rows_.Click(static_cast<size_t>(index.row()), index.column())) return;
    // The whole row is reported, not just the clicked cell, because the old mark disappears in
    // another column and the text colour can change in all of them.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), kLogParamColumns - 1));
}

void LogParamModel::Apply(LogParamPreset preset) {
    rows_.Apply(preset);
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, kLogParamColumns - 1));
}

// Cells without a choice go to the standard painting; for the others the cell is drawn in two
// layers, first the empty item with its selection background, then the radio button on top.
void LogParamDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const QString shown = index.data(Qt::DisplayRole).toString();
    if (!ChoiceColumn(index.column()) || shown.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Otherwise the "(x)" or "( )" would show behind the radio button.
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    QStyleOptionButton radio;
    radio.state = QStyle::State_Enabled |
                  (shown == QStringLiteral("(x)") ? QStyle::State_On : QStyle::State_Off);
    // Just the size of this rectangle is used; the indicator is then centred in the cell, so a 13
    // by 13 one starts 6 pixels left of and above the centre.
    const QRect box = style->subElementRect(QStyle::SE_RadioButtonIndicator, &radio, widget);
    radio.rect =
        QRect(option.rect.center() - QPoint(box.width() / 2, box.height() / 2), box.size());
    style->drawControl(QStyle::CE_RadioButton, &radio, painter, widget);
}

ClistCtrlLogPar::ClistCtrlLogPar(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    setItemDelegate(MakeOwned<LogParamDelegate>(this));
}

CVokLogParamDlg::CVokLogParamDlg(const LogParamValues& project, std::function<void()> help,
                                 QWidget* parent)
    : QDialog(parent), project_(project), help_(std::move(help)) {
    setObjectName(QStringLiteral("CVokLogParamDlg"));
    setWindowTitle(QStringLiteral("Vok Log Parametrierung"));
    list_ = MakeOwned<ClistCtrlLogPar>(this);
    model_ = MakeOwned<LogParamModel>(this, project);
    list_->setModel(model_);
    list_->setAccessibleName(windowTitle());
    // Dialog units of the original layout, at about 1.5 pixels each.
    const int widths[kLogParamColumns] = {60, 180, 40, 40, 85};
    for (int c = 0; c < kLogParamColumns; ++c)
        list_->setColumnWidth(c, widths[c] * 3 / 2);
    list_->setMinimumWidth(420 * 3 / 2);
    list_->verticalHeader()->setDefaultSectionSize(22);  // rows of the 14-pixel font
    list_->setMinimumHeight(480);
    connect(list_, &QTableView::clicked, model_, &LogParamModel::Click);

    // The buttons stand beside the list where the screen is wide enough, below it otherwise.
    auto* side = MakeOwned<QWidget>(this);
    auto* column = MakeOwned<QVBoxLayout>(side);
    column->setContentsMargins(0, 0, 0, 0);
    MakeOwned<BesideOrBelowLayout>(this, list_, side);
    const std::pair<LogParamPreset, const char*> buttons[] = {
        {LogParamPreset::AllOff, "Alle \"Aus\""},
        {LogParamPreset::AllOn, "Alle \"Ein\""},
        {LogParamPreset::AllRepeat, "Alle \"Ein mit Repeat\""},
        {LogParamPreset::AcyclicOn, "Azyklische \"Ein\""},
        {LogParamPreset::CyclicOn, "Zyklische \"Ein\""},
        {LogParamPreset::PlcAcyclicOn, "SPS Azyklische \"Ein\""},
        {LogParamPreset::VehicleAcyclicOn, "Fz Azyklische \"Ein\""},
    };
    for (const auto& [preset, text] : buttons) {
        auto* b = MakeOwned<QPushButton>(this, QString::fromLatin1(text));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, model_, [m = model_, p = preset] { m->Apply(p); });
        column->addWidget(b);
        presets_.emplace_back(preset, b);
    }
    column->addStretch(1);
    helpButton_ = MakeOwned<QPushButton>(this, QStringLiteral("Hilfe"));
    helpButton_->setAutoDefault(false);
    connect(helpButton_, &QPushButton::clicked, this, [this] {
        if (help_) help_();
    });
    column->addWidget(helpButton_);
    column->addWidget(MakeOkCancelBox(this));
}

QPushButton* CVokLogParamDlg::PresetButton(LogParamPreset preset) const {
    for (const auto& [p, b] : presets_)
        if (p == preset) return b;
    return nullptr;
}

// The result is computed before the base call, because that closes the dialog and lets the caller
// go on to read Result(). After a cancel, result_ keeps its initial state.
void CVokLogParamDlg::accept() {
    result_ = model_->Rows().Accept(project_);
    QDialog::accept();
}

// F1 is consumed here whether or not help is set; other keys reach QDialog, which handles Enter
// and Escape.
void CVokLogParamDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        if (help_) help_();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace trovana
