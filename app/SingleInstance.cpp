#include "app/SingleInstance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace {

const QString ObjectPath = QStringLiteral("/org/example/tarvelo/Tarvelo");
const QString Interface = QStringLiteral("org.example.tarvelo.Tarvelo");
constexpr int AskTimeout = 3000; // ms for the running copy to answer

} // namespace

SingleInstance::SingleInstance(const QString& applicationId, const QString& playerFolder) {
    const QString folder = QFileInfo(playerFolder).canonicalFilePath().isEmpty()
                               ? QDir::cleanPath(playerFolder)
                               : QFileInfo(playerFolder).canonicalFilePath();
    // A bus name element may not start with a digit; the folder's digest keeps the name short.
    const QByteArray digest =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    serviceName_ = applicationId + QStringLiteral(".Folder_") + QString::fromLatin1(digest);
    lock_ = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral(".tarvelo.lock")));
    lock_->setStaleLockTime(0); // stale only when the process that made it has gone
}

SingleInstance::~SingleInstance() {
    if (registered_) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(ObjectPath);
        bus.unregisterService(serviceName_);
    }
}

SingleInstance::Claim SingleInstance::ClaimPlayerFolder() {
    const bool locked = lock_->tryLock(0);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (locked) {
        if (bus.isConnected() && bus.registerObject(ObjectPath, this, QDBusConnection::ExportScriptableSlots))
            registered_ = bus.interface()
                              ->registerService(serviceName_, QDBusConnectionInterface::DontQueueService,
                                                QDBusConnectionInterface::DontAllowReplacement)
                              .value() == QDBusConnectionInterface::ServiceRegistered;
        return Claim::First;
    }
    if (bus.isConnected()) {
        const QDBusMessage call =
            QDBusMessage::createMethodCall(serviceName_, ObjectPath, Interface, QStringLiteral("Activate"));
        if (bus.call(call, QDBus::Block, AskTimeout).type() == QDBusMessage::ReplyMessage)
            return Claim::Activated;
    }
    return Claim::AlreadyRunning;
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
