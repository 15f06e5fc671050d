// The main window on a screen of device pixel ratio 2 (QT_SCALE_FACTOR=2, as a desktop at 200 %
// gives every Qt program): the same layout, drawn at the screen's pixels from the pictures drawn at twice
// the pixels, so that edges stay sharp.

#include "data/RuntimeFiles.h"
#include "tests/window/WindowTestFixture.h"

#include <QDialog>
#include <QFile>

namespace windowtest {
namespace {

class DeviceRatioTest : public GameWindowTest {
protected:
    // What the board area shows, in device pixels.
    QImage Shown() { return Area()->grab().toImage(); }
};

// Along `y` from `x0` to `x1`: the pixels that are neither near `a` nor near `b`, the blend of an
// edge between them.
int BlendedPixels(const QImage& image, int y, int x0, int x1, const QColor& a, const QColor& b) {
    int blended = 0;
    for (int x = x0; x <= x1; ++x) {
        const QColor c = image.pixelColor(x, y);
        blended += Near(c, a, 30) || Near(c, b, 30) ? 0 : 1;
    }
    return blended;
}

TEST_F(DeviceRatioTest, TheBoardIsComposedAtDevicePixelsFromTheDoubleSizePictures) {
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    WriteRuntimeFolder(dir.path(), 1, RuntimeArt::WithDoubleSize);
    Start();
    // The window keeps its size in logical pixels; the pictures drawn at twice the pixels are used.
    EXPECT_EQ(Area()->size(), QSize(560, 514));
    EXPECT_EQ(Images().PictureScale, 2);
    SignIn();
    {
        const QImage shown = Shown();
        ASSERT_EQ(shown.size(), QSize(1120, 1028));
        EXPECT_TRUE(Near(shown.pixelColor(560, 1000), BackgroundColor(1, 2)));
        // Thumbnail 1: 194 x 114 device pixels from (80, 176).
        EXPECT_TRUE(Near(shown.pixelColor(80, 176), PictureColor(1)));
        EXPECT_TRUE(Near(shown.pixelColor(80 + 193, 176 + 113), PictureColor(1)));
        EXPECT_FALSE(Near(shown.pixelColor(80 + 194, 176 + 113), PictureColor(1)));
    }

    random.Script({1, 2, 3, 4, 5, 6, 7, 8, 9});
    ClickThumbnail(1);
    ASSERT_EQ(State().ColCount, 3);
    EXPECT_EQ(Images().CellWidth, 374); // device pixels: 1124 / 3
    EXPECT_EQ(Images().CellHeight, 305);
    const QImage shown = Shown();
    // The edge between a tile's band and its colour changes within one device pixel. A tile composed
    // at 1x (187 pixels) and stretched to the screen would spread it over two or more.
    for (int c = 1; c <= 3; ++c) {
        const int left = (c - 1) * 374;
        const int bandEnd = left + static_cast<int>(374 * TileBandPart);
        const QColor tile = TileColor(Board()[c][1]);
        EXPECT_TRUE(Near(shown.pixelColor(bandEnd - 6, 250), TileBandColor)) << c;
        EXPECT_TRUE(Near(shown.pixelColor(bandEnd + 6, 250), tile)) << c;
        EXPECT_LE(BlendedPixels(shown, 250, bandEnd - 6, bandEnd + 6, TileBandColor, tile), 1) << c;
    }
    // A click at a logical point takes the cell under it.
    const int row = State().CursorRow;
    ClickClient({187 + 93, 50 + (row - 1) * 152 + 76});
    EXPECT_FALSE(tarvelo::IsFreeCell(Board()[2][row]));
    EXPECT_TRUE(Near(Shown().pixelColor(374 + 187, 100 + (row - 1) * 305 + 152), PictureColor(1)));
}

TEST_F(DeviceRatioTest, TheAboutBoxShowsItsPictureDrawnAtTwiceThePixels) {
    WriteRuntimeFolder(dir.path());
    QImage about(33, 33, QImage::Format_RGB32);
    about.fill(QColor(200, 0, 0));
    ASSERT_TRUE(about.save(Path(tarvelo::files::AboutPicture)));
    QImage sharp(66, 66, QImage::Format_RGB32);
    sharp.fill(QColor(0, 0, 200));
    ASSERT_TRUE(sharp.save(Path(QString::fromStdString(tarvelo::files::DoubleSizeFile(tarvelo::files::AboutPicture)))));
    Start();
    AnswerNextModal([](QWidget* modal) {
        const QPixmap picture = modal->findChild<QLabel*>(QStringLiteral("aboutPicture"))->pixmap();
        EXPECT_EQ(picture.size(), QSize(66, 66));
        EXPECT_EQ(picture.devicePixelRatio(), 2.0);
        EXPECT_TRUE(Near(picture.toImage().pixelColor(30, 30), QColor(0, 0, 200)));
        static_cast<QDialog*>(modal)->reject();
    });
    Trigger("aboutAction");
}

} // namespace
} // namespace windowtest

int main(int argc, char** argv) {
    // A screen with room for the window at twice its pixels: 2400 x 1600 device pixels.
    QTemporaryDir config;
    const QString screens = config.filePath(QStringLiteral("screens.json"));
    {
        QFile file(screens);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(R"({"screens": [{"name": "large", "x": 0, "y": 0, "width": 2400, "height": 1600,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    qputenv("QT_SCALE_FACTOR", "2");
    support::EnsureApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
