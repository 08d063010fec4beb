#pragma once
// "Projekt → Versionen ...": the versions of the project's history beside the open project.

#include <QPointer>

#include "guikit/model_events.h"

namespace trovana {

class CMainFrame;
class CTrovana3Doc;
class FrameUi;
struct FrameParts;

class VersionsCommand {
  public:
    VersionsCommand(CMainFrame& frame, const FrameParts& parts);

    void OnVersions();

  private:
    int CheckAccess(int level);
    bool Blocked();

    CMainFrame& frame_;
    CTrovana3Doc& doc_;
    FrameUi& ui_;
    QPointer<ModelEvents> events_;
};

}  // namespace trovana
