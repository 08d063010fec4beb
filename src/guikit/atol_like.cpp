#include "guikit/atol_like.h"

#include "storage/line_syntax.h"

namespace trovana {

// The project files' decimal reading is exactly this: one rule for both.
long AtolLike(std::string_view text) {
    return ReadDecimal(text);
}

}  // namespace trovana
