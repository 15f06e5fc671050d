#include "media/pictures/StartupPictures.h"

#include "data/RuntimeFiles.h"

#include <QDir>
#include <QThread>

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace files = tarvelo::files;

namespace {

constexpr int FirstFullPicture = 5; // index in Files(): after the sheet, background, lock, dot, header
constexpr int FirstThumbnail = FirstFullPicture + tarvelo::PictureCount;

int ThreadCount() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 4);
}

} // namespace

QImage StoredPicture::Decode() const {
    QByteArray bytes;
    QString error;
    if (path_.isEmpty() || !ReadPictureFile(path_, bytes, error))
        return {};
    return DecodeJpeg(bytes).image;
}

std::vector<std::string> StartupPictures::Files(int pictureScale) {
    const files::SkinPictures& skin = files::SkinOne;
    std::vector<std::string> list = {skin.digitSheet, skin.background, files::LockPicture, skin.dot,
                                     skin.header};
    for (int k = 1; k <= tarvelo::PictureCount; ++k)
        list.push_back(files::PictureFile(k, false));
    for (int k = 1; k <= tarvelo::PictureCount; ++k)
        list.push_back(files::PictureFile(k, true));
    if (pictureScale == 2)
        for (std::string& name : list)
            name = files::DoubleSizeFile(name);
    return list;
}

StartupPictures::StartupPictures(const QString& gameFolder, int pictureScale)
    : pictureScale_(pictureScale == 2 ? 2 : 1) {
    const QDir folder(gameFolder);
    const std::vector<std::string> list = Files(pictureScale_);
    slots_.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        slots_[i].path = folder.filePath(QString::fromStdString(list[i]));
        slots_[i].stored = int(i) >= FirstFullPicture && int(i) < FirstThumbnail;
    }
    // The big pictures first, the thumbnails after them, so that the threads end together; the
    // bitmaps last, because Qt's reader first looks through its image plugins under a lock that
    // starting the QApplication needs too.
    order_ = {0, 1};
    for (size_t i = FirstFullPicture; i < list.size(); ++i)
        order_.push_back(i);
    order_.insert(order_.end(), {2, 3, 4});
    // The threads make Qt objects (the files they read), and before a QApplication exists Qt takes
    // the first thread that makes one for the program's main thread: this one registers first.
    static_cast<void>(QThread::currentThread());
    const int threads = ThreadCount();
    threads_.reserve(threads);
    for (int t = 0; t < threads; ++t)
        threads_.emplace_back([this] { DecodeUntilNoneLeft(); });
}

StartupPictures::~StartupPictures() {
    // No new file is started; the ones under way are finished.
    next_ = order_.size();
    JoinThreads();
}

void StartupPictures::JoinThreads() {
    for (std::thread& thread : threads_)
        if (thread.joinable())
            thread.join();
}

void StartupPictures::DecodeUntilNoneLeft() {
    // Each slot is written by the one thread that took it; Take() reads them after joining.
    for (size_t taken = next_++; taken < order_.size(); taken = next_++) {
        Slot& slot = slots_[order_[taken]];
        if (!slot.stored) {
            slot.load = LoadPictureFile(slot.path);
            continue;
        }
        // A full picture is decoded here only to learn that it can be, and fails as its decoding
        // would: JpegDecodeError reads the whole file but makes the picture at 1/8 of its size,
        // through one row of memory. The full pixels are made when a game shows the picture.
        QByteArray bytes;
        if (!ReadPictureFile(slot.path, bytes, slot.load.error))
            continue;
        if (!bytes.isEmpty() && JpegDecodeError(bytes).isEmpty()) {
            slot.kept = StoredPicture(slot.path);
            continue;
        }
        // The message the file gives when it is loaded as every other picture is.
        slot.load.error = LoadPictureFile(slot.path).error;
        if (slot.load.error.isEmpty()) // it has just been replaced by a readable one
            slot.load.error = QStringLiteral("Cannot open file %1").arg(slot.path);
    }
}

StartupPictureSet StartupPictures::Take() {
    DecodeUntilNoneLeft();
    JoinThreads();
#ifdef __GLIBC__
    // The decoding threads' allocator arenas keep what the threads freed (the files' bytes, the
    // decoders' buffers) for threads that will not come back: it goes back to the system.
    malloc_trim(0);
#endif

    StartupPictureSet set;
    set.pictureScale = pictureScale_;
    if (slots_.empty()) // taken before
        return set;
    for (const Slot& slot : slots_) {
        const bool failed = slot.stored ? slot.kept.isNull() : !slot.load.ok();
        if (failed) {
            set.firstError = slot.load.error;
            break;
        }
    }
    set.digitSheet = slots_[0].load.image;
    set.background = slots_[1].load.image;
    set.lock = slots_[2].load.image;
    set.dot = slots_[3].load.image;
    set.header = slots_[4].load.image;
    for (int k = 1; k <= tarvelo::PictureCount; ++k) {
        set.fullPictures[k] = slots_[FirstFullPicture + k - 1].kept;
        set.thumbnails[k] = slots_[FirstThumbnail + k - 1].load.image;
    }
    slots_.clear();
    return set;
}
