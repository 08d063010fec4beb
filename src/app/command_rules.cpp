#include "app/command_rules.h"

namespace trovana {

std::string RecentEntryText(int k, const std::string& name, const std::string& dir) {
    std::string text = "&" + std::to_string(k) + ". " + name;
    if (!dir.empty()) text += " - " + dir;
    return text;
}

bool RecentEntryUsable(int k, const std::string& name, const std::string& dir) {
    return RecentEntryText(k, name, dir) != "&" + std::to_string(k) + ". ";
}

}  // namespace trovana
