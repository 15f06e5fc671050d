// Where the game finds its own files and keeps the player's files, decided from the executable's
// folder and the environment, and the first-run preparation of the per-user folder. Every case
// builds the folders it needs in a scratch folder: no real install is involved.

#include "app/GameLocations.h"
#include "data/NativePaths.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using support::TempDir;

// Converts through std::string, which QString::fromStdString reads as UTF-8. A folder name with
// bytes that are not UTF-8 would not survive it, so the NotUtf8Folders tests pass native bytes
// straight to FindGameLocationsNative instead.
QString Q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// Creates the parent folders first, so one call can write a file deep in a scratch tree that does
// not exist yet.
void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // Binary and truncating, so the file holds exactly `text`, zero bytes included, whatever was
    // there before.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed write throws, so the test stops with an error instead of later comparing against a
    // file that never got its bytes.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

std::string ReadText(const fs::path& file) {
    // Binary mode keeps every byte as stored. A file that cannot be opened throws rather than
    // reading as empty, so a missing copy cannot pass for an empty one.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    // Reads until end of file through stream-buffer iterators, so zero bytes and files larger than
    // any buffer come back whole.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only the entries directly in `folder`, not recursively. Comparing the set with an exact expected
// set catches any temporary file left beside the real ones.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    // std::filesystem::directory_iterator throws when the folder does not exist, so Names on a
    // folder that was never created fails the test.
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// An installed tree under `prefix`: bin/ with no data, share/tarvelo/datas/ and the two templates.
void MakeInstalledTree(const fs::path& prefix) {
    // bin/ gets no datas folder, so a lookup that starts from bin has to move on to share/tarvelo.
    fs::create_directories(prefix / "bin");
    // The datas folder under share/tarvelo is what the finding tests rely on to treat
    // share/tarvelo as the game files.
    fs::create_directories(prefix / "share/tarvelo/datas");
    WriteText(prefix / "share/tarvelo/templates/Opt.dat", "shipped settings");
    WriteText(prefix / "share/tarvelo/templates/Rec.dat", "empty registry");
}

using support::RunInChild;

// ---- Folder names that are not UTF-8 ----

// A folder name in Latin-1, say: bytes a Qt string cannot hold.
const std::string NotUtf8 = "nu-\xff\xfe-dir";

// A runtime folder (datas beside the executable) whose own name is not UTF-8. The player files
// stay in that same folder, and every access must reach the exact bytes of its name.
TEST(NotUtf8Folders, TheGameFilesAreFoundAndThePlayerFilesKeptBesideThem) {
    TempDir dir;
    const fs::path game = dir / NotUtf8;
    fs::create_directories(game / "datas");
    WriteText(game / "datas/fon.jpg", "picture");
    // The empty second argument gives no data folder. The home folder is never created, and with a
    // runtime folder it is not needed.
    const GameLocations found = FindGameLocationsNative(QByteArray::fromStdString(game.native()), {},
                                                        QByteArray::fromStdString((dir / "home").native()));
    ASSERT_TRUE(found.gameFilesFound);
    // The runtime layout keeps the player files beside the game files, so there is no per-user
    // folder to prepare.
    EXPECT_FALSE(found.perUserFolder);
    // An empty list means no problems. For a runtime folder nothing is copied.
    EXPECT_TRUE(PrepareGameLocations(found).isEmpty());
    // The game's Qt strings lead to the folder itself: its files are read and written there.
    QFile picture(QDir(found.gameFiles).filePath(QStringLiteral("datas/fon.jpg")));
    // Opening through the Qt string proves that found.gameFiles leads back to the folder with the
    // odd bytes, not to a look-alike name.
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly)) << found.gameFiles.toStdString();
    EXPECT_EQ(picture.readAll(), QByteArray("picture"));
    QFile settings(QDir(found.playerFiles).filePath(QStringLiteral("Opt.dat")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("saved");
    settings.close();
    // Read back through the native path: the write made through found.playerFiles landed in the
    // non-UTF-8 folder itself.
    EXPECT_EQ(ReadText(game / "Opt.dat"), "saved");
    // A message names the folder by its own name, the bytes that are no UTF-8 as U+FFFD.
    const std::string message = "Could not read " + QFile::encodeName(found.playerFiles + "/Opt.dat").toStdString();
    // ShownPaths turns the encoded Qt path back into the original native bytes, so a message names
    // the file by its real name.
    EXPECT_EQ(tarvelo::ShownPaths(message), "Could not read " + (game / "Opt.dat").native());
    // Decoded as UTF-8, each of the two bytes 0xff and 0xfe shows as one U+FFFD, and the rest of
    // the path is unchanged.
    EXPECT_EQ(QString::fromUtf8(tarvelo::ShownPaths(message)),
              QStringLiteral("Could not read ") + Q(dir.path()) + QString::fromUtf8("/nu-\uFFFD\uFFFD-dir/Opt.dat"));
}

// An installed tree whose data folder has a non-UTF-8 name. The per-user tarvelo folder must be
// created inside that folder and filled from the templates.
TEST(NotUtf8Folders, ThePerUserFolderIsMadeInADataFolderOfAnyName) {
    TempDir dir;
    MakeInstalledTree(dir / "usr");
    const fs::path data = dir / NotUtf8;
    fs::create_directories(data);
    // The executable folder, the data folder and the home folder, each given as native bytes.
    const GameLocations found = FindGameLocationsNative(QByteArray::fromStdString((dir / "usr/bin").native()),
                                                        QByteArray::fromStdString(data.native()),
                                                        QByteArray::fromStdString((dir / "home").native()));
    ASSERT_TRUE(found.gameFilesFound);
    EXPECT_TRUE(PrepareGameLocations(found).isEmpty());
    // Exactly the two copied files, with no temporary left behind.
    EXPECT_EQ(Names(data / "tarvelo"), (std::set<std::string>{"Opt.dat", "Rec.dat"}));
    EXPECT_EQ(ReadText(data / "tarvelo/Rec.dat"), "empty registry");
    // owner_all is 0700: the new folder is private to its owner.
    EXPECT_EQ(fs::status(data / "tarvelo").permissions(), fs::perms::owner_all);
    // The home folder is never created, which proves the data folder given was used and not the
    // fallback under home.
    EXPECT_FALSE(fs::exists(dir / "home")) << "the player's files went to the home folder's data folder";
}

// Names that are valid UTF-8, whether absolute, relative or empty, come back as the same text.
TEST(NotUtf8Folders, NamesThatAreUtf8StayAsTheyAre) {
    for (const char* name : {"/tmp/plain", "/tmp/Пётр/данные", "relative/path", ""})
        EXPECT_EQ(UsablePath(name), QString::fromUtf8(name)) << name;
    // A name with such bytes in a part that does not exist cannot be linked: read as Qt reads it.
    EXPECT_EQ(UsablePath("/nonexistent-\xff/x"), QFile::decodeName("/nonexistent-\xff/x"));
}

// ---- Finding the folders ----

TEST(FindGameLocations, RuntimeFolderKeepsThePlayerFilesBesideTheGameFiles) {
    // datas beside the executable's folder makes that folder the runtime folder. The xdg and home
    // arguments are then not used.
    TempDir dir;
    fs::create_directories(dir / "game/datas");
    const GameLocations found = FindGameLocations(Q(dir / "game"), Q(dir / "xdg"), Q(dir / "home"));
    EXPECT_TRUE(found.gameFilesFound);
    EXPECT_EQ(found.gameFiles, Q(dir / "game"));
    EXPECT_EQ(found.playerFiles, Q(dir / "game"));
    EXPECT_FALSE(found.perUserFolder);
}

// No datas beside bin, so the game files come from ../share/tarvelo and the player files go to the
// data folder's tarvelo subfolder.
TEST(FindGameLocations, InstalledTreeReadsShareTarveloAndKeepsPlayerFilesInTheDataFolder) {
    TempDir dir;
    MakeInstalledTree(dir / "usr");
    const GameLocations found = FindGameLocations(Q(dir / "usr/bin"), Q(dir / "xdg"), Q(dir / "home"));
    EXPECT_TRUE(found.gameFilesFound);
    EXPECT_EQ(found.gameFiles, Q(dir / "usr/share/tarvelo")); // clean, without "bin/.."
    EXPECT_EQ(found.playerFiles, Q(dir / "xdg/tarvelo"));
    EXPECT_TRUE(found.perUserFolder);
}

// datas under bin is checked first and wins, although a complete installed tree sits around it.
TEST(FindGameLocations, RuntimeFolderWinsOverAnInstalledTreeAroundIt) {
    TempDir dir;
    MakeInstalledTree(dir / "usr");
    fs::create_directories(dir / "usr/bin/datas");
    const GameLocations found = FindGameLocations(Q(dir / "usr/bin"), Q(dir / "xdg"), Q(dir / "home"));
    EXPECT_EQ(found.gameFiles, Q(dir / "usr/bin"));
    EXPECT_EQ(found.playerFiles, Q(dir / "usr/bin"));
}

// The check wants a folder. A regular file called datas in bin is passed over, and the installed
// tree is used.
TEST(FindGameLocations, AFileNamedDatasIsNotTheGameFiles) {
    TempDir dir;
    MakeInstalledTree(dir / "usr");
    WriteText(dir / "usr/bin/datas", "not a folder");
    const GameLocations found = FindGameLocations(Q(dir / "usr/bin"), Q(dir / "xdg"), Q(dir / "home"));
    EXPECT_EQ(found.gameFiles, Q(dir / "usr/share/tarvelo"));
    EXPECT_TRUE(found.perUserFolder);
}

// With the same installed tree each time, only the data-folder and home arguments change from case
// to case.
TEST(FindGameLocations, DataFolderFollowsTheXdgRules) {
    TempDir dir;
    MakeInstalledTree(dir / "usr");
    const QString home = Q(dir / "home");
    const QString homeData = Q(dir / "home/.local/share/tarvelo");
    const struct {
        const char* what;
        QString xdgDataHome;
        QString home;
        QString expected;
    } cases[] = {
        {"XDG_DATA_HOME set", Q(dir / "xdg"), home, Q(dir / "xdg/tarvelo")},
        {"XDG_DATA_HOME with a trailing slash", Q(dir / "xdg") + "/", home, Q(dir / "xdg/tarvelo")},
        {"XDG_DATA_HOME unset or empty", QString(), home, homeData},
        {"XDG_DATA_HOME relative is ignored", QStringLiteral("xdg"), home, homeData},
        {"XDG_DATA_HOME dot-relative is ignored", QStringLiteral("./xdg"), home, homeData},
        {"no usable XDG_DATA_HOME nor home", QStringLiteral("xdg"), QStringLiteral("home"), QString()},
    };
    // perUserFolder stays true even in the last case, where no usable location leaves playerFiles
    // empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GameLocations found = FindGameLocations(Q(dir / "usr/bin"), c.xdgDataHome, c.home);
        EXPECT_EQ(found.playerFiles, c.expected);
        EXPECT_TRUE(found.perUserFolder);
    }
}

