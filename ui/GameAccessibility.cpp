/*
 * Gives screen readers a model of the game window through Qt's accessibility framework: the board
 * area, the score panel, the board as a table of cells, the gallery of thumbnails and an unseen
 * announcement label. GameInterfaces, installed as a factory, makes the interfaces of widgets by
 * class and object name. The table, the cells and the gallery have no widget: GameAccessibility
 * registers them, keeps their ids and deletes them when it goes. Every interface finds that model
 * as a direct child of the board area and asks the session and Lent() at each question, so only
 * ids are kept. The window calls the model's notifications after a change; they send focus, show
 * and text events or announce a sentence, and FilterEvents, installed once with the factory, drops
 * blinks of the names and masks password text before events go on.
 */
#include "ui/GameAccessibility.h"

#include "data/Settings.h"
#include "match/Match.h"
#include "session/GameSession.h"
#include "session/GameTexts.h"
#include "ui/PictureControl.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>

#include <memory>

using tarvelo::Cell;
namespace Text = tarvelo::Text;

namespace {

// Finds the model as a direct child of the board area, so an interface reaches it from its widget
// with no stored pointer; a null area or an area without the model gives null, and every caller
// then falls back to Qt's own answer or to nothing.
GameAccessibility* ModelOf(QObject* area) {
    return area != nullptr ? area->findChild<GameAccessibility*>(QString(), Qt::FindDirectChildrenOnly)
                           : nullptr;
}

// Every spoken text is chosen by this language, taken from the session's language index at each
// call, so a change of language shows at the next question.
gametext::Language Language(const GameAccessibility& model) {
    return gametext::LanguageOf(model.Session().LanguageIndex());
}

// Pictures are numbered from 1 in blocks of PicturesPerCategory, in the order of Entries; with six
// a category, picture 7 gives (7 - 1) / 6 = 1, the Buildings entry. `picture` must be 1 to
// PictureCount.
QString CategoryName(const GameSession& session, int picture) {
    static constexpr int Entries[tarvelo::CategoryCount] = {Text::Cars, Text::Buildings, Text::Nature,
                                                            Text::Girls};
    return session.LanguageText(Entries[(picture - 1) / tarvelo::PicturesPerCategory]);
}

// The place within its category, from 1: with six a category, picture 7 gives (6 % 6) + 1 = 1 and
// picture 12 gives 6.
int PlaceOf(int picture) {
    return (picture - 1) % tarvelo::PicturesPerCategory + 1;
}

void Send(QAccessibleInterface* iface, QAccessible::Event type) {
    // A null interface is ignored, so callers may pass what Thumbnail() or CellInterface() gives
    // without a check.
    if (iface == nullptr)
        return;
    QAccessibleEvent event(iface, type);
    QAccessible::updateAccessibility(&event);
}

// A widget whose accessible children are the list Children() gives at each question.
class ListedChildrenAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    // Asked afresh at every question, since the area switches between board and gallery; the three
    // overrides below all use this one list, so the count, the children and their indices agree.
    virtual std::vector<QAccessibleInterface*> Children() const = 0;
    int childCount() const override { return static_cast<int>(Children().size()); }
    QAccessibleInterface* child(int index) const override {
        const auto children = Children();
        // An index out of range gives null, as Qt expects of child().
        return index >= 0 && index < static_cast<int>(children.size()) ? children[index] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto children = Children();
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i] == child)
                return static_cast<int>(i);
        return -1;
    }
};

// ---- the board area: the score panel, the board or the gallery, the status line
class BoardAreaAccessible : public ListedChildrenAccessible {
public:
    // Wraps the BoardArea widget, which the factory recognises by its class name.
    explicit BoardAreaAccessible(QWidget* area) : ListedChildrenAccessible(area, QAccessible::Pane) {}
    // Named after what it shows: the board or the gallery.
    QString text(QAccessible::Text t) const override {
        GameAccessibility* model = ModelOf(object());
        // Without the model, or for any text but the name, the widget's own text stands; with
        // neither board nor gallery on show the name is the widget's as well.
        if (model != nullptr && t == QAccessible::Name) {
            if (model->GalleryShown())
                return model->Gallery()->text(t);
            if (model->BoardShown())
                return model->TableName();
        }
        return QAccessibleWidget::text(t);
    }
    std::vector<QAccessibleInterface*> Children() const override {
        if (GameAccessibility* model = ModelOf(object()))
            return model->AreaChildren();
        return {};
    }
    // Rects are in screen coordinates, like the point Qt passes; the first child in list order
    // that contains it wins.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (QAccessibleInterface* child : Children())
            if (child->rect().contains(x, y))
                return child;
        return nullptr;
    }
    // A gallery focus of 0 means no thumbnail is framed; an empty keysCell means the cursor has
    // not shown yet. In both cases null leaves the focus on the area itself.
    QAccessibleInterface* focusChild() const override {
        GameAccessibility* model = ModelOf(object());
        if (model == nullptr)
            return nullptr;
        if (model->GalleryShown() && model->Lent().galleryFocus() != 0)
            return model->Thumbnail(model->Lent().galleryFocus());
        if (model->BoardShown())
            if (const auto cell = model->Lent().keysCell())
                return model->CellInterface(*cell);
        return nullptr;
    }
};

