/*
 * Builds the editors a status list opens over its cells: a mode selector for a choice request, an
 * edit field for any other. A closing edit field's text is committed even when it equals the text
 * before.
 */
#include "views/table_status_list.h"

#include "guikit/qt_owned.h"
#include "model/mode_choice.h"

namespace trovana {

CMyCombo::CMyCombo(QWidget* parent) : QComboBox(parent) {
    // An entry's position equals its index in kModeChoices; the view uses the chosen entry as that
    // index.
    for (const ModeChoice& choice : kModeChoices)
        addItem(QString::fromLatin1(choice.text), choice.value);
    setMaxVisibleItems(static_cast<int>(kModeChoices.size()));
}

CListControlType1::CListControlType1(int kind, QWidget* parent) : CListCtrlBasis(kind, parent) {}

QWidget* CListControlType1::CreateCellEditor(QWidget* parent, const QModelIndex&,
                                             const EditorRequest& request) {
    if (request.kind == EditorKind::Choice) {
        auto* box = MakeOwned<CMyCombo>(parent);
        box->setCurrentIndex(request.preselected);
        return box;
    }
    return MakeOwned<CEditAllgTab>(parent);
}

void CListControlType1::EditFieldClosed(const QModelIndex& index, const QString&, QString text) {
    CommitText(index, text);
}

}  // namespace trovana