// Neither bin/datas nor share/tarvelo exists. gameFiles falls back to the executable's folder, and
// searched lists both candidates in the order they were tried.
TEST(FindGameLocations, NothingFoundNamesBothPlacesAndStillKeepsPlayerFilesOutOfTheWorkingDirectory) {
    TempDir dir;
    fs::create_directories(dir / "opt/bin");
    const GameLocations found = FindGameLocations(Q(dir / "opt/bin"), Q(dir / "xdg"), Q(dir / "home"));
    EXPECT_FALSE(found.gameFilesFound);
    EXPECT_EQ(found.gameFiles, Q(dir / "opt/bin"));
    EXPECT_EQ(found.searched, QStringList({Q(dir / "opt/bin"), Q(dir / "opt/share/tarvelo")}));
    // Even with no game files, the player files get the data-folder location rather than a path
    // relative to the working directory.
    EXPECT_EQ(found.playerFiles, Q(dir / "xdg/tarvelo"));
}

// ---- Preparing them ----

TEST(PrepareGameLocations, FirstRunCreatesAPrivateFolderAndCopiesBothTemplates) {
    // First run on an installed tree: nothing exists under new/ yet.
    TempDir dir;
    MakeInstalledTree(dir / "usr");
    // Neither the data folder nor its parents exist yet.
    const GameLocations found = FindGameLocations(Q(dir / "usr/bin"), Q(dir / "new/xdg"), Q(dir / "home"));
    // Preparing has to create new, new/xdg and new/xdg/tarvelo, then copy both templates.
    EXPECT_TRUE(PrepareGameLocations(found).isEmpty());

    const fs::path folder = dir / "new/xdg/tarvelo";
    EXPECT_EQ(Names(folder), (std::set<std::string>{"Opt.dat", "Rec.dat"})); // no temporary left over
    EXPECT_EQ(ReadText(folder / "Opt.dat"), "shipped settings");
    EXPECT_EQ(ReadText(folder / "Rec.dat"), "empty registry");
    // Both the final folder and the parent "new" made on the way are 0700, so every folder created
    // here is private.
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir / "new").permissions(), fs::perms::owner_all);
    // The registry holds the players' password digests: neither file is for other users.
    for (const char* name : {"Opt.dat", "Rec.dat"})
        EXPECT_EQ(fs::status(folder / name).permissions(), fs::perms::owner_read | fs::perms::owner_write)
            << name;
}

