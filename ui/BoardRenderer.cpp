#include "ui/BoardRenderer.h"

#include "data/RuntimeFiles.h"
#include "media/pictures/ImageFiles.h"
#include "session/GameSession.h"
#include "ui/BoardArea.h"

#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QtDebug>

namespace {

constexpr int AnimationInterval = 80; // ms between two frames of the line animation

QImage Surface(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// `part` of `sheet` as an image of its own that reads the sheet's pixels in place: cutting copies
// nothing, and the sheet's pixels live as long as any part of them does.
QImage SheetPart(const QImage& sheet, const QRect& part) {
    auto* kept = new QImage(sheet); // shares the pixels
    const uchar* first = kept->constScanLine(part.y()) + part.x() * (kept->depth() / 8);
    return QImage(
        first, part.width(), part.height(), kept->bytesPerLine(), kept->format(),
        [](void* image) { delete static_cast<QImage*>(image); }, kept);
}

void Blit(QImage& target, const QImage& source, int x = 0, int y = 0) {
    if (source.isNull() || target.isNull())
        return;
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(x, y, source);
}

QImage KeyedAtBottomLeft(const QImage& image) {
    return image.isNull() ? QImage() : KeyedImage(image, BottomLeftKey(image));
}

// `image` at `size`, smoothly scaled when it is not that size already.
QImage AtSize(const QImage& image, QSize size) {
    if (image.isNull() || image.size() == size)
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

BoardRenderer::BoardRenderer(BoardArea& area, const GameSession& session, GameFolders folders,
                             QObject* parent)
    : QObject(parent), area_(area), session_(session), folders_(std::move(folders)),
      animationTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("boardRenderer"));
    animationTimer_->setObjectName(QStringLiteral("animationTimer"));
    animationTimer_->setInterval(AnimationInterval);
    connect(animationTimer_, &QTimer::timeout, this, &BoardRenderer::AnimationTick);
    connect(&area_, &BoardArea::onScreenChanged, this, &BoardRenderer::FollowScreen);
}

QString BoardRenderer::TakeStartupPictures(StartupPictures& pictures) {
    StartupPictureSet set = pictures.Take();
    UsePictureSet(set);
    return set.firstError;
}

void BoardRenderer::UsePictureSet(StartupPictureSet& set) {
    images_.PictureScale = set.pictureScale;
    images_.BackgroundImage = set.background;
    ResetWorkingPicture();
    images_.LockedOverlay = set.lock.isNull() ? QImage() : KeyedImage(set.lock, qRgb(255, 255, 255));
    SetDot(set.dot);
    images_.HeaderImage = set.header;
    images_.FullPictures = std::move(set.fullPictures);
    // The thumbnails are decoded again each time the gallery shows them, a few milliseconds for all
    // of them: the decoded ones of start-up are not kept.
    for (int k = 1; k <= tarvelo::PictureCount; ++k)
        images_.Thumbnails[k] =
            set.thumbnails[k].isNull()
                ? StoredPicture()
                : StoredPicture(PictureFilePath(tarvelo::files::PictureFile(k, true).c_str(), set.pictureScale));
    UseDigitSheet(set.digitSheet, PictureFilePath(tarvelo::files::SkinOne.digitSheet, set.pictureScale));
    skin_ = 1;
}

QString BoardRenderer::LoadSkinFiles(int skin, int scale, BoardImages& into) const {
    const tarvelo::files::SkinPictures& files = tarvelo::files::SkinPicturesOf(skin);
    const char* const names[4] = {files.digitSheet, files.background, files.dot, files.header};
    QImage* const targets[4] = {&into.DigitTiles[0], &into.BackgroundImage, &into.DotImage, &into.HeaderImage};
    PictureLoad loads[4];
    for (int i = 0; i < 4; ++i) {
        loads[i] = LoadPictureFile(PictureFilePath(names[i], scale));
        if (!loads[i].ok())
            return loads[i].error;
    }
    // The sheet is handed over in DigitTiles[0], which holds no digit, and cut by the caller.
    for (int i = 0; i < 4; ++i)
        *targets[i] = loads[i].image;
    return {};
}

QString BoardRenderer::LoadSkin(int skin) {
    // All four are read before anything is replaced.
    BoardImages loaded;
    const QString failure = LoadSkinFiles(skin, images_.PictureScale, loaded);
    if (!failure.isEmpty())
        return failure;
    images_.BackgroundImage = loaded.BackgroundImage;
    ResetWorkingPicture();
    SetDot(loaded.DotImage);
    images_.HeaderImage = loaded.HeaderImage;
    UseDigitSheet(loaded.DigitTiles[0], PictureFilePath(tarvelo::files::SkinPicturesOf(skin).digitSheet,
                                                          images_.PictureScale));
    skin_ = skin;
    return {};
}

bool BoardRenderer::LoadPictureScale(int scale) {
    StartupPictureSet set = StartupPictures(folders_.gameFiles, scale).Take();
    BoardImages skin;
    QString failure = set.firstError;
    if (failure.isEmpty() && skin_ != 1)
        failure = LoadSkinFiles(skin_, scale, skin);
    if (!failure.isEmpty()) {
        // The pictures in use stay, drawn at the new size: less sharp, but the game goes on.
        qWarning("tarvelo: the pictures for %dx are not used: %s", scale, qPrintable(failure));
        return false;
    }
    const int skinInUse = skin_;
    UsePictureSet(set);
    if (skinInUse != 1) {
        images_.BackgroundImage = skin.BackgroundImage;
        ResetWorkingPicture();
        SetDot(skin.DotImage);
        images_.HeaderImage = skin.HeaderImage;
        UseDigitSheet(skin.DigitTiles[0],
                      PictureFilePath(tarvelo::files::SkinPicturesOf(skinInUse).digitSheet, scale));
        skin_ = skinInUse;
    }
    return true;
}

QString BoardRenderer::PictureFilePath(const char* file, int scale) const {
    return folders_.GameFile(
        QString::fromStdString(scale == 2 ? tarvelo::files::DoubleSizeFile(file) : std::string(file)));
}

QImage BoardRenderer::KeyedHeader() const {
    QImage header = KeyedAtBottomLeft(images_.HeaderImage);
    if (!header.isNull())
        header.setDevicePixelRatio(images_.PictureScale);
    return header;
}

QColor BoardRenderer::MarginColor() const {
    if (images_.BackgroundImage.isNull())
        return Qt::black;
    return images_.BackgroundImage.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
}

void BoardRenderer::SetDot(const QImage& dot) {
    images_.DotImage = dot;
    dotKeyed_ = KeyedAtBottomLeft(dot);
    lineFramesStale_ = true; // made of the dot
}

QImage BoardRenderer::GalleryThumbnail(int picture, bool locked) const {
    QImage shown = images_.Thumbnails[picture].Decode();
    if (locked && !shown.isNull() && !images_.LockedOverlay.isNull()) {
        QPainter painter(&shown);
        painter.drawImage(0, 0, images_.LockedOverlay);
    }
    if (!shown.isNull())
        shown.setDevicePixelRatio(images_.PictureScale);
    return shown;
}

std::optional<tarvelo::Cell> BoardRenderer::CellAt(QPoint boardPoint) const {
    if (images_.CellWidth <= 0 || images_.CellHeight <= 0)
        return std::nullopt;
    // Truncating division: the pixel rows between the score panel and the board area (a little
    // above the board's top) still map to row 1.
    return tarvelo::Cell{boardPoint.x() / images_.CellWidth + 1, boardPoint.y() / images_.CellHeight + 1};
}

QRect BoardRenderer::CellRect(tarvelo::Cell cell) const {
    const int w = images_.CellWidth;
    const int h = images_.CellHeight;
    const QPoint device = stage_.BoardOrigin() + QPoint((cell.column - 1) * w, (cell.row - 1) * h);
    const double ratio = stage_.deviceRatio;
    const auto logical = [ratio](int v) { return static_cast<int>(std::lround(v / ratio)); };
    const int left = logical(device.x());
    const int top = logical(device.y());
    return QRect(left, top, logical(device.x() + w) - left, logical(device.y() + h) - top);
}

QSize BoardRenderer::NewBoardSize() const {
    return {stage_.Device(board::OuterWidth), stage_.Device(board::OuterHeight)};
}

QImage BoardRenderer::NewBoardSurface() const {
    return Surface(NewBoardSize().width(), NewBoardSize().height());
}

bool BoardRenderer::ShareWorkingPicture() {
    // The background files cover the board's image exactly; one that does not is drawn on black.
    if (images_.WorkingPicture.size() != NewBoardSize())
        return false;
    images_.BoardImage = images_.WorkingPicture;
    return true;
}

bool BoardRenderer::AnyFreeCell() const {
    const tarvelo::Board& board = session_.CurrentMatch().CurrentBoard();
    const tarvelo::MatchState& state = session_.CurrentMatch().State();
    for (int c = 1; c <= state.ColCount; ++c)
        for (int r = 1; r <= state.RowCount; ++r)
            if (tarvelo::IsFreeCell(board[c][r]))
                return true;
    return false;
}

void BoardRenderer::ResetWorkingPicture() {
    fittedPicture_ = 0;
    // The background covers the board's image: at the default size its file is exactly that size.
    images_.WorkingPicture =
        images_.BackgroundImage.isNull()
            ? QImage()
            : AtSize(images_.BackgroundImage,
                     QSize(stage_.Device(images_.BackgroundImage.width()) / images_.PictureScale,
                           stage_.Device(images_.BackgroundImage.height()) / images_.PictureScale))
                  .convertToFormat(QImage::Format_RGB32);
}

QRect BoardRenderer::AreaRect(const QRect& boardRect) const {
    const QSize size(stage_.Device(board::ClientWidth), stage_.Device(board::ClientHeight - board::BoardTop));
    const QRect shown = boardRect & QRect(QPoint(0, 0), size);
    if (shown.isEmpty())
        return {};
    const double ratio = stage_.deviceRatio;
    return QRectF(QPointF(stage_.BoardOrigin() + shown.topLeft()) / ratio, QSizeF(shown.size()) / ratio)
        .toAlignedRect();
}

void BoardRenderer::DrawOnWindow(const QImage& image, bool immediately) {
    animationShown_ = false;
    QImage& screen = area_.Screen();
    const QSize size(stage_.Device(board::ClientWidth), stage_.Device(board::ClientHeight - board::BoardTop));
    if (!immediately && &image != &images_.AnimationImage && image.width() >= size.width() &&
        image.height() >= size.height()) {
        // A picture that stays as it is until the next change is shown from its own pixels, not
        // copied: the area shares them (the area shows the top-left part it covers).
        screen = image;
    } else {
        // The animation's frames, and the digits laid down cell by cell, are copied to a buffer of
        // the area's own, drawn on again and again.
        if (screen.size() != size || screen.isDetached() == false)
            screen = Surface(size.width(), size.height());
        Blit(screen, image);
    }
    showsWorkingPicture_ = &image == &images_.WorkingPicture;
    const QRect shown = AreaRect(QRect(QPoint(0, 0), size));
    if (immediately)
        area_.repaint(shown);
    else
        area_.update(shown);
}

void BoardRenderer::PaintBoard() {
    DrawOnWindow(images_.BoardImage);
}

void BoardRenderer::ShowBackground() {
    DrawOnWindow(images_.WorkingPicture);
}

void BoardRenderer::CutDigitTiles(const QImage& sheet) {
    const int k = images_.PictureScale;
    for (int d = 1; d <= 9; ++d) {
        const QRect base = board::DigitTileRect(d);
        const QRect cell(base.topLeft() * k, base.size() * k);
        images_.DigitTiles[d] = (!sheet.isNull() && sheet.depth() % 8 == 0 && sheet.rect().contains(cell))
                                    ? SheetPart(sheet, cell)
                                    : QImage();
        scaledTiles_[d] = QImage();
    }
    images_.DigitTiles[0] = QImage();
    tilesCell_ = QSize();
}

void BoardRenderer::UseDigitSheet(const QImage& sheet, const QString& file) {
    // Only a board with digits needs the sheet: until then its pixels are not kept. A sheet that
    // failed to load is not read again.
    digitSheetFile_ = sheet.isNull() ? QString() : file;
    CutDigitTiles(QImage());
}

void BoardRenderer::StretchDigitTiles() {
    const QSize cell(images_.CellWidth, images_.CellHeight);
    if (images_.DigitTiles[1].isNull() && !digitSheetFile_.isEmpty()) {
        // The sheet was let go after the last board: read again. A file that fails now shows no
        // digits; it was checked when the skin was loaded.
        const PictureLoad load = LoadPictureFile(digitSheetFile_);
        if (!load.ok())
            qWarning("tarvelo: %s", qPrintable(load.error));
        CutDigitTiles(load.image);
    }
    tilesCell_ = cell;
    for (int d = 1; d <= 9; ++d)
        scaledTiles_[d] = images_.DigitTiles[d].isNull()
                              ? QImage()
                              : images_.DigitTiles[d]
                                    .scaled(cell, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_RGB32);
    // The nine tiles at this cell size are all a board needs: the sheet's pixels go.
    for (QImage& tile : images_.DigitTiles)
        tile = QImage();
}

const QImage& BoardRenderer::ScaledTile(int digit) {
    // Stretched when a board first shows a digit at this cell size, all nine at once: the board
    // before any match shows none, and start-up need not stretch them.
    const QSize cell(images_.CellWidth, images_.CellHeight);
    QImage& scaled = scaledTiles_[digit];
    if (cell.isEmpty())
        scaled = QImage();
    else if (tilesCell_ != cell)
        StretchDigitTiles();
    return scaled;
}

void BoardRenderer::RebuildLineFrames() {
    const int w = images_.CellWidth;
    const int h = images_.CellHeight;
    ringRegion_ = QRegion();
    for (int k = 0; k < 6; ++k) {
        for (const board::Dot& dot : board::FrameDots(w, h, k))
            ringRegion_ += dot.rect & QRect(0, 0, w, h);
        // Each frame is drawn on a white cell; white is then made see-through.
        QImage frame = Surface(w, h);
        frame.fill(Qt::white);
        if (!dotKeyed_.isNull()) {
            QPainter painter(&frame);
            // Nearest-pixel stretching keeps the dot's edges hard, so no blend of the key colour
            // with the dot survives around it.
            for (const board::Dot& dot : board::FrameDots(w, h, k))
                painter.drawImage(dot.rect, dotKeyed_);
        }
        // Every pixel of a keyed frame is either opaque or wholly see-through black, which reads the
        // same premultiplied: so taken, the frames are drawn by the painter's direct blend, on this
        // thread, rather than span by span on Qt's thread pool.
        images_.LineFrames[k] = KeyedImage(frame, qRgb(255, 255, 255));
        images_.LineFrames[k].reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    }
}

void BoardRenderer::LayoutBoard() {
    if (session_.ShutdownStarted())
        return;
    const tarvelo::MatchState& state = session_.CurrentMatch().State();
    const QSize cell = board::CellSize(state.ColCount, state.RowCount, stage_.OuterWidth(), stage_.OuterHeight());
    images_.CellWidth = cell.width();
    images_.CellHeight = cell.height();
    lineFramesStale_ = true; // drawn at the animation's next tick, for the new cell size
    ComposeBoard(false);
    // The animation draws the whole board image into its own each tick; a new layout only drops
    // the old one, which may have the old size.
    images_.AnimationImage = QImage();
    PaintBoard();
}

void BoardRenderer::ComposeBoard(bool repaintEachCell) {
    animationShown_ = false; // the next tick shows the whole board as composed now
    if (!repaintEachCell && !AnyFreeCell() && ShareWorkingPicture())
        return; // the board without a digit is the working picture itself
    if (images_.BoardImage.isNull() || images_.BoardImage.size() != NewBoardSize())
        images_.BoardImage = NewBoardSurface();
    QPainter painter(&images_.BoardImage);
    if (!images_.WorkingPicture.isNull())
        painter.drawImage(0, 0, images_.WorkingPicture);
    const tarvelo::Board& board = session_.CurrentMatch().CurrentBoard();
    const tarvelo::MatchState& state = session_.CurrentMatch().State();
    CoverBeyondCells(painter, QSize(state.ColCount * images_.CellWidth, state.RowCount * images_.CellHeight));
    for (int c = 1; c <= state.ColCount; ++c) {
        for (int r = 1; r <= state.RowCount; ++r) {
            const std::int32_t value = board[c][r];
            if (tarvelo::IsFreeCell(value))
                painter.drawImage((c - 1) * images_.CellWidth, (r - 1) * images_.CellHeight,
                                  ScaledTile(value));
            if (repaintEachCell) {
                // The digits are laid down again cell by cell on the window.
                painter.end();
                DrawOnWindow(images_.BoardImage, true);
                painter.begin(&images_.BoardImage);
            }
        }
    }
}

void BoardRenderer::CoverBeyondCells(QPainter& painter, QSize cells) {
    // The cells are whole pixels of the board area's width and height divided by the board's
    // columns and rows, so a few rows and columns of the area stay beyond the last cell; there the
    // match picture would show as a sliver beside the digits. They show the background, at the
    // size the working picture has it, instead.
    if (cells.isEmpty() || images_.BackgroundImage.isNull())
        return;
    const QRegion beyond = QRegion(images_.BoardImage.rect()) - QRegion(QRect(QPoint(0, 0), cells));
    if (beyond.isEmpty())
        return;
    const QSize background(stage_.Device(images_.BackgroundImage.width()) / images_.PictureScale,
                           stage_.Device(images_.BackgroundImage.height()) / images_.PictureScale);
    painter.save();
    painter.setClipRegion(beyond);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), background), images_.BackgroundImage);
    painter.restore();
}