// ---- the score panel: its labels, not the header picture behind them
class ScorePanelAccessible : public ListedChildrenAccessible {
public:
    explicit ScorePanelAccessible(QWidget* panel) : ListedChildrenAccessible(panel, QAccessible::Pane) {}
    // The panel is a direct child of the board area, so the model is found through the panel's
    // parent.
    GameAccessibility* Model() const { return ModelOf(widget()->parentWidget()); }
    std::vector<QAccessibleInterface*> Children() const override {
        if (GameAccessibility* model = Model())
            return model->ScoreChildren();
        return {};
    }
    // Only the name comes from the game's texts; every other text is the widget's.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            if (GameAccessibility* model = Model())
                return gametext::ScoreName(Language(*model));
        return QAccessibleWidget::text(t);
    }
};

// ---- the board as a table: rows and columns from 0 for Qt, from 1 for the player
class BoardTableAccessible : public QAccessibleInterface, public QAccessibleTableInterface {
public:
    // The table has no QObject; the model registers it and holds its id. The QPointer turns null
    // when the model is destroyed, and every method then answers empty.
    explicit BoardTableAccessible(GameAccessibility* model) : model_(model) {}
    bool isValid() const override { return model_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return model_ ? model_->Area()->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return model_ ? QAccessible::queryAccessibleInterface(model_->Area()) : nullptr;
    }
    // The board is square: n × n cells, counted row after row.
    int childCount() const override { return model_ ? model_->Size() * model_->Size() : 0; }
    QAccessibleInterface* child(int index) const override {
        const int n = model_ ? model_->Size() : 0;
        if (index < 0 || index >= n * n)
            return nullptr;
        // An index becomes a cell with column and row from 1: on a board of 5, index 7 gives
        // column 7 % 5 + 1 = 3, row 7 / 5 + 1 = 2.
        return model_->CellInterface({index % n + 1, index / n + 1});
    }
    // CellInterface registers a cell at its first question, so this search registers every cell it
    // passes on its way.
    int indexOfChild(const QAccessibleInterface* child) const override {
        const int n = model_ ? model_->Size() : 0;
        for (int i = 0; i < n * n; ++i)
            if (model_->CellInterface({i % n + 1, i / n + 1}) == child)
                return i;
        return -1;
    }
    // Coordinates are global, as each cell's rect() is.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (child(i)->rect().contains(x, y))
                return child(i);
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        if (model_ != nullptr)
            if (const auto cell = model_->Lent().keysCell())
                return model_->CellInterface(*cell);
        return nullptr;
    }
    QString text(QAccessible::Text t) const override {
        return model_ && t == QAccessible::Name ? model_->TableName() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    // The cells span from the top-left corner of cell (1, 1) to the bottom-right of (n, n); the
    // span is in the area's coordinates and only its top-left is mapped to the screen, its size
    // kept.
    QRect rect() const override {
        if (!model_)
            return {};
        QWidget* area = model_->Area();
        const int n = model_->Size();
        const QRect cells = model_->Lent().cellRect({1, 1}).united(model_->Lent().cellRect({n, n}));
        return QRect(area->mapToGlobal(cells.topLeft()), cells.size());
    }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override {
        // The focus is the area's until the cursor shows, then the cursor's cell.
        QAccessible::State state;
        state.focusable = true;
        return state;
    }
    // Only the table interface is offered; everything else is answered as a plain interface.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // Qt passes row and column from 0, and Cell takes column first: row 0, column 2 gives {3, 1}.
    QAccessibleInterface* cellAt(int row, int column) const override {
        const int n = model_ ? model_->Size() : 0;
        if (row < 0 || column < 0 || row >= n || column >= n)
            return nullptr;
        return model_->CellInterface({column + 1, row + 1});
    }
    // The board has no selection: every question about one answers none and every change is
    // refused.
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    // Column 0 for Qt is described as the player's column 1, and the same for rows below.
    QString columnDescription(int column) const override {
        return model_ ? gametext::ColumnName(Language(*model_), column + 1) : QString();
    }
    QString rowDescription(int row) const override {
        return model_ ? gametext::RowName(Language(*model_), row + 1) : QString();
    }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return model_ ? model_->Size() : 0; }
    int rowCount() const override { return model_ ? model_->Size() : 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    QPointer<GameAccessibility> model_;
};

