#include "ui/RulesViewer.h"

#include "data/RuntimeFiles.h"
#include "data/Settings.h"
#include "ui/FixedTexts.h"
#include "session/GameHost.h"
#include "ui/Prompt.h"
#include "media/rtf/RtfReader.h"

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

} // namespace

RulesViewer::RulesViewer(const LanguageSource& texts, Prompt& prompt, QString rulesFolder, QWidget* parent)
    : QDialog(parent), texts_(texts), prompt_(prompt), rulesFolder_(std::move(rulesFolder)) {
    setObjectName(QStringLiteral("rulesViewer"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    move(345, 210);
    resize(ClientWidth, ClientHeight);

    text_ = new QTextEdit(this);
    text_->setObjectName(QStringLiteral("rulesText"));
    text_->setLineWrapMode(QTextEdit::WidgetWidth);
    // The rules are several times taller than the window: a scroll bar shows that more follows.
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    text_->setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
}

void RulesViewer::LoadRules() {
    setWindowTitle(texts_.LanguageText(tarvelo::Text::GameRules));

    const QString path =
        QDir(rulesFolder_)
            .filePath(QString::fromStdString(tarvelo::files::RulesFile(texts_.LanguageIndex())));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportError(fixedtext::CannotOpenFile(path));
        return;
    }
    const QByteArray bytes = file.read(tarvelo::MaxRulesFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        ReportError(QStringLiteral("%1: %2").arg(path, file.errorString()));
        return;
    }
    if (bytes.size() > tarvelo::MaxRulesFileSize) {
        ReportError(fixedtext::FileTooLarge(path));
        return;
    }

    // The text is built in a document of its own and then handed to the view: filled in place,
    // the view would lay its document out again after every insertion, many times slower.
    auto* doc = new QTextDocument(text_);
    doc->setDefaultFont(text_->font());
    // Paragraphs for which the file sets no alignment (and plain text) are centred.
    QTextOption option = text_->document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    doc->setDefaultTextOption(option);
    ReadRichOrPlainText(bytes, *doc);
    text_->setDocument(doc); // the previous document, a child of the view, is deleted
    text_->moveCursor(QTextCursor::Start);
}

void RulesViewer::ReportError(const QString& text) {
    reporting_ = true;
    prompt_.error(text);
    reporting_ = false;
}

bool RulesViewer::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate) {
        deactivatedSinceShown_ = true;
        if (reporting_)
            deactivatedByReport_ = true;
    } else if (event->type() == QEvent::WindowActivate && deactivatedSinceShown_) {
        deactivatedSinceShown_ = false;
        if (deactivatedByReport_)
            deactivatedByReport_ = false;
        else
            LoadRules();
    }
    return QDialog::event(event);
}

void RulesViewer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // shown again by the window system (restored), not by the game: activation decides
    deactivatedSinceShown_ = false;
    deactivatedByReport_ = false;
    LoadRules();
}

void RulesViewer::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    deactivatedSinceShown_ = false;
    deactivatedByReport_ = false;
}
