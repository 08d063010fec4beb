#pragma once
// Qt's ownership: a widget, action or layout created for a parent belongs to that parent, which
// destroys it. This is the one place where such objects are handed over.

#include <memory>
#include <utility>

namespace trovana {

// T's constructor takes the parent as its last argument.
template <typename T, typename Parent, typename... Args>
T* MakeOwned(Parent* parent, Args&&... args) {
    return std::make_unique<T>(std::forward<Args>(args)..., parent).release();
}

}  // namespace trovana