void BoardRenderer::ShowWorkingPicture() {
    animationShown_ = false;
    if (!ShareWorkingPicture()) {
        if (images_.BoardImage.isNull())
            images_.BoardImage = NewBoardSurface();
        Blit(images_.BoardImage, images_.WorkingPicture);
    }
    PaintBoard();
    showsWorkingPicture_ = true;
}

void BoardRenderer::FitPicture(int pictureNumber) {
    if (pictureNumber < 1 || pictureNumber > tarvelo::PictureCount ||
        images_.FullPictures[pictureNumber].isNull())
        return;
    QImage& working = images_.WorkingPicture;
    if (working.isNull()) {
        working = QImage(stage_.Device(board::BoardAreaWidth()), stage_.Device(board::BoardAreaHeight()),
                         QImage::Format_RGB32);
        working.fill(Qt::black);
    }
    fittedPicture_ = pictureNumber;
    const QImage picture = images_.FullPictures[pictureNumber].Decode();
    // The picture is placed as its size at the default scale would be, scaled with the board.
    const QSize placed(stage_.Device(picture.width()) / images_.PictureScale,
                       stage_.Device(picture.height()) / images_.PictureScale);
    const board::Fit fit =
        board::PictureFit(placed.width(), placed.height(), stage_.OuterWidth(), stage_.OuterHeight());
    QPainter painter(&working);
    if (fit.scaled || placed != picture.size()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(fit.target, picture);
    } else {
        painter.drawImage(fit.target.topLeft(), picture);
    }
}

