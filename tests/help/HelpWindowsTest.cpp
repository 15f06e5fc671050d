// The rules viewer (TForm9) and the about box (TForm8), driven through their handlers and events
// with a fake main window.

#include "ui/AppSettings.h"
#include "ui/GameHost.h"
#include "ui/Prompt.h"
#include "ui/Unit8.h"
#include "ui/Unit9.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <cstdlib>
#include <vector>

// Under LeakSanitizer: fontconfig keeps what it allocated for font lookups until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

void EnsureApp() {
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) // also when run by hand, without a display
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_help";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives for the whole test run
}

// Declared first in a fixture, so the application exists before its windows.
struct AppGuard {
    AppGuard() { EnsureApp(); }
};

class FakePrompt : public Prompt {
public:
    void info(const QString& text) override { infos.push_back(text); }
    void error(const QString& text) override {
        errors.push_back(text);
        if (duringError)
            duringError();
    }
    std::vector<QString> infos;
    std::vector<QString> errors;
    std::function<void()> duringError; // what the real box would do to the windows meanwhile
};

// The main window as the help windows see it: the language and its texts.
class FakeHost : public GameHost {
public:
    tarvelo::PlayerRegistry& registry() override { std::abort(); }
    tarvelo::SettingsRecord& settings() override { std::abort(); }
    tarvelo::Match& match() override { std::abort(); }
    QString languageText(int entry) const override {
        const bool russian = language == 2;
        switch (entry) {
        case 12:
            return russian ? QStringLiteral("Правила игры") : QStringLiteral("Game rules");
        case 13:
            return russian ? QStringLiteral("Об игре") : QStringLiteral("About ...");
        case 38:
            return russian ? QStringLiteral("Все права защищены") : QStringLiteral("All rights reserved");
        case 39:
            return russian ? QStringLiteral("Автор: Тарвело") : QStringLiteral("Author: Tarvelo");
        case 40:
            return russian ? QStringLiteral("Версия 1.0") : QStringLiteral("Version 1.0");
        default:
            return QStringLiteral("entry %1").arg(entry);
        }
    }
    int languageIndex() const override { return language; }
    Prompt& prompt() override { return fakePrompt; }
    void enableGameCommands() override {}
    void singlePlayerChosen(int, const QString&) override {}
    void twoPlayersChosen(const QString&, const QString&) override {}

    int language = 1;
    FakePrompt fakePrompt;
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

class RulesViewer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        viewer.setRulesFolder(folder.path());
    }
    bool writeRules(int language, const QByteArray& bytes) {
        return WriteFile(folder.filePath(QStringLiteral("help.%1").arg(language)), bytes);
    }
    QString shownText() const { return viewer.RichEdit1->toPlainText(); }

    AppGuard app;
    QTemporaryDir folder;
    FakeHost host;
    TForm9 viewer{host};
};

TEST_F(RulesViewer, LoadsTheRulesFileOfTheCurrentLanguageAtEveryActivation) {
    ASSERT_TRUE(writeRules(1, "{\\rtf1\\ansi\\ansicpg1252 English \\b rules\\b0\\par}"));
    ASSERT_TRUE(writeRules(2, "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e0\\'e2\\'e8\\'eb\\'e0\\par}"));

    host.language = 2;
    viewer.FormActivate();
    EXPECT_EQ(viewer.windowTitle(), "Правила игры");
    EXPECT_EQ(shownText(), "Правила");

    host.language = 1;
    viewer.FormActivate();
    EXPECT_EQ(viewer.windowTitle(), "Game rules");
    EXPECT_EQ(shownText(), "English rules");
    EXPECT_TRUE(host.fakePrompt.errors.empty());
}

TEST_F(RulesViewer, MissingFileIsReportedAndTheTextHeldBeforeStays) {
    host.language = 2;
    viewer.FormActivate();
    ASSERT_EQ(host.fakePrompt.errors.size(), 1u);
    EXPECT_EQ(host.fakePrompt.errors[0], "Cannot open file help.2");
    EXPECT_EQ(shownText(), "");
    EXPECT_EQ(viewer.windowTitle(), "Правила игры");

    ASSERT_TRUE(writeRules(1, "{\\rtf1 Kept}"));
    host.language = 1;
    viewer.FormActivate();
    host.language = 2;
    viewer.FormActivate();
    ASSERT_EQ(host.fakePrompt.errors.size(), 2u);
    EXPECT_EQ(host.fakePrompt.errors[1], "Cannot open file help.2");
    EXPECT_EQ(shownText(), "Kept");
}

