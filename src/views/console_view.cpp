#include "views/console_view.h"

#include <QEvent>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextLayout>
#include <QThread>
#include <QtMath>

#include "guikit/qt_text.h"
#include "guikit/thread_calls.h"
#include "model/document.h"

namespace trovana {

CViewConsole::CViewConsole(ConsoleChannel& channel, const CTrovana3Doc& doc, QWidget* parent)
    : QPlainTextEdit(parent), channel_(channel), doc_(doc), calls_(new ThreadCalls(this)) {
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
    UpdateMinimumHeight();
    // Scrolled to the end, the console follows its newest line; scrolled up, it stays put.
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { following_ = value == bar->maximum(); });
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

void CViewConsole::resizeEvent(QResizeEvent* event) {
    // A resize keeps the top line in place; a console that followed its newest line goes on
    // showing it.
    const bool follow = following_;
    QPlainTextEdit::resizeEvent(event);
    if (follow) ShowNewest();
}

void CViewConsole::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        UpdateMinimumHeight();
}

void CViewConsole::UpdateMinimumHeight() {
    // A row as the text layout makes it (rounded up from the font's ascent and descent).
    QTextLayout layout(QStringLiteral("Xg"), font());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const int row = qCeil(line.height());
    // The lines, and the empty row after the last line end.
    const int rows = kMinimumLines + 1;
    const int margins = 2 * frameWidth() + 2 * qCeil(document()->documentMargin()) +
                        contentsMargins().top() + contentsMargins().bottom();
    setMinimumHeight(row * rows + margins);
}

void CViewConsole::ShowNewest() {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
    following_ = true;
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
        calls_->Post([this] { Flush(); });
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
    const bool follow = following_;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text, format_);
    if (follow) ShowNewest();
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
    following_ = true;
}

void CViewConsole::Print(QPrinter& printer) {
    printer.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
    print(&printer);
}

}  // namespace trovana
