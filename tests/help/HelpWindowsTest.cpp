// The rules viewer and the about box, opened, clicked and reactivated as a player does, with the
// main window's texts and message boxes from a stand-in.

#include "tests/support/BuildPaths.h"
#include "tests/support/Hosts.h"
#include "ui/AboutBox.h"
#include "ui/RulesViewer.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Declared first in a fixture, so the application exists before its windows.
struct AppGuard {
    AppGuard() { support::EnsureApplication(); }
};

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Where the first line of the block holding probe starts, in pixels from the left of the view's
// text area, once the document is laid out at the viewer's width.
qreal LineStart(QTextEdit* edit, const QString& probe) {
    QTextDocument* doc = edit->document();
    doc->setTextWidth(edit->viewport()->width());
    const QTextBlock block = doc->findBlock(doc->toPlainText().indexOf(probe));
    doc->documentLayout()->blockBoundingRect(block); // lays the block out
    return block.layout()->lineAt(0).naturalTextRect().left();
}

class RulesViewerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    void TearDown() override { viewer.hide(); }
    bool writeRules(int language, const QByteArray& bytes) {
        return WriteFile(folder.filePath(QStringLiteral("help.%1").arg(language)), bytes);
    }
    // The viewer opened (again) in `language`: every showing reads the rules file.
    void open(int language) {
        host.settings.SetLanguageIndex(language);
        viewer.hide();
        viewer.show();
    }
    QTextEdit* text() const { return viewer.findChild<QTextEdit*>(QStringLiteral("rulesText")); }
    QString shownText() const { return text()->toPlainText(); }
    QStringList& errors() { return host.prompt.errors; }

    AppGuard app;
    QTemporaryDir folder;
    support::FakeHost host;
    RulesViewer viewer{host, host.prompt, folder.path()};
};

