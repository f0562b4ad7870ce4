// The application's one entry point.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <memory>

#include "platform/AlertPresenter.h"
#include "platform/NetworkProxy.h"
#include "platform/ui/QtAlertPresenter.h"

int main(int argc, char **argv)
{
    // The proxy reaches the web engine through its command-line flags, so it
    // is applied before anything of the engine starts.
    platform::NetworkProxy::applyFromEnvironment();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dravik"));
    QApplication::setOrganizationName(QStringLiteral("dravik"));
    platform::AlertPresenter::setShared(std::make_shared<platform::QtAlertPresenter>());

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
