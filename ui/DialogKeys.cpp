#include "ui/DialogKeys.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>

#include <algorithm>

namespace {

class EnterFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            key->modifiers() & ~Qt::KeypadModifier)
            return false;
        auto* button = static_cast<QPushButton*>(watched);
        if (button->isEnabled())
            button->click();
        return true;
    }
};

// Shift+F10 is the other key for a context menu (the Menu key is missing from many keyboards); Qt
// knows only the Menu key, so the press becomes the keyboard's context menu event of the widget
// with the focus, at its text cursor where it has one.
class ContextMenuKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier)
            return false;
        // Every key press reaches the filter once for each widget it passes; only the first, the
        // widget with the focus, opens the menu.
        QWidget* widget = QApplication::focusWidget();
        if (widget == nullptr || widget != watched)
            return false;
        QPoint at = widget->rect().center();
        if (widget->testAttribute(Qt::WA_InputMethodEnabled)) {
            const QRect cursor = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            if (cursor.isValid() && widget->rect().contains(cursor.center()))
                at = cursor.center();
        }
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at), key->modifiers());
        QApplication::sendEvent(widget, &menu);
        return true;
    }
};

} // namespace

void EnterPressesButton(QPushButton* button) {
    button->installEventFilter(new EnterFilter(button));
}

void InstallContextMenuKey() {
    static QPointer<ContextMenuKeyFilter> filter;
    if (filter || QApplication::instance() == nullptr)
        return;
    filter = new ContextMenuKeyFilter(QApplication::instance());
    QApplication::instance()->installEventFilter(filter);
}

int MinimumWidthForTitle(const QWidget* dialog) {
    QFont font = QApplication::font();
    font.setBold(true);
    // Title bars often use a larger font than the application; a quarter more covers the common ones.
    return QFontMetrics(font).horizontalAdvance(dialog->windowTitle()) * 5 / 4 + 120;
}

void FitDialogTexts(QDialog& dialog, std::initializer_list<QLabel*> spanning,
                    std::initializer_list<QLabel*> labels) {
    // The usual width, and how far the controls have been moved from their usual places.
    static const char* const UsualWidth = "tarveloUsualWidth";
    static const char* const Shift = "tarveloShift";
    if (!dialog.property(UsualWidth).isValid())
        dialog.setProperty(UsualWidth, dialog.width());
    const int usual = dialog.property(UsualWidth).toInt();
    int width = std::max(usual, MinimumWidthForTitle(&dialog));
    for (const QLabel* label : spanning)
        width = std::max(width, label->sizeHint().width() + 16);
    const int shift = (width - usual) / 2;
    const int moveBy = shift - dialog.property(Shift).toInt();
    if (moveBy != 0)
        for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->move(child->x() + moveBy, child->y());
    dialog.setProperty(Shift, shift);
    for (QLabel* label : spanning)
        label->setGeometry(8, label->y(), width - 16, label->height());
    for (QLabel* label : labels)
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    dialog.setFixedSize(width, dialog.height());
}

namespace {

class StarEchoStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void SetStarEcho(QLineEdit* edit) {
    // One style for every password field, owned by the application so that it outlives them all.
    static QPointer<StarEchoStyle> style;
    if (!style) {
        style = new StarEchoStyle;
        style->setParent(QCoreApplication::instance());
    }
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
}
