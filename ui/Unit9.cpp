#include "ui/Unit9.h"

#include "ui/GameHost.h"
#include "ui/Prompt.h"
#include "ui/media/RtfReader.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QShowEvent>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

namespace {

// The window's outer size is 384 x 426; a classic sizeable frame takes 4 pixels on each side and a
// 19-pixel caption, which leaves this client area.
constexpr int ClientWidth = 384 - 8;
constexpr int ClientHeight = 426 - 27;

// Rules files are a few kilobytes; anything beyond this is not a rules file and is not read whole.
constexpr qint64 MaxRulesFileSize = 16 * 1024 * 1024;

} // namespace

TForm9::TForm9(GameHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    move(345, 210);
    resize(ClientWidth, ClientHeight);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setLineWrapMode(QTextEdit::WidgetWidth);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    RichEdit1->setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RichEdit1);
}

void TForm9::FormActivate() {
    setWindowTitle(host_.languageText(12));

    const QString name = QStringLiteral("help.") + QString::number(host_.languageIndex());
    QFile file(rulesFolder_.isEmpty() ? name : QDir(rulesFolder_).filePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        reportError(QStringLiteral("Cannot open file %1").arg(name));
        return;
    }
    const QByteArray bytes = file.read(MaxRulesFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        reportError(file.errorString());
        return;
    }
    if (bytes.size() > MaxRulesFileSize) {
        reportError(QStringLiteral("The file %1 is too large to show").arg(name));
        return;
    }

    // The text is built in a document of its own and then handed to the view: filled in place,
    // the view would lay its document out again after every insertion, many times slower.
    auto* doc = new QTextDocument(RichEdit1);
    doc->setDefaultFont(RichEdit1->font());
    // Paragraphs for which the file sets no alignment (and plain text) are centred.
    QTextOption option = RichEdit1->document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    doc->setDefaultTextOption(option);
    ReadRichOrPlainText(bytes, *doc);
    RichEdit1->setDocument(doc); // the previous document, a child of the view, is deleted
    RichEdit1->moveCursor(QTextCursor::Start);
}

void TForm9::reportError(const QString& text) {
    reporting_ = true;
    host_.prompt().error(text);
    reporting_ = false;
}

bool TForm9::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate) {
        deactivatedSinceShown_ = true;
        if (reporting_)
            deactivatedByReport_ = true;
    } else if (event->type() == QEvent::WindowActivate && deactivatedSinceShown_) {
        deactivatedSinceShown_ = false;
        if (deactivatedByReport_)
            deactivatedByReport_ = false;
        else
            FormActivate();
    }
    return QDialog::event(event);
}

void TForm9::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // shown again by the window system (restored), not by the game: activation decides
    deactivatedSinceShown_ = false;
    deactivatedByReport_ = false;
    FormActivate();
}

void TForm9::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    deactivatedSinceShown_ = false;
    deactivatedByReport_ = false;
}
