// What a screen reader reads of the game, through Qt's accessibility interfaces on the offscreen
// platform (no accessibility bus is needed): the board as a table of named cells, the gallery as a
// list of named pictures, the score panel's meaning, the announcement after each move, the focus that
// follows the keys, and password fields whose events carry only asterisks. Every step is a real key
// press; the events are those Qt hands to its bridge, recorded by an update handler installed before
// the game's own filter (which passes them on).

#include "tests/window/WindowTestFixture.h"

#include "data/Settings.h"
#include "ui/GameAccessibility.h"

#include <QAccessible>
#include <QApplication>

#include <algorithm>

namespace {

using namespace windowtest;
using tarvelo::testing::DigitsOf;

class AccessibilityTest : public GameWindowTest {
protected:
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* window = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &Main();
        EXPECT_TRUE(ActivateAndWait(window));
        KeyOn(window, key, modifiers);
        EXPECT_TRUE(Settle());
    }
    QAccessibleInterface* AreaInterface() { return QAccessible::queryAccessibleInterface(Area()); }
    // The area's child of `role`, or nullptr.
    QAccessibleInterface* ChildOf(QAccessibleInterface* parent, QAccessible::Role role) {
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->role() == role)
                return parent->child(i);
        return nullptr;
    }
    QAccessibleInterface* Table() { return ChildOf(AreaInterface(), QAccessible::Table); }
    QAccessibleInterface* Gallery() { return ChildOf(AreaInterface(), QAccessible::List); }
    QStringList Names(QAccessibleInterface* parent) {
        QStringList names;
        for (int i = 0; parent && i < parent->childCount(); ++i)
            names << parent->child(i)->text(QAccessible::Name);
        return names;
    }
    // What the status line says now: the last announcement.
    QString Said() {
        QAccessibleInterface* status = ChildOf(AreaInterface(), QAccessible::Notification);
        return status != nullptr ? status->text(QAccessible::Name) : QStringLiteral("(no status line)");
    }
    // Anna signed in with keys; the gallery shows.
    void SignInWithKeys() {
        AnswerNextModal([this](QWidget*) {
            Key(Qt::Key_Down);
            Key(Qt::Key_Tab);
            QTest::keyClicks(QApplication::activeModalWidget()->focusWidget(), QStringLiteral("secret"));
            Key(Qt::Key_Return);
        });
        Key(Qt::Key_F2);
    }
    // Picture 1 (3 x 3) from the gallery with the keys, its board dealt from `rows`.
    void OpenPictureOne(std::vector<std::string> rows) {
        WriteRuntimeFolder(dir.path());
        Start();
        ASSERT_TRUE(ActivateAndWait(&Main()));
        SignInWithKeys();
        random.Script(DigitsOf(rows));
        Key(Qt::Key_Down); // the frame, on the newest open picture: the first
        Key(Qt::Key_Return);
        ASSERT_TRUE(State().SingleGameActive);
    }
};

TEST_F(AccessibilityTest, TheBoardIsATableOfCellsNamedByContentPlaceAndWhetherTheyMayBeTaken) {
    OpenPictureOne({"1x3", "213", "321"});
    QAccessibleInterface* table = Table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Gallery(), nullptr) << "the gallery is not in the tree while the board is";
    EXPECT_EQ(table->text(QAccessible::Name), "Board, 3 by 3, your move in row 2");
    EXPECT_EQ(AreaInterface()->text(QAccessible::Name), table->text(QAccessible::Name));
    ASSERT_EQ(table->childCount(), 9);
    EXPECT_EQ(Names(table), (QStringList{"1, column 1, row 1", "taken, column 2, row 1", "3, column 3, row 1",
                                         "2, column 1, row 2, available", "1, column 2, row 2, available",
                                         "3, column 3, row 2, available", "3, column 1, row 3",
                                         "2, column 2, row 3", "1, column 3, row 3"}));
    EXPECT_FALSE(table->child(3)->state().disabled) << "a cell of the mover's row can be pressed";
    EXPECT_TRUE(table->child(0)->state().disabled);
    EXPECT_EQ(table->child(0)->role(), QAccessible::Cell);
    // The table's own cell addressing agrees with its children.
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->rowCount(), 3);
    EXPECT_EQ(cells->columnCount(), 3);
    EXPECT_EQ(cells->cellAt(1, 2), table->child(5)); // row 2, column 3
    EXPECT_EQ(cells->cellAt(1, 2)->tableCellInterface()->columnIndex(), 2);
    EXPECT_EQ(cells->cellAt(3, 0), nullptr);
    EXPECT_EQ(cells->columnDescription(2), "column 3");
    EXPECT_EQ(cells->rowDescription(0), "row 1");
    EXPECT_EQ(table->indexOfChild(table->child(7)), 7);
    EXPECT_EQ(table->child(7)->parent(), table);
    EXPECT_EQ(table->parent(), AreaInterface());
    // Each cell lies where it is drawn.
    EXPECT_TRUE(table->child(4)->rect().contains(Area()->mapToGlobal(CellCentre(2, 2))));
    EXPECT_FALSE(table->child(4)->rect().contains(Area()->mapToGlobal(CellCentre(3, 2))));
    // A press of a cell is a move, as Enter on it is.
    table->child(5)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(Settle());
    EXPECT_EQ(table->child(5)->text(QAccessible::Name), "taken, column 3, row 2");
    EXPECT_EQ(State().FirstTotal, 3);
}

