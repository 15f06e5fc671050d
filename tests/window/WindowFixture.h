/*
 * Stands in for the game's message boxes and sound by recording every call in public lists and
 * counters that tests read afterwards. WriteRuntimeFolder builds a whole folder for both skins,
 * the lock, all 24 full pictures with their thumbnails, Opt.dat and a Rec.dat holding one player.
 * Each image goes through SaveImage, so a save that fails ends only that helper's run, through
 * ASSERT_TRUE.
 */
#pragma once
// What the window tests share: recording fakes for message boxes and sound, a generator that
// draws only 1s, and a small runtime folder of flat, recognisable pictures made by the test.

#include "data/PlayerRegistry.h"
#include "data/Settings.h"
#include "match/Random.h"
#include "ui/GameAudio.h"
#include "ui/Prompt.h"
#include "ui/Unit3.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>

namespace windowtest {

// Each text is appended in call order, so a test can count the boxes shown and read each one.
class RecordingPrompt : public Prompt {
public:
    void info(const QString& text) override { infos << text; }
    void error(const QString& text) override { errors << text; }
    QStringList infos, errors;
};

// Effects and stops are only counted, while starts and switches keep the checked flag of each call
// in order.
class RecordingAudio : public GameAudio {
public:
    void PlayMoveEffect() override { ++effects; }
    void StartMusic(bool checked) override { starts << checked; }
    void MusicSwitched(bool checked) override { switches << checked; }
    void StopAll() override { ++stops; }
    int effects = 0, stops = 0;
    QList<bool> starts, switches;
};

// Every drawn digit is 1: the tests then lay out the cells they need by hand.
class OnesRandom : public tarvelo::RandomSource {
public:
    void SeedFromClock() override {}
    // Ignores the upper bound and returns lo, so a draw from 1 to 9 gives 1 whatever was seeded.
    int Uniform(int lo, int) override { return lo; }
};

// The hue steps 40 degrees per digit, so digits 1 to 9 get nine distinct hues (digit 9 wraps to
// 0); for pictures the value also rises with k, from 95 at k=1 to 210 at k=24.
inline QColor TileColor(int digit) { return QColor::fromHsv((digit * 40) % 360, 200, 200); }
inline QColor PictureColor(int picture) { return QColor::fromHsv((picture * 15) % 360, 120, 90 + picture * 5); }

inline void SaveImage(const QString& path, const QImage& image) {
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(image.save(path, nullptr, 95)) << path.toStdString();
}

inline QImage Filled(int w, int h, const QColor& color) {
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(color);
    return image;
}

// A complete runtime folder with flat, recognisable pictures.
inline void WriteRuntimeFolder(const QString& root, int skinOfRecord = 1) {
    for (int skin = 1; skin <= 2; ++skin) {
        // Skin 2 files take an S suffix, as in NumbersS.jpg.
        const QString s = skin == 2 ? QStringLiteral("S") : QString();
        QImage sheet(707, 707, QImage::Format_RGB888);
        sheet.fill(Qt::black);
        QPainter painter(&sheet);
        // Cells are 235 pixels wide on a 236 step, leaving one-pixel black gaps; digit 9 sits at
        // (472, 472) and ends exactly at 707.
        for (int d = 1; d <= 9; ++d)
            painter.fillRect(236 * ((d - 1) % 3), 236 * ((d - 1) / 3), 235, 235,
                             skin == 1 ? TileColor(d) : TileColor(d).darker(200));
        painter.end();
        SaveImage(root + "/datas/Numbers" + s + ".jpg", sheet);
        SaveImage(root + "/datas/fon" + s + ".jpg", Filled(566, 558, skin == 1 ? QColor(30, 60, 90) : QColor(90, 30, 30)));
        QImage dot = Filled(16, 16, QColor(255, 0, 255));
        QPainter(&dot).fillRect(3, 3, 10, 10, skin == 1 ? QColor(250, 200, 0) : QColor(0, 200, 250));
        SaveImage(root + "/datas/Border" + s + ".bmp", dot);
        QImage header = Filled(558, 46, skin == 1 ? QColor(10, 20, 60) : QColor(60, 10, 20));
        header.setPixelColor(0, 45, QColor(1, 2, 3));
        SaveImage(root + "/datas/Borderup" + s + ".bmp", header);
    }
    QImage lock = Filled(20, 20, Qt::white);
    QPainter(&lock).fillRect(4, 4, 12, 12, QColor(200, 160, 0));
    SaveImage(root + "/datas/close.bmp", lock);
    for (int k = 1; k <= 24; ++k) {
        SaveImage(root + "/" + PictureFileName(k, false), Filled(562, 458, PictureColor(k)));
        SaveImage(root + "/" + PictureFileName(k, true), Filled(97, 57, PictureColor(k)));
    }
    tarvelo::SettingsRecord settings;
    tarvelo::SaveSettings(settings, (root + "/Opt.dat").toStdString());
    tarvelo::PlayerRegistry registry;
    registry.AddPlayer("Anna", "secret");
    registry.SetSkinNumber(skinOfRecord);
    tarvelo::SavePlayerRegistry(registry, (root + "/Rec.dat").toStdString());
}

// Alpha is ignored and each colour channel may differ by up to tolerance.
inline bool Near(const QColor& a, const QColor& b, int tolerance = 12) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace windowtest
