#pragma once
// "Vergleichen": one table of the project beside the same table as the device holds it, value by
// value, the differing values marked. The device's copy is read into a side copy through the
// running connection; neither side changes until a person chooses, with one explicit click and
// a question, to take the device's table into the project or to send the project's table to the
// device.

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "comm/side_read.h"
#include "guikit/message_asker.h"
#include "model/table_compare.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class QTimer;

namespace trovana {

class CTrovana3Doc;
class ModelEvents;
class OperatorSession;
class CompareValueModel;

class CompareDlg final : public QDialog {
    Q_OBJECT
  public:
    // mayChange: the access check before either side is changed (true: go on).
    CompareDlg(CTrovana3Doc& doc, OperatorSession& session, ModelEvents& events, MessageAsker& ask,
               std::function<bool()> mayChange, uint16_t catalogue, unsigned device,
               QWidget* parent = nullptr);
    ~CompareDlg() override;

    QTableView* Values() const { return values_; }
    QLabel* State() const { return state_; }
    QPushButton* TakeButton() const { return take_; }
    QPushButton* SendButton() const { return send_; }
    QPushButton* ReadButton() const { return read_; }
    QCheckBox* OnlyDiffering() const { return onlyDiffering_; }
    // The request of the read in flight; nullopt when none is.
    const std::optional<SideReadRequest>& Pending() const { return pending_; }
    const TableComparison& Comparison() const { return comparison_; }
    // The project's table was sent; the device's copy is read again once it is written.
    bool AwaitingWrite() const { return awaitingWrite_; }

    // Reads the device's table again (the "Neu lesen" button).
    void ReadDevice();
    // The two choices, each after a question.
    void TakeDeviceTable();
    void SendProjectTable();

  private:
    void Received(const SideReadReply& reply);
    void Compare();
    void ShowState(const QString& text);
    void ShowValues();
    void EnableChoices();
    // While the project's table waits to be written: once the thread has its write done (the
    // device's reply, or the table blocked), the device's table is read again.
    void CheckWrite();

    CTrovana3Doc& doc_;
    OperatorSession& session_;
    ModelEvents& events_;
    MessageAsker& ask_;
    std::function<bool()> mayChange_;
    const uint16_t catalogue_;
    const unsigned device_;
    std::optional<SideReadRequest> pending_;
    // The project's table was sent and the device's reply is awaited: the copy shown is old.
    bool awaitingWrite_ = false;
    QTimer* writeWatch_ = nullptr;
    std::optional<std::vector<uint8_t>> deviceBytes_;
    QString unreadable_;
    TableComparison comparison_;
    CompareValueModel* model_ = nullptr;
    QTableView* values_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* state_ = nullptr;
    QCheckBox* onlyDiffering_ = nullptr;
    QPushButton* read_ = nullptr;
    QPushButton* take_ = nullptr;
    QPushButton* send_ = nullptr;
};

}  // namespace trovana
