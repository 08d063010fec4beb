#pragma once
// The parameter table editor: the values of one stored table, one row per value in decimal or
// hexadecimal by the table's value type, each with its description from the table's ".txd"
// file. It works on a copy; OK and "Übernehmen" write the values back under the model lock.
// A table that someone else (an upload from the device) changed while the editor was open is
// never overwritten without asking.

#include <QDialog>
#include <functional>
#include <vector>

#include "model/table_editing.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace trovana {

class CParamTabDetailList;
class CTrovana3Doc;
class MessageAsker;
class ModelEvents;
class OperatorSession;
class ParamValueModel;

class CParamTabDetail final : public QDialog {
    Q_OBJECT
  public:
    // events may be null (no change events: a change by the thread is found at OK only).
    // session: whose upload release would take the table back from the device (OK and
    // "Übernehmen" ask first); null: no release to ask about.
    CParamTabDetail(CTrovana3Doc& doc, ModelEvents* events, MessageAsker& ask,
                    std::function<int(int)> checkAccess, uint8_t type, unsigned catalogue,
                    QWidget* parent = nullptr, OperatorSession* session = nullptr);
    ~CParamTabDetail() override;

    // OK: with access, saves the descriptions when changed, writes the values back, remembers
    // the window and closes.
    void accept() override;
    // "Übernehmen": the same without closing and without the window.
    void Apply();

    CParamTabDetailList* List() const { return list_; }
    ParamValueModel* Values() const { return values_; }
    QRadioButton* DecimalButton() const { return decimal_; }
    QRadioButton* HexButton() const { return hex_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* ApplyButton() const { return apply_; }
    QPushButton* CancelButton() const { return cancel_; }
    QLabel* ChangedNotice() const { return changedNotice_; }
    bool DescriptionsChanged() const { return descriptionsChanged_; }
    bool Hexadecimal() const;
    // The labels of the table line, in the order index, length, device, vehicle type, type,
    // header.
    QStringList LabelTexts() const;

  private:
    void BuildLayout();
    void SetPlainTexts();
    void Open();
    void SetLabels();
    void Fill();
    void SwitchMode(bool hex);
    void RestoreGeometry();
    // The stored table changed since it was shown: asks whether to overwrite it; No shows the
    // stored values instead. true when the values may be written.
    bool MayWrite();
    // Shows the stored data instead of the values typed.
    void ShowStored(const std::vector<uint8_t>& now);
    // The values differ from the stored ones and the upload release would take the table back
    // from the device: asks; a cancelled edit shows the stored values. true when they may be
    // written.
    bool KeepsEditUnderUpload();
    void NoticeChange();
    bool WriteBack();
    void SaveDescriptions();
    std::vector<std::string> ValueTexts() const;
    QString EditText(size_t slot) const;

    CTrovana3Doc& doc_;
    OperatorSession* session_;
    MessageAsker& ask_;
    std::function<int(int)> checkAccess_;
    uint8_t type_;
    unsigned catalogue_;
    bool hexMode_ = false;
    bool descriptionsChanged_ = false;
    EditorTable table_;

    ParamValueModel* values_ = nullptr;
    CParamTabDetailList* list_ = nullptr;
    QGroupBox* tableGroup_ = nullptr;
    std::vector<QLabel*> labels_;
    QGroupBox* modeGroup_ = nullptr;
    QRadioButton* decimal_ = nullptr;
    QRadioButton* hex_ = nullptr;
    QLabel* changedNotice_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace trovana
