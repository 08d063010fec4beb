#include "dialogs/number_input_dlgs.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dialogs/dialog_texts.h"
#include "guikit/caption_width.h"
#include "guikit/ok_cancel_box.h"
#include "guikit/qt_owned.h"

namespace trovana {

CNumberInputDlg::CNumberInputDlg(MessageAsker& ui, const QString& title, QWidget* parent)
    : QDialog(parent), ui_(ui) {
    setWindowTitle(title);
    // A layout constructed on a widget installs itself there, which is how layout() finds it in
    // the methods below.
    MakeOwned<QVBoxLayout>(this);
}

void CNumberInputDlg::AddLabel(const QString& text) {
    layout()->addWidget(MakeOwned<QLabel>(this, text));
}

// A lowest above highest means no limits. The opening value is not checked here: a link number of
// 0 is shown, but refused on OK because 0 is below 1.
void CNumberInputDlg::AddField(const QString& label, qint64 value, qint64 lowest, qint64 highest) {
    if (!label.isEmpty()) AddLabel(label);
    auto* edit = MakeOwned<QLineEdit>(this, QString::number(value));
    edit->setAlignment(Qt::AlignCenter);
    layout()->addWidget(edit);
    fields_.push_back({edit, lowest, highest, value});
}

void CNumberInputDlg::Finish() {
    layout()->addWidget(MakeOkCancelBox(this));
    KeepCaptionWhole(*this);
    if (!fields_.empty()) {
        fields_.front().edit->setFocus();
        fields_.front().edit->selectAll();
    }
}

void CNumberInputDlg::accept() {
    // Numbers are gathered first and stored after the loop, so a bad second field leaves the first
    // one's stored value as it was.
    std::vector<qint64> read;
    for (NumberField& f : fields_) {
        const auto n = ParseInteger(f.edit->text());
        const bool ranged = f.lowest <= f.highest;
        if (!n || (ranged && (*n < f.lowest || *n > f.highest))) {
            (void)ui_.Ask(n ? RangeMessage(f.lowest, f.highest) : NotAnIntegerMessage(), QString(),
                          MsgIcon::Exclamation, MsgButtons::Ok);
            f.edit->setFocus();
            f.edit->selectAll();
            return;
        }
        read.push_back(*n);
    }
    for (size_t i = 0; i < fields_.size(); ++i)
        fields_[i].value = read[i];
    QDialog::accept();
}

CEingabeIkb::CEingabeIkb(MessageAsker& ui, int linkNumber, QWidget* parent)
    : CNumberInputDlg(ui, QStringLiteral("LinkNr eingeben"), parent) {
    AddField(QStringLiteral("Bitte die LinkNr. 1-20 eingeben:"), linkNumber, 1, 20);
    Finish();
}

CEingabeFzNr::CEingabeFzNr(MessageAsker& ui, int vehicle, int pollIndex, QWidget* parent)
    : CNumberInputDlg(ui, QStringLiteral("Fz-Nr / IndexPoll-Liste eingeben"), parent) {
    // The int limits make sure that the casts in VehicleNumber() and PollIndex() lose nothing.
    AddField(QStringLiteral("Fz. Nummer eingeben :"), vehicle, INT32_MIN, INT32_MAX);
    AddLabel(QStringLiteral("oder"));
    AddField(QStringLiteral("Index Poll-Liste eingeben :"), pollIndex, INT32_MIN, INT32_MAX);
    Finish();
}

CEingabeMdlNr::CEingabeMdlNr(MessageAsker& ui, unsigned module, QWidget* parent)
    : CNumberInputDlg(ui, QStringLiteral("Modul Nummer eingeben"), parent) {
    AddField(QStringLiteral("Bitte die ModulNr. 1-16 eingeben:"), module, 1, 16);
    Finish();
}

}  // namespace trovana
