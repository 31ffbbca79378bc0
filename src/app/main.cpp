/*
 * Starts Qt, then host, then application; reverse destruction lets each outlive what was built on
 * it.
 */
#include <QApplication>

#include "app/tessilo_app.h"
#include "views/qt_host.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    CQtHost host;
    CTessiloApp tessilo(host);
    if (!tessilo.InitInstance(QApplication::arguments())) return 1;
    return QApplication::exec();
}
