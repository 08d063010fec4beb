#include "dialogs/flag_dlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "guikit/qt_owned.h"
#include "guikit/qt_text.h"

namespace trovana {

namespace {

constexpr size_t kFlagDlgTextSlots = 3;

QString BoxCaption(int bit) {
    // The first caption carries a trailing blank.
    return bit == 0 ? QStringLiteral("Flag 2^0 ") : QStringLiteral("Flag 2^%1").arg(bit);
}

}  // namespace

CFlagDialog::CFlagDialog(const QString& flagsText, std::filesystem::path projectDir,
                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      flagsText_(flagsText),
      projectDir_(std::move(projectDir)) {
    setObjectName(QStringLiteral("CFlagDialog"));
    auto* layout = MakeOwned<QVBoxLayout>(this);
    auto* group = MakeOwned<QGroupBox>(this, QStringLiteral("Flags"));
    layout->addWidget(group);
    auto* grid = MakeOwned<QGridLayout>(group);
    grid->addWidget(MakeOwned<QLabel>(group, QStringLiteral("aktueller Wert:")), 0, 0);
    value_ = MakeOwned<QLineEdit>(group, flagsText_);
    value_->setObjectName(QStringLiteral("value"));
    value_->setReadOnly(true);
    grid->addWidget(value_, 0, 1);

    const uint8_t initial = ReadFlagsText(ToCp1252Lossy(flagsText_));
    read_ = LoadFlagDescriptions(projectDir_);
    const FlagDescriptions& texts = read_;
    for (int bit = 0; bit < kFlagBits; ++bit) {
        const auto i = static_cast<size_t>(bit);
        bits_[i] = MakeOwned<QCheckBox>(group, BoxCaption(bit));
        bits_[i]->setObjectName(QStringLiteral("bit%1").arg(bit));
        bits_[i]->setChecked((initial >> bit) & 1);
        // Every way of changing a box: the mouse, Space, an accessibility action.
        connect(bits_[i], &QCheckBox::toggled, this, [this] { ShowCheckedValue(); });
        descriptions_[i] = MakeOwned<QLineEdit>(group, FromCp1252(texts[i]));
        descriptions_[i]->setObjectName(QStringLiteral("description%1").arg(bit));
        // A description of any length is kept whole (the line edit's own limit is 32767).
        descriptions_[i]->setMinimumWidth(220);
        grid->addWidget(bits_[i], bit + 1, 0);
        grid->addWidget(descriptions_[i], bit + 1, 1);
    }

    auto* row = MakeOwned<QWidget>(this);
    layout->addWidget(row);
    auto* buttons = MakeOwned<QHBoxLayout>(row);
    auto* ok =
        MakeOwned<QPushButton>(this, ModuleRecordText("GetFlagDlgText", kFlagDlgTextSlots, 0));
    auto* cancel =
        MakeOwned<QPushButton>(this, ModuleRecordText("GetFlagDlgText", kFlagDlgTextSlots, 1));
    ok->setObjectName(QStringLiteral("ok"));
    cancel->setObjectName(QStringLiteral("cancel"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
}

// Adds up the boxes from scratch on each click, so there is no running sum to keep in step. Boxes
// 0 and 2 give 1 + 4 = 5.
void CFlagDialog::ShowCheckedValue() {
    uint32_t sum = 0;
    for (int bit = 0; bit < kFlagBits; ++bit) {
        if (bits_[static_cast<size_t>(bit)]->isChecked()) sum |= 1u << bit;
    }
    value_->setText(FromCp1252(FlagValueText(sum)));
}

void CFlagDialog::accept() {
    QDialog::accept();
    if (value_->text() != flagsText_) flagsText_ = value_->text();
    // A description left as it was shown keeps its bytes as they were read.
    FlagDescriptions texts = read_;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (descriptions_[i]->text() != FromCp1252(read_[i]))
            texts[i] = ToCp1252Lossy(descriptions_[i]->text());
    }
    // A file that cannot be written is passed over without a message.
    (void)SaveChangedFlagDescriptions(projectDir_, read_, texts);
}

}  // namespace trovana
