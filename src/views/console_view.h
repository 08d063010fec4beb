#pragma once
// The message console: a read-only coloured log in the lower pane, written from both threads.

#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <mutex>
#include <string>
#include <vector>

#include "model/console.h"

class QPrinter;

namespace trovana {

class CTrovana3Doc;

class CViewConsole final : public QPlainTextEdit, public Console {
    Q_OBJECT
  public:
    CViewConsole(ConsoleChannel& channel, const CTrovana3Doc& doc, QWidget* parent = nullptr);
    ~CViewConsole() override;

    // Any thread. A write from the user-interface thread shows at once; one from another thread
    // is queued and shows in order, colour and text together.
    void AppendConsoleText(std::string_view text, int colour, bool lineEnd) override;
    // A line was written through the document: it shows now, in the document's colour.
    void DocumentLineWritten();

    void Clear();
    void Print(QPrinter& printer);
    // The colour the next colour-0 text continues in.
    QColor CurrentColour() const { return format_.foreground().color(); }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    struct Pending {
        std::string text;
        int colour;
        bool lineEnd;
    };
    void Flush();
    void Write(const Pending& p);
    void SetColour(int colour);

    ConsoleChannel& channel_;
    const CTrovana3Doc& doc_;
    QTextCharFormat format_;
    std::mutex mutex_;
    std::vector<Pending> pending_;
    bool flushQueued_ = false;
    bool shownOnce_ = false;
};

}  // namespace trovana