// A settings record of 5208 bytes with LanguageIndex `index` (little-endian at offset 5100), the
// rest a recognisable filler.
std::string SettingsWithLanguage(int index) {
    // 5208 bytes of filler 0x11. For index 2, bytes 5100 to 5103 become 02 00 00 00. char(index)
    // only holds the low byte, which is enough for the 1 and 2 used here.
    std::string bytes(5208, '\x11');
    bytes[5100] = char(index);
    bytes[5101] = bytes[5102] = bytes[5103] = '\0';
    return bytes;
}

// Which locale variable decides. LC_ALL=ru beats LANG=en (2); LANGUAGE=en:ru beats LANG=ru (1);
// LC_ALL=C beats LANG=ru (1); "rue_UA" is not ru (1). With nothing set, the result equals the
// template's 1.
TEST(PrepareGameLocations, FirstRunSpeaksTheLanguageTheLocaleAsksFor) {
    const struct {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        int expected;
    } cases[] = {
        {"", "", "", "ru_RU.UTF-8", 2},  {"", "ru_RU.UTF-8", "", "en_GB.UTF-8", 2},
        {"ru", "", "", "", 2},           {"ru:en", "", "", "C.UTF-8", 2},
        {"", "", "ru_UA.UTF-8", "", 2},  {"", "", "", "", 1},
        {"", "", "", "en_US.UTF-8", 1},  {"en:ru", "", "", "ru_RU.UTF-8", 1},
        {"", "C", "", "ru_RU.UTF-8", 1}, {"", "", "", "rue_UA", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("LANGUAGE=") + c.language + " LC_ALL=" + c.lcAll +
                     " LC_MESSAGES=" + c.lcMessages + " LANG=" + c.lang);
        TempDir dir;
        MakeInstalledTree(dir / "usr");
        // The template gets index 1, so a copy that was switched to 2 is told apart from a plain
        // copy.
        WriteText(dir / "usr/share/tarvelo/templates/Opt.dat", SettingsWithLanguage(1));
        // The environment is changed in a child only.
        const int result = RunInChild([&] {
            const std::pair<const char*, const char*> variables[] = {{"LANGUAGE", c.language},
                                                                     {"LC_ALL", c.lcAll},
                                                                     {"LC_MESSAGES", c.lcMessages},
                                                                     {"LANG", c.lang}};
            // setenv with an empty value leaves the variable set but empty, so these cases check
            // that an empty variable counts as if it were absent.
            for (const auto& [name, value] : variables)
                ::setenv(name, value, 1);
            const GameLocations found =
                FindGameLocations(Q(dir / "usr/bin"), Q(dir / "xdg"), Q(dir / "home"));
            return PrepareGameLocations(found).isEmpty() ? 0 : 1;
        });
        // The child's exit code is 0 only when preparing reported no problems.
        ASSERT_EQ(result, 0);
        // Read in the parent after the child has exited: the copy is on disk.
        const std::string copied = ReadText(dir / "xdg/tarvelo/Opt.dat");
        EXPECT_EQ(copied, SettingsWithLanguage(c.expected));
    }
}

