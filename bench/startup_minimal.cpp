// The yardstick of the start-up benchmark: the least a Qt Widgets program does to show one label
// in a window of the app's size. It reports its first expose and paint the way the app does.
#include "shell/StartupTrace.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(390, 844);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Orvane Quil"), &window), 0, Qt::AlignCenter);
    window.show();
    StartupTrace::watch(window.windowHandle());
    return QApplication::exec();
}