TEST_F(RulesViewerTest, LoadsTheRulesFileOfTheCurrentLanguageAtEveryActivation) {
    ASSERT_TRUE(writeRules(1, "{\\rtf1\\ansi\\ansicpg1252 English \\b rules\\b0\\par}"));
    ASSERT_TRUE(writeRules(2, "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e0\\'e2\\'e8\\'eb\\'e0\\par}"));

    open(2);
    EXPECT_EQ(viewer.windowTitle(), "Правила игры");
    EXPECT_EQ(shownText(), "Правила");

    open(1);
    EXPECT_EQ(viewer.windowTitle(), "Game rules");
    EXPECT_EQ(shownText(), "English rules");
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(RulesViewerTest, MissingFileIsReportedAndTheTextHeldBeforeStays) {
    open(2);
    ASSERT_EQ(errors().size(), 1);
    EXPECT_EQ(errors()[0], "Cannot open file " + folder.filePath("help.2"));
    EXPECT_EQ(shownText(), "");
    EXPECT_EQ(viewer.windowTitle(), "Правила игры");

    ASSERT_TRUE(writeRules(1, "{\\rtf1 Kept}"));
    open(1);
    open(2);
    ASSERT_EQ(errors().size(), 2);
    EXPECT_EQ(errors()[1], "Cannot open file " + folder.filePath("help.2"));
    EXPECT_EQ(shownText(), "Kept");
}

TEST_F(RulesViewerTest, UnreadableFilesAreReportedAndTheTextHeldBeforeStays) {
    ASSERT_TRUE(writeRules(1, "{\\rtf1 Kept}"));
    open(host.settings.LanguageIndex());
    ASSERT_EQ(shownText(), "Kept");

    host.settings.SetLanguageIndex(2);
    // A folder in the place of the file cannot be opened.
    ASSERT_TRUE(QDir(folder.path()).mkdir("help.2"));
    open(host.settings.LanguageIndex());
    // A file far beyond any rules text (sparse, so it costs no disk) is not read whole.
    ASSERT_TRUE(QDir(folder.path()).rmdir("help.2"));
    QFile huge(folder.filePath("help.2"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(64LL * 1024 * 1024));
    huge.close();
    open(host.settings.LanguageIndex());

    ASSERT_EQ(errors().size(), 2);
    EXPECT_EQ(errors()[0],
              "Cannot open file " + folder.filePath("help.2") + ": This is a folder, not a file");
    EXPECT_EQ(errors()[1], "The file " + folder.filePath("help.2") + " is too large to show");
    EXPECT_EQ(shownText(), "Kept");
}

TEST_F(RulesViewerTest, WhatIsNotARegularFileIsRefusedAtOnceAndNamed) {
    ASSERT_TRUE(writeRules(2, "{\\rtf1 Kept}"));
    open(2);
    ASSERT_EQ(shownText(), "Kept");
    const QString path = folder.filePath("help.2");
    const QByteArray name = QFile::encodeName(path);
    const struct {
        const char* what;
        std::function<bool()> make;
        const char* reason;
    } cases[] = {
        // Opened the usual way, a pipe nobody writes into freezes the game at F1 for ever.
        {"a named pipe", [&] { return ::mkfifo(name.constData(), 0600) == 0; },
         "This is a named pipe (FIFO), not a regular file"},
        // Read the usual way, it fills memory.
        {"a link to /dev/zero", [&] { return ::symlink("/dev/zero", name.constData()) == 0; },
         "This is a device, not a regular file"},
        {"a symbolic link loop", [&] { return ::symlink(name.constData(), name.constData()) == 0; },
         "The symbolic links loop back on themselves"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(c.make());
        errors().clear();
        ::alarm(20); // a viewer that waits on the file ends this test rather than hanging it
        open(2);
        ::alarm(0);
        ASSERT_EQ(errors().size(), 1);
        EXPECT_EQ(errors()[0], "Cannot open file " + path + ": " + c.reason);
        EXPECT_EQ(shownText(), "Kept");
    }
}

TEST_F(RulesViewerTest, AFileOverOneMegabyteIsRefusedAndOneOfItsSizeIsShown) {
    // The shipped rules are a few kilobytes; a file past the cap is no rules file.
    const QByteArray head = "{\\rtf1 Big rules}";
    const QByteArray atTheCap = head + QByteArray(1024 * 1024 - head.size(), ' ');
    ASSERT_EQ(atTheCap.size(), 1024 * 1024);
    ASSERT_TRUE(writeRules(1, atTheCap));
    open(1);
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_TRUE(shownText().startsWith("Big rules"));
    ASSERT_TRUE(writeRules(1, atTheCap + ' '));
    open(1);
    ASSERT_EQ(errors().size(), 1);
    EXPECT_EQ(errors()[0], "The file " + folder.filePath("help.1") + " is too large to show");
    EXPECT_TRUE(shownText().startsWith("Big rules")) << "the text held before stays";
}

TEST_F(RulesViewerTest, PlainTextFileIsShownAsPlainText) {
    ASSERT_TRUE(writeRules(1, "Rules in plain text\r\n{\\b braces stay} \\par too\r\n"));
    open(host.settings.LanguageIndex());
    EXPECT_EQ(shownText(), "Rules in plain text\n{\\b braces stay} \\par too\n");
    EXPECT_TRUE(errors().isEmpty());

    ASSERT_TRUE(writeRules(2, "\xcf\xf0\xe0\xe2\xe8\xeb\xe0 \xe8\xe3\xf0\xfb")); // Windows-1251
    open(2);
    EXPECT_EQ(shownText(), "Правила игры");
}

TEST_F(RulesViewerTest, CentresWhatTheFileDoesNotAlign) {
    viewer.show();
    ASSERT_TRUE(writeRules(1, "{\\rtf1 Unaligned\\par\\pard Left\\par\\qr Right\\par}"));
    open(host.settings.LanguageIndex());
    const qreal width = text()->viewport()->width();
    const qreal centred = LineStart(text(), "Unaligned");
    EXPECT_GT(centred, width / 4);
    EXPECT_LT(centred, width / 2);
    EXPECT_LT(LineStart(text(), "Left"), 10);
    EXPECT_GT(LineStart(text(), "Right"), width / 2);

    ASSERT_TRUE(writeRules(1, "Plain"));
    open(host.settings.LanguageIndex());
    EXPECT_GT(LineStart(text(), "Plain"), width / 4);
    viewer.hide();
}

TEST_F(RulesViewerTest, ShowingLoadsAndReturningFromAnotherWindowReloads) {
    ASSERT_TRUE(writeRules(1, "{\\rtf1 First}"));
    viewer.show();
    EXPECT_EQ(shownText(), "First");

    // The activation that follows the showing does not read the file again.
    ASSERT_TRUE(writeRules(1, "{\\rtf1 Second}"));
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&viewer, &activate);
    EXPECT_EQ(shownText(), "First");

    // Back from another window: read again.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&viewer, &deactivate);
    QApplication::sendEvent(&viewer, &activate);
    EXPECT_EQ(shownText(), "Second");

    // Whatever the view holds, the next showing reads the file.
    text()->setPlainText("changed meanwhile");
    viewer.hide();
    viewer.show();
    EXPECT_EQ(shownText(), "Second");
    viewer.hide();
}

TEST_F(RulesViewerTest, ItsOwnErrorBoxDoesNotMakeItReportAgain) {
    host.settings.SetLanguageIndex(2);
    // The real box takes the activation while it is open and gives it back when it closes.
    host.prompt.duringError = [this] {
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(&viewer, &deactivate);
    };
    viewer.show();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&viewer, &activate);
    EXPECT_EQ(errors().size(), 1);

    // A real return from another window reads (and reports) again.
    host.prompt.duringError = nullptr;
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&viewer, &deactivate);
    QApplication::sendEvent(&viewer, &activate);
    EXPECT_EQ(errors().size(), 2);
    viewer.hide();
}

