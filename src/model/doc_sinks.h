#pragma once
// What the document tells the windows around it.

#include <string>

namespace trovana {

// The main window's title. May be called from either thread; implementations marshal.
class TitleSink {
  public:
    virtual ~TitleSink() = default;
    virtual void SetTitle(const std::string& title) = 0;
};

// What changed for the document's views.
enum class ViewUpdate {
    // A console line was written through the document.
    ConsoleLine,
    // The project's tables were read again: every view refills as after opening.
    ProjectReloaded,
    // The layout edit model was corrected (dummy modules made).
    LayoutCorrected,
};

class ViewUpdater {
  public:
    virtual ~ViewUpdater() = default;
    // From either thread.
    virtual void UpdateViews(ViewUpdate what) = 0;
};

// Switches the loaded language module (the application's LoadLanguage).
class LanguageSwitch {
  public:
    virtual ~LanguageSwitch() = default;
    virtual bool LoadLanguage(unsigned language) = 0;
    virtual unsigned CurrentLanguage() const = 0;
};

}  // namespace trovana
