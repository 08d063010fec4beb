#pragma once
// The device log commands: logging on and off, the log parameter dialog and the parameter
// transfers. The transfers and the log file are the communication thread's.

#include <QString>

namespace trovana {

class CMainFrame;
class CTrovana3Doc;
class FrameUi;
class HelpWindow;
class LanguageLoader;
class OperatorSession;
struct FrameParts;

class DeviceLogCommands {
  public:
    DeviceLogCommands(CMainFrame& frame, const FrameParts& parts);

    void OnDeviceLog();
    void OnLogParams();
    void OnLogParamExchange(bool download);

  private:
    void ShowLogParamHelp();
    int CheckAccess(int level);

    CMainFrame& frame_;
    CTrovana3Doc& doc_;
    OperatorSession& session_;
    FrameUi& ui_;
    HelpWindow* help_;
    LanguageLoader* language_;
};

}  // namespace trovana