TEST_F(AccessibilityTest, TheArrowsMoveTheFocusToTheCursorsCellAndAMoveIsAnnouncedWithItsReply) {
    OpenPictureOne({"1x3", "213", "321"});
    EXPECT_EQ(AreaInterface()->focusChild(), nullptr) << "no cursor before the first key press";
    EXPECT_EQ(Said(), "Board, 3 by 3, your move in row 2") << "the new board says itself";
    const auto focused = [this]() -> QString {
        QAccessibleInterface* focus = AreaInterface()->focusChild();
        if (focus == nullptr || !focus->state().focused || Table()->focusChild() != focus)
            return QStringLiteral("none");
        return focus->text(QAccessible::Name);
    };
    QStringList heard;
    for (const int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}) {
        Key(key);
        heard << focused();
    }
    EXPECT_EQ(heard, (QStringList{"1, column 2, row 2, available", "3, column 3, row 2, available",
                                  "3, column 3, row 2, available", "1, column 2, row 2, available"}));

    // Column 2 then holds only the 2 below: the computer's reply is certain, and both moves are one
    // announcement, with the totals.
    Key(Qt::Key_Return);
    EXPECT_EQ(Said(),
              "You took 1 in column 2, row 2. Computer took 2 in column 2, row 3. You 1, Computer 2.");
    EXPECT_EQ(Table()->text(QAccessible::Name), "Board, 3 by 3, your move in row 3");
    EXPECT_EQ(focused(), "3, column 1, row 3, available") << "the cursor's new row";
    // The score panel says whose total is whose, and who leads.
    QAccessibleInterface* score = ChildOf(AreaInterface(), QAccessible::Pane);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->text(QAccessible::Name), "Score");
    EXPECT_EQ(Names(score), (QStringList{"Anna: 1", "Computer: 2", "Difference 1, Computer leads"}));
}

TEST_F(AccessibilityTest, TheLastMoveIsAnnouncedWithTheResult) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int language;
        const char* said;
    };
    const Case cases[] = {
        // Column 2 has nothing left after the player's 1: the match ends at once.
        {"won", {"1x3", "213", "3x1"}, 1, "You took 1 in column 2, row 2. You 1, Computer 0. You won."},
        {"won, in Russian",
         {"1x3", "213", "3x1"},
         2,
         "Вы взяли 1, столбец 2, строка 2. Вы 1, Компьютер 0. Вы выиграли."},
        // The computer's 3 is the only free cell of its column, and leaves row 3 empty.
        {"lost",
         {"xxx", "x1x", "x3x"},
         1,
         "You took 1 in column 2, row 2. Computer took 3 in column 2, row 3. You 1, Computer 3. You lost."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        windows.reset();
        OpenPictureOne(c.rows);
        Game().ChooseLanguage(c.language);
        Key(Qt::Key_Down); // the cursor
        Key(Qt::Key_Return);
        EXPECT_EQ(Said(), QString::fromUtf8(c.said));
    }
}

