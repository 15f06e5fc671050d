#include "ui/AboutBox.h"

#include "data/RuntimeFiles.h"
#include "data/Settings.h"
#include "media/pictures/ImageFiles.h"
#include "session/GameHost.h"
#include "session/GameTexts.h"
#include "ui/Mnemonics.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

namespace Text = tarvelo::Text;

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
    label->setTextFormat(Qt::PlainText);
    label->move(x, y);
    return label;
}

void SetFittedText(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

} // namespace

AboutBox::AboutBox(const LanguageSource& texts, const QString& picturePath, const QString& creditsPath,
                   std::function<bool(const QUrl&)> openUrl, QWidget* parent)
    : QDialog(parent), texts_(texts), creditsPath_(creditsPath), openUrl_(std::move(openUrl)) {
    if (!openUrl_)
        openUrl_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    setObjectName(QStringLiteral("aboutBox"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(337, 209);
    move(337, 236);
    setFont(FormFont(11, false, false));

    // Created first, so every other control lies above it.
    frame_ = new QFrame(this);
    frame_->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame_->setGeometry(0, 0, 337, 209);

    const QFont lineFont = FormFont(13, true, false);
    versionLabel_ = MakeLabel(this, "versionLabel", 8, 8, lineFont);
    authorLabel_ = MakeLabel(this, "authorLabel", 8, 32, lineFont);
    rightsLabel_ = MakeLabel(this, "rightsLabel", 8, 56, lineFont);

    const QFont linkFont = FormFont(16, true, true);
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    creditsLabel_ = MakeLabel(this, "creditsLabel", 72, 126, linkFont);
    creditsLabel_->setPalette(blue);
    creditsLabel_->setCursor(Qt::DragMoveCursor);
    creditsLabel_->installEventFilter(this);
    // The link is reached with Tab too, and then stands on the selection colour (see eventFilter);
    // Enter or Space opens it.
    creditsLabel_->setFocusPolicy(Qt::TabFocus);
    QPalette focusShown = blue;
    focusShown.setColor(QPalette::Window, blue.color(QPalette::Highlight).lighter(170));
    creditsLabel_->setPalette(focusShown);
    SetFittedText(creditsLabel_, gametext::CreditsLink(texts_.TextLanguage()));
    // Without a credits file there is nothing to point to.
    creditsLabel_->setVisible(!creditsPath_.isEmpty());

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("aboutPicture"));
    picture_->setGeometry(16, 136, 33, 33);
    picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Read as every picture of the game is: never waiting on a pipe, never more than a picture's size.
    // On a screen of more than 1x the picture drawn at twice the pixels is shown, at the same size.
    PictureLoad load;
    if (devicePixelRatioF() > 1) {
        load = LoadPictureFile(
            QString::fromStdString(tarvelo::files::DoubleSizeFile(picturePath.toStdString())));
        if (load.ok())
            load.image.setDevicePixelRatio(2);
    }
    if (!load.ok())
        load = LoadPictureFile(picturePath);
    if (load.ok())
        picture_->setPixmap(QPixmap::fromImage(load.image));

    okButton_ = new QPushButton(this); // its text is the language's, as the other dialogs' buttons
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setGeometry(128, 176, 75, 25);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::close);
    setTabOrder(okButton_, creditsLabel_);
}

void AboutBox::ApplyTexts() {
    setWindowTitle(texts_.LanguageText(Text::About));
    SetFittedText(versionLabel_, texts_.LanguageText(Text::Version));
    SetFittedText(authorLabel_, texts_.LanguageText(Text::Author));
    SetFittedText(rightsLabel_, texts_.LanguageText(Text::Rights));
    SetFittedText(creditsLabel_, gametext::CreditsLink(texts_.TextLanguage()));
    okButton_->setText(WithMnemonics({texts_.LanguageText(Text::Ok)}).front());
}

QString AboutBox::CreditsFile(const QString& gameFiles) {
    if (gameFiles.isEmpty())
        return {};
    const QDir files(gameFiles);
    for (const QString& relative :
         {QStringLiteral("CREDITS.md"), QStringLiteral("../doc/tarvelo/CREDITS.md")}) {
        const QFileInfo candidate(files.filePath(relative));
        if (candidate.isFile())
            return QDir::cleanPath(candidate.absoluteFilePath());
    }
    return {};
}

void AboutBox::OpenCredits() {
    if (!creditsPath_.isEmpty())
        openUrl_(QUrl::fromLocalFile(creditsPath_));
}

bool AboutBox::event(QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        ApplyTexts();
    if (event->type() == QEvent::Show)
        okButton_->setFocus(); // every showing starts at the button, which Enter presses
    return QDialog::event(event);
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    // The focus shows as a background behind the link, which moves nothing on the box.
    if (watched == creditsLabel_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        creditsLabel_->setAutoFillBackground(event->type() == QEvent::FocusIn);
    if (watched == creditsLabel_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            OpenCredits();
            return true;
        }
    }
    if (watched == creditsLabel_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            creditsLabel_->rect().contains(mouse->position().toPoint())) {
            OpenCredits();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
