/*
 * About box with three lines of text from the host's language table, a clickable web address, a
 * contact line and an optional image. event() refreshes the caption and the three lines whenever
 * the box is shown or activated. An event filter catches clicks on the address. The address is
 * passed to openUrl only when it is a well-formed http or https URL with a host. openUrl is a
 * replaceable callable that defaults to the desktop's URL handler.
 */
#include "ui/Unit8.h"

#include "ui/AppSettings.h"
#include "ui/GameHost.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

namespace {

// The bundled MS Sans Serif is a bitmap font with one usable size and no bold face; the bold and
// larger texts of the box take its outline stand-in instead, so they really are bold and of their size.
QFont FormFont(int pixels, bool bold, bool underline) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setUnderline(underline);
    if (bold)
        font.setStyleStrategy(QFont::ForceOutline);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y, const QFont& font) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->move(x, y);
    return label;
}

void SetFittedText(QLabel* label, const QString& text) {
    label->setText(text);
    // adjustSize makes the label's rectangle fit its text, so the click test on Label5 covers only
    // the text itself.
    label->adjustSize();
}

} // namespace

TForm8::TForm8(GameHost& host, QWidget* parent)
    : QDialog(parent), openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); }), host_(host) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(337, 209);
    // As a top-level dialog, the box is placed at this fixed position on the desktop.
    move(337, 236);
    setFont(FormFont(11, false, false));

    // Created first, so every other control lies above it.
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // The bevel spans the whole dialog and frames it.
    Bevel1->setGeometry(0, 0, 337, 209);

    const QFont lineFont = FormFont(13, true, false);
    Label1 = MakeLabel(this, "Label1", 8, 8, lineFont);
    Label2 = MakeLabel(this, "Label2", 8, 32, lineFont);
    Label4 = MakeLabel(this, "Label4", 8, 56, lineFont);

    const QFont linkFont = FormFont(16, true, true);
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    Label5 = MakeLabel(this, "Label5", 72, 126, linkFont);
    Label5->setPalette(blue);
    Label5->setCursor(Qt::DragMoveCursor);
    // Clicks reach Label5 only through this filter. Label3 has none, so the contact line looks
    // like a link but does not react to clicks.
    Label5->installEventFilter(this);
    SetFittedText(Label5, WebPageAddress);
    Label3 = MakeLabel(this, "Label3", 72, 152, linkFont);
    Label3->setPalette(blue);
    Label3->setCursor(Qt::DragMoveCursor);
    SetFittedText(Label3, ContactLine);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 136, 33, 33);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The button text is set once and is not taken from the language table.
    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(128, 176, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TForm8::Button1Click);
}

void TForm8::FormActivate() {
    setWindowTitle(host_.languageText(13));
    SetFittedText(Label1, host_.languageText(40));
    SetFittedText(Label2, host_.languageText(39));
    SetFittedText(Label4, host_.languageText(38));
}

bool TForm8::IsWebAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // An address without a scheme parses with an empty host and is refused. So is any scheme other
    // than http or https, even with a host.
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void TForm8::Label5Click() {
    // The address is checked on every click, so an unusable address opens nothing.
    if (IsWebAddress(WebPageAddress) && openUrl)
        openUrl(QUrl(WebPageAddress, QUrl::StrictMode));
}

void TForm8::Button1Click() {
    close();
}

void TForm8::loadImage(const QString& path) {
    const QImage image(path);
    // A path that fails to load gives a null image, and the old picture is cleared rather than
    // left. A loaded image is shown unscaled from the top-left corner, within the 33 x 33 label.
    if (image.isNull())
        Image1->clear();
    else
        Image1->setPixmap(QPixmap::fromImage(image));
}

bool TForm8::event(QEvent* event) {
    // Both Show and WindowActivate refresh the texts, so a language change shows when the user
    // returns to the box. The base handler still runs afterwards.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

bool TForm8::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label5 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a left release inside the label opens the address, and returning true consumes that
        // event. Every other event goes on to the base filter.
        if (mouse->button() == Qt::LeftButton && Label5->rect().contains(mouse->position().toPoint())) {
            Label5Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
