// toolkit-shot OUT_DIR: paints the toolkit's 1000-row test screen, inside a navigation stack and
// scrolled a little way down, into OUT_DIR/toolkit-table.png at the phone's scale.
#include "platform/foundation/Sandbox.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"
#include "tests/ui/ThousandRowsScreen.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: toolkit-shot OUT_DIR\n";
        return 2;
    }
    QTemporaryDir home;
    platform::Sandbox::setHome(home.path());

    auto screen = std::make_shared<testing_support::ThousandRowsScreen>();
    screen->tableTop = 0;
    screen->setEdgesForExtendedLayout(ui::RectEdgeNone);
    screen->setTitle(QStringLiteral("一千件藏品"));
    auto stack = std::make_shared<ui::NavigationController>(screen);
    auto window = std::make_shared<ui::Window>();
    window->setRootViewController(stack);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    screen->table->setContentOffset({0, 3 * testing_support::ThousandRowsScreen::kRowHeight + 15});
    window->layoutIfNeeded();

    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QString path = QDir(dir).filePath(QStringLiteral("toolkit-table.png"));
    if (!QDir().mkpath(dir) || !ui::writeSnapshot(*window, path)) {
        QTextStream(stderr) << "toolkit-shot: cannot write " << path << "\n";
        return 1;
    }
    QTextStream(stdout) << path << "\n";
    return 0;
}
