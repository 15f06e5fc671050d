// The main window while nobody plays: the line animation shows each tick on the window exactly as
// its image has it, though only its dots are drawn again; the animation stops while the window is
// minimized or hidden and goes on in the same phase; and screens without a match run no timer.

#include "tests/window/WindowTestFixture.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {

using namespace windowtest;

class RestingWindowTest : public GameWindowTest {
protected:
    // What the window has been painted with (the offscreen platform keeps the window's backing
    // store), in the board area's part below the score panel.
    QImage BoardOnScreen() {
        const QPoint origin = Area()->mapTo(&Main(), QPoint(0, board::BoardTop));
        return Main()
            .screen()
            ->grabWindow(Main().winId())
            .toImage()
            .copy(QRect(origin, QSize(board::ClientWidth, board::ClientHeight - board::BoardTop)))
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage BoardExpected() {
        return Images()
            .AnimationImage.copy(0, 0, board::ClientWidth, board::ClientHeight - board::BoardTop)
            .convertToFormat(QImage::Format_RGB32);
    }
    // Lets the animation take one more step, then holds it there until the window has painted it.
    bool OneTick() {
        int ticks = 0;
        const QMetaObject::Connection counting =
            QObject::connect(AnimationTimer(), &QTimer::timeout, &Main(), [&] {
                ++ticks;
                AnimationTimer()->stop();
            });
        AnimationTimer()->start();
        const bool ticked = WaitFor([&] { return ticks > 0; });
        QObject::disconnect(counting);
        QCoreApplication::processEvents(); // the repaint the tick asked for
        return ticked;
    }
    // Every QTimer of the application that is running.
    QStringList ActiveTimers() {
        QStringList active;
        QObjectList roots = {QCoreApplication::instance()};
        for (QWidget* widget : QApplication::topLevelWidgets())
            roots << widget;
        for (QObject* root : roots)
            for (QTimer* timer : root->findChildren<QTimer*>())
                if (timer->isActive())
                    active << (timer->objectName().isEmpty() ? QStringLiteral("(unnamed)")
                                                             : timer->objectName());
        return active;
    }
};

TEST_F(RestingWindowTest, EveryTickReachesTheWindowAsTheAnimationImageHasIt) {
    WriteRuntimeFolder(dir.path());
    Start();
    StartPicture(1, {1, 2, 3});
    ASSERT_TRUE(OneTick());
    const QImage before = BoardOnScreen();
    // Through every frame: whatever the last tick drew and this one does not is drawn over again.
    for (int tick = 0; tick < 7; ++tick) {
        ASSERT_TRUE(OneTick());
        ASSERT_EQ(BoardOnScreen(), BoardExpected()) << "tick " << tick;
    }
    EXPECT_NE(BoardOnScreen(), before) << "the ticks changed what the window shows";

    // After a move the line is another one: the next tick frames the new line, on the window too,
    // and nothing of the old line's frames is left.
    const int row = State().CursorRow;
    ClickCell(1, row);
    ASSERT_TRUE(OneTick());
    ASSERT_TRUE(OneTick());
    EXPECT_EQ(BoardOnScreen(), BoardExpected());
    const int w = Images().CellWidth, h = Images().CellHeight;
    for (int c = 1; c <= State().ColCount; ++c) {
        const bool framed = State().MatchOver == 0 && State().CursorRow == row;
        if (!framed) {
            EXPECT_EQ(Images().AnimationImage.copy((c - 1) * w, (row - 1) * h, w, h),
                      Images().BoardImage.copy((c - 1) * w, (row - 1) * h, w, h))
                << "column " << c;
        }
    }
}

struct Hiding {
    const char* name;
    void (*hide)(QWidget&);
    void (*show)(QWidget&);
};

void PrintTo(const Hiding& hiding, std::ostream* out) {
    *out << hiding.name;
}

class HiddenWindowTest : public RestingWindowTest, public ::testing::WithParamInterface<Hiding> {};

TEST_P(HiddenWindowTest, StopsTheAnimationWhichGoesOnInTheSamePhaseWhenShownAgain) {
    WriteRuntimeFolder(dir.path());
    Start();
    StartPicture(1);
    ASSERT_TRUE(WaitFor([this] { return Images().AnimationPhase >= 3; }));
    GetParam().hide(Main());
    ASSERT_TRUE(WaitFor([this] { return !AnimationTimer()->isActive(); }));
    const int phase = Images().AnimationPhase;
    QTest::qWait(300); // several ticks' worth of events
    EXPECT_EQ(Images().AnimationPhase, phase);
    EXPECT_FALSE(AnimationTimer()->isActive());

    GetParam().show(Main());
    ASSERT_TRUE(WaitFor([this] { return AnimationTimer()->isActive(); }));
    ASSERT_TRUE(WaitFor([&] { return Images().AnimationPhase != phase; }));
    EXPECT_EQ(Images().AnimationPhase, phase == 6 ? 2 : phase + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HiddenWindowTest,
    ::testing::Values(Hiding{"Minimized", [](QWidget& w) { w.showMinimized(); },
                             [](QWidget& w) { w.showNormal(); }},
                      Hiding{"Hidden", [](QWidget& w) { w.hide(); }, [](QWidget& w) { w.show(); }}),
    [](const ::testing::TestParamInfo<Hiding>& info) { return std::string(info.param.name); });

TEST_F(RestingWindowTest, OnlyAMatchInPlayRunsATimer) {
    WriteRuntimeFolder(dir.path());
    Start();
    // The title screen, once start-up's own steps are done.
    EXPECT_TRUE(WaitFor([this] { return ActiveTimers().isEmpty(); }))
        << ActiveTimers().join(' ').toStdString();
    SignIn();
    EXPECT_TRUE(WaitFor([this] { return ActiveTimers().isEmpty(); }))
        << ActiveTimers().join(' ').toStdString();
    random.Script({1});
    ClickThumbnail(1);
    EXPECT_EQ(ActiveTimers(), QStringList{"animationTimer"});
}

} // namespace
