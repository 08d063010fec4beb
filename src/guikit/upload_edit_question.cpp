#include "guikit/upload_edit_question.h"

#include "comm/operator_session.h"
#include "guikit/message_asker.h"

namespace trovana {

QString UploadEditQuestion() {
    return QStringLiteral(
        "Die Upload-Freigabe ist eingeschaltet: der Vok überschreibt diese Änderung mit "
        "seiner Tabelle.\n\n"
        "Upload-Freigabe ausschalten und die Änderung behalten ?\n"
        "(Nein: die Änderung wird verworfen)");
}

bool MayCommitEdit(OperatorSession* session, MessageAsker& ask,
                   const std::vector<unsigned>& catalogues) {
    if (session == nullptr || !session->EditNeedsUploadQuestion(catalogues)) return true;
    if (ask.Ask(UploadEditQuestion(), QString(), MsgIcon::Question, MsgButtons::YesNo) !=
        MsgAnswer::Yes)
        return false;
    session->KeepEditOverUpload(catalogues);
    return true;
}

}  // namespace trovana
