#include "views/console_view.h"

#include <QMarginsF>
#include <QMetaObject>
#include <QPageLayout>
#include <QPrinter>
#include <QScrollBar>
#include <QTextCursor>
#include <QThread>

#include "guikit/qt_text.h"
#include "model/document.h"

namespace trovana {

CViewConsole::CViewConsole(ConsoleChannel& channel, const CTrovana3Doc& doc, QWidget* parent)
    : QPlainTextEdit(parent), channel_(channel), doc_(doc) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setObjectName(QStringLiteral("console"));
    setAccessibleName(QStringLiteral("Meldungen"));
    QFont font(QStringLiteral("Verdana"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    setFont(font);
    format_.setForeground(palette().color(QPalette::Text));
}

CViewConsole::~CViewConsole() {
    if (channel_.Registered() == this) channel_.Register(nullptr);
}

void CViewConsole::showEvent(QShowEvent* event) {
    QPlainTextEdit::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        channel_.Register(this);
    }
}

void CViewConsole::AppendConsoleText(std::string_view text, int colour, bool lineEnd) {
    bool queue = false;
    {
        std::lock_guard lock(mutex_);
        pending_.push_back({std::string(text), colour, lineEnd});
        if (QThread::currentThread() != thread()) {
            queue = !flushQueued_;
            flushQueued_ = true;
        }
    }
    if (queue)
        QMetaObject::invokeMethod(
            this, [this] { Flush(); }, Qt::QueuedConnection);
    else if (QThread::currentThread() == thread())
        Flush();
}

void CViewConsole::Flush() {
    std::vector<Pending> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
        flushQueued_ = false;
    }
    for (const auto& p : batch)
        Write(p);
}

void CViewConsole::SetColour(int colour) {
    if (colour == kColourRed)
        format_.setForeground(QColor(255, 0, 0));
    else if (colour == kColourGreen)
        format_.setForeground(QColor(0, 159, 0));
}

void CViewConsole::Write(const Pending& p) {
    if (p.text == kConsoleMarker) {
        channel_.Register(this);
        return;
    }
    SetColour(p.colour);
    QString text = FromCp1252(p.text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (p.lineEnd) text += QLatin1Char('\n');
    QScrollBar* bar = verticalScrollBar();
    const bool atBottom = bar->value() == bar->maximum();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text, format_);
    if (atBottom) bar->setValue(bar->maximum());
}

void CViewConsole::DocumentLineWritten() {
    // A line written through the document: its colour stays the current one. The CR CR LF that
    // follows such a line shows as the line's own end.
    Flush();
    SetColour(doc_.LastConsoleColour());
}

void CViewConsole::Clear() {
    Flush();
    clear();
}

void CViewConsole::Print(QPrinter& printer) {
    printer.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
    print(&printer);
}

}  // namespace trovana
