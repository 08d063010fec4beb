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
class ThreadCalls;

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

    // New lines are followed unless the user has scrolled up to read.
    bool FollowsNewest() const { return following_; }
    // The newest lines the console shows however small the window.
    static constexpr int kMinimumLines = 4;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    struct Pending {
        std::string text;
        int colour;
        bool lineEnd;
    };
    void Flush();
    void Write(const Pending& p);
    void SetColour(int colour);
    void ShowNewest();
    void UpdateMinimumHeight();

    ConsoleChannel& channel_;
    const CTrovana3Doc& doc_;
    QTextCharFormat format_;
    std::mutex mutex_;
    std::vector<Pending> pending_;
    bool flushQueued_ = false;
    bool shownOnce_ = false;
    bool following_ = true;
    ThreadCalls* calls_;  // a child: wakes this thread for the lines of another
};

}  // namespace trovana
