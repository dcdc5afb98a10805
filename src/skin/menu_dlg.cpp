#include "skin/menu_dlg.h"

#include "skin/menu_keys.h"
#include "skin/skin_accessible.h"
#include "skin/submenu_aim.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <chrono>
#include <utility>

namespace zantor::skin {
namespace {

// How long a move toward the second-level menu keeps it open while the pointer crosses other
// rows; it restarts with every such move.
constexpr std::chrono::milliseconds kAimGrace{300};

} // namespace

CSubMenuDlg::CSubMenuDlg(const MenuContent& content, const SubMenu& menu, QWidget* parent,
                         Qt::WindowFlags flags, std::function<void()> rowChanged)
    : SkinMenuWindow(content.skinsDir, kSecondLevelImages,
                     subMenuTexts(menu, content.functionNames, content.userMacroNames),
                     content.font, parent, flags),
      menu_(menu), rowChanged_(std::move(rowChanged)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMarkedRow(subMenuRowOf(menu, content.currentCode));
}

void CSubMenuDlg::rowChanged() {
    if (rowChanged_)
        rowChanged_();
}

std::optional<int> CSubMenuDlg::releaseAt(QPoint local) {
    setPressed(false);
    hoverAt(local);
    return subMenuChoice(menu_, row());
}

CMenuDlg::CMenuDlg(MenuContent content, Choose choose, QWidget* owner)
    : SkinMenuWindow(content.skinsDir, kFirstLevelImages, firstLevelTexts(content.functionNames),
                     content.font, owner, Qt::Popup),
      content_(std::move(content)), choose_(std::move(choose)) {
    setWindowTitle(QStringLiteral("MainMenuDlg"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Presses outside are handed on by closeAndReplay, on every platform alike.
    setAttribute(Qt::WA_NoMouseReplay);
    setMarkedRow(firstLevelRowOf(content_.currentCode, int(content_.userMacroNames.size())));
    aimGrace_.setSingleShot(true);
    aimGrace_.setInterval(kAimGrace);
    connect(&aimGrace_, &QTimer::timeout, this, &CMenuDlg::followPointer);
    installSkinAccessibility(this);
}

CMenuDlg::~CMenuDlg() {
    releaseSkinAccessibility(this);
}

void CMenuDlg::openBelow(QRect slot, OpenedBy by) {
    if (compositorPlacesPopups()) {
        // The compositor keeps a popup on the screen itself, flipping it around one pixel of
        // the place asked for; what we would take for the screen's edges is not where the
        // window is. So the popup starts at the slot's top with the slot's height clear above
        // the rows and one clear pixel line below them: unflipped the rows lie under the slot,
        // flipped (the popup then ends one pixel into the slot) just above it.
        setClearMargins(slot.height(), 1);
        move(slot.topLeft());
    } else {
        move(placeOnScreen(QPoint(slot.left(), slot.top() + slot.height()), size()).topLeft());
    }
    if (by == OpenedBy::Keyboard)
        setRow(markedRow() != kNoRow ? markedRow() : 1);
    show();
    // Once shown, after what the toolkit tells of the popup itself.
    QMetaObject::invokeMethod(this, &CMenuDlg::announce, Qt::QueuedConnection);
}

QRect CMenuDlg::subMenuRect() const {
    if (!sub_ || !sub_->isVisible())
        return {};
    return QRect(sub_->mapToGlobal(QPoint(0, 0)), sub_->size());
}

bool CMenuDlg::overSubMenu(QPoint global) const {
    return subMenuRect().contains(global);
}

// While the menu is open it receives every pointer event (it is the active popup); those over
// the second-level menu are that menu's.
void CMenuDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    if (overSubMenu(global)) {
        aimGrace_.stop(); // arrived
        sub_->hoverAt(sub_->mapFromGlobal(global));
        return;
    }
    if (sub_)
        sub_->hoverAt(QPoint(-1, -1));
    // Away from both menus the last row stays, so the pointer may cross to the second level.
    const QPoint local = event->position().toPoint();
    if (!rowsRect().contains(local)) {
        lastPointer_ = local;
        return;
    }
    const QPoint from = std::exchange(lastPointer_, local);
    if (const QRect shown = subMenuRect(); !shown.isEmpty()) {
        const QRect target(mapFromGlobal(shown.topLeft()), shown.size());
        const auto aimedAt = [&](int edgeX) {
            return headingForSubMenu({from.x(), from.y()}, {local.x(), local.y()},
                                     {edgeX, target.top(), target.bottom()});
        };
        const int edgeX = target.left() >= width() ? target.left() : target.right();
        // Where the compositor may have flipped it, the second level is on either side.
        if (aimedAt(edgeX) || (compositorPlacesPopups() && aimedAt(-1))) {
            aimGrace_.start();
            return;
        }
    }
    followPointer();
}

void CMenuDlg::followPointer() {
    aimGrace_.stop();
    if (!rowsRect().contains(lastPointer_))
        return;
    hoverAt(lastPointer_);
    syncSubMenu();
}

void CMenuDlg::mousePressEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    if (event->button() != Qt::LeftButton) {
        if (!rowsRect().contains(event->position().toPoint()) && !overSubMenu(global))
            closeAndReplay(*event);
        return;
    }
    pressSeen_ = true;
    if (overSubMenu(global)) {
        sub_->setPressed(true);
    } else if (rowsRect().contains(event->position().toPoint())) {
        setPressed(true);
    } else {
        closeAndReplay(*event);
    }
}

// A press elsewhere closes the menu without a choice and still counts where it landed in the
// owner's window: pressing another slot opens that slot's menu. The release that follows goes
// there by itself once the menu has let the pointer go.
void CMenuDlg::closeAndReplay(const QMouseEvent& event) {
    const QPoint global = event.globalPosition().toPoint();
    QWidget* owner = parentWidget();
    close();
    QWidget* target = QApplication::widgetAt(global);
    if (!owner || !target || target->window() != owner->window())
        return;
    const QPointF local = target->mapFromGlobal(event.globalPosition());
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, local, local,
                                                        event.globalPosition(), event.button(),
                                                        event.buttons(), event.modifiers()));
}

void CMenuDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressSeen_)
        return;
    const QPoint global = event->globalPosition().toPoint();
    setPressed(false);
    std::optional<int> code;
    if (overSubMenu(global)) {
        code = sub_->releaseAt(sub_->mapFromGlobal(global));
    } else {
        if (sub_)
            sub_->setPressed(false);
        if (rowsRect().contains(event->position().toPoint())) {
            hoverAt(event->position().toPoint());
            code = directChoice(row());
        }
    }
    if (code)
        chooseCode(*code);
}

void CMenuDlg::chooseCode(int code) {
    choose_(code);
    close();
}

bool CMenuDlg::inSubMenu() const {
    return sub_ && sub_->row() != kNoRow;
}

void CMenuDlg::keyPressEvent(QKeyEvent* event) {
    event->accept();
    // The keyboard takes over from the pointer: no second level opens on a timer behind it.
    aimGrace_.stop();
    const bool sub = inSubMenu();
    switch (event->key()) {
    case Qt::Key_Escape:
        if (sub)
            leaveSubMenu();
        else
            close();
        return;
    case Qt::Key_Left:
        if (sub)
            leaveSubMenu();
        return;
    case Qt::Key_Up:
        moveRow(-1);
        return;
    case Qt::Key_Down:
        moveRow(1);
        return;
    case Qt::Key_Right:
        if (!sub)
            enterSubMenu();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (sub)
            activate(sub_->menu().heading, sub_->row());
        else if (row() != kNoRow)
            activate(0, row());
        return;
    default:
        if (isJumpLetter(event->text(), event->modifiers()))
            jumpTo(event->text());
    }
}

bool CMenuDlg::focusNextPrevChild(bool next) {
    moveRow(next ? 1 : -1);
    return true;
}

void CMenuDlg::moveRow(int step) {
    SkinMenuWindow* level = inSubMenu() ? static_cast<SkinMenuWindow*>(sub_) : this;
    const int n = level->rowCount();
    if (n == 0)
        return;
    const int from = level->row() == kNoRow ? (step > 0 ? 0 : 1) : level->row();
    const int to = (from - 1 + step + n) % n + 1;
    if (level == this && sub_)
        closeSubMenu(); // a second level opens by Right or Return, not by passing its heading
    level->setRow(to);
}

void CMenuDlg::jumpTo(const QString& letter) {
    SkinMenuWindow* level = inSubMenu() ? static_cast<SkinMenuWindow*>(sub_) : this;
    const int found = nextItemStartingWith(level->rowTexts(),
                                           level->row() == kNoRow ? -1 : level->row() - 1, letter);
    if (found < 0)
        return;
    if (level == this && sub_)
        closeSubMenu();
    level->setRow(found + 1);
}

void CMenuDlg::enterSubMenu() {
    syncSubMenu();
    if (sub_ && sub_->rowCount() > 0)
        sub_->setRow(sub_->markedRow() != kNoRow ? sub_->markedRow() : 1);
}

