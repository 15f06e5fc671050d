#pragma once
// The generated pictures of both skins, the gallery lock and the about box picture. Drawing uses
// only the bundled fonts and fixed numbers, so every run gives the same pixels.

#include <QColor>
#include <QImage>
#include <QString>

namespace genassets {

// The key colour of the dot and header pictures (their bottom-left pixel); it occurs nowhere in
// the visible part of either.
inline constexpr QRgb kKeyColor = 0xffff00ff; // magenta

// Loads the two fonts the pictures use from `fontsDir`. Returns false when one is missing.
bool LoadPictureFonts(const QString& fontsDir, QString* error);

// skin: 1 (light, warm) or 2 (dark, cool). scale: 1 for the pictures at the sizes below, 2 for
// their double-size versions, which render the same drawing at twice the pixels in each direction
// (every size and position below doubled, so the 2x digit sheet holds 470 x 470 tiles at a pitch of
// 472); they are drawn again, never enlarged from the 1x picture.
QImage MakeDigitSheet(int skin, int scale); // 707 x 707, nine 235 x 235 tiles at a pitch of 236
QImage MakeBackground(int skin, int scale); // 566 x 558
QImage MakeDot(int skin, int scale);        // 16 x 16, key colour around a hard-edged ball
QImage MakeHeader(int skin, int scale);     // 558 x 46, key colour only in the rounded corners
QImage MakeLock(int scale);                 // 24 x 28 padlock on white, white being its see-through colour
QImage MakeAboutPicture(int scale);         // 33 x 33, opaque

} // namespace genassets
