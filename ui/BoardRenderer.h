#pragma once
// The board's drawing: the game's pictures as loaded, the cell geometry of the current board, the
// composition of the digit tiles over the working picture, the six line frames and their animation,
// and the keyboard's mark. Everything is composed off-screen and drawn on the board area once per
// change. It reads the match from the game session and changes nothing in it.

#include "match/Board.h"
#include "ui/BoardGeometry.h"
#include "ui/GameFolders.h"
#include "match/Levels.h"
#include "media/pictures/StartupPictures.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QRegion>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class BoardArea;
class GameSession;
class QPainter;
class QTimer;

// The pictures of the game as loaded, the surfaces the board is composed on (all 32-bit RGB, so
// drawing one on another converts nothing), and the geometry of the current board. The surfaces
// and the cell sizes are in device pixels of the window's present scale; the pictures as their
// files are, at PictureScale times the pixels of the default size.
struct BoardImages {
    int PictureScale = 1; // 1: the game's pictures; 2: the ones drawn at twice the pixels
    std::array<QImage, 10> DigitTiles; // 1..9, read in place from the sheet's pixels while needed
    QImage BackgroundImage;
    QImage WorkingPicture; // the background with the match picture fitted on it
    QImage LockedOverlay;  // white see-through
    QImage DotImage;
    QImage HeaderImage;
    std::array<StoredPicture, tarvelo::PictureCount + 1> FullPictures; // 1..24, decoded when shown
    std::array<StoredPicture, tarvelo::PictureCount + 1> Thumbnails;   // 1..24, decoded when shown
    QImage BoardImage;                // the working picture with a tile on every free cell
    QImage AnimationImage;            // the board image with the mover's line frames
    std::array<QImage, 6> LineFrames; // white see-through
    int CellWidth = 0;
    int CellHeight = 0;
    int AnimationPhase = 0;
};

class BoardRenderer : public QObject {
    Q_OBJECT
public:
    // Draws on `area`; reads the match of `session` and the pictures of `folders`.
    BoardRenderer(BoardArea& area, const GameSession& session, GameFolders folders,
                  QObject* parent = nullptr);

    const BoardImages& Images() const { return images_; }

    // Takes every start-up picture. Returns the message of the first file that failed, empty when
    // none did.
    QString TakeStartupPictures(StartupPictures& pictures);
    // Loads the four pictures of skin 1 or 2 and uses them. All four are read before anything is
    // replaced: on a failure (its message returned) the skin in use stays as it was.
    QString LoadSkin(int skin);
    // The header picture of the skin in use with its key colour see-through; null when it failed.
    // Its device pixel ratio is the picture scale, so that its size in the default layout is its
    // device-independent size.
    QImage KeyedHeader() const;
    // Thumbnail 1..24 as the gallery shows it, with the lock over it when `locked`; its device
    // pixel ratio as the header's.
    QImage GalleryThumbnail(int picture, bool locked) const;
    // The colour of the margin around the scaled layout: the mean colour of the skin's background.
    QColor MarginColor() const;

    // Takes the board area's present stage: the pictures of the scale it needs (the ones drawn at
    // twice the pixels whenever the board is drawn at more than 1x), then the working picture, the
    // board and its frames again at the new size, and what the area showed, drawn again. Returns
    // true when other pictures are in use (the header and thumbnails are to be shown again).
    bool FollowStage();

    // The cell under a point of the board (in device pixels of the board's image, from its top-left
    // corner), columns and rows from 1; nullopt while no board has been laid out.
    std::optional<tarvelo::Cell> CellAt(QPoint boardPoint) const;

    // ---- what the rules of a match ask for the board (see tarvelo::MatchView)
    void ComposeBoard(bool repaintEachCell);
    void ResetWorkingPicture();
    void FitPicture(int pictureNumber);
    void ShowWorkingPicture();
    void LayoutBoard();
    void PaintBoard();
    void ResetAnimationPhase() { images_.AnimationPhase = 0; }
    // The animation runs from StartAnimation to StopAnimation, but its timer only while the board
    // area is on screen: a minimized or hidden window is not drawn on, and its animation goes on
    // from the same phase when the window shows again.
    void StartAnimation();
    void StopAnimation();
    // The working picture drawn on the window as it is (after a skin change).
    void ShowBackground();
    // The keys' cell as a rectangle of client coordinates.
    QRect CellRect(tarvelo::Cell cell) const;