void CMenuDlg::leaveSubMenu() {
    closeSubMenu();
    announce();
}

void CMenuDlg::rowChanged() {
    announce();
}

void CMenuDlg::announce() {
    if (!QAccessible::isActive() || !isVisible())
        return;
    const bool sub = inSubMenu();
    QAccessibleInterface* item =
        functionMenuItem(this, sub ? sub_->menu().heading : 0, sub ? sub_->row() : row());
    if (!item)
        return;
    QAccessibleEvent focus(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

int CMenuDlg::rowCountOf(int heading) const {
    if (heading == 0)
        return rowCount();
    const auto menu = subMenuOf(heading, int(content_.userMacroNames.size()));
    return menu ? menu->count : 0;
}

QString CMenuDlg::textOf(int heading, int row) const {
    if (heading == 0)
        return rowText(row);
    const auto menu = subMenuOf(heading, int(content_.userMacroNames.size()));
    if (!menu || row < 1 || row > menu->count)
        return {};
    const auto texts = subMenuTexts(*menu, content_.functionNames, content_.userMacroNames);
    return QString::fromStdString(texts[std::size_t(row - 1)]);
}

bool CMenuDlg::isMarked(int heading, int row) const {
    if (heading == 0)
        return row == markedRow();
    const auto menu = subMenuOf(heading, int(content_.userMacroNames.size()));
    return menu && subMenuRowOf(*menu, content_.currentCode) == row;
}

bool CMenuDlg::isHighlighted(int heading, int row) const {
    if (inSubMenu())
        return heading == sub_->menu().heading && row == sub_->row();
    return heading == 0 && row == this->row();
}

void CMenuDlg::activate(int heading, int row) {
    if (heading != 0) {
        const auto menu = subMenuOf(heading, int(content_.userMacroNames.size()));
        if (const auto code = menu ? subMenuChoice(*menu, row) : std::nullopt)
            chooseCode(*code);
        return;
    }
    if (const auto code = directChoice(row)) {
        chooseCode(*code);
        return;
    }
    if (!subMenuOf(row, int(content_.userMacroNames.size())))
        return;
    setRow(row);
    enterSubMenu();
}

void CMenuDlg::syncSubMenu() {
    const std::optional<SubMenu> wanted = subMenuOf(row(), int(content_.userMacroNames.size()));
    if (sub_ && (!wanted || sub_->menu() != *wanted))
        closeSubMenu();
    // An empty second-level menu (no user macros) has no rows to show.
    if (sub_ || !wanted || wanted->count == 0)
        return;
    placeSubMenu(*wanted);
}

void CMenuDlg::placeSubMenu(const SubMenu& menu) {
    const int top = rowsRect().top() + menu.topOffsetRows() * rowHeight();
    if (!compositorPlacesPopups()) {
        sub_ = new CSubMenuDlg(content_, menu, this, Qt::ToolTip, [this] { announce(); });
        QRect placed = placeOnScreen(mapToGlobal(QPoint(rowWidth(), top)), sub_->size());
        // Near the screen's right edge it opens on the left instead of covering this menu.
        if (placed.intersects(geometry()))
            placed.moveLeft(x() - placed.width());
        sub_->move(placed.topLeft());
        sub_->show();
        return;
    }
    // A popup knows only its place relative to its parent, and the compositor flips it around
    // a one-pixel point of it. So the popup starts at this menu's left edge and is this menu's
    // width plus the second level's plus one pixel wide, the rows drawn from this menu's width
    // on: unflipped they lie right of this menu, flipped (the popup then ends one pixel into this
    // menu) just left of it. The rest of the popup is clear and lets the pointer through.
    auto* carrier = new QWidget(this, Qt::ToolTip | Qt::FramelessWindowHint);
    carrier->setAttribute(Qt::WA_TranslucentBackground);
    carrier->setAttribute(Qt::WA_ShowWithoutActivating);
    sub_ = new CSubMenuDlg(content_, menu, carrier, Qt::Widget, [this] { announce(); });
    sub_->move(rowWidth(), 0);
    carrier->setFixedSize(rowWidth() + sub_->width() + 1, sub_->height());
    carrier->setMask(QRegion(sub_->geometry()));
    carrier->move(mapToGlobal(QPoint(0, top)));
    carrier->show();
}

void CMenuDlg::closeSubMenu() {
    if (!sub_)
        return;
    QWidget* shown = sub_->window(); // the second level, or the popup that carries it
    shown->hide();
    shown->deleteLater();
    sub_ = nullptr;
}

} // namespace zantor::skin
