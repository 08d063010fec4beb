#pragma once
// The project settings: the project parameters and the table definitions, for a new project
// (factory defaults) or the open one. OK applies everything to the project.

#include <QDialog>
#include <QStandardItemModel>
#include <functional>
#include <utility>
#include <vector>

#include "guikit/list_ctrl_basis.h"
#include "guikit/message_asker.h"
#include "model/project_settings.h"

class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace trovana {

class CTrovana3Doc;

// The help topic of the project settings.
inline constexpr int kHelpContextProjectSettings = 4097;

enum SettingsColumn {
    kColNumber,
    kColName,
    kColMode,
    kColLength,
    kColType,
    kColHeader,
    kColRelease
};

// The table definitions list: each column opens its own editor on a click.
class CListCtrlGlobalParam final : public CListCtrlBasis {
    Q_OBJECT
  public:
    CListCtrlGlobalParam(ProjectSettingsForm& form, QWidget* parent = nullptr);
    // Acts as a click on the cell.
    void ClickCell(int row, int column);
    void RefreshRow(int row);
    void RefreshAll();

    // The column headers in the loaded language.
    void RelabelHeaders();
    // Column widths for the font and the headings.
    void FitColumns();

  protected:
    void CommitText(const QModelIndex& index, const QString& text) override;
    void CharacterTyped(const QString&) override {}
    // Space, F2 and Enter open the cursor cell's editor as a click does.
    void keyPressEvent(QKeyEvent* event) override;
    QWidget* CreateCellEditor(QWidget* parent, const QModelIndex& index,
                              const EditorRequest& request) override;

  private:
    void Chosen(int row, int column, int entry);
    ProjectSettingsForm& form_;
    QStandardItemModel model_;
};

class CDialogParameters final : public QDialog {
    Q_OBJECT
  public:
    CDialogParameters(CTrovana3Doc& doc, MessageAsker& ui, bool newProject,
                      QWidget* parent = nullptr);
    // After OK: the user answered Yes to the changed-name question.
    bool CreateNewProject() const { return createNew_; }
    QString ProjectName() const;
    // After OK: what the caller still does (restart the communication, the password dialog).
    const SettingsApplied& Applied() const { return applied_; }
    CListCtrlGlobalParam& List() { return *list_; }
    const ProjectSettingsForm& Form() const { return form_; }
    // What "Hilfe" and F1 open (the program's help at a context); none: nothing opens.
    void SetHelp(std::function<void(int context)> help) { help_ = std::move(help); }
    // The labels from the loaded language's texts for this dialog.
    void Relabel();
    QPushButton* HelpButton() const { return helpButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    QGroupBox* ParameterGroup() const { return group_; }
    QLabel* TableLabel() const { return tableLabel_; }

    QLineEdit* nameField = nullptr;
    QLineEdit* minDeviceField = nullptr;
    QLineEdit* maxDeviceField = nullptr;
    QLineEdit* maxNumberField = nullptr;
    QLineEdit* maxTypeField = nullptr;
    QLineEdit* minLengthField = nullptr;
    QComboBox* languageList = nullptr;
    QComboBox* positionBitsList = nullptr;
    QComboBox* commList = nullptr;
    QComboBox* parityList = nullptr;
    QPushButton* ikbButton = nullptr;

  public Q_SLOTS:
    void accept() override;
    void reject() override;

  protected:
    // Enter in a name or number field leaves the field (its check runs) instead of pressing OK.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QDialogButtonBox* MakeOwnedButtons();
    void ShowHelp();
    void ApplyCommRule();
    void EditIkbAddresses();
    void LanguageChosen(int index);
    void ReadFields();

    CTrovana3Doc& doc_;
    MessageAsker& ui_;
    ProjectSettingsForm form_;
    CListCtrlGlobalParam* list_ = nullptr;
    QGroupBox* group_ = nullptr;
    QLabel* tableLabel_ = nullptr;
    QPushButton* helpButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    // Each labelled field with the slot of its label's text.
    std::vector<std::pair<QWidget*, size_t>> labelled_;
    std::function<void(int)> help_;
    uint32_t port_;
    unsigned languageAtOpen_ = kLanguageNotSet;
    bool createNew_ = false;
    SettingsApplied applied_;
};

// The default table names of the loaded language.
DefaultTableNames LoadedDefaultTableNames();

}  // namespace trovana