    // ---- the keyboard's mark: an outline round a board cell or round a rectangle of the client
    // area (a gallery thumbnail), or none.
    void MarkCell(std::optional<tarvelo::Cell> cell);
    void MarkRect(const QRect& clientRect, bool locked = false);
    void HideMark();

signals:
    // The animation's blink of the mover's name: hide it at the first phase, show it at the fifth.
    void moverNameBlinks(bool firstSide);

private:
    void AnimationTick();
    // The cells of the mover's line that the animation frames: its free cells.
    std::vector<tarvelo::Cell> FramedCells() const;
    // Where the dots of the frames lie on `cells`, in device pixels of the board's image.
    QRegion RingsOf(const std::vector<tarvelo::Cell>& cells) const;
    // A rectangle of the board's image as the area's logical coordinates it is shown at, cut to
    // the part of the image the area shows.
    QRect AreaRect(const QRect& boardRect) const;
    void FollowScreen(bool onScreen);
    void DrawOnWindow(const QImage& image, bool immediately = false);
    // Replaces every picture by those of `set` (the start-up pictures, or those of another scale).
    void UsePictureSet(StartupPictureSet& set);
    // Loads the pictures of `scale`, with the skin in use; on a failure nothing changes.
    bool LoadPictureScale(int scale);
    QString LoadSkinFiles(int skin, int scale, BoardImages& into) const;
    // The path of a picture of the game's files at `scale`.
    QString PictureFilePath(const char* file, int scale) const;
    // Takes the digit sheet of the skin in use, read from `file`. Its tiles are cut from it at once,
    // and its pixels are let go once the tiles are stretched to a board's cells; a later board of
    // other cells reads the file again.
    void UseDigitSheet(const QImage& sheet, const QString& file);
    void CutDigitTiles(const QImage& sheet);
    void StretchDigitTiles();
    QSize NewBoardSize() const;
    QImage NewBoardSurface() const;
    // The board's image becomes the working picture itself, sharing its pixels, where the two have
    // the same size; false where they have not.
    bool ShareWorkingPicture();
    bool AnyFreeCell() const;
    // Paints the background over the board image's rows and columns beyond the `cells` (the
    // board's cells from the top-left corner), where the match picture is not the board's.
    void CoverBeyondCells(QPainter& painter, QSize cells);
    const QImage& ScaledTile(int digit); // DigitTiles[digit] at the current cell size
    void RebuildLineFrames();
    void SetDot(const QImage& dot);

    BoardArea& area_;
    const GameSession& session_;
    GameFolders folders_;
    board::Stage stage_;          // the stage everything is composed for
    int fittedPicture_ = 0;       // the match picture on the working picture; 0 for none
    bool showsWorkingPicture_ = true; // the area shows the working picture, not the board
    QTimer* animationTimer_;
    BoardImages images_;
    std::array<QImage, 10> scaledTiles_; // DigitTiles stretched to the current cell size
    QString digitSheetFile_;             // where the sheet in use was read; empty when it failed
    QSize tilesCell_;                    // the cell size scaledTiles_ were stretched to
    QImage dotKeyed_;                    // DotImage with its key colour see-through
    bool lineFramesStale_ = true;        // LineFrames are not yet made for this layout and dot
    // The area shows AnimationImage as the last tick drew it, over the board image as it is now:
    // the next tick draws only the dots its frames change. Cleared whenever the board image or
    // what the area shows changes otherwise.
    bool animationShown_ = false;
    QRegion framedRings_;    // the dots' places of the last tick's frames, in device pixels of the board's image
    QRegion ringRegion_;     // the places of the dots of every frame, within one cell
    bool animating_ = false; // between StartAnimation and StopAnimation
    int skin_ = 1; // the skin these images are of; the game's skin in use is the session's
};
