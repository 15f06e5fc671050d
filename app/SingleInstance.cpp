#include "app/SingleInstance.h"

#include "session/GameTexts.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include <xcb/xcb.h>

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

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

QString ErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// "Your progress cannot be saved in <folder> (<reason>)": said once, at the start.
QString SaveProblemText(const QString& folder, int error) {
    return gametext::ProgressNotKept(gametext::DesktopLanguage(), folder, ErrorText(error));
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

SingleInstance::Claim SingleInstance::ClaimPlayerFolder(const QVariantMap& launch) {
    const PlayerFolderLock::State state = lock_.Take();
    if (state == PlayerFolderLock::State::HeldByOther)
        return AskTheRunningCopy(launch);

    // The folder is this copy's, or no lock can be made there. Either way the bus name is claimed
    // too: without a lock it is what keeps a second copy for the folder out, where there is a bus.
    const bool busConnected = QDBusConnection::sessionBus().isConnected();
    if (busConnected && !RegisterOnBus() &&
        QDBusConnection::sessionBus().interface()->isServiceRegistered(serviceName_).value())
        return AskTheRunningCopy(launch); // a copy without the lock owns the name: that copy runs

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

SingleInstance::Claim SingleInstance::AskTheRunningCopy(const QVariantMap& launch) {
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
    call << launch;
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
    QWidget* shown = ShownWindow();
    if (shown == nullptr)
        return;
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !startupId.isEmpty() &&
        startupId.size() <= LargestToken) {
        ActivateOnX11(shown, startupId.toUtf8());
        return;
    }
    Bring(shown);
    shown->activateWindow();
}

void SingleInstance::Activate() {
    if (QWidget* shown = ShownWindow()) {
        Bring(shown);
        shown->activateWindow();
    }
}

QWidget* SingleInstance::ShownWindow() const {
    // The dialog open over the window, if any, is what the player must see.
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget() : window_.data();
}

void SingleInstance::Bring(QWidget* shown) {
    if (shown->isMinimized())
        shown->setWindowState(shown->windowState() & ~Qt::WindowMinimized);
    shown->show();
    shown->raise();
}

void SingleInstance::ActivateOnX11(QWidget* shown, const QByteArray& startupId) {
    Bring(shown);
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) {
        shown->activateWindow();
        return;
    }
    const xcb_window_t window = xcb_window_t(shown->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The launch's own time ("..._TIME<server time>") is when the player asked for the game: a
    // window manager that keeps windows from stealing the focus lets this one come to the front
    // for it, as it would let the new window of that launch.
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    if (const qsizetype at = startupId.lastIndexOf("_TIME"); at >= 0) {
        bool ok = false;
        const uint parsed = startupId.mid(at + 5).toUInt(&ok);
        if (ok)
            time = parsed;
    }
    xcb_client_message_event_t activate{};
    activate.response_type = XCB_CLIENT_MESSAGE;
    activate.format = 32;
    activate.window = window;
    activate.type = Atom(connection, "_NET_ACTIVE_WINDOW");
    activate.data.data32[0] = 1; // asked by an application
    activate.data.data32[1] = time;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&activate));
    // The launch is over (its window is this one): the launcher stops showing that it is starting.
    // The message goes to the root window 20 bytes at a time, the first piece of one kind.
    QByteArray quoted;
    for (const char c : startupId) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    const QByteArray message = "remove: ID=\"" + quoted + "\"" + QByteArray(1, '\0');
    const xcb_atom_t begin = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = Atom(connection, "_NET_STARTUP_INFO");
    for (qsizetype from = 0; from < message.size(); from += 20) {
        xcb_client_message_event_t piece{};
        piece.response_type = XCB_CLIENT_MESSAGE;
        piece.format = 8;
        piece.window = window;
        piece.type = from == 0 ? begin : more;
        const QByteArray part = message.mid(from, 20);
        std::memcpy(piece.data.data8, part.constData(), size_t(part.size()));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&piece));
    }
    xcb_flush(connection);
    // Where no window manager takes the request, Qt gives the window the focus itself; where one
    // does, the window is active by now and this asks for nothing more.
    shown->activateWindow();
}
