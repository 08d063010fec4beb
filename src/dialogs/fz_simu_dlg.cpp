/*
 * Collects the start values of one simulated vehicle in a small form and hands them on as a
 * SimVehicleValues. The constructor presets the fields, so that an untouched form already holds
 * numbers. accept() parses and range-checks the decimal fields first and then reads the two status
 * fields. It fills a local copy and assigns it to values_ only when all checks have passed, so
 * Values() is meaningful only after the dialog was accepted. The two field makers stand outside
 * the class because other simulation dialogs use them too.
 */
#include "dialogs/fz_simu_dlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <memory>

#include "dialogs/dialog_texts.h"
#include "guikit/qt_owned.h"
#include "guikit/qt_text.h"
#include "text/hex_status.h"

namespace trovana {
namespace {

// The "0x" label in front of a status field.
QWidget* HexRow(QWidget* parent, QLineEdit* field) {
    auto* row = MakeOwned<QWidget>(parent);
    auto* layout = MakeOwned<QHBoxLayout>(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MakeOwned<QLabel>(row, QStringLiteral("0x")));
    // The field arrives as a child of the dialog and moves under the row here, so it is shown,
    // hidden and destroyed with the row.
    field->setParent(row);
    layout->addWidget(field, 1);
    return row;
}

}  // namespace

QLineEdit* MakeDigitsField(QWidget* parent, const QString& text) {
    auto* edit = MakeOwned<QLineEdit>(parent, text);
    // The pattern also matches the empty text, so an emptied field is still possible and accept()
    // has to deal with it.
    edit->setValidator(
        MakeOwned<QRegularExpressionValidator>(edit, QRegularExpression(QStringLiteral("[0-9]*"))));
    return edit;
}

QLineEdit* MakeUpperCaseField(QWidget* parent, const QString& text, int maxLength) {
    auto* edit = MakeOwned<QLineEdit>(parent, text);
    if (maxLength > 0) edit->setMaxLength(maxLength);
    // textEdited fires for typing only and not for setText, so the rewrite below does not call
    // this handler again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& typed) {
        const QString upper = typed.toUpper();
        if (upper == typed) return;
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        // setText puts the cursor at the end. Typing "a" in front of "0" leaves the cursor at 1,
        // and without this line it would jump to 2 behind "A0".
        edit->setCursorPosition(cursor);
    });
    return edit;
}

CFzSimuDlg::CFzSimuDlg(MessageAsker& ui, unsigned positionBits, QWidget* parent)
    : QDialog(parent), ui_(ui), positionLimit_(SimPositionLimit(positionBits)) {
    setObjectName(QStringLiteral("CFzSimuDlg"));
    setWindowTitle(QStringLiteral("Fahrzeug Simulation"));
    auto* layout = MakeOwned<QVBoxLayout>(this);
    // The unique_ptr owns the form only until addLayout takes it over.
    auto formOwned = std::make_unique<QFormLayout>();
    QFormLayout* form = formOwned.get();
    layout->addLayout(formOwned.release());
    vehicle_ = MakeDigitsField(this, QStringLiteral("1"));
    position_ = MakeDigitsField(this, QStringLiteral("0"));
    statusA_ = MakeUpperCaseField(this, QStringLiteral("00"), 2);
    statusB_ = MakeUpperCaseField(this, QStringLiteral("00"), 2);
    routeTarget_ = MakeDigitsField(this, QStringLiteral("0"));
    form->addRow(QStringLiteral("Fz. Nummer:"), vehicle_);
    form->addRow(QStringLiteral("Fz. Postion:"), position_);
    form->addRow(QStringLiteral("Fz. Status A:"), HexRow(this, statusA_));
    form->addRow(QStringLiteral("Fz Status B:"), HexRow(this, statusB_));
    form->addRow(QStringLiteral("RoutZiel:"), routeTarget_);
    // The form ties each label to the widget of its row. For the status fields that is the HexRow
    // container and not the edit, so the names are set on the edits themselves.
    vehicle_->setAccessibleName(QStringLiteral("Fz. Nummer"));
    position_->setAccessibleName(QStringLiteral("Fz. Postion"));
    statusA_->setAccessibleName(QStringLiteral("Fz. Status A"));
    statusB_->setAccessibleName(QStringLiteral("Fz Status B"));
    routeTarget_->setAccessibleName(QStringLiteral("RoutZiel"));

    auto buttonsOwned = std::make_unique<QHBoxLayout>();
    QHBoxLayout* buttons = buttonsOwned.get();
    layout->addLayout(buttonsOwned.release());
    // The doubled ampersand shows as one; a single one would mark a shortcut key.
    insert_ = MakeOwned<QPushButton>(this, QStringLiteral("Insert && Start"));
    insert_->setDefault(true);
    auto* cancel = MakeOwned<QPushButton>(this, QStringLiteral("Abbrechen"));
    // accept is virtual, so the click runs the checking override below.
    connect(insert_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(insert_);
    buttons->addWidget(cancel);
    vehicle_->setFocus();
    vehicle_->selectAll();
}

void CFzSimuDlg::accept() {
    struct Ranged {
        QLineEdit* edit;
        // 64 bits hold the whole uint32_t range of positionLimit_ without a change of sign.
        qint64 highest;
        uint32_t* value;
    };
    SimVehicleValues v;
    const Ranged fields[] = {
        {vehicle_, 999, &v.vehicle},
        {position_, positionLimit_, &v.position},
        {routeTarget_, 9999, &v.routeTarget},
    };
    // Stops at the first bad field, so one click brings one message. With a limit of 1023 the
    // position "1024" gets the range message 0 to 1023, while text that does not parse gets the
    // not-an-integer message.
    for (const Ranged& f : fields) {
        const auto n = ParseInteger(f.edit->text());
        if (!n || *n < 0 || *n > f.highest) {
            (void)ui_.Ask(n ? RangeMessage(0, f.highest) : NotAnIntegerMessage(), QString(),
                          MsgIcon::Exclamation, MsgButtons::Ok);
            f.edit->setFocus();
            f.edit->selectAll();
            return;
        }
        *f.value = static_cast<uint32_t>(*n);
    }
    // The status fields have no refusal path: whatever ReadHexStatus makes of the text is taken.
    v.statusA = ReadHexStatus(ToCp1252Lossy(statusA_->text()));
    v.statusB = ReadHexStatus(ToCp1252Lossy(statusB_->text()));
    values_ = v;
    QDialog::accept();
}

}  // namespace trovana