TEST_F(RulesViewerTest, FillsItsClientAreaAndWrapsAtItsWidth) {
    viewer.show();
    EXPECT_EQ(viewer.size(), QSize(376, 399));
    EXPECT_EQ(text()->geometry(), viewer.rect());
    viewer.resize(500, 300);
    QApplication::processEvents();
    EXPECT_EQ(text()->geometry(), viewer.rect());
    EXPECT_EQ(text()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(text()->lineWrapMode(), QTextEdit::WidgetWidth);
    viewer.hide();
}

// The keys as a reader presses them on the shipped rules: every scrolling key moves the view, no
// key moves a text cursor or types, and none is drawn.
TEST_F(RulesViewerTest, KeysScrollTheReadOnlyViewWithoutATextCursor) {
    RulesViewer shipped(host, host.prompt, QString::fromUtf8(buildpaths::SourceDir()) + "/assets/help");
    host.settings.SetLanguageIndex(1);
    shipped.show();
    ASSERT_TRUE(support::ActivateAndWait(&shipped));
    auto* view = shipped.findChild<QTextEdit*>(QStringLiteral("rulesText"));
    ASSERT_TRUE(view->hasFocus());
    const QScrollBar* bar = view->verticalScrollBar();
    ASSERT_GT(bar->maximum(), bar->pageStep());
    const QString text = view->toPlainText();

    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(bar->value(), bar->singleStep());
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), bar->pageStep());
    QTest::keyClick(view, Qt::Key_PageUp);
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    // Typing changes nothing, and no caret is drawn.
    QTest::keyClicks(view, "typed");
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(view->toPlainText(), text);
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_FALSE(view->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_FALSE(view->textInteractionFlags() & Qt::TextEditable);
    shipped.hide();
}

TEST_F(RulesViewerTest, AScrollBarShowsThatMoreOfTheRulesFollows) {
    // The shipped rules are several times taller than the window.
    RulesViewer shipped(host, host.prompt, QString::fromUtf8(buildpaths::SourceDir()) + "/assets/help");
    for (const int language : {1, 2}) {
        host.settings.SetLanguageIndex(language);
        shipped.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shipped));
        const QScrollBar* bar =
            shipped.findChild<QTextEdit*>(QStringLiteral("rulesText"))->verticalScrollBar();
        EXPECT_TRUE(bar->isVisible()) << language;
        EXPECT_GT(bar->maximum(), 0) << language;
        shipped.hide();
    }
    // A text that fits needs none.
    ASSERT_TRUE(writeRules(1, "{\\rtf1 Short rules\\par}"));
    open(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    EXPECT_FALSE(text()->verticalScrollBar()->isVisible());
}

TEST_F(RulesViewerTest, ALanguageIndexOtherThanOneOrTwoReadsTheEnglishRules) {
    // Every other text reads English then; so do the rules.
    ASSERT_TRUE(writeRules(1, "{\\rtf1 English rules}"));
    for (const int index : {0, 3, -1}) {
        open(index);
        EXPECT_EQ(shownText(), "English rules") << index;
        EXPECT_EQ(viewer.windowTitle(), "Game rules") << index;
    }
    EXPECT_TRUE(errors().isEmpty()) << errors().join("; ").toStdString();
}

