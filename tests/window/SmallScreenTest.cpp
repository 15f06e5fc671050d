// The main window on a screen too small for its default size at the desktop's scale: 1600 x 1000
// device pixels at 200 %, 800 x 500 logical pixels, less than the 514-pixel client area and its menu
// bar. The layout shrinks below its default factor so that the whole window fits, normal, maximized
// and full screen; the kept size of another scale does not follow it here.

#include "tests/window/WindowTestFixture.h"
#include "ui/WindowPlacement.h"

#include <QFile>
#include <QScreen>

namespace windowtest {
namespace {

class SmallScreenTest : public GameWindowTest {
protected:
    QRect ScreenRect() { return Main().screen()->geometry(); }
    // Where the default layout lies, in the screen's logical coordinates.
    QRect LayoutOnScreen() {
        const board::Stage& stage = Area()->CurrentStage();
        const QRect layout = stage.LogicalRect({0, 0, board::ClientWidth, board::ClientHeight});
        return QRect(Area()->mapToGlobal(layout.topLeft()), layout.size());
    }
    QRect OnScreen(QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }
    BoardRenderer* Renderer() { return Main().findChild<BoardRenderer*>(QStringLiteral("boardRenderer")); }
    // The window whole on the screen: its frame, the layout, and whatever `parts` are shown.
    void ExpectWhollyOnScreen(const char* mode, std::initializer_list<QRect> parts = {}) {
        SCOPED_TRACE(mode);
        const QRect screen = ScreenRect();
        EXPECT_TRUE(screen.contains(Main().frameGeometry())) << Main().frameGeometry().height();
        EXPECT_TRUE(screen.contains(LayoutOnScreen())) << LayoutOnScreen().bottom();
        for (const QRect& part : parts)
            EXPECT_TRUE(screen.contains(part)) << part.bottom();
        // Shrunk, not cut: the layout is as large as the client area allows, and drawn from the
        // pictures at twice the pixels as long as it takes more device pixels than the default size.
        const board::Stage& stage = Area()->CurrentStage();
        EXPECT_LT(stage.scale, 1);
        EXPECT_GE(stage.scale, board::SmallestScale);
        EXPECT_EQ(Images().PictureScale, stage.Factor() > 1 ? 2 : 1);
    }
    // The last row of the gallery and the last row of the board, on screen.
    QRect LastThumbnail() { return OnScreen(Thumbnail(24)); }
    void WaitForState(Qt::WindowState state) {
        // Full screen keeps the maximized state beneath it.
        const auto reached = [&] {
            const Qt::WindowStates now = Main().windowState();
            if (state == Qt::WindowFullScreen)
                return now.testFlag(Qt::WindowFullScreen);
            return (now & (Qt::WindowMaximized | Qt::WindowFullScreen)) == state;
        };
        ASSERT_TRUE(WaitFor(reached)) << Main().windowState();
        ASSERT_TRUE(WaitFor([&] { return Area()->CurrentStage() == board::FitStage(Area()->size(), 2); }));
        QCoreApplication::processEvents();
    }
};

TEST_F(SmallScreenTest, AtTwiceThePixelsTheWholeWindowFitsInEveryMode) {
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    ASSERT_EQ(qApp->primaryScreen()->geometry().size(), QSize(800, 500));
    WriteRuntimeFolder(dir.path(), 1, RuntimeArt::WithDoubleSize);
    Start();
    // The window opens at the largest size the screen has room for with its frame, and cannot be
    // made smaller.
    EXPECT_TRUE(WaitFor([&] { return Main().frameGeometry().height() == 500; }))
        << Main().frameGeometry().height();
    EXPECT_EQ(Area()->minimumSize(), Area()->size());
    ExpectWhollyOnScreen("opened");
    SignIn();
    ASSERT_TRUE(Thumbnail(24)->isVisible());
    ExpectWhollyOnScreen("gallery", {LastThumbnail()});

    Main().showMaximized();
    WaitForState(Qt::WindowMaximized);
    ExpectWhollyOnScreen("gallery, maximized", {LastThumbnail()});
    // The board of picture 1, chosen with a click: its bottom row on screen, and taken by a click.
    random.Script({1, 2, 3, 4, 5, 6, 7, 8, 9});
    ClickThumbnail(1);
    ASSERT_EQ(State().RowCount, 3);
    const QRect bottomRow = Renderer()->CellRect({1, 3});
    ExpectWhollyOnScreen("board, maximized",
                         {QRect(Area()->mapToGlobal(bottomRow.topLeft()), bottomRow.size())});

    ASSERT_TRUE(ActivateAndWait(&Main()));
    QTest::keyClick(&Main(), Qt::Key_F11);
    WaitForState(Qt::WindowFullScreen);
    const QRect fullBottomRow = Renderer()->CellRect({3, 3});
    ExpectWhollyOnScreen("board, full screen",
                         {QRect(Area()->mapToGlobal(fullBottomRow.topLeft()), fullBottomRow.size())});
    // A click in the middle of a cell of the bottom row lands on that cell.
    const int column = State().FirstSideToMove ? 2 : State().CursorCol;
    const int row = State().FirstSideToMove ? State().CursorRow : 3;
    const QRect cell = Renderer()->CellRect({column, row});
    ClickClient(cell.center());
    EXPECT_FALSE(tarvelo::IsFreeCell(Board()[column][row]));

    QTest::keyClick(&Main(), Qt::Key_F11);
    WaitForState(Qt::WindowMaximized);
    Main().showNormal();
    WaitForState(Qt::WindowNoState);
    ExpectWhollyOnScreen("board, normal again");
}

TEST_F(SmallScreenTest, TheMarginsDevicePixelsBesideTheLayoutTakeTheMarginsColour) {
    WriteRuntimeFolder(dir.path(), 1, RuntimeArt::WithDoubleSize);
    Start();
    // 601 x 479: the layout, 1044 device pixels wide, stands 79 device pixels in, so the logical
    // column 39 is half margin, half board. Its margin half takes the margin's colour, not the
    // window's grey.
    Main().resize(Main().size() - Area()->size() + QSize(601, 479));
    ASSERT_TRUE(WaitFor([&] { return Area()->size() == QSize(601, 479); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(Area()->CurrentStage().deviceOrigin.x(), 79);
    const QImage shown = Area()->grab().toImage();
    for (const int x : {0, 77, 78})
        EXPECT_TRUE(Near(shown.pixelColor(x, 600), BackgroundColor(1, 2))) << "column " << x;
    EXPECT_TRUE(Near(shown.pixelColor(79, 600), BackgroundColor(1, 2)));
    EXPECT_TRUE(Near(shown.pixelColor(1201, 600), BackgroundColor(1, 2)));
}

TEST_F(SmallScreenTest, ASizeKeptAtAnotherScaleNeitherMaximizesNorSizesTheWindow) {
    WriteRuntimeFolder(dir.path(), 1, RuntimeArt::WithDoubleSize);
    const QString kept = Path(QStringLiteral("config/tarvelo/window.conf"));
    // A run at 1x left its window maximized, at a size this screen has no room for.
    ASSERT_TRUE(WriteWindowPlacement(kept, WindowPlacement{QSize(1200, 900), true, false}, 1));
    windows =
        std::make_unique<GameWindows>(GameFolders{dir.path(), dir.path(), kept}, prompt, &audio, &random);
    windows->StartAndShow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
    EXPECT_EQ(Main().windowState() & ~Qt::WindowActive, Qt::WindowNoState);
    EXPECT_TRUE(WaitFor([&] { return ScreenRect().contains(Main().frameGeometry()); }));
    ExpectWhollyOnScreen("opened");
    // This run keeps its own size for 2x, and leaves that of 1x as it was.
    Main().close();
    EXPECT_EQ(ReadWindowPlacement(kept, 1), (WindowPlacement{QSize(1200, 900), true, false}));
    EXPECT_EQ(ReadWindowPlacement(kept, 2).maximized, false);
    EXPECT_EQ(ReadWindowPlacement(kept, 2).clientSize.height(), Area()->height());
}

} // namespace
} // namespace windowtest

int main(int argc, char** argv) {
    // One screen of 1600 x 1000 device pixels, shown at 200 %.
    QTemporaryDir config;
    const QString screens = config.filePath(QStringLiteral("screens.json"));
    {
        QFile file(screens);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1600, "height": 1000,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    qputenv("QT_SCALE_FACTOR", "2");
    support::EnsureApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
