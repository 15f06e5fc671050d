#include "app/GameLocations.h"

#include "data/FileError.h"
#include "data/NativePaths.h"
#include "data/PosixFile.h"
#include "data/RuntimeFiles.h"
#include "data/Settings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

bool HoldsGameFiles(const QByteArray& folder) {
    struct stat info {};
    return ::stat((folder + "/datas").constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// QDir::cleanPath on the bytes of an absolute or relative path: no "." or empty parts, ".." takes
// the part before it away, no slash at the end.
QByteArray CleanPath(const QByteArray& path) {
    QList<QByteArray> kept;
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == ".." && !kept.isEmpty() && kept.back() != "..")
            kept.pop_back();
        else if (part != ".." || !path.startsWith('/'))
            kept.push_back(part);
    }
    const QByteArray joined = kept.join('/');
    return path.startsWith('/') ? "/" + joined : (joined.isEmpty() ? QByteArray(".") : joined);
}

// The XDG data folder: $XDG_DATA_HOME when it is an absolute path, else <home>/.local/share; empty
// when neither can be used.
QByteArray DataHome(const QByteArray& xdgDataHome, const QByteArray& home) {
    if (xdgDataHome.startsWith('/'))
        return CleanPath(xdgDataHome);
    if (home.startsWith('/'))
        return CleanPath(home + "/.local/share");
    return {};
}

bool RoundTrips(const QByteArray& native) {
    return QFile::encodeName(QFile::decodeName(native)) == native;
}

// Creates `folder` and any missing parent with mode 0700; folders that exist keep their mode.
// Returns an empty string on success, else the message for the player.
QString MakeFolders(const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    qsizetype from = 1;
    while (true) {
        const qsizetype slash = clean.indexOf(QLatin1Char('/'), from);
        const QString part = slash < 0 ? clean : clean.left(slash);
        const QByteArray path = QFile::encodeName(part);
        if (::mkdir(path.constData(), 0700) != 0) {
            const int error = errno;
            struct stat info {};
            if (error != EEXIST || ::stat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
                return QStringLiteral(
                           "Could not create the folder %1 for the player's files (Opt.dat, Rec.dat): %2")
                    .arg(part, ErrorText(error == EEXIST ? ENOTDIR : error));
        }
        if (slash < 0)
            return {};
        from = slash + 1;
    }
}

// The largest template read; the real ones are a few kilobytes.
constexpr std::size_t MaxTemplateSize = 1024 * 1024;

// Reads the whole regular file `source` without waiting on it (see tarvelo::ReadRegularFile); on
// failure returns false with `error` set to what is wrong.
bool ReadWhole(const QByteArray& source, QByteArray& bytes, QString& error) {
    try {
        const std::string content = tarvelo::ReadRegularFile(source.toStdString(), MaxTemplateSize);
        bytes = QByteArray(content.data(), qsizetype(content.size()));
        return true;
    } catch (const tarvelo::FileError& failure) {
        error = QString::fromStdString(failure.what());
        return false;
    }
}

// The template of Opt.dat with the language the locale asks for: Russian (2) when it asks for
// Russian, else the template's own (English). A template of another size is left as it is.
QByteArray WithLanguage(QByteArray bytes, int languageIndex) {
    if (languageIndex != 2 || bytes.size() != qsizetype(tarvelo::SettingsRecordSize))
        return bytes;
    tarvelo::SettingsRecord record;
    std::copy(bytes.cbegin(), bytes.cend(), record.Bytes().begin());
    record.SetLanguageIndex(languageIndex);
    return QByteArray(reinterpret_cast<const char*>(record.Bytes().data()), qsizetype(record.Bytes().size()));
}

} // namespace

int LocaleLanguageIndex(const QString& language, const QString& lcAll, const QString& lcMessages,
                        const QString& lang) {
    // LANGUAGE is a list of preferences ("ru:en"); the first of them counts. Without it the locale
    // of the messages decides, in the order the C library reads the variables.
    QString chosen = language.section(QLatin1Char(':'), 0, 0);
    for (const QString& value : {lcAll, lcMessages, lang})
        if (chosen.isEmpty())
            chosen = value;
    const bool russian = chosen == QLatin1String("ru") || chosen.startsWith(QLatin1String("ru_")) ||
                         chosen.startsWith(QLatin1String("ru.")) || chosen.startsWith(QLatin1String("ru@"));
    return russian ? 2 : 1;
}