// ---- a cell of the board; its press takes it
class BoardCellAccessible : public QAccessibleInterface,
                            public QAccessibleTableCellInterface,
                            public QAccessibleActionInterface {
public:
    // The cell is held by value; a cell interface is made once per cell and outlives boards of
    // other sizes.
    BoardCellAccessible(GameAccessibility* model, Cell cell) : model_(model), cell_(cell) {}
    // A cell of a larger board than the one on show is kept, and is no cell now.
    bool isValid() const override {
        return model_ != nullptr && cell_.column <= model_->Size() && cell_.row <= model_->Size();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return model_ ? model_->Area()->window()->windowHandle() : nullptr; }
    // The parent is the registered table, so a cell and the table answer the same interface.
    QAccessibleInterface* parent() const override { return model_ ? model_->Table() : nullptr; }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!model_ || t != QAccessible::Name)
            return {};
        return model_->CellName(cell_);
    }
    void setText(QAccessible::Text, const QString&) override {}
    // The cell's rect in the area's coordinates, with its top-left mapped to the screen.
    QRect rect() const override {
        if (!model_)
            return {};
        const QRect local = model_->Lent().cellRect(cell_);
        return QRect(model_->Area()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    // Without the model nothing is set; otherwise every cell is focusable.
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!model_)
            return state;
        state.focusable = true;
        const auto keys = model_->Lent().keysCell();
        // Focused only while the keys cursor is on this cell and the area itself has the keyboard
        // focus.
        state.focused = keys && *keys == cell_ && model_->Area()->hasFocus();
        // A cell the mover may not take cannot be pressed now.
        state.disabled = !model_->Session().CurrentMatch().IsLegal(cell_);
        return state;
    }
    // A cell offers the table-cell interface for its row and column and the action interface for
    // its press.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // Qt counts columns and rows from 0, the cell from 1.
    int columnIndex() const override { return cell_.column - 1; }
    int rowIndex() const override { return cell_.row - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // The single action is Qt's press.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        // The press goes to takeCell whether or not the cell is legal now, disabled or not;
        // takeCell decides what happens.
        if (model_ && action == pressAction())
            model_->Lent().takeCell(cell_);
    }
    // Return is reported as the key of the press.
    QStringList keyBindingsForAction(const QString&) const override { return {QStringLiteral("Return")}; }

private:
    QPointer<GameAccessibility> model_;
    Cell cell_;
};

