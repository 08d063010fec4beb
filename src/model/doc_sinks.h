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

// Update hints of the document's views.
inline constexpr int kHintConsole = 1;
inline constexpr int kHintTableViews = 2;  // a device in bits 8..15 for the status view
inline constexpr int kHintLayoutView = 4;
inline constexpr int kHintProjectOpened = 0xFF00;

class ViewUpdater {
  public:
    virtual ~ViewUpdater() = default;
    // object: the document for console updates after AddConsoleLine, nullptr otherwise.
    virtual void UpdateAllViews(int hint, const void* object) = 0;
};

// Switches the loaded language module (the application's LoadLanguage).
class LanguageSwitch {
  public:
    virtual ~LanguageSwitch() = default;
    virtual bool LoadLanguage(unsigned language) = 0;
    virtual unsigned CurrentLanguage() const = 0;
};

}  // namespace trovana