// Opt.dat already exists with index 1. LANG asking for ru must not rewrite it.
TEST(PrepareGameLocations, LaterRunsKeepTheStoredLanguage) {
    TempDir dir;
    MakeInstalledTree(dir / "usr");
    WriteText(dir / "xdg/tarvelo/Opt.dat", SettingsWithLanguage(1));
    const int result = RunInChild([&] {
        ::setenv("LANG", "ru_RU.UTF-8", 1);
        const GameLocations found = FindGameLocations(Q(dir / "usr/bin"), Q(dir / "xdg"), Q(dir / "home"));
        return PrepareGameLocations(found).isEmpty() ? 0 : 1;
    });
    ASSERT_EQ(result, 0);
    EXPECT_EQ(ReadText(dir / "xdg/tarvelo/Opt.dat"), SettingsWithLanguage(1));
}

// Every mix of existing files. Only the missing one is copied; an existing file keeps its bytes.
TEST(PrepareGameLocations, ExistingPlayerFilesAreNeverReplaced) {
    const struct {
        const char* what;
        bool optThere;
        bool recThere;
    } cases[] = {
        {"both there", true, true},
        {"only Opt.dat there", true, false},
        {"only Rec.dat there", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        MakeInstalledTree(dir / "usr");
        const fs::path folder = dir / "xdg/tarvelo";
        fs::create_directories(folder);
        if (c.optThere)
            WriteText(folder / "Opt.dat", "player's settings");
        if (c.recThere)
            WriteText(folder / "Rec.dat", "player's registry");

        const GameLocations found = FindGameLocations(Q(dir / "usr/bin"), Q(dir / "xdg"), Q(dir / "home"));
        EXPECT_TRUE(PrepareGameLocations(found).isEmpty());
        EXPECT_EQ(ReadText(folder / "Opt.dat"), c.optThere ? "player's settings" : "shipped settings");
        EXPECT_EQ(ReadText(folder / "Rec.dat"), c.recThere ? "player's registry" : "empty registry");
        // No temporary file is left beside the two.
        EXPECT_EQ(Names(folder), (std::set<std::string>{"Opt.dat", "Rec.dat"}));
    }
}

// With a runtime folder, preparing copies nothing beside the game files and creates no data
// folder.
TEST(PrepareGameLocations, RuntimeFolderIsLeftAsItIs) {
    TempDir dir;
    fs::create_directories(dir / "game/datas");
    const GameLocations found = FindGameLocations(Q(dir / "game"), Q(dir / "xdg"), Q(dir / "home"));
    EXPECT_TRUE(PrepareGameLocations(found).isEmpty());
    EXPECT_EQ(Names(dir / "game"), (std::set<std::string>{"datas"}));
    EXPECT_FALSE(fs::exists(dir / "xdg"));
}

// Only the Opt.dat template is spoiled. The message must name the target, the template and the
// reason, and Rec.dat must still be copied.
TEST(PrepareGameLocations, MissingOrUnreadableTemplateIsReportedWithBothFiles) {
    const struct {
        const char* what;
        std::function<void(const fs::path&)> spoil; // applied to the Opt.dat template
        const char* reason;
    } cases[] = {
        {"missing", [](const fs::path& t) { fs::remove(t); }, "File not found"},
        {"a folder",
         [](const fs::path& t) {
             // A folder in place of the template.
             fs::remove(t);
             fs::create_directory(t);
         },
         "This is a folder, not a file"},
        // Opened the usual way, a pipe nobody writes into holds the start for ever.
        {"a named pipe",
         [](const fs::path& t) {
             fs::remove(t);
             // The ASSERT only leaves this lambda. If mkfifo fails, the later check fails on the
             // message.
             ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0);
         },
         "This is a named pipe (FIFO), not a regular file"},
        {"a link to /dev/zero",
         [](const fs::path& t) {
             fs::remove(t);
             // Reading through this link would never reach an end of file.
             fs::create_symlink("/dev/zero", t);
         },
         "This is a device, not a regular file"},
        {"a symbolic link loop",
         [](const fs::path& t) {
             fs::remove(t);
             // Relative targets inside the templates folder: Opt.dat points to Opt.dat.b and
             // Opt.dat.b back to Opt.dat, so the names never resolve.
             fs::create_symlink(t.filename().string() + ".b", t);
             fs::create_symlink(t.filename(), t.string() + ".b");
         },
         "The symbolic links loop back on themselves"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        MakeInstalledTree(dir / "usr");
        // Rec.dat's template stays intact, so its copy shows that one bad template does not stop
        // the other.
        c.spoil(dir / "usr/share/tarvelo/templates/Opt.dat");
        const GameLocations found = FindGameLocations(Q(dir / "usr/bin"), Q(dir / "xdg"), Q(dir / "home"));

        // In a child with a time limit: a start that waits on the template fails instead of hanging.
        const QString expected =
            QStringLiteral("Could not create %1 from %2: %3")
                .arg(Q(dir / "xdg/tarvelo/Opt.dat"), Q(dir / "usr/share/tarvelo/templates/Opt.dat"),
                     QLatin1String(c.reason));
        // The child gets a time limit of 10, so a load that blocks on the pipe ends as a failed
        // result instead of a hung test run.
        const int result = RunInChild(
            [&] {
                const QStringList problems = PrepareGameLocations(found);
                return problems == QStringList{expected} ? 0 : 1;
            },
            10);
        EXPECT_EQ(result, 0) << "expected the one problem: " << expected.toStdString();
        // The other file is still prepared, and no partial Opt.dat is left.
        EXPECT_EQ(Names(dir / "xdg/tarvelo"), (std::set<std::string>{"Rec.dat"}));
    }
}

// The Rec.dat template loses every permission. The load must then report access denied while
// Opt.dat is still copied.
TEST(PrepareGameLocations, TemplateTheUserMayNotReadIsReported) {
    TempDir dir;
    // 0755 lets another user pass through the scratch folder to the tree.
    fs::permissions(dir.path(), fs::perms(0755));
    MakeInstalledTree(dir / "usr");
    fs::permissions(dir / "usr/share/tarvelo/templates/Rec.dat", fs::perms::none);
    fs::create_directories(dir / "xdg");
    // 0777 lets the unprivileged user create tarvelo inside xdg.
    fs::permissions(dir / "xdg", fs::perms(0777));
    const GameLocations found = FindGameLocations(Q(dir / "usr/bin"), Q(dir / "xdg"), Q(dir / "home"));

    // Runs as another user, because the superuser reads files without regard to their permission
    // bits.
    const int result = support::RunUnprivileged([&] {
        const QStringList problems = PrepareGameLocations(found);
        if (problems.size() != 1)
            return 1;
        if (!problems[0].contains(Q(dir / "xdg/tarvelo/Rec.dat")) ||
            !problems[0].contains(Q(dir / "usr/share/tarvelo/templates/Rec.dat")) ||
            !problems[0].endsWith(QStringLiteral("File access denied")))
            return 2;
        return 0;
    });
    // Skips the test when no unprivileged user is available to run the child.
    SKIP_WITHOUT_UNPRIVILEGED_USER(result);
    EXPECT_EQ(result, 0);
    // Checked in the parent: Opt.dat was still copied, and nothing was left for Rec.dat.
    EXPECT_EQ(Names(dir / "xdg/tarvelo"), (std::set<std::string>{"Opt.dat"}));
}

// A regular file at the data-folder path: creating the folder fails with "Not a directory".
TEST(PrepareGameLocations, DataFolderThatCannotBeCreatedIsReportedByName) {
    TempDir dir;
    MakeInstalledTree(dir / "usr");
    WriteText(dir / "xdg", "a file where the data folder should be");
    const GameLocations found = FindGameLocations(Q(dir / "usr/bin"), Q(dir / "xdg"), Q(dir / "home"));

    const QStringList problems = PrepareGameLocations(found);
    ASSERT_EQ(problems.size(), 1);
    // Exactly one problem, naming xdg itself, not xdg/tarvelo. The copies that could not follow
    // are not reported one by one.
    EXPECT_EQ(problems[0],
              QStringLiteral(
                  "Could not create the folder %1 for the player's files (Opt.dat, Rec.dat): Not a directory")
                  .arg(Q(dir / "xdg")));
}

// xdg is 0555: an ordinary user cannot create tarvelo inside it.
TEST(PrepareGameLocations, ReadOnlyDataFolderIsReported) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    MakeInstalledTree(dir / "usr");
    fs::create_directories(dir / "xdg");
    fs::permissions(dir / "xdg", fs::perms(0555));
    const GameLocations found = FindGameLocations(Q(dir / "usr/bin"), Q(dir / "xdg"), Q(dir / "home"));

    const int result = support::RunUnprivileged([&] {
        const QStringList problems = PrepareGameLocations(found);
        return problems.size() == 1 && problems[0].contains(Q(dir / "xdg/tarvelo")) &&
                       problems[0].endsWith(QStringLiteral("Permission denied"))
                   ? 0
                   : 1;
    });
    SKIP_WITHOUT_UNPRIVILEGED_USER(result);
    EXPECT_EQ(result, 0);
    // Nothing was created in the read-only folder.
    EXPECT_FALSE(fs::exists(dir / "xdg/tarvelo"));
}

