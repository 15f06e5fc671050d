#include "ui/GameOptions.h"

#include "data/FileError.h"
#include "data/PosixFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace {

constexpr std::size_t MaxFileSize = 4096;

} // namespace

GameOptions ReadGameOptions(const QString& path) {
    GameOptions options;
    if (path.isEmpty())
        return options;
    std::string content;
    try {
        content = tarvelo::ReadRegularFile(QFile::encodeName(path).toStdString(), MaxFileSize);
    } catch (const tarvelo::FileError&) {
        return options; // none yet, or not a file of ours
    }
    for (const QByteArray& raw : QByteArray::fromStdString(content).split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line == "computer=strong")
            options.strongComputer = true;
        else if (line == "computer=picture")
            options.strongComputer = false;
    }
    return options;
}

bool WriteGameOptions(const QString& path, const GameOptions& options, QString* error) {
    const auto fail = [error](const QString& message) {
        if (error != nullptr)
            *error = message;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no folder for the game's options"));
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("cannot create %1").arg(folder));
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    file.write(options.strongComputer ? "computer=strong\n" : "computer=picture\n");
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

QString GameOptionsFile(const QString& windowPlacement) {
    if (windowPlacement.isEmpty())
        return {};
    return QFileInfo(windowPlacement).dir().filePath(QStringLiteral("options.conf"));
}
