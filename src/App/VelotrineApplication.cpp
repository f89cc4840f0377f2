#include "App/VelotrineApplication.h"

#include <QApplication>
#include <QMainWindow>

namespace velotrine {

int runVelotrineApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velotrine"));
    QApplication::setOrganizationName(QStringLiteral("Velotrine"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Velotrine"));
    window.resize(1480, 920);
    window.show();
    return app.exec();
}

} // namespace velotrine
