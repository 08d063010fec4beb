// Trovana, the desktop program.
#include <QApplication>
#include <clocale>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/signal_close.h"
#include "app/storage_project_files.h"
#include "app/trovana_app.h"
#include "comm/comm_handle.h"
#include "guikit/screen_fit.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Qt has set the user's locale; numbers and dates in files and texts stay in the C form.
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
    QApplication::setApplicationName(QStringLiteral("Trovana"));
    QApplication::setApplicationVersion(QStringLiteral("3.4.10"));
    QApplication::setDesktopFileName(QStringLiteral("trovana"));
    trovana::FitDialogsOnShow();

    trovana::StorageProjectFiles files;
    trovana::AppOptions options;
    options.files = &files;
    options.openAtStart =
        trovana::ProjectFromArguments(std::vector<std::string>(argv, argv + argc));
    options.makeComm = [](trovana::SharedState& shared, trovana::ConsoleChannel& console,
                          const trovana::AppSettings& settings) {
        auto config = [&settings] {
            trovana::CommConfig c;
            c.portMap = settings.ReadSerialPortMap();
            const QString bind = settings.GetSetting(QStringLiteral("UdpBindAddress"));
            if (bind != QStringLiteral("0")) c.udpBindAddress = bind.toStdString();
            c.udpCheckSourcePort = settings.ReadUdpCheckSourcePort();
            return c;
        };
        return std::make_unique<trovana::ThreadCommHandle>(shared, console, config);
    };
    trovana::CTrovana3App app(options);
    if (!app.InitInstance()) return 0;
    trovana::CloseOnTerminationSignals(app.MainFrame());
    return QApplication::exec();
}
