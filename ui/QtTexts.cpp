/*
 * Keeps the game's own confirm text for message boxes and switches Qt's translator between English
 * and Russian. The OK text lives in one function-local static. UseQtTextsOf remembers the language
 * in use and makes the Russian translator at most once, with the application as parent, installing
 * or removing it as the language changes.
 */
#include "ui/QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QString>
#include <QTranslator>

namespace {

QString& OkTextInUse() {
    static QString text;
    return text;
}

} // namespace

void UseOkText(const QString& ok) {
    OkTextInUse() = ok;
}

QString OkText() {
    return OkTextInUse();
}

void UseQtTextsOf(tarvelo::Language language) {
    static QPointer<QTranslator> russian; // owned by the application, made at the first switch
    static tarvelo::Language inUse = tarvelo::Language::English;
    if (language == inUse || QCoreApplication::instance() == nullptr)
        return;
    if (language == tarvelo::Language::Russian) {
        if (russian.isNull()) {
            auto* translator = new QTranslator(QCoreApplication::instance());
            // Without the translations installed Qt's texts stay English; the game works as ever.
            if (!translator->load(QStringLiteral("qtbase_ru"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
                delete translator;
                return;
            }
            russian = translator;
        }
        QCoreApplication::installTranslator(russian);
    } else if (!russian.isNull()) {
        QCoreApplication::removeTranslator(russian);
    }
    // Recorded only after success, so a failed load is tried again at the next switch to Russian.
    inUse = language;
}
