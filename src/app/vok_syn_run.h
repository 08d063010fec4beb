#pragma once
// The synchronisation dialog over the project's devices and its main file, run modal; with
// `choose` those devices are chosen instead of the ones the main file keeps.

#include <vector>

class QWidget;

namespace trovana {

class CTrovana3Doc;
class FrameUi;
class ModelEvents;
class OperatorSession;

void RunVokSyn(CTrovana3Doc& doc, OperatorSession& session, FrameUi& ui, ModelEvents& events,
               QWidget* parent, const std::vector<unsigned>& choose);

}  // namespace trovana
