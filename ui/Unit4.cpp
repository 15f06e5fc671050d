#include "ui/Unit4.h"

#include "data/Cp1251.h"
#include "data/PlayerRegistry.h"
#include "data/Settings.h"
#include "ui/GameHost.h"
#include "ui/Prompt.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <exception>

namespace {

// Names and passwords are stored as Windows-1251 bytes, 20 of them at most, one per character.
constexpr int MaxFieldLength = 20;

bool HasCp1251Form(const QString& text) {
    return tarvelo::Utf8ToCp1251(text.toStdString()).has_value();
}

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

TForm4::TForm4(GameHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("Form4"));
    setFixedSize(282, 169);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setGeometry(8, 8, 266, 153);

    const auto makeLabel = [this](const char* name, int y) {
        auto* label = new QLabel(Panel1);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(12, y, 110, 21);
        return label;
    };
    const auto makeEdit = [this](const char* name, int y, bool secret) {
        auto* edit = new QLineEdit(Panel1);
        edit->setObjectName(QLatin1String(name));
        edit->setGeometry(126, y, 128, 21);
        edit->setMaxLength(MaxFieldLength);
        if (secret)
            SetStarEcho(edit);
        return edit;
    };
    Label1 = makeLabel("Label1", 14);
    Edit1 = makeEdit("Edit1", 14, false);
    Label2 = makeLabel("Label2", 44);
    Edit2 = makeEdit("Edit2", 44, true);
    Label3 = makeLabel("Label3", 74);
    Edit3 = makeEdit("Edit3", 74, true);

    // No default button: Enter confirms only from the repeat field, through Edit3KeyPress.
    const auto makeButton = [this](const char* name, int x) {
        auto* button = new QPushButton(Panel1);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(x, 112, 90, 27);
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
    };
    Button1 = makeButton("Button1", 12);
    Button2 = makeButton("Button2", 164);

    connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm4::Button2Click);
    connect(Edit3, &QLineEdit::returnPressed, this, &TForm4::Edit3KeyPress);

    ApplyLanguageTexts();
}

void TForm4::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Centred on the desktop rather than over the main window.
    if (const QScreen* desktop = screen())
        move(desktop->availableGeometry().center() - rect().center());
    FormActivate();
}

void TForm4::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        FormClose();
}

void TForm4::FormActivate() {
    setWindowTitle(host_.languageText(2));
    Edit1->setFocus();
}

void TForm4::ApplyLanguageTexts() {
    Label1->setText(host_.languageText(15));
    Label2->setText(host_.languageText(16));
    Label3->setText(host_.languageText(17));
    Button1->setText(host_.languageText(18));
    Button2->setText(host_.languageText(19));
}

void TForm4::Button1Click() {
    const QString name = Edit1->text();
    const QString password = Edit2->text();
    const QString repeat = Edit3->text();
    const bool russian = host_.settings().LanguageIndex() == 2;
    tarvelo::PlayerRegistry& registry = host_.registry();

    // Every refusal keeps the name and empties both password fields.
    const auto refuse = [this](const QString& message) {
        if (!message.isEmpty())
            host_.prompt().info(message);
        Edit2->clear();
        Edit3->clear();
    };

    // The registry stores Windows-1251 bytes only; a character without that form could be neither
    // stored nor typed back, so such a name or password is refused before anything else.
    const tarvelo::NewNameProblem problem = registry.CheckNewName(name.toStdString());
    if (problem == tarvelo::NewNameProblem::NoCp1251Form) {
        refuse(russian ? QStringLiteral("Имя может содержать только латинские и русские буквы, цифры и "
                                        "обычные знаки.")
                       : QStringLiteral("The name may use only Latin and Cyrillic letters, digits and "
                                        "common signs."));
        return;
    }
    if (!HasCp1251Form(password) || !HasCp1251Form(repeat)) {
        refuse(russian ? QStringLiteral("Пароль может содержать только латинские и русские буквы, цифры "
                                        "и обычные знаки.")
                       : QStringLiteral("The password may use only Latin and Cyrillic letters, digits "
                                        "and common signs."));
        return;
    }

    // A name in use, or the empty name: the registry finds it among its free slots, and when all 50
    // are taken it is refused all the same rather than dropping the oldest player for a nameless one.
    const bool taken = problem != tarvelo::NewNameProblem::None;
    if (taken)
        host_.prompt().info(host_.languageText(25));

    if (!taken && !password.isEmpty() && password == repeat) {
        try {
            registry.AddPlayer(name.toStdString(), password.toStdString());
        } catch (const std::exception& e) {
            // No salt could be drawn from the system's random source: nothing was stored.
            host_.prompt().error(QString::fromStdString(e.what()));
            refuse({});
            return;
        }
        host_.enableGameCommands();
        accept();
        return;
    }
    refuse(taken ? QString() : host_.languageText(20));
}

void TForm4::Edit3KeyPress() {
    Button1Click();
}

void TForm4::Button2Click() {
    reject();
}

void TForm4::FormClose() {
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
}
