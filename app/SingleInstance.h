#pragma once
// One copy of the game per player folder: a second start for the same player files brings the
// first copy's window to the front and ends, so that two copies never write over each other's
// players. The copies find each other on the desktop's session bus, by a well-known name made of the
// application id and the player folder; a lock file in the player folder stands for the running copy
// where there is no bus (a lock left by a dead process is taken over). Copies with different player
// folders run side by side.

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.example.tarvelo.Tarvelo")
public:
    enum class Claim {
        First,          // this is the only copy for the folder: it runs the game
        Activated,      // the running copy has been asked to come to the front: end this one
        AlreadyRunning, // a copy runs, but could not be asked (no session bus): say so and end
    };

    SingleInstance(const QString& applicationId, const QString& playerFolder);
    ~SingleInstance() override;

    Claim ClaimPlayerFolder();
    // The window brought to the front when another start asks for it.
    void SetWindow(QWidget* window) { window_ = window; }
    // The session bus name of the copy for this player folder.
    QString ServiceName() const { return serviceName_; }

public slots:
    // Called by a second start over the session bus.
    Q_SCRIPTABLE void Activate();

private:
    QString serviceName_;
    std::unique_ptr<QLockFile> lock_;
    QPointer<QWidget> window_;
    bool registered_ = false;
};
