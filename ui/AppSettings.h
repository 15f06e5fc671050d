#pragma once
// Settings of the program that live in no data file: kept here, in one place.

#include <QString>

// The game's web page: the about box shows it and opens it in the default browser when clicked.
inline const QString WebPageAddress = QStringLiteral("https://tarvelo.example.org");

// The contact line under the web page address in the about box.
inline const QString ContactLine = QStringLiteral("tarvelo@example.org");
