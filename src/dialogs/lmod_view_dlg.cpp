/*
 * Shows the state of one power module as a set of labelled fields, sorted into group boxes. The
 * constructor creates a label for each ModuleField from its StateFieldInfo. Records arrive through
 * the moduleState signal, OnRecord drops those for other windows, and ShowState writes the decoded
 * texts by the same index.
 */
#include "dialogs/lmod_view_dlg.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "guikit/model_events.h"
#include "guikit/qt_owned.h"

namespace trovana {

CLModViewDlg::CLModViewDlg(OnlineViewLinks links, unsigned moduleNumber, QWidget* parent)
    : COnlineViewDlg(std::move(links), QStringLiteral("Visualisierung Leistungsmodul"),
                     kHelpContextModuleView, parent),
      moduleNumber_(moduleNumber) {
    auto* row = AddSubLayout<QHBoxLayout>();
    auto* loose = AddSubLayout<QFormLayout>();
    // The empty group name is entered beforehand, so fields without a group go to the loose form
    // and get no box. Other groups get their box at their first field, which also fixes the order
    // from left to right.
    std::map<std::string, QFormLayout*> forms{{"", loose}};
    for (size_t i = 0; i < kModuleFields; ++i) {
        const StateFieldInfo& info = ModuleFieldInfo(static_cast<ModuleField>(i));
        if (!forms.contains(info.group)) {
            auto* box = MakeOwned<QGroupBox>(this, QString::fromLatin1(info.group));
            forms[info.group] = MakeOwned<QFormLayout>(box);
            row->addWidget(box);
        }
        fields_[i] = AddField(forms.at(info.group), info);
    }
    // A run shows at most twelve bytes.
    for (const ModuleField run : {ModuleField::MasterToSlave, ModuleField::SlaveToMaster}) {
        QLabel* f = fields_[static_cast<size_t>(run)];
        // Room for twelve "00 " pieces is reserved, so the window need not grow when a longer run
        // arrives.
        f->setMinimumWidth(f->fontMetrics().horizontalAdvance(QStringLiteral("00 ").repeated(12)));
    }
    AddFooter();

    if (links_.events)
        connect(links_.events, &ModelEvents::moduleState, this, &CLModViewDlg::OnRecord);
}

void CLModViewDlg::OnRecord(const ModuleStateRecord& record) {
    // Other module views receive the same signal; the window number tells whose record it is.
    if (!Registered() || record.window != Registration()) return;
    ShowState(record.bytes);
}

void CLModViewDlg::ShowState(std::span<const uint8_t, kModuleStateBytes> state) {
    const ModuleStateTexts t = DecodeModuleState(state, moduleNumber_);
    for (size_t i = 0; i < kModuleFields; ++i)
        SetField(fields_[i], QString::fromLatin1(t.fields[i]));
    RecordArrived();
}

}  // namespace trovana
