/*
 * Lets the user pick or type a device number, with device_ as the one value the inputs write to.
 * SetRange and SetDevice come first, then exec() fills the list through Prepare(). Picking, typing
 * and OK each update device_, but only with a number inside the range, so an out-of-range entry
 * leaves the last good number in place.
 */
#include "dialogs/vok_anwahl.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "guikit/atol_like.h"
#include "guikit/qt_owned.h"

namespace trovana {

int ReadTypedDeviceNumber(const QString& text) {
    const std::string bytes = text.toStdString();
    const long n = AtolLike(bytes);
    // "45" gives 45 and "456" also gives 45, while "3" is below 4 and is returned as read.
    if (n >= 4) return static_cast<int>(AtolLike(std::string_view(bytes).substr(0, 2)));
    return static_cast<int>(n);
}

CVokAnwahl::CVokAnwahl(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Vok Adresse"));
    setObjectName(QStringLiteral("CVokAnwahl"));
    auto* grid = MakeOwned<QGridLayout>(this);
    grid->addWidget(MakeOwned<QLabel>(this, QStringLiteral("Vok Adresse eingeben :")), 0, 0);
    box_ = MakeOwned<QComboBox>(this);
    box_->setObjectName(QStringLiteral("device"));
    box_->setAccessibleName(QStringLiteral("Vok Adresse"));
    box_->setEditable(true);
    box_->setInsertPolicy(QComboBox::NoInsert);
    // An inline completer takes the first Enter to accept its completion of the preselected
    // text; without it one Enter accepts the preset device.
    box_->setCompleter(nullptr);
    box_->setMaxVisibleItems(8);
    box_->setMinimumWidth(60);
    grid->addWidget(box_, 0, 1);
    auto* ok = MakeOwned<QPushButton>(this, QStringLiteral("OK"));
    ok->setDefault(true);
    grid->addWidget(ok, 1, 1);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(box_, &QComboBox::activated, this, [this](int index) {
        const int n = box_->itemData(index).toInt();
        if (InRange(n)) device_ = n;
    });
    connect(box_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        const int n = ReadTypedDeviceNumber(text);
        if (InRange(n)) device_ = n;
    });
}

void CVokAnwahl::SetRange(int lowest, int highest) {
    lowest_ = lowest;
    highest_ = highest;
}

void CVokAnwahl::Prepare() {
    // Filling the box would otherwise emit editTextChanged: with range 1 to 5 and device 3, the
    // first item added becomes current and would set device_ to 1 before the loop reaches 3.
    const QSignalBlocker block(box_);
    box_->clear();
    int selected = -1;
    for (int n = lowest_; n <= highest_; ++n) {
        box_->addItem(QString::number(n), n);
        if (n == device_) selected = box_->count() - 1;
    }
    box_->setCurrentIndex(selected);
    // A device outside the range has no row, so the box opens empty.
    if (selected < 0) box_->setEditText(QString());
    box_->setFocus();
    box_->lineEdit()->selectAll();
}

int CVokAnwahl::exec() {
    Prepare();
    return QDialog::exec();
}

void CVokAnwahl::accept() {
    const int n = ReadTypedDeviceNumber(box_->currentText());
    if (InRange(n)) device_ = n;
    QDialog::accept();
}

}  // namespace trovana