TEST_F(RulesViewer, UnreadableFilesAreReportedAndTheTextHeldBeforeStays) {
    ASSERT_TRUE(writeRules(1, "{\\rtf1 Kept}"));
    viewer.FormActivate();
    ASSERT_EQ(shownText(), "Kept");

    host.language = 2;
    // A folder in the place of the file cannot be opened.
    ASSERT_TRUE(QDir(folder.path()).mkdir("help.2"));
    viewer.FormActivate();
    // A file far beyond any rules text (sparse, so it costs no disk) is not read whole.
    ASSERT_TRUE(QDir(folder.path()).rmdir("help.2"));
    QFile huge(folder.filePath("help.2"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(64LL * 1024 * 1024));
    huge.close();
    viewer.FormActivate();

    ASSERT_EQ(host.fakePrompt.errors.size(), 2u);
    EXPECT_EQ(host.fakePrompt.errors[0], "Cannot open file help.2");
    EXPECT_EQ(host.fakePrompt.errors[1], "The file help.2 is too large to show");
    EXPECT_EQ(shownText(), "Kept");
}

TEST_F(RulesViewer, PlainTextFileIsShownAsPlainText) {
    ASSERT_TRUE(writeRules(1, "Rules in plain text\r\n{\\b braces stay} \\par too\r\n"));
    viewer.FormActivate();
    EXPECT_EQ(shownText(), "Rules in plain text\n{\\b braces stay} \\par too\n");
    EXPECT_TRUE(host.fakePrompt.errors.empty());

    ASSERT_TRUE(writeRules(2, "\xcf\xf0\xe0\xe2\xe8\xeb\xe0 \xe8\xe3\xf0\xfb")); // Windows-1251
    host.language = 2;
    viewer.FormActivate();
    EXPECT_EQ(shownText(), "Правила игры");
}

TEST_F(RulesViewer, CentresWhatTheFileDoesNotAlign) {
    viewer.show();
    ASSERT_TRUE(writeRules(1, "{\\rtf1 Unaligned\\par\\pard Left\\par\\qr Right\\par}"));
    viewer.FormActivate();
    const qreal width = viewer.RichEdit1->viewport()->width();
    const qreal centred = LineStart(viewer.RichEdit1, "Unaligned");
    EXPECT_GT(centred, width / 4);
    EXPECT_LT(centred, width / 2);
    EXPECT_LT(LineStart(viewer.RichEdit1, "Left"), 10);
    EXPECT_GT(LineStart(viewer.RichEdit1, "Right"), width / 2);

    ASSERT_TRUE(writeRules(1, "Plain"));
    viewer.FormActivate();
    EXPECT_GT(LineStart(viewer.RichEdit1, "Plain"), width / 4);
    viewer.hide();
}

TEST_F(RulesViewer, ShowingLoadsAndReturningFromAnotherWindowReloads) {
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

    // Typing is allowed but never kept: the next showing reads the file.
    viewer.RichEdit1->setPlainText("typed by the player");
    viewer.hide();
    viewer.show();
    EXPECT_EQ(shownText(), "Second");
    viewer.hide();
}

TEST_F(RulesViewer, ItsOwnErrorBoxDoesNotMakeItReportAgain) {
    host.language = 2;
    // The real box takes the activation while it is open and gives it back when it closes.
    host.fakePrompt.duringError = [this] {
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(&viewer, &deactivate);
    };
    viewer.show();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&viewer, &activate);
    EXPECT_EQ(host.fakePrompt.errors.size(), 1u);

    // A real return from another window reads (and reports) again.
    host.fakePrompt.duringError = nullptr;
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&viewer, &deactivate);
    QApplication::sendEvent(&viewer, &activate);
    EXPECT_EQ(host.fakePrompt.errors.size(), 2u);
    viewer.hide();
}

