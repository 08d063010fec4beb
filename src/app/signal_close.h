#pragma once
// SIGTERM and SIGINT close the main window the normal way (save question, settings written),
// instead of ending the process where it stands.

class QWidget;

namespace trovana {

// Call once, on the user-interface thread, after the main window exists.
void CloseOnTerminationSignals(QWidget* window);

}  // namespace trovana
