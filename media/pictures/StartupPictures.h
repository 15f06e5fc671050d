#pragma once
// The pictures every start of the game reads, decoded on a few threads of their own so that the
// program builds its windows meanwhile, and the way the full pictures are kept afterwards.
//
// The files, in the order they are listed and their failures reported: skin one's digit sheet and
// background, the lock, skin one's dot and header, the 24 full pictures, the 24 thumbnails.

#include "match/Levels.h"
#include "media/pictures/ImageFiles.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

// A full picture, checked at start-up to decode, and read from its file and decoded each time a
// game shows it. Decoded, the 24 full pictures take 18 MB, kept as files about 2 MB (8 MB drawn at
// twice the pixels); a game shows one at a time, and reading one takes a few milliseconds.
class StoredPicture {
public:
    StoredPicture() = default;
    // `path`: a file whose bytes have been checked to decode (JpegDecodeError).
    explicit StoredPicture(QString path) : path_(std::move(path)) {}
    // True when the picture could not be loaded at start-up.
    bool isNull() const { return path_.isEmpty(); }
    // The pixels (an RGB32 image), as DecodeJpeg gives them; null when isNull() or when the file
    // can no longer be read or decoded.
    QImage Decode() const;

private:
    QString path_;
};

// Every picture a start-up reads, as the main window takes them. A picture that failed is null.
struct StartupPictureSet {
    QImage digitSheet;
    QImage background;
    QImage lock;
    QImage dot;
    QImage header;
    std::array<StoredPicture, tarvelo::PictureCount + 1> fullPictures; // 1..24
    std::array<QImage, tarvelo::PictureCount + 1> thumbnails;          // 1..24
    int pictureScale = 1; // the files' pixels per pixel of the game's default size
    // The message of the first file in the listed order that failed; empty when none did. Only this
    // one is shown: a missing folder would otherwise give fifty boxes.
    QString firstError;
};

class StartupPictures {
public:
    // Starts decoding every file of the list, found in `gameFolder`, at once: on one thread per
    // processor core but one (at least one, at most four), leaving a core to the thread that builds
    // the windows. Needs no QApplication; made before it, it must be made on the thread that will
    // make it.
    // pictureScale 2 reads the files drawn at twice the pixels (for a board drawn at more than 1x)
    // in place of the others.
    explicit StartupPictures(const QString& gameFolder, int pictureScale = 1);
    // Waits for the files being decoded.
    ~StartupPictures();
    StartupPictures(const StartupPictures&) = delete;
    StartupPictures& operator=(const StartupPictures&) = delete;

    // The pictures, once every file is decoded; the calling thread decodes files that no thread has
    // started yet. Call it once.
    StartupPictureSet Take();

    // The files in the listed order, relative to the game folder.
    static std::vector<std::string> Files(int pictureScale = 1);

private:
    struct Slot {
        QString path;
        bool stored = false; // a full picture: kept as its file's bytes
        PictureLoad load;
        StoredPicture kept;
    };
    void DecodeUntilNoneLeft();
    void JoinThreads();

    int pictureScale_ = 1;
    std::vector<Slot> slots_;
    std::vector<size_t> order_; // the slots in the order the threads take them
    std::atomic<size_t> next_{0};
    std::vector<std::thread> threads_;
};
