#pragma once
// A view of the document: it reacts to the update hints the main window sends to all views.

namespace trovana {

class DocView {
  public:
    virtual ~DocView() = default;
    // object: the document after a console line written through it, nullptr otherwise.
    virtual void OnUpdate(int hint, const void* object) = 0;
};

}  // namespace trovana
