#include "ui/RulesViewer.h"

#include "data/FileError.h"
#include "data/PosixFile.h"
#include "data/RuntimeFiles.h"
#include "data/Settings.h"
#include "media/rtf/RtfReader.h"
#include "session/GameHost.h"
#include "session/GameTexts.h"
#include "ui/Prompt.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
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
    // A read-only view: the text can be selected with the mouse and copied, but no text cursor is
    // shown, and the keys scroll (see eventFilter).
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text_->setFocusPolicy(Qt::StrongFocus);
    text_->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
}

void RulesViewer::LoadRules() {
    setWindowTitle(texts_.LanguageText(tarvelo::Text::GameRules));

    const QString path =
        QDir(rulesFolder_)
            .filePath(QString::fromStdString(tarvelo::files::RulesFile(texts_.LanguageIndex())));
    // Read without waiting on it: only a regular file is read (a named pipe would hold the game
    // until something wrote into it), and only up to the size limit.
    QByteArray bytes;
    try {
        const std::string content = tarvelo::ReadRegularFile(QFile::encodeName(path).toStdString(),
                                                             std::size_t{tarvelo::MaxRulesFileSize});
        bytes = QByteArray(content.data(), qsizetype(content.size()));
    } catch (const tarvelo::FileError& failure) {
        using Kind = tarvelo::FileError::Kind;
        if (failure.kind() == Kind::NotFound || failure.kind() == Kind::AccessDenied)
            ReportError(gametext::CannotOpenFile(path));
        else if (failure.kind() == Kind::TooLarge)
            ReportError(gametext::FileTooLarge(path));
        else
            ReportError(gametext::CannotOpenFile(path) + QStringLiteral(": ") +
                        QString::fromStdString(failure.what()));
        return;
    }

    // The text is built in a document of its own and then handed to the view: filled in place,
    // the view would lay its document out again after every insertion, many times slower.
    auto* doc = new QTextDocument(text_);
    doc->setDefaultFont(text_->font());
    // Paragraphs for which the file sets no alignment (and plain text) are centred.
    QTextOption option = text_->document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    // A word wider than the window (a damaged file can hold one of a hundred thousand letters) is
    // broken where the line ends rather than laid out as one line far wider than the view.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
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

bool RulesViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != text_ || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // The keys a reader scrolls with; the view itself moves no cursor since it shows none.
    const auto* key = static_cast<QKeyEvent*>(event);
    QScrollBar* bar = text_->verticalScrollBar();
    switch (key->key()) {
    case Qt::Key_Up:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return true;
    case Qt::Key_Down:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return true;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_Space:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return true;
    case Qt::Key_Home:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        return true;
    case Qt::Key_End:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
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