// ---- the gallery: a list of the 24 thumbnails
class GalleryAccessible : public QAccessibleInterface {
public:
    // The thumbnails are real widgets; this list only groups them under one parent and asks Qt for
    // their interfaces.
    explicit GalleryAccessible(GameAccessibility* model) : model_(model) {}
    bool isValid() const override { return model_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return model_ ? model_->Area()->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return model_ ? QAccessible::queryAccessibleInterface(model_->Area()) : nullptr;
    }
    int childCount() const override { return model_ ? tarvelo::PictureCount : 0; }
    QAccessibleInterface* child(int index) const override {
        // Index 0 is picture 1: the list is in picture order.
        return model_ && index >= 0 && index < tarvelo::PictureCount ? model_->Thumbnail(index + 1) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Picture k sits at index k - 1; an interface that is no thumbnail of this gallery gives
        // -1.
        for (int k = 1; model_ && k <= tarvelo::PictureCount; ++k)
            if (model_->Thumbnail(k) == child)
                return k - 1;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (child(i)->rect().contains(x, y))
                return child(i);
        return nullptr;
    }
    // A gallery focus of 0 means no framed thumbnail, and so no focus child.
    QAccessibleInterface* focusChild() const override {
        return model_ && model_->Lent().galleryFocus() != 0 ? model_->Thumbnail(model_->Lent().galleryFocus())
                                                            : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        return model_ && t == QAccessible::Name ? gametext::GalleryName(Language(*model_)) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    // The union of the thumbnails' screen rects; with no thumbnail interfaces the union stays
    // empty.
    QRect rect() const override {
        if (!model_)
            return {};
        QRect all;
        for (int i = 0; i < childCount(); ++i)
            all = all.united(child(i)->rect());
        return all;
    }
    QAccessible::Role role() const override { return QAccessible::List; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.focusable = true;
        return state;
    }

private:
    QPointer<GameAccessibility> model_;
};

// ---- a thumbnail: "Cars 3, open"; a locked one is disabled, and its press says why
class ThumbnailAccessible : public QAccessibleWidget {
public:
    // `picture`, from 1, comes from the widget's object name through the factory.
    ThumbnailAccessible(QWidget* thumbnail, int picture)
        : QAccessibleWidget(thumbnail, QAccessible::ListItem), picture_(picture) {}
    GameAccessibility* Model() const { return ModelOf(widget()->parentWidget()); }
    // Reports the gallery as its parent rather than the widget's parent, the board area, so the
    // tree matches the area's children list; without the model the widget's parent stands.
    QAccessibleInterface* parent() const override {
        GameAccessibility* model = Model();
        return model ? model->Gallery() : QAccessibleWidget::parent();
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        GameAccessibility* model = Model();
        if (model != nullptr && t == QAccessible::Name)
            return model->PictureName(picture_);
        return QAccessibleWidget::text(t);
    }
    // Starts from the widget's own state so that visibility and the like stay Qt's.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        GameAccessibility* model = Model();
        if (model == nullptr)
            return state;
        state.focusable = true;
        state.focused = model->Lent().galleryFocus() == picture_ && model->Area()->hasFocus();
        // A picture not yet open is disabled.
        state.disabled = !model->Session().PictureOpen(picture_);
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    // Passes the picture to choosePicture, also a locked one.
    void doAction(const QString& action) override {
        if (GameAccessibility* model = Model(); model != nullptr && action == pressAction())
            model->Lent().choosePicture(picture_);
    }

private:
    int picture_;
};

// ---- the status line: what the last move did. A notification, with its text: Orca speaks a
// notification when it shows and reads no text change of an object away from the focus; other readers
// follow its text.
class AnnouncementAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // The role of a notification, on the offscreen label the model creates.
    explicit AnnouncementAccessible(QWidget* label) : QAccessibleWidget(label, QAccessible::Notification) {}
    // The label's text is all the notification has to say.
    QString Said() const { return static_cast<QLabel*>(widget())->text(); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name || t == QAccessible::Value)
            return Said();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        // Out of sight, but not hidden from the screen reader.
        QAccessible::State state = QAccessibleWidget::state();
        // The label has no size, so Qt would report it invisible and offscreen; both are cleared.
        state.invisible = false;
        state.offscreen = false;
        state.readOnly = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    // The text has no selection and no cursor: every query says so and every change does nothing.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // Offsets are characters of the label's text: start 2, end 5 gives the three characters from
    // the third.
    QString text(int start, int end) const override { return Said().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Said().size()); }
    // The label has no geometry, so characters have no rect and no point falls on one.
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // One run with no attributes covers the whole text.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }
};

// ---- the factory of the interfaces above
QAccessibleInterface* GameInterfaces(const QString& className, QObject* object) {
    // Only widgets get an interface; a null answer lets Qt fall back to its own for the object.
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    if (className == QLatin1String("BoardArea"))
        return new BoardAreaAccessible(widget);
    const QString name = object->objectName();
    if (className == QLatin1String("PictureControl") && name.startsWith(QLatin1String("thumbnail"))) {
        bool ok = false;
        // The nine letters of "thumbnail" are skipped: "thumbnail12" gives 12; a name that is no
        // number, or one out of 1 to PictureCount, falls through to the tests below.
        const int picture = name.mid(9).toInt(&ok);
        if (ok && picture >= 1 && picture <= tarvelo::PictureCount)
            return new ThumbnailAccessible(widget, picture);
    }
    if (className == QLatin1String("QFrame") && name == QLatin1String("scorePanel"))
        return new ScorePanelAccessible(widget);
    if (className == QLatin1String("QLabel") && name == QLatin1String("announcementLabel"))
        return new AnnouncementAccessible(widget);
    return nullptr;
}

// ---- no password on the bus
bool IsPasswordField(QObject* object) {
    // Any line edit whose echo mode is not Normal counts, so Password, NoEcho and
    // PasswordEchoOnEdit fields are all masked.
    auto* edit = qobject_cast<QLineEdit*>(object);
    return edit != nullptr && edit->echoMode() != QLineEdit::Normal;
}