TEST_F(RulesViewer, FillsItsClientAreaWithoutScrollBars) {
    viewer.show();
    EXPECT_EQ(viewer.size(), QSize(376, 399));
    EXPECT_EQ(viewer.RichEdit1->geometry(), viewer.rect());
    viewer.resize(500, 300);
    QApplication::processEvents();
    EXPECT_EQ(viewer.RichEdit1->geometry(), viewer.rect());
    EXPECT_EQ(viewer.RichEdit1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(viewer.RichEdit1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(viewer.RichEdit1->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_FALSE(viewer.RichEdit1->isReadOnly());
    viewer.hide();
}

TEST_F(RulesViewer, ShippedRulesFilesReadAsRichTextInTheirLanguage) {
    viewer.setRulesFolder(QStringLiteral(TARVELO_SOURCE_DIR "/assets/help"));
    struct Row {
        int language;
        const char* expected;
    };
    for (const Row row : {Row{1, "The rules of the game"}, Row{2, "Правила игры"}}) {
        host.language = row.language;
        viewer.FormActivate();
        EXPECT_TRUE(shownText().contains(QString::fromUtf8(row.expected))) << row.language;
        EXPECT_FALSE(shownText().contains(QLatin1Char('\\'))) << row.language;
        EXPECT_FALSE(shownText().contains(QLatin1String("Arial"))) << row.language;
    }
    EXPECT_TRUE(host.fakePrompt.errors.empty());
}

class AboutBox : public ::testing::Test {
protected:
    void SetUp() override {
        about.openUrl = [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        };
    }
    AppGuard app;
    FakeHost host;
    TForm8 about{host};
    std::vector<QUrl> opened;
};

TEST_F(AboutBox, ControlsAtTheirPlaces) {
    struct Row {
        QWidget* control;
        QPoint at;
    };
    for (const Row& row :
         {Row{about.Bevel1, {0, 0}}, Row{about.Label1, {8, 8}}, Row{about.Label2, {8, 32}},
          Row{about.Label4, {8, 56}}, Row{about.Label5, {72, 126}}, Row{about.Label3, {72, 152}},
          Row{about.Image1, {16, 136}}, Row{about.Button1, {128, 176}}})
        EXPECT_EQ(row.control->pos(), row.at) << row.control->objectName().toStdString();
    EXPECT_EQ(about.size(), QSize(337, 209));
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    EXPECT_EQ(about.Bevel1->size(), QSize(337, 209));
    EXPECT_EQ(about.Bevel1->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(about.Image1->size(), QSize(33, 33));
    EXPECT_EQ(about.Button1->size(), QSize(75, 25));
    EXPECT_EQ(about.Button1->text(), "Ok");

    for (QLabel* line : {about.Label1, about.Label2, about.Label4}) {
        EXPECT_EQ(line->font().family(), "MS Sans Serif");
        EXPECT_EQ(line->font().pixelSize(), 13);
        EXPECT_TRUE(line->font().bold());
    }
    for (QLabel* link : {about.Label5, about.Label3}) {
        EXPECT_EQ(link->font().pixelSize(), 16);
        EXPECT_TRUE(link->font().bold() && link->font().underline());
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }
    EXPECT_EQ(about.Label5->text(), WebPageAddress);
    EXPECT_EQ(about.Label3->text(), ContactLine);
    EXPECT_EQ(about.Label5->cursor().shape(), Qt::DragMoveCursor);
}

TEST_F(AboutBox, TextsFollowTheLanguageAtEveryShowing) {
    about.show();
    EXPECT_EQ(about.windowTitle(), "About ...");
    EXPECT_EQ(about.Label1->text(), "Version 1.0");
    EXPECT_EQ(about.Label2->text(), "Author: Tarvelo");
    EXPECT_EQ(about.Label4->text(), "All rights reserved");
    about.hide();
    about.show();
    EXPECT_EQ(about.Label1->text(), "Version 1.0");
    about.hide();

    host.language = 2;
    about.show();
    EXPECT_EQ(about.windowTitle(), "Об игре");
    EXPECT_EQ(about.Label1->text(), "Версия 1.0");
    EXPECT_EQ(about.Label2->text(), "Автор: Тарвело");
    EXPECT_EQ(about.Label4->text(), "Все права защищены");
    // Each line fits its text.
    EXPECT_EQ(about.Label2->width(), about.Label2->sizeHint().width());
    about.hide();
}

TEST_F(AboutBox, ClickOnTheAddressOpensItAndOkCloses) {
    about.show();
    QTest::mouseClick(about.Label5, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(WebPageAddress));
    EXPECT_TRUE(about.isVisible());
    QTest::mouseClick(about.Label3, Qt::LeftButton); // the contact line is not a link
    EXPECT_EQ(opened.size(), 1u);

    QTest::mouseClick(about.Button1, Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
}

TEST(AboutBoxAddress, OnlyWebAddressesGoToTheBrowser) {
    struct Row {
        const char* address;
        bool opens;
    };
    const Row rows[] = {
        {"https://tarvelo.example.org", true},
        {"http://example.org/page?x=1", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"http://", false},
        {"", false},
        {"mailto:tarvelo@example.org", false},
        {"/usr/bin/xterm", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TForm8::IsWebAddress(QString::fromLatin1(row.address)), row.opens) << row.address;
    EXPECT_TRUE(TForm8::IsWebAddress(WebPageAddress));
}

TEST_F(AboutBox, PictureComesFromItsFileOrIsLeftEmpty) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage picture(33, 33, QImage::Format_RGB888);
    picture.fill(Qt::red);
    const QString path = folder.filePath("about.bmp");
    ASSERT_TRUE(picture.save(path, "BMP"));
    about.loadImage(path);
    ASSERT_FALSE(about.Image1->pixmap().isNull());
    EXPECT_EQ(about.Image1->pixmap().toImage().pixelColor(16, 16), QColor(Qt::red));

    about.loadImage(folder.filePath("missing.bmp"));
    EXPECT_TRUE(about.Image1->pixmap().isNull());
}

} // namespace
