#include "support/AccessibilitySession.h"

#include <QDir>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int lineTimeoutMs = 10000;

QByteArray readLine(int fd) {
    QByteArray line;
    pollfd waiting{fd, POLLIN, 0};
    while (!line.endsWith('\n') && poll(&waiting, 1, lineTimeoutMs) > 0) {
        char c = 0;
        if (read(fd, &c, 1) != 1)
            break;
        line.append(c);
    }
    return line.endsWith('\n') ? line.trimmed() : QByteArray();
}

// Whether the X server of `display` takes a connection on its socket, tried for up to ten seconds.
// Xvfb names its display once it listens, yet a connection made at once is now and then refused
// (seen about once in twenty-five starts), and Qt's xcb platform gives up on the first refusal.
bool displayAnswers(const QByteArray &display) {
    const QByteArray path = "/tmp/.X11-unix/X" + display;
    for (int waited = 0; waited < lineTimeoutMs; waited += 50) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
        const bool connected =
            ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        close(fd);
        if (connected)
            return true;
        usleep(50 * 1000);
    }
    return false;
}

} // namespace

AccessibilitySession::AccessibilitySession() {
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/orvane-a11y-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        failure = QStringLiteral("no runtime folder");
        return;
    }
    runtimeDir = pattern;
    setenv("XDG_RUNTIME_DIR", runtimeDir.constData(), 1);

    const QByteArray display = start(
        {"Xvfb", "-displayfd", "%fd", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, true);
    if (display.isEmpty() || !displayAnswers(display)) {
        failure = QStringLiteral("Xvfb did not start");
        return;
    }
    setenv("DISPLAY", QByteArray(":" + display).constData(), 1);
    unsetenv("WAYLAND_DISPLAY");

    const QByteArray bus =
        start({"dbus-daemon", "--session", "--nofork", "--print-address=%fd"}, true);
    if (bus.isEmpty()) {
        failure = QStringLiteral("dbus-daemon did not start");
        return;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.constData(), 1);
    unsetenv("AT_SPI_BUS_ADDRESS");

    // Qt watches the session bus for the accessibility bus and turns its bridge on once it is
    // there; "always on" spares waiting for a screen reader to say it is listening.
    start({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}, false);
    setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
}

AccessibilitySession::~AccessibilitySession() {
    for (auto group = groups.crbegin(); group != groups.crend(); ++group) {
        kill(-*group, SIGTERM);
        int status = 0;
        while (waitpid(*group, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (!runtimeDir.isEmpty())
        QDir(QString::fromLocal8Bit(runtimeDir)).removeRecursively();
}

QByteArray AccessibilitySession::start(QList<QByteArray> arguments, bool reportsALine) {
    int report[2] = {-1, -1};
    if (reportsALine && pipe(report) != 0)
        return {};
    for (QByteArray &argument : arguments)
        argument.replace("%fd", QByteArray::number(report[1]));
    QList<char *> argv;
    for (QByteArray &argument : arguments)
        argv.append(argument.data());
    argv.append(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        if (report[0] >= 0)
            close(report[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execvp(argv.first(), argv.data());
        _exit(127);
    }
    if (child < 0)
        return {};
    setpgid(child, child);
    groups.append(child);
    if (!reportsALine)
        return {};
    close(report[1]);
    const QByteArray line = readLine(report[0]);
    close(report[0]);
    return line;
}
