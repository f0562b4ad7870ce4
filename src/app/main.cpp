// The application's one entry point.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dravik"));
    QApplication::setOrganizationName(QStringLiteral("dravik"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("dravik"));
    // A phone's proportions: one point is one logical pixel.
    window.resize(375, 667);
    auto *placeholder = new QLabel(QStringLiteral("dravik"), &window);
    placeholder->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(placeholder);
    window.show();
    return app.exec();
}
