#include "ui/ConfigFile.h"

#include "data/FileError.h"
#include "data/NativePaths.h"
#include "data/PosixFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <sys/stat.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace {

// Larger files are none of ours: nothing of them is read.
constexpr std::size_t MaxFileSize = 4096;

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

QByteArray ReadConfigFile(const QString& path, const char* consequence) {
    if (path.isEmpty())
        return {};
    try {
        const std::string bytes = tarvelo::ReadRegularFile(QFile::encodeName(path).toStdString(), MaxFileSize);
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    } catch (const tarvelo::FileError& failure) {
        // No file is the first start's usual case; anything else is worth a line, once a run
        // (a start may read the file more than once).
        if (failure.kind() != tarvelo::FileError::Kind::NotFound && SayOnce(path))
            std::fprintf(stderr, "Tarvelo: %s: %s; %s.\n",
                         tarvelo::ShownPaths(QFile::encodeName(path).toStdString()).c_str(), failure.what(),
                         consequence);
        return {};
    }
}

bool WriteConfigFile(const QString& path, const QByteArray& text, const char* what, QString* error) {
    const auto fail = [error](const QString& message) {
        if (error != nullptr)
            *error = message;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no folder for %1").arg(QLatin1String(what)));
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("cannot create %1").arg(folder));
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    file.write(text);
    if (!file.commit())
        return fail(file.errorString());
    return true;
}