QString Masked(const QString& text) {
    // One star per character keeps the positions and lengths of the events in step with the
    // field's text.
    return QString(text.size(), QLatin1Char('*'));
}

// The handler that was installed before FilterEvents, null when there was none.
QAccessible::UpdateHandler passOn = nullptr;

// The mover's name blinks while a match waits for its move: each blink would be a "showing" event,
// several a second, that says nothing new.
bool IsBlinkOfAName(const QAccessibleEvent* event) {
    // Only showing and hiding count as a blink; other events of the name labels pass.
    if (event->type() != QAccessible::ObjectShow && event->type() != QAccessible::ObjectHide)
        return false;
    const QObject* object = event->object();
    return object != nullptr && (object->objectName() == QLatin1String("firstNameLabel") ||
                                 object->objectName() == QLatin1String("secondNameLabel"));
}

// Declared here because it is defined after EventForTheBus, outside this namespace.
void FilterEvents(QAccessibleEvent* event);

} // namespace

// Null drops the event; an event needing no change comes back as it is; otherwise a masked copy is
// made into `copy` and returned, valid only while the caller keeps `copy`.
QAccessibleEvent* EventForTheBus(QAccessibleEvent* event, std::unique_ptr<QAccessibleEvent>& copy) {
    if (IsBlinkOfAName(event))
        return nullptr;
    if (!IsPasswordField(event->object()))
        return event;
    // Only text insertions, removals and updates carry typed characters; any other event of a
    // password field passes unchanged.
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        // Same object and position, with the inserted text replaced by as many stars.
        copy = std::make_unique<QAccessibleTextInsertEvent>(e->object(), e->changePosition(),
                                                            Masked(e->textInserted()));
        return copy.get();
    }
    case QAccessible::TextRemoved: {
        auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        copy = std::make_unique<QAccessibleTextRemoveEvent>(e->object(), e->changePosition(),
                                                            Masked(e->textRemoved()));
        return copy.get();
    }
    case QAccessible::TextUpdated: {
        auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        // An update carries both the removed and the inserted text, and both are masked.
        copy = std::make_unique<QAccessibleTextUpdateEvent>(
            e->object(), e->changePosition(), Masked(e->textRemoved()), Masked(e->textInserted()));
        return copy.get();
    }
    default:
        return event;
    }
}

namespace {

void FilterEvents(QAccessibleEvent* event) {
    // The masked copy, if one is made, lives until the forwarded event has been handled.
    std::unique_ptr<QAccessibleEvent> copy;
    QAccessibleEvent* forwarded = EventForTheBus(event, copy);
    if (forwarded == nullptr)
        return;
    // With an earlier handler installed, the event is chained to it.
    if (passOn != nullptr) {
        passOn(forwarded);
        return;
    }
    // Qt hands an event to the platform's bridge only while no handler is installed.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(forwarded);
    // Put back at once, so that the next event goes through the filter again.
    QAccessible::installUpdateHandler(FilterEvents);
}

} // namespace

// Installs the factory and the event filter once a run; a second install would make passOn
// FilterEvents itself, so that it would call itself without end.
void InstallGameAccessibility() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(GameInterfaces);
    // installUpdateHandler gives back the handler it replaces, kept in passOn for FilterEvents to
    // chain to.
    passOn = QAccessible::installUpdateHandler(FilterEvents);
}

// ---- the model

