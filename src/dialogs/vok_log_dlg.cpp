/*
 * Asks whether to start a new log file and whether to show the records online; the getters read
 * the widgets directly, so the dialog object has to outlive its closing until they are called.
 */
#include "dialogs/vok_log_dlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

#include "guikit/ok_cancel_box.h"
#include "guikit/qt_owned.h"

namespace trovana {

CVokLogDlg::CVokLogDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CVokLogDlg"));
    setWindowTitle(QStringLiteral("VokLog"));
    auto* layout = MakeOwned<QVBoxLayout>(this);
    layout->addWidget(MakeOwned<QLabel>(this, QStringLiteral("Neues Logfile ?")));
    auto answersOwned = std::make_unique<QHBoxLayout>();
    QHBoxLayout* answers = answersOwned.get();
    layout->addLayout(answersOwned.release());
    yes_ = MakeOwned<QRadioButton>(this, QStringLiteral("Ja"));
    no_ = MakeOwned<QRadioButton>(this, QStringLiteral("Nein"));
    answers->addWidget(yes_);
    answers->addWidget(no_);
    visualise_ = MakeOwned<QCheckBox>(this, QStringLiteral("Online Visualisierung"));
    layout->addWidget(visualise_);
    layout->addWidget(MakeOkCancelBox(this));
    // The two radio buttons share a parent and so exclude each other. With one ticked at the
    // start, a click can only move the choice, and NewFile() needs to look at yes_ alone.
    yes_->setChecked(true);
    visualise_->setChecked(true);
}

bool CVokLogDlg::NewFile() const {
    return yes_->isChecked();
}
bool CVokLogDlg::Visualise() const {
    return visualise_->isChecked();
}

}  // namespace trovana
