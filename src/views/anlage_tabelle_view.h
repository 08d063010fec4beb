#pragma once
// The layout table view: the segments, IKB couplings and power modules of one device and its
// three values, edited as texts and applied to the device's layout blocks and parameter table.
// Edits that are not applied are never dropped without a question: new layout data from the
// device waits while the view holds them.

#include <QWidget>
#include <array>
#include <memory>

#include "model/layout_sheet.h"
#include "model/layout_view_state.h"
#include "views/anlage_tabelle_host.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace trovana {

class AnlageTabelleModel;
class CCalculatorGroup;
class CListTabelleAnlage;
class CTrovana3Doc;
class ModelEvents;
class OperatorSession;

// Commands of the segment list's context menu.
enum LayoutMenuCommand : int {
    kMenuBeginAfterPrevious = 32849,
    kMenuBeginSameLength = 32850,
    kMenuDeleteSegment = 32851,
    kMenuInsertSegment = 32852,
    kMenuCopySegments = 32879,
    kMenuPasteSegments = 32880,
};

enum class ValueField { Offset = 0, FirstIkb = 1, TypeCode = 2 };

class CAnlageTabelleView final : public QWidget {
    Q_OBJECT
  public:
    CAnlageTabelleView(CTrovana3Doc& doc, OperatorSession& session, ModelEvents& events,
                       std::unique_ptr<AnlageTabelleHost> host, QWidget* parent = nullptr);
    ~CAnlageTabelleView() override;

    // What the main window asks.
    bool LayoutLock() const { return state_.StructureChanged(); }
    bool HasUnappliedChanges() const { return state_.HasUnappliedChanges(); }
    // false when the user cancelled on the test's findings (or no device is selected).
    bool ApplyChanges(bool ask);
    void GiveSegmentTexts();
    // The command's rebuild for device d: the device's edit model and a fill. Unapplied edits of
    // the device shown are kept (the main window has asked before it selects another device).
    void Rebuild(unsigned device);
    // New layout data of the device arrived (or the thread's routine rebuild, newData false): a
    // rebuild, or, with unapplied edits, one held back until they are applied or discarded; the
    // console tells of new data held back.
    void DeviceLayoutArrived(unsigned device, bool newData = true);
    // The unapplied edits are given up (the user said so).
    void DiscardChanges();
    // "Test": the consistency test of the lists on the console.
    void RunTest();

    // The segment list's commands (keys and context menu).
    void DeleteRows();
    void InsertRows();
    void CopyRows();
    void PasteRows();
    void BeginAfterPrevious(bool sameLength);
    // The context menu for the cursor cell (not shown); its actions carry the command ids.
    std::unique_ptr<QMenu> BuildContextMenu();
    void RunMenuCommand(int id);
    // A value dropped from the calculator on segment cell (row, column).
    void DropValue(int row, int column, const QString& text);
    // A value field gaining and losing the focus.
    void ValueFieldEntered(ValueField field);
    void ValueFieldLeft(ValueField field);

    // Inspection, for the widget tests and the accessibility bus.
    CListTabelleAnlage* List(LayoutList list) const { return lists_[static_cast<size_t>(list)]; }
    AnlageTabelleModel* Model(LayoutList list) const { return models_[static_cast<size_t>(list)]; }
    QLineEdit* Field(ValueField f) const { return fields_[static_cast<size_t>(f)]; }
    QPushButton* OkButton() const { return okButton_; }
    QPushButton* TestButton() const { return testButton_; }
    QPushButton* HelpButton() const { return helpButton_; }
    QGroupBox* DeviceGroup() const { return deviceGroup_; }
    CCalculatorGroup* Calculator() const { return calculator_; }
    const LayoutSheet& Sheet() const { return sheet_; }
    const LayoutViewState& State() const { return state_; }
    unsigned ShownDevice() const { return shownDevice_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildLists();
    void BuildFields();
    void SetLabels();
    // Refills the three lists from the document's edit model; `listsFilled` clears the lists'
    // modified flags (a fill), false keeps them (a refill after a row operation).
    void Fill(bool listsFilled);
    void ResetModels();
    void WriteListsToEdit();
    void Changed(LayoutPart part);
    void CellCommitted(LayoutList list, int row, int column, const QString& text);
    void ShowCommit(const CellCommit& commit);
    // The couplings' lengths after a cell they depend on changed.
    void CouplingLengthsFollow();
    void CursorMoved(LayoutList list, int row);
    void FlagsClicked(int row);
    void RowOperation(bool insert);
    // The selected device, and the device the lists were filled for, each 0 outside the project.
    int DeviceInRange() const;
    int ListDevice() const;
    MsgAnswer AskQuestion(const char* exportName, uint32_t index, MsgIcon icon);

    CTrovana3Doc& doc_;
    OperatorSession& session_;
    ModelEvents& events_;
    std::unique_ptr<AnlageTabelleHost> host_;
    LayoutSheet sheet_;
    LayoutViewState state_;
    unsigned shownDevice_ = 0;
    bool filledOnce_ = false;
    std::array<CListTabelleAnlage*, 3> lists_{};
    std::array<AnlageTabelleModel*, 3> models_{};
    std::array<QLabel*, 3> listLabels_{};
    std::array<QLineEdit*, 3> fields_{};
    std::array<QLabel*, 3> fieldLabels_{};
    std::array<std::string, 3> remembered_{};
    QGroupBox* deviceGroup_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* testButton_ = nullptr;
    QPushButton* helpButton_ = nullptr;
    CCalculatorGroup* calculator_ = nullptr;
};

}  // namespace trovana