TEST_F(RulesViewerTest, ShippedRulesFilesReadAsRichTextInTheirLanguage) {
    RulesViewer shipped(host, host.prompt, QString::fromUtf8(buildpaths::SourceDir()) + "/assets/help");
    struct Row {
        int language;
        const char* expected;
    };
    for (const Row row : {Row{1, "The rules of the game"}, Row{2, "Правила игры"}}) {
        host.settings.SetLanguageIndex(row.language);
        shipped.show();
        const QString shown = shipped.findChild<QTextEdit*>(QStringLiteral("rulesText"))->toPlainText();
        shipped.hide();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(row.expected))) << row.language;
        EXPECT_FALSE(shown.contains(QLatin1Char('\\'))) << row.language;
        EXPECT_FALSE(shown.contains(QLatin1String("Arial"))) << row.language;
    }
    EXPECT_TRUE(errors().isEmpty());
}

class AboutBoxTest : public ::testing::Test {
protected:
    AboutBoxTest() {
        credits = files.filePath("CREDITS.md");
        QFile file(credits);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write("# Credits of this test\n") > 0);
        file.close();
        about = make(QString(), credits);
    }
    // Each address handed to the desktop is kept, with what the file it names holds, read as the
    // desktop's viewer would read it.
    std::unique_ptr<AboutBox> make(const QString& picture, const QString& creditsPath) {
        return std::make_unique<AboutBox>(host, picture, creditsPath, [this](const QUrl& url) {
            opened.push_back(url);
            QFile file(url.toLocalFile());
            shown.push_back(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
            return true;
        });
    }
    template <typename T = QLabel> T* child(const char* name) const {
        return about->findChild<T*>(QLatin1String(name));
    }
    AppGuard app;
    support::FakeHost host;
    QTemporaryDir files;
    QString credits;
    std::vector<QUrl> opened;
    std::vector<QString> shown;
    std::unique_ptr<AboutBox> about;
};