bool BoardRenderer::FollowStage() {
    const board::Stage stage = area_.CurrentStage();
    const int wanted = stage.Factor() > 1 ? 2 : 1;
    if (stage == stage_ && (wanted == images_.PictureScale || !area_.isVisible()))
        return false;
    stage_ = stage;
    const int picture = fittedPicture_;
    const bool working = showsWorkingPicture_;
    // Before the window is on screen its size is not yet the one it opens with: pictures drawn at
    // twice the pixels, decoded for a window that will open larger, are kept until it has opened.
    const int scale = stage.Factor() > 1 ? 2 : 1;
    const bool keep = scale < images_.PictureScale && !area_.isVisible();
    const bool newPictures = scale != images_.PictureScale && !keep && LoadPictureScale(scale);
    ResetWorkingPicture();
    if (picture != 0)
        FitPicture(picture);
    for (QImage& tile : scaledTiles_)
        tile = QImage();
    tilesCell_ = QSize();
    if (images_.CellWidth > 0) {
        // The board is laid out again for the new size, as the match left it.
        const tarvelo::MatchState& state = session_.CurrentMatch().State();
        const QSize cell =
            board::CellSize(state.ColCount, state.RowCount, stage_.OuterWidth(), stage_.OuterHeight());
        images_.CellWidth = cell.width();
        images_.CellHeight = cell.height();
        images_.BoardImage = QImage();
        ComposeBoard(false);
        images_.AnimationImage = QImage();
        lineFramesStale_ = true;
    } else {
        images_.BoardImage = QImage();
    }
    area_.SetMarginColor(MarginColor());
    // The mover's line gets its frames again at the animation's next tick.
    if (working || images_.BoardImage.isNull())
        ShowBackground();
    else
        PaintBoard();
    return newPictures;
}

