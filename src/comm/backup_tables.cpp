#include "comm/backup_tables.h"

#include <algorithm>

#include "model/table_compare.h"

namespace trovana {

namespace {

bool Shared(uint16_t n) {
    return SplitCatalogueNumber(n).device == 0;
}

const SideReadReply* ReplyFor(const BackedUpDevice& d, uint16_t n) {
    for (const SideReadReply& r : d.tables) {
        if (r.catalogue == n) return &r;
    }
    return nullptr;
}

std::string WhyKept(const SideReadReply* r) {
    return r ? SideReadStatusText(r->status) : "not asked";
}

// "12" or "29 tr.[2]"
std::string TableName(uint16_t n) {
    const CatalogueKey k = SplitCatalogueNumber(n);
    std::string s = std::to_string(k.table);
    if (IsVehicleTypeTable(k.table)) s += " tr.[" + std::to_string(k.vehicleType) + "]";
    return s;
}

// Takes a read copy into the project; the reason when it could not be taken.
std::optional<std::string> Take(ModelAccess& m, const SideReadReply& r) {
    switch (ReplaceTableData(m, r.catalogue, r.bytes)) {
        case AdoptResult::Adopted:
            return std::nullopt;
        case AdoptResult::LengthRefused:
            return "the device's copy has a length the table cannot take";
        case AdoptResult::NoTable:
            break;
    }
    return "the project holds no such table";
}

}  // namespace

std::vector<SideReadRequest> BackupRequests(ModelAccess& m, const std::vector<uint8_t>& devices) {
    std::vector<SideReadRequest> out;
    for (uint8_t d : devices) {
        if (std::any_of(out.begin(), out.end(),
                        [d](const SideReadRequest& r) { return r.device == d; })) {
            continue;
        }
        SideReadRequest r;
        r.device = d;
        r.id = d;
        r.tables = TablesToCompare(m, d);
        out.push_back(std::move(r));
    }
    return out;
}

BackupTaken TakeBackup(ModelAccess& m, const std::vector<BackedUpDevice>& read,
                       unsigned preferred) {
    BackupTaken taken;
    std::vector<const BackedUpDevice*> order;
    for (const BackedUpDevice& d : read) {
        if (!d.answered) taken.silent.push_back(d.device);
        if (d.device == preferred)
            order.insert(order.begin(), &d);
        else
            order.push_back(&d);
    }
    std::vector<uint16_t> shared;
    for (const BackedUpDevice& d : read) {
        for (const SideReadReply& r : d.tables) {
            if (Shared(r.catalogue)) {
                if (std::find(shared.begin(), shared.end(), r.catalogue) == shared.end())
                    shared.push_back(r.catalogue);
                continue;
            }
            // A silent device is named once, not with each of its tables.
            std::optional<std::string> why = WhyKept(&r);
            if (r.status == SideReadStatus::Read) why = Take(m, r);
            if (!why)
                ++taken.tablesRead;
            else if (d.answered)
                taken.kept.push_back({r.catalogue, d.device, *why});
        }
    }
    for (uint16_t n : shared) {
        // When no device delivered it, the reason of the first answering device asked.
        std::string why = "no device answered";
        bool first = true;
        bool delivered = false;
        for (const BackedUpDevice* d : order) {
            const SideReadReply* r = ReplyFor(*d, n);
            if (r != nullptr && r->status == SideReadStatus::Read) {
                const auto refused = Take(m, *r);
                delivered = !refused;
                if (refused) why = *refused;
                if (delivered && taken.sharedFrom == 0) taken.sharedFrom = d->device;
                if (delivered && taken.sharedFrom != d->device)
                    taken.sharedElsewhere.emplace_back(n, d->device);
                break;
            }
            if (first && d->answered) {
                why = "device " + std::to_string(d->device) + ": " + WhyKept(r);
                first = false;
            }
        }
        if (delivered) {
            ++taken.tablesRead;
        } else {
            taken.kept.push_back({n, 0, why});
        }
    }
    return taken;
}

std::vector<unsigned> DevicesWithoutAnswer(std::string_view report) {
    constexpr std::string_view kDevice = "device\t";
    constexpr std::string_view kNoAnswer = "\tno answer\t";
    std::vector<unsigned> out;
    while (!report.empty()) {
        const size_t end = report.find('\n');
        const std::string_view line = report.substr(0, end);
        report = end == std::string_view::npos ? std::string_view{} : report.substr(end + 1);
        if (line.substr(0, kDevice.size()) != kDevice) continue;
        const std::string_view rest = line.substr(kDevice.size());
        const size_t tab = rest.find('\t');
        if (tab == 0 || tab > 3 || rest.substr(tab, kNoAnswer.size()) != kNoAnswer) continue;
        unsigned device = 0;
        bool digits = true;
        for (char c : rest.substr(0, tab)) {
            digits = digits && c >= '0' && c <= '9';
            device = device * 10 + static_cast<unsigned>(c - '0');
        }
        if (digits && device <= 255) out.push_back(device);
    }
    return out;
}

std::string BackupReport(const std::string& source, const std::string& when,
                         const std::vector<BackedUpDevice>& read, const BackupTaken& taken) {
    std::string s = "Backup of " + source + "\t" + when + "\n";
    for (const BackedUpDevice& d : read) {
        s += "device\t" + std::to_string(d.device);
        s += d.answered ? "\tread\t" + std::to_string(d.ReadCount()) + " of " +
                              std::to_string(d.tables.size()) + " tables\n"
                        : "\tno answer\tthe project's tables kept\n";
    }
    s += "shared tables\t" +
         (taken.sharedFrom ? "device " + std::to_string(taken.sharedFrom)
                           : std::string("none read")) +
         "\n";
    for (const auto& [n, device] : taken.sharedElsewhere)
        s += "table\t" + TableName(n) + "\tshared\tfrom device " + std::to_string(device) + "\n";
    for (const BackupTaken::Kept& k : taken.kept) {
        s += "table\t" + TableName(k.catalogue) + "\t" +
             (k.device ? "device " + std::to_string(k.device) : std::string("shared")) +
             "\tthe project's kept\t" + k.reason + "\n";
    }
    return s;
}

}  // namespace trovana
