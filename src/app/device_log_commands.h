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
struct SharedState;

class DeviceLogCommands {
  public:
    DeviceLogCommands(CMainFrame& frame, const FrameParts& parts);

    void OnDeviceLog();
    void OnLogParams();
    void OnLogParamExchange(bool download);

    // Whether the log was started and not stopped since.
    bool Active() const { return deviceLog_; }
    // The connection ended or another project came: nothing is logged any more.
    void Reset() { deviceLog_ = false; }

  private:
    void ShowLogParamHelp();
    int CheckAccess(int level);
    void ConsoleLine(const QString& text);

    CMainFrame& frame_;
    CTrovana3Doc& doc_;
    OperatorSession& session_;
    SharedState& shared_;
    FrameUi& ui_;
    HelpWindow* help_;
    LanguageLoader* language_;
    bool deviceLog_ = false;
};

}  // namespace trovana
