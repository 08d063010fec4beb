#pragma once
// "Projekte exportieren": the documentation and the SCL source of the project's devices.

namespace trovana {

class CMainFrame;
class CTrovana3Doc;
class FrameUi;
class OperatorSession;
struct FrameParts;

class ExportCommands {
  public:
    ExportCommands(CMainFrame& frame, const FrameParts& parts);

    void OnExport(bool documentation);

  private:
    CMainFrame& frame_;
    CTrovana3Doc& doc_;
    OperatorSession& session_;
    FrameUi& ui_;
};

}  // namespace trovana
