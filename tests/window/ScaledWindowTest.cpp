// The main window at other sizes than its default one, on a 1x screen: everything scaled by one
// factor (checked through the pixels the window shows), the pictures drawn at twice the pixels
// used above 1x, full screen, and the size kept for the next run.

#include "tests/window/WindowTestFixture.h"
#include "ui/WindowPlacement.h"

namespace windowtest {
namespace {

class ScaledWindowTest : public GameWindowTest {
protected:
    // The client area made `client` large, as a drag of the window's edge does.
    void ResizeClient(QSize client) {
        Main().resize(Main().size() - Area()->size() + client);
        ASSERT_TRUE(WaitFor([&] { return Area()->size() == client; }));
        QCoreApplication::processEvents();
    }
    QImage Shown() { return Area()->grab().toImage(); }
    // A run whose window keeps its size in `kept`.
    void StartKeeping(const QString& kept) {
        windows.reset();
        windows = std::make_unique<GameWindows>(GameFolders{dir.path(), dir.path(), kept}, prompt, &audio,
                                                &random);
        windows->StartAndShow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
    }
};

TEST_F(ScaledWindowTest, AtTwiceTheClientSizeEverythingLandsWhereOneFactorPutsIt) {
    WriteRuntimeFolder(dir.path(), 1, RuntimeArt::WithDoubleSize);
    Start();
    ResizeClient({1120, 1028});
    EXPECT_EQ(Images().PictureScale, 2);
    // The background drawn at twice the pixels fills the board area.
    EXPECT_TRUE(Near(Shown().pixelColor(560, 600), BackgroundColor(1, 2)));
    EXPECT_EQ(Label("firstTotalLabel")->geometry(), QRect(14, 30, 328, 56));

    // The gallery: each thumbnail at twice its place and size.
    SignIn();
    ASSERT_TRUE(Thumbnail(1)->isVisible());
    EXPECT_EQ(Thumbnail(1)->geometry(), QRect(80, 176, 194, 114));
    {
        const QImage shown = Shown();
        EXPECT_TRUE(Near(shown.pixelColor(80, 176), PictureColor(1)));
        EXPECT_TRUE(Near(shown.pixelColor(80 + 193, 176 + 113), PictureColor(1)));
        EXPECT_TRUE(Near(shown.pixelColor(80 + 194, 176 + 113), BackgroundColor(1, 2)));
    }

    // The board of picture 1: 3 x 3 cells of the scaled board area, 1124 x 916 from client y 100.
    random.Script({1, 2, 3, 4, 5, 6, 7, 8, 9});
    ClickThumbnail(1);
    ASSERT_EQ(State().ColCount, 3);
    EXPECT_EQ(Images().CellWidth, 374);
    EXPECT_EQ(Images().CellHeight, 305);
    const auto tilesLand = [this](const QImage& shown) {
        for (int c = 1; c <= 3; ++c) {
            for (int r = 1; r <= 3; ++r) {
                SCOPED_TRACE(testing::Message() << "cell " << c << "," << r);
                const int left = (c - 1) * 374, top = 100 + (r - 1) * 305;
                // Each tile begins with its band at the cell's left edge and ends with its colour at
                // the cell's right and bottom edges (a few pixels in: the files are JPEGs).
                EXPECT_TRUE(Near(shown.pixelColor(left + 3, top + 150), TileBandColor));
                EXPECT_TRUE(Near(shown.pixelColor(left + 370, top + 300), TileColor(Board()[c][r])));
                EXPECT_FALSE(Near(shown.pixelColor(left + 150, top - 1), TileColor(Board()[c][r])));
            }
        }
    };
    tilesLand(Shown());

    // A click lands on the cell under it, and the keys' mark outlines the scaled cell.
    const int row = State().CursorRow;
    ClickClient({374 + 187, 100 + (row - 1) * 305 + 152});
    EXPECT_FALSE(tarvelo::IsFreeCell(Board()[2][row]));
    EXPECT_TRUE(Near(Shown().pixelColor(374 + 187, 100 + (row - 1) * 305 + 152), PictureColor(1)));
    QTest::keyClick(Area(), Qt::Key_Right);
    ASSERT_FALSE(Area()->KeyboardMark().isEmpty());
    EXPECT_EQ(Area()->KeyboardMark().size(), QSize(374, 305));
    EXPECT_EQ((Area()->KeyboardMark().top() - 100) % 305, 0);

    // Back at the default size the pictures of the default size are shown again, pixel for pixel.
    ResizeClient({560, 514});
    EXPECT_EQ(Images().PictureScale, 1);
    EXPECT_EQ(Images().CellWidth, 187);
    EXPECT_EQ(Area()->KeyboardMark().size(), QSize(187, 152));
    EXPECT_TRUE(Near(Shown().pixelColor(187 + 93, 50 + (row - 1) * 152 + 76), PictureColor(1)));
}

TEST_F(ScaledWindowTest, AWiderWindowCentresTheLayoutInTheSkinsColour) {
    WriteRuntimeFolder(dir.path(), 2);
    Start();
    ResizeClient({1400, 1028});
    // The layout, twice its size, stands 140 pixels in; the margins take the background's colour.
    const QImage shown = Shown();
    EXPECT_EQ(Label("firstTotalLabel")->mapTo(Area(), QPoint(0, 0)), QPoint(140 + 14, 30));
    EXPECT_TRUE(Near(shown.pixelColor(70, 500), BackgroundColor(2)));
    EXPECT_TRUE(Near(shown.pixelColor(1400 - 70, 500), BackgroundColor(2)));
    EXPECT_TRUE(Near(shown.pixelColor(700, 600), BackgroundColor(2)));
}

// No seam of the window's own grey between the parts of the layout: the rows between the score
// panel and the board take the skin's colour, as the margins do, at the default size and scaled;
// and the rows of the board area below the last row of cells show the background, not a sliver of
// the match picture.
TEST_F(ScaledWindowTest, NoSeamBetweenThePanelTheBoardAndBelowTheLastRowOfCells) {
    WriteRuntimeFolder(dir.path(), 2);
    Start();
    for (const QSize client : {QSize(560, 514), QSize(1400, 1028)}) {
        SCOPED_TRACE(testing::Message() << client.width() << "x" << client.height());
        ResizeClient(client);
        const board::Stage& stage = Area()->CurrentStage();
        const QImage shown = Shown();
        const int x = stage.LogicalRect({280, 0, 1, 1}).x();
        for (int y = stage.Logical(board::PanelHeight); y < stage.Logical(board::BoardTop); ++y)
            EXPECT_TRUE(Near(shown.pixelColor(x, y), BackgroundColor(2))) << "row " << y;
    }
    ResizeClient({560, 514});
    StartPicture(1, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    ASSERT_EQ(State().RowCount, 3);
    ASSERT_EQ(Images().CellHeight, 152);
    const QImage shown = Shown();
    // Three rows of 152 pixels end at client y 50 + 456; the board area goes on to 50 + 458.
    EXPECT_TRUE(Near(shown.pixelColor(CellCentre(1, 3)), TileColor(Board()[1][3], 2)));
    for (const int y : {50 + 456, 50 + 457})
        EXPECT_TRUE(Near(shown.pixelColor(93, y), BackgroundColor(2))) << "row " << y;
}

TEST_F(ScaledWindowTest, F11AndTheOptionsItemSwitchFullScreenAndEscapeLeavesIt) {
    WriteRuntimeFolder(dir.path());
    Start();
    ASSERT_TRUE(ActivateAndWait(&Main()));
    QAction* item = Action("fullScreenAction");
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F11));
    QTest::keyClick(&Main(), Qt::Key_F11);
    ASSERT_TRUE(WaitFor([&] { return Main().isFullScreen(); }));
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(WaitFor([&] { return Area()->width() > 560; })); // the screen's width
    QTest::keyClick(Area(), Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return !Main().isFullScreen(); }));
    EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(WaitFor([&] { return Area()->size() == QSize(560, 514); }));
    // Escape outside full screen changes nothing.
    QTest::keyClick(Area(), Qt::Key_Escape);
    EXPECT_FALSE(Main().isFullScreen());
    Trigger("fullScreenAction");
    ASSERT_TRUE(WaitFor([&] { return Main().isFullScreen(); }));
    QTest::keyClick(&Main(), Qt::Key_F11);
    ASSERT_TRUE(WaitFor([&] { return !Main().isFullScreen(); }));
    // The item's text follows the language.
    EXPECT_EQ(QString(item->text()).remove(QLatin1Char('&')), "Full screen");
    Game().ChooseLanguage(2);
    EXPECT_EQ(QString(item->text()).remove(QLatin1Char('&')), "Во весь экран");
}

