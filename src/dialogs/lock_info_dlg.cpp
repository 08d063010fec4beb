/*
 * Shows one catalogue text over a single centred button. That button is the default one, so Enter,
 * a click and Escape all end in reject(), and a caller gets no second answer to tell apart.
 */
#include "dialogs/lock_info_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "guikit/qt_owned.h"
#include "guikit/qt_text.h"

namespace trovana {

C_dlg_lock_info::C_dlg_lock_info(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("C_dlg_lock_info"));
    setWindowTitle(QStringLiteral("Trovana"));
    auto* layout = MakeOwned<QVBoxLayout>(this);
    layout->addWidget(MakeOwned<QLabel>(this, ModuleText("GetTextViewBlocked")));
    auto* cancel = MakeOwned<QPushButton>(this, QStringLiteral("Abbrechen"));
    cancel->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
}

}  // namespace trovana
