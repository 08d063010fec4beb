// The one list of subcommands. A new subcommand is a source file with its Run function, a
// declaration in commands.h and a line here.
#include "cli/cli.h"
#include "cli/commands.h"

namespace trovana::cli {

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"resave", "resave MAIN",
         "Opens the project of the main project file MAIN and saves it, with the messages of\n"
         "the save. Unchanged table and device record files are left as they are. A file the\n"
         "opening could not take in full is named and kept as it is (exit status 1); one that\n"
         "cannot be read at all makes the exit status 2.",
         RunResave},
        {"crc", "crc MAIN",
         "One line per stored table that holds data or has a mode: catalogue number, table,\n"
         "device, vehicle type, mode text, PC checksum and device checksum (hexadecimal),\n"
         "separated by tabs. The device checksum of a table shared by all devices is the one\n"
         "the selected device reported. Messages of the opening go to stderr. Exit status 1\n"
         "when the opening could not take every file in full (they are named).",
         RunCrc},
        {"check", "check MAIN [--device N]...",
         "The layout consistency test of the devices N (all devices of the project when none\n"
         "is given), as the documentation report writes it: \"Test\", one line per finding and\n"
         "\"Done: ...\" for each device. Exit status 1 when there are findings. The test runs\n"
         "on a copy of each layout; the project files are not changed. Messages of the opening\n"
         "go to stderr.",
         RunCheck},
        {"export-doc", "export-doc MAIN [--device N]... [--per-device]",
         "The documentation export into the folder Doc beside MAIN: the value lists of the\n"
         "tables in mode Autosync and the reports of the devices N (all devices of the project\n"
         "when none is given), appended to VokGlobalDocu.txt, or with --per-device one file\n"
         "Vok_NN.txt per device.",
         RunExportDoc},
        {"export-scl", "export-scl MAIN [--device N]...",
         "The PLC source export into the folder Scl beside MAIN: the four data-block sources of\n"
         "the devices N (all devices of the project when none is given).",
         RunExportScl},
        {"sync",
         "sync MAIN (--udp | --serial PORT) [--bind ADDR] [--device N]\n"
         "     [--release download|upload|autosync] [--seconds S] [--save]",
         "Runs the communication with device N selected (default: the project's selected\n"
         "device) and the release switched on, until the device's synchronisation report says\n"
         "the tables agree and every used table of the device synchronised automatically has\n"
         "the same checksum in PC and device, or S seconds (default 120) pass. --save saves the\n"
         "project at the end. Exit 0 in step, 1 not in step.",
         RunSync},
        {"log",
         "log MAIN --device N (--udp | --serial PORT) [--bind ADDR] [--seconds S] [--append]",
         "Records the event log of device N into VokLog.log beside the project folder (a new\n"
         "file, or appended with --append) and shows each record, for S seconds or until\n"
         "interrupted.",
         RunLog},
    };
    return commands;
}

}  // namespace trovana::cli
