#pragma once
// The table of the main window's commands. One row holds all of a command: its number, where its
// entry stands (menu, toolbar), its text, prompt and keys, when it is enabled and checked, and
// what it runs. The menus, the toolbar, the keys, the enabling and the dispatch are made from it.

#include <QKeyCombination>
#include <array>
#include <cstdint>
#include <span>

#include "app/command_rules.h"

namespace trovana {

struct CommandTargets;

// The menus of the menu bar and their submenus; None: no menu entry (toolbar only).
enum class Menu : uint8_t { None, Project, Export, Vok, Tables, Display, Log, Options, Help };

struct CommandRow {
    // The command's number (command_ids.h); 0: the entry that opens `submenu`.
    int id = 0;
    Menu menu = Menu::None;
    // The menu text with its key after a tab; a toolbar-only command's tip.
    const char* text = nullptr;
    // The status bar's prompt while the entry is highlighted.
    const char* prompt = nullptr;
    bool separatorBefore = false;
    // The keys that run it wherever the focus is in the window.
    std::array<QKeyCombination, 2> keys{};
    // Its place on the toolbar and the image it starts with; -1: none.
    int toolbar = -1;
    int image = 0;
    Menu submenu = Menu::None;
    bool (*enabled)(const CommandState&) = nullptr;
    // Null: the entry shows no check mark (and its button does not stay pressed).
    bool (*checked)(const CommandState&) = nullptr;
    void (*run)(const CommandTargets&, int command) = nullptr;
};

struct MenuTitle {
    Menu menu;
    const char* title;
};

// The rows, in the order of their entries within each menu.
std::span<const CommandRow> CommandTable();
// The menu bar, left to right.
std::span<const MenuTitle> MenuBar();
// Null for a number that is no command.
const CommandRow* FindCommand(int id);
// Places 0..9; a place without a command is a separator.
inline constexpr int kToolbarPositions = 10;

}  // namespace trovana