TEST_F(AccessibilityTest, AnUndoneMoveAndAHintAreAnnounced) {
    OpenPictureOne({"1x3", "213", "321"});
    Key(Qt::Key_Right); // the cursor, on the centre
    Key(Qt::Key_Return);
    ASSERT_EQ(Game().CurrentMatch().History().size(), 2u);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Said(), "Taken back: 2 moves. You 0, Computer 0. Board, 3 by 3, your move in row 2.");
    EXPECT_EQ(Names(ChildOf(AreaInterface(), QAccessible::Pane)),
              (QStringList{"Anna: 0", "Computer: 0", "Difference 0"}));
    Key(Qt::Key_H);
    ASSERT_TRUE(WaitFor([&] { return Label("statusLine")->isVisible(); }));
    EXPECT_TRUE(Said().startsWith(QStringLiteral("Best play: "))) << Said().toStdString();
    EXPECT_EQ(Said(), Label("statusLine")->text());
    QAccessibleInterface* line = ChildOf(AreaInterface(), QAccessible::StaticText);
    ASSERT_NE(line, nullptr) << "the line at the foot of the board is in the tree while it shows";
    EXPECT_EQ(line->text(QAccessible::Name), Said());
    // The next move is announced from where the match went on, not again from its first move.
    Key(Qt::Key_Right); // the cursor again, on the centre
    Key(Qt::Key_Return);
    EXPECT_EQ(Said(), "You took 1 in column 2, row 2. Computer took 2 in column 2, row 3. You 1, Computer 2.");
}

TEST_F(AccessibilityTest, InATwoPlayerMatchTheAnnouncementsAndTheBoardNameThePlayers) {
    WriteRuntimeFolder(dir.path());
    WritePlayers({"Anna", "Boris"});
    Start();
    ASSERT_TRUE(ActivateAndWait(&Main()));
    random.Script(DigitsOf({"12345", "23456", "34567", "45678", "56789"}));
    StartTwoPlayers();
    ASSERT_TRUE(State().TwoPlayerActive);
    EXPECT_EQ(Said(), "Board, 5 by 5, Anna to move in row 3");
    Key(Qt::Key_Left); // the cursor, on the centre
    Key(Qt::Key_Return);
    EXPECT_EQ(Said(), "Anna took 5 in column 3, row 3. Anna 5, Boris 0.");
    EXPECT_EQ(Table()->text(QAccessible::Name), "Board, 5 by 5, Boris to move in column 3");
    Key(Qt::Key_Return); // Boris, on the cell of his column nearest the one taken: the one above
    EXPECT_EQ(Said(), "Boris took 4 in column 3, row 2. Anna 5, Boris 4.");
    QAccessibleInterface* score = ChildOf(AreaInterface(), QAccessible::Pane);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(Names(score), (QStringList{"Anna: 5", "Boris: 4", "Difference 1, Anna leads"}));
}

TEST_F(AccessibilityTest, TheGalleryIsAListOfNamedPicturesWithLockedOnesDisabledAndTheFocusOnTheFrame) {
    WriteRuntimeFolder(dir.path());
    WriteRegistry({2});
    Start();
    ASSERT_TRUE(ActivateAndWait(&Main()));
    SignInWithKeys();
    QAccessibleInterface* gallery = Gallery();
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(Table(), nullptr);
    EXPECT_EQ(gallery->text(QAccessible::Name), "Gallery");
    const QStringList names = Names(gallery);
    ASSERT_EQ(names.size(), 24);
    EXPECT_EQ(names[0], "Cars 1, open");
    EXPECT_EQ(names[1], "Cars 2, open");
    EXPECT_EQ(names[2], "Cars 3, locked");
    EXPECT_EQ(names[16], "Nature 5, locked");
    EXPECT_EQ(names[18], "Girls 1, open");
    EXPECT_FALSE(gallery->child(1)->state().disabled);
    EXPECT_TRUE(gallery->child(2)->state().disabled);
    EXPECT_EQ(gallery->child(2)->role(), QAccessible::ListItem);
    EXPECT_EQ(gallery->child(2)->parent(), gallery);
    EXPECT_EQ(gallery->indexOfChild(gallery->child(2)), 2);
    EXPECT_EQ(gallery->child(2)->rect(),
              QRect(Thumbnail(3)->mapToGlobal(QPoint(0, 0)), Thumbnail(3)->size()));

    const auto focused = [&]() -> QString {
        QAccessibleInterface* focus = gallery->focusChild();
        return focus != nullptr && focus->state().focused ? focus->text(QAccessible::Name)
                                                          : QStringLiteral("none");
    };
    QStringList heard{focused()};
    for (const int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}) {
        Key(key);
        heard << focused();
    }
    // The frame starts on the newest open picture, the second.
    EXPECT_EQ(heard, (QStringList{"none", "Cars 2, open", "Cars 3, locked", "Buildings 3, locked"}));
    Key(Qt::Key_Return);
    EXPECT_EQ(Said(), "Buildings 3 is locked: win Buildings 2 to open it.");
    EXPECT_NE(Gallery(), nullptr) << "a locked picture opens nothing";
    Game().ChooseLanguage(2);
    EXPECT_EQ(Names(Gallery())[8], "Здания 3, закрыта");
    Key(Qt::Key_Left);
    Key(Qt::Key_Up);
    Key(Qt::Key_Return);
    EXPECT_TRUE(State().SingleGameActive) << "Enter opens an open picture";
    ASSERT_NE(Table(), nullptr);
    EXPECT_EQ(Table()->text(QAccessible::Name), "Доска 4 на 4, ваш ход в строке 3");
    EXPECT_EQ(Table()->childCount(), 16);
}