// No datas anywhere. The one problem lists each datas path tried, one per line, runtime first.
TEST(PrepareGameLocations, GameFilesNotFoundNamesEveryPlaceLookedIn) {
    TempDir dir;
    fs::create_directories(dir / "opt/bin");
    const GameLocations found = FindGameLocations(Q(dir / "opt/bin"), Q(dir / "xdg"), Q(dir / "home"));

    const QStringList problems = PrepareGameLocations(found);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(Q(dir / "opt/bin/datas") + "\n" + Q(dir / "opt/share/tarvelo/datas")))
        << problems[0].toStdString();
    // The folder for the player's files exists for the save at exit, but without templates there
    // is nothing to copy into it.
    EXPECT_TRUE(fs::is_directory(dir / "xdg/tarvelo"));
    // The folder is created, yet stays empty because there are no templates to copy.
    EXPECT_TRUE(Names(dir / "xdg/tarvelo").empty());
}

// Empty data folder and empty home: the game files are found, but the player files have nowhere to
// go. The problem names XDG_DATA_HOME.
TEST(PrepareGameLocations, NoPlaceForThePlayerFilesIsReported) {
    TempDir dir;
    MakeInstalledTree(dir / "usr");
    const GameLocations found = FindGameLocations(Q(dir / "usr/bin"), QString(), QString());
    const QStringList problems = PrepareGameLocations(found);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("XDG_DATA_HOME"))) << problems[0].toStdString();
}

