#include "app/qt_frame_ui.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTreeView>

#include "dialogs/about_dlg.h"
#include "dialogs/com_port_select.h"
#include "dialogs/dialog_parameters.h"
#include "dialogs/lock_info_dlg.h"
#include "dialogs/password_dlg.h"
#include "dialogs/password_options_dlg.h"
#include "dialogs/vok_anwahl.h"
#include "guikit/qt_text.h"
#include "model/document.h"
#include "views/console_view.h"

namespace trovana {

namespace {

// Has no default label, so that the compiler can warn about a MsgIcon value without a case. None
// leaves the switch and ends as NoIcon.
QMessageBox::Icon IconFor(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Stop:
            return QMessageBox::Critical;
        case MsgIcon::Exclamation:
            return QMessageBox::Warning;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// Builds the filter text Qt expects: the pairs "Text", "*.txt" and "All", "*" become "Text
// (*.txt);;All (*)". Qt splits at the double semicolon and takes the patterns from the
// parentheses.
QString Filters(const FileChoice& choice) {
    QStringList out;
    for (const auto& [description, pattern] : choice.filters)
        out << FromCp1252(description) + QStringLiteral(" (") + FromCp1252(pattern) +
                   QLatin1Char(')');
    return out.join(QStringLiteral(";;"));
}

QString PathText(const std::filesystem::path& p) {
    return QFile::decodeName(QByteArray::fromStdString(p.native()));
}

// Shared body of the open and save choosers. The folder is only a fallback for a choice without an
// initialDir of its own; nullopt means that the user chose nothing.
std::optional<std::filesystem::path> RunFileDialog(QWidget* parent, const FileChoice& choice,
                                                   const std::filesystem::path& folder, bool save) {
    QFileDialog dialog(parent, FromCp1252(choice.title));
    // Qt's own dialog: it honours the default suffix that desktop portals may drop.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving must accept a name that does not exist yet; opening accepts exactly one existing
    // file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(Filters(choice));
    dialog.setDefaultSuffix(FromCp1252(choice.defaultSuffix));
    // Never the home folder of whoever started the program: where the user works.
    const std::filesystem::path start = choice.initialDir.empty() ? folder : choice.initialDir;
    // The start folder is the choice's own, else the caller's, else the current directory of the
    // process.
    dialog.setDirectory(start.empty() ? QDir::currentPath() : PathText(start));
    dialog.selectFile(FromCp1252(choice.initialName));
    // Wide enough for the name, size, type and date of each file, within the screen.
    const QFontMetrics metrics(dialog.font());
    // With an average character width of 8 and a line spacing of 16 this asks for at least 880 x
    // 480. On a screen with 800 x 600 available, the limit of 720 x 540 then cuts the width to 720
    // and leaves the height at 480.
    QSize size = dialog.sizeHint().expandedTo(
        QSize(metrics.averageCharWidth() * 110, metrics.lineSpacing() * 30));
    if (const QScreen* screen = parent ? parent->screen() : dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    dialog.resize(size);
    // Size, type and date as wide as they need; the name takes the rest.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        // This call sets the mode of all columns, so the exception for column 0, the name, has to
        // follow it.
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return std::filesystem::path(QFile::encodeName(dialog.selectedFiles().first()).toStdString());
}

}  // namespace

// The buttons are made by hand with their own labels, so the answer is found by comparing the
// clicked button with the pointers kept here, not from the return value of exec.
MsgAnswer QtFrameUi::Ask(const QString& text, const QString& caption, MsgIcon icon,
                         MsgButtons buttons) {
    // Only a null caption is replaced by the program name; an empty one that is not null stays
    // empty.
    QMessageBox box(IconFor(icon), caption.isNull() ? QStringLiteral("Trovana") : caption, text,
                    QMessageBox::NoButton, parent_);
    auto add = [&box](const QString& label, QMessageBox::ButtonRole role) {
        return box.addButton(label, role);
    };
    QAbstractButton* ok = nullptr;
    QAbstractButton* yes = nullptr;
    QAbstractButton* no = nullptr;
    QAbstractButton* cancel = nullptr;
    switch (buttons) {
        case MsgButtons::Ok:
            ok = add(QStringLiteral("OK"), QMessageBox::AcceptRole);
            break;
        case MsgButtons::OkCancel:
            ok = add(QStringLiteral("OK"), QMessageBox::AcceptRole);
            cancel = add(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
            break;
        case MsgButtons::YesNo:
            yes = add(QStringLiteral("&Ja"), QMessageBox::YesRole);
            no = add(QStringLiteral("&Nein"), QMessageBox::NoRole);
            break;
        case MsgButtons::YesNoCancel:
            yes = add(QStringLiteral("&Ja"), QMessageBox::YesRole);
            no = add(QStringLiteral("&Nein"), QMessageBox::NoRole);
            cancel = add(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
            break;
    }
    // Escape or closing the window then counts as a click on this button and gives Cancel.
    if (cancel) box.setEscapeButton(cancel);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // Both the clicked button and the buttons this box does not have can be null. Without the
    // second test, a null click in an OK/Abbrechen box would equal the null yes and be answered as
    // Yes.
    if (clicked == yes && yes) return MsgAnswer::Yes;
    if (clicked == no && no) return MsgAnswer::No;
    if (clicked == ok && ok) return MsgAnswer::Ok;
    // A box with only OK has one answer, however it was closed.
    if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
    // Closing a Yes/No box counts as No.
    return cancel ? MsgAnswer::Cancel : MsgAnswer::No;
}

std::optional<std::filesystem::path> QtFrameUi::ChooseOpenFile(const FileChoice& choice) {
    // The folder source is asked at each call, so the dialog follows a working folder that changes
    // while the program runs.
    return RunFileDialog(parent_, choice, folder_ ? folder_() : std::filesystem::path(), false);
}

std::optional<std::filesystem::path> QtFrameUi::ChooseSaveFile(const FileChoice& choice) {
    return RunFileDialog(parent_, choice, folder_ ? folder_() : std::filesystem::path(), true);
}

bool QtFrameUi::RunProjectSettings(CTrovana3Doc& doc, bool newProject) {
    CDialogParameters dialog(doc, *this, newProject, parent_);
    if (help_) {
        // The dialog is a local captured by reference, so this handler must not be called once the
        // method has returned. Passing the dialog on lets the help open over it instead of behind
        // it.
        dialog.SetHelp([this, &dialog](int context) { help_(&dialog, context); });
    }
    return dialog.exec() == QDialog::Accepted;
}

std::optional<std::string> QtFrameUi::AskPassword(const QString& prompt) {
    CPasswordDlg dialog(prompt, parent_);
    // Cancelling gives nullopt, which callers can tell from an empty password that was confirmed.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Password().toStdString();
}

bool QtFrameUi::RunPasswordOptions(PasswordOptions& options) {
    CPasswordOptionsDlg dialog(*this, options, parent_);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The caller's options are overwritten only after the dialog was accepted.
    options = dialog.Result();
    return true;
}

std::optional<int> QtFrameUi::RunVokAnwahl(int preset, int lowest, int highest) {
    CVokAnwahl dialog(parent_);
    dialog.SetRange(lowest, highest);
    dialog.SetDevice(preset);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Device();
}

std::optional<QString> QtFrameUi::RunComPortSelect(const QString& portName) {
    CComPortSelect dialog(portName, {resolve_, nullptr, platform::SerialAdaptersById()}, parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.PortName();
}

void QtFrameUi::ShowBlocked() {
    C_dlg_lock_info dialog(parent_);
    dialog.exec();
}

void QtFrameUi::ShowAbout() {
    CDialogAbout dialog(parent_);
    dialog.exec();
}

bool QtFrameUi::PrintConsole() {
    // The pointer is a QPointer, so it is null before a console was set and again after the view
    // was destroyed.
    if (!console_) return false;
    QPrinter printer;
    QPrintDialog dialog(&printer, parent_);
    if (dialog.exec() != QDialog::Accepted) return false;
    console_->Print(printer);
    // True means that the console was handed to the chosen printer; the outcome of the printing
    // itself is not checked.
    return true;
}

}  // namespace trovana
