#pragma once
// The board's drawing: the game's pictures as loaded, the cell geometry of the current board, the
// composition of the digit tiles over the working picture, the six line frames and their animation,
// and the keyboard's mark. Everything is composed off-screen and drawn on the board area once per
// change. It reads the match from the game session and changes nothing in it.

#include "match/Board.h"
#include "match/Levels.h"
#include "media/pictures/StartupPictures.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

#include <array>
#include <optional>

class BoardArea;
class GameSession;
class QTimer;
struct GameFolders;

// The pictures of the game as loaded, the surfaces the board is composed on (all 32-bit RGB, so
// drawing one on another converts nothing), and the geometry of the current board.
struct BoardImages {
    std::array<QImage, 10> DigitTiles; // 1..9, read in place from the sheet's pixels
    QImage BackgroundImage;
    QImage WorkingPicture; // the background with the match picture fitted on it
    QImage LockedOverlay;  // white see-through
    QImage DotImage;
    QImage HeaderImage;
    std::array<StoredPicture, tarvelo::PictureCount + 1> FullPictures; // 1..24, decoded when shown
    std::array<QImage, tarvelo::PictureCount + 1> Thumbnails;          // 1..24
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
    // Draws on `area`; reads the match of `session`.
    BoardRenderer(BoardArea& area, const GameSession& session, QObject* parent = nullptr);

    const BoardImages& Images() const { return images_; }

    // Takes every start-up picture. Returns the message of the first file that failed, empty when
    // none did.
    QString TakeStartupPictures(StartupPictures& pictures);
    // Loads the four pictures of skin 1 or 2 and uses them. All four are read before anything is
    // replaced: on a failure (its message returned) the skin in use stays as it was.
    QString LoadSkin(int skin, const GameFolders& folders);
    // The skin whose pictures are in use: 1 until another has loaded.
    int Skin() const { return skin_; }
    // The header picture of the skin in use with its key colour see-through; null when it failed.
    QImage KeyedHeader() const;
    // Thumbnail 1..24 as the gallery shows it, with the lock over it when `locked`.
    QImage GalleryThumbnail(int picture, bool locked) const;

    // The cell under a point of the board area (y measured from the board's top), columns and rows
    // from 1; nullopt while no board has been laid out.
    std::optional<tarvelo::Cell> CellAt(int x, int y) const;

    // ---- what the rules of a match ask for the board (see tarvelo::MatchView)
    void ComposeBoard(bool repaintEachCell);
    void ResetWorkingPicture();
    void FitPicture(int pictureNumber);
    void ShowWorkingPicture();
    void LayoutBoard();
    void PaintBoard();
    void ResetAnimationPhase() { images_.AnimationPhase = 0; }
    void StartAnimation();
    void StopAnimation();
    // The working picture drawn on the window as it is (after a skin change).
    void ShowBackground();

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
    void DrawOnWindow(const QImage& image, bool immediately = false);
    void CutDigitTiles(const QImage& sheet);
    const QImage& ScaledTile(int digit); // DigitTiles[digit] at the current cell size
    void RebuildLineFrames();
    void SetDot(const QImage& dot);

    BoardArea& area_;
    const GameSession& session_;
    QTimer* animationTimer_;
    BoardImages images_;
    std::array<QImage, 10> scaledTiles_; // DigitTiles stretched to the current cell size
    QImage dotKeyed_;                    // DotImage with its key colour see-through
    bool lineFramesStale_ = true;        // LineFrames are not yet made for this layout and dot
    int skin_ = 1;
};
