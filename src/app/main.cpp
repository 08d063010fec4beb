// Trovana, the desktop program.
#include <QApplication>
#include <clocale>
#include <string>
#include <vector>

#include "app/core_comm_control.h"
#include "app/main_frame.h"
#include "app/signal_close.h"
#include "app/storage_project_files.h"
#include "app/trovana_app.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Qt has set the user's locale; numbers and dates in files and texts stay in the C form.
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
    QApplication::setApplicationName(QStringLiteral("Trovana"));
    QApplication::setApplicationVersion(QStringLiteral("3.4.10"));
    QApplication::setDesktopFileName(QStringLiteral("trovana"));

    trovana::StorageProjectFiles files;
    trovana::AppOptions options;
    options.files = &files;
    options.openAtStart =
        trovana::ProjectFromArguments(std::vector<std::string>(argv, argv + argc));
    trovana::CTrovana3App* appPtr = nullptr;
    options.makeComm = [&appPtr](trovana::SharedState& shared, trovana::ConsoleChannel& console) {
        auto config = [&appPtr] {
            trovana::CommConfig c;
            c.portMap = appPtr->Settings().ReadSerialPortMap();
            const QString bind = appPtr->Settings().GetSetting(QStringLiteral("UdpBindAddress"));
            if (bind != QStringLiteral("0")) c.udpBindAddress = bind.toStdString();
            return c;
        };
        return std::make_unique<trovana::CoreCommControl>(shared, console, config);
    };
    trovana::CTrovana3App app(options);
    appPtr = &app;
    if (!app.InitInstance()) return 0;
    trovana::CloseOnTerminationSignals(app.MainFrame());
    return QApplication::exec();
}
