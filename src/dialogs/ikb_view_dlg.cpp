/*
 * Shows the live state of one IKB link as a grid of three rows and four columns with a counter
 * below. The constructor fills the grid with placeholders and subscribes to the ikbState signal.
 * OnRecord passes on only the records addressed to this window, and ShowState decodes the bytes
 * and overwrites the local and remote columns and the counter. The head column and the link number
 * stay as the constructor set them.
 */
#include "dialogs/ikb_view_dlg.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include "comm/state_decode_ikb.h"
#include "guikit/model_events.h"
#include "guikit/qt_owned.h"
#include "guikit/qt_text.h"

namespace trovana {

namespace {

// The row numbers follow the order of the heads in the constructor, and ShowState writes by them,
// so both must change together.
constexpr int kRowSides = 0;
constexpr int kRowVehicles = 1;
constexpr int kRowDistances = 2;
constexpr int kColumnLocal = 2;
constexpr int kColumnRemote = 3;
constexpr size_t kIkbViewSlots = 3;

// Slot 0 is a column head; slots 1 and 2 head the second and third row.
QString ViewText(size_t slot) {
    return ModuleRecordText("GetTextIkbView", kIkbViewSlots, slot);
}

}  // namespace

CIkbViewDlg::CIkbViewDlg(OnlineViewLinks links, int ikbNumber, QWidget* parent)
    : COnlineViewDlg(std::move(links), QStringLiteral("Visualisierung Ikb"), kHelpContextIkbView,
                     parent),
      ikbNumber_(ikbNumber) {
    list_ =
        MakeOwned<TextGridModel>(this,
                                 QStringList{QString(), ViewText(0), QStringLiteral("Loc. : Seg."),
                                             QStringLiteral("Rem. : Seg.")},
                                 3);
    const QString placeholders[3] = {QStringLiteral("00_00"), QStringLiteral("0"),
                                     QStringLiteral("00000")};
    const QString heads[3] = {QStringLiteral("Vok:"), ViewText(1), ViewText(2)};
    for (int r = 0; r < 3; ++r) {
        list_->SetCell(r, 0, heads[r]);
        list_->SetCell(r, kColumnLocal, placeholders[r]);
        list_->SetCell(r, kColumnRemote, placeholders[r]);
    }
    // Padded to two places: link 5 shows as " 5". The other rows leave this column empty.
    list_->SetCell(kRowSides, 1, QString::asprintf("%2d", ikbNumber_));

    listView_ = MakeStateList(this, list_, {50, 50, 80, 80});
    layout()->addWidget(listView_);

    auto* form = AddSubLayout<QFormLayout>();
    counter_ = AddField(form, StateFieldInfo{"", "Cnt", "Cnt", "0"});
    AddFooter();

    // Without an event source the view still works, but changes only when ShowState is called
    // directly.
    if (links_.events) connect(links_.events, &ModelEvents::ikbState, this, &CIkbViewDlg::OnRecord);
}

void CIkbViewDlg::OnRecord(const IkbStateRecord& record) {
    // The signal reaches every open IKB view, so the window number in the record decides whose it
    // is.
    if (!Registered() || record.window != Registration()) return;
    ShowState(record.bytes);
}

void CIkbViewDlg::ShowState(std::span<const uint8_t, kIkbStateBytes> state) {
    // Asked anew for each record, so a changed device selection counts from the next record on.
    // Without the callback the decoder gets 0.
    const unsigned selected = links_.selectedDevice ? links_.selectedDevice() : 0;
    const IkbStateTexts t = DecodeIkbState(state, selected);
    const auto cell = [this](int r, int c, const std::string& text) {
        list_->SetCell(r, c, QString::fromLatin1(text));
    };
    cell(kRowSides, kColumnLocal, t.localSegment);
    cell(kRowSides, kColumnRemote, t.remoteSegment);
    cell(kRowVehicles, kColumnLocal, t.vehicleA);
    cell(kRowVehicles, kColumnRemote, t.vehicleB);
    cell(kRowDistances, kColumnLocal, t.distanceA);
    cell(kRowDistances, kColumnRemote, t.distanceB);
    SetField(counter_, QString::fromLatin1(t.counter));
    RecordArrived();
}

}  // namespace trovana