QString UsablePath(const QByteArray& native) {
    if (RoundTrips(native))
        return QFile::decodeName(native);
    // The deepest folder on the way that exists, when the rest of the name is UTF-8.
    for (qsizetype slash = native.size(); slash > 0; slash = native.lastIndexOf('/', slash - 1)) {
        const QByteArray folder = native.left(slash);
        const QByteArray rest = native.mid(slash);
        struct stat info {};
        if (!RoundTrips(rest))
            break;
        if (::stat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            continue;
        const std::string link = tarvelo::FolderLink(folder.toStdString());
        if (link.empty())
            break;
        return QFile::decodeName(QByteArray::fromStdString(link) + rest);
    }
    return QFile::decodeName(native);
}

GameLocations FindGameLocations(const QString& executableFolder, const QString& xdgDataHome,
                                const QString& home) {
    return FindGameLocationsNative(QFile::encodeName(executableFolder), QFile::encodeName(xdgDataHome),
                                   QFile::encodeName(home));
}

GameLocations FindGameLocationsNative(const QByteArray& executableFolder, const QByteArray& xdgDataHome,
                                      const QByteArray& home) {
    GameLocations locations;
    const QByteArray beside = CleanPath(executableFolder);
    const QByteArray installed = CleanPath(executableFolder + "/../share/tarvelo");
    // Named as the player reads them, in the message that nothing was found.
    locations.searched = {QFile::decodeName(beside), QFile::decodeName(installed)};
    locations.firstRunLanguage =
        LocaleLanguageIndex(qEnvironmentVariable("LANGUAGE"), qEnvironmentVariable("LC_ALL"),
                            qEnvironmentVariable("LC_MESSAGES"), qEnvironmentVariable("LANG"));

    if (HoldsGameFiles(beside)) {
        // The runtime folder keeps everything together, as the build lays it out.
        locations.gameFiles = UsablePath(beside);
        locations.playerFiles = locations.gameFiles;
        locations.gameFilesFound = true;
        return locations;
    }
    locations.gameFilesFound = HoldsGameFiles(installed);
    locations.gameFiles = UsablePath(locations.gameFilesFound ? installed : beside);
    const QByteArray dataHome = DataHome(xdgDataHome, home);
    if (!dataHome.isEmpty())
        locations.playerFiles = UsablePath(dataHome + "/" + QFile::encodeName(UserFolderName));
    locations.perUserFolder = true;
    return locations;
}

QByteArray UserHomeFolderNative() {
    const QByteArray home = qgetenv("HOME");
    if (home.startsWith('/'))
        return CleanPath(home);
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return QByteArray(entry->pw_dir);
    return {};
}

QString UserHomeFolder() {
    return UsablePath(UserHomeFolderNative());
}

QStringList PrepareGameLocations(const GameLocations& locations) {
    QStringList problems;
    if (!locations.gameFilesFound) {
        QStringList places;
        for (const QString& folder : locations.searched)
            places << QDir(folder).filePath(QStringLiteral("datas"));
        problems << QStringLiteral(
                        "Tarvelo's own files (the pictures in datas, the sounds and the rules) were not "
                        "found. Looked for:\n%1")
                        .arg(places.join(QLatin1Char('\n')));
    }
    if (!locations.perUserFolder)
        return problems;
    if (locations.playerFiles.isEmpty()) {
        problems << QStringLiteral("There is no folder for the player's files (Opt.dat, Rec.dat): neither "
                                   "XDG_DATA_HOME nor HOME names an absolute folder.");
        return problems;
    }
    if (const QString failure = MakeFolders(locations.playerFiles); !failure.isEmpty()) {
        problems << failure;
        return problems;
    }
    // Without the game's files there are no templates either; the main window then reports the
    // missing data files itself.
    if (!locations.gameFilesFound)
        return problems;

    const QDir templates(QDir(locations.gameFiles).filePath(TemplatesFolderName));
    for (const char* name : {tarvelo::files::Settings, tarvelo::files::Registry}) {
        const QString target = QDir(locations.playerFiles).filePath(QLatin1String(name));
        struct stat info {};
        // The usual start: the file is there (or at least something by its name, which the main
        // window then reads or reports), so nothing is written.
        if (::lstat(QFile::encodeName(target).constData(), &info) == 0)
            continue;
        // The settings of a first run speak the desktop's language; from then on the file's own
        // LanguageIndex rules.
        const int language = name == tarvelo::files::Settings ? locations.firstRunLanguage : 1;
        const CopyOutcome outcome = CopyIfAbsent(templates.filePath(QLatin1String(name)), target, language);
        if (outcome.result == CopyResult::Failed)
            problems << outcome.message;
    }
    return problems;
}

CopyOutcome CopyIfAbsent(const QString& source, const QString& target, int languageIndex) {
    auto failed = [&](int error) {
        return CopyOutcome{
            CopyResult::Failed,
            QStringLiteral("Could not create %1 from %2: %3").arg(target, source, ErrorText(error))};
    };

    QByteArray bytes;
    if (QString problem; !ReadWhole(QFile::encodeName(source), bytes, problem))
        return CopyOutcome{CopyResult::Failed,
                           QStringLiteral("Could not create %1 from %2: %3").arg(target, source, problem)};
    bytes = WithLanguage(std::move(bytes), languageIndex);
    int error = 0;

    const QFileInfo targetInfo(target);
    const QByteArray folder = QFile::encodeName(targetInfo.absolutePath());
    QByteArray temporary = QFile::encodeName(
        QStringLiteral("%1/.%2.XXXXXX").arg(targetInfo.absolutePath(), targetInfo.fileName()));
    tarvelo::UniqueFd out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!out.ok())
        return failed(errno);
    if (!tarvelo::WriteFully(out.get(), bytes.constData(), size_t(bytes.size())) || ::fsync(out.get()) != 0) {
        error = errno;
        ::unlink(temporary.constData());
        return failed(error);
    }

    // link() never replaces: a file created meanwhile, by another start of the game, wins.
    const int linked = ::link(temporary.constData(), QFile::encodeName(target).constData());
    error = errno;
    ::unlink(temporary.constData());
    if (linked != 0)
        return error == EEXIST ? CopyOutcome{CopyResult::Kept, {}} : failed(error);

    tarvelo::UniqueFd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.ok())
        (void)::fsync(dir.get()); // best effort: the new name reaches the disk with the file
    return {CopyResult::Copied, {}};
}
