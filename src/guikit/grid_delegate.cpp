#include "guikit/grid_delegate.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "guikit/list_ctrl_basis.h"

namespace trovana {

namespace {

bool Light(const QColor& c) {
    return c.lightnessF() > 0.6;
}

}  // namespace

// Later rules win: stripe, yellow, grey text, then highlight. Row 3 with 0x200 gets a yellow fill
// instead of green, and light palette text turns black; adding 0x400 replaces both with the
// highlight colour and white.
RowColours RowColoursFor(int row, uint32_t itemValue, const QPalette& palette) {
    RowColours c{row % 2 == 0 ? palette.color(QPalette::Base) : QColor(0xAA, 0xFF, 0xAA),
                 palette.color(QPalette::Text)};
    const bool fixedFill = row % 2 != 0 || (itemValue & kItemYellow);
    if (itemValue & kItemYellow) c.fill = QColor(Qt::yellow);
    // On a dark theme the palette's light text would vanish on the fixed light fills.
    if (fixedFill && Light(c.text)) c.text = QColor(Qt::black);
    if (itemValue & kItemGreyText) c.text = QColor(0xE1, 0xE1, 0xE1);
    if (itemValue & kItemHighlighted) {
        c.fill = palette.color(QPalette::Highlight);
        c.text = QColor(Qt::white);
    }
    return c;
}

CGridDelegate::CGridDelegate(CListCtrlBasis* list) : QStyledItemDelegate(list), list_(list) {}

void CGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    // The base call fills the option from the model, so it has to run before the overrides below.
    QStyledItemDelegate::initStyleOption(option, index);
    // The row colours stay visible on the selected row; the outline marks the cursor.
    option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    const RowColours c =
        RowColoursFor(index.row(), index.data(kItemValueRole).toUInt(), option->palette);
    option->backgroundBrush = c.fill;
    option->palette.setColor(QPalette::Text, c.text);
    option->palette.setColor(QPalette::HighlightedText, c.text);
}

void CGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (index != list_->currentIndex()) return;
    painter->save();
    painter->setPen(QPen(option.palette.color(QPalette::WindowText), 1, Qt::SolidLine));
    painter->setBrush(Qt::NoBrush);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size; without the -1
    // the right and bottom edges would fall in the neighbouring cells.
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

QWidget* CGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                     const QModelIndex& index) const {
    QWidget* editor = list_->CreateCellEditor(parent, index, list_->pending_);
    if (auto* field = qobject_cast<QLineEdit*>(editor)) {
        const QVariant align = index.data(Qt::TextAlignmentRole);
        if (align.isValid()) field->setAlignment(Qt::Alignment(align.toInt()));
        field->setFrame(false);
    }
    return editor;
}

void CGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // Only once: a refill of the model must not overwrite what is being typed.
    if (editor->property("trovanaFilled").toBool()) return;
    // The mark sits on the editor itself, so the next editor starts unmarked and is filled again.
    editor->setProperty("trovanaFilled", true);
    if (auto* field = qobject_cast<QLineEdit*>(editor))
        field->setText(index.data(Qt::DisplayRole).toString());
}

bool CGridDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (!editor) return QStyledItemDelegate::eventFilter(object, event);
    // The list commits and closes its editors itself, and may show a message box meanwhile: the
    // editor may be freed when these return, so the event goes no further.
    if (event->type() == QEvent::KeyPress &&
        list_->EditorKey(editor, static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::FocusOut && list_->EditorFocusLost(editor)) return true;
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace trovana