GameAccessibility::GameAccessibility(QWidget& boardArea, const GameSession& session, Window window)
    : QObject(&boardArea), area_(boardArea), session_(session), window_(std::move(window)) {
    // Made a direct child of the area so that ModelOf finds it; Qt deletes it with the area.
    setObjectName(QStringLiteral("gameAccessibility"));
    // A QLabel named announcementLabel, so the factory gives it AnnouncementAccessible.
    announcer_ = new QLabel(&boardArea);
    announcer_->setObjectName(QStringLiteral("announcementLabel"));
    // Plain text, so the label shows and reads its text exactly as it is given.
    announcer_->setTextFormat(Qt::PlainText);
    // Read, never seen: no size, no clicks.
    announcer_->setGeometry(0, 0, 0, 0);
    // A zero size leaves the label unseen, and the attribute lets clicks pass through to the
    // board.
    announcer_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

GameAccessibility::~GameAccessibility() {
    // Only the interfaces this model registered are deleted here: the cells, the table and the
    // gallery, where an id of 0 means none was made. The interfaces of widgets are left to Qt.
    for (const auto& [cell, id] : cellIds_)
        QAccessible::deleteAccessibleInterface(id);
    if (tableId_ != 0)
        QAccessible::deleteAccessibleInterface(tableId_);
    if (galleryId_ != 0)
        QAccessible::deleteAccessibleInterface(galleryId_);
}

// `thumbnails` is indexed by picture from 1; its slot 0 is not used. Until this is called, the
// panel, the labels and the thumbnails are empty or null.
void GameAccessibility::SetControls(QWidget* scorePanel, std::vector<QLabel*> scoreLabels,
                                    std::array<PictureControl*, tarvelo::PictureCount + 1> thumbnails) {
    scorePanel_ = scorePanel;
    scoreLabels_ = std::move(scoreLabels);
    thumbnails_ = thumbnails;
    // raise() keeps the announcer above the area's other children, among them controls made after
    // it.
    announcer_->raise();
}

int GameAccessibility::Size() const {
    // The board is square, so the column count is used as the size of both sides.
    return session_.CurrentMatch().State().ColCount;
}

bool GameAccessibility::GalleryShown() const {
    return session_.GalleryShown();
}

bool GameAccessibility::BoardShown() const {
    const tarvelo::MatchState& state = session_.CurrentMatch().State();
    // The board shows only when the gallery does not, a match of either kind runs and the board
    // has at least one cell.
    return !session_.GalleryShown() && (state.SingleGameActive || state.TwoPlayerActive) && Size() >= 1;
}

// Made at the first question and registered with Qt, which returns an id; the id is kept in a
// mutable member, hence the const_cast.
QAccessibleInterface* GameAccessibility::Table() const {
    if (tableId_ == 0)
        tableId_ = QAccessible::registerAccessibleInterface(
            new BoardTableAccessible(const_cast<GameAccessibility*>(this)));
    return QAccessible::accessibleInterface(tableId_);
}

QAccessibleInterface* GameAccessibility::Gallery() const {
    if (galleryId_ == 0)
        galleryId_ = QAccessible::registerAccessibleInterface(
            new GalleryAccessible(const_cast<GameAccessibility*>(this)));
    return QAccessible::accessibleInterface(galleryId_);
}

QAccessibleInterface* GameAccessibility::CellInterface(Cell cell) const {
    // One interface per column and row for the model's whole life; operator[] inserts an id of 0
    // for a cell not asked about yet, and a cell beyond a smaller board later reports itself
    // invalid.
    unsigned& id = cellIds_[{cell.column, cell.row}];
    if (id == 0)
        id = QAccessible::registerAccessibleInterface(
            new BoardCellAccessible(const_cast<GameAccessibility*>(this), cell));
    return QAccessible::accessibleInterface(id);
}

// Null for a picture out of range or before SetControls has given the thumbnails.
QAccessibleInterface* GameAccessibility::Thumbnail(int picture) const {
    return picture >= 1 && picture <= tarvelo::PictureCount && thumbnails_[picture] != nullptr
               ? QAccessible::queryAccessibleInterface(thumbnails_[picture])
               : nullptr;
}

// In this order: the score panel, then the gallery or the board, then the status line while it is
// visible, and the announcer always last.
std::vector<QAccessibleInterface*> GameAccessibility::AreaChildren() const {
    std::vector<QAccessibleInterface*> children;
    if (scorePanel_ != nullptr)
        children.push_back(QAccessible::queryAccessibleInterface(scorePanel_));
    if (GalleryShown())
        children.push_back(Gallery());
    else if (BoardShown())
        children.push_back(Table());
    // The line at the foot of the board (a hint, how to go on) while it shows.
    if (auto* line = area_.findChild<QLabel*>(QStringLiteral("statusLine"), Qt::FindDirectChildrenOnly);
        line != nullptr && line->isVisible())
        children.push_back(QAccessible::queryAccessibleInterface(line));
    children.push_back(QAccessible::queryAccessibleInterface(announcer_));
    return children;
}

// With six labels, indices 2, 3 and 5 are the two totals and the difference (see ScoreChanged);
// any other count lists none.
std::vector<QAccessibleInterface*> GameAccessibility::ScoreChildren() const {
    std::vector<QAccessibleInterface*> children;
    // The totals and the difference, each named with its meaning; the names and the heading they
    // carry are not listed again.
    if (scoreLabels_.size() == 6)
        for (const std::size_t i : {2, 3, 5})
            children.push_back(QAccessible::queryAccessibleInterface(scoreLabels_[i]));
    return children;
}

// In a two-player match the names stored in the match; otherwise the first side is the player and
// the second the computer.
QString GameAccessibility::SideName(bool first) const {
    const tarvelo::Match& match = session_.CurrentMatch();
    if (match.State().TwoPlayerActive)
        return QString::fromStdString(first ? match.FirstName() : match.SecondName());
    return first ? gametext::You(Language(*this)) : session_.LanguageText(Text::Computer);
}

// A picture waiting to be won comes first, then the computer's thinking, then a match that takes
// no more moves; only otherwise is the mover and its line named.
QString GameAccessibility::TableName() const {
    const gametext::Language lang = Language(*this);
    const tarvelo::Match& match = session_.CurrentMatch();
    QString state;
    if (match.State().PendingWin)
        state = gametext::PictureWon(lang);
    else if (match.ComputerThinking())
        state = gametext::ComputerThinking(lang);
    else if (!match.TakesMoves())
        state = gametext::MatchOver(lang);
    else {
        const tarvelo::Line line = match.MoverLine();
        const QString where = gametext::LineName(lang, line.isRow, line.index);
        state = match.State().TwoPlayerActive
                    ? gametext::NamedMove(lang, SideName(line.side == tarvelo::Side::First), where)
                    : gametext::YourMove(lang, where);
    }
    // The board's size always comes first, then the state.
    return gametext::BoardSize(lang, Size()) + QStringLiteral(", ") + state;
}

QString GameAccessibility::CellName(Cell cell) const {
    const tarvelo::Match& match = session_.CurrentMatch();
    // The board is indexed by column, then row.
    const std::int32_t value = match.CurrentBoard()[cell.column][cell.row];
    return gametext::CellName(Language(*this), value, tarvelo::IsFreeCell(value), cell.column, cell.row,
                              match.IsLegal(cell));
}

QString GameAccessibility::PictureName(int picture) const {
    return gametext::PictureItem(Language(*this), CategoryName(session_, picture), PlaceOf(picture),
                                 session_.PictureOpen(picture));
}

// In a single game the first side is the player, told with its own sentence; every other move
// names its side.
QString GameAccessibility::MoveText(const tarvelo::MoveRecord& move) const {
    const gametext::Language lang = Language(*this);
    const QString place = gametext::CellPlace(lang, move.cell.column, move.cell.row);
    const bool first = move.side == tarvelo::Side::First;
    if (first && !session_.CurrentMatch().State().TwoPlayerActive)
        return gametext::PlayerTook(lang, move.digit, place);
    return gametext::SideTook(lang, SideName(first), move.digit, place);
}

void GameAccessibility::KeysCellMoved() {
    // A focus event for the cursor's cell, only while the board is on show.
    if (const auto cell = window_.keysCell(); cell && BoardShown())
        Send(CellInterface(*cell), QAccessible::Focus);
}

void GameAccessibility::GalleryFocusMoved() {
    // A gallery focus of 0 gives a null thumbnail, which Send ignores.
    if (GalleryShown())
        Send(Thumbnail(window_.galleryFocus()), QAccessible::Focus);
}

void GameAccessibility::BoardLaidOut() {
    // A new board starts its count of announced moves from zero and has no result to say.
    movesSaid_ = 0;
    resultToSay_ = false;
    GalleryChanged();
    // Nothing has the focus on a new board until the first key press: the board says itself.
    if (BoardShown())
        Announce(TableName());
}

void GameAccessibility::GalleryChanged() {
    // The area's children are others now. (Qt 6.4 sends ObjectReorder as a children-changed signal
    // that AT-SPI's clients reject for its signature, so the new child says that it shows instead.)
    if (GalleryShown())
        Send(Gallery(), QAccessible::ObjectShow);
    else if (BoardShown())
        Send(Table(), QAccessible::ObjectShow);
}

// movesSaid_ counts the history entries already announced; more said than the history holds means
// undo took some back.
void GameAccessibility::MoverChanged() {
    const tarvelo::Match& match = session_.CurrentMatch();
    const std::vector<tarvelo::MoveRecord>& history = match.History();
    const gametext::Language lang = Language(*this);
    if (movesSaid_ > history.size()) {
        // Undo took moves back: what is left, and whose move it is again.
        const int back = static_cast<int>(movesSaid_ - history.size());
        movesSaid_ = history.size();
        const tarvelo::MatchState& state = match.State();
        Announce(gametext::TakenBack(lang, back) + QLatin1Char(' ') +
                 gametext::Totals(SideName(true), state.FirstTotal, SideName(false), state.SecondTotal) +
                 QLatin1Char(' ') + TableName() + QLatin1Char('.'));
        return;
    }
    // The table's name tells whose move it is, so readers are told to read it again.
    if (BoardShown())
        Send(Table(), QAccessible::NameChanged);
    // The player's move and the computer's reply are one announcement.
    if (match.ComputerThinking())
        return;
    // Neither a new move nor a pending result: nothing is said.
    if (movesSaid_ == history.size() && !resultToSay_)
        return;
    QStringList parts;
    // Every move since the last announcement, such as the player's and the computer's reply
    // together: said 4, history 6 gives two.
    for (std::size_t i = movesSaid_; i < history.size(); ++i)
        parts << MoveText(history[i]);
    const tarvelo::MatchState& state = match.State();
    // The totals follow once the match has at least one move.
    if (!history.empty())
        parts << gametext::Totals(SideName(true), state.FirstTotal, SideName(false), state.SecondTotal);
    if (resultToSay_) {
        const bool two = state.TwoPlayerActive;
        // The winner comes from the sign of the difference through ResultOf; a single game says it
        // to the player as won or lost.
        switch (tarvelo::ResultOf(state.Difference)) {
        case tarvelo::MatchResult::FirstSideWon:
            parts << (two ? gametext::SideWon(lang, SideName(true)) : gametext::YouWon(lang));
            break;
        case tarvelo::MatchResult::SecondSideWon:
            parts << (two ? gametext::SideWon(lang, SideName(false)) : gametext::YouLost(lang));
            break;
        case tarvelo::MatchResult::Drawn:
            parts << gametext::Drawn(lang);
            break;
        }
    }
    // Everything up to here has been said, the result as well.
    movesSaid_ = history.size();
    resultToSay_ = false;
    if (!parts.isEmpty())
        Announce(parts.join(QLatin1Char(' ')));
}

void GameAccessibility::ScoreChanged() {
    // Without all six labels the names are left alone.
    if (scoreLabels_.size() < 6)
        return;
    // The labels in PanelLabel's order: first name, second name, first total, second total, the
    // difference's heading, the difference.
    const gametext::Language lang = Language(*this);
    const QString first = scoreLabels_[0]->text();
    const QString second = scoreLabels_[1]->text();
    // Each change of a name is an event on the bus: only those that change are set.
    const auto name = [](QLabel* label, const QString& text) {
        if (label->accessibleName() != text)
            label->setAccessibleName(text);
    };
    // Each total is named with its side's name, taken from the name labels.
    name(scoreLabels_[2], gametext::TotalOf(first, scoreLabels_[2]->text()));
    name(scoreLabels_[3], gametext::TotalOf(second, scoreLabels_[3]->text()));
    const int difference = session_.CurrentMatch().State().Difference;
    // A shown difference of "0" names no leader; otherwise the sign of the match's difference
    // does: -3 names the second side.
    const QString leader = scoreLabels_[5]->text() == QLatin1String("0") ? QString()
                           : difference > 0                              ? first
                           : difference < 0                              ? second
                                                                         : QString();
    name(scoreLabels_[5],
         gametext::DifferenceOf(lang, scoreLabels_[4]->text(), scoreLabels_[5]->text(), leader));
}

// Silent for a picture out of range, one already open, and the first picture of each category.
void GameAccessibility::LockedPictureChosen(int picture) {
    if (picture < 1 || picture > tarvelo::PictureCount || session_.PictureOpen(picture) ||
        PlaceOf(picture) == 1)
        return;
    Announce(gametext::PictureLockedWhy(Language(*this), CategoryName(session_, picture), PlaceOf(picture)));
}

void GameAccessibility::Announce(const QString& text) {
    const QString before = announcer_->text();
    // The text is set first, so that the event's new text and the label agree.
    announced_ = text;
    announcer_->setText(text);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(announcer_);
    // Without an interface the label's text is set, but no event is sent.
    if (iface == nullptr)
        return;
    QAccessibleTextUpdateEvent changed(announcer_, 0, before, text);
    // The update carries the old text and the new one, from position 0.
    QAccessible::updateAccessibility(&changed);
    // The label has said that its name changed; it shows anew for the readers that speak a
    // notification as it shows.
    Send(iface, QAccessible::ObjectShow);
}
