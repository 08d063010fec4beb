// The one list of subcommands. A new subcommand is a source file with its Run function, a
// declaration in commands.h and a line here.
#include "cli/cli.h"
#include "cli/commands.h"

namespace trovana::cli {

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"resave", "resave MAIN [--force]",
         "Opens the project of the main project file MAIN and saves it, with the messages of\n"
         "the save. Unchanged table and device record files are left as they are. A file the\n"
         "opening could not take in full is named and kept as it is (exit status 1); one that\n"
         "cannot be read at all makes the exit status 2. While it runs it holds the project's\n"
         "lock MAIN.lock; a project another program holds is not opened (exit status 2, the\n"
         "holder named), nor is a file replaced that another program changed while it ran.\n"
         "--force takes the lock over and replaces such files.",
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
         "sync MAIN (--udp | --serial PORT) [--bind ADDR] [--device N]... [--parallel]\n"
         "     [--release download|upload|autosync] [--seconds S] [--save [--force]]",
         "Runs the communication with device N selected (default: the project's selected\n"
         "device) and the release switched on, until the device's synchronisation report says\n"
         "the tables agree and every used table of the device synchronised automatically has\n"
         "the same checksum in PC and device, until nothing more can change under the release\n"
         "(a table the release never transfers, one blocked after its retries), or until S\n"
         "seconds (default 120) pass. The last lines name every table still differing and why.\n"
         "With --parallel (UDP only) every device N given is kept in step at the same time, each\n"
         "at the pace of one device; a device that stops answering is left OFFLINE once the\n"
         "others are done. Without it --device is given once. On a terminal the progress is\n"
         "shown on stderr. --save saves the project at the end and holds its lock MAIN.lock\n"
         "from the opening on, as resave does (--force as there). Exit 0 in step, 1 not in\n"
         "step.",
         RunSync},
        {"log",
         "log MAIN --device N (--udp | --serial PORT) [--bind ADDR] [--seconds S] [--append]",
         "Records the event log of device N into VokLog.log beside the project folder (a new\n"
         "file, or appended with --append) and shows each record, for S seconds or until\n"
         "interrupted.",
         RunLog},
        {"diff",
         "diff MAIN --device N (--udp | --serial PORT) [--bind ADDR] [--table T]...\n"
         "     [--seconds S]\n"
         "     diff MAIN (--version V | --project OTHER_MAIN) [--device N]...",
         "Reads the tables of device N (only tables T with --table; default: every used table\n"
         "of the device, the global tables and the vehicle-type tables of every vehicle type)\n"
         "into a side copy and compares them with the project, value by value as the editor\n"
         "shows them. One line per differing value: \"value\", table, vehicle type (- for\n"
         "others), place (segment, module or index), field, PC value and device value,\n"
         "separated by tabs; then one line per table: \"table\", table, vehicle type and\n"
         "\"equal\", \"differs\" with the count, \"not readable\" with the reason, or \"not\n"
         "comparable\" when the open could not take the table's project file, with the\n"
         "reason. Nothing is written to the device or the project. Waits at most S seconds\n"
         "(default 60). Exit 0 when all are equal, 1 when something differs or could not be\n"
         "read or compared, 2 for usage or connection errors.\n"
         "With --version or --project, compares the project with an earlier version of it (V:\n"
         "an id that \"history\" lists, or its first digits) or with the project of the main\n"
         "project file OTHER_MAIN, with the same lines: the tables shared by all devices under\n"
         "a line \"device\" -, then each device's own tables under \"device\" and its number\n"
         "(only the devices N, all when none are given). The PC column is MAIN's. A device\n"
         "that the report of a backup (backup-report.txt beside either main project file)\n"
         "names as not answering is listed under its \"device\" line with \"not read\" and\n"
         "counts as a difference: the backup holds the project's tables for it. Nothing is\n"
         "written.",
         RunDiff},
        {"status",
         "status MAIN (--udp | --serial PORT) [--bind ADDR] [--device N]...\n"
         "     [--release download|upload|autosync]",
         "Reads the table checksums of the devices N (all devices of the project when none is\n"
         "given) as the synchronisation test learns them, all devices at once, each at the pace\n"
         "of one device, and judges every table as the synchronisation does under the release\n"
         "given (none without --release). One line per device, separated by tabs: device,\n"
         "ONLINE or OFFLINE (no answer after the connection's wait), \"in step\" or \"differs\"\n"
         "with the count, then each differing table (a vehicle-type table with its type, as\n"
         "\"29 tr.[2]\") and where it stands: pending, device-owned, not released, blocked.\n"
         "Over --serial the devices are asked one after the other on the bus. No table data\n"
         "is read and nothing is written to a device or to the project. Exit 0 when every\n"
         "device is in step, 1 when one differs or does not answer, 2 for usage or connection\n"
         "errors.",
         RunStatus},
        {"backup",
         "backup MAIN (--udp | --serial PORT) [--bind ADDR] [--device N]...\n"
         "     OUT_FOLDER",
         "Reads the tables of the devices N (all devices of the project when none is given),\n"
         "every table diff reads of a device, all devices at once over UDP, each at the pace of\n"
         "one device (over --serial one after the other), and writes the project with them as\n"
         "a complete project in the folder OUT_FOLDER: the project's own definitions with each\n"
         "device's tables as the device holds them, the tables shared by all devices from the\n"
         "project's selected device (or the first device that delivered them). It opens like\n"
         "any project and compares with diff --project. A device that does not answer keeps\n"
         "the project's tables and is named on stderr; the report file backup-report.txt in\n"
         "OUT_FOLDER names, tab-separated, each device (\"read\" with the count or \"no\n"
         "answer\"), where the shared tables came from and every table that kept the\n"
         "project's data, with the reason. OUT_FOLDER must not lie in the folder of MAIN and\n"
         "must be empty or missing. The project is written there only once every device was\n"
         "read, its main project file last, so that a failure leaves no project behind. Nothing\n"
         "is written to a device or to MAIN. Exit 0 when every table was read, 1 when a device\n"
         "did not answer or a table kept the project's data, 2 for usage or connection\n"
         "errors.",
         RunBackup},
        {"history", "history MAIN",
         "The versions of the project, newest first: one line per save kept in the history (the\n"
         "hidden folder .trovana-history in the project folder), with its id, the time, the\n"
         "user and the files that changed, separated by tabs. Every save of the desktop program,\n"
         "of resave and of sync --save keeps a version unless --no-history is given to the\n"
         "command (or the desktop program's setting KeepVersions=0).",
         RunHistory},
    };
    return commands;
}

}  // namespace trovana::cli
