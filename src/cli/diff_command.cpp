// diff MAIN --device N: compares the project's tables with the device's, value by value, without
// changing either.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/comparison_lines.h"
#include "cli/connection.h"
#include "cli/device_option.h"
#include "cli/project_session.h"
#include "comm/side_read.h"
#include "model/table_compare.h"
#include "storage/table_findings.h"

namespace trovana::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Every "--table T" (T = 0..32); false with a message otherwise.
bool TakeTables(Args& args, std::vector<unsigned>& tables, std::string& error) {
    for (const std::string& v : args.TakeValues("--table")) {
        char* end = nullptr;
        const long t = std::strtol(v.c_str(), &end, 10);
        // The test for an empty string is needed because strtol then leaves end at the terminator
        // and returns 0, which would pass as table 0. A number too large for long comes back as
        // the largest or smallest long and fails the range test.
        if (v.empty() || *end != '\0' || t < 0 || t >= kDeviceTables) {
            error = "--table expects a table number 0.." + std::to_string(kDeviceTables - 1) +
                    ", not '" + v + "'";
            return false;
        }
        tables.push_back(static_cast<unsigned>(t));
    }
    return true;
}

}  // namespace

int RunDiff(Args& args) {
    const Command& command = CommandNamed("diff");
    const auto version = args.TakeValue("--version");
    const auto otherMain = args.TakeValue("--project");
    if (version || otherMain) return RunStateDiff(args, version, otherMain);
    auto options = TakeConnectionOptions(command, args, 60);
    if (!options) return kExitError;
    std::vector<unsigned> only;
    std::string error;
    if (!TakeTables(args, only, error)) return UsageError(command, error);
    const auto mainFile = MainFileArgument(command, args);
    if (!mainFile) return kExitError;
    if (options->device == 0) return UsageError(command, "expects --device N");
    // Nothing is polled or sent while the tables are read: the comparison changes nothing.
    options->sideReadsOnly = true;

    // The console goes to stderr: stdout carries the comparison alone.
    ProjectSession project(stderr);
    if (!project.Open(*mainFile)) return kExitError;
    CTrovana3Doc& doc = project.Doc();
    const uint32_t devices[] = {options->device};
    if (!DevicesInProject(command, doc, devices)) return kExitError;

    SideReadRequest request;
    request.device = options->device;
    request.id = 1;
    // Tables whose files the open could not take hold nothing to compare: each is named, used or
    // not (the open may have left it unused), and not read.
    std::vector<std::pair<uint16_t, std::string>> notComparable;
    {
        auto m = doc.LockModel();
        std::vector<unsigned> all;
        for (unsigned t = 0; t < kDeviceTables; ++t) {
            if (only.empty() || std::find(only.begin(), only.end(), t) != only.end())
                all.push_back(t);
        }
        for (uint16_t n : TablesToCompare(m, options->device, all)) {
            if (const FileFinding* f = TableFileFinding(project.Report(), n))
                notComparable.emplace_back(n, f->problem);
        }
        for (uint16_t n : TablesToCompare(m, options->device, only)) {
            if (TableFileFinding(project.Report(), n) == nullptr) request.tables.push_back(n);
        }
    }
    if (request.tables.empty() && notComparable.empty())
        return UsageError(command, "the project holds none of these tables");
    const auto printNotComparable = [&notComparable] {
        for (const auto& [n, why] : notComparable) {
            const CatalogueKey k = SplitCatalogueNumber(n);
            PrintLine({"table", std::to_string(k.table), VehicleTypeColumn(k), "not comparable",
                       "the project file was not taken in full: " + why});
        }
        std::fflush(stdout);
    };
    if (request.tables.empty()) {
        printNotComparable();
        return kExitFindings;
    }

    SideCopy copy(request);
    CliConnection connection(doc, project.GetConsole(), *options);
    OperatorSession& session = connection.Session();
    connection.SetMessageObserver([&copy](const UiMessage& m) { copy.Take(m); });
    CatchInterrupts();
    if (!session.StartConnection()) return kExitError;
    session.Post(SideReadMessage(request));
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(options->seconds));
    while (!copy.Complete() && Clock::now() < end && !Interrupted() &&
           session.ConnectionRunning()) {
        connection.Wait(std::chrono::milliseconds(50));
    }
    session.StopConnection();
    // The replies of an ended connection may still be queued.
    connection.Wait(std::chrono::milliseconds(0));
    if (connection.OpenFailed()) return kExitError;

    bool anyRead = false;
    bool allEqual = true;
    for (uint16_t n : request.tables) {
        const SideReadReply* r = copy.Table(n);
        std::optional<std::vector<uint8_t>> bytes;
        std::string reason = "no answer in time";
        if (r != nullptr && r->status == SideReadStatus::Read) {
            bytes = r->bytes;
            anyRead = true;
        } else if (r != nullptr) {
            reason = SideReadStatusText(r->status);
        }
        TableComparison c;
        {
            auto m = doc.LockModel();
            c = CompareWithProject(m, n, bytes, reason);
        }
        PrintComparison(c);
        if (c.outcome != CompareOutcome::Equal) allEqual = false;
    }
    printNotComparable();
    if (!notComparable.empty()) allEqual = false;
    if (!anyRead) {
        std::fprintf(stderr, "trovana-cli diff: device %u could not be read\n", options->device);
        return kExitError;
    }
    return allEqual ? kExitOk : kExitFindings;
}

}  // namespace trovana::cli
