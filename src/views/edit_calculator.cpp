/*
 * Joins a line edit to a PocketCalculator: typed characters and clicks on the operator buttons
 * both go through Apply, which hands the calculator the key with the field's current text and
 * carries out the effect it returns. Keys the calculator leaves alone become ordinary text input.
 * The state is split between calc_ and the field's text, so ClearAll resets both. A left press
 * drags that text out.
 */
#include "views/edit_calculator.h"

#include <QDrag>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>

#include "guikit/qt_owned.h"
#include "guikit/qt_text.h"

namespace trovana {

CEditCalculator::CEditCalculator(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("CEditCalculator"));
}

bool CEditCalculator::Apply(char key) {
    // The calculator sees the text as it stands before the key is inserted, so it can still
    // replace the whole content.
    const auto effect = calc_.Key(key, ToCp1252Lossy(text()));
    switch (effect.kind) {
        case PocketCalculator::Effect::Kind::Ordinary:
            return false;
        case PocketCalculator::Effect::Kind::Keep:
            break;
        case PocketCalculator::Effect::Kind::Show:
        case PocketCalculator::Effect::Kind::StartWithDigit:
            setText(FromCp1252(effect.text));
            // This must come before selectAll, because end(false) drops any selection. With
            // everything selected, the next ordinary character replaces the shown text.
            end(false);
            if (effect.selectAll) selectAll();
            break;
    }
    return true;
}

void CEditCalculator::Feed(char key) {
    // insert overwrites a selection just as typing does, so a button and its key give the same
    // result.
    if (!Apply(key)) insert(QString(QChar::fromLatin1(key)));
}

void CEditCalculator::ClearAll() {
    clear();
    calc_.Clear();
}

std::unique_ptr<QMimeData> CEditCalculator::DragPayload() const {
    auto data = std::make_unique<QMimeData>();
    data->setText(text());
    return data;
}

void CEditCalculator::keyPressEvent(QKeyEvent* event) {
    char key = 0;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        key = kCalculatorEnter;
    } else if (event->text().size() == 1 && event->text()[0].unicode() < 0x80) {
        // Only a single ASCII character is offered to the calculator. For others, such as an arrow
        // key or an umlaut, key stays 0 and the line edit handles the event alone.
        key = static_cast<char>(event->text()[0].unicode());
    }
    if (key != 0 && Apply(key)) {
        // Enter stays in the field instead of reaching a default button.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    // The base class leaves Return unaccepted after handling it, so it is accepted here as well.
    if (key == kCalculatorEnter) event->accept();
}

void CEditCalculator::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // The drag owns its payload; Qt deletes the drag when exec returns.
    auto* drag = MakeOwned<QDrag>(static_cast<QObject*>(this));
    drag->setMimeData(DragPayload().release());
    // exec blocks until the drop or a cancel. Its result is not used, so the field keeps its text
    // even after a move.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    drag->deleteLater();
}

CCalculatorGroup::CCalculatorGroup(QWidget* parent)
    : QGroupBox(QStringLiteral("Taschenrechner"), parent) {
    setObjectName(QStringLiteral("CCalculatorGroup"));
    auto* grid = MakeOwned<QGridLayout>(static_cast<QWidget*>(this));
    field_ = MakeOwned<CEditCalculator>(static_cast<QWidget*>(this));
    grid->addWidget(field_, 0, 0, 1, 6);
    struct Button {
        const char* caption;
        char key;  // 0: "Del"
    };
    int column = 0;
    for (const Button b : {Button{"Del", 0}, Button{"+", '+'}, Button{"-", '-'}, Button{"*", '*'},
                           Button{"/", '/'}, Button{"=", kCalculatorEnter}}) {
        auto* button =
            MakeOwned<QPushButton>(static_cast<QWidget*>(this), QString::fromLatin1(b.caption));
        button->setObjectName(QStringLiteral("calc") + QString::fromLatin1(b.caption));
        button->setAutoDefault(false);
        // A click must not take the focus from the field; the setFocus in the handler also brings
        // it there from another widget.
        button->setFocusPolicy(Qt::NoFocus);
        // Copied so that the lambda does not refer to the loop variable, which is gone by the time
        // of a click.
        const char key = b.key;
        connect(button, &QPushButton::clicked, this, [this, key] {
            if (key == 0) {
                field_->ClearAll();
            } else {
                field_->Feed(key);
            }
            field_->setFocus();
        });
        grid->addWidget(button, 1, column++);
    }
}

}  // namespace trovana
