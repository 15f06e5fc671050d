#include "tests/support/WindowSupport.h"

#include "data/PlayerRegistry.h"
#include "data/RuntimeFiles.h"
#include "data/Settings.h"
#include "ui/BoardGeometry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>
#include <memory>

void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace support {

void EnsureApplication() {
    if (QApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tarvelo_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives for the whole test run
}

void RecordingPrompt::info(const QString& text) {
    infos << text;
    if (duringInfo)
        duringInfo();
}

void RecordingPrompt::error(const QString& text) {
    errors << text;
    if (duringError)
        duringError();
}

QColor TileColor(int digit, int skin) {
    const QColor colour = QColor::fromHsv((digit * 40) % 360, 200, 200);
    return skin == 1 ? colour : colour.darker(200);
}
QColor PictureColor(int picture) {
    return QColor::fromHsv((picture * 15) % 360, 120, 90 + picture * 5);
}
QColor BackgroundColor(int skin, int pictureScale) {
    const QColor colour = skin == 1 ? QColor(30, 60, 90) : QColor(90, 30, 30);
    return pictureScale == 2 ? colour.lighter(160) : colour;
}

bool Near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

namespace {

void SaveImage(const QString& path, const QImage& image) {
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(image.save(path, nullptr, 95)) << path.toStdString();
}

QImage Filled(int w, int h, const QColor& color) {
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(color);
    return image;
}

QString In(const QString& root, const char* relative) {
    return root + "/" + QString::fromLatin1(relative);
}

} // namespace

void WriteRuntimeFolder(const QString& root, int skin, RuntimeArt art) {
    namespace files = tarvelo::files;
    const bool banded = art == RuntimeArt::WithDoubleSize;
    for (const int k : banded ? std::vector<int>{1, 2} : std::vector<int>{1}) {
        // Every picture at k times the pixels, under the name of its double-size file for k = 2.
        const auto name = [k, &root](const std::string& file) {
            return In(root, (k == 2 ? files::DoubleSizeFile(file) : file).c_str());
        };
        for (int s = 1; s <= 2; ++s) {
            const files::SkinPictures& names = files::SkinPicturesOf(s);
            QImage sheet = Filled(board::DigitSheetSize * k, board::DigitSheetSize * k, Qt::black);
            QPainter painter(&sheet);
            for (int d = 1; d <= 9; ++d) {
                const QRect tile(board::DigitTileRect(d).topLeft() * k, board::DigitTileRect(d).size() * k);
                painter.fillRect(tile, TileColor(d, s));
                if (banded)
                    painter.fillRect(QRect(tile.topLeft(), QSize(int(tile.width() * TileBandPart), tile.height())),
                                     TileBandColor);
            }
            painter.end();
            SaveImage(name(names.digitSheet), sheet);
            SaveImage(name(names.background),
                      Filled(board::OuterWidth * k, board::OuterHeight * k, BackgroundColor(s, k)));
            QImage dot = Filled(16 * k, 16 * k, QColor(255, 0, 255));
            QPainter(&dot).fillRect(3 * k, 3 * k, 10 * k, 10 * k,
                                    s == 1 ? QColor(250, 200, 0) : QColor(0, 200, 250));
            SaveImage(name(names.dot), dot);
            QImage header = Filled(558 * k, 46 * k, s == 1 ? QColor(10, 20, 60) : QColor(60, 10, 20));
            header.setPixelColor(0, 46 * k - 1, QColor(1, 2, 3)); // the key colour
            SaveImage(name(names.header), header);
        }
        QImage lock = Filled(20 * k, 20 * k, Qt::white);
        QPainter(&lock).fillRect(4 * k, 4 * k, 12 * k, 12 * k, QColor(200, 160, 0));
        SaveImage(name(files::LockPicture), lock);
        for (int p = 1; p <= tarvelo::PictureCount; ++p) {
            SaveImage(name(files::PictureFile(p, false)),
                      Filled(board::BoardAreaWidth() * k, board::BoardAreaHeight() * k, PictureColor(p)));
            SaveImage(name(files::PictureFile(p, true)), Filled(97 * k, 57 * k, PictureColor(p)));
        }
    }
    tarvelo::SettingsRecord settings;
    tarvelo::SaveSettings(settings, In(root, files::Settings).toStdString());
    tarvelo::PlayerRegistry registry;
    registry.AddPlayer("Anna", "secret");
    registry.SetSkinNumber(skin);
    tarvelo::SavePlayerRegistry(registry, In(root, files::Registry).toStdString());
}

namespace {

// The widget of `window` that the window system would hand a mouse event at `point` to.
QWidget* WidgetAt(QWidget* window, QPoint point, QPoint* local) {
    QWidget* target = window->childAt(point);
    if (target == nullptr)
        target = window;
    *local = target->mapFrom(window, point);
    return target;
}

} // namespace

void ClickAt(QWidget* window, QPoint point) {
    QPoint local;
    QWidget* target = WidgetAt(window, point, &local);
    QTest::mouseMove(target, local);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, local);
}

void DoubleClickAt(QWidget* window, QPoint point) {
    QPoint local;
    QWidget* target = WidgetAt(window, point, &local);
    QTest::mouseMove(target, local);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, local);
    // The first click may have changed what lies under the pointer; the second press goes to
    // whatever is there now, as a double-click.
    target = WidgetAt(window, point, &local);
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, local);
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, local);
}

