#include "app/SingleInstance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QWidget>

#include "data/NativePaths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

const QString ObjectPath = QStringLiteral("/org/example/tarvelo/Tarvelo");
const QString Interface = QStringLiteral("org.example.tarvelo.Tarvelo");
// How long a second start waits for the running copy to have its name on the bus: the copy
// registers it right after taking the lock, before it reads any file.
constexpr int NameWait = 10000; // ms
constexpr int NamePoll = 25;    // ms between looks
// How long the running copy has to answer; it answers once its event loop runs, after its start-up.
constexpr int AskTimeout = 15000; // ms
// No launcher's token is longer; a longer value is not one.
constexpr qsizetype LargestToken = 4096;

bool Russian() {
    const QString locale = qEnvironmentVariable("LANGUAGE") + qEnvironmentVariable("LC_ALL") +
                           qEnvironmentVariable("LC_MESSAGES") + qEnvironmentVariable("LANG");
    return locale.startsWith(QLatin1String("ru"));
}

QString ErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// "Your progress cannot be saved in <folder> (<reason>)": said once, at the start.
QString SaveProblemText(const QString& folder, int error) {
    return (Russian() ? QString::fromUtf8("Успехи игры не могут быть сохранены в %1 (%2). Игра идёт, но "
                                          "ничего из сделанного в ней не будет записано.")
                      : QStringLiteral("Your progress cannot be saved in %1 (%2). The game runs, but "
                                       "nothing you do in it is kept."))
        .arg(folder, ErrorText(error));
}

// The folder as the player knows it, for a line on the standard error.
std::string Shown(const QString& folder) {
    return tarvelo::ShownPaths(QFile::encodeName(folder).toStdString());
}

QString ValidToken(const QString& name) {
    const QString value = qEnvironmentVariable(name.toLatin1().constData());
    if (value.isEmpty() || value.size() > LargestToken)
        return {};
    for (const QChar c : value)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return {};
    return value;
}

} // namespace

SingleInstance::SingleInstance(const QString& applicationId, const QString& playerFolder)
    : folder_(playerFolder), lock_(playerFolder) {
    // The folder's real name, as bytes: two names that differ only in bytes that are not UTF-8 are
    // two folders.
    QByteArray folder = QFile::encodeName(QDir::cleanPath(playerFolder));
    if (char* real = ::realpath(folder.constData(), nullptr)) {
        folder = real;
        std::free(real);
    }
    // A bus name element may not start with a digit; the folder's digest keeps the name short.
    const QByteArray digest = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16);
    serviceName_ = applicationId + QStringLiteral(".Folder_") + QString::fromLatin1(digest);
}

SingleInstance::~SingleInstance() {
    if (registered_) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(ObjectPath);
        bus.unregisterService(serviceName_);
    }
}

QVariantMap SingleInstance::PlatformDataOfThisStart() {
    QVariantMap data;
    if (const QString token = ValidToken(QStringLiteral("XDG_ACTIVATION_TOKEN")); !token.isEmpty())
        data.insert(QStringLiteral("activation-token"), token);
    if (const QString id = ValidToken(QStringLiteral("DESKTOP_STARTUP_ID")); !id.isEmpty())
        data.insert(QStringLiteral("desktop-startup-id"), id);
    return data;
}

bool SingleInstance::RegisterOnBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.registerObject(ObjectPath, this, QDBusConnection::ExportScriptableSlots))
        return false;
    registered_ = bus.interface()
                      ->registerService(serviceName_, QDBusConnectionInterface::DontQueueService,
                                        QDBusConnectionInterface::DontAllowReplacement)
                      .value() == QDBusConnectionInterface::ServiceRegistered;
    if (!registered_)
        bus.unregisterObject(ObjectPath);
    return registered_;
}

SingleInstance::Claim SingleInstance::ClaimPlayerFolder() {
    const PlayerFolderLock::State state = lock_.Take();
    if (state == PlayerFolderLock::State::HeldByOther)
        return AskTheRunningCopy();

    // The folder is this copy's, or no lock can be made there. Either way the bus name is claimed
    // too: without a lock it is what keeps a second copy for the folder out, where there is a bus.
    const bool busConnected = QDBusConnection::sessionBus().isConnected();
    if (busConnected && !RegisterOnBus() &&
        QDBusConnection::sessionBus().interface()->isServiceRegistered(serviceName_).value())
        return AskTheRunningCopy(); // a copy without the lock owns the name: that copy runs

    if (state == PlayerFolderLock::State::Unavailable) {
        if (lock_.SavesFailToo())
            saveProblem_ = SaveProblemText(folder_, lock_.Error());
        else
            std::fprintf(stderr,
                         "Tarvelo: no lock can be made in %s (%s); a second start for this folder "
                         "would not see this one.\n",
                         Shown(folder_).c_str(), std::strerror(lock_.Error()));
    } else if (::access(QFile::encodeName(folder_).constData(), W_OK | X_OK) != 0) {
        // Locked, with a lock file left there by an earlier run, in a folder that cannot be written.
        saveProblem_ = SaveProblemText(folder_, errno);
    }
    return Claim::First;
}

SingleInstance::Claim SingleInstance::AskTheRunningCopy() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Claim::AlreadyRunning;
    // The running copy takes its name on the bus just after its lock: a start that comes in
    // between waits for the name. Meanwhile the copy may also end, and with it its lock.
    const QDeadlineTimer deadline(NameWait);
    while (!bus.interface()->isServiceRegistered(serviceName_).value()) {
        if (lock_.Take() == PlayerFolderLock::State::Held) {
            RegisterOnBus();
            return Claim::First;
        }
        if (deadline.hasExpired()) {
            std::fprintf(stderr,
                         "Tarvelo is already running for the player files in %s, but did not answer "
                         "on the session bus.\n",
                         Shown(folder_).c_str());
            return Claim::Unreachable;
        }
        QThread::msleep(NamePoll);
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName_, ObjectPath, Interface, QStringLiteral("ActivateWith"));
    call << PlatformDataOfThisStart();
    const QDBusMessage reply = bus.call(call, QDBus::Block, AskTimeout);
    if (reply.type() == QDBusMessage::ErrorMessage &&
        reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
        // A copy of an older version: it is asked as such copies are.
        bus.call(QDBusMessage::createMethodCall(serviceName_, ObjectPath, Interface, QStringLiteral("Activate")),
                 QDBus::Block, AskTimeout);
    // Whatever the answer, the copy that owns the name runs: this start ends.
    return Claim::Activated;
}

void SingleInstance::ActivateWith(const QVariantMap& platformData) {
    const QString token = platformData.value(QStringLiteral("activation-token")).toString();
    const QString startupId = platformData.value(QStringLiteral("desktop-startup-id")).toString();
    if (qEnvironmentVariableIsSet("TARVELO_TRACE_ACTIVATION"))
        std::fprintf(stderr, "Tarvelo: asked to come to the front, activation token \"%s\", startup id \"%s\"\n",
                     token.toUtf8().constData(), startupId.toUtf8().constData());
    // Qt's Wayland windows read the token from the environment when they ask to be activated (and
    // take it out again); with the one the launcher gave the second start the compositor lets this
    // window come to the front.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && !token.isEmpty() &&
        token.size() <= LargestToken)
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    Activate();
}

void SingleInstance::Activate() {
    // The dialog open over the window, if any, is what the player must see.
    QWidget* shown = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : window_.data();
    if (shown == nullptr)
        return;
    if (shown->isMinimized())
        shown->setWindowState(shown->windowState() & ~Qt::WindowMinimized);
    shown->show();
    shown->raise();
    shown->activateWindow();
}
