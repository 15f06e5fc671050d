#include "ui/WindowPlacement.h"

#include "data/FileError.h"
#include "data/NativePaths.h"
#include "data/PosixFile.h"
#include "ui/BoardGeometry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <cstdio>
#include <mutex>
#include <string>
#include <sys/stat.h>

namespace {

// Larger files are not placement files: nothing of them is read.
constexpr std::size_t MaxFileSize = 4096;
// No screen is larger; a bigger number is damage.
constexpr int MaxSide = 32768;

// True the first time it is asked about `path` in this process.
bool SayOnce(const QString& path) {
    static std::mutex mutex;
    static QSet<QString> said;
    const std::lock_guard lock(mutex);
    if (said.contains(path))
        return false;
    said.insert(path);
    return true;
}

} // namespace

WindowPlacement ReadWindowPlacement(const QString& path) {
    WindowPlacement placement;
    if (path.isEmpty())
        return placement;
    // Read as the game reads all its files: a named pipe or a device in the file's place is refused
    // at once rather than waited on, before the window exists; so is a file too large to be this one.
    QByteArray content;
    try {
        const std::string bytes = tarvelo::ReadRegularFile(QFile::encodeName(path).toStdString(), MaxFileSize);
        content = QByteArray(bytes.data(), qsizetype(bytes.size()));
    } catch (const tarvelo::FileError& failure) {
        // No file is the first start's usual case; anything else is worth a line, once a run
        // (a start reads the file more than once).
        if (failure.kind() != tarvelo::FileError::Kind::NotFound && SayOnce(path))
            std::fprintf(stderr, "Tarvelo: %s: %s; the window opens at its default size.\n",
                         tarvelo::ShownPaths(QFile::encodeName(path).toStdString()).c_str(), failure.what());
        return placement;
    }
    int width = 0;
    int height = 0;
    for (const QByteArray& raw : content.split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        bool ok = false;
        const int value = line.mid(equals + 1).trimmed().toInt(&ok);
        if (!ok)
            continue;
        if (key == "width")
            width = value;
        else if (key == "height")
            height = value;
        else if (key == "maximized")
            placement.maximized = value == 1;
        else if (key == "fullscreen")
            placement.fullScreen = value == 1;
    }
    if (width >= board::ClientWidth && height >= board::ClientHeight && width <= MaxSide && height <= MaxSide)
        placement.clientSize = QSize(width, height);
    return placement;
}

bool WriteWindowPlacement(const QString& path, const WindowPlacement& placement, QString* error) {
    const auto fail = [error](const QString& message) {
        if (error != nullptr)
            *error = message;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no folder for the window's settings"));
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        // Made as the XDG folders are: readable by its user alone.
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("cannot create %1").arg(folder));
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const QSize size = placement.clientSize;
    file.write(QStringLiteral("width=%1\nheight=%2\nmaximized=%3\nfullscreen=%4\n")
                   .arg(size.isEmpty() ? board::ClientWidth : size.width())
                   .arg(size.isEmpty() ? board::ClientHeight : size.height())
                   .arg(placement.maximized ? 1 : 0)
                   .arg(placement.fullScreen ? 1 : 0)
                   .toLatin1());
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

QString WindowPlacementFile(const QString& xdgConfigHome, const QString& home) {
    QString config;
    if (!xdgConfigHome.isEmpty() && QDir::isAbsolutePath(xdgConfigHome))
        config = QDir::cleanPath(xdgConfigHome);
    else if (!home.isEmpty() && QDir::isAbsolutePath(home))
        config = QDir::cleanPath(home + QStringLiteral("/.config"));
    if (config.isEmpty())
        return {};
    return config + QStringLiteral("/tarvelo/window.conf");
}

int StartupPictureScale(const WindowPlacement& kept, const QString& qtScaleFactor,
                        const QString& qtScreenScaleFactors) {
    if (kept.maximized || kept.fullScreen ||
        (!kept.clientSize.isEmpty() && kept.clientSize != QSize(board::ClientWidth, board::ClientHeight)))
        return 2;
    const auto above1 = [](const QString& number) {
        bool ok = false;
        const double value = number.trimmed().toDouble(&ok);
        return ok && value > 1;
    };
    if (above1(qtScaleFactor))
        return 2;
    // "2;1" or "DP-1=2;HDMI-1=1": one factor per screen, by order or by name.
    for (const QString& screen : qtScreenScaleFactors.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (above1(screen.section(QLatin1Char('='), -1)))
            return 2;
    return 1;
}
