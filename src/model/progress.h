#pragma once
// Progress display of a long operation of the user-interface thread (the status bar's bar).

#include <string>

namespace trovana {

class Progress {
  public:
    virtual ~Progress() = default;
    virtual void Create(const std::string& text, int sharePercent, int maximum, bool smooth) = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void Step() = 0;
    virtual void Destroy() = 0;
};

}  // namespace trovana