TEST(AccessibleEvents, APasswordFieldsTextEventsCarryAsManyAsterisksAndOtherFieldsTheirText) {
    support::EnsureApplication();
    struct Case {
        QLineEdit::EchoMode echo;
        bool masked;
    };
    const Case cases[] = {{QLineEdit::Normal, false},
                          {QLineEdit::Password, true},
                          {QLineEdit::PasswordEchoOnEdit, true},
                          {QLineEdit::NoEcho, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.echo);
        QLineEdit edit;
        edit.setEchoMode(c.echo);
        const QString typed = QStringLiteral("Hush4711");
        QAccessibleTextInsertEvent inserted(&edit, 3, typed);
        QAccessibleTextRemoveEvent removed(&edit, 0, typed);
        QAccessibleTextUpdateEvent updated(&edit, 0, typed, QStringLiteral("Hu"));
        std::unique_ptr<QAccessibleEvent> copy;
        const auto texts = [&](QAccessibleEvent* event) -> QStringList {
            QAccessibleEvent* sent = EventForTheBus(event, copy);
            if (sent == nullptr)
                return {QStringLiteral("dropped")};
            switch (sent->type()) {
            case QAccessible::TextInserted: {
                auto* e = static_cast<QAccessibleTextInsertEvent*>(sent);
                return {e->textInserted(), QString::number(e->changePosition())};
            }
            case QAccessible::TextRemoved:
                return {static_cast<QAccessibleTextRemoveEvent*>(sent)->textRemoved()};
            default: {
                auto* e = static_cast<QAccessibleTextUpdateEvent*>(sent);
                return {e->textRemoved(), e->textInserted()};
            }
            }
        };
        if (c.masked) {
            EXPECT_EQ(texts(&inserted), (QStringList{"********", "3"}));
            EXPECT_EQ(texts(&removed), QStringList{"********"});
            EXPECT_EQ(texts(&updated), (QStringList{"********", "**"}));
        } else {
            EXPECT_EQ(texts(&inserted), (QStringList{"Hush4711", "3"}));
            EXPECT_EQ(texts(&removed), QStringList{"Hush4711"});
            EXPECT_EQ(texts(&updated), (QStringList{"Hush4711", "Hu"}));
        }
    }
}

TEST(AccessibleEvents, TheBlinksOfTheMoversNameAreNotSentButOtherLabelsShowingIs) {
    support::EnsureApplication();
    QLabel name, other;
    name.setObjectName(QStringLiteral("secondNameLabel"));
    other.setObjectName(QStringLiteral("secondTotalLabel"));
    std::unique_ptr<QAccessibleEvent> copy;
    for (const QAccessible::Event type : {QAccessible::ObjectShow, QAccessible::ObjectHide}) {
        QAccessibleEvent blink(&name, type);
        QAccessibleEvent shown(&other, type);
        EXPECT_EQ(EventForTheBus(&blink, copy), nullptr);
        EXPECT_EQ(EventForTheBus(&shown, copy), &shown);
    }
    QAccessibleEvent renamed(&name, QAccessible::NameChanged);
    EXPECT_EQ(EventForTheBus(&renamed, copy), &renamed);
}

} // namespace

int main(int argc, char** argv) {
    support::EnsureApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
