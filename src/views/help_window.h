#pragma once
// The help window: the help pages of the current language, shown inside the program.

#include <QWidget>
#include <filesystem>

class QTextBrowser;

namespace trovana {

inline constexpr int kHelpContextLayoutView = 4096;
inline constexpr int kHelpContextStatusView = 4098;

class HelpWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Shows the file at the context's anchor (0: the default topic). False when the file is
    // missing; nothing is shown then.
    bool ShowHelp(const std::filesystem::path& file, int context);
    QTextBrowser* Browser() const { return browser_; }

  private:
    // A readable size in the window's font, centred over the window that opened it.
    void PlaceOverParent();

    QTextBrowser* browser_;
};

}  // namespace trovana
