#pragma once
// What the three online views share: their links to the communication thread and the program,
// switching their requests on when shown and off when left, the value fields, the read-only
// grid of their lists and the age of the last record shown.

#include <QAbstractTableModel>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "comm/state_fields.h"
#include "comm/thread_queue.h"

class QFormLayout;
class QTableView;

namespace trovana {

class ModelEvents;

inline constexpr int kHelpContextIkbView = 4100;
inline constexpr int kHelpContextVehicleView = 4101;
inline constexpr int kHelpContextModuleView = 4102;

struct OnlineViewLinks {
    ModelEvents* events = nullptr;
    // Into the communication thread's queue; dropped when no thread runs.
    std::function<void(ThreadMessage)> post;
    // Opens the help at a context, in a window over `view` (usable while the view is modal).
    std::function<void(QWidget* view, int context)> help;
    // Read at each record: the side of an IKB link, the position bits of a vehicle.
    std::function<unsigned()> selectedDevice;
    std::function<unsigned()> positionBits;
    // true while the device log holds the records back (until the next connection).
    std::function<bool()> heldByDeviceLog;
};

// "noch kein Datensatz" or "letzter Datensatz vor 0,4 s", so that a frozen value can be told
// from a steady one; it follows the clock while the view is open. While the device log holds
// the records back it says so first.
class RecordAge final : public QLabel {
    Q_OBJECT
  public:
    explicit RecordAge(QWidget* parent = nullptr) : RecordAge({}, parent) {}
    // held: asked at each tick whether the device log holds the records back; may be null.
    RecordAge(std::function<bool()> held, QWidget* parent);
    void Arrived();
    int Count() const { return count_; }
    // The text for a record that arrived `ms` milliseconds ago; nullopt: none has.
    static QString Text(std::optional<qint64> ms, bool heldByDeviceLog = false);

  private:
    void Refresh();
    std::function<bool()> held_;
    QElapsedTimer since_;
    QTimer tick_;
    int count_ = 0;
};

// A read-only grid of texts, centred; the display role carries what a person sees.
class TextGridModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    TextGridModel(QStringList headers, int rows, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void SetCell(int row, int column, const QString& text);
    QString Cell(int row, int column) const;

  private:
    QStringList headers_;
    std::vector<QStringList> cells_;
};

// A read-only list of an online view over `model`, its columns `units` wide in the dialog units
// of the window's font (a quarter of the average character width), wide enough for all of them.
QTableView* MakeStateList(QWidget* parent, TextGridModel* model, std::initializer_list<int> units);

class COnlineViewDlg : public QDialog {
    Q_OBJECT
  public:
    ~COnlineViewDlg() override;

    // Identifies this view's registration to the thread; the records it is sent carry it.
    int64_t Registration() const { return registration_; }
    bool Registered() const { return registered_; }
    // The text of the value field of that accessible name; null when there is none.
    QString FieldText(const QString& name) const;
    RecordAge* Age() const { return age_; }

  public Q_SLOTS:
    // Every way out (close box, "Abbrechen", Escape) ends here: the requests stop first.
    void done(int result) override;

  protected:
    COnlineViewDlg(OnlineViewLinks links, const QString& title, int helpContext, QWidget* parent);
    // The message that switches the view's requests on (nullopt: the view asks for nothing) and
    // the one that switches them off.
    virtual std::optional<ThreadMessage> SwitchOn() const = 0;
    virtual Msg SwitchOff() const = 0;

    // A layout of its own below the ones added before; the dialog's layout owns it.
    template <typename Layout>
    Layout* AddSubLayout() {
        auto made = std::make_unique<Layout>();
        Layout* layout = made.get();
        body_->addLayout(made.release());
        return layout;
    }
    // A value field with its caption in `form`, named and showing the placeholder.
    QLabel* AddField(QFormLayout* form, const StateFieldInfo& info);
    void SetField(QLabel* field, const QString& text);
    // The age label and the "Abbrechen" and "Hilfe" buttons, below everything else.
    void AddFooter();
    void RecordArrived() { age_->Arrived(); }

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    OnlineViewLinks links_;

  private:
    void SwitchRequestsOff();

    int helpContext_;
    int64_t registration_;
    bool registered_ = false;
    Msg off_{};
    bool shownOnce_ = false;
    RecordAge* age_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    std::map<QString, QLabel*> fields_;
};

}  // namespace trovana