// ---- The copy that never replaces ----

TEST(CopyIfAbsent, FileThatAppearedMeanwhileWinsAndKeepsItsBytes) {
    // The copy is asked for although the target exists: what happens when another start of the
    // game created it after this one looked.
    TempDir dir;
    // CopyIfAbsent is called directly, with the target already in place.
    WriteText(dir / "template", "shipped");
    WriteText(dir / "data/Rec.dat", "the other start's registry");
    const CopyOutcome outcome = CopyIfAbsent(Q(dir / "template"), Q(dir / "data/Rec.dat"));
    // Kept: the existing file wins, its bytes stay, and no temporary is left in data.
    EXPECT_EQ(outcome.result, CopyResult::Kept);
    EXPECT_EQ(ReadText(dir / "data/Rec.dat"), "the other start's registry");
    EXPECT_EQ(Names(dir / "data"), (std::set<std::string>{"Rec.dat"}));
}

// A dangling link in the target's place counts as present. It is neither replaced nor followed to
// create its target.
TEST(CopyIfAbsent, SymbolicLinkInThePlaceIsNotFollowedNorReplaced) {
    TempDir dir;
    WriteText(dir / "template", "shipped");
    fs::create_directories(dir / "data");
    fs::create_symlink(dir / "elsewhere/Opt.dat", dir / "data/Opt.dat");
    const CopyOutcome outcome = CopyIfAbsent(Q(dir / "template"), Q(dir / "data/Opt.dat"));
    EXPECT_EQ(outcome.result, CopyResult::Kept);
    // symlink_status looks at the link itself, so this checks that the link is still there.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "data/Opt.dat")));
    // Nothing was written through the link.
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

// A larger file with every byte value: the copy must match byte for byte and report Copied.
TEST(CopyIfAbsent, CopiesEveryByteOfABinaryFile) {
    TempDir dir;
    std::string bytes(20000, '\0'); // larger than one read, with zero bytes in it
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7) % 256);
    WriteText(dir / "template", bytes);
    fs::create_directories(dir / "data");
    const CopyOutcome outcome = CopyIfAbsent(Q(dir / "template"), Q(dir / "data/Opt.dat"));
    EXPECT_EQ(outcome.result, CopyResult::Copied);
    EXPECT_EQ(ReadText(dir / "data/Opt.dat"), bytes);
}

} // namespace