// The credits read as a link: blue, underlined, with a pointer of its own; no line of the box names
// an address of the game, as it has none.
TEST_F(AboutBoxTest, TheCreditsLookLikeALinkAndNoLineIsAnAddress) {
    about->show();
    EXPECT_EQ(child("creditsLabel")->text(), QStringLiteral("Credits and licences"));
    EXPECT_TRUE(child("creditsLabel")->isVisible());
    EXPECT_TRUE(child("creditsLabel")->font().underline());
    EXPECT_EQ(child("creditsLabel")->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(child("creditsLabel")->cursor().shape(), Qt::DragMoveCursor);
    for (const QLabel* line : about->findChildren<QLabel*>()) {
        EXPECT_FALSE(line->text().contains(QLatin1Char('@'))) << line->text().toStdString();
        EXPECT_FALSE(line->text().contains(QLatin1String("://"))) << line->text().toStdString();
        EXPECT_FALSE(line->text().contains(QLatin1String("example"))) << line->text().toStdString();
    }
    about->hide();
}

// The texts themselves are in the table of tests/dialogs/DialogTextsTest.
TEST_F(AboutBoxTest, EachLineFitsItsLongerRussianText) {
    host.settings.SetLanguageIndex(2);
    about->show();
    EXPECT_EQ(child("creditsLabel")->text(), QStringLiteral("Авторы и лицензии"));
    // Each line fits its text, and the box fits each line.
    EXPECT_EQ(child("authorLabel")->width(), child("authorLabel")->sizeHint().width());
    EXPECT_EQ(child("creditsLabel")->width(), child("creditsLabel")->sizeHint().width());
    for (QLabel* line :
         {child("versionLabel"), child("authorLabel"), child("rightsLabel"), child("creditsLabel")})
        EXPECT_LE(line->geometry().right(), about->width() - 8) << line->text().toStdString();
    about->hide();
}

// Tab moves the focus between the button and the link, and the one that has it shows it: the link
// gets a frame it does not have otherwise. Enter on the link opens the credits, on the button closes.
TEST_F(AboutBoxTest, TabShowsTheFocusAndEnterActsOnWhatHasIt) {
    about->show();
    ASSERT_TRUE(support::ActivateAndWait(about.get()));
    QLabel* link = child("creditsLabel");
    ASSERT_EQ(QApplication::focusWidget(), child<QPushButton>("okButton"));
    const QImage unfocused = link->grab().toImage();
    support::KeyOn(about.get(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), link);
    EXPECT_NE(link->grab().toImage(), unfocused) << "the focus is not shown";
    support::KeyOn(about.get(), Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(credits));
    EXPECT_TRUE(about->isVisible());
    support::KeyOn(about.get(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>("okButton"));
    EXPECT_EQ(link->grab().toImage(), unfocused);
    support::KeyOn(about.get(), Qt::Key_Return);
    EXPECT_FALSE(about->isVisible());
}

// A click on the link hands the desktop the local credits file, which is there to be read.
TEST_F(AboutBoxTest, ClickOnTheLinkOpensTheCreditsFileAndOkCloses) {
    about->show();
    QTest::mouseClick(child("creditsLabel"), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].isLocalFile()) << opened[0].toString().toStdString();
    EXPECT_EQ(opened[0].toLocalFile(), credits);
    EXPECT_EQ(shown[0], QStringLiteral("# Credits of this test\n"));
    EXPECT_TRUE(about->isVisible());
    QTest::mouseClick(child("rightsLabel"), Qt::LeftButton); // the licence line is not a link
    EXPECT_EQ(opened.size(), 1u);

    QTest::mouseClick(child<QPushButton>("okButton"), Qt::LeftButton);
    EXPECT_FALSE(about->isVisible());
}

// Without a credits file the box points to nothing: the link is left out, Tab does not reach it, and
// Enter still closes.
TEST_F(AboutBoxTest, WithoutACreditsFileTheLinkIsLeftOut) {
    about = make(QString(), QString());
    about->show();
    ASSERT_TRUE(support::ActivateAndWait(about.get()));
    EXPECT_FALSE(child("creditsLabel")->isVisible());
    support::KeyOn(about.get(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), child("creditsLabel"));
    support::KeyOn(about.get(), Qt::Key_Return);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(about->isVisible());
}

// The credits come from the runtime folder's copy beside the game's files, or from the documentation
// folder of an installed tree (the game's files in share/tarvelo, the credits in share/doc/tarvelo).
TEST(AboutBoxCredits, FoundBesideTheGameOrInTheInstalledDocumentation) {
    struct Row {
        const char* name;
        std::vector<const char*> files; // made under the tree, as files
        std::vector<const char*> folders;
        const char* expected; // relative to the tree; "" for none
    };
    const Row rows[] = {
        {"runtime folder", {"share/tarvelo/CREDITS.md"}, {}, "share/tarvelo/CREDITS.md"},
        {"installed", {"share/doc/tarvelo/CREDITS.md"}, {}, "share/doc/tarvelo/CREDITS.md"},
        {"both: the game's own copy",
         {"share/tarvelo/CREDITS.md", "share/doc/tarvelo/CREDITS.md"},
         {},
         "share/tarvelo/CREDITS.md"},
        {"none", {"share/doc/tarvelo/copyright"}, {}, ""},
        {"a folder of that name", {}, {"share/tarvelo/CREDITS.md", "share/doc/tarvelo/CREDITS.md"}, ""},
    };
    for (const Row& row : rows) {
        QTemporaryDir tree;
        ASSERT_TRUE(tree.isValid());
        const QDir root(tree.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("share/tarvelo")));
        for (const char* folder : row.folders)
            ASSERT_TRUE(root.mkpath(QLatin1String(folder)));
        for (const char* name : row.files) {
            ASSERT_TRUE(root.mkpath(QFileInfo(root.filePath(QLatin1String(name))).path()));
            QFile file(root.filePath(QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const QString expected = *row.expected ? root.filePath(QLatin1String(row.expected)) : QString();
        EXPECT_EQ(AboutBox::CreditsFile(root.filePath(QStringLiteral("share/tarvelo"))), expected)
            << row.name;
    }
    EXPECT_EQ(AboutBox::CreditsFile(QString()), QString());
}

// The build lays the credits beside the program in its runtime folder, where `make run` starts it.
TEST(AboutBoxCredits, TheRuntimeFolderHasItsCopy) {
    const QString found = AboutBox::CreditsFile(QString::fromUtf8(buildpaths::GameDir()));
    ASSERT_FALSE(found.isEmpty());
    QFile shipped(found);
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_TRUE(shipped.readAll().startsWith("# Credits"));
}

TEST_F(AboutBoxTest, PictureComesFromItsFileOrIsLeftEmpty) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage picture(33, 33, QImage::Format_RGB888);
    picture.fill(Qt::red);
    const QString path = folder.filePath("about.bmp");
    ASSERT_TRUE(picture.save(path, "BMP"));
    about = make(path, credits);
    ASSERT_FALSE(child("aboutPicture")->pixmap().isNull());
    EXPECT_EQ(child("aboutPicture")->pixmap().toImage().pixelColor(16, 16), QColor(Qt::red));

    about = make(folder.filePath("missing.bmp"), credits);
    EXPECT_TRUE(child("aboutPicture")->pixmap().isNull());
}

} // namespace