TEST_F(ScaledWindowTest, TheWindowComesBackAsItWasLeft) {
    WriteRuntimeFolder(dir.path());
    const QString kept = Path("config/tarvelo/window.conf");
    StartKeeping(kept);
    EXPECT_EQ(Area()->size(), QSize(560, 514)); // nothing kept yet
    ResizeClient({640, 540});
    Main().close();
    EXPECT_EQ(ReadWindowPlacement(kept), (WindowPlacement{QSize(640, 540), false, false}));

    StartKeeping(kept);
    EXPECT_TRUE(WaitFor([&] { return Area()->size() == QSize(640, 540); }));
    Main().showMaximized();
    ASSERT_TRUE(WaitFor([&] { return Main().isMaximized(); }));
    Main().close();
    EXPECT_EQ(ReadWindowPlacement(kept), (WindowPlacement{QSize(640, 540), true, false}));

    StartKeeping(kept);
    EXPECT_TRUE(WaitFor([&] { return Main().isMaximized(); }));
    Main().showNormal();
    EXPECT_TRUE(WaitFor([&] { return Area()->size() == QSize(640, 540); }));
    // A size kept on a larger screen than this one gives the default size.
    Main().close();
    ASSERT_TRUE(WriteWindowPlacement(kept, WindowPlacement{QSize(5000, 4000), false, false}));
    StartKeeping(kept);
    EXPECT_EQ(Area()->size(), QSize(560, 514));
}

TEST_F(ScaledWindowTest, ARunAtAnotherScaleNeitherMaximizesNorSizesThisOne) {
    WriteRuntimeFolder(dir.path());
    const QString kept = Path("config/tarvelo/window.conf");
    // A run at 200 % left its window maximized, as large as its screen allowed.
    ASSERT_TRUE(WriteWindowPlacement(kept, WindowPlacement{QSize(800, 533), true, false}, 2));
    StartKeeping(kept);
    EXPECT_FALSE(Main().isMaximized());
    EXPECT_EQ(Area()->size(), QSize(560, 514));
    ResizeClient({640, 540});
    Main().close();
    // Each scale finds its own the next time.
    EXPECT_EQ(ReadWindowPlacement(kept, 1), (WindowPlacement{QSize(640, 540), false, false}));
    EXPECT_EQ(ReadWindowPlacement(kept, 2), (WindowPlacement{QSize(800, 533), true, false}));
}

} // namespace
} // namespace windowtest

int main(int argc, char** argv) {
    support::EnsureApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
