#pragma once
// The about box: version, author and licence lines, the game's credits (a link that opens the
// local credits file with the desktop's viewer) and a small picture.

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>

class LanguageSource;
class QFrame;
class QLabel;
class QPushButton;

class AboutBox : public QDialog {
    Q_OBJECT
public:
    // picturePath: the 33 x 33 picture (datas/about.bmp of the game's files); nothing is shown
    // where it cannot be read. creditsPath: the credits file the link opens (see CreditsFile); the
    // link is left out when it is empty. openUrl: how the file's address is opened, the desktop's
    // default handler when empty.
    explicit AboutBox(const LanguageSource& texts, const QString& picturePath = {},
                      const QString& creditsPath = {}, std::function<bool(const QUrl&)> openUrl = {},
                      QWidget* parent = nullptr);

    // The credits file that comes with the game whose own files are in `gameFiles`: CREDITS.md
    // beside them in a runtime folder, or share/doc/tarvelo/CREDITS.md of an installed tree (the
    // game's files being share/tarvelo); empty when neither is a file.
    static QString CreditsFile(const QString& gameFiles);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Caption, the three text lines and the link from the language; at every showing and
    // activation, so a language change shows the next time the box opens.
    void ApplyTexts();
    // Hands the credits file to the desktop's viewer; the box stays open, nothing waits for the
    // viewer and a failure shows no message.
    void OpenCredits();

    const LanguageSource& texts_;
    QString creditsPath_;
    std::function<bool(const QUrl&)> openUrl_;
    QFrame* frame_; // sunken box around the whole client area
    QLabel* versionLabel_;
    QLabel* authorLabel_;
    QLabel* rightsLabel_;
    QLabel* creditsLabel_; // the credits, a link
    QLabel* picture_;      // 33 x 33
    QPushButton* okButton_;
};
