#pragma once
// One copy of the game per player folder: a second start for the same player files brings the
// first copy's window to the front and ends, so that two copies never write over each other's
// players. The running copy holds the folder's lock (FolderLock.h), which only a live process can
// hold; on the desktop's session bus it also owns a well-known name made of the application id and
// the player folder, at which a second start asks it to come to the front. Copies with different
// player folders run side by side.
//
// A second start can come while the first has its lock but not yet its name on the bus (the lock
// is taken first): it waits for the name, a few seconds at most, rather than take the first copy for
// a copy it cannot reach. It hands over the desktop's token for bringing a window to the front, which
// the launcher gave it: Wayland lets a window come to the front only with such a token
// (XDG_ACTIVATION_TOKEN), X11 window managers read the launch's startup id (DESKTOP_STARTUP_ID).

#include "app/FolderLock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.example.tarvelo.Tarvelo")
public:
    enum class Claim {
        First,          // this is the only copy for the folder: it runs the game
        Activated,      // the running copy has been asked to come to the front: end this one
        AlreadyRunning, // a copy runs, but could not be asked (no session bus): say so and end
        Unreachable,    // a copy runs, but never answered on the session bus: end, with a line on stderr
    };

    SingleInstance(const QString& applicationId, const QString& playerFolder);
    ~SingleInstance() override;

    // `launch`: what this start hands over to a running copy (PlatformDataOfThisStart, read before
    // the application exists: Qt's X11 platform takes DESKTOP_STARTUP_ID out of the environment).
    Claim ClaimPlayerFolder(const QVariantMap& launch = {});
    // After First: what the player must be told once, because progress cannot be saved in the
    // folder (no lock could be made there for the reason given, or the folder cannot be written);
    // empty when all is well.
    QString SaveProblem() const { return saveProblem_; }
    // The window brought to the front when another start asks for it.
    void SetWindow(QWidget* window) { window_ = window; }
    // The session bus name of the copy for this player folder.
    QString ServiceName() const { return serviceName_; }

    // What a second start hands over (the keys of org.freedesktop.Application's platform data):
    // "activation-token" from XDG_ACTIVATION_TOKEN and "desktop-startup-id" from DESKTOP_STARTUP_ID,
    // each when set and of a sane size.
    static QVariantMap PlatformDataOfThisStart();

public slots:
    // Called by a second start over the session bus (an older one, without platform data).
    Q_SCRIPTABLE void Activate();
    // Called by a second start over the session bus, with the launcher's token (see above).
    Q_SCRIPTABLE void ActivateWith(const QVariantMap& platformData);

private:
    QWidget* ShownWindow() const;
    static void Bring(QWidget* shown);
    // Asks the X11 window manager to activate `shown` with the time of the launch named by
    // `startupId`, and ends that launch's startup notification.
    static void ActivateOnX11(QWidget* shown, const QByteArray& startupId);
    bool RegisterOnBus();
    Claim AskTheRunningCopy(const QVariantMap& launch);

    QString folder_;
    QString serviceName_;
    PlayerFolderLock lock_;
    QString saveProblem_;
    QPointer<QWidget> window_;
    bool registered_ = false;
};
