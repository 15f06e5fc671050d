// The floor that bench_startup compares the game's start-up with: about the least a Qt Widgets
// program with the game's window does. A main window of the game's fixed size with a menu bar, whose
// central widget paints one colour. It reports its first paint, then its peak memory after the same
// settling time as the game, and ends; with --stay it stays open, doing nothing, until it is ended
// (bench_idle measures what such a window costs while nothing happens).

#include "bench/StartupReport.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>

namespace {

class Surface : public QWidget {
public:
    Surface(QWidget* parent, bool stay) : QWidget(parent), stay_(stay) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(30, 60, 90));
        if (painted_)
            return;
        painted_ = true;
        startup::ReportStep("painted");
        startup::ReportProcessorTime("painted");
        if (stay_)
            return;
        QTimer::singleShot(startup::SettleMs, [] {
            startup::ReportPeakMemory();
            QCoreApplication::quit();
        });
    }

private:
    bool painted_ = false;
    bool stay_;
};

} // namespace

int main(int argc, char** argv) {
    startup::ReportStep("main");
    QApplication app(argc, argv);
    startup::ReportStep("application");
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Floor"));
    QMenu* game = window.menuBar()->addMenu(QStringLiteral("Game"));
    game->addAction(QStringLiteral("New player"));
    game->addAction(QStringLiteral("Exit"), &window, &QWidget::close);
    window.menuBar()->addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("About"));
    const bool stay = argc > 1 && QCoreApplication::arguments().contains(QStringLiteral("--stay"));
    auto* surface = new Surface(&window, stay);
    surface->setFixedSize(560, 514); // the game's client area
    window.setCentralWidget(surface);
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);
    startup::ReportStep("windows");
    window.show();
    startup::ReportStep("shown");
    return app.exec();
}
