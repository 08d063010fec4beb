// The one list of subcommands. A new subcommand is a source file with its Run function, a
// declaration in commands.h and a line here.
#include "cli/cli.h"
#include "cli/commands.h"

namespace trovana::cli {

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"resave", "resave MAIN",
         "Opens the project of the main project file MAIN and saves it, with the messages of\n"
         "the save. Unchanged table and device record files are left as they are.",
         RunResave},
        {"crc", "crc MAIN",
         "One line per stored table that holds data or has a mode: catalogue number, table,\n"
         "device, vehicle type, mode text, PC checksum and device checksum (hexadecimal),\n"
         "separated by tabs. The device checksum of a table shared by all devices is the one\n"
         "the selected device reported. Messages of the opening go to stderr.",
         RunCrc},
    };
    return commands;
}

}  // namespace trovana::cli
