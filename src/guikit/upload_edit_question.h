#pragma once
// Before an edit of stored tables is committed: under the upload release, whose
// synchronisation would take them back from the device, the person is asked whether to switch
// the release off and keep the edit, or to cancel the edit.

#include <QString>
#include <vector>

namespace trovana {

class MessageAsker;
class OperatorSession;

// The question asked.
QString UploadEditQuestion();

// true: commit the edit (nothing to ask, or the person kept it and the upload release is off
// now); false: the person cancelled the edit. session null: nothing is asked.
[[nodiscard]] bool MayCommitEdit(OperatorSession* session, MessageAsker& ask,
                                 const std::vector<unsigned>& catalogues);

}  // namespace trovana