void BoardRenderer::StartAnimation() {
    animating_ = true;
    if (area_.OnScreen())
        animationTimer_->start();
}

void BoardRenderer::StopAnimation() {
    animating_ = false;
    animationTimer_->stop();
}

void BoardRenderer::FollowScreen(bool onScreen) {
    if (!animating_)
        return;
    // Stopped and started again, the timer leaves AnimationPhase as it was: the next tick goes on
    // from where the animation stood.
    if (onScreen)
        animationTimer_->start();
    else
        animationTimer_->stop();
}

std::vector<tarvelo::Cell> BoardRenderer::FramedCells() const {
    // The free cells of the mover's line, as the match names them.
    return session_.CurrentMatch().MoverLineFreeCells();
}

QRegion BoardRenderer::RingsOf(const std::vector<tarvelo::Cell>& cells) const {
    QRegion covered;
    for (const tarvelo::Cell cell : cells)
        covered += ringRegion_.translated((cell.column - 1) * images_.CellWidth,
                                          (cell.row - 1) * images_.CellHeight);
    return covered;
}

void BoardRenderer::AnimationTick() {
    // Phases 1..6 show frames 0..5 once; from then on frames 1..5 go round.
    images_.AnimationPhase += 1;
    if (images_.AnimationPhase == 7)
        images_.AnimationPhase = 2;
    const int frame = images_.AnimationPhase - 1;
    if (lineFramesStale_) {
        RebuildLineFrames();
        lineFramesStale_ = false;
    }
    const tarvelo::MatchState& state = session_.CurrentMatch().State();
    const std::vector<tarvelo::Cell> framed = FramedCells();
    const QRegion rings = RingsOf(framed);

    // The animation image is the board image with the frames of this tick. The area shares its
    // pixels; it lets go of them while they are drawn on, so that drawing copies nothing.
    QImage& shown = images_.AnimationImage;
    const bool whole = !animationShown_ || shown.size() != images_.BoardImage.size();
    area_.Screen() = QImage();
    QRegion changed;
    {
        if (whole && shown.size() != images_.BoardImage.size())
            shown = Surface(images_.BoardImage.width(), images_.BoardImage.height());
        QPainter painter(&shown);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // The board as it is wherever the dots of the last tick's rings or this one's lie;
        // everywhere after the board image has changed. Rectangle by rectangle: each is copied
        // straight, where a clip of several would be drawn span by span on Qt's thread pool.
        changed = whole ? QRegion(shown.rect()) : rings + framedRings_;
        for (const QRect& part : changed)
            painter.drawImage(part.topLeft(), images_.BoardImage, part);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (frame >= 0 && frame < 6 && !images_.LineFrames[frame].isNull())
            for (const tarvelo::Cell cell : framed)
                painter.drawImage((cell.column - 1) * images_.CellWidth, (cell.row - 1) * images_.CellHeight,
                                  images_.LineFrames[frame]);
    }
    framedRings_ = rings;
    area_.Screen() = shown;
    animationShown_ = true;
    showsWorkingPicture_ = false;
    if (images_.AnimationPhase == 1 || images_.AnimationPhase == 5)
        emit moverNameBlinks(state.FirstSideToMove);
    // Only the dots that changed reach the window: a few small rectangles a tick.
    QRegion onArea;
    for (const QRect& part : changed)
        onArea += AreaRect(part);
    if (!onArea.isEmpty())
        area_.update(onArea);
}

void BoardRenderer::MarkCell(std::optional<tarvelo::Cell> cell) {
    if (!cell) {
        HideMark();
        return;
    }
    area_.SetKeyboardMark(CellRect(*cell));
}

void BoardRenderer::MarkRect(const QRect& clientRect, bool locked) {
    area_.SetKeyboardMark(clientRect, locked);
}

void BoardRenderer::HideMark() {
    area_.SetKeyboardMark({});
}
