#pragma once
// The about box: version, author and rights lines, the game's web page (opened when clicked), a
// contact line and a small picture.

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
    // where it cannot be read. openUrl: how an address is opened, the desktop's default handler
    // when empty.
    explicit AboutBox(const LanguageSource& texts, const QString& picturePath = {},
                      std::function<bool(const QUrl&)> openUrl = {}, QWidget* parent = nullptr);

    // Whether a click on the address hands it to the browser: http and https addresses with a host.
    static bool IsWebAddress(const QString& address);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Caption and the three text lines from the language table; at every showing and activation,
    // so a language change shows the next time the box opens.
    void ApplyTexts();
    // Opens WebPageAddress in the default browser when it is a web address; the box stays open,
    // nothing waits for the browser and a failure shows no message.
    void OpenWebPage();

    const LanguageSource& texts_;
    std::function<bool(const QUrl&)> openUrl_;
    QFrame* frame_; // sunken box around the whole client area
    QLabel* versionLabel_;
    QLabel* authorLabel_;
    QLabel* rightsLabel_;
    QLabel* webPageLabel_; // the web page address, a link
    QLabel* contactLabel_;
    QLabel* picture_; // 33 x 33
    QPushButton* okButton_;
};
