#pragma once
// The about box: version, author and rights lines, the game's web page (opened when clicked), a
// contact line and a small picture.

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>

class GameHost;
class QFrame;
class QLabel;
class QPushButton;

class TForm8 : public QDialog {
    Q_OBJECT
public:
    explicit TForm8(GameHost& host, QWidget* parent = nullptr);

    // Caption and the three text lines from the language table; runs at every showing and
    // activation, so a language change shows the next time the box opens.
    void FormActivate();
    // Opens WebPageAddress in the default browser when it is an http or https address; the box
    // stays open, nothing waits for the browser and a failure shows no message.
    void Label5Click();
    // Closes the box, like its close button.
    void Button1Click();

    // Whether Label5Click hands this address to the browser: http and https addresses with a host.
    static bool IsWebAddress(const QString& address);

    // Shows the picture file in Image1 (datas/about.bmp of the game's files), or nothing when it
    // cannot be read.
    void loadImage(const QString& path);

    // How an address is opened: the desktop's default handler. Tests put a recorder here.
    std::function<bool(const QUrl&)> openUrl;

    QFrame* Bevel1;       // sunken box around the whole client area
    QLabel* Label1;       // version line
    QLabel* Label2;       // author line
    QLabel* Label4;       // rights notice line
    QLabel* Label5;       // the web page address, a link
    QLabel* Label3;       // contact line
    QLabel* Image1;       // 33 x 33 picture
    QPushButton* Button1; // "Ok"

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GameHost& host_;
};
