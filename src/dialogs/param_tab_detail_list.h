#pragma once
// The value list of the parameter table editor: its wrap-around keys, editing only with
// administrator access and never in the first column, and a copy buffer of its own for a
// description, a value or a whole row.

#include <functional>

#include "guikit/list_ctrl_basis.h"

namespace trovana {

class ParamValueModel;

class CParamTabDetailList final : public CListCtrlBasis {
    Q_OBJECT
  public:
    enum class CopyKind { None = 0, Description = 1, Value = 2, Row = 3 };

    // checkAccess: the main window's access check, 1 when the caller may go on.
    CParamTabDetailList(ParamValueModel& values, std::function<int(int)> checkAccess,
                        QWidget* parent = nullptr);

    // Opens the edit field on the cursor cell when allowed (administrator, not column 0).
    void EditWithAccess(const QString& typed = QString());
    CopyKind CopiedKind() const { return copyKind_; }
    QString CopiedDescription() const { return copyDescription_; }
    QString CopiedValue() const { return copyValue_; }
    QString EditorText() const { return editorText_; }
    // How a committed value cell is kept: the text it then shows.
    void SetValueKeeper(std::function<QString(const QString&)> keep) { keep_ = std::move(keep); }

  Q_SIGNALS:
    // A cell was committed through its edit field.
    void committed(int row, int column);

  protected:
    void MoveCursorByKey(int key, Qt::KeyboardModifiers modifiers) override;
    void CopyRequested() override;
    void PasteRequested() override;
    void CharacterTyped(const QString& text) override;
    void CommitText(const QModelIndex& index, const QString& text) override;
    bool EditorKey(QWidget* editor, QKeyEvent* event) override;

  private:
    void NextCell(int direction);

    ParamValueModel& values_;
    std::function<int(int)> checkAccess_;
    CopyKind copyKind_ = CopyKind::None;
    QString copyDescription_;
    QString copyValue_;
    QString editorText_;
    std::function<QString(const QString&)> keep_;
};

}  // namespace trovana
