/*
 * Builds the live view of one vehicle and fills it from decoded state records. The constructor
 * lays out the group boxes, the fields and the list below them, then subscribes to vehicle
 * records. SwitchOn names the vehicle to ask for; a record carrying this window's registration
 * passes OnRecord and ends in ShowState, which decodes the bytes and writes the texts. A simulated
 * view makes no request and ignores those records, so its states have to be handed to ShowState
 * directly.
 */
#include "dialogs/carrier_display_dlg.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QTableView>

#include "guikit/model_events.h"
#include "guikit/qt_owned.h"

namespace trovana {

namespace {

// Where each group of fields sits.
struct GroupPlace {
    const char* group;
    int row;
    int column;
};
// The names double as lookup keys: a field whose group is not listed here makes forms.at throw in
// the constructor. Grid row 3 is taken by the list.
constexpr GroupPlace kPlaces[] = {
    {"Fahrzeug", 0, 0}, {"Status", 0, 1}, {"Raw", 0, 2},   {"Segment", 1, 0},
    {"Position", 1, 1}, {"Cmd", 1, 2},    {"Error", 2, 0}, {"TabMask", 2, 1},
};

constexpr int kListRowHeadColumn = 0;

}  // namespace

CDialogCarrierDisplay::CDialogCarrierDisplay(OnlineViewLinks links, int vehicleNumber,
                                             int pollIndex, QWidget* parent)
    : COnlineViewDlg(std::move(links), QStringLiteral("Visualisierung Fz / Poll-Liste"),
                     kHelpContextVehicleView, parent),
      vehicleNumber_(vehicleNumber),
      pollIndex_(pollIndex) {
    auto* grid = AddSubLayout<QGridLayout>();
    std::map<std::string, QFormLayout*> forms;
    for (const GroupPlace& p : kPlaces) {
        auto* box = MakeOwned<QGroupBox>(this, QString::fromLatin1(p.group));
        forms[p.group] = MakeOwned<QFormLayout>(box);
        grid->addWidget(box, p.row, p.column);
    }
    for (size_t i = 0; i < kVehicleFields; ++i) {
        const StateFieldInfo& info = VehicleFieldInfo(static_cast<VehicleField>(i));
        fields_[i] = AddField(forms.at(info.group), info);
    }

    list_ = MakeOwned<TextGridModel>(
        this,
        QStringList{QStringLiteral("Azyk"), QStringLiteral("State"), QStringLiteral("Idx"),
                    QStringLiteral("Len"), QStringLiteral("Cnt"), QStringLiteral("Ptr")},
        static_cast<int>(kVehicleListRows));
    // Column 0 keeps fixed row numbers starting at 1; ShowState writes only to the right of it.
    for (int r = 0; r < static_cast<int>(kVehicleListRows); ++r)
        list_->SetCell(r, kListRowHeadColumn, QString::number(r + 1));
    listView_ = MakeStateList(this, list_, {42, 42, 42, 42, 42, 100});
    listView_->setObjectName(QStringLiteral("List2"));
    grid->addWidget(listView_, 3, 0, 1, 3);
    AddFooter();

    // The parameter links was moved into the base class above, so links_ is read here.
    if (links_.events)
        connect(links_.events, &ModelEvents::vehicleState, this, &CDialogCarrierDisplay::OnRecord);
}

std::optional<ThreadMessage> CDialogCarrierDisplay::SwitchOn() const {
    // The vehicle number wins over the poll index, and zero or less counts as not given: number 0
    // with index 5 asks by index 5, while 0 and 0 ask for nothing.
    if (simulation_) return std::nullopt;
    if (vehicleNumber_ > 0)
        return ThreadMessage{Msg::VehicleViewByNumber, vehicleNumber_, Registration(), {}};
    if (pollIndex_ > 0)
        return ThreadMessage{Msg::VehicleViewByIndex, pollIndex_, Registration(), {}};
    return std::nullopt;
}

void CDialogCarrierDisplay::OnRecord(const VehicleStateRecord& record) {
    if (simulation_ || !Registered() || record.window != Registration()) return;
    ShowState(record.bytes);
}

void CDialogCarrierDisplay::ShowState(std::span<const uint8_t, kVehicleStateBytes> state) {
    // Without a positionBits callback the decoder is given 0.
    const unsigned bits = links_.positionBits ? links_.positionBits() : 0;
    const VehicleStateTexts t = DecodeVehicleState(state, bits);
    for (size_t i = 0; i < kVehicleFields; ++i)
        SetField(fields_[i], QString::fromLatin1(t.fields[i]));
    for (size_t r = 0; r < kVehicleListRows; ++r) {
        for (size_t c = 0; c < kVehicleListColumns; ++c)
            list_->SetCell(static_cast<int>(r), static_cast<int>(c + 1),
                           QString::fromLatin1(t.rows[r][c]));
    }
    RecordArrived();
}

}  // namespace trovana