void KeyOn(QWidget* window, int key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

QAction* ActionNamed(QWidget* window, const char* name) {
    QAction* action = window->findChild<QAction*>(QLatin1String(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
}

namespace {

// The underlined letter of a caption ("&Game": g); none when it has no mnemonic.
QChar MnemonicOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] != QLatin1Char('&'))
            return caption[i + 1].toLower();
        ++i; // "&&" is the character itself
    }
    return {};
}

// The letter typed as the keyboard sends it: its key code and its text, so that Cyrillic letters
// reach the menus as they do from a Russian layout.
void TypeLetter(QWidget* target, QChar letter, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const int key = letter.toUpper().unicode();
    QTest::sendKeyEvent(QTest::Press, target, static_cast<Qt::Key>(key), QString(letter), modifiers);
    QTest::sendKeyEvent(QTest::Release, target, static_cast<Qt::Key>(key), QString(letter), modifiers);
}

} // namespace

bool ChooseFromMenus(QMainWindow* window, QAction* action) {
    // The menus from the bar down to the action.
    QList<QMenu*> chain;
    QAction* step = action;
    for (bool found = true; found && !window->menuBar()->actions().contains(step);) {
        found = false;
        for (QMenu* menu : window->findChildren<QMenu*>()) {
            if (menu->actions().contains(step)) {
                chain.prepend(menu);
                step = menu->menuAction();
                found = true;
                break;
            }
        }
    }
    if (chain.isEmpty() || !window->menuBar()->actions().contains(chain.front()->menuAction())) {
        ADD_FAILURE() << "no menu of the menu bar holds " << action->objectName().toStdString();
        return false;
    }
    if (!ActivateAndWait(window)) {
        ADD_FAILURE() << "the window is not active: "
                      << (QApplication::activeWindow()
                              ? QApplication::activeWindow()->objectName().toStdString()
                              : "none");
        return false;
    }
    TypeLetter(window, MnemonicOf(chain.front()->title()), Qt::AltModifier);
    for (qsizetype i = 0; i < chain.size(); ++i) {
        QMenu* menu = chain[i];
        if (!QTest::qWaitFor([menu] { return QApplication::activePopupWidget() == menu; }, 2000)) {
            ADD_FAILURE() << "menu " << menu->objectName().toStdString() << " did not open; open: "
                          << (QApplication::activePopupWidget()
                                  ? QApplication::activePopupWidget()->objectName().toStdString()
                                  : "none");
            return false;
        }
        if (i + 1 < chain.size())
            TypeLetter(menu, MnemonicOf(chain[i + 1]->title()));
    }
    QMenu* last = chain.back();
    if (!action->isEnabled()) {
        // A disabled item cannot be chosen: the menus close again.
        QTest::keyClick(last, Qt::Key_Escape);
        for (qsizetype i = 1; i < chain.size(); ++i)
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        if (QApplication::activePopupWidget() == nullptr)
            QTest::keyClick(window->menuBar(), Qt::Key_Escape);
        return true;
    }
    TypeLetter(last, MnemonicOf(action->text()));
    return true;
}

bool ActivateAndWait(QWidget* window, int ms) {
    const auto active = [window] { return QApplication::activeWindow() == window; };
    // A shown window is activated by the platform: asking again while that is on its way would
    // send a second activation that arrives later still.
    if (QTest::qWaitFor(active, 100))
        return true;
    window->activateWindow();
    return QTest::qWaitFor(active, ms);
}

void AnswerNextModal(std::function<void(QWidget* modal)> act) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, act, ticks] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            // A window that never opens stops the waiting after ten seconds, so that it cannot
            // answer a later test's window.
            if (++*ticks > 1000) {
                poll->stop();
                poll->deleteLater();
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        QPointer<QWidget> guard(modal);
        // The answer waits for the dialog's activation: given before it, the activation would
        // arrive once the dialog has closed and leave a hidden window active. What the answer
        // needs, it checks itself.
        (void)ActivateAndWait(modal);
        if (!guard)
            return;
        act(modal);
        if (guard && guard->isVisible())
            guard->close();
    });
    poll->start();
}

bool WaitFor(const std::function<bool()>& done, int ms) {
    return QTest::qWaitFor(done, ms);
}

} // namespace support
